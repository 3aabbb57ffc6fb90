#pragma once
// The kit's colour numbers, without Qt: numbers below 30 are system colours
// (8 window text, 14 highlight text); 31, 33, 50 and 57 are the kit's own; A is
// the light face colour of grid lines and header fills, B the darker header
// edge. CKitColours turns them into colours of a palette.
#include <cstdint>

enum class KitColour : int32_t {
    WindowText = 8,
    HighlightText = 14,
    C31 = 31,
    C33 = 33,
    C50 = 50,
    C57 = 57,
    A = 1000,
    B = 1001,
};
