#include "logic/GroupListText.h"

#include <cctype>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"

namespace {

constexpr const char* kModule = "GroupListText";
constexpr uint32_t kTextUngrouped = 912;
constexpr uint32_t kTextBroadcast = 63;

bool IsAsciiLetterOrDigit(unsigned char c)
{
    return c < 0x80 && std::isalnum(c) != 0;
}

// Bytes of UTF-8 sequences: names in other scripts stay names. A cut name may
// end inside a sequence; the group's name is cut shorter again when it is set.
bool IsUtf8Byte(unsigned char c)
{
    return c >= 0x80;
}

// The number of the group the name stands for: found, or made. 0 (with the
// assertion report) when no group can be made.
uint32_t GroupForName(const std::string& name, CXGroups& groups)
{
    CXGroup* group = groups.GetGroupFromDescription(name, false, false);
    if (group != nullptr && group->GetID() != 0)
        return group->GetID();
    group = groups.AddNewGroup();
    if (group == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    group->SetName(name, false);
    return group->GetID();
}

} // namespace

void GroupListToText(const GroupListValue& value, std::string& text, CXGroups* groups)
{
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const uint32_t number : value) {
        if (number == 0)
            break;
        if (!text.empty())
            text += ", ";
        const CXNode* group = groups->GetChildNode(number);
        if (group == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        text += group->GetName(0);
    }
}

void GroupListFromText(GroupListValue& value, const std::string& text, CXGroups* groups)
{
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    value.fill(0);
    const std::string& ungrouped = GetLang().GetTextA(kTextUngrouped);
    const std::string& broadcast = GetLang().GetTextA(kTextBroadcast);
    size_t count = 0;
    std::string name;
    bool started = false;

    // Whether the value still has room; the names after a full value are dropped.
    const auto endName = [&]() -> bool {
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())) != 0)
            name.pop_back();
        const bool skipped = name.empty() || name == ungrouped || name == broadcast;
        if (!skipped) {
            if (count == value.size())
                return false;
            value[count++] = GroupForName(name, *groups);
        }
        name.clear();
        started = false;
        return true;
    };

    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAsciiLetterOrDigit(c) || IsUtf8Byte(c)) {
            started = true;
        } else if (std::isspace(c) != 0) {
            if (!started)
                continue;
        } else if (ch == ',') {
            if (started && !endName())
                return;
            continue;
        } else {
            continue;
        }
        if (name.size() < kGroupListNameLimit)
            name += ch;
    }
    if (started)
        endName();
}
