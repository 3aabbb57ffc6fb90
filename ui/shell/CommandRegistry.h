#pragma once
// One QAction per command id, made the first time a bar, a menu or a shortcut
// asks for it, so that a toolbar button, its menu entry and its key share
// their enabled state and check mark. Triggering any of them hands the id to
// the frame's dispatcher; the update pass sets the states from the rules.
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <cstdint>
#include <functional>
#include <map>

#include "ui/shell/CommandUpdateRules.h"

class QWidget;

class CCommandRegistry {
public:
    using Dispatch = std::function<void(int32_t commandId)>;

    CCommandRegistry(QWidget& owner, Dispatch dispatch);
    CCommandRegistry(const CCommandRegistry&) = delete;
    CCommandRegistry& operator=(const CCommandRegistry&) = delete;

    QAction* Action(int32_t commandId);
    QAction* Find(int32_t commandId) const;
    // The command id an action stands for; 0 for a separator or a foreign action.
    static int32_t CommandIdOf(const QAction& action);

    // Keys that run the command wherever the focus is in the window.
    void AddShortcut(int32_t commandId, const QKeySequence& keys);
    // Replaces the command's keys; none takes them all away.
    void SetShortcuts(int32_t commandId, const QList<QKeySequence>& keys);

    // A toolbar button of the command that can be hidden on its own: a hidden
    // action takes no keys (and reads as disabled), so the bar gets a button
    // that follows the command's action and triggers it, and the action keeps
    // its keys. Made once per command, owned by the bar.
    QAction* HideableButton(int32_t commandId, QWidget& bar);
    // Shows or hides the command on the bars: its own button when it has
    // one, else its action.
    void SetShown(int32_t commandId, bool shown);
    bool IsShown(int32_t commandId) const;

    // One rule's answer on an action; unset fields keep what it has.
    static void Apply(QAction& action, const CommandUpdate& update);
    // The update pass over some actions (a menu's entries), or over every
    // registered one, with the toolbar buttons the rules show or hide.
    static void UpdateActions(const QList<QAction*>& actions, const CommandUpdateState& state);
    void UpdateAll(const CommandUpdateState& state);
    // A popup's button shows its current item: the item's picture, and the
    // item's caption after its own in the tooltip.
    void ShowCurrentItem(QAction& popup, const CommandUpdate& update) const;

    void Run(int32_t commandId) const { m_Dispatch(commandId); }

private:
    QWidget& m_Owner;
    Dispatch m_Dispatch;
    std::map<int32_t, QAction*> m_Actions;
    std::map<int32_t, QAction*> m_Buttons;
};
