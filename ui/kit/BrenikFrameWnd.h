#pragma once
// The base of the docking frames whose pane has a toolbar of its own: one
// named toolbar and the helpers that fill it and find, remove and retitle its
// controls. A control is the toolbar's action; its data is the command id.
#include <QMainWindow>

#include <cstdint>
#include <string>

#include "ui/kit/ToolbarButton.h"

class QAction;
class QToolBar;

class CBrenikFrameWnd : public QMainWindow {
public:
    // The command-bar positions: 0 top, 1 bottom, 2 left, 3 right.
    static constexpr uint32_t kDefaultBarPosition = 2;

    explicit CBrenikFrameWnd(uint32_t barPosition = kDefaultBarPosition, QWidget* parent = nullptr);
    ~CBrenikFrameWnd() override;

    // Adds the named toolbar at the frame's bar position; it becomes the frame's toolbar.
    bool CreateToolbar(const std::string& name);
    // The control already there for the command id, else a new button with the
    // button's picture; null (reported) when there is no toolbar.
    QAction* AddToolbarButton(const ToolbarButton& button);
    QAction* AddToolbarComboBox(int32_t commandId, bool beginGroup);
    QAction* AddToolbarLabel(int32_t commandId, bool beginGroup);
    // A new control of the type, without looking for one already there; null
    // (reported) for an unknown type or when there is no toolbar.
    QAction* AddToolbarControl(int32_t controlType, int32_t commandId, bool beginGroup);
    // The first control with the id; null when there is none or no toolbar.
    QAction* FindToolbarControl(int32_t commandId) const;
    bool RemoveToolbarControl(int32_t commandId);
    // The control's tooltip becomes the caption part of the language text.
    void SetToolbarControlText(int32_t commandId, uint32_t textId);
    // The same, and a control without a picture shows that caption, without its mnemonic.
    void SetToolbarControlTextAndCaption(int32_t commandId, uint32_t textId);

    // Derived frames set their toolbar texts again.
    virtual void OnLanguageChange() {}

    QToolBar* Toolbar() const { return m_pToolbar; }
    uint32_t BarPosition() const { return m_BarPosition; }

private:
    QToolBar* m_pToolbar = nullptr;
    uint32_t m_BarPosition;
};
