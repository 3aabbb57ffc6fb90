#include "ui/properties/XTPPropertyGridItemBool.h"

CXTPPropertyGridItemBool::CXTPPropertyGridItemBool(const std::string& caption, bool value)
    : CXTPPropertyGridItem(caption, value ? kTrueText : kFalseText)
{
    SetFlags(kFlagHasComboButton);
}

void CXTPPropertyGridItemBool::SetTrueFalseText(const std::string& trueText, const std::string& falseText)
{
    const bool value = GetBool();
    const bool initial = GetDefaultValue() == m_TrueText;
    m_TrueText = trueText;
    m_FalseText = falseText;
    SetDefaultValue(initial ? m_TrueText : m_FalseText);
    SetBool(value);
}
