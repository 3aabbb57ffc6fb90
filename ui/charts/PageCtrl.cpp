/*
 * Paints a page button entirely by hand and keeps its hover flag current. paintEvent layers a
 * black plate, an inset face and an arrow; the face colour follows the enabled state and the hover
 * flag, the arrow's shape the two flags given at construction. Entering and leaving flip the hover
 * flag and ask for a repaint.
 */
#include "ui/charts/PageCtrl.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "ui/kit/RoundRectPath.h"

namespace {

constexpr qreal kCornerRadius = 2.0;
constexpr qreal kInset = 4.0;
constexpr qreal kOutlineWidth = 2.0;
constexpr qreal kArrowWidth = 3.0;

} // namespace

CPageCtrl::CPageCtrl(int32_t commandId, bool doubleArrow, bool right, QWidget* parent)
    : QAbstractButton(parent), m_CommandId(commandId), m_bDoubleArrow(doubleArrow), m_bRight(right)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void CPageCtrl::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, width(), height());
    QPainterPath path;
    AddRoundRectToPath(path, whole, kCornerRadius, true);
    painter.fillPath(path, Qt::black);

    const QRectF face = whole.adjusted(kInset, kInset, -kInset, -kInset);
    AddRoundRectToPath(path, face, kCornerRadius, true);
    // Disabled wins over hover, so a greyed button does not light up under the mouse.
    const uint32_t colour = !isEnabled() ? kDisabledColour : m_bHover ? kHoverColour : kFaceColour;
    painter.fillPath(path, QColor::fromRgba(colour));
    painter.setPen(QPen(Qt::white, kOutlineWidth));
    painter.drawPath(path);

    // The arrow points left; a right one is the same turned about the centre.
    const QPointF centre = face.center();
    // Rotation turns about the origin, so the origin has to move to the face's centre first; the
    // arrow's coordinates are relative to it.
    painter.translate(centre);
    if (m_bRight)
        painter.rotate(180);
    const qreal half = face.width() / 4;
    // For a 40 by 24 button the face is 32 by 16, so half is 8 and head is min(4, 5.33) = 4.
    const qreal head = std::min(face.height() / 4, half / 1.5);
    QPen arrow(Qt::white, kArrowWidth);
    arrow.setCapStyle(Qt::RoundCap);
    painter.setPen(arrow);
    painter.drawLine(QPointF(-half, 0), QPointF(half, 0));
    painter.drawLine(QPointF(-half, 0), QPointF(-half + head, -head));
    painter.drawLine(QPointF(-half, 0), QPointF(-half + head, head));
    if (m_bDoubleArrow)
        painter.drawLine(QPointF(-half - kArrowWidth, -head), QPointF(-half - kArrowWidth, head));
}

void CPageCtrl::enterEvent(QEnterEvent* event)
{
    m_bHover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CPageCtrl::leaveEvent(QEvent* event)
{
    m_bHover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
