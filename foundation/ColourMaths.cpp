#include "foundation/ColourMaths.h"

#include <algorithm>
#include <cmath>

#include "foundation/Diagnostics.h"
#include "foundation/IsotemperatureTable.h"
#include "foundation/MaxChromaTable.h"

namespace {

struct KelvinStep {
    int lastMirek; // the step holds up to this mirek value
    uint32_t step;
};

// Steps by mirek range; 370 mirek (2700 K) keeps the 10 K step of the range
// below it so that it reads as the usual catalogue value.
constexpr KelvinStep kKelvinSteps[] = {
    {66, 250}, {78, 200}, {111, 100}, {151, 50}, {253, 25}, {256, 20},
    {334, 10}, {369, 5},  {370, 10},  {573, 5},  {600, 2},
};

// The wrap-around segment: from the last pair at 358.4 degrees to the first
// pair taken 360 degrees on.
constexpr float kFirstHue = 3.53695f;
constexpr float kLastHue = 358.4f;
constexpr float kLastChroma = 200.299f;
constexpr float kFirstChroma = 190.294f;
constexpr float kWrapDistance = 5.136963f;

// D65 white of the L*a*b* conversion.
constexpr float kWhiteX = 0.95042855f;
constexpr float kWhiteZ = 1.0889004f;
constexpr float kLabEpsilon = 0.008856452f;
constexpr float kLabKappa = 903.2963f;

float LabInverse(float t)
{
    const float cube = t * t * t;
    return cube > kLabEpsilon ? cube : (116.0f * t - 16.0f) / kLabKappa;
}

// XYZ to linear sRGB (IEC 61966-2-1, D65).
constexpr float kXyzToRgb[3][3] = {
    {3.24097f, -1.5373832f, -0.49861076f},
    {-0.96924364f, 1.8759675f, 0.04155506f},
    {0.05563008f, -0.20397696f, 1.0569715f},
};

constexpr float kPi = 3.14159265358979f;

} // namespace

uint32_t MirekToKelvin(uint16_t mirek)
{
    int value = static_cast<int16_t>(mirek);
    if (value == 0)
        return 0;
    if (value < 0 || value > kMaxMirek)
        value = kMaxMirek;
    else if (value < kMinMirek)
        value = kMinMirek;
    uint32_t step = 2;
    for (const KelvinStep& s : kKelvinSteps)
        if (value <= s.lastMirek) {
            step = s.step;
            break;
        }
    const uint32_t kelvin = 1000000u / static_cast<uint32_t>(value);
    return step * ((kelvin + step / 2) / step);
}

uint32_t KelvinToMirek(uint32_t kelvin)
{
    if (kelvin == 0) {
        ReportAssert("ColourMaths", __LINE__);
        return 0;
    }
    return static_cast<uint32_t>(1000000.0 / kelvin + 0.5);
}

float MaxChromaForHue(float hue)
{
    if (hue < kFirstHue)
        hue += 360.0f;
    if (hue > kLastHue)
        return kLastChroma + (kFirstChroma - kLastChroma) * (hue - kLastHue) / kWrapDistance;
    // Table order, not hue order: the first pair that brackets the hue wins.
    for (size_t i = 0; i + 1 < kMaxChromaTable.size(); ++i) {
        const HueChroma& low = kMaxChromaTable[i];
        const HueChroma& high = kMaxChromaTable[i + 1];
        if (low.hue <= hue && hue <= high.hue) {
            if (high.hue == low.hue)
                return low.chroma;
            return low.chroma + (high.chroma - low.chroma) * (hue - low.hue) / (high.hue - low.hue);
        }
    }
    return 0.0f;
}

void LabHueChromaToXY(float hue, float chroma, float& x, float& y)
{
    const float angle = (hue + 60.0f) * kPi / 180.0f;
    const float a = std::cos(angle) * chroma;
    const float b = std::sin(angle) * chroma;
    // L* = 100, so fy = 1 and Y = 1.
    const float fx = a / 500.0f + 1.0f;
    const float fz = 1.0f - b / 200.0f;
    const float bigX = kWhiteX * LabInverse(fx);
    const float bigY = 1.0f;
    const float bigZ = kWhiteZ * LabInverse(fz);
    const float sum = bigX + bigY + bigZ;
    x = bigX / sum;
    y = bigY / sum;
}

void HueSaturationToXY(float hue, float saturation, float& x, float& y)
{
    saturation = std::clamp(saturation, 0.0f, 100.0f);
    float chroma;
    if (saturation < 33.0f) {
        chroma = saturation * 1.5f;
    } else {
        // From 33 % on, blend from the linear scale towards the hue's gamut limit.
        const float limit = MaxChromaForHue(hue);
        const float f = (100.0f - saturation) / 67.0f;
        chroma = limit / 100.0f * saturation * (1.0f - f) + saturation * 1.5f * f;
    }
    LabHueChromaToXY(hue, chroma, x, y);
}

