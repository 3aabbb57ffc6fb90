#include "ui/kit/BitmapDC.h"

#include <QPainter>

#include "foundation/Diagnostics.h"
#include "ui/kit/BitmapDCRules.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/QtPictureSource.h"

namespace {

constexpr const char* kModule = "BitmapDC";

[[noreturn]] void Fail(CBitmapDC::BitmapDCError error, int line)
{
    if (error != CBitmapDC::BDE_NotLoaded)
        ReportAssert(kModule, line);
    throw error;
}

} // namespace

CBitmapDC::CBitmapDC(uint32_t resourceId) { LoadBitmap(resourceId); }

CBitmapDC::CBitmapDC(const std::string& resourceName)
{
    if (resourceName.empty())
        Fail(BDE_NoName, __LINE__);
    if (m_loaded)
        Fail(BDE_AlreadyLoaded, __LINE__);
    const QImage image = GetPictureResources().LoadNamed(resourceName);
    if (image.isNull())
        Fail(BDE_LoadFailed, __LINE__);
    Loaded(image, false, 0);
}

CBitmapDC::~CBitmapDC() { m_loaded = false; }

void CBitmapDC::LoadBitmap(uint32_t resourceId)
{
    if (m_loaded)
        Fail(BDE_AlreadyLoaded, __LINE__);
    bool png = false;
    const QImage image = LoadPngOrBitmap(resourceId, &png);
    if (image.isNull())
        Fail(BDE_LoadFailed, __LINE__);
    Loaded(image, png && image.hasAlphaChannel(), resourceId);
}

void CBitmapDC::LoadBitmapFile(const std::string& path)
{
    if (m_loaded)
        Fail(BDE_AlreadyLoaded, __LINE__);
    QImage image;
    if (path.empty() || !image.load(QString::fromStdString(path)))
        Fail(BDE_LoadFailed, __LINE__);
    Loaded(image, image.hasAlphaChannel(), 0);
}

void CBitmapDC::LoadImage(const QImage& image, uint32_t resourceId)
{
    if (m_loaded)
        Fail(BDE_AlreadyLoaded, __LINE__);
    if (image.isNull())
        Fail(BDE_LoadFailed, __LINE__);
    Loaded(image, image.hasAlphaChannel(), resourceId);
}

void CBitmapDC::Loaded(QImage image, bool hasAlpha, uint32_t resourceId)
{
    m_bitmap = image.convertToFormat(QImage::Format_ARGB32);
    if (m_bitmap.isNull())
        Fail(BDE_GetObjectFailed, __LINE__);
    m_width = m_bitmap.width();
    m_height = m_bitmap.height();
    m_hasAlpha = hasAlpha;
    m_resourceId = resourceId;
    m_loaded = true;
}

CBitmapDC::BitmapInfo CBitmapDC::GetBitmapInfo() const
{
    if (!m_loaded)
        Fail(BDE_NotLoaded, __LINE__);
    return {m_width, m_height, 32, m_width * 4};
}

void CBitmapDC::Draw(QPainter& target, int x, int y, int width, int height) const
{
    if (!m_loaded)
        return;
    const QPainter::CompositionMode mode = target.compositionMode();
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.drawImage(QPoint(x, y), m_bitmap, QRect(0, 0, width, height));
    target.setCompositionMode(mode);
}

void CBitmapDC::DrawTransparent(QPainter& target, int x, int y, int width, int height)
{
    if (!m_loaded)
        return;
    if (m_hasAlpha) {
        // Per-pixel alpha, scaled into the given rectangle; from the loaded
        // bitmap itself, so a picture read from a file draws as well.
        target.drawImage(QRect(x, y, width, height), m_bitmap);
        return;
    }
    if (m_transparent.isNull()) {
        Picture picture = QtPictureSource::FromImage(m_bitmap);
        BitmapDCRules::ApplyColourKey(picture);
        m_transparent = QtPictureSource::ToImage(picture);
    }
    target.drawImage(QPoint(x, y), m_transparent, QRect(0, 0, width, height));
}
