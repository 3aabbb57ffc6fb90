/*
 * Reads groups from a container and copies their numbers and names into plain values while the
 * global lock is held. Get picks the container; the readers take it as a parameter and answer null
 * with an empty list, 0 or false. Find uses ReadLeadingNumber to refuse numbers that do not fit,
 * and OfferGroups asks Count whether the groups should be listed at all.
 */
#include "ui/properties/GridGroupsSource.h"

#include <atomic>

#include "foundation/CSLockGuard.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "system/XDomain.h"
#include "ui/properties/GridItemText.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {
constexpr uint32_t kNoGroupTextId = 912;
// Atomic, so setting and reading it need no lock; while it is null, each Get looks up the local
// node's container afresh.
std::atomic<CXGroups*> g_pContainer{nullptr};
} // namespace

CXGroups* GridGroupsSource::Get()
{
    if (CXGroups* groups = g_pContainer.load())
        return groups;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CGridPropertyGroupPicker");
    // The cast also gives null when the node's container is of another type.
    return dynamic_cast<CXGroups*>(GetLocalNode().GetGroupsContainer());
}

void GridGroupsSource::SetContainer(CXGroups* groups)
{
    g_pContainer.store(groups);
}

std::vector<GridGroupsSource::Group> GridGroupsSource::List(CXGroups* groups)
{
    std::vector<Group> list;
    if (groups == nullptr)
        return list;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CGridPropertyGroupPicker");
    std::vector<CXNode*> children;
    groups->GetChildren(children);
    list.reserve(children.size());
    for (const CXNode* child : children) {
        // Null children are left out, so the list can end up shorter than the space reserved.
        if (child != nullptr)
            list.push_back({child->GetID(), child->GetSubFamily(), child->GetName(0)});
    }
    return list;
}

uint32_t GridGroupsSource::Count(CXGroups* groups)
{
    if (groups == nullptr)
        return 0;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CGridPropertyGroupPicker");
    return groups->GetChildCount();
}

bool GridGroupsSource::NameOf(CXGroups* groups, uint32_t number, std::string& name)
{
    if (groups == nullptr)
        return false;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CGridPropertyGroupPicker");
    const CXGroup* group = groups->GetGroup(number);
    if (group == nullptr)
        return false;
    name = group->GetName(0);
    return true;
}

bool GridGroupsSource::Find(CXGroups* groups, const std::string& text, bool matchNumber, uint32_t& number,
                            std::string& name)
{
    if (groups == nullptr)
        return false;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CGridPropertyGroupPicker");
    const CXGroup* group = groups->GetGroupFromDescription(text, matchNumber, false);
    if (group == nullptr)
        return false;
    // A name match stands; a number match must be the number the text reads.
    if (matchNumber && !GridItemText::EqualsNoCase(group->GetName(0), text)) {
        // Starts at 0 because ReadLeadingNumber leaves the number untouched for a blank text.
        uint32_t read = 0;
        if (!ReadLeadingNumber(text, read))
            return false;
    }
    number = group->GetID();
    name = group->GetName(0);
    return true;
}

const std::string& GridGroupsSource::NoGroupText()
{
    return GridItemText::Lang(kNoGroupTextId);
}

bool GridGroupsSource::MeansNoGroup(const std::string& text)
{
    return text.empty() || text == "0" || text == NoGroupText();
}

bool GridGroupsSource::ReadLeadingNumber(const std::string& text, uint32_t& number)
{
    size_t at = text.find_first_not_of(" \f\n\r\t\v");
    if (at == std::string::npos)
        return true;
    // The sign is skipped, not applied: "-12x" reads as 12.
    if (text[at] == '+' || text[at] == '-')
        ++at;
    uint64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
        // 4294967295 passes, 4294967296 is refused.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    number = static_cast<uint32_t>(value);
    return true;
}

bool GridGroupsSource::IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

void GridGroupsSource::OfferGroups(CXTPPropertyGridItemEnum& picker, CXGroups* groups)
{
    // 1001 groups are listed, 1002 are not. Without a container the picker still gets its button,
    // but no choices are added.
    const bool listed = groups == nullptr || Count(groups) < kListLimit;
    picker.SetFlags(listed ? CXTPPropertyGridItem::kFlagHasEdit | CXTPPropertyGridItem::kFlagHasComboButton
                           : CXTPPropertyGridItem::kFlagHasEdit);
    picker.SetReadOnly(false);
    if (groups != nullptr && listed) {
        for (const Group& entry : List(groups))
            picker.AddChoice(entry.name, static_cast<int32_t>(entry.number));
    }
}
