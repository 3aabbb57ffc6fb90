/*
 * Offers the groups a device could still join and resolves a typed text to one of them. The
 * constructor copies the current memberships first, because the choice list is filtered against
 * that copy. A finished edit is cut at the first separator, resolved by the plain group picker's
 * ResolveTyped and handed to OnValueChanged, which records the number of the matching choice.
 */
#include "ui/properties/GridPropertyGroupPickerAppend.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "logic/XGroups.h"
#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/GridPropertyGroupPicker.h"

namespace {
constexpr const char* kModule = "GridPropertyGroupPicker";
constexpr int32_t kNoChoice = -1;
} // namespace

CGridPropertyGroupPickerAppend::CGridPropertyGroupPickerAppend(const std::string& caption, const uint32_t* members,
                                                               size_t maxMembers)
    : CXTPPropertyGridItemEnum(caption, kNoChoice), m_pGroups(GridGroupsSource::Get())
{
    // The bound is tested before members[at] is read, so a full list needs no closing 0. The
    // members 5, 9, 0, 7 give 5 and 9.
    for (size_t at = 0; members != nullptr && at < std::min(maxMembers, kMaxMembers) && members[at] != 0; ++at)
        m_Members.push_back(members[at]);
    SetReadOnly(false);
    if (m_pGroups == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        for (const GridGroupsSource::Group& entry : GridGroupsSource::List(m_pGroups)) {
            if (entry.subFamily == CXGroups::kUngroupedKind || entry.subFamily == CXGroups::kBroadcastKind)
                continue;
            if (std::find(m_Members.begin(), m_Members.end(), entry.number) != m_Members.end())
                continue;
            // The group number travels as the choice's data, which is where OnValueChanged reads
            // it back.
            AddChoice(entry.name, static_cast<int32_t>(entry.number));
        }
    }
    SetFlags(kFlagHasEdit | kFlagHasComboButton);
}

bool CGridPropertyGroupPickerAppend::OnAfterEdit(std::string& text)
{
    if (text.find_first_of(",;") != std::string::npos) {
        text = text.substr(0, text.find_first_of(",;"));
        SetValueText(text);
    }
    text = CGridPropertyGroupPicker::ResolveTyped(m_pGroups, text);
    // The resolved name is passed on, not the typed text, so a typed number can match a choice
    // caption.
    OnValueChanged(text);
    return CXTPPropertyGridItem::OnAfterEdit(text);
}

void CGridPropertyGroupPickerAppend::OnValueChanged(const std::string& value)
{
    SetValueText(value);
    if (m_pGroups == nullptr)
        ReportAssert(kModule, __LINE__);
    else if (const PropertyGridChoice* choice = FindChoice(value))
        m_Group = static_cast<uint32_t>(choice->data);
    CXTPPropertyGridItem::OnValueChanged(value);
}
