/*
 * Prepares the pictures once at the control's size, so that painting only has to fetch one.
 * Compose fills the normal and the alternate group separately, each only while its plain picture
 * is null. A new size, source or background therefore shows only after the matching Forget method
 * has emptied the group and Compose runs again.
 */
#include "ui/kit/GdipPictureSet.h"

#include <QPainter>

QImage GdipPictureSet::Placed(const QImage& picture, QSize clientSize, int offset, const QImage& background)
{
    QImage surface(clientSize, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    if (!background.isNull()) {
        // Source mode copies the background's pixels as they are, alpha included; the picture must
        // then be blended over them, hence the switch back.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.drawImage(offset, offset, picture);
    return surface;
}

QImage GdipPictureSet::ThroughMatrix(const QImage& picture, const GdipPictureState::ColourMatrix& matrix)
{
    // ApplyMatrix needs 32-bit pixels whose colours are not premultiplied by alpha. If the format
    // already matches, the data is shared with the caller's picture until scanLine detaches it, so
    // the source stays unchanged.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = GdipPictureState::ApplyMatrix(line[x], matrix);
    }
    return result;
}

void GdipPictureSet::Compose(const QImage& normal, const QImage& alternate, QSize clientSize, const QImage& background)
{
    // Leaves the set untouched, so a control that has no size yet can try again later.
    if (normal.isNull() || clientSize.isEmpty())
        return;
    if (!HasNormal()) {
        Slot(GdipPicture::Normal) = Placed(normal, clientSize, 0, background);
        Slot(GdipPicture::NormalPressed) = Placed(normal, clientSize, 1, background);
        Slot(GdipPicture::NormalHot) =
            Placed(ThroughMatrix(normal, GdipPictureState::kHotMatrix), clientSize, 0, background);
        Slot(GdipPicture::Disabled) =
            Placed(ThroughMatrix(normal, GdipPictureState::kGreyMatrix), clientSize, 0, background);
    }
    // Tested apart from the normal group, so an alternate that arrives later is added without
    // redoing the others.
    if (!alternate.isNull() && Get(GdipPicture::Alternate).isNull()) {
        Slot(GdipPicture::Alternate) = Placed(alternate, clientSize, 0, background);
        Slot(GdipPicture::AlternatePressed) = Placed(alternate, clientSize, 1, background);
        // The hot alternate keeps to the normal picture's size, as the normal hot one does.
        const QImage hot = ThroughMatrix(alternate, GdipPictureState::kHotMatrix).copy(0, 0, normal.width(), normal.height());
        Slot(GdipPicture::AlternateHot) = Placed(hot, clientSize, 0, background);
    }
}

void GdipPictureSet::ForgetNormal()
{
    for (GdipPicture picture : {GdipPicture::Normal, GdipPicture::NormalPressed, GdipPicture::NormalHot,
                                GdipPicture::Disabled})
        Slot(picture) = QImage();
}

void GdipPictureSet::ForgetAlternate()
{
    for (GdipPicture picture : {GdipPicture::Alternate, GdipPicture::AlternatePressed, GdipPicture::AlternateHot})
        Slot(picture) = QImage();
}
