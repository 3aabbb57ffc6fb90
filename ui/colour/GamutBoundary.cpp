/*
 * Holds one chromaticity point and moves requested points into a convex hull. SetDeviceGamut
 * narrows the spectral hull to a device's primaries and finds the chords of the Planckian locus
 * inside it; SetPoint and SetMirek then go through ConstrainPoint, while SetX and SetY slide along
 * one axis. A new device gamut does not move the point, so a setter has to run afterwards to bring
 * it inside. ChromaPoint is filled y first, then x, so swapped arguments would compile and give a
 * wrong colour.
 */
#include "ui/colour/GamutBoundary.h"

#include <algorithm>
#include <cmath>

#include "foundation/ColourMaths.h"
#include "foundation/Diagnostics.h"
#include "ui/colour/Chromiticity.h"
#include "ui/colour/ChromiticityGlobalBoundary.h"

namespace {

// The boundary belongs to the chromaticity code and reports under its name.
constexpr const char* kModule = "Chromiticity";
// These numbers are passed to ReportAssert as fixed values, so a report keeps its number when code
// here moves.
constexpr int kOddCrossingsLine = 300;
constexpr int kRoundTrip20Line = 319;
constexpr int kRoundTrip600Line = 326;
constexpr int kRoundTripULine = 165;
constexpr int kRoundTripVLine = 166;
constexpr int kInsideChecksLine = 103;
constexpr int kTowardsReferenceChecksLine = 117;
constexpr int kNearestPointChecksLine = 127;

constexpr double kChordLowMirek = 20.0;
constexpr double kChordHighMirek = 600.0;
constexpr double kRoundTripMirek = 0.001;
constexpr double kRoundTripUv = 1e-12;
// Larger than any squared distance between two chromaticities, so the first chord end compared
// replaces it.
constexpr double kNoSegmentEndYet = 999.9;

const GeoConvexHull& GlobalHull() { return GetGlobalBoundary().SpectralLocusHull(); }

// The Planckian point of a mirek value; the round trip through the colour
// temperature is reported when it misses.
ChromaPoint PlanckianPoint(double mirek, int line)
{
    double x = 0.0;
    double y = 0.0;
    MirekToXY(mirek, x, y);
    double back = 0.0;
    XYToMirek(x, y, back);
    // The negated comparison also reports a result that is not a number, which a plain "greater
    // than" would let through.
    if (!(std::fabs(back - mirek) <= kRoundTripMirek))
        ReportAssert(kModule, line);
    return ChromaPoint{y, x};
}

// The diagram's range, x 0..0.8 and y 0..0.9, checked in that order on four
// lines from the first.
void CheckRange(const ChromaPoint& point, int firstLine)
{
    // Each check has its own number: with a first line of 103, a y above 0.9 reports 106.
    if (!(point.x >= 0.0))
        ReportAssert(kModule, firstLine);
    if (!(point.x <= 0.8))
        ReportAssert(kModule, firstLine + 1);
    if (!(point.y >= 0.0))
        ReportAssert(kModule, firstLine + 2);
    if (!(point.y <= 0.9))
        ReportAssert(kModule, firstLine + 3);
}

// No root is taken, as the result is only compared with other squared distances.
double SquaredDistance(const ChromaPoint& a, const ChromaPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

CGamutBoundary::CGamutBoundary() : m_reference(kD65WhitePoint), m_current{0.0, 0.0} { Reset(); }

// The delegated constructor has to run first, since ConstrainPoint uses m_reference. A point that
// is not finite leaves the current point at (0, 0).
CGamutBoundary::CGamutBoundary(ChromaPoint point) : CGamutBoundary() { ConstrainPoint(point, GlobalHull()); }

void CGamutBoundary::Reset()
{
    m_hull = GlobalHull();
    m_segments.clear();
    const ChromaPoint low = PlanckianPoint(kChordLowMirek, kRoundTrip20Line);
    const ChromaPoint high = PlanckianPoint(kChordHighMirek, kRoundTrip600Line);
    // The low-mirek end goes first because SetMirek tests a chord as P1 <= mirek <= P2.
    m_segments.emplace_back(low, high);
}

bool CGamutBoundary::SetDeviceGamut(const DevicePrimaries& primaries)
{
    // Copied before Reset overwrites them, so the return value compares the old gamut with the
    // finished new one.
    const GeoConvexHull oldHull = m_hull;
    const std::vector<GeoLine> oldSegments = m_segments;
    Reset();
    unsigned count = primaries.Count();
    if (count > DevicePrimaries::kMaxPrimaries) {
        // The record has room for six: more would read past it.
        DIAG_LOG(DF_UI, DL_WARNING, 0,
                 "Gamut boundary - %u colour primaries is no valid record: the full gamut is kept", count);
        count = 0;
    }
    if (count > 0) {
        std::vector<ChromaPoint> points;
        points.reserve(count);
        // The y word lies two bytes after the x word but goes first into ChromaPoint. A word of
        // 32768 gives 0.5.
        for (unsigned i = 0; i < count; ++i)
            points.push_back(ChromaPoint{primaries.Word(4 * i + 2) / 65536.0, primaries.Word(4 * i) / 65536.0});
        BuildFromPrimaries(points);
    }
    return !(m_hull == oldHull && m_segments == oldSegments);
}

void CGamutBoundary::BuildFromPrimaries(const std::vector<ChromaPoint>& primaries)
{
    // Intersects with the current hull, so Reset has to come first; otherwise the previous
    // device's gamut would narrow the new one.
    m_hull = IntersectConvexPolygons(m_hull, GeoConvexHull::Build(primaries));
    m_segments.clear();
    // Gathers the points where the locus enters and leaves the hull, in locus order, so that
    // neighbours pair up as chords. A locus that starts inside and leaves once gives its front
    // point and one crossing, hence one chord.
    std::vector<ChromaPoint> ends;
    if (m_hull.Contains(kPlanckianLocus.front()))
        ends.push_back(kPlanckianLocus.front());
    for (size_t k = 0; k + 1 < kPlanckianLocus.size(); ++k) {
        const std::vector<ChromaPoint> crossings =
            m_hull.Crossings(GeoLine(kPlanckianLocus[k], kPlanckianLocus[k + 1]));
        ends.insert(ends.end(), crossings.begin(), crossings.end());
    }
    if (m_hull.Contains(kPlanckianLocus.back()))
        ends.push_back(kPlanckianLocus.back());
    if (ends.size() % 2 != 0)
        ReportAssert(kModule, kOddCrossingsLine);
    // With an odd number of ends the last one has no partner and is left out.
    for (size_t i = 1; i < ends.size(); i += 2)
        m_segments.emplace_back(ends[i - 1], ends[i]);
}

void CGamutBoundary::ConstrainPoint(ChromaPoint target, const GeoConvexHull& polygon)
{
    // A coordinate that is no finite number names no colour; the nearest
    // point to it would come out as (0, 0), far outside every gamut.
    if (!std::isfinite(target.x) || !std::isfinite(target.y))
        return;
    if (polygon.Contains(target)) {
        m_current = target;
        CheckRange(m_current, kInsideChecksLine);
        return;
    }
    // Towards white: the colour keeps its hue direction and loses saturation.
    ChromaPoint crossing;
    // D65 has to lie inside the polygon for the line from it to an outside target to leave through
    // the edge. A device hull without D65 falls through to the nearest point.
    if (polygon.Contains(m_reference) && polygon.NearestCrossing(target, GeoLine(m_reference, target), crossing)) {
        m_current = crossing;
        CheckRange(m_current, kTowardsReferenceChecksLine);
        return;
    }
    m_current = polygon.NearestPoint(target);
    CheckRange(m_current, kNearestPointChecksLine);
}

void CGamutBoundary::SetPoint(ChromaPoint point, bool useOwnHull)
{
    ConstrainPoint(point, useOwnHull ? m_hull : GlobalHull());
}

// Keeps y and changes only x, with no pull towards white. If x lies beyond the hull, the point
// stops at the edge crossing nearest to it on the horizontal line at the current y; without a
// crossing it stays as it was.
void CGamutBoundary::SetX(double x, bool useOwnHull)
{
    const GeoConvexHull& polygon = useOwnHull ? m_hull : GlobalHull();
    const ChromaPoint target{m_current.y, x};
    if (polygon.Contains(target)) {
        m_current.x = x;
        return;
    }
    const GeoLine across(ChromaPoint{m_current.y, 0.0}, ChromaPoint{m_current.y, 1.0});
    ChromaPoint crossing;
    if (polygon.NearestCrossing(target, across, crossing))
        m_current = crossing;
}

void CGamutBoundary::SetY(double y, bool useOwnHull)
{
    const GeoConvexHull& polygon = useOwnHull ? m_hull : GlobalHull();
    const ChromaPoint target{y, m_current.x};
    if (polygon.Contains(target)) {
        m_current.y = y;
        return;
    }
    // The vertical counterpart of the line in SetX: x stays fixed while y runs from 0 to 1.
    const GeoLine upright(ChromaPoint{0.0, m_current.x}, ChromaPoint{1.0, m_current.x});
    ChromaPoint crossing;
    if (polygon.NearestCrossing(target, upright, crossing))
        m_current = crossing;
}

void CGamutBoundary::SetMirek(double mirek, bool snapToSegments)
{
    // A mirek that is no number names no colour.
    if (std::isnan(mirek))
        return;
    const double m = std::clamp(mirek, kChordLowMirek, kChordHighMirek);
    double x = 0.0;
    double y = 0.0;
    MirekToXY(m, x, y);
    const ChromaPoint planckian{y, x};
    if (!snapToSegments) {
        // Without snapping the device's own hull plays no part, so the result may lie outside what
        // the device can produce.
        ConstrainPoint(planckian, GlobalHull());
        return;
    }
    for (const GeoLine& segment : m_segments) {
        double mirekA = 0.0;
        double mirekB = 0.0;
        XYToMirek(segment.P1().x, segment.P1().y, mirekA);
        XYToMirek(segment.P2().x, segment.P2().y, mirekB);
        // This compares mirek values only, so the point itself still goes through ConstrainPoint.
        if (mirekA <= m && m <= mirekB) {
            ConstrainPoint(planckian, m_hull);
            return;
        }
    }
    // Outside every chord: the nearest chord end.
    ChromaPoint nearest{0.0, 0.0};
    double best = kNoSegmentEndYet;
    for (const GeoLine& segment : m_segments) {
        for (const ChromaPoint& end : {segment.P1(), segment.P2()}) {
            // Nearness is measured in the xy plane, not in mirek. With a single chord from 153 to
            // 454 mirek, a request for 500 takes the 454 end.
            const double distance = SquaredDistance(end, planckian);
            if (distance < best) {
                best = distance;
                nearest = end;
            }
        }
    }
    ConstrainPoint(nearest, m_hull);
}

bool CGamutBoundary::GetMirek(double& mirek) const { return XYToMirek(m_current.x, m_current.y, mirek); }

std::pair<double, double> CGamutBoundary::GetUV() const
{
    // Numerators and denominator are half those of the usual formula, which leaves the ratios
    // unchanged. For x 0.3127 and y 0.3290 the denominator is 3.1613, giving u 0.1978 and v
    // 0.3122.
    const double denominator = 6.0 * m_current.y - m_current.x + 1.5;
    return {3.0 * m_current.y / denominator, 2.0 * m_current.x / denominator};
}

void CGamutBoundary::SetUV(double v, double u)
{
    // Inverts GetUV. x has to be set first because the y formula uses it, and the result is stored
    // without being constrained to a hull.
    m_current.x = -4.5 * u / (12.0 * v - 6.0 - 3.0 * u);
    m_current.y = (u * m_current.x + 2.0 * m_current.x - 1.5 * u) / (6.0 * u);
    const auto [vBack, uBack] = GetUV();
    if (!(std::fabs(uBack - u) <= kRoundTripUv))
        ReportAssert(kModule, kRoundTripULine);
    if (!(std::fabs(vBack - v) <= kRoundTripUv))
        ReportAssert(kModule, kRoundTripVLine);
}
