#pragma once
// The largest usable LCh(ab) chroma of a colour lamp by hue, looked up in table
// order (not hue order) by MaxChromaForHue.
#include <array>
#include <cstddef>

struct HueChroma {
    float hue;    // degrees
    float chroma;
};

constexpr size_t kMaxChromaRowCount = 76;

extern const std::array<HueChroma, kMaxChromaRowCount> kMaxChromaTable;
