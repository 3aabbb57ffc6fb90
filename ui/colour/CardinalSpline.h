#pragma once
// A cardinal spline through points as the cubic Bézier segments that draw it:
// each segment runs from one point to the next, its control points a third of
// the tension times the chord of the two neighbours away; the end points
// stand in for their missing neighbours. Tension 0.5 is the drawing
// library's default, which the diagram's loci are drawn with.
#include <vector>

#include "ui/colour/GeoLine.h"

inline constexpr double kDefaultSplineTension = 0.5;

// The points p0, c1, c2, p1, c1, c2, p2, ... (3n - 2 of them for n points):
// every third one a point of the spline. Empty for no point; the one point
// for one.
std::vector<ChromaPoint> CardinalSplineBeziers(const std::vector<ChromaPoint>& points,
                                               double tension = kDefaultSplineTension);
