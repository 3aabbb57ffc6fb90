/*
 * Keeps a Qt popup menu addressed by position and runs it; each action carries its command id as
 * its data, which is how Track turns the chosen action back into a number.
 */
#include "ui/properties/GCContextMenu.h"

#include <QAction>

#include "ui/properties/GridItemText.h"

bool CGCContextMenu::InsertItem(int position, int32_t commandId, uint32_t stringId)
{
    if (position < 0 || stringId == 0)
        return false;
    return InsertItem(Item{position, commandId, GridItemText::Lang(stringId)});
}

bool CGCContextMenu::InsertItem(const Item& item)
{
    if (item.position < 0 || item.text.empty())
        return false;
    const QList<QAction*> actions = m_Menu.actions();
    auto* action = new QAction(QString::fromStdString(item.text), &m_Menu);
    action->setData(item.commandId);
    // A position beyond the end appends.
    m_Menu.insertAction(item.position < actions.size() ? actions.at(item.position) : nullptr, action);
    return true;
}

void CGCContextMenu::DeleteItem(int position)
{
    const QList<QAction*> actions = m_Menu.actions();
    if (position < 0 || position >= actions.size())
        return;
    QAction* action = actions.at(position);
    m_Menu.removeAction(action);
    // removeAction only takes the action out of the menu; the menu is still its parent and would
    // hold it until its own destruction.
    delete action;
}

int32_t CGCContextMenu::Track(int x, int y, QWidget* /*window*/)
{
    QAction* chosen = m_Menu.exec(QPoint(x, y));
    return chosen != nullptr ? chosen->data().toInt() : 0;
}
