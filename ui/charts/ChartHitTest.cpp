/*
 * Decides what a press at a pixel takes hold of in the plot, and turns the movement that follows
 * into chart values. WhatPressGrabs tries its targets in a fixed order and leaves the search for
 * points to NearestPoint. The plot does the conversion between pixels and values, and where it has
 * no answer the results here are empty.
 */
#include "ui/charts/ChartHitTest.h"

#include <algorithm>
#include <cmath>

#include "ui/charts/ChartContainerModel.h"

std::atomic<int32_t> CChartHitTest::s_PointHitRadius{CChartHitTest::kPointHitRadius};

void CChartHitTest::SetPointHitRadius(int32_t radius)
{
    // Relaxed order is enough because the number stands alone and publishes no other data.
    s_PointHitRadius.store(std::max(radius, 1), std::memory_order_relaxed);
}

CChartHitTest::CChartHitTest(const CChartContainerModel& container, const CChartPlot& plot, int32_t radius)
    : m_Container(container), m_Plot(plot), m_Radius(static_cast<double>(std::max(radius, 1)))
{
}

std::optional<ChartPress> CChartHitTest::NearestPoint(double pixelX, double pixelY, int32_t onlyChart) const
{
    if (!m_Plot.HasRange())
        return std::nullopt;
    std::optional<ChartPress> nearest;
    double nearestDistance = 0.0;
    bool nearestIsCurrent = false;
    const int32_t current = m_Container.GetCurrentChartIndex();
    for (const auto& [index, chart] : m_Container.GetCharts()) {
        if (onlyChart >= 0 && index != onlyChart)
            continue;
        const std::vector<PlotPoint> line = m_Plot.Line(*chart);
        for (size_t i = 0; i < line.size(); ++i) {
            const double distance = std::hypot(line[i].x - pixelX, line[i].y - pixelY);
            // A point exactly on the radius still counts as hit.
            if (distance > m_Radius)
                continue;
            const bool isCurrent = index == current;
            // The nearer point wins. At equal distance a point of the current chart replaces one
            // of another chart; otherwise the first found stays.
            const bool better = !nearest || distance < nearestDistance ||
                                (distance == nearestDistance && isCurrent && !nearestIsCurrent);
            if (!better)
                continue;
            nearest = ChartPress{ChartPressKind::Point, index, static_cast<int32_t>(i)};
            nearestDistance = distance;
            nearestIsCurrent = isCurrent;
        }
    }
    return nearest;
}

ChartPress CChartHitTest::WhatPressGrabs(double pixelX, double pixelY, const ChartPressState& state) const
{
    if (state.rangePickMode != 0) {
        // Without a current chart the -1 makes NearestPoint search all charts.
        const int32_t current = m_Container.GetCurrentChart() != nullptr ? m_Container.GetCurrentChartIndex() : -1;
        std::optional<ChartPress> end = NearestPoint(pixelX, pixelY, current);
        if (!end)
            return {};
        end->kind = ChartPressKind::RangePick;
        return *end;
    }
    // Points come before the start marker, so one lying on the marker can still be grabbed.
    if (const std::optional<ChartPress> point = NearestPoint(pixelX, pixelY))
        return *point;
    if (state.startMarkerMovable && state.startMarker >= 0.0 && m_Plot.HasRange() && pixelY >= m_Plot.Top() - m_Radius &&
        pixelY <= m_Plot.Bottom() + m_Radius) {
        const double markerX = m_Plot.PixelOf(state.startMarker, CChartPlot::kLowY).x;
        if (std::abs(markerX - pixelX) <= m_Radius)
            return ChartPress{ChartPressKind::StartMarker, -1, -1};
    }
    return {};
}

bool CChartHitTest::IsDrag(double pressX, double pressY, double nowX, double nowY)
{
    // Each axis is tested alone, so a diagonal move just short of the threshold on both is no
    // drag.
    return std::abs(nowX - pressX) >= kDragThreshold || std::abs(nowY - pressY) >= kDragThreshold;
}

std::optional<PlotPoint> CChartHitTest::DraggedPoint(double grabbedX, double grabbedY, double pressX, double pressY,
                                                     double nowX, double nowY) const
{
    const std::optional<PlotPoint> from = m_Plot.ValueAtPixel(pressX, pressY);
    const std::optional<PlotPoint> to = m_Plot.ValueAtPixel(nowX, nowY);
    if (!from || !to)
        return std::nullopt;
    // Adding the movement keeps the gap between press and point: a point at 10 pressed at 10.5 and
    // dragged to 12.5 lands on 12. Only Y is limited.
    return PlotPoint{grabbedX + (to->x - from->x),
                     std::clamp(grabbedY + (to->y - from->y), CChartPlot::kLowY, CChartPlot::kHighY)};
}

std::optional<double> CChartHitTest::DraggedStartMarker(double nowX) const
{
    const std::optional<PlotPoint> at = m_Plot.ValueAtPixel(nowX, m_Plot.Top());
    if (!at)
        return std::nullopt;
    // Held to the plot's range first, then to zero: with a range of -5 to 20, a drag to -3 gives
    // 0.
    return std::max(0.0, std::clamp(at->x, m_Plot.GetLowX(), m_Plot.GetHighX()));
}
