#pragma once
// The text of a scene table cell, as it is shown, typed, copied and pasted:
// a level part, optionally a comma and a colour part of three fields
// (x, y, Kelvin). Qt-free.
#include <cstdint>
#include <string>

#include "foundation/ColourValue.h"

class SceneCellText {
public:
    static constexpr uint16_t kFullLevel = 51200;
    static constexpr uint16_t kLastLevel = 51201;
    static constexpr uint16_t kNoLevel = 51202;
    static constexpr uint16_t kNoLevelData = 0xFFFD;
    static constexpr uint16_t kNotPresent = 0xFFFE;
    static constexpr uint16_t kNoColumn = 0xFFFF;

    // Which parts a copy or paste concerns.
    static constexpr int32_t kPartLevel = 1;
    static constexpr int32_t kPartColour = 2;

    // "%3.0f" of the percentage for a whole percent without decimals, else
    // "%3.1f"; "L", "*", "N", "-" or "?%u" for the codes above 51200.
    static std::string FormatLevel(uint16_t level, bool decimals);
    // "-,-,-", "x,y,-", "-,-,K" or "*,*,-".
    static std::string FormatColour(const ColourValue& colour);

    // What a typed or pasted text asks for, against the cell as it is.
    struct Parsed {
        bool hasLevelPart = false;
        bool hasColourPart = false;
        std::string levelPart;
        std::string x, y, kelvin;
    };
    // Splits at up to four commas: none a level part (only with parts bit 0,
    // or for "*"), two a colour part (only with parts bit 1), three both.
    static Parsed ParseCellText(const std::string& text, int32_t parts);

    struct Write {
        uint16_t level = 0;
        ColourValue colour;
        // Level or any byte of the colour differs from the cell's.
        bool changed = false;
    };
    // The level and colour a text gives a cell holding current and colour.
    // A level that is no finite number, and a temperature that is no
    // positive number, leave the cell's value as it is.
    static Write Apply(const std::string& text, uint16_t current, const ColourValue& currentColour, bool pasted,
                       int32_t parts);

    // Keys the editor takes: digits, '.', '*' and 'L'; 'd' becomes '*', 'l' 'L'.
    static bool IsCellCharValid(char32_t* character);
    // "*" alone, or a text neither starting nor ending with '*' whose leading
    // digits read at most 100.
    static bool IsCellTextValid(const std::string& text);
};
