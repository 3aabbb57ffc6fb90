#pragma once
// The process-wide range of all visible colours: the convex hull of the
// spectral locus, which bounds every colour point of the program, and a hue
// table of the largest chroma at each hue.
#include <vector>

#include "ui/colour/GeoConvexHull.h"

// One entry of the hue table: chromaticity, LCh(ab) hue in degrees and
// chroma at lightness 100.
struct HueChromaEntry {
    double x = 0.0;
    double y = 0.0;
    double hue = 0.0;
    double chroma = 0.0;
};

class ChromiticityGlobalBoundary {
public:
    ChromiticityGlobalBoundary();

    // The largest chroma of the visible gamut at a hue (linear in the hue
    // table, wrapping through 360), at most 1000; 0, reported, for a hue the
    // table cannot place (NaN).
    double GetMaxChroma(double hue) const;

    // Sorted by ascending hue: the spectral points, then the purple line.
    const std::vector<HueChromaEntry>& HueTable() const { return m_hueTable; }
    const GeoConvexHull& SpectralLocusHull() const { return m_spectralLocusHull; }

private:
    std::vector<HueChromaEntry> m_hueTable;
    GeoConvexHull m_spectralLocusHull;
};

// Built on the first call, kept until the process ends. User-interface thread.
const ChromiticityGlobalBoundary& GetGlobalBoundary();
