#include "foundation/ColourMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/MaxChromaTable.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// D65 white point.
constexpr double kD65x = 0.3127;
constexpr double kD65y = 0.3290;

float Lerp(const HueChroma& a, const HueChroma& b, float hue)
{
    return a.chroma + (b.chroma - a.chroma) * (hue - a.hue) / (b.hue - a.hue);
}

} // namespace

TEST(ColourMaths, MirekToKelvinRoundsToTheStepOfItsRange)
{
    const struct {
        uint16_t mirek;
        uint32_t kelvin;
    } cases[] = {
        {0, 0},          {1, 50000},      {10, 50000},     {19, 50000},     {20, 50000},     {21, 47500},
        {66, 15250},     {67, 15000},     {70, 14200},     {75, 13400},     {79, 12700},     {111, 9000},
        {112, 8950},     {151, 6600},     {152, 6575},     {153, 6525},     {253, 3950},     {254, 3940},
        {256, 3900},     {257, 3890},     {334, 2990},     {335, 2985},     {369, 2710},     {370, 2700},
        {371, 2695},     {573, 1745},     {574, 1742},     {600, 1666},     {601, 1666},     {700, 1666},
        {0xFFFF, 1666},  {0x8000, 1666}, // negative when read as signed
    };
    for (const auto& c : cases)
        EXPECT_EQ(MirekToKelvin(c.mirek), c.kelvin) << c.mirek << " mirek";
}

