#include "ui/shell/KeyStateFilter.h"

#include <QEvent>
#include <QKeyEvent>

bool CKeyStateFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        if (key->key() == Qt::Key_Space)
            m_bSpace = down;
        else if (key->key() == Qt::Key_Insert)
            m_bInsert = down;
        break;
    }
    case QEvent::ShortcutOverride:
        // While an edit in place runs its keys are its own, not the menus'.
        if (!m_bTranslateAccelerators) {
            event->accept();
            return true;
        }
        break;
    case QEvent::ApplicationDeactivate:
        // A key let go in another program's window is never seen here.
        m_bSpace = false;
        m_bInsert = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
