/*
 * Assembles the list for the current user level: 6 entries below 0x2000000, and 8 from there on,
 * separators included.
 */
#include "ui/shell/ControlTools.h"

std::vector<MenuItem> CControlTools::Items(const MenuGroupState& state)
{
    std::vector<MenuItem> items{MenuItem(51889, 1820), MenuItem(51888, 1823), MenuItem(51890, 1819),
                                MenuItem(51893, 1822), MenuItem::Separator()};
    if (state.userMode >= 0x2000000) {
        items.emplace_back(51941, 1821);
        items.push_back(MenuItem::Separator());
    }
    items.emplace_back(51530, 1824);
    return items;
}
