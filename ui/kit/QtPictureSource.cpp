#include "ui/kit/QtPictureSource.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include <cstring>

#include "ui/kit/PictureResources.h"

namespace {

#include "ui/kit/sample/PlaceholderImages.inc"

} // namespace

QImage QtPictureSource::DrawStandIn(int width, int height, unsigned key, const QString& label)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const PlaceholderColour& colour = kPlaceholderPalette[key % std::size(kPlaceholderPalette)];
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width, height);
    const qreal margin = side / 16.0;
    const QRectF area(margin, margin, width - 2 * margin, height - 2 * margin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour.red, colour.green, colour.blue));
    painter.drawRoundedRect(area, side / 5.0, side / 5.0);
    QFont font = painter.font();
    font.setPixelSize(std::max(5, side / 3));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, label);
    painter.end();
    return image;
}

std::optional<Picture> QtPictureSource::LoadFile(const std::string& path)
{
    QImage image;
    if (path.empty() || !image.load(QString::fromStdString(path)))
        return std::nullopt;
    return FromImage(image);
}

std::optional<Picture> QtPictureSource::LoadResource(uint16_t resourceId)
{
    const QImage image = LoadPngOrBitmap(resourceId);
    if (image.isNull())
        return std::nullopt;
    return FromImage(image);
}

Picture QtPictureSource::RowStandIn(size_t row, int size)
{
    return FromImage(DrawStandIn(size, size, static_cast<unsigned>(row), QString::number(row)));
}

Picture QtPictureSource::FromImage(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Picture picture;
    picture.width = argb.width();
    picture.height = argb.height();
    picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width),
                    argb.constScanLine(y), static_cast<size_t>(picture.width) * sizeof(uint32_t));
    return picture;
}

QImage QtPictureSource::ToImage(const Picture& picture)
{
    if (!picture.IsValid())
        return {};
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y),
                    picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width),
                    static_cast<size_t>(picture.width) * sizeof(uint32_t));
    return image;
}

QPixmap QtPictureSource::ToPixmap(const PictureList& list, int index)
{
    const Picture* picture = list.At(index);
    return picture == nullptr ? QPixmap() : QPixmap::fromImage(ToImage(*picture));
}

QIcon QtPictureSource::ToIcon(const PictureList& list, int index)
{
    const QPixmap pixmap = ToPixmap(list, index);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}