TEST(ColourMaths, KelvinToMirek)
{
    CaptureLog();
    const struct {
        uint32_t kelvin, mirek;
    } cases[] = {
        {2700, 370}, {6500, 154}, {2856, 350}, {1667, 600}, {50000, 20}, {4000, 250}, {1, 1000000}, {3000000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KelvinToMirek(c.kelvin), c.mirek) << c.kelvin << " K";
    EXPECT_TRUE(LinesContaining("Assert in file ColourMaths").empty());
    EXPECT_EQ(KelvinToMirek(0), 0u);
    EXPECT_EQ(LinesContaining("Assert in file ColourMaths").size(), 1u);
}

TEST(ColourMaths, MaxChromaForHueInterpolatesInTableOrder)
{
    const auto& t = kMaxChromaTable;
    const struct {
        float hue;
        float chroma;
        const char* why;
    } cases[] = {
        {0.0f, 197.18f, "wrap-around segment at 360 degrees"},
        {360.0f, 197.18f, "the same point of the wrap-around segment"},
        {-10.0f, MaxChromaForHue(350.0f), "negative hues are turned once"},
        {362.0f, 200.299f + (190.294f - 200.299f) * (362.0f - 358.4f) / 5.136963f, "beyond the last pair"},
        {3.53695f, 190.294f, "the first pair"},
        {358.4f, 200.299f, "the last pair"},
        {113.891f, 409.219f, "a pair's own hue"},
        {35.0f, Lerp(t[3], t[4], 35.0f), "between the fourth and fifth pairs"},
        {28.0f, Lerp(t[2], t[3], 28.0f), "the earlier bracketing pair wins over the sixth"},
        {40.0f, Lerp(t[5], t[6], 40.0f), "the out-of-order sixth pair brackets hues above the fifth"},
        {262.8f, Lerp(t[41], t[42], 262.8f), "the dip between the largest chromas"},
        {-400.0f, 0.0f, "no pair brackets it"},
        {kNaN, 0.0f, "not a hue"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MaxChromaForHue(c.hue), c.chroma, 0.01f) << c.why << " (" << c.hue << ")";
}

TEST(ColourMaths, LabHueChromaToXY)
{
    const struct {
        float hue, chroma;
        double x, y;
    } cases[] = {
        {0.0f, 0.0f, kD65x, kD65y},         // no chroma: the white point
        {200.0f, 0.0f, kD65x, kD65y},
        {-60.0f, 100.0f, 0.44016, 0.26801}, // a* = 100, b* = 0
        {30.0f, 100.0f, 0.45550, 0.47926},  // a* = 0, b* = 100
        {30.0f, 180.0f, 0.48862, 0.51411},  // fz below the cube-root range
    };
    for (const auto& c : cases) {
        float x = -1, y = -1;
        LabHueChromaToXY(c.hue, c.chroma, x, y);
        EXPECT_NEAR(x, c.x, 2e-4) << c.hue << " / " << c.chroma;
        EXPECT_NEAR(y, c.y, 2e-4) << c.hue << " / " << c.chroma;
    }
}

TEST(ColourMaths, HueSaturationToXYBlendsTowardsTheGamutLimit)
{
    const struct {
        float hue, saturation;
        float chroma; // of the L*a*b* point it must give
    } cases[] = {
        {0.0f, 0.0f, 0.0f},
        {120.0f, 20.0f, 30.0f},
        {120.0f, 32.9f, 32.9f * 1.5f},
        {120.0f, 33.0f, 33.0f * 1.5f}, // continuous at 33
        {240.0f, 66.5f, MaxChromaForHue(240.0f) / 100.0f * 66.5f * 0.5f + 66.5f * 1.5f * 0.5f},
        {240.0f, 100.0f, MaxChromaForHue(240.0f)},
        {240.0f, 150.0f, MaxChromaForHue(240.0f)}, // clamped to 100
        {240.0f, -5.0f, 0.0f},                     // clamped to 0
    };
    for (const auto& c : cases) {
        float x = -1, y = -1, ex = -2, ey = -2;
        HueSaturationToXY(c.hue, c.saturation, x, y);
        LabHueChromaToXY(c.hue, c.chroma, ex, ey);
        EXPECT_NEAR(x, ex, 1e-5) << c.hue << " / " << c.saturation;
        EXPECT_NEAR(y, ey, 1e-5) << c.hue << " / " << c.saturation;
    }
}

// CIE standard illuminants (CIE 15): chromaticity and correlated colour
// temperature. The lamp is set in whole mirek, so the result must give the
// same whole mirek value as the nominal temperature.
TEST(ColourMaths, XYToMirekOfTheStandardIlluminants)
{
    const struct {
        const char* name;
        double x, y;
        uint32_t kelvin;
    } illuminants[] = {
        {"A", 0.44757, 0.40745, 2856},   {"D50", 0.34567, 0.35850, 5003}, {"D55", 0.33242, 0.34743, 5503},
        {"D65", 0.31271, 0.32902, 6504}, {"D75", 0.29902, 0.31485, 7504}, {"E", 1.0 / 3, 1.0 / 3, 5455},
    };
    for (const auto& i : illuminants) {
        SCOPED_TRACE(i.name);
        double mirek = -1;
        ASSERT_TRUE(XYToMirek(i.x, i.y, mirek));
        EXPECT_NEAR(mirek, 1e6 / i.kelvin, 0.1);
        EXPECT_EQ(static_cast<uint32_t>(std::lround(mirek)), KelvinToMirek(i.kelvin));
    }
}

TEST(ColourMaths, XYToMirekOutsideTheTable)
{
    const struct {
        double x, y;
        bool ok;
        double mirek;
        const char* why;
    } cases[] = {
        {0.2, 0.2, false, 20, "bluer than the 0-mirek line"},
        {0.6, 0.4, false, 600, "beyond the warm end"},
        {0.2426, 0.2380, true, 20, "about 10 mirek, between the 0- and 20-mirek lines: clamped"},
    };
    for (const auto& c : cases) {
        double mirek = -1;
        EXPECT_EQ(XYToMirek(c.x, c.y, mirek), c.ok) << c.why;
        EXPECT_EQ(mirek, c.mirek) << c.why;
    }
}

TEST(ColourMaths, MirekToXYAndBackFollowTheLocus)
{
    for (double m = 20; m <= 600; m += 7.5) {
        double x = -1, y = -1, back = -1;
        ASSERT_TRUE(MirekToXY(m, x, y)) << m;
        ASSERT_TRUE(XYToMirek(x, y, back)) << m;
        EXPECT_NEAR(back, m, 0.05) << m;
    }
    double x = -1, y = -1;
    ASSERT_TRUE(MirekToXY(350, x, y));
    EXPECT_NEAR(x, 0.44757, 5e-4);
    EXPECT_NEAR(y, 0.40745, 5e-4);
    EXPECT_TRUE(MirekToXY(0, x, y));
    EXPECT_TRUE(MirekToXY(600.1, x, y));
    EXPECT_NEAR(x, 0.5651, 1e-3);
}

TEST(ColourMaths, MirekToXYRefusesValuesOutsideTheTable)
{
    for (double m : {600.2, -1.0, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
        double x = 0.25, y = 0.75;
        EXPECT_FALSE(MirekToXY(m, x, y)) << m;
        EXPECT_EQ(x, 0.25);
        EXPECT_EQ(y, 0.75);
    }
}

TEST(ColourMaths, XYToRGB)
{
    CaptureLog();
    const struct {
        float x, y;
        float r, g, b;
        const char* why;
    } cases[] = {
        {0.3127f, 0.3290f, 1, 1, 1, "D65 white"},
        {0.64f, 0.33f, 1, 0, 0, "the sRGB red primary"},
        {0.30f, 0.60f, 0, 1, 0, "the sRGB green primary"},
        {0.15f, 0.06f, 0, 0, 1, "the sRGB blue primary"},
    };
    for (const auto& c : cases) {
        float r = -1, g = -1, b = -1;
        EXPECT_TRUE(XYToRGB(c.x, c.y, 1.0f, r, g, b)) << c.why;
        EXPECT_NEAR(r, c.r, 2e-3) << c.why;
        EXPECT_NEAR(g, c.g, 2e-3) << c.why;
        EXPECT_NEAR(b, c.b, 2e-3) << c.why;
    }
    // Outside the sRGB gamut: scaled to the largest, then clamped.
    float r = -1, g = -1, b = -1;
    EXPECT_TRUE(XYToRGB(0.1f, 0.8f, 0.5f, r, g, b));
    for (float v : {r, g, b}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_EQ(g, 1.0f);
    EXPECT_TRUE(LinesContaining("Assert in file ColourMaths").empty());

    const struct {
        float x, y, luminance;
    } refused[] = {{0.3f, 0.0f, 1.0f}, {0.3f, 0.3f, 0.0f}, {0.3f, -0.1f, 1.0f}, {kNaN, kNaN, 1.0f}};
    for (const auto& c : refused) {
        r = g = b = 0.5f;
        EXPECT_FALSE(XYToRGB(c.x, c.y, c.luminance, r, g, b)) << c.x << ", " << c.y << " at " << c.luminance;
        EXPECT_EQ(r + g + b, 0.0f);
    }
    EXPECT_EQ(LinesContaining("Assert in file ColourMaths").size(), std::size(refused));
}

TEST(ColourMaths, RGBToRGBWTakesTheCommonWhiteOff)
{
    const struct {
        float r, g, b;
        float ro, go, bo, w;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {1, 0.5f, 0.2f, 0.8f, 0.3f, 0, 0.2f},
        {0.5f, 0.5f, 0.5f, 0, 0, 0, 0.5f}, // grey is all white, at its own brightness
        {0.2f, 0.4f, 0.1f, 0.1f, 0.3f, 0, 0.1f},
        {0, 0.6f, 0.3f, 0, 0.6f, 0.3f, 0},
        {1.5f, -1, 0.5f, 1, 0, 0.5f, 0}, // inputs clamped to 0..1
        {kNaN, 0.4f, 0.4f, 0, 0.4f, 0.4f, 0},
    };
    for (const auto& c : cases) {
        float ro = -1, go = -1, bo = -1, w = -1;
        EXPECT_TRUE(RGBToRGBW(c.r, c.g, c.b, ro, go, bo, w));
        EXPECT_NEAR(ro, c.ro, 1e-6) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(go, c.go, 1e-6) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(bo, c.bo, 1e-6) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(w, c.w, 1e-6) << c.r << " " << c.g << " " << c.b;
    }
}
