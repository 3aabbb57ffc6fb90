#pragma once
// The colour presets that the colour pickers offer: chromaticity (x, y), colour
// temperature (kelvin) and intensity (percentage). Each is identified by a GUID,
// has a name, a 0-based position in its picker's list and a flag for the presets
// the application supplies itself. The colour profile keeps them as members of
// "BrenikColour" named by the GUID's text form.
#include <cstdint>
#include <string>
#include <string_view>

// The kind codes, and the member of a preset that holds the kind's values.
constexpr uint8_t kColourPresetXy = 16;           // "colour_xy": {"x", "y"}
constexpr uint8_t kColourPresetTemperature = 32;  // "colour_temperature": {"kelvin"}
constexpr uint8_t kColourPresetIntensity = 255;   // "intensity": {"percentage"}

// The member of a kind; null for a code that is no kind.
const char* ColourPresetKindMember(uint32_t kind);

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const Guid&, const Guid&) = default;
};

// "{%08lX-%04hX-%04hX-%02hhX%02hhX-%02hhX%02hhX%02hhX%02hhX%02hhX%02hhX}", upper case.
std::string FormatGuidText(const Guid& guid);

// Reads that form with hexadecimal digits of either case; a text of another form
// gives the all-zero GUID.
Guid ParseGuidText(std::string_view text);

struct ColourPreset {
    double value1 = 0;      // x, kelvin or percentage
    double value2 = 0;      // y; unused by the other kinds
    uint32_t pickerValue = 0; // the picker's own; not stored
    uint8_t predefined = 0;
    uint8_t pickerFlag = 0;   // the picker's own; not stored
    Guid guid;
    std::string name;
    int32_t position = 0;
    uint32_t kind = 0;
};
