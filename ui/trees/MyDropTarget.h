#pragma once
// CMyDropTarget: turns the drag events that a tree or list receives on its
// viewport into its window's answers, and the answers into the event's drop
// action. It knows whether a drag is inside the window (between enter and the
// next drop or leave). Main thread.
#include <QPoint>
#include <Qt>

#include <cstdint>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;
class IDropTargetWindow;

class CMyDropTarget {
public:
    // Drop effects.
    static constexpr uint32_t kEffectNone = 0;
    static constexpr uint32_t kEffectCopy = 1;
    static constexpr uint32_t kEffectMove = 2;
    static constexpr uint32_t kEffectLink = 4;
    // Key-state bits.
    static constexpr uint32_t kKeyLeftButton = 0x1;
    static constexpr uint32_t kKeyRightButton = 0x2;
    static constexpr uint32_t kKeyShift = 0x4;
    static constexpr uint32_t kKeyControl = 0x8;
    static constexpr uint32_t kKeyMiddleButton = 0x10;
    static constexpr uint32_t kKeyAlt = 0x20;

    // focusWidget takes the keyboard focus when a drag comes in (null: none).
    CMyDropTarget(IDropTargetWindow& window, QWidget* focusWidget);

    void DragEnter(QDragEnterEvent* event);
    void DragMove(QDragMoveEvent* event);
    void Drop(QDropEvent* event);
    void DragLeave(QDragLeaveEvent* event);
    bool IsInside() const { return m_bInside; }

    static uint32_t KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The effect of an action, and the action that shows an effect (the
    // first of move, copy, link that the drag offers; none otherwise).
    static uint32_t EffectOf(Qt::DropAction action);
    static Qt::DropAction ActionFor(uint32_t effect, Qt::DropActions offered);

private:
    // Accepts the event with the effect's action, or ignores it.
    static void Answer(QDragMoveEvent* event, uint32_t effect);

    IDropTargetWindow& m_window;
    QWidget* m_pFocusWidget;
    bool m_bInside = false;
};
