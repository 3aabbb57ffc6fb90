#pragma once
// The drop-down list of a filtering combo box: it shows a tip for the entry
// under the mouse (the entry's tip text, or its own text when that does not
// fit), passes typing on to the combo box's edit field, and moves to an entry
// by typing only when the whole text matches.
#include <QElapsedTimer>
#include <QListView>
#include <QTimer>

#include <memory>

class CComboBoxExt;
class QLabel;

class CComboBoxExtList : public QListView {
    Q_OBJECT
public:
    // How often a shown tip checks that the mouse is still over its place.
    static constexpr int kMouseCheckMs = 80;

    explicit CComboBoxExtList(CComboBoxExt* owner);
    ~CComboBoxExtList() override;

    void SetTooltipsOn(bool on) { m_tooltipsOn = on; }
    void SetUseEntryTipText(bool on) { m_useEntryTipText = on; }
    void HideTip();
    // The tip window while it is shown, else null.
    const QLabel* ShownTip() const;

    void keyboardSearch(const QString& search) override;

    // A topmost, plain-text tip window, shown and placed by its owner.
    static std::unique_ptr<QLabel> MakeTipWindow();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TipFor(int entry);
    void CheckMouse();

    bool m_tooltipsOn = true;
    bool m_useEntryTipText = false;
    CComboBoxExt* m_owner;
    int m_hotEntry = -1;
    std::unique_ptr<QLabel> m_tip;
    QTimer m_mouseCheck;
    QString m_typed;
    QElapsedTimer m_typedAt;
};
