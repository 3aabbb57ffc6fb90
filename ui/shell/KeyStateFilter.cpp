#include "ui/shell/KeyStateFilter.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include "ui/shell/MenuBarKeys.h"

namespace {

bool IsMenuKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers held = key.modifiers();
    return CMenuBarKeys::IsMenuKey(static_cast<uint32_t>(key.key()), (held & Qt::AltModifier) != 0,
                                   (held & Qt::ControlModifier) != 0, (held & Qt::MetaModifier) != 0);
}

} // namespace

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
        // A menu key that no menu took is not the edit box's letter either.
        if (down && !m_bTranslateAccelerators && QApplication::activePopupWidget() == nullptr && IsMenuKey(*key))
            return true;
        break;
    }
    case QEvent::ShortcutOverride:
        // While an edit in place runs its keys are its own, not the
        // shortcuts'; the menu bar keeps its Alt keys.
        if (!m_bTranslateAccelerators && !IsMenuKey(*static_cast<QKeyEvent*>(event))) {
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
