/*
 * Drives CGamutBoundary with points, single coordinates, mirek values and device records, and
 * checks where its current point ends up. The helpers build big-endian device records and the
 * points expected from them, and measure how far a result lies off a given line. The boolean
 * passed to the setters chooses the hull that holds the point: false for the global spectral hull,
 * true for the one made by the last SetDeviceGamut. That call also rebuilds the chords of the
 * Planckian locus inside the device hull, to which SetMirek snaps, so a test sets the gamut before
 * it moves the point.
 */
#include "ui/colour/GamutBoundary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ColourMaths.h"
#include "tests/support/LogCapture.h"
#include "ui/colour/Chromiticity.h"
#include "ui/colour/ChromiticityGlobalBoundary.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The aggregate takes y before x, so the arguments are swapped here: XY(0.3, 0.6) is
// ChromaPoint{0.6, 0.3}. Points written through this helper can't mix up the two.
ChromaPoint XY(double x, double y) { return ChromaPoint{y, x}; }

struct Primary {
    uint16_t x;
    uint16_t y;
};

// Rounds to the nearest of 65536 steps: 0.30 is 19660.8 and becomes 19661. The fraction must stay
// below 1, as 1.0 would give 65536 and wrap to 0.
uint16_t Word(double fraction) { return static_cast<uint16_t>(std::lround(fraction * 65536)); }

Primary P(double x, double y) { return Primary{Word(x), Word(y)}; }

// Goes back from the rounded words, not from the decimal literals, so that hull corners can be
// compared exactly: P(0.30, ...) comes back as 19661 / 65536, about 0.300003.
ChromaPoint Point(const Primary& p) { return XY(p.x / 65536.0, p.y / 65536.0); }

// On the heap, so that a read past the record's 28 bytes is caught.
std::unique_ptr<DevicePrimaries> Record(const std::vector<Primary>& primaries, int count = -1)
{
    auto record = std::make_unique<DevicePrimaries>();
    size_t offset = 0;
    // Each primary takes four bytes, x then y, high byte first. At most six fit, since the seventh
    // would overwrite the count at byte 24.
    for (const Primary& p : primaries) {
        record->bytes[offset] = static_cast<uint8_t>(p.x >> 8);
        record->bytes[offset + 1] = static_cast<uint8_t>(p.x);
        record->bytes[offset + 2] = static_cast<uint8_t>(p.y >> 8);
        record->bytes[offset + 3] = static_cast<uint8_t>(p.y);
        offset += 4;
    }
    // A negative count stands for the number of primaries given. An explicit one may disagree with
    // the list, which lets a test store 7 or 0xFFFF over three primaries.
    const uint16_t n = static_cast<uint16_t>(count < 0 ? primaries.size() : static_cast<size_t>(count));
    record->bytes[24] = static_cast<uint8_t>(n >> 8);
    record->bytes[25] = static_cast<uint8_t>(n);
    return record;
}

ChromaPoint Planckian(double mirek)
{
    double x = 0;
    double y = 0;
    EXPECT_TRUE(MirekToXY(mirek, x, y)) << mirek;
    return XY(x, y);
}

