#include "ui/kit/MemDC.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPixmap>

#include "foundation/Diagnostics.h"

// What the target shows in the rectangle, when its device can be read back.
// A widget's painter draws into its window's backing store, which already
// holds what lies under the widget; the engine's device is that store.
QImage CMemDC::ReadBack(QPainter& target, const QRect& rect)
{
    QPaintEngine* engine = target.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : target.device();
    if (device == nullptr)
        return {};
    const QRect onDevice = target.deviceTransform().mapRect(rect);
    switch (device->devType()) {
    case QInternal::Image: return static_cast<QImage*>(device)->copy(onDevice);
    case QInternal::Pixmap: return static_cast<QPixmap*>(device)->copy(onDevice).toImage();
    default: return {};
    }
}

CMemDC::CMemDC(QPainter* target, QRect rect, bool copyFirst) : m_target(target)
{
    if (target == nullptr) {
        ReportAssert("MemDC", __LINE__);
        return;
    }
    QPaintDevice* device = target->device();
    if (device != nullptr && device->devType() == QInternal::Printer)
        return; // a printer gets the drawing straight
    if (rect.isEmpty()) {
        rect = target->hasClipping() ? target->clipBoundingRect().toAlignedRect()
                                     : QRect(0, 0, device != nullptr ? device->width() : 0,
                                             device != nullptr ? device->height() : 0);
    }
    m_rect = rect;
    if (m_rect.isEmpty())
        return;
    m_image = QImage(m_rect.size(), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    if (copyFirst) {
        const QImage content = ReadBack(*target, m_rect);
        if (!content.isNull()) {
            QPainter copy(&m_image);
            copy.setCompositionMode(QPainter::CompositionMode_Source);
            copy.drawImage(0, 0, content);
        }
    }
    m_memory = std::make_unique<QPainter>(&m_image);
    m_memory->translate(-m_rect.topLeft());
    m_drawsToMemory = true;
}

CMemDC::~CMemDC()
{
    if (!m_drawsToMemory)
        return;
    m_memory->end();
    // A plain copy: the surface replaces what the target showed there.
    const QPainter::CompositionMode mode = m_target->compositionMode();
    m_target->setCompositionMode(QPainter::CompositionMode_Source);
    m_target->drawImage(m_rect.topLeft(), m_image);
    m_target->setCompositionMode(mode);
}
