/*
 * Turns Qt events into calls on the slider model and paints the result. The background lives in a
 * cached image that is redrawn only while the model's dirty flag is set; a paint copies that image
 * and puts the thumb on top. Mouse input goes to the model first, then to the owner's handler,
 * then to MoveThumb, which requests a repaint of the rows involved. SetValue and Step move the
 * thumb without calling the handler.
 */
#include "ui/colour/GradientSlider.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

namespace {

using Model = CGradientSliderModel;

// The rows a thumb at the row covers, with a row more below for its outline.
QRect ThumbStrip(int row, int width) { return QRect(0, row - Model::kStripHalf, width, Model::kStripHeight + 1); }

} // namespace

CGradientSlider::CGradientSlider(std::unique_ptr<CGradientSliderModel> model, unsigned notifyMessage,
                                 const QColor& background, QWidget* parent)
    : QWidget(parent), m_model(std::move(model)), m_notifyMessage(notifyMessage), m_backgroundColour(background)
{
    // The cached picture covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // WA_OpaquePaintEvent promises Qt that no pixel is left uncovered, so a translucent colour
    // from the caller is made opaque before it fills the picture.
    m_backgroundColour.setAlpha(255);
}

CGradientSlider::CGradientSlider(double minimum, double maximum, double initial, unsigned notifyMessage,
                                 const QColor& background, double pageStep, double lineStep, bool minimumAtTop,
                                 QWidget* parent)
    : CGradientSlider(
          std::make_unique<CGradientSliderModel>(minimum, maximum, initial, pageStep, lineStep, minimumAtTop),
          notifyMessage, background, parent)
{
}

CGradientSlider::~CGradientSlider() = default;

void CGradientSlider::SetValue(double value)
{
    if (m_model->SetValue(value))
        MoveThumb();
}

void CGradientSlider::ShowThumb(bool show)
{
    if (m_model->ShowThumb(show))
        MoveThumb();
}

bool CGradientSlider::Step(double delta)
{
    if (!m_model->Step(delta))
        return false;
    MoveThumb();
    return true;
}

void CGradientSlider::PaintGradient(QPainter& /*painter*/) {}

void CGradientSlider::InvalidateBackground()
{
    m_model->SetBackgroundDirty(true);
    update();
}

void CGradientSlider::Notify()
{
    if (m_notifyHandler)
        m_notifyHandler(m_controlId, 0);
}

// ---- Painting -------------------------------------------------------------------

void CGradientSlider::paintEvent(QPaintEvent* /*event*/)
{
    if (width() <= 0 || height() <= 0)
        return;
    // A new image has undefined pixels. The dirty flag starts set and every resize sets it again,
    // so the fill below runs before such an image is shown.
    if (m_background.isNull())
        m_background = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (m_model->IsBackgroundDirty()) {
        m_background.fill(m_backgroundColour);
        QPainter picture(&m_background);
        PaintGradient(picture);
        m_model->SetBackgroundDirty(false);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_background);
    if (m_model->ThumbShown())
        DrawThumb(painter);
}

void CGradientSlider::DrawThumb(QPainter& painter)
{
    // Records the row as drawn, which MoveThumb needs later to erase this thumb. At row 100 the
    // diamond spans rows 94 to 106 and its strip rows 93 to 107.
    const int row = m_model->TakeThumbRowToDraw();
    const int cx = m_model->ThumbColumn();
    const int d = Model::kThumbHalfSize;
    const QPolygon diamond({QPoint(cx, row - d), QPoint(cx + d, row), QPoint(cx, row + d), QPoint(cx - d, row)});
    painter.save();
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::white);
    painter.drawPolygon(diamond);
    painter.restore();
}

void CGradientSlider::MoveThumb()
{
    if (m_background.isNull()) {
        update();
        return;
    }
    // Only the strips under the thumb as drawn and where it goes now; the
    // paint restores them from the cached picture.
    QRegion strips(ThumbStrip(m_model->DrawnThumbRow(), width()));
    // Several moves may come before one paint: the drawn row changes only in DrawThumb, and
    // update() adds the regions together.
    strips += ThumbStrip(m_model->ThumbRow(), width());
    update(strips);
}

// ---- Events -----------------------------------------------------------------------

void CGradientSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_background.isNull() && m_background.size() != size())
        m_background = QImage();
    m_model->Resize(width(), height());
    update();
}

void CGradientSlider::mousePressEvent(QMouseEvent* event)
{
    // The press grabs the mouse until the release (Qt's implicit grab).
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const bool notify = m_model->Press(at.x(), at.y());
        if (notify)
            Notify();
        // Needed without a notification too: a press on the place of a hidden thumb only makes it
        // visible.
        MoveThumb();
    }
    QWidget::mousePressEvent(event);
}

void CGradientSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press, so the second of two quick clicks
    // makes its page step here.
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        if (m_model->DoubleClick(at.x(), at.y())) {
            Notify();
            MoveThumb();
        }
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CGradientSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A move event names no button of its own, so the held buttons are tested.
    if (m_model->Drag(at.y(), (event->buttons() & Qt::LeftButton) != 0)) {
        Notify();
        MoveThumb();
    }
    QWidget::mouseMoveEvent(event);
}
