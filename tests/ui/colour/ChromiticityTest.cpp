/*
 * Pins the chromaticity tables, the conversion to CIELAB chroma and hue, and the table of the
 * largest chroma per hue. The raw tables are checked first, since the later tests take the
 * spectral locus as their reference for the hull, the conversion sweep and the hue table. The
 * expected geometry is worked out here with cross products and conversion formulas, so that a
 * wrong table and a wrong lookup can't agree with each other. The boundary tests share the object
 * from GetGlobalBoundary and read the captured log to tell a clean lookup from a reported one.
 */
#include "ui/colour/Chromiticity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/IsotemperatureTable.h"
#include "tests/support/LogCapture.h"
#include "ui/colour/ChromiticityGlobalBoundary.h"

namespace {

// ChromaPoint holds y before x, so the arguments are swapped here and the tables below can be
// written in the usual x, y order.
ChromaPoint XY(double x, double y) { return ChromaPoint{y, x}; }

// Dividing a whole number by 1e9 gives the same double as the nine-decimal literal, so a table
// value of at most nine decimals must come back exactly equal.
double Round9(double value) { return std::round(value * 1e9) / 1e9; }

TEST(ChromiticityTest, SpectralLocusRunsFromVioletToTheClosedRedEnd)
{
    struct Case {
        size_t index;
        ChromaPoint point;
    };
    const Case cases[] = {
        {0, XY(0.174112257, 0.004963727)},  // 380 nm
        {21, XY(0.008168028, 0.538423071)}, // 500 nm
        {58, XY(0.734047300, 0.265952700)}, // 685 nm
        {59, XY(0.735849057, 0.264150943)},
        {60, XY(0.734513274, 0.265486726)},
        {61, XY(0.7375, 0.2625)},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(kSpectralLocus[c.index].x, c.point.x) << c.index;
        EXPECT_DOUBLE_EQ(kSpectralLocus[c.index].y, c.point.y) << c.index;
    }
    for (size_t i = 0; i < kSpectralLocus.size(); ++i) {
        const ChromaPoint& p = kSpectralLocus[i];
        EXPECT_EQ(Round9(p.x), p.x) << i;
        EXPECT_EQ(Round9(p.y), p.y) << i;
        // y is a divisor when a chromaticity becomes X and Z, so zero must not occur.
        EXPECT_GT(p.y, 0.0) << i;
        // x + y may reach 1 but not pass it, or z would be negative. The red end sits right on
        // that limit (0.7375 + 0.2625 = 1), hence the small allowance.
        EXPECT_LT(p.x + p.y, 1.0 + 1e-9) << i;
    }
}

TEST(ChromiticityTest, SpectralLocusHullHasTheFortyOuterPoints)
{
    // The order matters as much as the choice, because the vectors are compared element by
    // element: 7 points from 2 to 8, 25 from 12 to 36, then 8 single ones ending with the violet
    // end, 40 in all.
    std::vector<size_t> indices;
    for (size_t i = 2; i <= 8; ++i)
        indices.push_back(i);
    for (size_t i = 12; i <= 36; ++i)
        indices.push_back(i);
    for (size_t i : {43, 47, 51, 53, 57, 59, 61, 0})
        indices.push_back(i);
    std::vector<ChromaPoint> expected;
    for (size_t i : indices)
        expected.push_back(kSpectralLocus[i]);

    const GeoConvexHull& hull = GetGlobalBoundary().SpectralLocusHull();
    ASSERT_EQ(hull.Count(), 40);
    EXPECT_EQ(hull.Vertices(), expected);
    const std::vector<ChromaPoint> locus(kSpectralLocus.begin(), kSpectralLocus.end());
    EXPECT_EQ(GeoConvexHull::Build(locus), hull);

    // The other points lie inside or on the edges (clockwise, y up).
    const std::vector<ChromaPoint>& v = hull.Vertices();
    for (size_t k = 0; k < kSpectralLocus.size(); ++k) {
        const ChromaPoint& p = kSpectralLocus[k];
        for (size_t i = 0; i < v.size(); ++i) {
            const ChromaPoint& a = v[i];
            // The modulus adds the closing edge from the last vertex back to the first.
            const ChromaPoint& b = v[(i + 1) % v.size()];
            // The cross product is negative for a point to the right of the edge, which is the
            // inside of a clockwise hull. With a (0, 0), b (0, 1) and p (1, 0) it is 0 * 0 - 1 * 1
            // = -1. Points on an edge give about 0, so the limit is a rounding allowance.
            EXPECT_LE((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x), 1e-12)
                << "point " << k << ", edge " << i;
        }
    }
}

TEST(ChromiticityTest, PlanckianLocusIsTheIsotemperatureTableAtItsMireks)
{
    ASSERT_TRUE(std::is_sorted(kPlanckianLocusMirek.begin(), kPlanckianLocusMirek.end()));
    EXPECT_EQ(kPlanckianLocusMirek.front(), 10.0);
    EXPECT_EQ(kPlanckianLocusMirek.back(), 600.0);
    for (size_t i = 0; i < kPlanckianLocus.size(); ++i) {
        const double mirek = kPlanckianLocusMirek[i];
        // The search compares doubles exactly, so each mirek here must be the identical value in
        // the isotemperature table. The assertion after it stops the test before the end iterator
        // could be used as an index.
        const auto row = std::find(kIsotemperatureMirek.begin(), kIsotemperatureMirek.end(), mirek);
        ASSERT_NE(row, kIsotemperatureMirek.end()) << mirek;
        const IsotemperatureRow& r = kIsotemperatureTable[static_cast<size_t>(row - kIsotemperatureMirek.begin())];
        // Converts CIE 1960 u, v to x, y. For u 0.2 and v 0.3, d is 0.4 - 2.4 + 4 = 2, giving x
        // 0.6 / 2 = 0.3 and y 0.6 / 2 = 0.3.
        const double d = 2 * r.u - 8 * r.v + 4;
        EXPECT_NEAR(kPlanckianLocus[i].x, Round9(3 * r.u / d), 1e-12) << mirek;
        EXPECT_NEAR(kPlanckianLocus[i].y, Round9(2 * r.v / d), 1e-12) << mirek;
    }
}

TEST(ChromiticityTest, LChabOfReferenceColours)
{
    // D65 is the white itself.
    const auto [whiteChroma, whiteHue] = XYToLChab(kD65WhitePoint);
    EXPECT_LT(whiteChroma, 0.00001);
    // With chroma almost zero the hue comes from rounding residue alone; 90 means that what is
    // left is a slightly positive b*.
    EXPECT_NEAR(whiteHue, 90.0, 1.0);

    // The sRGB primaries at Y = 1, by CIELAB against D65.
    struct Case {
        const char* what;
        ChromaPoint point;
        double chroma;
        double hue;
    };
    // Y is 1 for all three, so L* stays 100 and the chroma is larger than that of the real
    // primaries. For red, X is 0.64 / 0.33 = 1.939 and Z 0.03 / 0.33 = 0.091, which give a* 134.2
    // and b* 112.6: chroma 175.2, hue 40.0.
    const Case cases[] = {
        {"red", XY(0.64, 0.33), 175.2, 40.0},
        {"green", XY(0.30, 0.60), 133.9, 136.0},
        {"blue", XY(0.15, 0.06), 321.4, 306.3},
    };
    for (const Case& c : cases) {
        const auto [chroma, hue] = XYToLChab(c.point);
        EXPECT_NEAR(chroma, c.chroma, 0.5) << c.what;
        EXPECT_NEAR(hue, c.hue, 0.2) << c.what;
    }
}

TEST(ChromiticityTest, LChabHueStaysBelow360)
{
    CaptureLog();
    std::vector<ChromaPoint> points(kSpectralLocus.begin(), kSpectralLocus.end());
    for (double x = 0.0; x <= 0.8; x += 0.01) {
        // The grid starts at y 0.01 because the conversion has no finite result at y 0.
        for (double y = 0.01; y <= 0.9; y += 0.01)
            points.push_back(XY(x, y));
        // Where b* changes sign to the red side of white: hues just below 360
        // and just above 0.
        const double y = (1.0 - x) / (1.0 + 1.0889004468917847);
        // Walks 40 neighbouring doubles to each side of the line where Z / Y equals that of the
        // white. A tiny negative angle plus 360 rounds to exactly 360.0, and only points this
        // close to the line can bring that about.
        double below = y;
        double above = y;
        for (int step = 0; step < 40; ++step) {
            points.push_back(XY(x, below));
            points.push_back(XY(x, above));
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1.0);
        }
    }
    for (const ChromaPoint& p : points) {
        const auto [chroma, hue] = XYToLChab(p);
        ASSERT_GE(hue, 0.0) << p.x << ", " << p.y;
        ASSERT_LT(hue, 360.0) << p.x << ", " << p.y;
        ASSERT_GE(chroma, 0.0) << p.x << ", " << p.y;
    }
    // The word "line" right after the name keeps messages from ChromiticityGlobalBoundary out of
    // this search.
    EXPECT_TRUE(LinesContaining("Assert in file Chromiticity line").empty());
}

