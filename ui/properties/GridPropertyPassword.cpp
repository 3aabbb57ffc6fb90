#include "ui/properties/GridPropertyPassword.h"

CGridPropertyPassword::CGridPropertyPassword(const std::string& caption, const std::string& text, int32_t level,
                                             IPrompt* prompt)
    : CXTPPropertyGridItem(caption, text), m_Level(level), m_pPrompt(prompt)
{
    SetFlags(kFlagHasExpandButton);
}

std::string CGridPropertyPassword::GetDisplayValue() const
{
    return std::string(kMaskLength, kMaskCharacter);
}

bool CGridPropertyPassword::AskNewPassword(std::string& text)
{
    if (m_pPrompt == nullptr || GetReadOnly() || !m_pPrompt->GrantLevel(m_Level))
        return false;
    return m_pPrompt->AskNewPassword(m_Level, text);
}

bool CGridPropertyPassword::OnRequestEdit()
{
    std::string text;
    if (AskNewPassword(text))
        OnValueChanged(text);
    return false;
}
