/*
 * Paints what surrounds the curve. DrawBackdrop lays down the grid, the tick labels and the frame;
 * DrawOverlay adds the two time markers and the flag symbols. Both take their geometry from the
 * plot handed in, whose ticks already carry pixel positions, and both save and restore the painter
 * so that no pen, brush or font carries over into later drawing. DrawMarker changes the pen
 * without saving it and relies on its caller for that.
 */
#include "ui/charts/LoTChartContainer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include "model/ApplicationState.h"

namespace {

QFont AxisFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(7);
    return font;
}

QPen PenOf(uint32_t colour, double width, Qt::PenStyle style = Qt::SolidLine)
{
    // fromRgba keeps the alpha of the top byte; the plain QColor constructor from a QRgb would
    // drop it.
    QPen pen(QColor::fromRgba(colour));
    pen.setWidthF(width);
    pen.setStyle(style);
    return pen;
}

} // namespace

CLoTChartContainer::CLoTChartContainer(QWidget* parent) : CChartContainer(parent)
{
    // The radius is set by a static call, not on this container, so it also applies to hit tests
    // made elsewhere.
    if (GetApplicationState().IsTouch())
        CChartHitTest::SetPointHitRadius(CChartHitTest::kTouchPointHitRadius);
}

QRectF CLoTChartContainer::LockSymbolRect(const CChartPlot& plot)
{
    return QRectF(plot.Left() + 6.0, plot.Top() + 6.0, 12.0, 15.0);
}

QRectF CLoTChartContainer::LinkSymbolRect(const CChartPlot& plot)
{
    // Starts 6 pixels right of the lock symbol, which ends at 18, and shares its vertical centre:
    // 8 + 11 / 2 and 6 + 15 / 2 are both 13.5.
    return QRectF(plot.Left() + 24.0, plot.Top() + 8.0, 20.0, 11.0);
}

void CLoTChartContainer::DrawBackdrop(QPainter& painter, const CChartPlot& plot) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFont font = AxisFont();
    // Measured for the painter's own device, so that the label offsets fit its resolution.
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    const QRectF area(plot.Left(), plot.Top(), plot.Right() - plot.Left(), plot.Bottom() - plot.Top());

    for (const PlotTick& tick : plot.LevelTicks()) {
        painter.setPen(PenOf(kGridColour, 1.0));
        painter.drawLine(QPointF(area.left(), tick.pixel), QPointF(area.right(), tick.pixel));
        const QString text = QString::fromStdString(tick.text);
        painter.setPen(PenOf(kAxisTextColour, 1.0));
        // drawText takes the baseline, not the middle of the text. With an ascent of 8 and a
        // descent of 2 the baseline goes 3 pixels below the tick, which centres the label on its
        // grid line.
        painter.drawText(QPointF(area.left() - 4.0 - metrics.horizontalAdvance(text),
                                 tick.pixel + (metrics.ascent() - metrics.descent()) / 2.0),
                         text);
    }
    if (plot.HasRange()) {
        for (const PlotTick& tick : plot.TimeTicks(kTimeLabelSpacing)) {
            painter.setPen(PenOf(kGridColour, 1.0));
            painter.drawLine(QPointF(tick.pixel, area.top()), QPointF(tick.pixel, area.bottom()));
            painter.setPen(PenOf(kAxisColour, 1.0));
            painter.drawLine(QPointF(tick.pixel, area.bottom()), QPointF(tick.pixel, area.bottom() + 3.0));
            const QString text = QString::fromStdString(tick.text);
            painter.setPen(PenOf(kAxisTextColour, 1.0));
            painter.drawText(QPointF(tick.pixel - metrics.horizontalAdvance(text) / 2.0,
                                     area.bottom() + 4.0 + metrics.ascent()),
                             text);
        }
    }
    painter.setPen(PenOf(kAxisColour, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
    painter.restore();
}

void CLoTChartContainer::DrawMarker(QPainter& painter, const CChartPlot& plot, double minutes, uint32_t colour,
                                    Qt::PenStyle style) const
{
    // A marker outside the shown range would be drawn over the axis labels; one exactly on either
    // bound is still drawn.
    if (minutes < plot.GetLowX() || minutes > plot.GetHighX())
        return;
    const double x = plot.PixelOf(minutes, CChartPlot::kLowY).x;
    painter.setPen(PenOf(colour, 2.0, style));
    painter.drawLine(QPointF(x, plot.Top()), QPointF(x, plot.Bottom()));
}

void CLoTChartContainer::DrawOverlay(QPainter& painter, const CChartPlot& plot) const
{
    painter.save();
    if (plot.HasRange()) {
        // A start time of day of 0 is none; midnight would lie on the axis anyway.
        if (startTimeOfDay > 0.0)
            DrawMarker(painter, plot, startTimeOfDay, kTimeOfDayColour, Qt::DotLine);
        // Only a negative marker means none, so a start at minute 0 is drawn here.
        if (GetStartMarker() >= 0.0)
            DrawMarker(painter, plot, GetStartMarker(), kStartMarkerColour, Qt::DashLine);
    }
    painter.setBrush(Qt::NoBrush);
    if (GetLockFlag()) {
        // A padlock: the shackle's arch over a filled body.
        const QRectF box = LockSymbolRect(plot);
        const QRectF body(box.left(), box.top() + box.height() * 0.45, box.width(), box.height() * 0.55);
        painter.setPen(PenOf(kSymbolColour, 2.0));
        QPainterPath shackle;
        shackle.moveTo(box.left() + 2.5, body.top());
        shackle.lineTo(box.left() + 2.5, box.top() + 4.0);
        // Starts at the left end of the arch (180 degrees) and sweeps clockwise over the top to
        // the right end, since Qt counts positive angles anticlockwise.
        shackle.arcTo(QRectF(box.left() + 2.5, box.top(), box.width() - 5.0, 8.0), 180.0, -180.0);
        shackle.lineTo(box.right() - 2.5, body.top());
        painter.drawPath(shackle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kSymbolColour));
        painter.drawRect(body);
        painter.setBrush(Qt::NoBrush);
    }
    if (GetLinkFlag()) {
        // Two chain links, overlapping.
        const QRectF box = LinkSymbolRect(plot);
        painter.setPen(PenOf(kSymbolColour, 2.0));
        // In a box 20 wide each link is 12 wide, so the two overlap by 4 in the middle.
        const double linkWidth = box.width() * 0.6;
        painter.drawRoundedRect(QRectF(box.left(), box.top(), linkWidth, box.height()), 5.0, 5.0);
        painter.drawRoundedRect(QRectF(box.right() - linkWidth, box.top(), linkWidth, box.height()), 5.0, 5.0);
    }
    painter.restore();
}
