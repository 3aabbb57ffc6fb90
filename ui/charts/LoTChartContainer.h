#pragma once
// The Light-over-Time pane's chart container: the level curve of a routing
// entry against time. Around the plot it keeps room for its axes: the levels
// 0 to 100 % down the left, the times as "h:mm" along the bottom, with a
// light grid. Over the curve it draws the start marker and the start time of
// day as vertical lines and, while the current chart's flags are set, the lock
// and the link symbol at the plot's top left. In touch mode the charts' point
// hits widen to the touch radius.
#include <QRectF>

#include <cstdint>

#include "ui/charts/ChartContainer.h"

class CLoTChartContainer : public CChartContainer {
    Q_OBJECT
public:
    static constexpr PlotMargins kMargins{46, 10, 14, 22};
    // The pixels kept at least between two time labels.
    static constexpr double kTimeLabelSpacing = 64.0;
    static constexpr uint32_t kAxisColour = 0xFF808080;
    static constexpr uint32_t kGridColour = 0xFFE6E6E6;
    static constexpr uint32_t kAxisTextColour = 0xFF303030;
    static constexpr uint32_t kStartMarkerColour = 0xFF1060D0;
    static constexpr uint32_t kTimeOfDayColour = 0xFF20A040;
    static constexpr uint32_t kSymbolColour = 0xFF505050;

    // No charts, no colour kind.
    explicit CLoTChartContainer(QWidget* parent = nullptr);

    // Where the lock and the link symbol stand in a plot.
    static QRectF LockSymbolRect(const CChartPlot& plot);
    static QRectF LinkSymbolRect(const CChartPlot& plot);

protected:
    PlotMargins Margins() const override { return kMargins; }
    void DrawBackdrop(QPainter& painter, const CChartPlot& plot) const override;
    void DrawOverlay(QPainter& painter, const CChartPlot& plot) const override;

private:
    void DrawMarker(QPainter& painter, const CChartPlot& plot, double minutes, uint32_t colour,
                    Qt::PenStyle style) const;
};
