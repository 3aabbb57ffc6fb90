/*
 * Lays out the one-item placeholder through CMenuBuilder::Build, then sets the enabled state of
 * the Insert entry from busy.
 */
#include "ui/shell/ControlMenuBarInsert.h"

std::vector<MenuItem> CControlMenuBarInsert::Items()
{
    return {MenuItem(CMenuBuilder::kInsertGroup, 44)};
}

std::vector<MenuEntry> CControlMenuBarInsert::Layout(bool busy, const CMenuBuilder::TitleSource& titles)
{
    std::vector<MenuEntry> entries = CMenuBuilder::Build(Items(), titles);
    // The entry is found by its command id, so any other entry would keep the state Build gave it.
    for (MenuEntry& entry : entries)
        if (entry.commandId == CMenuBuilder::kInsertGroup)
            entry.enabled = !busy;
    return entries;
}

std::vector<MenuEntry> CControlMenuBarInsert::Layout(bool busy)
{
    return Layout(busy, &CMenuBuilder::LanguageTitle);
}
