/*
 * Turns what the user picks or types into a group name and tracks the number of the chosen group.
 * A finished edit passes through OnAfterEdit, which cuts and resolves the text, then
 * OnValueChanged, which matches it against the choices, and last the base item's own handling. The
 * group container fetched in the constructor serves each of these lookups.
 */
#include "ui/properties/GridPropertyGroupPicker.h"

#include "foundation/Diagnostics.h"
#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/GridItemText.h"

namespace {
constexpr const char* kModule = "GridPropertyGroupPicker";
constexpr uint32_t kBroadcastTextId = 63;
constexpr int32_t kNoChoice = -1;
} // namespace

CGridPropertyGroupPicker::CGridPropertyGroupPicker(const std::string& caption, uint32_t group)
    : CXTPPropertyGridItemEnum(caption, kNoChoice), m_pGroups(GridGroupsSource::Get()), m_Group(group)
{
    if (m_pGroups == nullptr)
        ReportAssert(kModule, __LINE__);
    GridGroupsSource::OfferGroups(*this, m_pGroups);
    std::string name;
    // A group whose name is not found sets no value or default here, while m_Group still holds the
    // number passed in.
    if (GridGroupsSource::NameOf(m_pGroups, group, name))
        SetValueAndDefault(name);
}

bool CGridPropertyGroupPicker::IsValueChanged() const
{
    if (GetValue() == GetDefaultValue())
        return false;
    // With no group as the default, another spelling of no group is not a change, although the two
    // strings differ.
    if (GetDefaultValue() == GridGroupsSource::NoGroupText())
        return !GridGroupsSource::MeansNoGroup(GetValue());
    return true;
}

bool CGridPropertyGroupPicker::OnRequestEdit()
{
    if (!GetReadOnly() && GetValue() == GridGroupsSource::NoGroupText())
        SetValueText(std::string());
    return CXTPPropertyGridItem::OnRequestEdit();
}

std::string CGridPropertyGroupPicker::ResolveTyped(CXGroups* groups, const std::string& text)
{
    // Without a separator find_first_of gives npos and substr keeps the whole text. "Hall;Stairs"
    // gives "Hall", while ";Stairs" gives an empty string and so no group.
    const std::string first = text.substr(0, text.find_first_of(",;"));
    if (first.empty())
        return first;
    uint32_t number = 0;
    std::string name;
    if (GridGroupsSource::Find(groups, first, true, number, name) && number != 0)
        return name;
    return std::string();
}

bool CGridPropertyGroupPicker::OnAfterEdit(std::string& text)
{
    if (text.find_first_of(",;") != std::string::npos) {
        text = text.substr(0, text.find_first_of(",;"));
        SetValueText(text);
    }
    text = ResolveTyped(m_pGroups, text);
    OnValueChanged(text);
    return CXTPPropertyGridItem::OnAfterEdit(text);
}

void CGridPropertyGroupPicker::OnValueChanged(const std::string& value)
{
    // An empty value must pass this test even when it equals the current one, because it still has
    // to become the no-group text below.
    if (value == GetValue() && !value.empty())
        return;
    std::string text = value.empty() ? GridGroupsSource::NoGroupText() : value;
    if (GridItemText::IsLangText(text, kBroadcastTextId))
        return;
    if (const PropertyGridChoice* choice = FindChoice(text)) {
        m_Group = static_cast<uint32_t>(choice->data);
    } else {
        uint32_t number = 0;
        std::string name;
        // A text that names no group falls back to the default instead of being kept.
        if (!GridGroupsSource::Find(m_pGroups, text, false, number, name))
            text = GetDefaultValue();
    }
    CXTPPropertyGridItem::OnValueChanged(text);
}
