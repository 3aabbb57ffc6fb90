#pragma once
// A flicker-free drawing surface over a target painter: everything drawn on
// it goes to an image of the covered rectangle, copied to the target in one
// piece when the surface is destroyed. Callers draw in the target's
// coordinates. On a printer the surface draws straight to the target.
#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>

class CMemDC {
public:
    // An empty rectangle covers the target's clip box (its whole device when it
    // does not clip). copyFirst starts from what the target shows there.
    // A null target is reported; the surface then draws nowhere.
    CMemDC(QPainter* target, QRect rect = QRect(), bool copyFirst = false);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // What the target shows in the rectangle (its own coordinates), when its
    // device can be read back: an image, a pixmap, or a widget drawn into
    // one. A null image otherwise.
    static QImage ReadBack(QPainter& target, const QRect& rect);

    // The painter to draw with; null only for a null target.
    QPainter* Painter() { return m_drawsToMemory ? m_memory.get() : m_target; }
    QPainter* operator->() { return Painter(); }
    bool DrawsToMemory() const { return m_drawsToMemory; }
    const QRect& Rect() const { return m_rect; }

private:
    QPainter* m_target;
    QRect m_rect;
    bool m_drawsToMemory = false;
    QImage m_image;
    std::unique_ptr<QPainter> m_memory;
};
