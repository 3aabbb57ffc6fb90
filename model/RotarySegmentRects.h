#pragma once
// The eight click and tool-tip areas of the rotary device panel, around the knob.
// Segments 0 to 3 lie left of the knob's vertical centre line and 4 to 7 right of
// it, each set running from the top of the knob downwards and outwards.
#include <array>
#include <cstddef>
#include <cstdint>

// A rectangle in window coordinates. Like a window rectangle it holds its left and
// top edges but not its right and bottom ones.
struct PanelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    constexpr bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Where the rotary panel places its 64-by-64 knob.
constexpr int32_t kRotaryKnobOriginX = 13;
constexpr int32_t kRotaryKnobOriginY = 40;

constexpr size_t kRotarySegmentCount = 8;

// Computed from the knob origin; never changed.
extern const std::array<PanelRect, kRotarySegmentCount> RotarySegmentRects;

// The first segment, in order 0 to 7, whose rectangle holds the point; -1 when the
// point lies in none of them.
int FindRotarySegment(int32_t x, int32_t y);
