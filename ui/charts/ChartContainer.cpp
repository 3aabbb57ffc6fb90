#include "ui/charts/ChartContainer.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "ui/charts/ChartDataView.h"
#include "ui/charts/ChartPen.h"
#include "ui/charts/ChartStroke.h"
#include "ui/charts/DataWnd.h"
#include "ui/charts/LoTChartOwner.h"

CChartContainer::CChartContainer(QWidget* parent, uint32_t labelFill, uint32_t labelBorder)
    : QWidget(parent),
      m_Legend(std::make_unique<CDataWnd>(labelFill, labelBorder)),
      m_PointLabel(std::make_unique<CDataWnd>(labelFill, labelBorder))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    UpdateLegend();
}

CChartContainer::~CChartContainer()
{
    if (m_OwnerView != nullptr)
        m_OwnerView->removeEventFilter(this);
}

CChartPlot CChartContainer::MakePlot(int32_t width, int32_t height) const
{
    CChartPlot plot(*this, width, height, Margins());
    double low = 0.0;
    double high = 0.0;
    if (GetVisibleRangeX(low, high))
        plot.SetRangeX(low, high);
    return plot;
}

bool CChartContainer::Create(QWidget& parent, const QRect& rect, QWidget* ownerView)
{
    if (m_OwnerView != nullptr)
        m_OwnerView->removeEventFilter(this);
    setParent(&parent);
    setGeometry(rect);
    m_OwnerView = ownerView;
    if (m_OwnerView != nullptr && m_OwnerView != this)
        m_OwnerView->installEventFilter(this);
    show();
    return true;
}

bool CChartContainer::eventFilter(QObject* watched, QEvent* event)
{
    // What the container leaves goes on to its parents, the view among them:
    // that is not sent back.
    if (watched != m_OwnerView || m_OwnerView == nullptr || m_bForwarding)
        return QWidget::eventFilter(watched, event);
    struct Forwarding {
        bool& flag;
        explicit Forwarding(bool& set) : flag(set) { flag = true; }
        ~Forwarding() { flag = false; }
    };
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const Forwarding forwarding(m_bForwarding);
        QApplication::sendEvent(this, event);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // In the container's own coordinates.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF at = mapFrom(m_OwnerView, mouse->position());
        QMouseEvent forwarded(mouse->type(), at, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                              mouse->modifiers());
        const Forwarding forwarding(m_bForwarding);
        QApplication::sendEvent(this, &forwarded);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void CChartContainer::Draw(QPainter& painter, int32_t width, int32_t height) const
{
    painter.save();
    painter.fillRect(0, 0, width, height, QColor::fromRgba(kBackgroundColour));
    painter.setRenderHint(QPainter::Antialiasing);
    const CChartPlot plot = MakePlot(width, height);
    DrawBackdrop(painter, plot);
    if (plot.HasRange()) {
        painter.save();
        // Times outside the shown range stay outside; a marker on the edge shows whole.
        const double slack = kPickRadius + 1.0;
        painter.setClipRect(QRectF(plot.Left() - slack, plot.Top() - slack, plot.Right() - plot.Left() + 2 * slack,
                                   plot.Bottom() - plot.Top() + 2 * slack));
        for (const auto& entry : GetCharts())
            DrawChart(painter, plot, *entry.second);
        for (const auto& entry : GetCharts())
            DrawPoints(painter, plot, *entry.second);
        painter.restore();
    }
    DrawOverlay(painter, plot);
    // The legend first, so that the point label lies over it.
    for (const CDataWnd* label : {m_Legend.get(), m_PointLabel.get()}) {
        if (!label->Exists() || label->isHidden())
            continue;
        const LabelRect& place = label->Layout().GetPositionRect();
        label->DrawTo(place.left, place.top, painter);
    }
    painter.restore();
}

void CChartContainer::DrawChart(QPainter& painter, const CChartPlot& plot, const CChart& chart) const
{
    const std::vector<PlotPoint> line = plot.Line(chart);
    if (line.empty())
        return;
    const std::vector<ChartPoint>& points = chart.GetPoints();
    QPen pen = MakeChartPen(chart.GetColour(), chart.GetPenWidth(), static_cast<uint32_t>(chart.GetDashStyle()));
    pen.setCapStyle(Qt::RoundCap);
    if (line.size() == 1) {
        painter.setPen(pen);
        painter.drawPoint(QPointF(line.front().x, line.front().y));
        return;
    }
    // Each segment's colours spread along it. The points follow each other in
    // time, so colours by pixel column colour the whole line (a segment
    // between two points of one time takes a single colour).
    std::vector<ColourStop> stops;
    bool plain = true;
    QPolygonF polyline;
    polyline.reserve(static_cast<qsizetype>(line.size()));
    for (size_t i = 0; i < line.size(); ++i) {
        polyline.append(QPointF(line[i].x, line[i].y));
        if (i + 1 == line.size())
            break;
        const std::vector<uint32_t>& colours = SegmentColours(points[i], points[i + 1], chart.GetColour());
        const double last = static_cast<double>(colours.size() - 1);
        for (size_t k = 0; k < colours.size(); ++k) {
            stops.push_back(ColourStop{line[i].x + (line[i + 1].x - line[i].x) * static_cast<double>(k) / last,
                                       colours[k]});
            plain = plain && colours[k] == chart.GetColour();
        }
    }
    if (!plain) {
        // A one-row picture of the columns' colours, repeated down the
        // device, is the line's brush: far quicker to fill than a gradient.
        // Wide enough for the line's end beyond the plot (the picture repeats across too).
        const int32_t width = std::max(1, static_cast<int32_t>(std::ceil(plot.Right() + kPickRadius)) + 2);
        const std::vector<uint32_t> columns = CChartPlot::ColumnColours(stops, width);
        QImage strip(width, 1, QImage::Format_ARGB32_Premultiplied);
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(0));
        for (int32_t x = 0; x < width; ++x)
            row[x] = qPremultiply(columns[static_cast<size_t>(x)]);
        // Segment by segment: one long wide line with a brush is far slower to fill.
        if (!StrokeSegmentsThroughLayer(painter, polyline, pen, strip))
            StrokeSegmentsWithBrush(painter, polyline, pen, strip);
        return;
    }
    painter.setPen(pen);
    painter.drawPolyline(polyline);
}