// Gives each test a fresh log capture and the shared boundary. The table member is bound through
// boundary, so boundary must stay declared before it.
class GlobalBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    size_t Asserts(int line) const
    {
        return LinesContaining("Assert in file ChromiticityGlobalBoundary line " + std::to_string(line)).size();
    }
    const ChromiticityGlobalBoundary& boundary = GetGlobalBoundary();
    const std::vector<HueChromaEntry>& table = boundary.HueTable();
};

TEST_F(GlobalBoundaryTest, HueTableHoldsTheLocusAndThePurpleLineByHue)
{
    TestReader().Clear();
    // A new object is built after the log is cleared, because the shared one may have been built
    // before this test began capturing.
    const ChromiticityGlobalBoundary fresh;
    EXPECT_TRUE(LinesContaining("Assert in file ChromiticityGlobalBoundary").empty());

    // 62 spectral points and 20 on the purple line.
    ASSERT_EQ(table.size(), 82u);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const HueChromaEntry& a, const HueChromaEntry& b) { return a.hue < b.hue; }));
    EXPECT_NEAR(table.front().hue, 0.81, 0.05);
    EXPECT_NEAR(table.back().hue, 356.70, 0.05);
    const auto byChroma = [](const HueChromaEntry& a, const HueChromaEntry& b) { return a.chroma < b.chroma; };
    const auto [least, most] = std::minmax_element(table.begin(), table.end(), byChroma);
    EXPECT_NEAR(least->chroma, 159, 1);
    // The table keeps chroma uncut; the limit of 1000 shows only in GetMaxChroma.
    EXPECT_NEAR(most->chroma, 1473, 1);

    // Every spectral point once, and the violet end a second time as the
    // purple line's start; the red end only once.
    for (size_t i = 0; i < kSpectralLocus.size(); ++i) {
        const ChromaPoint& p = kSpectralLocus[i];
        const auto count = std::count_if(table.begin(), table.end(),
                                         [&p](const HueChromaEntry& e) { return e.x == p.x && e.y == p.y; });
        EXPECT_EQ(count, i == 0 ? 2 : 1) << i;
    }
    // The purple line's points lie on the line from the violet to the red end.
    const ChromaPoint& violet = kSpectralLocus.front();
    const ChromaPoint& red = kSpectralLocus.back();
    int onPurpleLine = 0;
    for (const HueChromaEntry& e : table) {
        // Zero for a point on the line through both ends. The red end also gives zero, so the test
        // on x leaves it out.
        const double across = (red.x - violet.x) * (e.y - violet.y) - (red.y - violet.y) * (e.x - violet.x);
        if (std::fabs(across) < 1e-12 && e.x < red.x)
            ++onPurpleLine;
    }
    EXPECT_EQ(onPurpleLine, 21); // 20 and the violet end's own entry
}

