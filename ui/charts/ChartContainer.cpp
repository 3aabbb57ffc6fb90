#include "ui/charts/ChartContainer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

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
}

void CChartContainer::NotifyChartsChanged(int32_t chartIndex)
{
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
