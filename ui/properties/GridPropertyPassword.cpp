#include "ui/properties/GridPropertyPassword.h"

CGridPropertyPassword::CGridPropertyPassword(const std::string& caption, const std::string& text, int32_t level,
                                             IPrompt* prompt)
    : CXTPPropertyGridItem(caption, text), m_Level(level), m_pPrompt(prompt)
{
    SetFlags(kFlagHasExpandButton);
}

std::string CGridPropertyPassword::GetDisplayValue() const
{
    size_t characters = 0;
    for (const char c : GetValue()) {
        // Continuation bytes of UTF-8 start no character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    }
    return std::string(characters, kMaskCharacter);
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