// How far p lies off the line through a and b (signed area, y up).
double Across(const ChromaPoint& a, const ChromaPoint& b, const ChromaPoint& p)
{
    // Zero means that p is on the line, and a positive result that it is to the left when going
    // from a to b: for (0, 0), (1, 0) and (0, 1) it is 1. The result grows with the distance from
    // a to b, so a tolerance on it is only a length after dividing by a distance of that order.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// p one millionth of the way back towards D65 is inside, and as far out is not.
void ExpectOnTheEdge(const GeoConvexHull& hull, const ChromaPoint& p, const std::string& what)
{
    // Only meaningful for a convex hull that holds D65: there the way towards white leads inwards,
    // so the two probes on either side of an edge point must give opposite answers.
    const ChromaPoint& w = kD65WhitePoint;
    const double f = 1e-6;
    EXPECT_TRUE(hull.Contains(XY(p.x + (w.x - p.x) * f, p.y + (w.y - p.y) * f))) << what;
    EXPECT_FALSE(hull.Contains(XY(p.x - (w.x - p.x) * f, p.y - (w.y - p.y) * f))) << what;
}

// sRGB-like: holds D65 and the cold end of the Planckian locus.
const std::vector<Primary> kRgb{P(0.64, 0.33), P(0.30, 0.60), P(0.15, 0.06)};
// Across the locus between about 150 and 350 mirek, D65 outside it.
const std::vector<Primary> kAcross{P(0.30, 0.25), P(0.40, 0.50), P(0.50, 0.25)};
// In the greens, away from the locus and from D65.
const std::vector<Primary> kGreens{P(0.10, 0.60), P(0.20, 0.70), P(0.15, 0.80)};

class GamutBoundaryTest : public ::testing::Test {
protected:
    // The log is captured before the test body runs, so that TearDown can search it for range and
    // round-trip assertions raised by the chromaticity code.
    void SetUp() override { CaptureLog(); }
    // No range or round-trip check fires unless a test says so.
    void TearDown() override
    {
        EXPECT_TRUE(LinesContaining("Assert in file Chromiticity line").empty());
    }
    const GeoConvexHull& globalHull = GetGlobalBoundary().SpectralLocusHull();
};

TEST_F(GamutBoundaryTest, ANewBoundaryHasTheGlobalHullAndOneChord)
{
    const CGamutBoundary boundary;
    EXPECT_EQ(boundary.Hull(), globalHull);
    ASSERT_EQ(boundary.Segments().size(), 1u);
    EXPECT_EQ(boundary.Segments()[0], GeoLine(Planckian(20), Planckian(600)));
    // The starting point is stored unconstrained: (0, 0) lies outside the global hull and is still
    // reported as it is until a setter moves it.
    EXPECT_EQ(boundary.GetPoint(), XY(0, 0));
    EXPECT_EQ(boundary.Reference(), kD65WhitePoint);
}

TEST_F(GamutBoundaryTest, APointOutsideMovesTowardsWhiteOntoTheEdge)
{
    // (0, 0): along the line to D65 onto the blue side, between 475 and 480 nm.
    for (const CGamutBoundary& boundary : {CGamutBoundary(XY(0, 0)), [] {
             // The same target is given once through the constructor and once through SetPoint, as
             // both must constrain it in the same way.
             CGamutBoundary b;
             b.SetPoint(XY(0, 0), false);
             return b;
         }()}) {
        const ChromaPoint p = boundary.GetPoint();
        EXPECT_NEAR(p.x, 0.1016, 0.00005);
        EXPECT_NEAR(p.y, 0.1069, 0.00005);
        EXPECT_NEAR(Across(XY(0, 0), kD65WhitePoint, p), 0.0, 1e-12);
        EXPECT_NEAR(Across(kSpectralLocus[16], kSpectralLocus[17], p), 0.0, 1e-12);
    }

    struct Case {
        const char* what;
        ChromaPoint target;
    };
    const Case cases[] = {
        {"above the greens", XY(0.2, 0.9)}, {"beyond the reds", XY(0.8, 0.25)}, {"left of the blues", XY(0.0, 0.3)},
        {"below the purples", XY(0.45, 0.05)}, {"far away", XY(-40, 1e6)},
    };
    for (const Case& c : cases) {
        CGamutBoundary boundary;
        boundary.SetPoint(c.target, false);
        const ChromaPoint p = boundary.GetPoint();
        // The far target is about a million units away, and Across grows with that length.
        // Dividing by the distance from target to result leaves roughly how far the result lies
        // off the line, so one tolerance fits near and far cases.
        EXPECT_NEAR(Across(c.target, kD65WhitePoint, p) / std::hypot(c.target.x - p.x, c.target.y - p.y), 0.0, 1e-9)
            << c.what;
        ExpectOnTheEdge(globalHull, p, c.what);
    }
}

TEST_F(GamutBoundaryTest, APointInsideIsTakenAsItIs)
{
    CGamutBoundary boundary;
    for (const ChromaPoint& p : {XY(0.3, 0.3), XY(0.1, 0.7), XY(0.6, 0.35), kD65WhitePoint}) {
        boundary.SetPoint(p, false);
        EXPECT_EQ(boundary.GetPoint(), p);
    }
}

TEST_F(GamutBoundaryTest, SetXAndSetYMoveAlongTheirLineToTheEdge)
{
    // Edge 43 to 47 of the locus is the hull's right side at y 0.3; 30 to 31
    // its top at x 0.3.
    const ChromaPoint& r1 = kSpectralLocus[43];
    const ChromaPoint& r2 = kSpectralLocus[47];
    const ChromaPoint& t1 = kSpectralLocus[30];
    const ChromaPoint& t2 = kSpectralLocus[31];
    struct Case {
        const char* what;
        bool setX;
        double value;
        ChromaPoint expected;
    };
    // SetX keeps y and SetY keeps x, so from (0.3, 0.3) the blocked cases end where the line y =
    // 0.3 or x = 0.3 cuts the hull edge. The expected values interpolate along that edge, by the
    // fraction (0.3 - r1.y) / (r2.y - r1.y) for the right side.
    const Case cases[] = {
        {"x inside", true, 0.4, XY(0.4, 0.3)},
        {"y inside", false, 0.45, XY(0.3, 0.45)},
        {"x beyond the reds", true, 0.9, XY(r1.x + (r2.x - r1.x) * (0.3 - r1.y) / (r2.y - r1.y), 0.3)},
        {"y above the greens", false, 0.95, XY(0.3, t1.y + (t2.y - t1.y) * (0.3 - t1.x) / (t2.x - t1.x))},
    };
    for (const Case& c : cases) {
        CGamutBoundary boundary(XY(0.3, 0.3));
        if (c.setX)
            boundary.SetX(c.value, false);
        else
            boundary.SetY(c.value, false);
        EXPECT_NEAR(boundary.GetPoint().x, c.expected.x, 1e-12) << c.what;
        EXPECT_NEAR(boundary.GetPoint().y, c.expected.y, 1e-12) << c.what;
    }

    // A current point from which the line meets no edge stays.
    CGamutBoundary above;
    // Half the usual CIE 1960 denominator, 12y - 2x + 3, at x 0.3 and y 0.95: 5.7 - 0.3 + 1.5 =
    // 6.9, which gives v = 2.85 / 6.9 and u = 0.6 / 6.9. SetUV takes v first and doesn't
    // constrain, which is how the point gets above the hull.
    const double denominator = 6 * 0.95 - 0.3 + 1.5;
    above.SetUV(3 * 0.95 / denominator, 2 * 0.3 / denominator);
    ASSERT_NEAR(above.GetPoint().x, 0.3, 1e-12);
    ASSERT_NEAR(above.GetPoint().y, 0.95, 1e-12);
    const ChromaPoint before = above.GetPoint();
    above.SetX(0.35, false);
    EXPECT_EQ(above.GetPoint(), before);
}

TEST_F(GamutBoundaryTest, UvIsTheCie1960PlaneOfTheCurrentPoint)
{
    CGamutBoundary boundary(XY(0.3127, 0.329));
    // The pair comes v first, like the arguments of SetUV; binding it as u, v would exchange the
    // two.
    const auto [v, u] = boundary.GetUV();
    EXPECT_NEAR(u, 0.1978, 0.0001);
    EXPECT_NEAR(v, 0.3122, 0.0001);
    CGamutBoundary other;
    other.SetUV(v, u);
    EXPECT_NEAR(other.GetPoint().x, 0.3127, 1e-12);
    EXPECT_NEAR(other.GetPoint().y, 0.329, 1e-12);
}

TEST_F(GamutBoundaryTest, MirekIsClampedToTheChord)
{
    struct Case {
        double mirek;
        double same;
    };
    // Values outside 20 to 600 mirek must land on exactly the same point as the nearer limit: 10
    // and -5 on that of 20, 700 and 1e9 on that of 600.
    const Case cases[] = {{10, 20}, {-5, 20}, {700, 600}, {1e9, 600}};
    for (const Case& c : cases) {
        CGamutBoundary a;
        CGamutBoundary b;
        a.SetMirek(c.mirek, false);
        b.SetMirek(c.same, false);
        EXPECT_EQ(a.GetPoint(), b.GetPoint()) << c.mirek;
    }
    CGamutBoundary boundary;
    boundary.SetMirek(250, false);
    EXPECT_EQ(boundary.GetPoint(), Planckian(250));
    double mirek = 0;
    EXPECT_TRUE(boundary.GetMirek(mirek));
    EXPECT_NEAR(mirek, 250, 0.01);
}

TEST_F(GamutBoundaryTest, SetDeviceGamutTellsWhetherAnythingChanged)
{
    const auto none = Record({});
    const auto rgb = Record(kRgb);
    const auto greens = Record(kGreens);
    CGamutBoundary boundary;
    // The result tells of a change of hull, not of a valid record: an empty record means the full
    // gamut, which a new boundary already has.
    EXPECT_FALSE(boundary.SetDeviceGamut(*none)) << "a new boundary is reset already";
    EXPECT_TRUE(boundary.SetDeviceGamut(*rgb));
    EXPECT_FALSE(boundary.SetDeviceGamut(*rgb)) << "the same record again";
    EXPECT_TRUE(boundary.SetDeviceGamut(*greens));
    EXPECT_TRUE(boundary.SetDeviceGamut(*none)) << "back to the full gamut";
    EXPECT_EQ(boundary.Hull(), globalHull);
    EXPECT_EQ(boundary.Segments(), CGamutBoundary().Segments());
    EXPECT_FALSE(boundary.SetDeviceGamut(*none));

    // The current point stays where it was; the caller moves it.
    CGamutBoundary moved(XY(0.7, 0.29));
    // (0.7, 0.29) is beyond the red corner at x 0.64, so the point now lies outside the device
    // hull until the next setter call with true.
    moved.SetDeviceGamut(*rgb);
    EXPECT_EQ(moved.GetPoint(), XY(0.7, 0.29));
}

TEST_F(GamutBoundaryTest, ATriangleAcrossTheLocusHoldsOneChord)
{
    CGamutBoundary boundary;
    ASSERT_TRUE(boundary.SetDeviceGamut(*Record(kAcross)));
    const ChromaPoint low = Point(kAcross[0]);
    const ChromaPoint top = Point(kAcross[1]);
    const ChromaPoint right = Point(kAcross[2]);
    EXPECT_EQ(boundary.Hull().Vertices(), (std::vector<ChromaPoint>{low, top, right}));
    ASSERT_EQ(boundary.Segments().size(), 1u);
    const GeoLine& chord = boundary.Segments()[0];
    // In through the left side between 150 and 200 mirek, out through the
    // right side between 300 and 350.
    EXPECT_NEAR(Across(low, top, chord.P1()), 0.0, 1e-12);
    // The locus is cut as straight pieces between table entries, so the chord's ends lie on the
    // lines from entry 6 to 7 and from 9 to 10. The mirek values at those ends are therefore only
    // checked to lie between their neighbours.
    EXPECT_NEAR(Across(kPlanckianLocus[6], kPlanckianLocus[7], chord.P1()), 0.0, 1e-12);
    EXPECT_NEAR(Across(top, right, chord.P2()), 0.0, 1e-12);
    EXPECT_NEAR(Across(kPlanckianLocus[9], kPlanckianLocus[10], chord.P2()), 0.0, 1e-12);
    double mirekIn = 0;
    double mirekOut = 0;
    XYToMirek(chord.P1().x, chord.P1().y, mirekIn);
    XYToMirek(chord.P2().x, chord.P2().y, mirekOut);
    EXPECT_GT(mirekIn, 150);
    EXPECT_LT(mirekIn, 200);
    EXPECT_GT(mirekOut, 300);
    EXPECT_LT(mirekOut, 350);

    // Snapping: within the chord the Planckian point itself, beyond it the
    // nearer end of the chord.
    struct Case {
        double mirek;
        ChromaPoint expected;
    };
    // 100 is a valid temperature, but the locus enters the triangle only after 150 mirek, so it
    // snaps to the chord's start just as 20 does; 600 snaps to its end.
    const Case cases[] = {{250, Planckian(250)}, {600, chord.P2()}, {20, chord.P1()}, {100, chord.P1()}};
    for (const Case& c : cases) {
        boundary.SetMirek(c.mirek, true);
        EXPECT_NEAR(boundary.GetPoint().x, c.expected.x, 1e-9) << c.mirek;
        EXPECT_NEAR(boundary.GetPoint().y, c.expected.y, 1e-9) << c.mirek;
    }
}

TEST_F(GamutBoundaryTest, AGamutHoldingTheColdEndStartsItsChordThere)
{
    CGamutBoundary boundary;
    ASSERT_TRUE(boundary.SetDeviceGamut(*Record(kRgb)));
    ASSERT_EQ(boundary.Segments().size(), 1u);
    EXPECT_EQ(boundary.Segments()[0].P1(), kPlanckianLocus.front());
    // The cold end is inside the triangle, so no side is crossed there; the only crossing is on
    // the way out, through the side from green to red.
    const ChromaPoint red = Point(kRgb[0]);
    const ChromaPoint green = Point(kRgb[1]);
    EXPECT_NEAR(Across(green, red, boundary.Segments()[0].P2()), 0.0, 1e-12);
}

TEST_F(GamutBoundaryTest, ATriangleMissingTheLocusHasNoChord)
{
    CGamutBoundary boundary(XY(0.3, 0.3));
    ASSERT_TRUE(boundary.SetDeviceGamut(*Record(kGreens)));
    EXPECT_TRUE(boundary.Segments().empty());
    // Snapping finds no chord end: (0, 0) is constrained against the
    // triangle, which does not hold D65, so its nearest corner is taken.
    boundary.SetMirek(300, true);
    // From (0, 0) the corner (0.10, 0.60) is nearest, at about 0.61; from (0.5, 0.5) below it is
    // (0.20, 0.70), at about 0.36.
    EXPECT_EQ(boundary.GetPoint(), Point(kGreens[0]));
    boundary.SetPoint(XY(0.5, 0.5), true);
    EXPECT_EQ(boundary.GetPoint(), Point(kGreens[1]));
    // Against the global hull the point is free again.
    boundary.SetPoint(XY(0.45, 0.45), false);
    EXPECT_EQ(boundary.GetPoint(), XY(0.45, 0.45));
}

TEST_F(GamutBoundaryTest, AGamutHoldingWhiteKeepsThePointOnItsEdgeTowardsWhite)
{
    CGamutBoundary boundary;
    boundary.SetDeviceGamut(*Record(kRgb));
    for (const ChromaPoint& target : {XY(0.7, 0.5), XY(0.1, 0.3), XY(0.05, 0.8)}) {
        boundary.SetPoint(target, true);
        const ChromaPoint p = boundary.GetPoint();
        EXPECT_NEAR(Across(target, kD65WhitePoint, p), 0.0, 1e-12) << target.x << ", " << target.y;
        ExpectOnTheEdge(boundary.Hull(), p, std::to_string(target.x) + ", " + std::to_string(target.y));
    }
}

TEST_F(GamutBoundaryTest, ACountAboveSixIsNoRecordAndResets)
{
    for (int count : {7, 0xFFFF}) {
        // Cleared in each pass so that the two lines expected below come from this count alone,
        // one for each SetDeviceGamut call with the bad record. The first call returns false
        // because nothing was set before, the second true because it drops the greens triangle.
        TestReader().Clear();
        const auto record = Record(kRgb, count);
        CGamutBoundary boundary;
        EXPECT_FALSE(boundary.SetDeviceGamut(*record)) << count;
        EXPECT_EQ(boundary.Hull(), globalHull) << count;
        boundary.SetDeviceGamut(*Record(kGreens));
        EXPECT_TRUE(boundary.SetDeviceGamut(*record)) << count << ": back to the full gamut";
        EXPECT_EQ(boundary.Hull(), globalHull) << count;
        EXPECT_EQ(boundary.Segments().size(), 1u) << count;
        EXPECT_EQ(LinesContaining(std::to_string(count) + " colour primaries is no valid record").size(), 2u)
            << count;
    }
    // Six is the largest record.
    const std::vector<Primary> six{P(0.68, 0.31), P(0.55, 0.44), P(0.26, 0.68),
                                   P(0.07, 0.45), P(0.14, 0.05), P(0.30, 0.12)};
    CGamutBoundary boundary;
    EXPECT_TRUE(boundary.SetDeviceGamut(*Record(six)));
    // The six points are all corners of their convex hull, so none is dropped and the hull's count
    // equals the record's.
    EXPECT_EQ(boundary.Hull().Count(), 6);
}

TEST_F(GamutBoundaryTest, ACoordinateThatIsNoNumberMovesNothing)
{
    CGamutBoundary boundary(XY(0.3, 0.3));
    boundary.SetDeviceGamut(*Record(kRgb));
    const double inf = std::numeric_limits<double>::infinity();
    // (0.3, 0.3) is inside both the global hull and the RGB triangle, so neither choice would move
    // it by itself, and a NaN that got through would fail the comparison.
    for (bool own : {false, true}) {
        boundary.SetPoint(XY(kNaN, 0.3), own);
        boundary.SetPoint(XY(0.3, kNaN), own);
        boundary.SetPoint(XY(inf, -inf), own);
        boundary.SetX(kNaN, own);
        boundary.SetY(kNaN, own);
        EXPECT_EQ(boundary.GetPoint(), XY(0.3, 0.3)) << own;
    }
    boundary.SetMirek(kNaN, false);
    boundary.SetMirek(kNaN, true);
    EXPECT_EQ(boundary.GetPoint(), XY(0.3, 0.3));
}

} // namespace
