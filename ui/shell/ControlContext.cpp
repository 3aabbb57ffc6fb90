/*
 * Turns a window's item list into a popup, waits for the choice and hands it to a Target.
 * TrackContextMenu opens the QMenu, whose aboutToShow calls FillMenu; that takes the entries from
 * BuildLayout under the busy state of that moment and ties the nested groups to the target. The
 * triggered signal only records a command id, which is run after the menu is deleted.
 */
#include "ui/shell/ControlContext.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "settings/ProgressInfo.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/shell/MenuHelper.h"
#include "ui/shell/PantrelApp.h"
#include "ui/shell/QtMenuFiller.h"

namespace {
constexpr const char* kModule = "ControlContext";

// Commands that work while a long operation runs; their caption is always the language text.
bool WorksWhileBusy(int32_t commandId)
{
    return commandId == 51460 || commandId == 51525 || commandId == 51526 || commandId == 51601;
}
} // namespace

std::vector<MenuEntry> CControlContext::BuildLayout(const std::vector<MenuItem>& items, bool busy,
                                                    const CMenuBuilder::TitleSource& titles)
{
    if (items.empty()) {
        MenuEntry entry;
        entry.commandId = kEmptyCommand;
        entry.textId = kEmptyText;
        entry.caption = titles(kEmptyText);
        entry.enabled = false;
        return {entry};
    }
    // The list as plain buttons, in the builder's terms; what shows nothing is
    // dropped, so a pending group start passes on to the next shown entry.
    std::vector<MenuItem> shown;
    // Separators do not count here, so a list left with nothing else gives no entries at all,
    // unlike an empty list, which gives the disabled 51803. While busy, a list holding only 51815
    // ends this way.
    bool anyEntry = false;
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            shown.push_back(MenuItem::Separator());
            continue;
        }
        if (item.commandId == kNoEntryCommand || (busy && item.commandId == kDeleteCommand))
            continue;
        anyEntry = true;
        // Passed on as it came, without a busy state; only the Insert group gets one, after the
        // build.
        if (CMenuBuilder::NestedGroupTextId(item.commandId)) {
            shown.push_back(item);
            continue;
        }
        const bool exempt = WorksWhileBusy(item.commandId);
        // A fresh item is made so that control type and check mark are left behind. While busy, an
        // item 51504 with text 785 becomes a disabled button, but 51525 stays enabled.
        MenuItem button = item.textId != MenuItem::kLiteralText || exempt ? MenuItem(item.commandId, item.textId)
                                                                          : MenuItem(item.commandId, item.text);
        button.enabled = exempt || !busy;
        shown.push_back(std::move(button));
    }
    if (!anyEntry)
        return {};
    std::vector<MenuEntry> entries = CMenuBuilder::Build(shown, titles);
    for (MenuEntry& entry : entries)
        if (entry.commandId == CMenuBuilder::kInsertGroup)
            entry.enabled = !busy;
    return entries;
}

std::vector<MenuEntry> CControlContext::BuildLayout(const std::vector<MenuItem>& items, bool busy)
{
    return BuildLayout(items, busy, &CMenuBuilder::LanguageTitle);
}

void CControlContext::TrackContextMenu(const std::vector<uint32_t>* objectRefs, std::vector<MenuItem>& items,
                                       QWidget* window, int x, int y)
{
    if (items.empty())
        return;
    CPantrelApp* app = GetPantrelApp();
    CCmdHandler* frame = app != nullptr ? app->m_pMainFrame : nullptr;
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    TrackContextMenu(objectRefs, items, window, x, y, FrameTarget(*frame));
}

CControlContext::Target CControlContext::FrameTarget(CCmdHandler& frame)
{
    Target target;
    // Both functions hold the frame by reference, so the Target must not be used after the frame
    // is gone.
    target.run = [&frame](int32_t commandId) { frame.Registry().Run(commandId); };
    target.fillGroup = [&frame](QMenu& menu, int32_t groupId) {
        if (groupId == CMenuBuilder::kInsertGroup)
            frame.Bars().FillInsertMenu(menu);
        else
            frame.Bars().FillGroupMenu(menu, groupId);
    };
    return target;
}

void CControlContext::TrackContextMenu(const std::vector<uint32_t>* objectRefs, std::vector<MenuItem>& items,
                                       QWidget* window, int x, int y, const Target& target)
{
    if (items.empty())
        return;
    if (window == nullptr || !target.run) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The node entries go to the shared ContextMenuItems, so they appear in this popup only when
    // items is that same list.
    if (objectRefs != nullptr)
        CMenuHelper::GetMenuItems(*objectRefs);

    // The window owns the menu and may be destroyed while exec runs its event loop. The QPointer
    // is then null and the delete below does nothing, where a plain pointer would be deleted
    // twice.
    QPointer<QMenu> menu = new QMenu(window);
    int32_t chosen = 0;
    // Capturing items and target by reference works because exec blocks here, so both outlive the
    // menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&items, &target, menu] { FillMenu(*menu, items, target); });
    // Entries of nested groups arrive here too; a nested group's own entry is no command.
    QObject::connect(menu, &QMenu::triggered, menu, [&chosen](QAction* action) {
        if (action->menu() == nullptr)
            chosen = CCommandRegistry::CommandIdOf(*action);
    });
    // If the menu is dismissed without a choice, chosen stays 0 and nothing runs.
    menu->exec(window->mapToGlobal(QPoint(x, y)));
    delete menu.data();
    // The command runs once the menu has gone, so it may open windows of its own.
    if (chosen != 0)
        target.run(chosen);
}

void CControlContext::FillMenu(QMenu& menu, const std::vector<MenuItem>& items, const Target& target)
{
    const std::vector<MenuEntry> entries = BuildLayout(items, GetProgressInfo().IsBusy());
    CQtMenuFiller::Fill(menu, entries);
    for (QAction* action : menu.actions()) {
        QMenu* nested = action->menu();
        if (nested == nullptr)
            continue;
        const int32_t groupId = CCommandRegistry::CommandIdOf(*action);
        // The action is matched to its layout entry by command id, which brings the busy state of
        // Insert onto the submenu's action.
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [groupId](const MenuEntry& e) { return e.commandId == groupId; });
        if (entry != entries.end())
            action->setEnabled(entry->enabled);
        // For groups other than Insert the connection below keeps its own copy of fillGroup, so it
        // does not rely on target, and it fills the group again at each opening.
        if (!target.fillGroup)
            continue;
        // The Insert popup is built with the menu, its category popups with it.
        if (groupId == CMenuBuilder::kInsertGroup)
            target.fillGroup(*nested, groupId);
        else
            QObject::connect(nested, &QMenu::aboutToShow, nested,
                             [fill = target.fillGroup, nested, groupId] { fill(*nested, groupId); });
    }
}
