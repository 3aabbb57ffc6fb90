#pragma once
// A true/false item, shown as a word or, in check-box style, as a check.
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CXTPPropertyGridItemBool : public CXTPPropertyGridItem {
public:
    static constexpr const char* kTrueText = "True";
    static constexpr const char* kFalseText = "False";

    CXTPPropertyGridItemBool(const std::string& caption, bool value);

    bool GetBool() const { return GetValue() == m_TrueText; }
    void SetBool(bool value) { SetValue(value ? m_TrueText : m_FalseText); }
    // The two texts the item shows; value and default keep their truth.
    void SetTrueFalseText(const std::string& trueText, const std::string& falseText);
    const std::string& GetTrueText() const { return m_TrueText; }
    const std::string& GetFalseText() const { return m_FalseText; }
    bool IsCheckBoxStyle() const { return m_bCheckBoxStyle; }
    void SetCheckBoxStyle(bool on = true) { m_bCheckBoxStyle = on; }

private:
    std::string m_TrueText = kTrueText;
    std::string m_FalseText = kFalseText;
    bool m_bCheckBoxStyle = false;
};
