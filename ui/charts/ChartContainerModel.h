#pragma once
// What a chart container holds and does apart from its window: the charts by
// chart index, each owned by the container, the container's name and X axis,
// the current chart and point, the picked points and the settings that the
// Light-over-Time pane sets. The window (ChartContainer) derives from it and
// answers the redraw and the change notification.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/charts/Chart.h"

class CChartContainerModel {
public:
    using ChartMap = std::map<int32_t, std::unique_ptr<CChart>>;
    // Picked points of the current chart by point index.
    using PickedPoints = std::map<int32_t, ChartPoint>;

    // The change notification's code, sent with a chart index or -1.
    static constexpr uint32_t kChartsChangedCode = 15;

    CChartContainerModel();
    virtual ~CChartContainerModel();
    CChartContainerModel(const CChartContainerModel&) = delete;
    CChartContainerModel& operator=(const CChartContainerModel&) = delete;

    const ChartMap& GetCharts() const { return m_Charts; }
    // The position of the chart with that index, or the map's end.
    ChartMap::const_iterator FindChartByIndex(int32_t index) const { return m_Charts.find(index); }
    CChart* GetChart(int32_t index) const;
    const std::vector<ChartPoint>* GetChartPoints(int32_t index) const;

    // Adds a Light-over-Time chart one above the highest index (0 for the
    // first) and answers its index. An empty name becomes "Cnart_" and the
    // index, a name already taken gets "_" and the index appended. The points
    // are sorted by X; the X range runs from the first to the last point, the
    // Y range is 0..100.
    int32_t AddChart(bool visible, bool addFlag, const std::string& name, const std::string& axisYName,
                     int32_t precisionY, int32_t dashStyle, float penWidth, float tension, uint32_t colour,
                     const std::vector<ChartPoint>& points, bool redraw);
    // Nothing when there is no chart of that index.
    void RemoveChart(int32_t index, bool redraw);
    void RemoveAllCharts(bool redraw);
    // Back to the settings of a new container; without keepCharts every chart
    // goes too. viewSettings also resets the pane's modes and the start marker.
    void ResetContainer(bool keepCharts, bool viewSettings);

    // -1 when no chart has the name.
    int32_t GetChartIndexByName(const std::string& name) const;
    // The chart of that index when it is visible and has a point; for -1 the
    // first such chart by index.
    CChart* FindVisibleChartWithPoints(int32_t index) const;
    bool HasVisibleChartWithPoints(int32_t index) const { return FindVisibleChartWithPoints(index) != nullptr; }

    std::string GetContainerName() const { return m_Name; }
    void SetContainerName(std::string name) { m_Name = std::move(name); }
    std::string GetAxisXName() const { return m_AxisXName; }
    std::string GetXAxisName() const { return m_AxisXName; }
    void SetAxisXName(const std::string& name, bool redraw);
    // The container's X-axis name and the chart's Y-axis name.
    void SetAxisNames(int32_t chartIndex, const std::string& axisXName, const std::string& axisYName);
    int32_t GetPrecisionX() const { return m_PrecisionX; }
    void SetPrecisionX(int32_t precision, bool redraw);
    const ChartValueFormatter& GetFormatterX() const { return m_FormatterX; }
    void SetFormatterX(ChartValueFormatter formatter) { m_FormatterX = std::move(formatter); }
    // The X value's text by the container's formatter and precision.
    std::string FormatX(double x) const;

    // 16 xy, 32 colour temperature, 255 intensity; 0 unset.
    uint8_t GetColourKind() const { return m_ColourKind; }
    // Nothing when unchanged; with convert the current chart's points take
    // the kind (xy and colour temperature turn into each other).
    void SetColourKind(uint8_t kind, bool convert);

    // -1 for none.
    int32_t GetCurrentChartIndex() const { return m_CurrentChart; }
    void SetCurrentChart(int32_t index);
    CChart* GetCurrentChart() const { return GetChart(m_CurrentChart); }
    int32_t GetCurrentPointIndex() const { return m_CurrentPoint; }
    bool HasCurrentPoint() const;
    // Makes that point the current point of the current chart; an index
    // outside the chart changes nothing.
    void SelectPoint(int32_t index);
    void ClearChartSelection() { m_CurrentPoint = -1; }

    const PickedPoints& GetPickedPoints() const { return m_Picks; }
    void SetPickedPoints(const PickedPoints& picks) { m_Picks = picks; }
    void ClearPickedPoints() { m_Picks.clear(); }

    // Set by the Light-over-Time pane directly.
    uint8_t rangePickMode = 0;
    uint8_t moveMode1 = 0;
    uint8_t moveMode2 = 0;
    uint8_t optionFlag = 0;
    double startTimeOfDay = -1.0;

    // Reads the chart file into a container of its own and, when that gives
    // 0, takes its charts and settings over; any other status leaves this
    // container as it was. Answers the status.
    int32_t ReplaceContainerCharts(const std::string& path);
    // Takes the charts, name, X-axis name and X precision of another
    // container, which keeps no chart.
    void TakeChartsOf(CChartContainerModel& other);

protected:
    // The window lays out and repaints when asked to redraw.
    virtual void Redraw() {}
    // The notification of code 15 to the window's parent.
    virtual void NotifyChartsChanged(int32_t /*chartIndex*/) {}

private:
    ChartMap m_Charts;
    std::string m_Name;
    std::string m_AxisXName;
    int32_t m_PrecisionX = 3;
    ChartValueFormatter m_FormatterX;
    uint8_t m_ColourKind = 0;
    int32_t m_CurrentChart = -1;
    int32_t m_CurrentPoint = -1;
    PickedPoints m_Picks;
};
