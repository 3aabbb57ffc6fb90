#include "ui/shell/QtMenuFiller.h"

#include <QAction>
#include <QMenu>
#include <QString>

void CQtMenuFiller::Fill(QMenu& menu, const std::vector<MenuEntry>& entries)
{
    // The sub-menus of the last fill are the menu's children; clear() does not delete them.
    for (QMenu* sub : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    menu.clear();
    bool first = true;
    for (const MenuEntry& entry : entries) {
        if (entry.beginGroup && !first)
            menu.addSeparator();
        first = false;
        const QString caption = QString::fromStdString(entry.caption);
        QAction* action = nullptr;
        if (entry.kind == MenuEntry::Kind::NestedGroup || entry.controlType == MenuItem::kPopup) {
            QMenu* sub = new QMenu(caption, &menu);
            action = menu.addMenu(sub);
        } else {
            action = menu.addAction(caption);
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
            action->setEnabled(entry.enabled);
            if (!entry.statusText.empty())
                action->setStatusTip(QString::fromStdString(entry.statusText));
        }
        action->setData(entry.commandId);
    }
}
