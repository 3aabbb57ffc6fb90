/*
 * Puts one item chosen by the progress state in front of the base items, which keep their order.
 */
#include "ui/grids/RoutingEntryMenu.h"

std::vector<MenuItem> RoutingEntryMenu::Items(bool progressBusy, bool liveApplicationMode,
                                              const std::vector<MenuItem>& baseItems)
{
    std::vector<MenuItem> items;
    if (!progressBusy)
        items.emplace_back(kInsertPopup, kInsertText, MenuItem::kPopup);
    else if (liveApplicationMode)
        items.emplace_back(kStopLive, kStopLiveText);
    else
        items.emplace_back(kStopDesign, kStopDesignText);
    // An item goes only when both numbers match; one that shares just the command or the text
    // stays.
    for (const MenuItem& item : baseItems)
        if (item.commandId != kDroppedCommand || item.textId != kDroppedText)
            items.push_back(item);
    return items;
}
