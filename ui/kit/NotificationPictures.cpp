/*
 * Serves each picture from the program's resources when the loaded bitmap is large enough, and
 * otherwise paints one with QPainter. ReportIcon and CloseButton cut their piece out of a
 * horizontal strip, at index or state times the width, while ToolbarIcon asks ToolbarButtonIcon
 * first. ReportIcon and ToolbarIcon fall back to StandIn, which finds a shape and colour in
 * kPictures and has DrawShape paint them; CloseButton paints its own. Both strips are loaded on
 * first use and kept, so a missing one is not asked for again.
 */
#include "ui/kit/NotificationPictures.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <iterator>

#include "ui/kit/PictureResources.h"

namespace {

enum class NotificationShape {
    Mark,
    Info,
    CheckBox,
    Envelope,
    OpenEnvelope,
    Clip,
    ArrowDown,
    Padlock,
    Empty,
    Cross,
    Refresh,
    Folder,
    Gear,
};

struct NotificationPicture {
    uint32_t resourceId;
    int index;
    NotificationShape shape;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

constexpr NotificationPicture kPictures[] = {
#include "ui/kit/sample/NotificationPictures.inc"
};

#include "ui/kit/sample/CloseButtonPicture.inc"

// Works in the coordinates of a 16 x 16 picture and sets pen and brush itself, so the result does
// not depend on what the painter had before.
void DrawShape(QPainter& painter, NotificationShape shape, const QColor& colour)
{
    const QPen pen(colour, 1.5);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (shape) {
    // Both are a filled disc with a white bar and dot: Mark has the dot below the bar, Info above
    // it.
    case NotificationShape::Mark:
    case NotificationShape::Info: {
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.setBrush(Qt::white);
        if (shape == NotificationShape::Mark) {
            painter.drawRect(QRectF(7, 3.5, 2, 6));
            painter.drawRect(QRectF(7, 11, 2, 2));
        } else {
            painter.drawRect(QRectF(7, 3.5, 2, 2));
            painter.drawRect(QRectF(7, 6.5, 2, 6));
        }
        break;
    }
    case NotificationShape::CheckBox:
        painter.drawRect(QRectF(2.5, 2.5, 11, 11));
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
        break;
    case NotificationShape::Envelope:
        painter.drawRect(QRectF(1.5, 4.5, 13, 8));
        painter.drawPolyline(QPolygonF({QPointF(1.5, 4.5), QPointF(8, 9), QPointF(14.5, 4.5)}));
        break;
    case NotificationShape::OpenEnvelope:
        painter.drawRect(QRectF(1.5, 6.5, 13, 7));
        painter.drawPolyline(QPolygonF({QPointF(1.5, 6.5), QPointF(8, 1.5), QPointF(14.5, 6.5)}));
        break;
    case NotificationShape::Clip:
        painter.drawRoundedRect(QRectF(5.5, 1.5, 5, 13), 2.5, 2.5);
        painter.drawLine(QPointF(8, 4), QPointF(8, 11));
        break;
    case NotificationShape::ArrowDown:
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(13, 6), QPointF(8, 12)}));
        break;
    case NotificationShape::Padlock:
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the ellipse: the shackle above the body.
        painter.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        painter.setBrush(colour);
        painter.drawRect(QRectF(3.5, 7.5, 9, 7));
        break;
    case NotificationShape::Empty:
        break;
    case NotificationShape::Cross:
        painter.setPen(QPen(colour, 2.5));
        painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case NotificationShape::Refresh: {
        painter.setPen(QPen(colour, 2));
        // Runs from 60 degrees through 280 to 340, leaving a gap of 80 at the right. The start
        // lies near (10.8, 3.2), under the arrow head drawn next.
        painter.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(13.5, 3), QPointF(9, 6)}));
        break;
    }
    case NotificationShape::Folder: {
        painter.setBrush(colour);
        QPainterPath path;
        path.moveTo(1.5, 3.5);
        path.lineTo(6, 3.5);
        path.lineTo(7.5, 5);
        path.lineTo(14.5, 5);
        path.lineTo(14.5, 13.5);
        path.lineTo(1.5, 13.5);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case NotificationShape::Gear:
        // The dots of the wide pen make the teeth; the thin solid circle inside is the hub.
        painter.setPen(QPen(colour, 3, Qt::DotLine));
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        painter.setPen(QPen(colour, 1.5));
        painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        break;
    }
}

// The real strip, once: null when the program has no picture for it.
const QImage& RealStrip()
{
    static const QImage strip = GetPictureResources().Load(NotificationPictures::kReportStrip, "BITMAP");
    return strip;
}

} // namespace

QImage NotificationPictures::StandIn(uint32_t resourceId, int index)
{
    const auto* found = std::find_if(std::begin(kPictures), std::end(kPictures), [&](const NotificationPicture& p) {
        return p.resourceId == resourceId && p.index == index;
    });
    if (found == std::end(kPictures))
        return {};
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawShape(painter, found->shape, QColor(found->red, found->green, found->blue));
    return image;
}

QPixmap NotificationPictures::ReportIcon(int index)
{
    if (index < 0 || index >= kStripCount)
        return {};
    const QImage& strip = RealStrip();
    // A null strip has width 0 and fails here. Index 11 needs a width of 12 * 16 = 192; a narrower
    // strip still gives the pictures that fit whole.
    if (strip.width() >= (index + 1) * kIconSize && strip.height() >= kIconSize) {
        QPixmap picture = QPixmap::fromImage(strip.copy(index * kIconSize, 0, kIconSize, kIconSize));
        // Only pixels of exactly this magenta become transparent; a near shade stays visible.
        picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
        return picture;
    }
    return QPixmap::fromImage(StandIn(kReportStrip, index));
}

QPixmap NotificationPictures::CloseButton(int state)
{
    // An unknown state counts as normal, which also keeps the strip offset and the index into
    // kCloseButtonFills in range.
    if (state < 0 || state > 2)
        state = 0;
    static const QImage real = GetPictureResources().Load(kCloseButton, "BITMAP");
    // All three states must fit, 216 x 22 pixels; state 2 is then cut from x = 144.
    if (real.width() >= 3 * kCloseWidth && real.height() >= kCloseHeight)
        return QPixmap::fromImage(real.copy(state * kCloseWidth, 0, kCloseWidth, kCloseHeight));
    QImage image(kCloseWidth, kCloseHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const unsigned char* fill = kCloseButtonFills[state];
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.setBrush(QColor(fill[0], fill[1], fill[2]));
    // The half pixel inset centres the one pixel outline on the edge pixels, from 0.5 to 71.5
    // across, so it is not cut off.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kCloseWidth - 1, kCloseHeight - 1), 4, 4);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, kCloseWidth, kCloseHeight), Qt::AlignCenter, QString::fromUtf8(kCloseButtonWord));
    return QPixmap::fromImage(image);
}

QIcon NotificationPictures::ToolbarIcon(const ToolbarButton& button)
{
    const QIcon real = ToolbarButtonIcon(button);
    if (!real.isNull())
        return real;
    const QImage standIn = StandIn(button.iconResourceId, -1);
    return standIn.isNull() ? QIcon() : QIcon(QPixmap::fromImage(standIn));
}
