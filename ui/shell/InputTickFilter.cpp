/*
 * Looks at events before their receivers do and lets them go on: presses, moves and wheel turns
 * stamp the tick, and a wider set of events then runs the hook.
 */
#include "ui/shell/InputTickFilter.h"

#include <QEvent>

#include "platform/Tick.h"

// Starts at the present tick, so that idle time counts from construction until the first input.
CInputTickFilter::CInputTickFilter() : m_LastTick(platform::TickCount32()) {}

bool CInputTickFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        m_LastTick = platform::TickCount32();
        break;
    default:
        break;
    }
    // Calling an empty std::function throws, hence the test before the second switch.
    if (m_Activity) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationStateChange:
        case QEvent::Drop:
        case QEvent::DragEnter:
        case QEvent::DragLeave:
        case QEvent::Clipboard:
        case QEvent::Close:
        // Qt delivers queued calls from other threads as MetaCall.
        case QEvent::MetaCall:
        case QEvent::SockAct:
            m_Activity();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
