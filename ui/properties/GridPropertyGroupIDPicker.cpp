/*
 * Lets a group be chosen from a list or typed as a number or name, and keeps the result as a
 * number. An edit passes from OnRequestEdit through OnAfterEdit, and OnValueChanged decides what
 * the text means. Input it refuses leaves the text and both group numbers unchanged.
 */
#include "ui/properties/GridPropertyGroupIDPicker.h"

#include "foundation/Diagnostics.h"
#include "model/BigSceneType.h"
#include "ui/properties/GridGroupsSource.h"
#include "ui/properties/GridItemText.h"

namespace {
constexpr const char* kModule = "GridPropertyGroupPicker";
constexpr uint32_t kBroadcastTextId = 63;
// No choice has this data, so adding the choices sets no text.
constexpr int32_t kNoChoice = -1;
} // namespace

CGridPropertyGroupIDPicker::CGridPropertyGroupIDPicker(const std::string& caption, uint32_t group)
    : CXTPPropertyGridItemEnum(caption, kNoChoice), m_pGroups(GridGroupsSource::Get()), m_Group(group),
      m_NewGroup(group)
{
    if (m_pGroups == nullptr)
        ReportAssert(kModule, __LINE__);
    GridGroupsSource::OfferGroups(*this, m_pGroups);
    std::string name;
    // The text and its default are set only for a group that the container knows.
    if (GridGroupsSource::NameOf(m_pGroups, group, name))
        SetValueAndDefault(GridItemText::Unsigned(group));
}

bool CGridPropertyGroupIDPicker::IsValueChanged() const
{
    if (GetValue() == GetDefaultValue())
        return false;
    // With a default of "0", any other text that means no group counts as unchanged too.
    if (GetDefaultValue() == "0")
        return !GridGroupsSource::MeansNoGroup(GetValue());
    return true;
}

bool CGridPropertyGroupIDPicker::OnRequestEdit()
{
    // The "0" is cleared so that typing starts in an empty field; OnAfterEdit turns a field left
    // empty back into "0".
    if (!GetReadOnly() && GetValue() == "0")
        SetValueText(std::string());
    return CXTPPropertyGridItem::OnRequestEdit();
}

bool CGridPropertyGroupIDPicker::OnAfterEdit(std::string& text)
{
    if (text.empty() || text == "0")
        OnValueChanged("0");
    // A typed number or name is taken as it is; OnValueChanged reads it.
    return CXTPPropertyGridItem::OnAfterEdit(text);
}

void CGridPropertyGroupIDPicker::OnValueChanged(const std::string& value)
{
    if (value == GetValue())
        return;
    std::string text = value.empty() ? GridGroupsSource::NoGroupText() : value;
    if (GridGroupsSource::IsDigits(text)) {
        uint32_t number = 0;
        // A number beyond 32 bits is refused as it stands, never read wrapped.
        if (!GridGroupsSource::ReadLeadingNumber(text, number) || !ValidateGroupNumber(number))
            return;
        std::string name;
        const bool exists = GridGroupsSource::NameOf(m_pGroups, number, name);
        // Typing 12 gives group 12 and new group 0 if group 12 exists, otherwise group 0 and new
        // group 12. Typing 0 leaves both at 0.
        m_Group = exists ? number : 0;
        m_NewGroup = exists ? 0 : number;
        CXTPPropertyGridItem::OnValueChanged(text);
        return;
    }
    // The broadcast word is not accepted as a group here, and this test comes before the search by
    // name.
    if (GridItemText::IsLangText(text, kBroadcastTextId))
        return;
    uint32_t number = 0;
    std::string name;
    if (!GridGroupsSource::Find(m_pGroups, text, false, number, name))
        return;
    m_Group = number;
    m_NewGroup = 0;
    // The number replaces the typed name as the text, so the stored value is in digits.
    CXTPPropertyGridItem::OnValueChanged(GridItemText::Unsigned(number));
}
