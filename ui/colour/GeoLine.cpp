#include "ui/colour/GeoLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "GeoLine";
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kDegreesPerRadian = 57.295779513082;

bool IsVertical(double slope) { return std::isinf(slope); }

// Bounds included, no tolerance; written so that a crossing that is not a
// number lies outside every range.
bool Within(double value, double end1, double end2)
{
    return value >= std::min(end1, end2) && value <= std::max(end1, end2);
}

// A segment keeps only the crossings inside its extent; its own direction
// needs no check (a vertical segment's x and a horizontal one's y are exact).
bool SegmentAccepts(const GeoLine& line, double x, double y)
{
    if (!line.IsSegment())
        return true;
    if (!IsVertical(line.Slope()) && !Within(x, line.P1().x, line.P2().x))
        return false;
    if (line.Slope() != 0.0 && !Within(y, line.P1().y, line.P2().y))
        return false;
    return true;
}

double Intercept(const GeoLine& line) { return line.P1().y - line.P1().x * line.Slope(); }

} // namespace

GeoLine::GeoLine(ChromaPoint p1, ChromaPoint p2) : m_isSegment(1), m_p1(p1), m_p2(p2)
{
    const double dx = p2.x - p1.x;
    m_slope = dx == 0.0 ? kInfinity : (p2.y - p1.y) / dx;
}

GeoLine::GeoLine(ChromaPoint p, double slope) : m_isSegment(0), m_p1(p), m_slope(slope) {}

bool GeoLine::Intersect(const GeoLine& a, const GeoLine& b, ChromaPoint& crossing)
{
    // Two verticals are parallel too, though infinity minus infinity is no 0.
    if (a.m_slope - b.m_slope == 0.0 || (IsVertical(a.m_slope) && IsVertical(b.m_slope)))
        return false;
    const double ma = Intercept(a);
    const double mb = Intercept(b);
    double x;
    double y;
    if (IsVertical(a.m_slope)) {
        x = a.m_p1.x;
        y = b.m_slope * x + mb;
    } else if (IsVertical(b.m_slope)) {
        x = b.m_p1.x;
        y = a.m_slope * x + ma;
    } else {
        x = (ma - mb) / (b.m_slope - a.m_slope);
        y = (a.m_slope * mb - b.m_slope * ma) / (a.m_slope - b.m_slope);
    }
    if (!SegmentAccepts(a, x, y) || !SegmentAccepts(b, x, y))
        return false;
    crossing = ChromaPoint{y, x};
    return true;
}

bool GeoLine::operator==(const GeoLine& other) const
{
    // Field by field first; the geometric comparison below decides, and a
    // disagreement between the two is reported.
    const bool fieldsEqual = m_isSegment == other.m_isSegment && m_p1 == other.m_p1 && m_p2 == other.m_p2 &&
                             m_slope == other.m_slope;
    const auto differs = [fieldsEqual](int line) {
        if (fieldsEqual)
            ReportAssert(kModule, line);
        return false;
    };
    if (m_isSegment != other.m_isSegment)
        return differs(84);
    if (IsSegment()) {
        if (m_p1.x != other.m_p1.x || m_p1.y != other.m_p1.y || m_p2.x != other.m_p2.x || m_p2.y != other.m_p2.y)
            return differs(92);
    } else {
        if (m_slope != other.m_slope)
            return differs(100);
        if (IsVertical(m_slope)) {
            if (m_p1.x != other.m_p1.x)
                return differs(107);
        } else if (Intercept(*this) != Intercept(other)) {
            return differs(121);
        }
    }
    if (!fieldsEqual)
        ReportAssert(kModule, 117);
    return true;
}

bool GeoLine::Length(double& length) const
{
    if (!IsSegment())
        return false;
    length = std::hypot(m_p2.x - m_p1.x, m_p2.y - m_p1.y);
    return true;
}

namespace {

// The point at distance from `from` towards `to`; `from` itself for a segment
// of no length.
bool PointAlong(const GeoLine& line, const ChromaPoint& from, const ChromaPoint& to, double distance,
                ChromaPoint& point)
{
    double length = 0.0;
    if (!line.Length(length))
        return false;
    const double fraction = length > 0.0 ? distance / length : 0.0;
    point = ChromaPoint{from.y + (to.y - from.y) * fraction, from.x + (to.x - from.x) * fraction};
    return distance >= 0.0 && distance <= length;
}

} // namespace

bool GeoLine::PointFromStart(double distance, ChromaPoint& point) const
{
    return PointAlong(*this, m_p1, m_p2, distance, point);
}

bool GeoLine::PointFromEnd(double distance, ChromaPoint& point) const
{
    return PointAlong(*this, m_p2, m_p1, distance, point);
}

double DirectionAngle(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // atan2 of a negative zero would give -180 degrees.
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    double angle = std::atan2(dy, dx) * kDegreesPerRadian;
    if (angle < 0.0)
        angle += 360.0;
    return angle;
}
