/*
 * Copies the pane entries from the menu state; a missing frame is reported and then ends in the
 * same disabled entry as an empty list.
 */
#include "ui/shell/ControlHistory.h"

#include "foundation/Diagnostics.h"

std::vector<MenuItem> CControlHistory::Items(const MenuGroupState& state)
{
    std::vector<MenuItem> items;
    if (state.hasFrame)
        items = state.historyPaneItems;
    else
        ReportAssert("ControlHistory", __LINE__);
    if (items.empty())
        items.push_back(MenuItem::Disabled(51805, 960));
    return items;
}
