#pragma once
// What the chart container's window shows of its charts, decided without a
// window: the X range of the visible charts across the plot's width and levels
// 0 to 100 up its height, the lines' points in pixels, the colours along each
// segment, the axes' ticks, the legend's rows and the point label's rows at
// the time cursor. The plot is the window less its margins.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/charts/ChartPoint.h"
#include "ui/charts/DataWndLayout.h"

class CChart;
class CChartContainerModel;

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const PlotPoint&) const = default;
};

// The pixels kept free around the plot, for the axes' labels.
struct PlotMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One tick of an axis: its value, its pixel along the axis and its text.
struct PlotTick {
    double value = 0.0;
    double pixel = 0.0;
    std::string text;
};

// A colour at a pixel column along a line.
struct ColourStop {
    double position = 0.0;
    uint32_t colour = 0;

    bool operator==(const ColourStop&) const = default;
};

class CChartPlot {
public:
    // The levels that the height shows, bottom to top.
    static constexpr double kLowY = 0.0;
    static constexpr double kHighY = 100.0;
    // The spacing, in pixels of the colour diagram's canvas, of the colours
    // sampled along an xy segment.
    static constexpr float kGradientSpacing = 10.0f;

    // Over the container's visible charts with points, in a window of width x
    // height pixels less the margins. The container must outlive the plot.
    CChartPlot(const CChartContainerModel& container, int32_t width, int32_t height, PlotMargins margins = {});

    // Shows low..high across the width instead of the charts' own range (the
    // container's zoom and pan); ignored unless high > low.
    void SetRangeX(double low, double high);

    // False without a visible chart with points: then nothing is drawn and no
    // x has a time.
    bool HasRange() const { return m_bHasRange; }
    double GetLowX() const { return m_LowX; }
    double GetHighX() const { return m_HighX; }

    // The plot's edges in window pixels (right and bottom inclusive).
    double Left() const { return m_Left; }
    double Top() const { return m_Top; }
    double Right() const { return m_Right; }
    double Bottom() const { return m_Bottom; }

    PlotPoint PixelOf(double x, double y) const;
    // The X under a pixel column; none without a range.
    std::optional<double> XAtPixel(int32_t pixelX) const;
    // The X and the level under a window position, unbounded; none without a range.
    std::optional<PlotPoint> ValueAtPixel(double pixelX, double pixelY) const;

    // The chart's points in pixels; none for a hidden chart.
    std::vector<PlotPoint> Line(const CChart& chart) const;
    // Between two points the straight line's level; none before the chart's
    // first point or after its last.
    static std::optional<double> ValueAt(const CChart& chart, double x);

    // The colours, ARGB, evenly spread along the segment from a to b: the
    // colour diagram's colours between the two colour values, each end the
    // point's own display colour. A point of no colour (kind 255) or without
    // a display colour stands in the chart's colour; a segment with one gets
    // just its two ends' colours.
    static std::vector<uint32_t> SegmentColours(const ChartPoint& a, const ChartPoint& b, uint32_t chartColour);
    // The colour, ARGB, of each pixel column 0..width-1 (at its middle) along
    // stops at pixels, in order: between the stops around it, else the
    // nearest stop's. None without stops.
    static std::vector<uint32_t> ColumnColours(const std::vector<ColourStop>& stops, int32_t width);
    // The colour a point's marker shows, by the same rule.
    static uint32_t PointColour(const ChartPoint& point, uint32_t chartColour);

    // Ticks along the time axis at a round step of minutes, at least
    // minSpacing pixels apart, labelled "h:mm".
    std::vector<PlotTick> TimeTicks(double minSpacing) const;
    // Ticks up the level axis every 25 per cent, labelled "50 %".
    std::vector<PlotTick> LevelTicks() const;
    // Minutes as "h:mm" (hours beyond a day go on counting), rounded to the minute.
    static std::string FormatMinutes(double minutes);

    // Each visible chart's row for its value at the time under the pixel
    // column, by chart index; none for a chart without a value there.
    DataLabelRows PointLabelRows(int32_t pixelX) const;
    // Each visible chart with points, by chart index.
    DataLabelRows LegendRows() const;

private:
    const CChartContainerModel& m_Container;
    double m_Left = 0.0;
    double m_Top = 0.0;
    double m_Right = 0.0;
    double m_Bottom = 0.0;
    bool m_bHasRange = false;
    double m_LowX = 0.0;
    double m_HighX = 0.0;
};
