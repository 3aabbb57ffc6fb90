#include "ui/grids/RoutingEntryPictures.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>

#include <map>

#include "ui/kit/PictureResources.h"
#include "ui/kit/StandInPictures.h"

namespace {

enum class RoutingMark { Disabled, NotEnabled, PowerUp };

struct RoutingPicture {
    uint32_t id;
    int width;
    int height;
    RoutingMark mark;
};

constexpr RoutingPicture kPictures[] = {
#include "ui/grids/sample/RoutingEntryPictures.inc"
};

void Draw(const RoutingPicture& row, QPainter& painter)
{
    // The 1.5 inset leaves room for half of the widest pen, 1.25; a picture 16 wide gets a box
    // from 1.5 to 14.5.
    const QRectF box(1.5, 1.5, row.width - 3.0, row.height - 3.0);
    switch (row.mark) {
    case RoutingMark::Disabled:
        // A no-entry sign.
        painter.setPen(QPen(QColor(0xC0, 0x20, 0x20), 1.0));
        painter.setBrush(QColor(0xE0, 0x30, 0x30));
        painter.drawEllipse(box);
        painter.setPen(QPen(Qt::white, 2.5));
        painter.drawLine(QPointF(box.left() + 3, box.center().y()), QPointF(box.right() - 3, box.center().y()));
        break;
    case RoutingMark::NotEnabled:
        // A grey cross.
        painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 2.5));
        painter.drawLine(box.topLeft() + QPointF(2, 2), box.bottomRight() - QPointF(2, 2));
        painter.drawLine(box.bottomLeft() + QPointF(2, -2), box.topRight() + QPointF(-2, 2));
        break;
    case RoutingMark::PowerUp:
        // A lightning bolt.
        painter.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.0));
        painter.setBrush(QColor(0xF0, 0xC0, 0x20));
        // These points are fixed and don't follow the row's size: they reach x 13 and y 15, so a
        // smaller picture would cut the bolt off.
        painter.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(3, 9), QPointF(7.5, 9), QPointF(6, 15), QPointF(13, 6),
                                       QPointF(8.5, 6), QPointF(10.5, 1)}));
        break;
    }
}

const std::map<uint32_t, QImage>& StandIns()
{
    // A local static is initialised once even when several threads get here at the same time.
    static const std::map<uint32_t, QImage> made = DrawStandInPictures(kPictures, Draw);
    return made;
}

} // namespace

QImage CRoutingEntryPictures::Load(uint32_t resourceId)
{
    return LoadPngOrStandIn(resourceId, StandIns());
}
