#pragma once
// One line of a colour list box: its text and its own colours (0xRRGGBB).
#include <cstdint>
#include <string>

struct ColourLine {
    std::string text;
    uint32_t textColour = 0x000000;
    uint32_t backColour = 0xFFFFFF;

    struct Colours {
        uint32_t text;
        uint32_t back;
    };
    // A selected line is drawn inverted: its text in its background colour on
    // its text colour.
    Colours DrawColours(bool selected) const
    {
        return selected ? Colours{backColour, textColour} : Colours{textColour, backColour};
    }
};
