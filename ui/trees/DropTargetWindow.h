#pragma once
// What a window that takes drops answers its drop target (CMyDropTarget).
// Effects are 0 none, 1 copy, 2 move, 4 link; points are in the window's
// viewport coordinates; the key state holds the drag's mouse buttons and
// modifier keys (CMyDropTarget's kKey values).
#include <QPoint>

#include <cstdint>

class QMimeData;

class IDropTargetWindow {
public:
    virtual ~IDropTargetWindow() = default;

    // The effect to show when a drag comes in.
    virtual uint32_t OnDragEnter(const QMimeData* data, uint32_t keyState, const QPoint& point) = 0;
    // The effect to show while it moves.
    virtual uint32_t OnDragOver(const QMimeData* data, uint32_t keyState, const QPoint& point) = 0;
    // Non-zero when the drop was taken.
    virtual uint32_t OnDrop(const QMimeData* data, uint32_t dropEffect, const QPoint& point) = 0;
    virtual void OnDragLeave() = 0;
};
