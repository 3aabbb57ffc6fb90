/*
 * Works out where a new point goes when the user adds one after a given point. MakePointAfter only
 * reads the chart and returns the point; putting it in is left to the caller.
 */
#include "ui/charts/LoTChart.h"

#include <algorithm>
#include <cmath>

#include "foundation/Lang.h"

CLoTChart::CLoTChart()
{
    SetAxisYName(GetLang().GetText(kAxisYText));
}

namespace {

// The mirek of a colour-temperature word (bytes 2-3).
uint16_t MirekOf(const ColourValue& colour)
{
    return static_cast<uint16_t>(std::lround(colour.GetX() * 65536.0));
}

// Halfway between two colours of one kind; another pair keeps the first.
ColourValue Midway(const ColourValue& a, const ColourValue& b)
{
    ColourValue middle = a;
    if (a.GetKind() == kColourXY && b.GetKind() == kColourXY)
        middle.SetXY((a.GetX() + b.GetX()) / 2, (a.GetY() + b.GetY()) / 2);
    else if (a.GetKind() == kColourTemperature && b.GetKind() == kColourTemperature)
        middle.SetMirek(static_cast<uint16_t>((MirekOf(a) + MirekOf(b)) / 2));
    return middle;
}

constexpr double kMaxLevel = 100.0;
constexpr double kStepAfterLast = 1.0;

} // namespace

ChartPoint CLoTChart::MakePointAfter(size_t index) const
{
    const std::vector<ChartPoint>& points = GetPoints();
    const ChartPoint& point = points.at(index);
    ChartPoint added(point.x, point.y);
    added.pointType = point.pointType;
    if (index + 1 < points.size()) {
        const ChartPoint& next = points[index + 1];
        added.x = (point.x + next.x) / 2;
        // A special level has no halfway.
        if (point.y <= kMaxLevel && next.y <= kMaxLevel)
            added.y = (point.y + next.y) / 2;
        added.SetColour(Midway(point.colour, next.colour));
        return added;
    }
    double step = index > 0 ? (point.x - points[index - 1].x) / 2 : 0.0;
    // Written as a negated test so that a single point, two points at the same time and a NaN all
    // fall back to one minute.
    if (!(step > 0))
        step = kStepAfterLast;
    added.x = point.x + step;
    // With the last points at 60 and 100 the step is 20, giving 120; a locked range ending at 110
    // cuts that to 110. The outer max keeps the new point from landing before the last one when
    // that already lies past the range.
    if (GetLockFlag())
        added.x = std::max(std::min(added.x, GetMaxX()), point.x);
    added.SetColour(point.colour);
    return added;
}
