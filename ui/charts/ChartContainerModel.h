#pragma once
// What a chart container holds and does apart from its window: the charts by
// chart index, each owned by the container, the container's name and X axis,
// the current chart and point, the picked points and the settings that the
// Light-over-Time pane sets. The window (ChartContainer) derives from it and
// answers the redraw and the change notification.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/charts/Chart.h"

class CLoTChart;
class CXNode;
class ILoTChartOwner;

class CChartContainerModel {
public:
    using ChartMap = std::map<int32_t, std::unique_ptr<CChart>>;
    // Picked points of the current chart by point index.
    using PickedPoints = std::map<int32_t, ChartPoint>;

    // The change notification's code, sent with a chart index or -1.
    static constexpr uint32_t kChartsChangedCode = 15;

    // The zoom states: everything shown, zoomed in, a range moved by the keys
    // away from everything.
    static constexpr uint8_t kZoomNone = 0;
    static constexpr uint8_t kZoomedIn = 7;
    static constexpr uint8_t kZoomMoved = 8;
    // The keys that move the visible range: towards later, resp. earlier times.
    static constexpr uint32_t kKeyLeft = 37;
    static constexpr uint32_t kKeyRight = 39;
    // A Light-over-Time chart holds at most this many points, and never
    // fewer than kMinPoints once it has them.
    static constexpr size_t kMaxPoints = 99;
    static constexpr size_t kMinPoints = 2;
    // The texts of the warning that refuses a point over the maximum: text
    // kTooManyPointsText with the number kTooManyPointsNumber, title kTooManyPointsTitle.
    static constexpr uint32_t kTooManyPointsText = 3100;
    static constexpr uint32_t kTooManyPointsTitle = 2161;
    static constexpr int32_t kTooManyPointsNumber = 100;
    // The range-picking mode: off, armed, first point picked.
    static constexpr uint8_t kRangePickOff = 0;
    static constexpr uint8_t kRangePickArmed = 1;
    static constexpr uint8_t kRangePickFirst = 2;
    // The level words above 100 % that a point keeps as they stand; a point
    // given kKeepLevel shows the previous point's level and sets its sign flag.
    static constexpr uint16_t kFullLevelWord = 51200;
    static constexpr uint16_t kKeepLevel = 51202;
    // The preset save dialog's title; a preset's name ends in kPresetExtension.
    static constexpr const char* kSaveChartsTitle = "Save Charts";
    static constexpr const char* kPresetExtension = ".json";
    // SaveCharts' answers.
    static constexpr uint32_t kSaveNotWritten = 0;
    static constexpr uint32_t kSaveNothingToSave = 1;
    static constexpr uint32_t kSaveWritten = 2;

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
    // index; a name already taken gets "_" and the index appended, as often
    // as it takes to make it free, so names stay unique. The points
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

    // The view that owns the container (not owned); null for none.
    ILoTChartOwner* GetOwner() const { return m_pOwner; }
    void SetOwner(ILoTChartOwner* owner) { m_pOwner = owner; }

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
    // outside the chart changes nothing. A new current point is told to the owner.
    void SelectPoint(int32_t index);
    void ClearChartSelection() { m_CurrentPoint = -1; }
    // The chart of that index, resp. the current chart, as a Light-over-Time
    // chart; null when there is none.
    CLoTChart* GetLoTChart(int32_t index) const;
    CLoTChart* GetCurrentLoTChart() const;

    const PickedPoints& GetPickedPoints() const { return m_Picks; }
    void SetPickedPoints(const PickedPoints& picks) { m_Picks = picks; }
    // Replaces the picks when chartIndex is the current chart's, and refreshes.
    void SetPickedPoints(int32_t chartIndex, const PickedPoints& picks);
    // Adds (picked) or removes one pick of the current chart and refreshes;
    // chartIndex -1 clears every pick, another chart than the current changes nothing.
    void TogglePickedPoint(int32_t chartIndex, int32_t pointIndex, const ChartPoint& point, bool picked);
    void ClearPickedPoints() { m_Picks.clear(); }
    // The first and last point index of the range the spacing acts on: from
    // the lowest to the highest pick, every point without a pick. False
    // without a current chart with points.
    bool GetPickedRange(int32_t& first, int32_t& last) const;
    // A click on a point while range picking is armed: the first click picks
    // that point (mode 2), the second picks every point from the first to it
    // and ends the mode. Either makes it the current point. False, changing
    // nothing, while the mode is off or for an index outside the chart.
    bool PickRangePoint(int32_t index);

