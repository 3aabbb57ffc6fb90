#include "ui/colour/GeoConvexHull.h"

#include <limits>

#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "GeoConvexHull";
constexpr int kVertexRangeLine = 22;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double SquaredDistance(const ChromaPoint& a, const ChromaPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The direction from c to q; 0 when the two are the same point.
double Angle(const ChromaPoint& c, const ChromaPoint& q) { return DirectionAngle(c.x, c.y, q.x, q.y); }

} // namespace

ChromaPoint GeoConvexHull::GetVertex(int index) const
{
    if (index < 0 || index >= Count()) {
        ReportAssert(kModule, kVertexRangeLine);
        return ChromaPoint{};
    }
    return m_vertices[static_cast<size_t>(index)];
}

GeoLine GeoConvexHull::GetEdge(int index) const
{
    return GeoLine(GetVertex(index), GetVertex(index + 1 == Count() ? 0 : index + 1));
}

bool GeoConvexHull::Contains(ChromaPoint point) const
{
    const size_t n = m_vertices.size();
    if (n == 0)
        return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const ChromaPoint& vi = m_vertices[i];
        const ChromaPoint& vj = m_vertices[j];
        if ((vj.y > point.y) != (vi.y > point.y) &&
            (vj.x - vi.x) * (point.y - vi.y) / (vj.y - vi.y) + vi.x > point.x)
            inside = !inside;
    }
    return inside;
}

std::vector<ChromaPoint> GeoConvexHull::Crossings(const GeoLine& line) const
{
    std::vector<ChromaPoint> crossings;
    for (int i = 0; i < Count(); ++i) {
        ChromaPoint crossing;
        if (GeoLine::Intersect(line, GetEdge(i), crossing))
            crossings.push_back(crossing);
    }
    return crossings;
}

bool GeoConvexHull::NearestCrossing(ChromaPoint point, const GeoLine& line, ChromaPoint& crossing) const
{
    // Runs on every mouse move: edge by edge, nothing collected.
    bool found = false;
    double best = kInfinity;
    for (int i = 0; i < Count(); ++i) {
        ChromaPoint candidate;
        if (!GeoLine::Intersect(GetEdge(i), line, candidate))
            continue;
        const double distance = SquaredDistance(candidate, point);
        if (distance < best) {
            best = distance;
            crossing = candidate;
            found = true;
        }
    }
    return found;
}

ChromaPoint GeoConvexHull::NearestPoint(ChromaPoint point) const
{
    ChromaPoint result;
    double best = kInfinity;
    for (const ChromaPoint& vertex : m_vertices) {
        const double distance = SquaredDistance(vertex, point);
        if (distance < best) {
            best = distance;
            result = vertex;
        }
    }
    for (int i = 0; i < Count(); ++i) {
        const GeoLine edge = GetEdge(i);
        const GeoLine perpendicular(point, edge.Slope() == 0.0 ? kInfinity : -1.0 / edge.Slope());
        ChromaPoint foot;
        if (!GeoLine::Intersect(perpendicular, edge, foot))
            continue;
        const double distance = SquaredDistance(foot, point);
        if (distance < best) {
            best = distance;
            result = foot;
        }
    }
    return result;
}

GeoConvexHull GeoConvexHull::Build(const std::vector<ChromaPoint>& points)
{
    const size_t n = points.size();
    if (n == 0)
        return GeoConvexHull();

    // A, B: the top row's leftmost and rightmost; C, D: the bottom row's.
    size_t a = 0;
    size_t b = 0;
    size_t c = 0;
    size_t d = 0;
    for (size_t i = 1; i < n; ++i) {
        const ChromaPoint& p = points[i];
        if (p.y > points[a].y) {
            a = b = i;
        } else if (p.y == points[a].y) {
            if (p.x < points[a].x)
                a = i;
            if (p.x > points[b].x)
                b = i;
        }
        if (p.y < points[c].y) {
            c = d = i;
        } else if (p.y == points[c].y) {
            if (p.x < points[c].x)
                c = i;
            if (p.x > points[d].x)
                d = i;
        }
    }

    std::vector<size_t> order{c};
    std::vector<char> taken(n, 0);
    taken[c] = 1;
    const auto take = [&](size_t index) {
        order.push_back(index);
        taken[index] = 1;
    };

    // Up the left side. Among equal angles the lowest index wins. The chain
    // from the lowest to the highest point never goes down, so only points at
    // 0 to 180 degrees are candidates: one further round, below and to the
    // left of the current point, lies inside (a leaning quadrilateral such as
    // (0, 0), (0.5, 0.6), (1, 1), (0.4, 0.3) would otherwise come out
    // crossed). A chain that finds no next point ends: only a coordinate that
    // is not a finite number leaves it without one, and it would otherwise
    // never end.
    if (c != a) {
        size_t cur = c;
        while (cur != a) {
            size_t best = cur;
            double bestAngle = 0.0;
            for (size_t j = 0; j < n; ++j) {
                const double angle = Angle(points[cur], points[j]);
                if (angle > bestAngle && angle <= 180.0 && (!taken[j] || j == a)) {
                    best = j;
                    bestAngle = angle;
                }
            }
            if (best == cur)
                break;
            take(best);
            cur = best;
        }
    }
    if (b != a)
        take(b);
    // Down the right side to D; every step takes D or a point not taken yet,
    // so this chain always ends.
    if (b != d) {
        size_t cur = b;
        while (cur != d) {
            size_t best = d;
            double bestAngle = Angle(points[cur], points[d]);
            for (size_t j = 0; j < n; ++j) {
                if (taken[j] && j != d)
                    continue;
                const double angle = Angle(points[cur], points[j]);
                if (angle > bestAngle && angle >= 90.0) {
                    best = j;
                    bestAngle = angle;
                }
            }
            take(best);
            cur = best;
        }
    }

    std::vector<ChromaPoint> vertices;
    vertices.reserve(order.size());
    for (size_t index : order)
        vertices.push_back(points[index]);
    if (vertices.back() == vertices.front())
        vertices.pop_back();
    return GeoConvexHull(std::move(vertices));
}

GeoConvexHull IntersectConvexPolygons(const GeoConvexHull& a, const GeoConvexHull& b)
{
    std::vector<ChromaPoint> points;
    for (int i = 0; i < a.Count(); ++i) {
        const GeoLine edgeA = a.GetEdge(i);
        for (int j = 0; j < b.Count(); ++j) {
            ChromaPoint crossing;
            if (GeoLine::Intersect(edgeA, b.GetEdge(j), crossing))
                points.push_back(crossing);
        }
    }
    for (const ChromaPoint& vertex : a.Vertices()) {
        for (const ChromaPoint& other : b.Vertices()) {
            if (other == vertex)
                points.push_back(vertex);
        }
        if (b.Contains(vertex))
            points.push_back(vertex);
    }
    for (const ChromaPoint& vertex : b.Vertices()) {
        if (a.Contains(vertex))
            points.push_back(vertex);
    }
    return GeoConvexHull::Build(points);
}
