#include "ui/kit/GdipButton.h"

#include <QMouseEvent>

#include "ui/kit/ButtonFace.h"

CGdipButton::CGdipButton(QWidget* parent) : CGdipPictureWidget(parent, "GdipButton", kTooltipDelay_ms) {}

QSize CGdipButton::sizeHint() const
{
    if (!m_image.isNull())
        return m_image.size();
    if (ButtonFace::Choose(false, text().toStdString()) == ButtonFace::Kind::Text)
        return fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(2 * kTextMargin, 2 * kTextMargin);
    return {16, 16};
}

void CGdipButton::paintEvent(QPaintEvent*)
{
    const QImage& picture = ChoosePicture(isDown());
    if (picture.isNull()) {
        // No picture: the parent's background shows, with the caption, when
        // the button has one, in the picture's stead.
        if (ButtonFace::Choose(false, text().toStdString()) == ButtonFace::Kind::Text)
            PaintCaption();
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void CGdipButton::PaintCaption()
{
    QPainter painter(this);
    const bool grey = !isEnabled() || CurrentPicture() == GdipPicture::Disabled;
    painter.setPen(palette().color(grey ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText));
    // Pressed, the caption moves as a picture does.
    const QRect area = isDown() ? rect().translated(1, 1) : rect();
    painter.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void CGdipButton::enterEvent(QEnterEvent* event)
{
    NoteEnter();
    update();
    // A tooltip switched off stays off over the button.
    if (!toolTip().isEmpty())
        StartTooltipTimer();
    QAbstractButton::enterEvent(event);
}

void CGdipButton::leaveEvent(QEvent* event)
{
    m_state.MouseLeave();
    HideTooltip();
    update();
    QAbstractButton::leaveEvent(event);
}

void CGdipButton::mousePressEvent(QMouseEvent* event)
{
    // A press pops the tip, as a button's tooltip does.
    HideTooltip();
    QAbstractButton::mousePressEvent(event);
}

void CGdipButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
