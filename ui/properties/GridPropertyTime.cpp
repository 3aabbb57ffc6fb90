/*
 * Keeps a time as a number and shows it as text, with fields open for editing while the item is
 * current. OnSelect loads the number into the fields, and OnDeselect stores it again if something
 * was typed. In between, GetTimeValue answers from the fields, while m_Value stays as it was.
 */
#include "ui/properties/GridPropertyTime.h"

#include "foundation/TimeHelper.h"
#include "ui/properties/GridCompositeItem.h"
#include "ui/properties/GridItemText.h"

CGridPropertyTime::CGridPropertyTime(const std::string& caption, const std::string& text, uint32_t value,
                                     uint8_t fieldMask, const std::vector<TimeFieldRange>& ranges,
                                     uint32_t textStyle)
    : CXTPPropertyGridItem(caption, text), m_Value(value), m_FieldMask(fieldMask), m_Ranges(ranges),
      m_TextStyle(textStyle), m_Control(fieldMask, ranges)
{
    // The fields replace the edit box.
    SetFlags(0);
    // Replaces the text given to the base class, so value, text and default agree from the start.
    SetTimeValue(value);
    SetDefaultValue(GetValue());
}

bool CGridPropertyTime::GetReadOnly() const
{
    return GridCompositeItem::PartReadOnly(*this, CXTPPropertyGridItem::GetReadOnly());
}

void CGridPropertyTime::SetValue(const std::string& value)
{
    const int32_t number = GridItemText::ReadNumber(value);
    m_Value = static_cast<uint32_t>(number) * 100u;
    CXTPPropertyGridItem::SetValue(value);
}

bool CGridPropertyTime::IsValueChanged() const
{
    if (CXTPPropertyGridItem::IsValueChanged())
        return true;
    // With the fields closed, the control may still hold the state of an earlier edit.
    if (!m_bInplaceOpen)
        return false;
    return m_Control.m_bModified || m_Control.IsChanged();
}

void CGridPropertyTime::OnSelect()
{
    CXTPPropertyGridItem::OnSelect();
    if (GetReadOnly())
        return;
    m_Control.ShowValue(m_Value);
    m_bInplaceOpen = true;
}

void CGridPropertyTime::OnDeselect(const uint32_t* typed)
{
    CXTPPropertyGridItem::OnDeselect();
    // A value handed in wins over the fields; if nothing was typed, value and text stay untouched.
    if (typed != nullptr)
        SetTimeValue(*typed);
    else if (m_bInplaceOpen && m_Control.m_bModified)
        SetTimeValue(m_Control.ReadFields());
    m_bInplaceOpen = false;
}

void CGridPropertyTime::SetTimeValue(uint32_t value)
{
    m_Value = value;
    // The base version is called on purpose: this class's SetValue would read the text back as a
    // number and overwrite m_Value.
    CXTPPropertyGridItem::SetValue(TimeText(value));
}

uint32_t CGridPropertyTime::GetTimeValue() const
{
    if (!m_bInplaceOpen)
        return m_Value;
    uint32_t value = 0;
    m_Control.GetTime(value);
    return value;
}

std::string CGridPropertyTime::TimeText(uint32_t value) const
{
    return TimeHelper(value).ToText(m_FieldMask, m_TextStyle);
}
