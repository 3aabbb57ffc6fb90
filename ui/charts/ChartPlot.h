#pragma once
// What the chart container's window shows of its charts, decided without a
// window: the X range of the visible charts across the width and levels 0 to
// 100 up the height, the lines' points in pixels, the legend's rows and the
// point label's rows at the time cursor.
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/charts/DataWndLayout.h"

class CChart;
class CChartContainerModel;

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const PlotPoint&) const = default;
};

class CChartPlot {
public:
    // The levels that the height shows, bottom to top.
    static constexpr double kLowY = 0.0;
    static constexpr double kHighY = 100.0;

    // Over the container's visible charts with points, in a plot of width x
    // height pixels. The container must outlive the plot.
    CChartPlot(const CChartContainerModel& container, int32_t width, int32_t height);

    // False without a visible chart with points: then nothing is drawn and no
    // x has a time.
    bool HasRange() const { return m_bHasRange; }
    double GetLowX() const { return m_LowX; }
    double GetHighX() const { return m_HighX; }

    PlotPoint PixelOf(double x, double y) const;
    // The X under a pixel column; none without a range.
    std::optional<double> XAtPixel(int32_t pixelX) const;

    // The chart's points in pixels; none for a hidden chart.
    std::vector<PlotPoint> Line(const CChart& chart) const;
    // Between two points the straight line's level; none before the chart's
    // first point or after its last.
    static std::optional<double> ValueAt(const CChart& chart, double x);

    // Each visible chart's row for its value at the time under the pixel
    // column, by chart index; none for a chart without a value there.
    DataLabelRows PointLabelRows(int32_t pixelX) const;
    // Each visible chart with points, by chart index.
    DataLabelRows LegendRows() const;

private:
    const CChartContainerModel& m_Container;
    int32_t m_Width;
    int32_t m_Height;
    bool m_bHasRange = false;
    double m_LowX = 0.0;
    double m_HighX = 0.0;
};
