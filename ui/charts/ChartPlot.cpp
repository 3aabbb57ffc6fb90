/*
 * Maps X and level to window pixels and back, and builds lines, colours, ticks and label rows from
 * that mapping. The constructor fixes the plot's edges and gathers the X range; SetRangeX may
 * replace it, and later calls use the range set last. PixelOf and ValueAtPixel are the two
 * directions of one linear mapping and must change together. PixelOf does not check for a range,
 * so whoever uses its X must do so first.
 */
#include "ui/charts/ChartPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "ui/charts/ChartContainerModel.h"
#include "ui/colour/ColorSpaceCtrlModel.h"

namespace {

// Round steps of the time axis, in minutes.
constexpr double kTimeSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 240, 360, 720, 1440};
constexpr double kLevelStep = 25.0;

// Channel by channel, t from a (0) to b (1).
uint32_t MixColours(uint32_t a, uint32_t b, double t)
{
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double from = static_cast<double>(a >> shift & 0xFF);
        const double to = static_cast<double>(b >> shift & 0xFF);
        // With t within 0..1 no channel leaves 0..255, so none spills into its neighbour: 16 and
        // 32 at t = 0.25 give 20.
        mixed |= static_cast<uint32_t>(std::lround(from + (to - from) * t)) << shift;
    }
    return mixed;
}

bool IsPlain(const ChartPoint& point)
{
    return point.colour.GetKind() == kColourIgnore || point.displayColour == ChartPoint::kNoDisplayColour;
}

} // namespace

CChartPlot::CChartPlot(const CChartContainerModel& container, int32_t width, int32_t height, PlotMargins margins)
    : m_Container(container)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The edges never cross, even when the margins exceed the window. A width of 400 with margins
    // 40 and 10 gives 40..389.
    m_Left = static_cast<double>(std::clamp(margins.left, 0, width - 1));
    m_Top = static_cast<double>(std::clamp(margins.top, 0, height - 1));
    m_Right = std::max(m_Left, static_cast<double>(width - 1 - margins.right));
    m_Bottom = std::max(m_Top, static_cast<double>(height - 1 - margins.bottom));
    for (const auto& [index, chart] : container.GetCharts()) {
        if (!chart->IsVisible() || !chart->HasPoints())
            continue;
        const auto [low, high] = std::minmax_element(
            chart->GetPoints().begin(), chart->GetPoints().end(),
            [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
        m_LowX = m_bHasRange ? std::min(m_LowX, low->x) : low->x;
        m_HighX = m_bHasRange ? std::max(m_HighX, high->x) : high->x;
        m_bHasRange = true;
    }
    // A single time still needs a width to stand in.
    if (m_bHasRange && !(m_HighX > m_LowX)) {
        m_LowX -= 0.5;
        m_HighX += 0.5;
    }
}

// Leaves m_bHasRange alone: a plot without points still has no range afterwards.
void CChartPlot::SetRangeX(double low, double high)
{
    // The negated comparison turns away NaN too; an equal pair would make PixelOf divide by zero.
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high))
        return;
    m_LowX = low;
    m_HighX = high;
}

PlotPoint CChartPlot::PixelOf(double x, double y) const
{
    // Pixels grow downwards while levels grow upwards, hence kHighY - y: in a plot from 10 to 210,
    // level 75 lands on 10 + 25 / 100 * 200 = 60.
    return PlotPoint{m_Left + (x - m_LowX) / (m_HighX - m_LowX) * (m_Right - m_Left),
                     m_Top + (kHighY - y) / (kHighY - kLowY) * (m_Bottom - m_Top)};
}

std::optional<double> CChartPlot::XAtPixel(int32_t pixelX) const
{
    if (!m_bHasRange)
        return std::nullopt;
    return ValueAtPixel(static_cast<double>(pixelX), m_Top)->x;
}

std::optional<PlotPoint> CChartPlot::ValueAtPixel(double pixelX, double pixelY) const
{
    if (!m_bHasRange)
        return std::nullopt;
    // A plot one pixel wide or high has equal edges; 1 stands in to avoid dividing by zero.
    const double width = m_Right > m_Left ? m_Right - m_Left : 1.0;
    const double height = m_Bottom > m_Top ? m_Bottom - m_Top : 1.0;
    return PlotPoint{m_LowX + (pixelX - m_Left) * (m_HighX - m_LowX) / width,
                     kHighY - (pixelY - m_Top) * (kHighY - kLowY) / height};
}

std::vector<PlotPoint> CChartPlot::Line(const CChart& chart) const
{
    std::vector<PlotPoint> line;
    if (!chart.IsVisible() || !m_bHasRange)
        return line;
    line.reserve(chart.GetPoints().size());
    for (const ChartPoint& point : chart.GetPoints())
        line.push_back(PixelOf(point.x, point.y));
    return line;
}

std::optional<double> CChartPlot::ValueAt(const CChart& chart, double x)
{
    const std::vector<ChartPoint>& points = chart.GetPoints();
    // The points must be in ascending X, as the search below is binary; this check also keeps it
    // from ending past the last point.
    if (points.empty() || x < points.front().x || x > points.back().x)
        return std::nullopt;
    const auto after = std::lower_bound(points.begin(), points.end(), x,
                                        [](const ChartPoint& point, double at) { return point.x < at; });
    if (after == points.begin() || after->x == x)
        return after->y;
    const ChartPoint& before = *(after - 1);
    // Here before.x < x < after->x, so the divisor is above zero: from (60, 20) to (120, 80), x =
    // 90 gives 20 + 60 * 30 / 60 = 50.
    return before.y + (after->y - before.y) * (x - before.x) / (after->x - before.x);
}