    // Set by the Light-over-Time pane directly.
    uint8_t rangePickMode = 0;
    // At most one set. Mode 1: a point moved in time takes every later point
    // with it by the same time. Mode 2: the first and the last point stay,
    // the points between the first and the moved one and between the moved
    // one and the last are stretched or squeezed in proportion. Neither: the
    // point moves alone, between its neighbours.
    uint8_t moveMode1 = 0;
    uint8_t moveMode2 = 0;
    uint8_t optionFlag = 0;
    double startTimeOfDay = -1.0;

    // The visible X range: the zoomed or moved range, else all of the visible
    // charts (their X ranges and points). False with no visible chart with points.
    bool GetVisibleRangeX(double& low, double& high) const;
    bool GetFullRangeX(double& low, double& high) const;
    uint8_t GetZoomState() const { return m_ZoomState; }
    bool IsZoomed() const { return m_ZoomState == kZoomedIn || m_ZoomState == kZoomMoved; }
    // Key 37 moves the visible range by 1 % of its width towards later times,
    // key 39 towards earlier ones, never below 0; other keys do nothing.
    virtual void OnKey(uint32_t key);
    // Narrows the visible range by 10 % on each side, around the current
    // point when there is one; the range before goes onto the history.
    virtual void ZoomIn();
    // The range before the last zoom-in; everything once the history is empty.
    void ZoomBack();
    // Everything, with the history cleared.
    void ZoomReset();

    // Forwards to the owner's pending-changes flag.
    virtual void SetDataChanged(bool changed);
    // Deletes the current point of the current chart: never the first point,
    // never below two points; the last point only when the owner agrees.
    // The owner hears of the current point afterwards. True when deleted.
    virtual bool DeleteCurrentPoint(bool refresh);
    // Inserts a point after the current point of the current chart (the
    // chart chooses its time and values) and makes it current; a chart of 99
    // points gets none and the user is warned. True when added.
    bool AddPointAfterCurrent(bool refresh);
    // The window updates the current point's data label, resp. repaints.
    virtual void RefreshDataLabel() {}
    // Logs "ChartContainer window refreshed" and redraws.
    virtual void Refresh();

    // The current Light-over-Time chart's flags; false without one. The
    // setters notify when asked.
    bool GetLinkFlag() const;
    void SetLinkFlag(bool link, bool notify);
    bool GetLockFlag() const;
    void SetLockFlag(bool lock, bool notify);

    // Re-time the points of the picked range (all points without picks; at
    // least three) so that the xy colour changes per time, resp. the time
    // steps, are equal; the range's first and last point stay. When anything
    // moved: the data changed, the data label and the window refreshed. True
    // when anything moved.
    bool SpaceEvenlyByColour();
    bool SpaceEvenlyInTime();

    // Minutes, -1 for none.
    double GetStartMarker() const { return m_StartMarker; }
    void SetStartMarker(double minutes, bool notify);
    bool IsDraggingStartMarker() const { return m_bDraggingStartMarker; }
    // Starts a drag of the marker: only while there is one and the owner
    // repeats not once a day. False when no drag started.
    bool BeginStartMarkerDrag();
    // The marker follows the drag, never below 0.
    void DragStartMarkerTo(double minutes);
    // Drops the marker and gives its minutes to the owner's SetTime.
    void EndStartMarkerDrag();

    // The routing entry of the current Light-over-Time chart.
    CXNode* GetCurrentChartNode() const;
    void SetCurrentChartNode(CXNode* node);

