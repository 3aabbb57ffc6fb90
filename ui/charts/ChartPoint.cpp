#include "ui/charts/ChartPoint.h"

#include <limits>

#include "ui/colour/CieDiagram.h"

namespace {

constexpr uint16_t kMaxMirek = 600;
constexpr uint32_t kOpaque = 0xFF000000;

// The diagram's 0x00BBGGRR word as opaque ARGB; no colour stays none.
uint32_t ArgbOf(uint32_t bgr)
{
    if (bgr == CLR_INVALID)
        return ChartPoint::kNoDisplayColour;
    return kOpaque | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

// Bytes 2-3 of the colour word, most significant first.
double MirekOf(const ColourValue& value)
{
    const uint64_t word = value.GetWord();
    return static_cast<double>((word >> 16 & 0xFF) << 8 | (word >> 24 & 0xFF));
}

} // namespace

ChartPoint::ChartPoint(double x, double y) : x(x), y(y), displayColour(kNoDisplayColour)
{
    colour.SetXY(0.0, 0.0);
}

void ChartPoint::SetColour(const ColourValue& value)
{
    colour = value;
    switch (value.GetKind()) {
    case kColourTemperature:
        displayColour = ArgbOf(GetCieDiagram().GetColourAtTemperature(MirekOf(value)));
        break;
    case kColourXY:
        displayColour = ArgbOf(GetCieDiagram().GetColourAtXY(value.GetX(), value.GetY()));
        break;
    default:
        displayColour = kOpaque;
        break;
    }
}

void DoubleToNetU16(ColourValue& value, double kelvin)
{
    // Truncated as an unsigned integer would be, without leaving its range.
    uint32_t whole = 0;
    if (kelvin >= 1.0)
        whole = kelvin >= static_cast<double>(std::numeric_limits<uint32_t>::max())
                    ? std::numeric_limits<uint32_t>::max()
                    : static_cast<uint32_t>(kelvin);
    if (whole == 0) {
        value.SetMirek(kMaxMirek);
        return;
    }
    value.SetKelvin(whole);
}
