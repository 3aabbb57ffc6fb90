#pragma once
// Points and lines of the CIE 1931 xy chromaticity plane, the pieces the
// gamut polygons are built from. x is always the abscissa, y the ordinate.
#include <cstdint>

// A chromaticity, y first: the constant tables and the records that hold
// points are laid out in this order.
struct ChromaPoint {
    double y = 0.0;
    double x = 0.0;

    friend bool operator==(const ChromaPoint& a, const ChromaPoint& b) { return a.y == b.y && a.x == b.x; }
};

// A segment between two points, or an unbounded line through one point with a
// slope (then the second point is (0, 0) and not used).
class GeoLine {
public:
    // An unbounded line through (0, 0) with slope 0.
    GeoLine() = default;
    // The segment from p1 to p2; slope +infinity when both share their x.
    GeoLine(ChromaPoint p1, ChromaPoint p2);
    // The unbounded line through p with that slope (+infinity: vertical).
    GeoLine(ChromaPoint p, double slope);

    // The crossing of a and b, within both where they are segments (bounds
    // included, no tolerance). False for parallel lines, two verticals too.
    static bool Intersect(const GeoLine& a, const GeoLine& b, ChromaPoint& crossing);

    // Equal kind; segments: equal end points; lines: equal slope and intercept
    // (equal x when vertical).
    bool operator==(const GeoLine& other) const;

    // A segment's Euclidean length; false for an unbounded line.
    bool Length(double& length) const;
    // The point at distance from p1 towards p2 (from p2 towards p1); true
    // when the distance is within the length, false for an unbounded line.
    bool PointFromStart(double distance, ChromaPoint& point) const;
    bool PointFromEnd(double distance, ChromaPoint& point) const;

    bool IsSegment() const { return m_isSegment != 0; }
    const ChromaPoint& P1() const { return m_p1; }
    const ChromaPoint& P2() const { return m_p2; }
    double Slope() const { return m_slope; }

private:
    uint8_t m_isSegment = 0;
    ChromaPoint m_p1;
    ChromaPoint m_p2;
    double m_slope = 0.0;
};

// Direction from (x1, y1) to (x2, y2) in degrees, 0 <= angle < 360; 0 for a
// zero vector.
double DirectionAngle(double x1, double y1, double x2, double y2);
