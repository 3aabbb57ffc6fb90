#include "ui/trees/MyDropTarget.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

#include "ui/trees/DropTargetWindow.h"

CMyDropTarget::CMyDropTarget(IDropTargetWindow& window, QWidget* focusWidget)
    : m_window(window), m_pFocusWidget(focusWidget)
{
}

uint32_t CMyDropTarget::KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    uint32_t state = 0;
    if (buttons.testFlag(Qt::LeftButton))
        state |= kKeyLeftButton;
    if (buttons.testFlag(Qt::RightButton))
        state |= kKeyRightButton;
    if (buttons.testFlag(Qt::MiddleButton))
        state |= kKeyMiddleButton;
    if (modifiers.testFlag(Qt::ShiftModifier))
        state |= kKeyShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        state |= kKeyControl;
    if (modifiers.testFlag(Qt::AltModifier))
        state |= kKeyAlt;
    return state;
}

uint32_t CMyDropTarget::EffectOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return kEffectCopy;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return kEffectMove;
    case Qt::LinkAction:
        return kEffectLink;
    default:
        return kEffectNone;
    }
}

Qt::DropAction CMyDropTarget::ActionFor(uint32_t effect, Qt::DropActions offered)
{
    if ((effect & kEffectMove) != 0 && offered.testFlag(Qt::MoveAction))
        return Qt::MoveAction;
    if ((effect & kEffectCopy) != 0 && offered.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if ((effect & kEffectLink) != 0 && offered.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

void CMyDropTarget::Answer(QDragMoveEvent* event, uint32_t effect)
{
    const Qt::DropAction action = ActionFor(effect, event->possibleActions());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CMyDropTarget::DragEnter(QDragEnterEvent* event)
{
    m_bInside = true;
    if (m_pFocusWidget != nullptr)
        m_pFocusWidget->setFocus(Qt::OtherFocusReason);
    const uint32_t effect = m_window.OnDragEnter(event->mimeData(),
                                                 KeyState(event->buttons(), event->modifiers()),
                                                 event->position().toPoint());
    // The enter is always taken, so that the moves that follow reach the
    // window even where it refuses the drop at first.
    Answer(event, effect);
    event->accept();
}

void CMyDropTarget::DragMove(QDragMoveEvent* event)
{
    Answer(event, m_window.OnDragOver(event->mimeData(), KeyState(event->buttons(), event->modifiers()),
                                      event->position().toPoint()));
}

void CMyDropTarget::Drop(QDropEvent* event)
{
    m_bInside = false;
    const uint32_t taken =
        m_window.OnDrop(event->mimeData(), EffectOf(event->dropAction()), event->position().toPoint());
    if (taken == 0) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMyDropTarget::DragLeave(QDragLeaveEvent* event)
{
    m_bInside = false;
    m_window.OnDragLeave();
    event->accept();
}
