/*
 * Draws a fixed table of simple shapes into images once and hands them out by bitmap id. The
 * images live in a function-local static map, so whichever of LoadTreeStatusBitmaps, Get and
 * DrawTransparent runs first builds them all, and later calls only look them up.
 */
#include "ui/trees/TreeStatusBitmaps.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <map>

#include "ui/kit/StandInPictures.h"

namespace {

enum class MarkShape { Circle, Square, Diamond, TriangleUp, Cross, Bar, Arrow };

struct MarkPicture {
    uint32_t id;
    int width;
    int height;
    MarkShape shape;
    int red;
    int green;
    int blue;
    bool filled;
};

// The included rows are aggregate initialisers, so their values must follow the field order of
// MarkPicture.
constexpr MarkPicture kMarkPictures[] = {
#include "ui/trees/sample/StatusMarkPictures.inc"
};

void DrawPicture(const MarkPicture& row, QPainter& painter)
{
    const QColor colour(row.red, row.green, row.blue);
    painter.setPen(QPen(colour, 1.0));
    painter.setBrush(row.filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    // Inset by half a pixel so that the one-pixel pen covers whole pixels: an 8 by 8 picture gets
    // a box from 0.5 to 7.5, and the outline fills 0 to 8.
    const QRectF box(0.5, 0.5, row.width - 1.0, row.height - 1.0);
    switch (row.shape) {
    case MarkShape::Circle:
        painter.drawEllipse(box);
        break;
    case MarkShape::Square:
        painter.drawRect(box);
        break;
    case MarkShape::Diamond:
        painter.drawPolygon(QPolygonF({QPointF(box.center().x(), box.top()), QPointF(box.right(), box.center().y()),
                                       QPointF(box.center().x(), box.bottom()), QPointF(box.left(), box.center().y())}));
        break;
    case MarkShape::TriangleUp:
        painter.drawPolygon(QPolygonF({QPointF(box.center().x(), box.top()), QPointF(box.right(), box.bottom()),
                                       QPointF(box.left(), box.bottom())}));
        break;
    case MarkShape::Cross:
        // Replaces the thinner pen set above. Lines take no brush, so the filled flag has no
        // effect on a cross.
        painter.setPen(QPen(colour, 2.0));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
        break;
    case MarkShape::Bar:
        painter.drawRoundedRect(box, 2.0, 2.0);
        break;
    // At 8 by 8 the shaft runs from y 2.5 to 5.5, the head begins at x 3.5 and the tip is at (7.5,
    // 4). The shaft has length only when the picture is wider than 5 pixels.
    case MarkShape::Arrow:
        painter.drawPolygon(QPolygonF({QPointF(box.left(), box.top() + 2), QPointF(box.right() - 4, box.top() + 2),
                                       QPointF(box.right() - 4, box.top()), QPointF(box.right(), box.center().y()),
                                       QPointF(box.right() - 4, box.bottom()), QPointF(box.right() - 4, box.bottom() - 2),
                                       QPointF(box.left(), box.bottom() - 2)}));
        break;
    }
}

const std::map<uint32_t, QImage>& Pictures()
{
    static const std::map<uint32_t, QImage> pictures = DrawStandInPictures(kMarkPictures, DrawPicture);
    return pictures;
}

} // namespace

// The pointer leads into the static map, which is not changed once built, so callers may keep it
// but do not own it.
const QImage* CTreeStatusBitmaps::Get(uint32_t bitmapId)
{
    const auto& pictures = Pictures();
    const auto found = pictures.find(bitmapId);
    return found != pictures.end() ? &found->second : nullptr;
}

void CTreeStatusBitmaps::DrawTransparent(QPainter& painter, uint32_t bitmapId, int x, int y, int width, int height)
{
    const QImage* picture = Get(bitmapId);
    if (picture == nullptr)
        return;
    // The picture's own top-left part, as a bitmap is drawn; its alpha keeps the row's background.
    painter.drawImage(QPoint(x, y), *picture, QRect(0, 0, width, height));
}

// The returned map is ignored; the call is made for its first-use construction.
void LoadTreeStatusBitmaps()
{
    Pictures();
}
