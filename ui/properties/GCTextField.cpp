/*
 * Edits a text one character at a time, with backspace handled before the character set so that it
 * works even when the set lacks it.
 */
#include "ui/properties/GCTextField.h"

CGCTextField::CGCTextField(uint32_t maximumLength, const std::string& characterSet)
    : m_CharacterSet(characterSet), m_MaximumLength(maximumLength)
{
}

bool CGCTextField::OnChar(char ch)
{
    if (ch == '\b') {
        if (!m_Text.empty())
            m_Text.pop_back();
        return true;
    }
    if (!m_CharacterSet.empty() && m_CharacterSet.find(ch) == std::string::npos)
        return false;
    // With a maximum of 3, "123" followed by "4" becomes "4"; with 0 the text stays empty.
    if (m_Text.size() >= m_MaximumLength)
        m_Text.clear();
    if (m_MaximumLength > 0)
        m_Text += ch;
    return true;
}

char CGCTextField::GetCharAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Text.size())
        return 0;
    return m_Text[static_cast<size_t>(index)];
}
