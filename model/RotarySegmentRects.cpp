#include "model/RotarySegmentRects.h"

#include <array>

namespace {

// Each segment's rectangle relative to the knob origin.
constexpr PanelRect kSegmentOffsets[kRotarySegmentCount] = {
    {27, 4, 31, 7}, {20, 6, 25, 9}, {13, 9, 19, 14}, {8, 15, 15, 21},
    {33, 4, 37, 7}, {39, 6, 44, 9}, {45, 9, 51, 14}, {49, 15, 56, 21},
};

constexpr std::array<PanelRect, kRotarySegmentCount> PlaceAtKnob()
{
    std::array<PanelRect, kRotarySegmentCount> rects{};
    for (size_t i = 0; i < kRotarySegmentCount; ++i) {
        const PanelRect& offset = kSegmentOffsets[i];
        rects[i] = {kRotaryKnobOriginX + offset.left, kRotaryKnobOriginY + offset.top,
                    kRotaryKnobOriginX + offset.right, kRotaryKnobOriginY + offset.bottom};
    }
    return rects;
}

} // namespace

constexpr std::array<PanelRect, kRotarySegmentCount> RotarySegmentRects = PlaceAtKnob();

namespace {

constexpr bool Overlap(const PanelRect& a, const PanelRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

constexpr bool NoTwoSegmentsOverlap()
{
    for (size_t i = 0; i < kRotarySegmentCount; ++i) {
        for (size_t j = i + 1; j < kRotarySegmentCount; ++j) {
            if (Overlap(RotarySegmentRects[i], RotarySegmentRects[j]))
                return false;
        }
    }
    return true;
}

constexpr bool EachSetOnItsSideOfTheKnob()
{
    constexpr int32_t centreLine = kRotaryKnobOriginX + 32;
    for (size_t i = 0; i < kRotarySegmentCount; ++i) {
        const bool leftSet = i < kRotarySegmentCount / 2;
        if (leftSet ? RotarySegmentRects[i].right > centreLine : RotarySegmentRects[i].left < centreLine)
            return false;
    }
    return true;
}

// A point picks at most one segment, so the panel's turning step is never ambiguous;
// the side of the knob gives the turning direction.
static_assert(NoTwoSegmentsOverlap());
static_assert(EachSetOnItsSideOfTheKnob());

} // namespace

int FindRotarySegment(int32_t x, int32_t y)
{
    for (size_t i = 0; i < kRotarySegmentCount; ++i) {
        if (RotarySegmentRects[i].Contains(x, y))
            return static_cast<int>(i);
    }
    return -1;
}
