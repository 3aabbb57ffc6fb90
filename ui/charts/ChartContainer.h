#pragma once
// The chart container's window: it paints its charts into a picture of its
// own (each visible chart a line of its points, the X range across the width,
// levels 0 to 100 up the height), then the legend at the top right and the
// point label beside the time cursor, which is the mouse's x. Its parent hears
// of changed charts through the change notification. What it shows is
// CChartPlot's, what it holds CChartContainerModel's.
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/ChartDataViewOwner.h"

class CChartDataView;
class CDataWnd;

class CChartContainer : public QWidget, public CChartContainerModel, public IChartDataViewOwner {
    Q_OBJECT
public:
    // The code (kChartsChangedCode) and the chart index, -1 for all charts.
    using ChangeNotification = std::function<void(uint32_t code, int32_t chartIndex)>;

    // The labels' fill and border, ARGB.
    static constexpr uint32_t kLabelFillColour = 0xE6FFFFF0;
    static constexpr uint32_t kLabelBorderColour = 0xFF808080;
    static constexpr uint32_t kBackgroundColour = 0xFFFFFFFF;

    explicit CChartContainer(QWidget* parent = nullptr, uint32_t labelFill = kLabelFillColour,
                             uint32_t labelBorder = kLabelBorderColour);
    ~CChartContainer() override;

    void SetChangeNotification(ChangeNotification notify) { m_Notify = std::move(notify); }

    const CDataWnd& PointLabel() const { return *m_PointLabel; }
    const CDataWnd& Legend() const { return *m_Legend; }
    // The picture of the last painting.
    const QImage& Image() const { return m_Image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void Redraw() override;
    void NotifyChartsChanged(int32_t chartIndex) override;

private:
    void UpdateLegend();
    void UpdatePointLabel(int32_t x);

    // Children of this window; deleted before it.
    std::unique_ptr<CDataWnd> m_Legend;
    std::unique_ptr<CDataWnd> m_PointLabel;
    ChangeNotification m_Notify;
    QImage m_Image;
    // The time cursor's pixel column while the mouse is over the window.
    std::optional<int32_t> m_CursorX;

    // ---- The chart data view: a top-level window of one chart's points,
    // made on the first request and destroyed when closed. ----
public:
    // Shows the chart's points, making the view on the first request; a
    // minimised view is restored. Null when there is no such chart.
    CChartDataView* ShowDataView(int32_t chartIndex);
    // The view, null while there is none.
    CChartDataView* DataView() const { return m_DataView.get(); }
    // Clears the picks, repaints and destroys the view.
    void CloseDataView();
    // The view goes (after the event it is in).
    void DestroyDataView();

    void DataViewTogglePick(int32_t chartIndex, int32_t pointIndex, const ChartPoint& point, bool picked) override;
    void DataViewSetPicks(int32_t chartIndex, const std::map<int32_t, ChartPoint>& picks) override;
    void DataViewClose() override;

    // The context menu's entry that shows the current chart's points.
    static constexpr const char* kDataViewEntry = "Chart Data View";

protected:
    void OnChartChanged(int32_t chartIndex, uint32_t kind) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Passes a change of the chart shown on to the view: the kind the change
    // shows in the points (chartIndex -1: whichever chart it shows).
    void SyncDataView(int32_t chartIndex);

    struct DataViewDeleter {
        void operator()(CChartDataView* view) const;
    };
    std::unique_ptr<CChartDataView, DataViewDeleter> m_DataView;
    // Set while a change is passed on: the view's picks refresh the container.
    bool m_bSyncingDataView = false;
};
