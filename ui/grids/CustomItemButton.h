#pragma once
// A grid item that shows a push button with its caption. The item itself
// holds the caption, where the button sits and whether it is checked; the
// window that shows the grid makes the button when it first places the item
// and reports a click as a change of the item.
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>

#include "ui/properties/XTPPropertyGridItem.h"

class QFont;
class QRect;
class QWidget;

class CCustomItemButton : public CXTPPropertyGridItem {
public:
    static constexpr int kControlId = 100;
    static constexpr int kIndentPerLevel = 14;
    static constexpr int kFontPixels = 14;

    // mode -1: the whole row from the item's indent; 1: the value area from
    // the indent; any other: the value area.
    CCustomItemButton(const std::string& caption, int mode = -1);
    ~CCustomItemButton() override;

    int GetMode() const { return m_Mode; }
    bool IsChecked() const { return m_bChecked; }
    void SetChecked(bool checked) { m_bChecked = checked; }
    // The button's caption follows the item's.
    void SetButtonCaption(const std::string& caption);
    const std::string& GetButtonCaption() const { return m_ButtonCaption; }

    // Makes the button when missing (a child of the parent, flat, reporting
    // clicks), then puts it over the rectangle with the item's caption and
    // checked state; a hidden item hides it.
    void Place(QWidget* parent, const QRect& rect, const std::function<void(CCustomItemButton&)>& clicked);
    QPushButton* Button() const { return m_pButton; }

private:
    int m_Mode;
    bool m_bChecked = false;
    std::string m_ButtonCaption;
    QPointer<QPushButton> m_pButton; // owned by its parent window, which may go first
};
