/*
 * Looks a resource number up in a table and paints the shape it names on a new square pixmap at
 * each call, with no cache.
 */
#include "ui/colour/PickerGlyphs.h"

#include <QPainter>
#include <QPolygonF>

namespace {

enum class FavouriteGlyph { Add, Delete, Up, Down };

struct GlyphRow {
    int id;
    FavouriteGlyph glyph;
};

constexpr GlyphRow kGlyphs[] = {
#include "ui/colour/sample/FavouriteGlyphs.inc"
};

} // namespace

QPixmap CPickerGlyphs::Glyph(int resourceId)
{
    const GlyphRow* row = nullptr;
    for (const GlyphRow& candidate : kGlyphs)
        if (candidate.id == resourceId)
            row = &candidate;
    if (row == nullptr)
        return {};
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap has undefined pixels, so it must be filled first; transparent lets the
    // button's own background show round the shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    // Round caps lengthen a line by half the pen width at each end, so the plus drawn from 3 to 13
    // covers 2 to 14 and stays inside the 16 pixels.
    painter.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(ink);
    switch (row->glyph) {
    case FavouriteGlyph::Add:
        painter.drawLine(QPointF(8, 3), QPointF(8, 13));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case FavouriteGlyph::Delete:
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case FavouriteGlyph::Up:
        painter.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(13, 11), QPointF(3, 11)}));
        break;
    case FavouriteGlyph::Down:
        painter.drawPolygon(QPolygonF({QPointF(3, 5), QPointF(13, 5), QPointF(8, 13)}));
        break;
    }
    return pixmap;
}
