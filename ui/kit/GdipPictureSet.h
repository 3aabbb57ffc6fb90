#pragma once
// The composed pictures of a picture control, each of the control's size:
// the normal picture plain, pressed (one pixel right and down) and hot
// (brightened), in grey for disabled, and the alternate picture plain, pressed
// and hot. What lies outside a picture stays transparent, so the parent shows
// through around a picture smaller than the control.
#include <QImage>
#include <QSize>

#include <array>

#include "ui/kit/GdipPictureState.h"

class GdipPictureSet {
public:
    // Composes what is not composed yet; nothing without a normal picture.
    // Over the background when one is given (what lies under the control,
    // from its top-left corner), else over transparency.
    void Compose(const QImage& normal, const QImage& alternate, QSize clientSize, const QImage& background = QImage());
    // Drops the normal or the alternate pictures, so that they are composed again.
    void ForgetNormal();
    void ForgetAlternate();
    bool HasNormal() const { return !Get(GdipPicture::Normal).isNull(); }

    // A null image when that picture is not composed.
    const QImage& Get(GdipPicture picture) const { return m_images[static_cast<size_t>(picture)]; }

    static QImage ThroughMatrix(const QImage& picture, const GdipPictureState::ColourMatrix& matrix);

private:
    static QImage Placed(const QImage& picture, QSize clientSize, int offset, const QImage& background);
    QImage& Slot(GdipPicture picture) { return m_images[static_cast<size_t>(picture)]; }

    std::array<QImage, 7> m_images;
};
