/*
 * Tabulates hue against chroma around the edge of the visible colours and interpolates in that
 * table to find the largest chroma at a hue. The constructor also builds the convex hull of the
 * spectral locus. Lookups depend on the table being sorted by hue, so the constructor checks the
 * order and reports a violation. GetGlobalBoundary hands out one shared instance.
 */
#include "ui/colour/ChromiticityGlobalBoundary.h"

#include <algorithm>
#include <vector>

#include "foundation/Diagnostics.h"
#include "ui/colour/Chromiticity.h"

namespace {

constexpr const char* kModule = "ChromiticityGlobalBoundary";
constexpr int kHueOrderLine = 126;
constexpr int kFirstHueLine = 130;
constexpr int kLastSpectralHueLine = 131;
constexpr int kNoIntervalLine = 177;
constexpr int kPurpleLinePoints = 20;
constexpr double kChromaCap = 1000.0;

HueChromaEntry Entry(double x, double y)
{
    // ChromaPoint holds y first, so the arguments are swapped here.
    const auto [chroma, hue] = XYToLChab(ChromaPoint{y, x});
    return HueChromaEntry{x, y, hue, chroma};
}

} // namespace

ChromiticityGlobalBoundary::ChromiticityGlobalBoundary()
    : m_spectralLocusHull(GeoConvexHull::Build(std::vector<ChromaPoint>(kSpectralLocus.begin(), kSpectralLocus.end())))
{
    if (m_hueTable.empty()) {
        m_hueTable.reserve(kSpectralLocus.size() + kPurpleLinePoints);
        for (const ChromaPoint& point : kSpectralLocus)
            m_hueTable.push_back(Entry(point.x, point.y));
        // The purple line from the violet end towards the red end, which it
        // does not repeat.
        const ChromaPoint& violet = kSpectralLocus.front();
        const ChromaPoint& red = kSpectralLocus.back();
        // At i = 0 the point is the violet end again, so its hue is in the table twice. The scan
        // in GetMaxChroma stops at the interval that ends on the first of the two, so it does not
        // divide by their zero width.
        for (int i = 0; i < kPurpleLinePoints; ++i)
            m_hueTable.push_back(Entry(violet.x + i * (red.x - violet.x) / kPurpleLinePoints,
                                       violet.y + i * (red.y - violet.y) / kPurpleLinePoints));
        std::sort(m_hueTable.begin(), m_hueTable.end(),
                  [](const HueChromaEntry& a, const HueChromaEntry& b) { return a.hue < b.hue; });
    }
    for (size_t i = 1; i < m_hueTable.size(); ++i) {
        if (m_hueTable[i].hue < m_hueTable[i - 1].hue)
            ReportAssert(kModule, kHueOrderLine);
    }
    // Written as a negation so that a NaN is reported too.
    if (!(m_hueTable.front().hue >= 0.0))
        ReportAssert(kModule, kFirstHueLine);
    if (!(m_hueTable[kSpectralLocus.size() - 1].hue <= 360.0))
        ReportAssert(kModule, kLastSpectralHueLine);
}

double ChromiticityGlobalBoundary::GetMaxChroma(double hue) const
{
    const HueChromaEntry& first = m_hueTable.front();
    const HueChromaEntry& last = m_hueTable.back();
    if (hue < first.hue)
        hue += 360.0;
    double chroma = 0.0;
    if (hue > last.hue) {
        // The gap that wraps through 360 degrees.
        const double span = first.hue + 360.0 - last.hue;
        // Each end is weighted by its nearness. With a first hue of 5 and a last of 355, hue 2 has
        // become 362 and the span is 10, so the last chroma counts 0.3 and the first 0.7.
        chroma = ((first.hue + 360.0 - hue) / span) * last.chroma + ((hue - last.hue) / span) * first.chroma;
    } else {
        size_t i = 1;
        while (i < m_hueTable.size() && !(m_hueTable[i - 1].hue <= hue && hue <= m_hueTable[i].hue))
            ++i;
        if (i == m_hueTable.size()) {
            // Below the first hue even a turn on, or no number.
            ReportAssert(kModule, kNoIntervalLine);
            return 0.0;
        }
        const HueChromaEntry& low = m_hueTable[i - 1];
        const HueChromaEntry& high = m_hueTable[i];
        const double width = high.hue - low.hue;
        chroma = ((hue - low.hue) / width) * high.chroma + ((high.hue - hue) / width) * low.chroma;
    }
    // The cap applies to the result only; table entries may be larger.
    return chroma > kChromaCap ? kChromaCap : chroma;
}

const ChromiticityGlobalBoundary& GetGlobalBoundary()
{
    static const ChromiticityGlobalBoundary boundary;
    return boundary;
}