bool XYToMirek(double x, double y, double& mirek)
{
    // CIE 1960 UCS.
    const double c = 6.0 * y - x + 1.5;
    const double u = 2.0 * x / c;
    const double v = 3.0 * y / c;
    double previous = 0.0; // the start counts as non-negative
    for (size_t i = 0; i < kIsotemperatureTable.size(); ++i) {
        const IsotemperatureRow& row = kIsotemperatureTable[i];
        const double distance = (v - row.v) - row.t * (u - row.u);
        if ((distance < 0.0) != (previous < 0.0)) {
            if (i == 0) {
                mirek = kMinMirek;
                return false;
            }
            const IsotemperatureRow& before = kIsotemperatureTable[i - 1];
            const double dBefore = previous / std::sqrt(before.t * before.t + 1.0);
            const double dHere = distance / std::sqrt(row.t * row.t + 1.0);
            // The point lies between the two lines, dBefore / (dBefore - dHere)
            // of the way from the earlier one.
            const double fraction = dBefore / (dBefore - dHere);
            const double result =
                kIsotemperatureMirek[i - 1] + (kIsotemperatureMirek[i] - kIsotemperatureMirek[i - 1]) * fraction;
            mirek = std::clamp(result, static_cast<double>(kMinMirek), static_cast<double>(kMaxMirek));
            return true;
        }
        previous = distance;
    }
    mirek = kMaxMirek;
    return false;
}

bool MirekToXY(double mirek, double& x, double& y)
{
    if (!(mirek >= 0.0 && mirek <= kIsotemperatureMirek.back()))
        return false;
    size_t i = 0;
    while (i + 2 < kIsotemperatureMirek.size() && mirek > kIsotemperatureMirek[i + 1])
        ++i;
    const IsotemperatureRow& low = kIsotemperatureTable[i];
    const IsotemperatureRow& high = kIsotemperatureTable[i + 1];
    const double fraction = (mirek - kIsotemperatureMirek[i]) / (kIsotemperatureMirek[i + 1] - kIsotemperatureMirek[i]);
    const double u = low.u + (high.u - low.u) * fraction;
    const double v = low.v + (high.v - low.v) * fraction;
    x = 3.0 * u / (2.0 * u - 8.0 * v + 4.0);
    y = (x * u + 2.0 * x - 1.5 * u) / (6.0 * u);
    return true;
}

bool XYToRGB(float x, float y, float luminance, float& r, float& g, float& b)
{
    r = g = b = 0.0f;
    if (!(y > 0.0f && luminance > 0.0f)) {
        ReportAssert("ColourMaths", __LINE__);
        return false;
    }
    const float xyz[3] = {x * luminance / y, luminance, (1.0f - x - y) * luminance / y};
    float rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = kXyzToRgb[i][0] * xyz[0] + kXyzToRgb[i][1] * xyz[1] + kXyzToRgb[i][2] * xyz[2];
    const float largest = std::max({rgb[0], rgb[1], rgb[2]});
    if (!(largest > 0.0f) || !std::isfinite(largest)) {
        ReportAssert("ColourMaths", __LINE__);
        return false;
    }
    r = std::clamp(rgb[0] / largest, 0.0f, 1.0f);
    g = std::clamp(rgb[1] / largest, 0.0f, 1.0f);
    b = std::clamp(rgb[2] / largest, 0.0f, 1.0f);
    return true;
}

namespace {
float ClampUnit(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; } // NaN gives 0
} // namespace

bool RGBToRGBW(float r, float g, float b, float& rOut, float& gOut, float& bOut, float& w)
{
    r = ClampUnit(r);
    g = ClampUnit(g);
    b = ClampUnit(b);
    const float highest = std::max({r, g, b});
    if (highest == 0.0f) {
        rOut = gOut = bOut = w = 0.0f;
        return true;
    }
    // On the colour scaled to full brightness the white part is
    // min' + max' - 1; scaled back, that is the smallest component.
    const float minScaled = std::min({r, g, b}) / highest;
    const float maxScaled = 1.0f; // the largest divided by itself
    w = (minScaled + maxScaled - 1.0f) * highest;
    rOut = ClampUnit(r - w);
    gOut = ClampUnit(g - w);
    bOut = ClampUnit(b - w);
    return true;
}

RgbwLevels XYToRGBWLevels(float x, float y)
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float rOut = 0.0f;
    float gOut = 0.0f;
    float bOut = 0.0f;
    float w = 0.0f;
    XYToRGB(x, y, 1.0f, r, g, b);
    RGBToRGBW(r, g, b, rOut, gOut, bOut, w);
    const auto level = [](float share) { return static_cast<uint8_t>(ClampUnit(share) * 254.0f); };
    return {level(rOut), level(gOut), level(bOut), level(w)};
}
