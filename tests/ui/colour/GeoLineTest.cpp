/*
 * Checks a type that stands for either a segment, made from two points, or an endless line, made
 * from a point and a slope. The tests cover the slope, the crossing of two such objects, equality,
 * and length and positions along a segment, and the last one covers the angle from one point to
 * another. Several functions return a bool and write their answer to an output argument, so the
 * tests also check what happens to that argument on failure. The equality test reads the captured
 * log as well, because a comparison can be true and still report an assert.
 */
#include "ui/colour/GeoLine.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/LogCapture.h"

namespace {

// The slope of a vertical line, both as given to the constructor and as returned by Slope().
constexpr double kInf = std::numeric_limits<double>::infinity();

// The initialiser of ChromaPoint takes y first, so the swap here lets the tests write x first.
ChromaPoint XY(double x, double y) { return ChromaPoint{y, x}; }

// Counts the captured asserts from one place in GeoLine. The result covers everything logged since
// the last Clear().
size_t Asserts(int line)
{
    return LinesContaining("Assert in file GeoLine line " + std::to_string(line)).size();
}

TEST(GeoLineTest, SlopeOfASegmentIsInfiniteOnlyWhenItsEndsShareX)
{
    EXPECT_EQ(GeoLine(XY(0, 0), XY(2, 1)).Slope(), 0.5);
    EXPECT_EQ(GeoLine(XY(0.3, 0), XY(0.3, 1)).Slope(), kInf);
    // Both ends are one point, so x is shared and the slope counts as infinite rather than 0 / 0.
    EXPECT_EQ(GeoLine(XY(0.3, 0.5), XY(0.3, 0.5)).Slope(), kInf);
    const GeoLine line(XY(0.2, 0.4), -2.0);
    EXPECT_FALSE(line.IsSegment());
    // A line made from a point and a slope has no second point, and P2() then reads (0, 0).
    EXPECT_EQ(line.P2(), XY(0, 0));
}

TEST(GeoLineTest, IntersectKeepsCrossingsInsideSegmentsOnly)
{
    struct Case {
        const char* what;
        GeoLine a;
        GeoLine b;
        bool crosses;
        ChromaPoint at;
    };
    // The line y = 3 - x meets y = x at 1.5, past the segment's end at 1, so there is no crossing;
    // y = 1 - x meets it at 0.5 and counts. An end belongs to its segment. In the last case the
    // slanted segment is at y = 0.25 where x = 0.5, below the vertical one, which starts at 0.5.
    const Case cases[] = {
        {"segments crossing inside both", GeoLine(XY(0, 0), XY(1, 1)), GeoLine(XY(0, 1), XY(1, 0)), true, XY(0.5, 0.5)},
        {"a line past the segment's end", GeoLine(XY(0, 0), XY(1, 1)), GeoLine(XY(3, 0), -1.0), false, {}},
        {"the same line crossing the segment", GeoLine(XY(0, 0), XY(1, 1)), GeoLine(XY(1, 0), -1.0), true,
         XY(0.5, 0.5)},
        {"segments meeting exactly at an end", GeoLine(XY(0, 0), XY(1, 1)), GeoLine(XY(1, 1), XY(2, 0)), true,
         XY(1, 1)},
        {"segments that would meet past an end", GeoLine(XY(0, 0), XY(1, 1)), GeoLine(XY(1.5, 1.5), XY(2, 1)), false,
         {}},
        {"two vertical lines", GeoLine(XY(0.2, 0), kInf), GeoLine(XY(0.4, 0), kInf), false, {}},
        {"two vertical segments", GeoLine(XY(0.2, 0), XY(0.2, 1)), GeoLine(XY(0.4, 0), XY(0.4, 1)), false, {}},
        {"parallel slanted lines", GeoLine(XY(0, 0), 2.0), GeoLine(XY(0, 1), 2.0), false, {}},
        {"a vertical line inside a horizontal segment", GeoLine(XY(0, 0.5), XY(1, 0.5)), GeoLine(XY(0.25, 9), kInf),
         true, XY(0.25, 0.5)},
        {"a vertical line outside a horizontal segment", GeoLine(XY(0, 0.5), XY(1, 0.5)),
         GeoLine(XY(1.25, 0), kInf), false, {}},
        // The crossing's y comes out a rounding off the horizontal's own.
        {"a slanted segment across a horizontal one", GeoLine(XY(0.1, 0.2), XY(0.65, 0.6)),
         GeoLine(XY(0, 0.45), XY(1, 0.45)), true, XY(0.44375, 0.45)},
        {"a horizontal line across a vertical segment", GeoLine(XY(0.5, 0), XY(0.5, 1)), GeoLine(XY(0, 0.75), 0.0),
         true, XY(0.5, 0.75)},
        {"a horizontal line above a vertical segment", GeoLine(XY(0.5, 0), XY(0.5, 1)), GeoLine(XY(0, 1.5), 0.0),
         false, {}},
        {"a vertical segment crossed below its end", GeoLine(XY(0.5, 0.5), XY(0.5, 1)),
         GeoLine(XY(0, 0), XY(1, 0.5)), false, {}},
    };
    for (const Case& c : cases) {
        // Which of the two comes first must not matter, so each case runs both ways.
        for (bool swapped : {false, true}) {
            ChromaPoint crossing = XY(-7, -7);
            const bool crosses =
                swapped ? GeoLine::Intersect(c.b, c.a, crossing) : GeoLine::Intersect(c.a, c.b, crossing);
            EXPECT_EQ(crosses, c.crosses) << c.what << (swapped ? " (swapped)" : "");
            if (c.crosses) {
                // Equal to within a few units in the last place, since the crossing is computed
                // and the two orders may round differently.
                EXPECT_DOUBLE_EQ(crossing.x, c.at.x) << c.what;
                EXPECT_DOUBLE_EQ(crossing.y, c.at.y) << c.what;
            } else {
                EXPECT_EQ(crossing, XY(-7, -7)) << c.what << ": the output is left alone";
            }
        }
    }
}

// A NaN fails every comparison, so a check that only rejects values outside a range would let it
// through as a crossing.
TEST(GeoLineTest, IntersectOfPointsThatAreNoNumbersFindsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ChromaPoint crossing;
    EXPECT_FALSE(GeoLine::Intersect(GeoLine(XY(0, 0), XY(1, 1)), GeoLine(XY(nan, 0.5), XY(0.5, 0)), crossing));
    EXPECT_FALSE(GeoLine::Intersect(GeoLine(XY(0.5, 0), XY(0.5, 1)), GeoLine(XY(nan, nan), 1.0), crossing));
}

TEST(GeoLineTest, EqualityComparesGeometryAndReportsWhereTheFieldsDisagree)
{
    CaptureLog();
    struct Case {
        const char* what;
        GeoLine a;
        GeoLine b;
        bool equal;
        // The place in GeoLine whose assert this comparison should report.
        int assertLine; // 0: none
    };
    // Segments are equal only with the same ends in the same order, so a reversed one differs.
    // Lines are equal when they cover the same points: slope 1 through (0, 0) and through (0.5,
    // 0.5) are both y = x. Their stored points differ, though, and that is what the assert
    // reports.
    const Case cases[] = {
        {"the same segment", GeoLine(XY(0.1, 0.2), XY(0.3, 0.4)), GeoLine(XY(0.1, 0.2), XY(0.3, 0.4)), true, 0},
        {"a segment and its reverse", GeoLine(XY(0.1, 0.2), XY(0.3, 0.4)), GeoLine(XY(0.3, 0.4), XY(0.1, 0.2)),
         false, 0},
        {"segments with one end apart", GeoLine(XY(0.1, 0.2), XY(0.3, 0.4)), GeoLine(XY(0.1, 0.2), XY(0.3, 0.5)),
         false, 0},
        {"a segment and a line", GeoLine(XY(0.1, 0.2), XY(0.3, 0.4)), GeoLine(XY(0.1, 0.2), 1.0), false, 0},
        {"the same line", GeoLine(XY(0.1, 0.2), 1.0), GeoLine(XY(0.1, 0.2), 1.0), true, 0},
        {"one line through two of its points", GeoLine(XY(0, 0), 1.0), GeoLine(XY(0.5, 0.5), 1.0), true, 117},
        {"lines of other slopes", GeoLine(XY(0, 0), 1.0), GeoLine(XY(0, 0), 2.0), false, 0},
        {"parallel lines", GeoLine(XY(0, 0), 1.0), GeoLine(XY(0, 0.5), 1.0), false, 0},
        {"verticals at other x", GeoLine(XY(0.2, 0), kInf), GeoLine(XY(0.3, 0), kInf), false, 0},
        {"one vertical through two of its points", GeoLine(XY(0.2, 0), kInf), GeoLine(XY(0.2, 0.7), kInf), true, 117},
    };
    for (const Case& c : cases) {
        TestReader().Clear();
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // Each known place is checked, not just the expected one, so an assert from the wrong
        // branch fails too. Moving the asserts in GeoLine means changing this list and the table.
        for (int line : {84, 92, 100, 107, 117, 121})
            EXPECT_EQ(Asserts(line), line == c.assertLine ? 1u : 0u) << c.what << ", line " << line;
    }
}

TEST(GeoLineTest, LengthAndPointsAlongASegment)
{
    const GeoLine segment(XY(1, 1), XY(4, 5)); // length 5
    double length = 0;
    ASSERT_TRUE(segment.Length(length));
    EXPECT_DOUBLE_EQ(length, 5.0);

    struct Case {
        double distance;
        bool fromEnd;
        bool within;
        ChromaPoint at;
    };
    // The segment's direction is (0.6, 0.8), so 1 back from the end is (4 - 0.6, 5 - 0.8) = (3.4,
    // 4.2). Past either end the result is false, yet the point is still written, carried on along
    // the same direction: 6 from the start gives (4.6, 5.8).
    const Case cases[] = {
        {0.0, false, true, XY(1, 1)},   {2.5, false, true, XY(2.5, 3)}, {5.0, false, true, XY(4, 5)},
        {1.0, true, true, XY(3.4, 4.2)}, {5.0, true, true, XY(1, 1)},    {6.0, false, false, XY(4.6, 5.8)},
        {7.5, true, false, XY(-0.5, -1)},
    };
    for (const Case& c : cases) {
        ChromaPoint point;
        EXPECT_EQ(c.fromEnd ? segment.PointFromEnd(c.distance, point) : segment.PointFromStart(c.distance, point),
                  c.within)
            << c.distance << (c.fromEnd ? " from the end" : " from the start");
        EXPECT_NEAR(point.x, c.at.x, 1e-12) << c.distance;
        EXPECT_NEAR(point.y, c.at.y, 1e-12) << c.distance;
    }

    const GeoLine line(XY(1, 1), 2.0);
    // An endless line has no length and no end to measure from. Here the output stays as it was,
    // unlike for a distance past the end of a segment.
    ChromaPoint untouched = XY(9, 9);
    EXPECT_FALSE(line.Length(length));
    EXPECT_FALSE(line.PointFromStart(1.0, untouched));
    EXPECT_FALSE(line.PointFromEnd(1.0, untouched));
    EXPECT_EQ(untouched, XY(9, 9));
}

TEST(GeoLineTest, DirectionAngleRunsFromZeroBelow360)
{
    struct Case {
        double x1, y1, x2, y2;
        double angle;
    };
    // Degrees, anticlockwise from the positive x axis. Direction (1, -1) must give 315 and not
    // -45. Two equal points give 0, also with negative zeros, for which a plain atan2 returns
    // minus pi and not 0.
    const Case cases[] = {
        {0, 0, 1, 0, 0},     {0, 0, 1, 1, 45},     {0.5, 0.5, 0.5, 0.9, 90}, {0, 0, -1, 0, 180},
        {0, 0, -1, -1, 225}, {1, 1, 1, 0, 270},    {0, 0, 1, -1, 315},       {0.3, 0.3, 0.3, 0.3, 0},
        {0, 0, -0.0, -0.0, 0}, {-0.0, -0.0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DirectionAngle(c.x1, c.y1, c.x2, c.y2), c.angle, 1e-9)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
}

} // namespace
