/*
 * Draws the swatch and turns presses into notices, while the model decides what each half shows
 * and which rows count as the top. The setters store in the model and schedule a repaint;
 * paintEvent then asks the model for both halves. A press leaves the stored colours alone and only
 * calls the owner's handler.
 */
#include "ui/colour/CCTSample.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/kit/ColourRef.h"

namespace {

void PaintHalf(QPainter& painter, const QRect& half, const CCCTSampleModel::HalfPaint& paint, const QColor& window)
{
    using Fill = CCCTSampleModel::HalfPaint::Fill;
    switch (paint.fill) {
    case Fill::kColour:
        painter.fillRect(half, FromColourRef(paint.colour));
        break;
    case Fill::kCrossed:
        painter.fillRect(half, window);
        // Width 0 makes a cosmetic pen, one pixel wide under any transform.
        painter.setPen(QPen(Qt::red, 0.0));
        painter.drawLine(half.topLeft(), half.bottomRight());
        painter.drawLine(half.bottomLeft(), half.topRight());
        break;
    case Fill::kNone:
        break;
    }
}

} // namespace

CCCTSample::CCCTSample(unsigned notifyMessage, QWidget* parent) : QWidget(parent), m_notifyMessage(notifyMessage) {}

void CCCTSample::SetBeforeColour(const ColourValue& colour)
{
    m_model.SetBeforeColour(colour);
    update();
}

void CCCTSample::SetAfterColour(const ColourValue& colour)
{
    m_model.SetAfterColour(colour);
    update();
}

void CCCTSample::SetAfterPoint(double x, double y)
{
    m_model.SetAfterPoint(x, y);
    update();
}

void CCCTSample::paintEvent(QPaintEvent* /*event*/)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Base);
    PaintHalf(painter, QRect(0, 0, w, h / 2), m_model.TopHalf(), window);
    // The bottom half takes the odd row: a height of 25 splits into 12 and 13, leaving no gap.
    PaintHalf(painter, QRect(0, h / 2, w, h - h / 2), m_model.BottomHalf(), window);
    painter.setPen(QPen(Qt::black, 0.0));
    painter.setBrush(Qt::NoBrush);
    // The outline reaches one pixel past the size given, so the minus one keeps its right and
    // bottom edges inside the widget.
    painter.drawRect(0, 0, w - 1, h - 1);
    painter.drawLine(0, h / 2, w - 1, h / 2);
}

void CCCTSample::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton &&
        CCCTSampleModel::PressRestoresBefore(event->position().toPoint().y(), height()) && m_notifyHandler)
        m_notifyHandler(m_controlId, 1);
    QWidget::mousePressEvent(event);
}
