/*
 * Checks how a clockwise convex hull is built from loose points, and how a finished polygon
 * answers queries: containment, crossings with a line, the nearest point, its edges and its
 * overlap with another polygon. Small cases sit in tables, with the expected vertices written out
 * in hull order. Random and degenerate sets have no written answer, so ExpectHullOf tests the
 * properties that a hull must have instead. The query tests skip Build and hand their vertices to
 * the constructor, already clockwise from the bottom left.
 */
#include "ui/colour/GeoConvexHull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

// The initialiser of ChromaPoint takes y before x. Going through this helper lets the tables below
// give x first, as coordinates are usually read.
ChromaPoint XY(double x, double y) { return ChromaPoint{y, x}; }

// Prints x first, to match how the tables write points. std::to_string gives six decimals, so two
// points that differ by less look the same in a failure message.
std::string Text(const std::vector<ChromaPoint>& points)
{
    std::string text;
    for (const ChromaPoint& p : points)
        text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return text;
}

// The unit square, clockwise from the bottom left. Edge i runs from vertex i to the next one, so
// edge 0 is the left side, 1 the top, 2 the right and 3 the bottom.
const GeoConvexHull kSquare({XY(0, 0), XY(0, 1), XY(1, 1), XY(1, 0)});

TEST(GeoConvexHullTest, BuildRunsFromTheBottomLeftUpTheLeftAndDownTheRight)
{
    struct Case {
        const char* what;
        std::vector<ChromaPoint> points;
        std::vector<ChromaPoint> hull;
    };
    // The expected vertices are in hull order, so a right set of corners in another order fails.
    // The two column cases show the tie rule: from (0.2, 0.1) both other points lie straight up.
    // With 0.4 listed first it becomes a vertex and 0.7 follows; with 0.7 listed first the hull
    // goes straight there and 0.4 is dropped.
    const Case cases[] = {
        {"no points", {}, {}},
        {"one point", {XY(0.3, 0.3)}, {}},
        {"copies of one point", {XY(0.3, 0.3), XY(0.3, 0.3), XY(0.3, 0.3)}, {}},
        {"two points, the lower one first", {XY(0.5, 0.6), XY(0.2, 0.1)}, {XY(0.2, 0.1), XY(0.5, 0.6)}},
        {"two points on one row", {XY(0.5, 0.1), XY(0.2, 0.1)}, {XY(0.2, 0.1), XY(0.5, 0.1)}},
        {"one row: its ends", {XY(0.4, 0.2), XY(0.1, 0.2), XY(0.7, 0.2), XY(0.3, 0.2)}, {XY(0.1, 0.2), XY(0.7, 0.2)}},
        {"one column, the middle listed first", {XY(0.2, 0.4), XY(0.2, 0.1), XY(0.2, 0.7)},
         {XY(0.2, 0.1), XY(0.2, 0.4), XY(0.2, 0.7)}},
        {"one column, the middle listed last", {XY(0.2, 0.7), XY(0.2, 0.1), XY(0.2, 0.4)},
         {XY(0.2, 0.1), XY(0.2, 0.7)}},
        {"a triangle with a point inside",
         {XY(0.5, 0.5), XY(1, 0), XY(0, 0), XY(0.4, 0.2)},
         {XY(0, 0), XY(0.5, 0.5), XY(1, 0)}},
        {"a point on the top row between the corners is no vertex",
         {XY(1, 0), XY(0.5, 1), XY(0, 0), XY(1, 1), XY(0, 1)},
         {XY(0, 0), XY(0, 1), XY(1, 1), XY(1, 0)}},
        {"nor one on the bottom row",
         {XY(0.5, 0), XY(1, 0), XY(0, 0), XY(1, 1), XY(0, 1)},
         {XY(0, 0), XY(0, 1), XY(1, 1), XY(1, 0)}},
        // Equal angles: the lowest index wins, however near it is.
        {"a point on the left side, listed before the corner",
         {XY(0, 0.5), XY(0, 1), XY(0, 0), XY(1, 0)},
         {XY(0, 0), XY(0, 0.5), XY(0, 1), XY(1, 0)}},
        {"a point on the left side, listed after the corner",
         {XY(0, 1), XY(0, 0.5), XY(0, 0), XY(1, 0)},
         {XY(0, 0), XY(0, 1), XY(1, 0)}},
        // Down the right side the bottom-right corner wins ties.
        {"a point on the right side, listed before the corner",
         {XY(1, 0.5), XY(1, 0), XY(0, 0), XY(1, 1), XY(0, 1)},
         {XY(0, 0), XY(0, 1), XY(1, 1), XY(1, 0)}},
        {"a quadrilateral leaning right",
         {XY(0, 0), XY(0.25, 0.3), XY(0.5, 0.5), XY(0.2, 0.15)},
         {XY(0, 0), XY(0.25, 0.3), XY(0.5, 0.5), XY(0.2, 0.15)}},
        {"a leaning triangle with a point inside, low on the left",
         {XY(0.1, 0.05), XY(0.2, 0.5), XY(0.35, 0.65), XY(0.18, 0.2), XY(0.4, 0.3)},
         {XY(0.1, 0.05), XY(0.2, 0.5), XY(0.35, 0.65), XY(0.4, 0.3)}},
        {"copies of the corners",
         {XY(1, 1), XY(0, 0), XY(1, 1), XY(0, 1), XY(0, 0), XY(1, 0), XY(0, 1)},
         {XY(0, 0), XY(0, 1), XY(1, 1), XY(1, 0)}},
        {"a diamond",
         {XY(0.5, 1), XY(1, 0.5), XY(0.5, 0), XY(0, 0.5)},
         {XY(0.5, 0), XY(0, 0.5), XY(0.5, 1), XY(1, 0.5)}},
    };
    for (const Case& c : cases) {
        const GeoConvexHull hull = GeoConvexHull::Build(c.points);
        // Exact comparison of doubles works here because hull vertices are input points taken over
        // unchanged, not computed ones.
        EXPECT_EQ(hull.Vertices(), c.hull) << c.what << ": " << Text(hull.Vertices());
    }
}

