/*
 * Converts a run of points into a chain of Bézier segments that share their end points.
 */
#include "ui/colour/CardinalSpline.h"

#include <cstddef>

std::vector<ChromaPoint> CardinalSplineBeziers(const std::vector<ChromaPoint>& points, double tension)
{
    std::vector<ChromaPoint> out;
    // Without this return 3 * n - 2 would wrap around for n = 0.
    if (points.empty())
        return out;
    const size_t n = points.size();
    out.reserve(3 * n - 2);
    out.push_back(points[0]);
    const double scale = tension / 3.0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const ChromaPoint& before = points[i == 0 ? 0 : i - 1];
        const ChromaPoint& from = points[i];
        const ChromaPoint& to = points[i + 1];
        const ChromaPoint& after = points[i + 2 < n ? i + 2 : n - 1];
        // ChromaPoint takes y first. With x values 0, 3, 6 and tension 0.5 the scale is 1/6, and
        // the first segment's control points lie at x 0.5 and 2.
        out.push_back(ChromaPoint{from.y + scale * (to.y - before.y), from.x + scale * (to.x - before.x)});
        out.push_back(ChromaPoint{to.y - scale * (after.y - from.y), to.x - scale * (after.x - from.x)});
        out.push_back(to);
    }
    return out;
}
