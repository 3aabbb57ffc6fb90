#pragma once
// The chart container's window: it paints its charts into a picture of its
// own (each visible chart a line of its points, each segment in the colours
// between its two points' colours, the points as small markers with the
// current one ringed and the picked ones shaded; the X range across the plot,
// levels 0 to 100 up it), then the legend at the top right and the point label
// beside the time cursor, which is the mouse's x. The same painting serves any
// painter (a printer's too). A left press selects the nearest point (a range
// end while range picking is armed) and dragging moves it, or drags the start
// marker where the owner allows; the arrow keys move the visible range. Its
// parent hears of changed charts through the change notification. What it
// shows is CChartPlot's, what a press does CChartHitTest's, what it holds and
// changes CChartContainerModel's.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/ChartHitTest.h"
#include "ui/charts/ChartPlot.h"

class CDataWnd;
class QPainter;

class CChartContainer : public QWidget, public CChartContainerModel {
    Q_OBJECT
public:
    // The code (kChartsChangedCode) and the chart index, -1 for all charts.
    using ChangeNotification = std::function<void(uint32_t code, int32_t chartIndex)>;

    // The labels' fill and border, ARGB.
    static constexpr uint32_t kLabelFillColour = 0xE6FFFFF0;
    static constexpr uint32_t kLabelBorderColour = 0xFF808080;
    static constexpr uint32_t kBackgroundColour = 0xFFFFFFFF;
    // The picked points' shade: the chart data view's pick colour.
    static constexpr uint32_t kPickColour = 0x40FFFF00;
    static constexpr uint32_t kPointOutlineColour = 0xFF404040;
    static constexpr uint32_t kCurrentPointColour = 0xFF000000;
    // Pixels.
    static constexpr double kPointRadius = 3.5;
    static constexpr double kCurrentPointRadius = 7.0;
    static constexpr double kPickRadius = 9.0;

    explicit CChartContainer(QWidget* parent = nullptr, uint32_t labelFill = kLabelFillColour,
                             uint32_t labelBorder = kLabelBorderColour);
    ~CChartContainer() override;

    void SetChangeNotification(ChangeNotification notify) { m_Notify = std::move(notify); }

    // Becomes a child of parent at rect and takes the owner view's keyboard
    // and mouse input (all but painting and help), repainting the view when
    // it refreshes. The view (not owned) may be null; it must outlive the
    // container or be given up with another Create.
    bool Create(QWidget& parent, const QRect& rect, QWidget* ownerView);
    QWidget* GetOwnerView() const { return m_OwnerView; }

    const CDataWnd& PointLabel() const { return *m_PointLabel; }
    const CDataWnd& Legend() const { return *m_Legend; }
    // The picture of the last painting.
    const QImage& Image() const { return m_Image; }

    // Paints the whole chart area of width x height into the painter: what
    // the window shows, on any device.
    void Draw(QPainter& painter, int32_t width, int32_t height) const;
    // The plot of a chart area of that size.
    CChartPlot MakePlot(int32_t width, int32_t height) const;
    // The point label shows the current point's values beside it (else the
    // values at the time cursor).
    void RefreshDataLabel() override;

protected:
    // The pixels kept around the plot; none here.
    virtual PlotMargins Margins() const { return {}; }
    // Under the charts (axes, grid) and over them (markers, symbols).
    virtual void DrawBackdrop(QPainter& /*painter*/, const CChartPlot& /*plot*/) const {}
    virtual void DrawOverlay(QPainter& /*painter*/, const CChartPlot& /*plot*/) const {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void Redraw() override;
    void NotifyChartsChanged(int32_t chartIndex) override;

private:
    void DrawChart(QPainter& painter, const CChartPlot& plot, const CChart& chart) const;
    void DrawPoints(QPainter& painter, const CChartPlot& plot, const CChart& chart) const;
    // CChartPlot::SegmentColours, kept: the same two points give the same
    // colours, and a repaint follows every mouse move.
    const std::vector<uint32_t>& SegmentColours(const ChartPoint& a, const ChartPoint& b, uint32_t chartColour) const;
    void UpdateLegend();
    void UpdatePointLabel(int32_t x);
    // The current point's own row beside it.
    void ShowCurrentPointLabel();
    void EndDrag();

    // A press in progress: what it grabbed, where, the grabbed point's values
    // and the X range shown at the press, by which the whole drag is measured
    // (a moved point may widen the range shown meanwhile).
    struct Drag {
        ChartPress press;
        double pressX = 0.0;
        double pressY = 0.0;
        double grabbedX = 0.0;
        double grabbedY = 0.0;
        double lowX = 0.0;
        double highX = 0.0;
        bool moving = false;
        bool moved = false;
    };

    // Children of this window; deleted before it.
    std::unique_ptr<CDataWnd> m_Legend;
    std::unique_ptr<CDataWnd> m_PointLabel;
    ChangeNotification m_Notify;
    QPointer<QWidget> m_OwnerView;
    // While the view's input is sent on.
    bool m_bForwarding = false;
    // By both colour values, both display colours and the chart's colour.
    mutable std::map<std::array<uint64_t, 4>, std::vector<uint32_t>> m_SegmentColours;
    std::optional<Drag> m_Drag;
    QImage m_Image;
    // The time cursor's pixel column while the mouse is over the window.
    std::optional<int32_t> m_CursorX;
};
