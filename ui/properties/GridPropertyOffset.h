#pragma once
// An offset in minutes before (negative) or after dawn or dusk, shown with
// its unit ("-30 min"); the edit box holds the bare number.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class CGridPropertyOffset : public CXTPPropertyGridItem {
public:
    CGridPropertyOffset(const std::string& caption, int32_t minutes);

    bool GetReadOnly() const override;
    bool OnRequestEdit() override;
    // The typed text's leading number, with the unit.
    bool OnAfterEdit(std::string& text) override;
    // The edit was left without taking anything: the unit comes back.
    void OnCancelEdit();

    void SetOffset(int32_t minutes);

    // "+30 min", "-30 min", "0 min".
    static std::string OffsetText(int32_t minutes);
    // The text without a trailing blank and unit.
    static std::string StripUnit(const std::string& text);

private:
    // The text before the edit box took the bare number.
    std::string m_TextBeforeEdit;
    std::string m_EditText;
};
