#pragma once
// Pictures drawn from a table where the program has no picture files of its
// own: each row (its id, width and height, and what the drawing needs) is
// drawn once on a transparent, anti-aliased picture of its size.
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

// draw(row, painter) paints one row's picture.
template <class Row, size_t N, class Draw>
std::map<uint32_t, QImage> DrawStandInPictures(const Row (&rows)[N], Draw draw)
{
    std::map<uint32_t, QImage> pictures;
    for (const Row& row : rows) {
        QImage image(row.width, row.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            draw(row, painter);
        }
        pictures.emplace(row.id, std::move(image));
    }
    return pictures;
}
