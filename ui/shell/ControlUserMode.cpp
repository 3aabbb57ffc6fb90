/*
 * Lists three levels for every machine and adds the upper ones by the two machine flags.
 */
#include "ui/shell/ControlUserMode.h"

std::vector<MenuItem> CControlUserMode::Items(const MenuGroupState& state)
{
    std::vector<MenuItem> items{MenuItem(51928, 1968), MenuItem(51929, 1964), MenuItem(51930, 1966)};
    // Tested first, so when both flags are set the list has five entries, not four.
    if (state.developmentMachine) {
        items.emplace_back(51931, 1967);
        items.emplace_back(51932, 1965);
    } else if (state.brenikMachine) {
        items.emplace_back(51931, 1967);
    }
    return items;
}
