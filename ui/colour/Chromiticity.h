#pragma once
// The colour-science constants the colour controls draw and compute with: the
// D65 reference point, the spectral and Planckian loci (points y first), and
// a chromaticity's CIELAB chroma and hue.
#include <array>
#include <utility>

#include "ui/colour/GeoLine.h"

// The reference point of every gamut boundary.
inline constexpr ChromaPoint kD65WhitePoint{0.32902, 0.31271};

// The Planckian locus at 10, 20, 40, ..., 600 mirek (rising mirek).
extern const std::array<ChromaPoint, 16> kPlanckianLocus;
// The mirek value of each point of kPlanckianLocus.
extern const std::array<double, 16> kPlanckianLocusMirek;

// The spectral locus from the violet end (380 nm) to the red end, closed on
// the red side by three points with x + y = 1; the line from the last point
// back to the first is the purple line.
extern const std::array<ChromaPoint, 62> kSpectralLocus;

// (chroma, hue): CIELAB C*ab and hue angle (0 <= h < 360 degrees) of the
// chromaticity at L* = 100, relative to D65. The point must have y > 0.
std::pair<double, double> XYToLChab(ChromaPoint point);
