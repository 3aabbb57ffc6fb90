#pragma once
// A free text field of a maximum length. A non-empty character set lists the
// characters it accepts; an empty one accepts every character.
#include <cstdint>
#include <string>

#include "ui/properties/GCTextBase.h"

class CGCTextField : public CGCTextBase {
public:
    CGCTextField(uint32_t maximumLength, const std::string& characterSet);

    // Backspace takes the last character off; a full text starts again.
    bool OnChar(char ch) override;
    void Reset() override { m_Text.clear(); }
    std::string GetText() const override { return m_Text; }
    bool IsGreater(const std::string& text) const override { return m_Text > text; }
    bool IsLess(const std::string& text) const override { return m_Text < text; }
    bool IsEqual(const std::string& text) const override { return m_Text == text; }

    void SetText(const std::string& text) { m_Text = text.substr(0, m_MaximumLength); }
    void AppendText(const std::string& text) { SetText(m_Text + text); }
    // 0 outside the text.
    char GetCharAt(int32_t index) const;

private:
    std::string m_CharacterSet;
    std::string m_Text;
    uint32_t m_MaximumLength;
};