const std::vector<uint32_t>& CChartContainer::SegmentColours(const ChartPoint& a, const ChartPoint& b,
                                                             uint32_t chartColour) const
{
    // Enough for many charts' segments; beyond it the colours are worked out afresh.
    constexpr size_t kKept = 4096;
    const std::array<uint64_t, 4> key{a.colour.GetWord(), b.colour.GetWord(),
                                      static_cast<uint64_t>(a.displayColour) << 32 | b.displayColour, chartColour};
    if (const auto found = m_SegmentColours.find(key); found != m_SegmentColours.end())
        return found->second;
    if (m_SegmentColours.size() >= kKept)
        m_SegmentColours.clear();
    return m_SegmentColours.emplace(key, CChartPlot::SegmentColours(a, b, chartColour)).first->second;
}

void CChartContainer::DrawPoints(QPainter& painter, const CChartPlot& plot, const CChart& chart) const
{
    const std::vector<PlotPoint> line = plot.Line(chart);
    if (line.empty())
        return;
    const std::vector<ChartPoint>& points = chart.GetPoints();
    const bool isCurrent = chart.GetIndex() == GetCurrentChartIndex();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kPickColour));
    if (isCurrent)
        for (const auto& [index, picked] : GetPickedPoints())
            if (index >= 0 && static_cast<size_t>(index) < line.size())
                painter.drawEllipse(QPointF(line[index].x, line[index].y), kPickRadius, kPickRadius);

    QPen outline(QColor::fromRgba(kPointOutlineColour));
    outline.setWidthF(1.0);
    for (size_t i = 0; i < line.size(); ++i) {
        const QPointF at(line[i].x, line[i].y);
        painter.setPen(outline);
        painter.setBrush(QColor::fromRgba(CChartPlot::PointColour(points[i], chart.GetColour())));
        painter.drawEllipse(at, kPointRadius, kPointRadius);
        // A point that keeps the previous level carries a bar above it.
        if (points[i].signFlag) {
            QPen bar(QColor::fromRgba(kPointOutlineColour));
            bar.setWidthF(2.0);
            painter.setPen(bar);
            painter.drawLine(QPointF(at.x() - 5.0, at.y() - 7.0), QPointF(at.x() + 5.0, at.y() - 7.0));
        }
    }
    if (isCurrent && HasCurrentPoint()) {
        const PlotPoint& current = line[static_cast<size_t>(GetCurrentPointIndex())];
        QPen ring(QColor::fromRgba(kCurrentPointColour));
        ring.setWidthF(2.0);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(current.x, current.y), kCurrentPointRadius, kCurrentPointRadius);
    }
}

void CChartContainer::paintEvent(QPaintEvent* /*event*/)
{
    if (m_Image.size() != size())
        m_Image = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&m_Image);
        Draw(painter, width(), height());
    }
    QPainter window(this);
    window.drawImage(0, 0, m_Image);
}

