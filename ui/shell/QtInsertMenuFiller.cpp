#include "ui/shell/QtInsertMenuFiller.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include "ui/kit/BrenikImageList.h"
#include "ui/kit/QtPictureSource.h"

namespace {

void FillEntries(QMenu& menu, const std::vector<InsertMenuEntry>& entries, const CQtInsertMenuFiller::IconSource& icons)
{
    bool first = true;
    for (const InsertMenuEntry& entry : entries) {
        if (entry.beginGroup && !first)
            menu.addSeparator();
        first = false;
        const QString caption = QString::fromStdString(entry.caption);
        QAction* action = nullptr;
        if (entry.kind == InsertMenuEntry::Kind::Popup) {
            QMenu* sub = new QMenu(caption, &menu);
            FillEntries(*sub, entry.children, icons);
            action = menu.addMenu(sub);
        } else {
            action = menu.addAction(caption);
            if (!entry.statusText.empty())
                action->setStatusTip(QString::fromStdString(entry.statusText));
        }
        action->setEnabled(entry.enabled);
        if (entry.imageIndex >= 0)
            action->setIcon(icons(entry.imageIndex));
        action->setData(entry.commandId);
    }
}

} // namespace

void CQtInsertMenuFiller::Fill(QMenu& menu, const std::vector<InsertMenuEntry>& entries, const IconSource& icons)
{
    // The sub-menus of the last fill are the menu's children; clear() does not delete them.
    for (QMenu* sub : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    menu.clear();
    FillEntries(menu, entries, icons ? icons : IconSource(&ApplicationIcon));
}

QIcon CQtInsertMenuFiller::ApplicationIcon(int32_t imageIndex)
{
    BrenikImageList* lists = GetBrenikImageList();
    return lists != nullptr ? QtPictureSource::ToIcon(lists->m_il16, imageIndex) : QIcon();
}
