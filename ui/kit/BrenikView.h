#pragma once
// The base of the document views that carry their own toolbar at their top.
// Derived views lay the toolbar out when they are resized and put their
// content below the stored rectangle.
#include <QRect>
#include <QWidget>

#include <cstdint>

#include "ui/kit/ToolbarButton.h"

class QAction;
class QToolBar;

class CBrenikView : public QWidget {
public:
    static constexpr int kButtonSize = 24;
    static constexpr int kIconSize = 20;

    explicit CBrenikView(QWidget* parent = nullptr);
    ~CBrenikView() override;

    // The embedded toolbar, made once.
    bool CreateToolbar();
    // Always a new button, even when the id is there already; null (reported)
    // when there is no toolbar.
    QAction* AddToolbarButton(const ToolbarButton& button);
    // The first control with the id; null, and reported, when there is no toolbar.
    QAction* FindToolbarControl(int32_t commandId) const;
    // The toolbar across the top at the width and its own height; nothing
    // without a toolbar.
    void LayoutToolbar(int clientWidth);
    // The control's tooltip becomes the whole language text and its caption
    // the text's title, which the button shows when it has no picture.
    void SetToolbarControlText(int32_t commandId, uint32_t textId);

    // Derived views set their toolbar texts again.
    virtual void OnLanguageChange() {}

    QToolBar* Toolbar() const { return m_pToolbar; }
    // Empty until the first layout.
    QRect ToolbarRect() const { return m_ToolbarRect; }

private:
    // The button shows its picture or, without one, its caption.
    void ShowButtonFace(QAction& control);

    QToolBar* m_pToolbar = nullptr;
    QRect m_ToolbarRect;
};
