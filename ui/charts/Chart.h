#pragma once
// One chart of a chart container: its line (visibility, colour, pen), its value
// ranges, its Y axis and its points.
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ui/charts/ChartPoint.h"
#include "ui/charts/DataLabelRow.h"

// The text of a value with a precision (digits after the point) and a flag word.
using ChartValueFormatter = std::function<std::string(double value, int32_t precision, uint32_t flags)>;

// The formatters' default: fixed notation with precision digits after the
// point (0 to 17; any other precision is taken as its nearest), a point
// whatever the locale. The flag word is not used.
std::string FormatChartValue(double value, int32_t precision, uint32_t flags);

class CChart {
public:
    CChart();
    virtual ~CChart() = default;
    CChart(const CChart&) = default;
    CChart& operator=(const CChart&) = default;

    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }
    // ARGB.
    uint32_t GetColour() const { return m_Colour; }
    void SetColour(uint32_t colour) { m_Colour = colour; }
    int32_t GetDashStyle() const { return m_DashStyle; }
    void SetDashStyle(int32_t style) { m_DashStyle = style; }
    float GetPenWidth() const { return m_PenWidth; }
    void SetPenWidth(float width) { m_PenWidth = width; }
    float GetTension() const { return m_Tension; }
    void SetTension(float tension) { m_Tension = tension; }

    double GetMinX() const { return m_MinX; }
    double GetMaxX() const { return m_MaxX; }
    double GetMinY() const { return m_MinY; }
    double GetMaxY() const { return m_MaxY; }
    void SetRangeX(double low, double high);
    void SetRangeY(double low, double high);

    int32_t GetPrecisionY() const { return m_PrecisionY; }
    void SetPrecisionY(int32_t precision) { m_PrecisionY = precision; }
    int32_t GetIndex() const { return m_Index; }
    void SetIndex(int32_t index) { m_Index = index; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name)
    {
        m_Name = name;
        s_NameChanges.fetch_add(1, std::memory_order_relaxed);
    }
    // Counts every naming of any chart, so that an index of names can tell it is stale.
    static uint64_t NameChanges() { return s_NameChanges.load(std::memory_order_relaxed); }
    const std::string& GetAxisYName() const { return m_AxisYName; }
    void SetAxisYName(const std::string& name) { m_AxisYName = name; }
    const ChartValueFormatter& GetFormatterY() const { return m_FormatterY; }
    void SetFormatterY(ChartValueFormatter formatter) { m_FormatterY = std::move(formatter); }
    // The Y value's text by the chart's formatter and precision.
    std::string FormatY(double y) const;

    const std::vector<ChartPoint>& GetPoints() const { return m_Points; }
    std::vector<ChartPoint>& GetPoints() { return m_Points; }
    bool HasPoints() const { return !m_Points.empty(); }

    // The point label's row of this chart for a point (x, y).
    virtual DataLabelRow MakeDataLabelRow(const std::string& axisXName, double x, double y,
                                          const ChartValueFormatter& formatX, int32_t precisionX) const;
    // The legend's row: false for a chart that is hidden or has no point.
    bool MakeLegendRow(DataLabelRow& row) const;

    // The colour with its alpha raised to 128 when lower, so that a label's
    // line sample and texts never fade out.
    uint32_t GetLabelColour() const;

private:
    static inline std::atomic<uint64_t> s_NameChanges{0};
    bool m_bVisible = true;
    uint32_t m_Colour = 0xFF000000;
    int32_t m_DashStyle = 0;
    float m_PenWidth = 2.0f;
    float m_Tension = 0.0f;
    // Inverted, so that the first point sets them.
    double m_MinX = std::numeric_limits<double>::max();
    double m_MaxX = -std::numeric_limits<double>::max();
    double m_MinY = std::numeric_limits<double>::max();
    double m_MaxY = -std::numeric_limits<double>::max();
    int32_t m_PrecisionY = 3;
    int32_t m_Index = 0;
    std::string m_Name;
    std::string m_AxisYName = "Y";
    ChartValueFormatter m_FormatterY;
    std::vector<ChartPoint> m_Points;
};
