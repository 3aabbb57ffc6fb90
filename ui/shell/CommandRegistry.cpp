/*
 * Creates actions on demand in one map keyed by command id, and keeps a second map of bar buttons
 * that mirror some of them. Showing, hiding and describing a command only look ids up, while
 * asking for an action, a button or a shortcut creates what is not there yet. A click on a
 * mirroring button triggers its action, whose own connection calls the dispatcher. State flows the
 * other way: the update pass writes the rules' answers to the actions, and their changes are
 * copied on to the buttons.
 */
#include "ui/shell/CommandRegistry.h"

#include <QWidget>

#include "foundation/MnemonicText.h"
#include "ui/shell/MenuBuilder.h"

CCommandRegistry::CCommandRegistry(QWidget& owner, Dispatch dispatch) : m_Owner(owner), m_Dispatch(std::move(dispatch))
{
}

// The owner widget is the parent and deletes the action; the map only points to it. The connection
// captures this registry, so the registry must still exist whenever an action can be triggered.
QAction* CCommandRegistry::Action(int32_t commandId)
{
    if (QAction* existing = Find(commandId))
        return existing;
    auto* action = new QAction(&m_Owner);
    action->setData(commandId);
    QObject::connect(action, &QAction::triggered, &m_Owner, [this, commandId] { m_Dispatch(commandId); });
    m_Actions[commandId] = action;
    return action;
}

QAction* CCommandRegistry::HideableButton(int32_t commandId, QWidget& bar)
{
    if (const auto found = m_Buttons.find(commandId); found != m_Buttons.end())
        return found->second;
    QAction* action = Action(commandId);
    auto* button = new QAction(&bar);
    button->setData(commandId);
    // Visibility is left out of the copy: it belongs to the button alone, and copying it would
    // undo SetShown at the action's next change.
    const auto follow = [action, button] {
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
        button->setCheckable(action->isCheckable());
        button->setChecked(action->isChecked());
        button->setEnabled(action->isEnabled());
    };
    // The changed signal reports only later changes, so the first copy is made by hand.
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QAction::triggered, action, [action] { action->trigger(); });
    m_Buttons[commandId] = button;
    return button;
}

void CCommandRegistry::SetShown(int32_t commandId, bool shown)
{
    if (const auto found = m_Buttons.find(commandId); found != m_Buttons.end())
        found->second->setVisible(shown);
    else if (QAction* action = Find(commandId))
        action->setVisible(shown);
}

bool CCommandRegistry::IsShown(int32_t commandId) const
{
    if (const auto found = m_Buttons.find(commandId); found != m_Buttons.end())
        return found->second->isVisible();
    const QAction* action = Find(commandId);
    return action != nullptr && action->isVisible();
}

QAction* CCommandRegistry::Find(int32_t commandId) const
{
    const auto found = m_Actions.find(commandId);
    return found != m_Actions.end() ? found->second : nullptr;
}

int32_t CCommandRegistry::CommandIdOf(const QAction& action)
{
    if (action.isSeparator())
        return 0;
    bool ok = false;
    const int id = action.data().toInt(&ok);
    return ok ? id : 0;
}

void CCommandRegistry::AddShortcut(int32_t commandId, const QKeySequence& keys)
{
    QAction* action = Action(commandId);
    // setShortcuts replaces the whole list, so the present keys are read first and the new one
    // goes at the end.
    QList<QKeySequence> shortcuts = action->shortcuts();
    shortcuts.append(keys);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WindowShortcut);
    // Keys of commands without a button or menu entry still need the action in the window.
    m_Owner.addAction(action);
}

void CCommandRegistry::SetShortcuts(int32_t commandId, const QList<QKeySequence>& keys)
{
    QAction* action = Action(commandId);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    m_Owner.addAction(action);
}

void CCommandRegistry::Apply(QAction& action, const CommandUpdate& update)
{
    if (update.enabled)
        action.setEnabled(*update.enabled);
    if (update.checked) {
        // A value of false still makes the action checkable; only an unset field leaves it as it
        // was.
        action.setCheckable(true);
        action.setChecked(*update.checked);
    }
    if (update.textId)
        action.setText(QString::fromStdString(CMenuBuilder::LanguageTitle(*update.textId)));
}

void CCommandRegistry::UpdateActions(const QList<QAction*>& actions, const CommandUpdateState& state)
{
    for (QAction* action : actions) {
        if (action == nullptr)
            continue;
        const int32_t id = CommandIdOf(*action);
        if (id == 0 || CCommandUpdateRules::Route(id) == CCommandUpdateRules::Handler::None)
            continue;
        Apply(*action, CCommandUpdateRules::Update(id, state));
    }
}

void CCommandRegistry::UpdateAll(const CommandUpdateState& state)
{
    // SetShown adds no ids, so the map does not change under this loop. Ids run in ascending
    // order, so when two rules name the same control, the higher id has the last word.
    for (const auto& [id, action] : m_Actions) {
        if (CCommandUpdateRules::Route(id) == CCommandUpdateRules::Handler::None)
            continue;
        const CommandUpdate update = CCommandUpdateRules::Update(id, state);
        Apply(*action, update);
        ShowCurrentItem(*action, update);
        // Some rules show or hide other toolbar buttons.
        for (const auto& [control, shown] : update.controlsShown)
            SetShown(control, shown);
    }
}

void CCommandRegistry::ShowCurrentItem(QAction& popup, const CommandUpdate& update) const
{
    if (!update.currentItemCommand)
        return;
    const QAction* current = Find(*update.currentItemCommand);
    if (current == nullptr || current == &popup)
        return;
    if (!current->icon().isNull())
        popup.setIcon(current->icon());
    const std::string item = WithoutMnemonic(current->text().toStdString());
    if (item.empty())
        return;
    // With the captions "Mode" and "Expert" the tooltip reads "Mode: Expert". Command 51403 gets
    // no textId from its rule, so its tooltip is the item's caption alone.
    const std::string own = update.textId ? WithoutMnemonic(CMenuBuilder::LanguageTitle(*update.textId)) : std::string();
    popup.setToolTip(QString::fromStdString(own.empty() ? item : own + ": " + item));
}
