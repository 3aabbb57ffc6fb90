/*
 * Lets a group list be edited as free text, swapping the no-group text for an empty string when
 * editing starts and back again when it ends, and treating different ways of writing no group as
 * no change.
 */
#include "ui/properties/GridPropertyGroupItemEdit.h"

#include "ui/properties/GridGroupsSource.h"

CGridPropertyGroupItemEdit::CGridPropertyGroupItemEdit(const std::string& caption, const std::string& listText)
    : CXTPPropertyGridItem(caption, listText)
{
}

bool CGridPropertyGroupItemEdit::IsValueChanged() const
{
    if (GetValue() == GetDefaultValue())
        return false;
    if (GetDefaultValue() == GridGroupsSource::NoGroupText())
        return !GridGroupsSource::MeansNoGroup(GetValue());
    return true;
}

bool CGridPropertyGroupItemEdit::OnRequestEdit()
{
    if (!GetReadOnly()) {
        const std::string& value = GetValue();
        // The compare also matches a value that is just the beginning of the no-group text; an
        // empty value matches too and stays empty.
        if (value == "0" || GridGroupsSource::NoGroupText().compare(0, value.size(), value) == 0)
            SetValue(std::string());
    }
    return CXTPPropertyGridItem::OnRequestEdit();
}

bool CGridPropertyGroupItemEdit::OnAfterEdit(std::string& text)
{
    if (text.empty() || text == "0")
        text = GridGroupsSource::NoGroupText();
    return CXTPPropertyGridItem::OnAfterEdit(text);
}
