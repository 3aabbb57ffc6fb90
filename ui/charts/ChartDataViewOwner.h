#pragma once
// What the chart data view tells the chart container that owns it: the
// points the user picks in the table, and that the view is to close.
#include <cstdint>
#include <map>

#include "ui/charts/ChartPoint.h"

class IChartDataViewOwner {
public:
    virtual ~IChartDataViewOwner() = default;
    // One pick added or removed; chart index -1 clears every pick.
    virtual void DataViewTogglePick(int32_t chartIndex, int32_t pointIndex, const ChartPoint& point,
                                    bool picked) = 0;
    // The view's whole pick set by point index, after the view matched its
    // picks again. (Spelled out: the container has a name of its own for it.)
    virtual void DataViewSetPicks(int32_t chartIndex, const std::map<int32_t, ChartPoint>& picks) = 0;
    // The view is done: the owner clears its picks and destroys the view.
    virtual void DataViewClose() = 0;
};
