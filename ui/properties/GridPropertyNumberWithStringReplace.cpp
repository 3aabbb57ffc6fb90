#include "ui/properties/GridPropertyNumberWithStringReplace.h"

#include "ui/properties/GridItemText.h"

CGridPropertyNumberWithStringReplace::CGridPropertyNumberWithStringReplace(const std::string& caption,
                                                                           uint32_t value,
                                                                           const std::string& replacement,
                                                                           uint32_t specialValue,
                                                                           bool emptyMeansReplacement)
    : CXTPPropertyGridItem(caption, value == specialValue ? replacement : GridItemText::Unsigned(value)),
      m_Replacement(replacement), m_SpecialValue(specialValue), m_bEmptyMeansReplacement(emptyMeansReplacement)
{
}

bool CGridPropertyNumberWithStringReplace::OnRequestEdit()
{
    if (!GetReadOnly() && GetValue() == m_Replacement)
        SetValue(std::string());
    return CXTPPropertyGridItem::OnRequestEdit();
}

bool CGridPropertyNumberWithStringReplace::OnAfterEdit(std::string& text)
{
    if (m_bEmptyMeansReplacement && text.empty())
        text = m_Replacement;
    return true;
}

bool CGridPropertyNumberWithStringReplace::IsValueChanged() const
{
    const std::string& value = GetValue();
    return value != GetDefaultValue() && !value.empty() && GetDefaultValue() != value + "%";
}

uint32_t CGridPropertyNumberWithStringReplace::ParseValue(uint32_t offset) const
{
    if (GetValue() == m_Replacement)
        return m_SpecialValue;
    const uint32_t number = static_cast<uint32_t>(GridItemText::ReadNumber(GetValue()));
    return number != 0 ? number - offset : m_SpecialValue;
}
