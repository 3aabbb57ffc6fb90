#pragma once
// A chart of the Light-over-Time pane: the level curve of one routing entry.
#include "ui/charts/Chart.h"

class CXNode;

class CLoTChart : public CChart {
public:
    // The Y axis named by language text 2654.
    CLoTChart();

    // The routing entry whose Light-over-Time data the chart shows (not owned).
    CXNode* GetNode() const { return m_pNode; }
    void SetNode(CXNode* node) { m_pNode = node; }
    // Set: the first and the last level are edited together.
    bool GetLinkFlag() const { return m_bLink; }
    void SetLinkFlag(bool link) { m_bLink = link; }
    // Set: moving a point past the end does not extend the time range.
    bool GetLockFlag() const { return m_bLock; }
    void SetLockFlag(bool lock) { m_bLock = lock; }
    // The flag that adding a chart passes on; the file readers pass true.
    bool GetAddFlag() const { return m_bAddFlag; }
    void SetAddFlag(bool flag) { m_bAddFlag = flag; }

    // The point that adding after the point at index puts into the chart:
    // midway (time, level, colour) to the next point; after the last point
    // half the last step later (one minute for a chart of one point or a
    // step of 0) with the last point's level and colour, at most at the end
    // of the time range while the lock flag is set. Its time base is the
    // point's. Index must be a point of the chart.
    ChartPoint MakePointAfter(size_t index) const;

    static constexpr uint32_t kAxisYText = 2654;

private:
    CXNode* m_pNode = nullptr;
    bool m_bLink = false;
    bool m_bLock = false;
    bool m_bAddFlag = false;
};