void CChartContainer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF at = event->position();
    const CChartPlot plot = MakePlot(width(), height());
    const ILoTChartOwner* owner = GetOwner();
    const ChartPressState state{GetStartMarker(), owner != nullptr && owner->IsRepeatNotOneDay(), rangePickMode};
    const ChartPress press = CChartHitTest(*this, plot).WhatPressGrabs(at.x(), at.y(), state);
    switch (press.kind) {
    case ChartPressKind::Point: {
        SetCurrentChart(press.chartIndex);
        SelectPoint(press.pointIndex);
        const ChartPoint& point = GetChart(press.chartIndex)->GetPoints()[static_cast<size_t>(press.pointIndex)];
        m_Drag = Drag{press, at.x(), at.y(), point.x, point.y, plot.GetLowX(), plot.GetHighX()};
        ShowCurrentPointLabel();
        break;
    }
    case ChartPressKind::RangePick:
        SetCurrentChart(press.chartIndex);
        PickRangePoint(press.pointIndex);
        break;
    case ChartPressKind::StartMarker:
        if (BeginStartMarkerDrag())
            m_Drag = Drag{press, at.x(), at.y(), 0.0, 0.0, plot.GetLowX(), plot.GetHighX()};
        break;
    case ChartPressKind::None:
        break;
    }
    update();
}

void CChartContainer::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (m_Drag && (event->buttons() & Qt::LeftButton) != 0) {
        Drag& drag = *m_Drag;
        CChartPlot plot = MakePlot(width(), height());
        plot.SetRangeX(drag.lowX, drag.highX);
        const CChartHitTest hit(*this, plot);
        drag.moving = drag.moving || CChartHitTest::IsDrag(drag.pressX, drag.pressY, at.x(), at.y());
        if (drag.moving && drag.press.kind == ChartPressKind::Point) {
            const std::optional<PlotPoint> to =
                hit.DraggedPoint(drag.grabbedX, drag.grabbedY, drag.pressX, drag.pressY, at.x(), at.y());
            if (to && GetCurrentChartIndex() == drag.press.chartIndex &&
                MovePoint(drag.press.pointIndex, to->x, to->y)) {
                drag.moved = true;
                RefreshDataLabel();
            }
            update();
            return;
        }
        if (drag.moving && drag.press.kind == ChartPressKind::StartMarker) {
            if (const std::optional<double> minutes = hit.DraggedStartMarker(at.x()))
                DragStartMarkerTo(*minutes);
            update();
            return;
        }
    }
    UpdatePointLabel(static_cast<int32_t>(std::floor(at.x())));
    QWidget::mouseMoveEvent(event);
}

void CChartContainer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EndDrag();
    QWidget::mouseReleaseEvent(event);
}

void CChartContainer::EndDrag()
{
    if (!m_Drag)
        return;
    const Drag drag = *m_Drag;
    m_Drag.reset();
    if (drag.press.kind == ChartPressKind::StartMarker) {
        EndStartMarkerDrag();
    } else if (drag.moved) {
        // The pickers show the moved point's new level.
        if (ILoTChartOwner* owner = GetOwner())
            owner->OnChartPointChanged(false);
    }
    update();
}

void CChartContainer::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        OnKey(kKeyLeft);
        break;
    case Qt::Key_Right:
        OnKey(kKeyRight);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_CursorX)
        UpdatePointLabel(*m_CursorX);
    update();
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
    if (m_OwnerView != nullptr && m_OwnerView != this)
        m_OwnerView->update();
}

void CChartContainer::RefreshDataLabel()
{
    if (HasCurrentPoint())
        ShowCurrentPointLabel();
    else if (m_CursorX)
        UpdatePointLabel(*m_CursorX);
    update();
}

void CChartContainer::ShowCurrentPointLabel()
{
    const CChart* chart = GetCurrentChart();
    if (chart == nullptr || !HasCurrentPoint())
        return;
    const ChartPoint& point = chart->GetPoints()[static_cast<size_t>(GetCurrentPointIndex())];
    const int32_t x = static_cast<int32_t>(std::lround(MakePlot(width(), height()).PixelOf(point.x, point.y).x));
    DataLabelRows rows;
    rows[chart->GetIndex()] = chart->MakeDataLabelRow(GetAxisXName(), point.x, point.y, GetFormatterX(), GetPrecisionX());
    if (!m_PointLabel->Exists()) {
        m_PointLabel->Rows() = std::move(rows);
        m_PointLabel->Place(*this, x, true);
        m_PointLabel->ShowOrHide();
    } else {
        m_PointLabel->UpdateRows(rows, *this, x);
    }
}

void CChartContainer::NotifyChartsChanged(int32_t chartIndex)
{
    SyncDataView(chartIndex);
    if (m_Notify)
        m_Notify(kChartsChangedCode, chartIndex);
}

void CChartContainer::UpdateLegend()
{
    m_Legend->Rows() = MakePlot(width(), height()).LegendRows();
    m_Legend->Place(*this, 0, false);
    m_Legend->ShowOrHide();
}

void CChartContainer::UpdatePointLabel(int32_t x)
{
    m_CursorX = x;
    DataLabelRows rows = MakePlot(width(), height()).PointLabelRows(x);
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
