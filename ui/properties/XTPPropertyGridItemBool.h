#pragma once
// A true/false item, shown as a word or, in check-box style, as a check.
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CXTPPropertyGridItemBool : public CXTPPropertyGridItem {
public:
    static constexpr const char* kTrueText = "True";
    static constexpr const char* kFalseText = "False";

    CXTPPropertyGridItemBool(const std::string& caption, bool value);

    bool GetBool() const { return GetValue() == kTrueText; }
    void SetBool(bool value) { SetValue(value ? kTrueText : kFalseText); }
    bool IsCheckBoxStyle() const { return m_bCheckBoxStyle; }
    void SetCheckBoxStyle(bool on = true) { m_bCheckBoxStyle = on; }

private:
    bool m_bCheckBoxStyle = false;
};
