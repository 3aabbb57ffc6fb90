/*
 * Paints small substitute pictures from a table of rows and hands them out by resource number. The
 * first request draws the whole table into a map: Draw prepares the background for a row, places
 * an arrow beside the subject if the row asks for one, and leaves the shapes to DrawArrow and
 * DrawSubject. Load offers that map as the fallback to the resource loader, while StandIn looks in
 * the map alone.
 */
#include "ui/grids/HistoryPictures.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>

#include <map>

#include "ui/kit/PictureResources.h"

namespace {

enum class HistorySubject { Computer, Devices, Information, Resume, Pause, Clear, Export };
enum class HistoryArrow { None, Into, OutOf };

// One picture to draw: its resource number, its size in pixels, what it shows, and whether its
// background is the key colour instead of transparent.
struct HistoryPicture {
    uint32_t id;
    int width;
    int height;
    HistorySubject subject;
    HistoryArrow arrow;
    bool keyed;
};

constexpr HistoryPicture kPictures[] = {
#include "ui/grids/sample/HistoryPictures.inc"
};

// Background of the keyed pictures. A subject painted in exactly this colour could not be told
// from the background.
const QColor kKey(0, 128, 128);
const QColor kInk(0x20, 0x20, 0x20);

// A right-pointing arrow in the box.
void DrawArrow(QPainter& painter, const QRectF& box)
{
    // The shaft ends 3 short of the right edge and the head begins 4 short, so the two overlap and
    // no gap shows between them.
    const double mid = box.center().y();
    painter.setPen(QPen(kInk, 2.0));
    painter.drawLine(QPointF(box.left(), mid), QPointF(box.right() - 3, mid));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawPolygon(QPolygonF({QPointF(box.right() - 4, mid - 4), QPointF(box.right(), mid),
                                   QPointF(box.right() - 4, mid + 4)}));
}

void DrawSubject(QPainter& painter, HistorySubject subject, const QRectF& box)
{
    // Set afresh for each subject, because DrawArrow leaves the painter without a pen.
    painter.setPen(QPen(kInk, 1.0));
    switch (subject) {
    case HistorySubject::Computer:
        painter.setBrush(QColor(0xE0, 0xE8, 0xF0));
        // In a box 16 high the screen spans 2 to 11, the stem 11 to 14, and the foot lies at 15.
        painter.drawRect(QRectF(box.left() + 1, box.top() + 2, box.width() - 2, box.height() - 7));
        painter.drawLine(QPointF(box.center().x(), box.bottom() - 5), QPointF(box.center().x(), box.bottom() - 2));
        painter.drawLine(QPointF(box.left() + 3, box.bottom() - 1), QPointF(box.right() - 3, box.bottom() - 1));
        break;
    case HistorySubject::Devices:
        painter.setBrush(QColor(0xF0, 0xD0, 0x40));
        painter.drawRect(QRectF(box.left() + 1, box.top() + 3, 5, 5));
        painter.drawRect(QRectF(box.right() - 6, box.bottom() - 8, 5, 5));
        painter.drawLine(QPointF(box.left() + 6, box.top() + 5), QPointF(box.right() - 6, box.bottom() - 6));
        break;
    case HistorySubject::Information:
        painter.setBrush(QColor(0x20, 0x50, 0xC0));
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        // The pen turns white only after the disc has its dark outline; its width of 2 makes the
        // single point a visible dot.
        painter.setPen(QPen(Qt::white, 2.0));
        painter.drawPoint(QPointF(box.center().x(), box.top() + 4));
        painter.drawLine(QPointF(box.center().x(), box.top() + 7), QPointF(box.center().x(), box.bottom() - 3));
        break;
    case HistorySubject::Resume:
        painter.setBrush(QColor(0x20, 0xA0, 0x20));
        painter.drawPolygon(QPolygonF({QPointF(box.left() + 3, box.top() + 2), QPointF(box.right() - 2, box.center().y()),
                                       QPointF(box.left() + 3, box.bottom() - 2)}));
        break;
    case HistorySubject::Pause:
        painter.setBrush(QColor(0x30, 0x60, 0xC0));
        // In a box 16 wide the bars span 3 to 6.5 and 9.5 to 13, which leaves equal margins of 3
        // on both sides.
        painter.drawRect(QRectF(box.left() + 3, box.top() + 2, 3.5, box.height() - 4));
        painter.drawRect(QRectF(box.right() - 6.5, box.top() + 2, 3.5, box.height() - 4));
        break;
    case HistorySubject::Clear:
        painter.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2.5));
        painter.drawLine(box.topLeft() + QPointF(3, 3), box.bottomRight() - QPointF(3, 3));
        painter.drawLine(box.bottomLeft() + QPointF(3, -3), box.topRight() + QPointF(-3, 3));
        break;
    case HistorySubject::Export:
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(box.left() + 1.5, box.top() + 1.5, 8, box.height() - 3));
        // Drawn after the sheet so that the arrow lies over its right edge: in a box 16 wide the
        // sheet ends at 9.5 and the arrow starts at 5.
        DrawArrow(painter, QRectF(box.left() + 5, box.top(), box.width() - 5, box.height()));
        break;
    }
}

QImage Draw(const HistoryPicture& row)
{
    // A keyed picture has no alpha channel, so the key colour has to mark its background.
    QImage image(row.width, row.height, row.keyed ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(row.keyed ? kKey : QColor(Qt::transparent));
    QPainter painter(&image);
    // Keyed pictures stay free of blended edges, which would not match the key.
    painter.setRenderHint(QPainter::Antialiasing, !row.keyed);
    const QRectF all(0, 0, row.width, row.height);
    // Arrow and subject share the width: at 32 wide, Into puts the arrow at 1 to 15 and the
    // subject at 16 to 32, while OutOf puts the subject at 0 to 16 and the arrow at 17 to 31.
    const double half = row.width / 2.0;
    switch (row.arrow) {
    case HistoryArrow::None:
        DrawSubject(painter, row.subject, all);
        break;
    case HistoryArrow::Into:
        DrawArrow(painter, QRectF(1, 0, half - 2, row.height));
        DrawSubject(painter, row.subject, QRectF(half, 0, half, row.height));
        break;
    case HistoryArrow::OutOf:
        DrawSubject(painter, row.subject, QRectF(0, 0, half, row.height));
        DrawArrow(painter, QRectF(half + 1, 0, half - 2, row.height));
        break;
    }
    return image;
}

const std::map<uint32_t, QImage>& StandIns()
{
    // Built on first use; C++ makes other threads wait for that one build. The map does not change
    // afterwards, so references into it stay valid. Of two rows with the same number the first
    // would be kept.
    static const std::map<uint32_t, QImage> made = [] {
        std::map<uint32_t, QImage> pictures;
        for (const HistoryPicture& row : kPictures)
            pictures.emplace(row.id, Draw(row));
        return pictures;
    }();
    return made;
}

} // namespace

QImage CHistoryPictures::Load(uint32_t resourceId)
{
    return LoadPngOrStandIn(resourceId, StandIns());
}

const QImage& CHistoryPictures::StandIn(uint32_t resourceId)
{
    // Static, so the reference returned for an unknown number outlives the call.
    static const QImage none;
    const auto found = StandIns().find(resourceId);
    return found != StandIns().end() ? found->second : none;
}