TEST(GeoConvexHullTest, BuildOfASquareInAnyOrderStartsAtItsBottomLeft)
{
    std::array<ChromaPoint, 4> corners{XY(0.1, 0.2), XY(0.1, 0.6), XY(0.7, 0.6), XY(0.7, 0.2)};
    // Taken before the sort below, while the corners still stand in hull order.
    const std::vector<ChromaPoint> expected(corners.begin(), corners.end());
    // std::next_permutation stops after the last order in sequence, so only a start from the
    // sorted order reaches all 24 orders of the four distinct corners. The loop's condition must
    // use the same comparison as this sort.
    std::sort(corners.begin(), corners.end(), [](const ChromaPoint& a, const ChromaPoint& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    do {
        const std::vector<ChromaPoint> points(corners.begin(), corners.end());
        EXPECT_EQ(GeoConvexHull::Build(points).Vertices(), expected) << Text(points);
    } while (std::next_permutation(corners.begin(), corners.end(), [](const ChromaPoint& a, const ChromaPoint& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }));
}

// Turn of b about a towards c: negative clockwise, with y up.
double Cross(const ChromaPoint& a, const ChromaPoint& b, const ChromaPoint& c)
{
    // For a = (0, 0), b = (0, 1) and c = (1, 1) this is 0 * 1 - 1 * 1 = -1: going up and then
    // right is a clockwise turn. Zero means that the three points lie on one line.
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The hull's vertices are input points, it turns only clockwise, and every
// input point lies inside it or on its edges.
void ExpectHullOf(const std::vector<ChromaPoint>& points, const std::string& what)
{
    const GeoConvexHull hull = GeoConvexHull::Build(points);
    const std::vector<ChromaPoint>& v = hull.Vertices();
    // Stops here on an empty hull, since v[0] is read further down. An ASSERT leaves only this
    // function, and the caller goes on with its next set.
    ASSERT_FALSE(v.empty()) << what;
    for (const ChromaPoint& vertex : v)
        EXPECT_NE(std::find(points.begin(), points.end(), vertex), points.end()) << what << ": " << Text({vertex});
    const size_t n = v.size();
    // Points on an edge should give exactly zero, but the products round, so a turn this small
    // still counts as straight.
    constexpr double kSlack = 1e-12;
    // The indices wrap, so the corners at the last and the first vertex are tested too. With two
    // vertices the third index comes back to the first, which gives a turn of zero and passes.
    for (size_t i = 0; i < n; ++i)
        EXPECT_LE(Cross(v[i], v[(i + 1) % n], v[(i + 2) % n]), kSlack) << what << ": a left turn at " << i;
    for (const ChromaPoint& p : points) {
        // A point inside a clockwise polygon is to the right of every edge or on it. A hull of two
        // vertices has the same edge in both directions, so there the point must lie on the line
        // through them.
        for (size_t i = 0; i < n; ++i)
            ASSERT_LE(Cross(v[i], v[(i + 1) % n], p), kSlack)
                << what << ": " << Text({p}) << " outside edge " << i << " of " << Text(v);
    }
    // The first vertex is the bottom row's leftmost point.
    for (const ChromaPoint& p : points)
        EXPECT_TRUE(p.y > v[0].y || (p.y == v[0].y && p.x >= v[0].x)) << what;
}

TEST(GeoConvexHullTest, BuildEnclosesRandomAndDegenerateSets)
{
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(83);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> grid(0, 4);
    for (int round = 0; round < 40; ++round) {
        // From 2 points in round 0 up to 119 in round 39.
        const size_t count = 2 + static_cast<size_t>(round) * 3;
        std::vector<ChromaPoint> scattered;
        std::vector<ChromaPoint> onGrid; // many copies, rows, columns and diagonals
        std::vector<ChromaPoint> onCircle;
        std::vector<ChromaPoint> onDiagonal;
        for (size_t i = 0; i < count; ++i) {
            scattered.push_back(XY(unit(random), unit(random)));
            // Only 25 different points are possible, so larger sets must hold copies. Multiples of
            // 0.25 are exact in binary, which makes points in a row truly collinear, without
            // rounding.
            onGrid.push_back(XY(grid(random) * 0.25, grid(random) * 0.25));
            const double turn = unit(random) * 2 * M_PI;
            // On a circle nearly every distinct point is a corner, and close neighbours turn by
            // very little, which tries the turn test near its limit.
            onCircle.push_back(XY(0.5 + 0.3 * std::cos(turn), 0.5 + 0.3 * std::sin(turn)));
            const int step = grid(random);
            onDiagonal.push_back(XY(step * 0.125, step * 0.25));
        }
        // The two ends of the line y = 2x are added by hand. Without them, random steps that came
        // out all equal would leave copies of one point, whose hull is empty, and ExpectHullOf
        // requires a vertex.
        onDiagonal.push_back(XY(0.0, 0.0));
        onDiagonal.push_back(XY(0.5, 1.0));
        const std::string at = " " + std::to_string(round);
        ExpectHullOf(scattered, "scattered" + at);
        ExpectHullOf(onGrid, "grid" + at);
        ExpectHullOf(onCircle, "circle" + at);
        ExpectHullOf(onDiagonal, "diagonal" + at);
    }
}

// Comparisons with NaN are false, so a walk that waits to meet its starting point again might
// never end. What the hull looks like is left open: the call must return, with at most one vertex
// more than there are points.
TEST(GeoConvexHullTest, BuildOfPointsThatAreNoNumbersEnds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const std::vector<ChromaPoint>& points : std::vector<std::vector<ChromaPoint>>{
             {XY(nan, nan), XY(0, 0), XY(1, 1)},
             {XY(0, 0), XY(nan, 0.5), XY(1, 1), XY(1, 0)},
             {XY(0, 0), XY(0.5, nan), XY(1, 1)},
             {XY(0, 0), XY(inf, inf), XY(-inf, 0.5), XY(1, 1)},
         })
        EXPECT_LE(GeoConvexHull::Build(points).Count(), static_cast<int>(points.size()) + 1) << Text(points);
}

TEST(GeoConvexHullTest, AnEmptyPolygonContainsAndCrossesNothing)
{
    const GeoConvexHull empty;
    EXPECT_FALSE(empty.Contains(XY(0, 0)));
    // A value that no query would produce by chance, to show that a failed search leaves the
    // output as it was.
    ChromaPoint crossing = XY(0.25, 0.75);
    EXPECT_FALSE(empty.NearestCrossing(XY(0.5, 0.5), GeoLine(XY(0, 0), XY(1, 1)), crossing));
    EXPECT_EQ(crossing, XY(0.25, 0.75));
    // With no vertex to choose from, the answer is the origin, which can't be told apart from a
    // real nearest point at (0, 0).
    EXPECT_EQ(empty.NearestPoint(XY(0.5, 0.5)), XY(0, 0));
    EXPECT_TRUE(empty.Crossings(GeoLine(XY(0, 0), XY(1, 1))).empty());
}

TEST(GeoConvexHullTest, ContainsByCrossingParity)
{
    const GeoConvexHull triangle({XY(0, 0), XY(0.5, 1), XY(1, 0)});
    struct Case {
        ChromaPoint point;
        bool inside;
    };
    // At height 0.5 the triangle reaches from x = 0.25 to 0.75, so 0.2 and 0.8 are just outside
    // although they lie within its bounding box.
    const Case cases[] = {
        {XY(0.5, 0.5), true},  {XY(0.1, 0.05), true}, {XY(0.2, 0.5), false}, {XY(0.8, 0.5), false},
        {XY(0.5, -0.1), false}, {XY(0.5, 1.1), false}, {XY(1.5, 0.5), false}, {XY(-0.5, 0.5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(triangle.Contains(c.point), c.inside) << Text({c.point});
}

TEST(GeoConvexHullTest, NearestCrossingTakesTheNearestEdgeAndOnTiesTheEarlier)
{
    struct Case {
        const char* what;
        ChromaPoint from;
        GeoLine line;
        bool found;
        ChromaPoint crossing;
    };
    // In the first case the crossings at x = 0 and x = 1 are both 0.5 away, and edge 0 wins as the
    // earlier. The line through the corner meets the square at (1, 1) and (0, 0); from (2, 2) the
    // first is nearer.
    const Case cases[] = {
        // Edge 0 is the left side, edge 2 the right one.
        {"equally far from both sides", XY(0.5, 0.5), GeoLine(XY(-1, 0.5), XY(2, 0.5)), true, XY(0, 0.5)},
        {"nearer the right side", XY(0.75, 0.5), GeoLine(XY(-1, 0.5), XY(2, 0.5)), true, XY(1, 0.5)},
        {"from outside, towards the centre", XY(2, 0.5), GeoLine(XY(0.5, 0.5), XY(2, 0.5)), true, XY(1, 0.5)},
        {"a segment ending short of the polygon", XY(2, 0.5), GeoLine(XY(1.5, 0.5), XY(2, 0.5)), false, {}},
        {"a line that misses it", XY(0.5, 2), GeoLine(XY(0, 2), 0.0), false, {}},
        {"through a corner", XY(2, 2), GeoLine(XY(2, 2), 1.0), true, XY(1, 1)},
    };
    for (const Case& c : cases) {
        // A point off the square, so that an output written in spite of a false result shows up.
        ChromaPoint crossing = XY(-5, -5);
        EXPECT_EQ(kSquare.NearestCrossing(c.from, c.line, crossing), c.found) << c.what;
        EXPECT_EQ(crossing, c.found ? c.crossing : XY(-5, -5)) << c.what << ": " << Text({crossing});
    }
}

TEST(GeoConvexHullTest, NearestPointIsAVertexOrAPerpendicularFoot)
{
    const GeoConvexHull triangle({XY(0, 0), XY(0.5, 1), XY(1, 0)});
    struct Case {
        const char* what;
        const GeoConvexHull& polygon;
        ChromaPoint point;
        ChromaPoint nearest;
    };
    // For the slanted side from (0.5, 1) to (1, 0), the point (1, 1) projects to 0.25 / 1.25 = 0.2
    // of the way along, which gives (0.6, 0.8). Beyond a corner no perpendicular foot falls within
    // an edge, and the corner itself is the answer.
    const Case cases[] = {
        {"opposite the middle of the right side", kSquare, XY(2, 0.5), XY(1, 0.5)},
        {"above the middle of the top", kSquare, XY(0.25, 3), XY(0.25, 1)},
        {"below the bottom", kSquare, XY(0.75, -0.5), XY(0.75, 0)},
        {"beyond a corner", kSquare, XY(1.5, 1.25), XY(1, 1)},
        {"opposite a slanted side", triangle, XY(1, 1), XY(0.6, 0.8)},
        {"beyond the apex", triangle, XY(0.5, 2), XY(0.5, 1)},
    };
    for (const Case& c : cases) {
        const ChromaPoint nearest = c.polygon.NearestPoint(c.point);
        EXPECT_NEAR(nearest.x, c.nearest.x, 1e-12) << c.what;
        EXPECT_NEAR(nearest.y, c.nearest.y, 1e-12) << c.what;
    }
}

TEST(GeoConvexHullTest, EdgesAndVertices)
{
    CaptureLog();
    EXPECT_EQ(kSquare.GetEdge(1), GeoLine(XY(0, 1), XY(1, 1)));
    // The last edge closes the polygon, from the last vertex back to the first.
    EXPECT_EQ(kSquare.GetEdge(3), GeoLine(XY(1, 0), XY(0, 0)));
    EXPECT_EQ(kSquare.GetVertex(2), XY(1, 1));
    for (int outside : {-1, 4}) {
        // Cleared for each index, so that the count of one below belongs to this call alone.
        TestReader().Clear();
        EXPECT_EQ(kSquare.GetVertex(outside), XY(0, 0)) << outside;
        // The text names the assert's place in its source, so moving that assert means changing
        // this string too.
        EXPECT_EQ(LinesContaining("Assert in file GeoConvexHull line 22").size(), 1u) << outside;
    }
    // In edge order: the top (edge 1) before the bottom (edge 3).
    const std::vector<ChromaPoint> crossings =
        kSquare.Crossings(GeoLine(XY(0.5, -1), std::numeric_limits<double>::infinity()));
    EXPECT_EQ(crossings, (std::vector<ChromaPoint>{XY(0.5, 1), XY(0.5, 0)}));
}

TEST(GeoConvexHullTest, IntersectionOfTwoConvexPolygons)
{
    const GeoConvexHull shifted({XY(0.5, 0.5), XY(0.5, 1.5), XY(1.5, 1.5), XY(1.5, 0.5)});
    const GeoConvexHull far({XY(2, 2), XY(2, 3), XY(3, 2)});
    const GeoConvexHull inner({XY(0.2, 0.2), XY(0.5, 0.8), XY(0.8, 0.2)});
    const GeoConvexHull empty;
    struct Case {
        const char* what;
        const GeoConvexHull& a;
        const GeoConvexHull& b;
        std::vector<ChromaPoint> result;
    };
    // Results start at the bottom left and run clockwise whichever polygon comes first. With the
    // triangle inside, no edges cross, so all vertices of the result come from the inner polygon.
    // A polygon with itself must give each shared corner once.
    const Case cases[] = {
        {"overlapping squares", kSquare, shifted, {XY(0.5, 0.5), XY(0.5, 1), XY(1, 1), XY(1, 0.5)}},
        {"the other way round", shifted, kSquare, {XY(0.5, 0.5), XY(0.5, 1), XY(1, 1), XY(1, 0.5)}},
        {"a polygon with itself", kSquare, kSquare, kSquare.Vertices()},
        {"a triangle inside", kSquare, inner, inner.Vertices()},
        {"inside the other way round", inner, kSquare, inner.Vertices()},
        {"apart", kSquare, far, {}},
        {"with an empty polygon", kSquare, empty, {}},
        {"an empty polygon with one", empty, kSquare, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectConvexPolygons(c.a, c.b).Vertices(), c.result)
            << c.what << ": " << Text(IntersectConvexPolygons(c.a, c.b).Vertices());
}

} // namespace