TEST_F(GlobalBoundaryTest, MaxChromaAtTheTableHuesAndBetween)
{
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_DOUBLE_EQ(boundary.GetMaxChroma(table[i].hue), std::min(table[i].chroma, 1000.0)) << i;
    for (size_t i = 1; i < table.size(); ++i) {
        const double middle = (table[i - 1].hue + table[i].hue) / 2;
        // The limit applies after interpolating: neighbours of 1200 and 900 would give 1000 (the
        // mean 1050, cut), not 950.
        EXPECT_NEAR(boundary.GetMaxChroma(middle), std::min((table[i - 1].chroma + table[i].chroma) / 2, 1000.0),
                    1e-9)
            << i;
    }
    EXPECT_TRUE(LinesContaining("Assert in file ChromiticityGlobalBoundary").empty());
}

TEST_F(GlobalBoundaryTest, MaxChromaWrapsThroughTheGapAt360)
{
    const HueChromaEntry& first = table.front();
    const HueChromaEntry& last = table.back();
    const double lowChroma = std::min(first.chroma, last.chroma);
    const double highChroma = std::max(first.chroma, last.chroma);
    // The gap runs from about 356.70 to 360.81. Hues past 360 are folded back, so 360.3 is asked
    // for as 0.3.
    for (double hue = last.hue; hue < first.hue + 360.0; hue += 0.05) {
        const double chroma = boundary.GetMaxChroma(hue >= 360.0 ? hue - 360.0 : hue);
        EXPECT_GE(chroma, lowChroma - 1e-9) << hue;
        EXPECT_LE(chroma, highChroma + 1e-9) << hue;
    }
    // Both sides of 0 / 360 are the same place; the gap's middle is the mean.
    EXPECT_DOUBLE_EQ(boundary.GetMaxChroma(0.0), boundary.GetMaxChroma(360.0));
    EXPECT_DOUBLE_EQ(boundary.GetMaxChroma(first.hue / 2), boundary.GetMaxChroma(360.0 + first.hue / 2));
    // The argument is negative here, about 358.76 - 360 = -1.24, so a hue slightly below 0 must be
    // accepted too.
    EXPECT_NEAR(boundary.GetMaxChroma((last.hue + first.hue + 360.0) / 2 - 360.0), (first.chroma + last.chroma) / 2,
                1e-9);
    EXPECT_NEAR(boundary.GetMaxChroma(first.hue + 360.0), first.chroma, 1e-9);
}

TEST_F(GlobalBoundaryTest, MaxChromaNeverExceeds1000)
{
    double largest = 0.0;
    for (double hue = 0.0; hue < 360.0; hue += 0.01) {
        const double chroma = boundary.GetMaxChroma(hue);
        // Assertions that stop at once keep a failure from being repeated over the 36000 steps.
        ASSERT_LE(chroma, 1000.0) << hue;
        ASSERT_GT(chroma, 0.0) << hue;
        largest = std::max(largest, chroma);
    }
    EXPECT_EQ(largest, 1000.0); // the blue and violet hues are cut
}

TEST_F(GlobalBoundaryTest, MaxChromaOfAHueItCannotPlaceIsZeroAndReported)
{
    // The middle value is about -359.69; even a full turn added leaves it at 0.31, below the first
    // table hue.
    for (double hue : {std::numeric_limits<double>::quiet_NaN(), table.front().hue - 360.5, -1000.0}) {
        // Cleared for each hue so that the count of one belongs to this call alone.
        TestReader().Clear();
        EXPECT_EQ(boundary.GetMaxChroma(hue), 0.0) << hue;
        EXPECT_EQ(Asserts(177), 1u) << hue;
    }
}

} // namespace
