#pragma once
// One point of a chart. In Light-over-Time charts X is the time in minutes, Y
// the level in per cent, the sign flag marks a point that keeps the previous
// level and the point type is the time base.
#include <cstdint>

#include "foundation/ColourValue.h"

class ChartPoint {
public:
    // Kind 16 at (0, 0), no display colour yet, sign flag clear, type 0.
    ChartPoint(double x, double y);
    ChartPoint() : ChartPoint(0.0, 0.0) {}

    // Stores the colour value and derives the display colour from the CIE
    // diagram: kind 32 by its colour temperature, kind 16 by its coordinates,
    // opaque black for any other kind.
    void SetColour(const ColourValue& colour);

    double x = 0.0;
    double y = 0.0;
    ColourValue colour;
    // ARGB; kNoDisplayColour until derived.
    uint32_t displayColour;
    bool signFlag = false;
    int32_t pointType = 0;

    static constexpr uint32_t kNoDisplayColour = 0xFFFFFFFF;
};

// Sets value to the colour-temperature kind with mirek = 1000000 / kelvin + 0.5,
// kelvin truncated to an unsigned integer first, limited to 20..600. A kelvin
// that truncates to 0 (or is no number) gives 600, one beyond the unsigned
// range 20.
void DoubleToNetU16(ColourValue& value, double kelvin);