    // The current point's colour, and the reference of the chart's entry
    // (made under the caller's global system lock); the current point's
    // index, -1 without one; a missing chart is a fault.
    int32_t GetCurrentPointData(std::vector<uint32_t>& objectRefs, ColourValue& colour, int32_t chartIndex) const;
    // The current point's colour from its two words (as GetWord gives them,
    // low word first); the data changed and the label refreshed when it
    // changed. False without a current point; a missing chart is a fault.
    bool SetPointColourValue(uint32_t low, uint32_t high, int32_t chartIndex);
    // The current point's level: per cent (above 100 taken as 100), 51202
    // the previous point's level (100 for the first) with the sign flag, any
    // other word above 51200 kept as it stands. With the link flag the first
    // and last point take it together. As SetPointColourValue otherwise.
    bool SetPointLevel(uint16_t level, int32_t chartIndex);
    // The colour of the current Light-over-Time chart's current point; with
    // reRead the chart is read again (the change notification) and repainted.
    void SetCurrentPointColour(const ColourValue& colour, bool reRead);
    // -1 without a current point.
    double GetCurrentPointTime() const;
    double GetCurrentPointValue() const;
    // Moves the current point as MovePoint does.
    void SetCurrentPointTime(double minutes);
    void SetCurrentPointValue(double value);

    // Moves a point of the current chart to (newX, newY) as the moving modes
    // say (see moveMode1): points keep their time order, times stay at or
    // above 0, levels within 0..100; with the lock flag no point goes past
    // the end of the chart's time range, without it the range grows; with
    // the link flag the first and the last level move together. True when
    // anything moved; the data changed then.
    bool MovePoint(int32_t index, double newX, double newY);

    // Reads a Light-over-Time preset (JSON) into a container of its own and,
    // only when all of it read, takes its charts in place of this one's;
    // the first chart becomes current and the colour kind follows its points.
    // 0 when read, else the reason (LoTPresetFile.h), the container unchanged:
    // a view keeps its chart until this has answered 0.
    uint32_t LoadCharts(const std::string& path);
    // Writes the visible current chart (all visible charts) as a preset; an
    // empty path asks in the save dialog "Save Charts". kSaveNothingToSave,
    // kSaveNotWritten when cancelled, when the name does not end in ".json"
    // or the write failed (the user is told but for a cancel), kSaveWritten.
    uint32_t SaveCharts(const std::string& path, bool all);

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
    // Every change of a chart's points (or of its names and precisions),
    // after it: kind 0 none of the points, 64 points appended, 128 a range
    // removed, 256 or 768 all replaced. The window passes it on to its chart
    // data view.
    virtual void OnChartChanged(int32_t /*chartIndex*/, uint32_t /*kind*/) {}

private:
    struct ZoomStep {
        uint8_t state;
        double low;
        double high;
    };

    bool SpaceEvenly(bool byColour);
    // Everything in view, no history.
    void ForgetZoom();
    // The current point when chartIndex is the current chart; a chart that is
    // not there is a fault.
    ChartPoint* CurrentPointOf(int32_t chartIndex) const;
    // With the link flag: the other end takes the level of the end at index.
    static void LinkEnds(std::vector<ChartPoint>& points, size_t index);
    // After a change of the current point's colour or level.
    void PointChanged();
    // The picks' copies of their points after points moved.
    void UpdatePicks();
    // Picks from the index on move by one: up after an insertion (by 1), down
    // after a deletion (by -1, the deleted point's pick goes).
    void ShiftPicks(int32_t from, int32_t by);

    // Makes the index of names whole again when charts came or went, or any chart was named since.
    void IndexNames() const;

    ChartMap m_Charts;
    // The charts' names with their indexes, so that a name is found without a
    // walk over the charts; stale when m_bNamesIndexed is clear or a chart was
    // named after m_NamesIndexedAt.
    mutable std::set<std::pair<std::string, int32_t>> m_NameIndex;
    mutable bool m_bNamesIndexed = false;
    mutable uint64_t m_NamesIndexedAt = 0;
    std::string m_Name;
    std::string m_AxisXName;
    int32_t m_PrecisionX = 3;
    ChartValueFormatter m_FormatterX;
    uint8_t m_ColourKind = 0;
    int32_t m_CurrentChart = -1;
    int32_t m_CurrentPoint = -1;
    PickedPoints m_Picks;
    ILoTChartOwner* m_pOwner = nullptr;
    // The zoomed or moved visible range, meaningful while zoomed; the ranges
    // before each zoom-in.
    uint8_t m_ZoomState = kZoomNone;
    double m_ViewLowX = 0.0;
    double m_ViewHighX = 0.0;
    std::vector<ZoomStep> m_ZoomHistory;
    double m_StartMarker = -1.0;
    bool m_bDraggingStartMarker = false;
    int32_t m_RangePickFirst = -1;
};
