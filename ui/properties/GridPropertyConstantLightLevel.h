#pragma once
// A constant-light level: a number up to the maximum, with the words for 253
// (text 1259), 254 (text 1238), 255 (text 1267) and a special value (text 1251)
// where their switches allow them.
#include <cstdint>
#include <string>

#include "ui/properties/XTPPropertyGridItemEnum.h"

class CGridPropertyConstantLightLevel : public CXTPPropertyGridItemEnum {
public:
    // A number is typed as well as a choice picked.
    bool OnAfterEdit(std::string& /*text*/) override { return true; }
    struct Switches {
        bool allow253 = false;
        bool allow254 = false;
        bool specialAsText = false;
        bool show255AsText = false;
    };

    CGridPropertyConstantLightLevel(const std::string& caption, uint32_t value, uint16_t maximum,
                                    const Switches& switches, uint16_t specialValue);

    // An allowed word is taken as it stands; any other text keeps only its
    // first run of digits.
    void SetValue(const std::string& value) override;

    // The value of the text: the special value, 253 or 254 for the words,
    // else the number held to the maximum.
    uint32_t ParseLevel() const;

    uint16_t GetMaximum() const { return m_Maximum; }
    uint16_t GetSpecialValue() const { return m_SpecialValue; }

private:
    Switches m_Switches;
    uint16_t m_SpecialValue = 0;
    uint16_t m_Maximum = 0;
};
