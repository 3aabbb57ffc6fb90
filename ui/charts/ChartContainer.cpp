#include "ui/charts/ChartContainer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

#include "ui/charts/ChartDataView.h"
#include "ui/charts/ChartPen.h"
#include "ui/charts/ChartPlot.h"
#include "ui/charts/DataWnd.h"

CChartContainer::CChartContainer(QWidget* parent, uint32_t labelFill, uint32_t labelBorder)
    : QWidget(parent),
      m_Legend(std::make_unique<CDataWnd>(labelFill, labelBorder)),
      m_PointLabel(std::make_unique<CDataWnd>(labelFill, labelBorder))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateLegend();
}

CChartContainer::~CChartContainer() = default;

void CChartContainer::paintEvent(QPaintEvent* /*event*/)
{
    if (m_Image.size() != size())
        m_Image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_Image.fill(QColor::fromRgba(kBackgroundColour));
    {
        QPainter painter(&m_Image);
        painter.setRenderHint(QPainter::Antialiasing);
        const CChartPlot plot(*this, width(), height());
        for (const auto& entry : GetCharts()) {
            const CChart& chart = *entry.second;
            const std::vector<PlotPoint> line = plot.Line(chart);
            if (line.empty())
                continue;
            QPolygonF polyline;
            polyline.reserve(static_cast<qsizetype>(line.size()));
            for (const PlotPoint& point : line)
                polyline.append(QPointF(point.x, point.y));
            painter.setPen(MakeChartPen(chart.GetColour(), chart.GetPenWidth(),
                                        static_cast<uint32_t>(chart.GetDashStyle())));
            if (polyline.size() == 1)
                painter.drawPoint(polyline.front());
            else
                painter.drawPolyline(polyline);
        }
        // The legend first, so that the point label lies over it.
        for (const CDataWnd* label : {m_Legend.get(), m_PointLabel.get()}) {
            if (!label->Exists() || label->isHidden())
                continue;
            const LabelRect& place = label->Layout().GetPositionRect();
            label->DrawTo(place.left, place.top, painter);
        }
    }
    QPainter window(this);
    window.drawImage(0, 0, m_Image);
}

void CChartContainer::mouseMoveEvent(QMouseEvent* event)
{
    UpdatePointLabel(static_cast<int32_t>(std::floor(event->position().x())));
    QWidget::mouseMoveEvent(event);
}

void CChartContainer::leaveEvent(QEvent* event)
{
    // No mouse, no time cursor.
    m_CursorX.reset();
    m_PointLabel->UpdateRows({}, *this, 0);
    update();
    QWidget::leaveEvent(event);
}

void CChartContainer::resizeEvent(QResizeEvent* event)
{
    UpdateLegend();
    if (m_CursorX)
        UpdatePointLabel(*m_CursorX);
    QWidget::resizeEvent(event);
}

void CChartContainer::Redraw()
{
    UpdateLegend();
    if (m_CursorX)
        UpdatePointLabel(*m_CursorX);
    update();
    SyncDataView(-1);
}

void CChartContainer::NotifyChartsChanged(int32_t chartIndex)
{
    SyncDataView(chartIndex);
    if (m_Notify)
        m_Notify(kChartsChangedCode, chartIndex);
}

void CChartContainer::UpdateLegend()
{
    m_Legend->Rows() = CChartPlot(*this, width(), height()).LegendRows();
    m_Legend->Place(*this, 0, false);
    m_Legend->ShowOrHide();
}

void CChartContainer::UpdatePointLabel(int32_t x)
{
    m_CursorX = x;
    DataLabelRows rows = CChartPlot(*this, width(), height()).PointLabelRows(x);
    if (!m_PointLabel->Exists()) {
        m_PointLabel->Rows() = std::move(rows);
        m_PointLabel->Place(*this, x, true);
        m_PointLabel->ShowOrHide();
    } else {
        m_PointLabel->UpdateRows(rows, *this, x);
    }
    update();
}

// ---- The chart data view ----

void CChartContainer::DataViewDeleter::operator()(CChartDataView* view) const { delete view; }

CChartDataView* CChartContainer::ShowDataView(int32_t chartIndex)
{
    const CChart* chart = GetChart(chartIndex);
    if (chart == nullptr || !chart->HasPoints())
        return nullptr;
    const bool made = !m_DataView;
    if (made)
        m_DataView.reset(new CChartDataView(this));
    CChartDataView& view = *m_DataView;
    const QWidget* beside = parentWidget() != nullptr ? parentWidget() : this;
    if (made)
        view.PlaceBeside(beside);
    if (view.isMinimized())
        view.showNormal();
    view.show();
    // Placed again with the frame it has once shown.
    if (made)
        view.PlaceBeside(beside);
    view.raise();
    view.ShowCalculatingLayout(chartIndex, chart->GetPoints().size());
    // The same chart again keeps the picks that still match its points.
    view.SetChartData(*chart, view.Model().GetChartIndex() != chartIndex, *this);
    return &view;
}

void CChartContainer::CloseDataView()
{
    if (!m_DataView)
        return;
    ClearPickedPoints();
    DestroyDataView();
    Refresh();
    update();
}

void CChartContainer::DestroyDataView()
{
    CChartDataView* view = m_DataView.release();
    if (view == nullptr)
        return;
    // The view may be in its own close or button event.
    view->hide();
    view->deleteLater();
}

void CChartContainer::DataViewTogglePick(int32_t chartIndex, int32_t pointIndex, const ChartPoint& point,
                                         bool picked)
{
    TogglePickedPoint(chartIndex, pointIndex, point, picked);
    update();
}

void CChartContainer::DataViewSetPicks(int32_t chartIndex, const std::map<int32_t, ChartPoint>& picks)
{
    SetPickedPoints(chartIndex, picks);
    update();
}

void CChartContainer::DataViewClose() { CloseDataView(); }

void CChartContainer::OnChartChanged(int32_t chartIndex, uint32_t /*kind*/)
{
    // The points show what changed, also for changes that came without a kind.
    SyncDataView(chartIndex);
}

void CChartContainer::SyncDataView(int32_t chartIndex)
{
    if (!m_DataView || m_bSyncingDataView)
        return;
    const int32_t shown = m_DataView->Model().GetChartIndex();
    if (shown < 0 || (chartIndex >= 0 && chartIndex != shown))
        return;
    const CChart* chart = GetChart(shown);
    if (chart == nullptr || !chart->HasPoints()) {
        CloseDataView();
        return;
    }
    const std::optional<CChartDataViewModel::Change> change = m_DataView->Model().DetectChange(*chart, *this);
    if (!change)
        return;
    m_bSyncingDataView = true;
    m_DataView->OnChartChanged(*chart, change->kind, *this, change->removed);
    m_bSyncingDataView = false;
}

void CChartContainer::contextMenuEvent(QContextMenuEvent* event)
{
    int32_t chartIndex = GetCurrentChartIndex();
    if (!HasVisibleChartWithPoints(chartIndex) && chartIndex >= 0)
        chartIndex = -1;
    const CChart* chart = FindVisibleChartWithPoints(chartIndex);
    QMenu menu(this);
    QAction* entry = menu.addAction(kDataViewEntry);
    entry->setEnabled(chart != nullptr);
    if (menu.exec(event->globalPos()) != entry || chart == nullptr)
        return;
    if (GetCurrentChartIndex() != chart->GetIndex())
        SetCurrentChart(chart->GetIndex());
    ShowDataView(chart->GetIndex());
}