uint32_t CChartPlot::PointColour(const ChartPoint& point, uint32_t chartColour)
{
    return IsPlain(point) ? chartColour : point.displayColour;
}

std::vector<uint32_t> CChartPlot::SegmentColours(const ChartPoint& a, const ChartPoint& b, uint32_t chartColour)
{
    const uint32_t first = PointColour(a, chartColour);
    const uint32_t last = PointColour(b, chartColour);
    if (IsPlain(a) || IsPlain(b))
        return {first, last};
    std::vector<ColourValue> values;
    CColorSpaceCtrlModel::BuildColourGradient(a.colour, b.colour, kGradientSpacing, values);
    std::vector<uint32_t> colours;
    colours.reserve(std::max<size_t>(values.size(), 2));
    colours.push_back(first);
    ChartPoint sample;
    // The first and last samples are skipped, as the points' own display colours stand there.
    // Writing i + 1 also copes with an empty list, where size() - 1 would wrap.
    for (size_t i = 1; i + 1 < values.size(); ++i) {
        sample.SetColour(values[i]);
        // A colour the diagram cannot show is left out rather than shown white.
        if (sample.displayColour != ChartPoint::kNoDisplayColour)
            colours.push_back(sample.displayColour);
    }
    colours.push_back(last);
    return colours;
}

std::vector<uint32_t> CChartPlot::ColumnColours(const std::vector<ColourStop>& stops, int32_t width)
{
    std::vector<uint32_t> columns;
    if (stops.empty() || width <= 0)
        return columns;
    columns.reserve(static_cast<size_t>(width));
    // Both run left to right: one walk along the stops.
    size_t next = 0;
    for (int32_t column = 0; column < width; ++column) {
        const double x = static_cast<double>(column) + 0.5;
        while (next < stops.size() && stops[next].position < x)
            ++next;
        if (next == 0) {
            columns.push_back(stops.front().colour);
        } else if (next == stops.size()) {
            columns.push_back(stops.back().colour);
        } else {
            // Here before.position < x <= after.position: with stops at 10 and 20, column 12 has
            // its middle at 12.5 and mixes at t = 0.25.
            const ColourStop& before = stops[next - 1];
            const ColourStop& after = stops[next];
            const double span = after.position - before.position;
            columns.push_back(span > 0 ? MixColours(before.colour, after.colour, (x - before.position) / span)
                                       : after.colour);
        }
    }
    return columns;
}

std::string CChartPlot::FormatMinutes(double minutes)
{
    const long long whole = std::llround(minutes);
    // The sign is split off so that the remainder is never negative: -90 gives "-1:30", and -0.4,
    // rounded to 0, gives "0:00".
    const long long magnitude = whole < 0 ? -whole : whole;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld:%02lld", whole < 0 ? "-" : "", magnitude / 60, magnitude % 60);
    return text;
}

std::vector<PlotTick> CChartPlot::TimeTicks(double minSpacing) const
{
    std::vector<PlotTick> ticks;
    if (!m_bHasRange)
        return ticks;
    const double pixelsPerMinute = (m_Right - m_Left) / (m_HighX - m_LowX);
    double step = kTimeSteps[std::size(kTimeSteps) - 1];
    for (const double candidate : kTimeSteps) {
        // The table ascends, so the first fit is the smallest: at 0.5 pixels a minute and a
        // spacing of 50, step 60 gives only 30 pixels and 120 is taken.
        if (candidate * pixelsPerMinute >= minSpacing) {
            step = candidate;
            break;
        }
    }
    // Beyond the largest step whole days are counted.
    while (step * pixelsPerMinute < minSpacing && step < (m_HighX - m_LowX))
        step += kTimeSteps[std::size(kTimeSteps) - 1];
    // Starts at the first multiple of the step within the range: from 70 with step 60 that is 120.
    // The small allowance keeps a last tick that rounding puts just past the end.
    for (double tick = std::ceil(m_LowX / step) * step; tick <= m_HighX + 1e-9; tick += step)
        ticks.push_back(PlotTick{tick, PixelOf(tick, kLowY).x, FormatMinutes(tick)});
    return ticks;
}

std::vector<PlotTick> CChartPlot::LevelTicks() const
{
    std::vector<PlotTick> ticks;
    // Multiples of 25 are exact in floating point, so the loop does reach 100. Without a range the
    // pixel's X is not a number, but only Y is used.
    for (double level = kLowY; level <= kHighY; level += kLevelStep)
        ticks.push_back(PlotTick{level, PixelOf(m_LowX, level).y, std::to_string(std::lround(level)) + " %"});
    return ticks;
}

DataLabelRows CChartPlot::PointLabelRows(int32_t pixelX) const
{
    DataLabelRows rows;
    const std::optional<double> x = XAtPixel(pixelX);
    if (!x)
        return rows;
    for (const auto& [index, chart] : m_Container.GetCharts()) {
        if (!chart->IsVisible())
            continue;
        if (const std::optional<double> y = ValueAt(*chart, *x))
            rows[index] = chart->MakeDataLabelRow(m_Container.GetAxisXName(), *x, *y, m_Container.GetFormatterX(),
                                                  m_Container.GetPrecisionX());
    }
    return rows;
}

DataLabelRows CChartPlot::LegendRows() const
{
    DataLabelRows rows;
    for (const auto& [index, chart] : m_Container.GetCharts()) {
        DataLabelRow row;
        // Needs no range: MakeLegendRow alone decides whether the chart gets a row.
        if (chart->MakeLegendRow(row))
            rows[index] = row;
    }
    return rows;
}
