#pragma once
// Keeps whether the Space and Insert keys are held in the application's
// windows, for commands that act differently while one is down. The keyboard
// state query knows only the modifier keys.
#include <QObject>

class CKeyStateFilter final : public QObject {
public:
    bool IsSpaceHeld() const { return m_bSpace; }
    bool IsInsertHeld() const { return m_bInsert; }
    // Off: no key but the menu bar's Alt keys reaches a shortcut of the
    // application, and those are never typed into the edit.
    void SetTranslateAccelerators(bool on) { m_bTranslateAccelerators = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_bSpace = false;
    bool m_bInsert = false;
    bool m_bTranslateAccelerators = true;
};
