#pragma once
// The program's pictures through Qt: files decoded by QImage, resources
// through the kit's picture-resource loader, missing node pictures drawn as
// sample stand-ins, and the conversions the views use to draw a list's picture.
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "ui/kit/PictureSource.h"

class QtPictureSource : public IPictureSource {
public:
    std::optional<Picture> LoadFile(const std::string& path) override;
    // A "PNG" resource of that number when there is one, else the bitmap resource.
    std::optional<Picture> LoadResource(uint16_t resourceId) override;
    Picture RowStandIn(size_t row, int size) override;

    static Picture FromImage(const QImage& image);
    static QImage ToImage(const Picture& picture);
    // A null pixmap or icon for an index outside the list.
    static QPixmap ToPixmap(const PictureList& list, int index);
    static QIcon ToIcon(const PictureList& list, int index);
    // A sample stand-in for a picture the maker left out: a rounded tile in a
    // colour picked by the key, with the label on it.
    static QImage DrawStandIn(int width, int height, unsigned key, const QString& label);
};
