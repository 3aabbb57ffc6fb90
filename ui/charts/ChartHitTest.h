#pragma once
// What a press in the chart container's window grabs and where a drag takes
// it, decided without a window: the nearest point within the point-hit radius
// (to select and drag, or to pick as a range end while range picking is
// armed), else the start marker when it may move; a dragged point keeps its
// offset from the mouse and its level stays within 0..100, the start marker
// stays within the shown times and never before 0.
#include <atomic>
#include <cstdint>
#include <optional>

#include "ui/charts/ChartPlot.h"

class CChartContainerModel;

enum class ChartPressKind : uint8_t {
    None,
    // The point is selected and may be dragged.
    Point,
    // The point is a range end of the armed range picking.
    RangePick,
    StartMarker,
};

struct ChartPress {
    ChartPressKind kind = ChartPressKind::None;
    int32_t chartIndex = -1;
    int32_t pointIndex = -1;

    bool operator==(const ChartPress&) const = default;
};

// What the press depends on besides the charts.
struct ChartPressState {
    // Minutes; below 0 none.
    double startMarker = -1.0;
    // The owner lets the start marker move.
    bool startMarkerMovable = false;
    // 0 off, 1 armed, 2 after the first range end.
    uint8_t rangePickMode = 0;
};

class CChartHitTest {
public:
    static constexpr int32_t kPointHitRadius = 6;
    static constexpr int32_t kTouchPointHitRadius = 15;
    // The pixels a pressed mouse moves before a press becomes a drag.
    static constexpr double kDragThreshold = 3.0;

    // The process-wide point-hit radius in pixels (kPointHitRadius at first).
    static int32_t GetPointHitRadius() { return s_PointHitRadius.load(std::memory_order_relaxed); }
    // Radii below 1 are taken as 1.
    static void SetPointHitRadius(int32_t radius);

    // The plot and its container must outlive the hit test.
    CChartHitTest(const CChartContainerModel& container, const CChartPlot& plot,
                  int32_t radius = GetPointHitRadius());

    // The nearest point of a visible chart within the radius of the pixel;
    // on equal distance the current chart's. With onlyChart >= 0 only that
    // chart's points count.
    std::optional<ChartPress> NearestPoint(double pixelX, double pixelY, int32_t onlyChart = -1) const;
    // What a left press at the pixel grabs. While range picking is armed only
    // points of the current chart (of any visible chart when there is none)
    // count, as range ends; otherwise a point comes before the start marker.
    ChartPress WhatPressGrabs(double pixelX, double pixelY, const ChartPressState& state) const;

    // Whether the mouse has moved far enough from the press to drag.
    static bool IsDrag(double pressX, double pressY, double nowX, double nowY);
    // Where a point grabbed at (grabbedX, grabbedY) goes when the mouse moves
    // from the press pixel to the current one; none without a range.
    std::optional<PlotPoint> DraggedPoint(double grabbedX, double grabbedY, double pressX, double pressY,
                                          double nowX, double nowY) const;
    // The start marker's minutes under the mouse, within the shown times and
    // not below 0; none without a range.
    std::optional<double> DraggedStartMarker(double nowX) const;

private:
    const CChartContainerModel& m_Container;
    const CChartPlot& m_Plot;
    double m_Radius;

    static std::atomic<int32_t> s_PointHitRadius;
};
