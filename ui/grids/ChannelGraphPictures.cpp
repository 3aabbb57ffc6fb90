/*
 * Paints small toolbar pictures with QPainter and hands them out by resource number. An included
 * table pairs each number with a subject, Draw turns a subject into an image, and StandIns gathers
 * the images in a map on first use. Load passes that map along with the requested number, and
 * LoadPngOrStandIn picks the answer.
 */
#include "ui/grids/ChannelGraphPictures.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>

#include <map>

#include "ui/kit/PictureResources.h"

namespace {

enum class ChannelGraphSubject { Groups, FilterGroup, FilterNode, Lock, Store, Discard };

struct ChannelGraphPicture {
    uint32_t id;
    ChannelGraphSubject subject;
};

constexpr ChannelGraphPicture kPictures[] = {
#include "ui/grids/sample/ChannelGraphPictures.inc"
};

constexpr int kSize = 20;
const QColor kInk(0x20, 0x20, 0x20);
const QColor kFill(0x4A, 0x7A, 0xC0);

// Leaves its pen and brush set on the painter. FilterGroup relies on this: it changes only the
// brush, so its circle keeps the 1.2 ink outline.
void DrawFunnel(QPainter& painter)
{
    painter.setPen(QPen(kInk, 1.2));
    painter.setBrush(kFill);
    painter.drawPolygon(QPolygonF({QPointF(2, 3), QPointF(14, 3), QPointF(9.5, 9), QPointF(9.5, 15),
                                   QPointF(6.5, 17), QPointF(6.5, 9)}));
}

QImage Draw(ChannelGraphSubject subject)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill leftover memory would show
    // around the shapes.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (subject) {
    case ChannelGraphSubject::Groups:
        painter.setPen(QPen(kInk, 1.0));
        painter.setBrush(kFill);
        // The tops fall at 2.5, 8 and 13.5, which leaves 1.5 between the bars and ends the last
        // one at 17.5, inside the 20 pixels.
        for (int i = 0; i < 3; ++i)
            painter.drawRect(QRectF(2.5, 2.5 + i * 5.5, 15, 4));
        break;
    case ChannelGraphSubject::FilterGroup:
        DrawFunnel(painter);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(12, 11, 6.5, 6.5));
        break;
    case ChannelGraphSubject::FilterNode:
        DrawFunnel(painter);
        painter.setPen(QPen(kInk, 1.2));
        painter.drawLine(QPointF(13, 11), QPointF(13, 18));
        painter.drawLine(QPointF(13, 14.5), QPointF(18, 14.5));
        painter.drawLine(QPointF(13, 18), QPointF(18, 18));
        break;
    case ChannelGraphSubject::Lock:
        painter.setPen(QPen(kInk, 1.6));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the ellipse. It ends at y 7.5, and the two lines carry it down
        // to the body at 9.
        painter.drawArc(QRectF(5.5, 2.5, 9, 10), 0, 180 * 16);
        painter.drawLine(QPointF(5.5, 7.5), QPointF(5.5, 9));
        painter.drawLine(QPointF(14.5, 7.5), QPointF(14.5, 9));
        painter.setPen(QPen(kInk, 1.0));
        painter.setBrush(QColor(0xD0, 0xA0, 0x30));
        painter.drawRect(QRectF(3.5, 9, 13, 9));
        break;
    case ChannelGraphSubject::Store:
        painter.setPen(QPen(QColor(0x20, 0x90, 0x30), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(3.5, 10.5), QPointF(8, 15.5), QPointF(16.5, 4.5)}));
        break;
    case ChannelGraphSubject::Discard:
        painter.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4.5, 4.5), QPointF(15.5, 15.5));
        painter.drawLine(QPointF(15.5, 4.5), QPointF(4.5, 15.5));
        break;
    }
    return image;
}

const std::map<uint32_t, QImage>& StandIns()
{
    static const std::map<uint32_t, QImage> made = [] {
        std::map<uint32_t, QImage> pictures;
        // emplace keeps the first picture if a number occurs twice in the table.
        for (const ChannelGraphPicture& row : kPictures)
            pictures.emplace(row.id, Draw(row.subject));
        return pictures;
    }();
    return made;
}

} // namespace

QImage CChannelGraphPictures::Load(uint32_t resourceId)
{
    return LoadPngOrStandIn(resourceId, StandIns());
}
