#include "ui/charts/ChartPlot.h"

#include <algorithm>

#include "ui/charts/ChartContainerModel.h"

CChartPlot::CChartPlot(const CChartContainerModel& container, int32_t width, int32_t height)
    : m_Container(container), m_Width(std::max(width, 1)), m_Height(std::max(height, 1))
{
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

PlotPoint CChartPlot::PixelOf(double x, double y) const
{
    const double right = static_cast<double>(m_Width - 1);
    const double bottom = static_cast<double>(m_Height - 1);
    return PlotPoint{(x - m_LowX) / (m_HighX - m_LowX) * right, (kHighY - y) / (kHighY - kLowY) * bottom};
}

std::optional<double> CChartPlot::XAtPixel(int32_t pixelX) const
{
    if (!m_bHasRange)
        return std::nullopt;
    const double right = m_Width > 1 ? static_cast<double>(m_Width - 1) : 1.0;
    return m_LowX + static_cast<double>(pixelX) * (m_HighX - m_LowX) / right;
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
    if (points.empty() || x < points.front().x || x > points.back().x)
        return std::nullopt;
    const auto after = std::lower_bound(points.begin(), points.end(), x,
                                        [](const ChartPoint& point, double at) { return point.x < at; });
    if (after == points.begin() || after->x == x)
        return after->y;
    const ChartPoint& before = *(after - 1);
    return before.y + (after->y - before.y) * (x - before.x) / (after->x - before.x);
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
        if (chart->MakeLegendRow(row))
            rows[index] = row;
    }
    return rows;
}
