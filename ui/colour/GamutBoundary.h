#pragma once
// One colour point of the user interface kept inside a gamut: by default the
// hull of the spectral locus, for a colour device the part of it that the
// device's primaries can produce. A requested point outside the gamut is
// moved inside it (towards D65, or to the nearest point).
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/colour/GeoConvexHull.h"

// A colour device's primaries as its colour field holds them, big-endian:
// x and y of primary i (fractions of 65536) at 4i and 4i + 2, the count at 24.
struct DevicePrimaries {
    static constexpr size_t kSize = 28;
    static constexpr unsigned kMaxPrimaries = 6;
    std::array<uint8_t, kSize> bytes{};

    uint16_t Word(size_t offset) const
    {
        return static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
    }
    uint16_t Count() const { return Word(24); }
};

class CGamutBoundary {
public:
    // Reset, current point (0, 0).
    CGamutBoundary();
    // Reset, then the point constrained against the spectral-locus hull.
    explicit CGamutBoundary(ChromaPoint point);

    // The spectral-locus hull and the single chord of the Planckian locus
    // from 20 to 600 mirek.
    void Reset();
    // Hull and chords for a device's primaries (a count of 0: reset); true
    // when either changed. The current point stays.
    bool SetDeviceGamut(const DevicePrimaries& primaries);

    // useOwnHull: against this boundary's hull, else the spectral-locus hull.
    void SetPoint(ChromaPoint point, bool useOwnHull);
    void SetX(double x, bool useOwnHull);
    void SetY(double y, bool useOwnHull);
    // The Planckian point of the mirek (clamped to 20..600); snapped onto the
    // chords inside the own hull when snapToSegments is set.
    void SetMirek(double mirek, bool snapToSegments);

    ChromaPoint GetPoint() const { return m_current; }
    bool GetMirek(double& mirek) const;
    // CIE 1960 UCS of the current point, v first.
    std::pair<double, double> GetUV() const;
    void SetUV(double v, double u);

    const ChromaPoint& Reference() const { return m_reference; }
    const GeoConvexHull& Hull() const { return m_hull; }
    const std::vector<GeoLine>& Segments() const { return m_segments; }

private:
    void ConstrainPoint(ChromaPoint target, const GeoConvexHull& polygon);
    void BuildFromPrimaries(const std::vector<ChromaPoint>& primaries);

    ChromaPoint m_reference;
    GeoConvexHull m_hull;
    std::vector<GeoLine> m_segments;
    ChromaPoint m_current;
};
