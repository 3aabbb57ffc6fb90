#include "ui/shell/InputTickFilter.h"

#include <QEvent>

#include "platform/Tick.h"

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
    return QObject::eventFilter(watched, event);
}
