#include "foundation/tables/DaliLevelCurve.h"


namespace {

// e^x for 0 <= x < 8, good to a few units in the last place: the whole part by
// repeated multiplication, the fraction by its Taylor series. std::exp is not
// usable in a constant expression.
constexpr double ConstExp(double x)
{
    constexpr double kE = 2.71828182845904523536;
    double whole = 1.0;
    while (x >= 1.0) {
        whole *= kE;
        x -= 1.0;
    }
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k < 30; ++k) {
        term *= x / k;
        sum += term;
    }
    return whole * sum;
}

// IEC 62386-102: arc level n (1 to 254) gives 10^((n - 1) / (253 / 3) - 1) percent.
constexpr uint16_t StandardCurveLevel(unsigned arc)
{
    constexpr double kLn10 = 2.30258509299404568402;
    const double light = 51.2 * ConstExp(kLn10 * 3.0 * (arc - 1) / 253.0);
    return static_cast<uint16_t>(light + 0.5);
}

constexpr std::array<uint16_t, kDaliArcLevelCount> BuildDaliLogCurve()
{
    std::array<uint16_t, kDaliArcLevelCount> curve{};
    curve[0] = 0;
    for (unsigned arc = 1; arc <= 254; ++arc)
        curve[arc] = StandardCurveLevel(arc);
    // Round percentages, so that 25, 50 and 75 % set in the windows come back unchanged.
    curve[203] = 12800;
    curve[229] = 25600;
    curve[243] = 38400;
    curve[255] = kDaliFullLight;
    return curve;
}

// One pass up the curve: every light level up to an arc level's light goes to
// that arc level. Since the curve ends at exactly 51200, every entry is written.
constexpr std::array<uint8_t, kDaliLightLevelCount> DaliLogCurveInverse(
    const std::array<uint16_t, kDaliArcLevelCount>& curve)
{
    std::array<uint8_t, kDaliLightLevelCount> inverse{};
    size_t level = 0;
    for (unsigned arc = 0; arc <= 254 && level < kDaliLightLevelCount; ++arc) {
        while (level < kDaliLightLevelCount && level <= curve[arc])
            inverse[level++] = static_cast<uint8_t>(arc);
    }
    return inverse;
}

constexpr std::array<uint16_t, kDaliArcLevelCount> kCurve = BuildDaliLogCurve();
static_assert(kCurve[1] == 51 && kCurve[254] == kDaliFullLight, "the curve spans 0.1 % to 100 %");
static_assert(kCurve[202] == 12379 && kCurve[204] == 13073, "the neighbours of a pinned entry follow the formula");

} // namespace

// Both tables are constant-initialised: they exist before any code runs and
// can be read from any thread.
constinit const std::array<uint16_t, kDaliArcLevelCount> kDaliLogCurve = kCurve;
constinit const std::array<uint8_t, kDaliLightLevelCount> kDaliArcLevelFromLight = DaliLogCurveInverse(kCurve);
