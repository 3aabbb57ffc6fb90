/*
 * Builds the Development entries in a fixed order from the selected node's family and live flag.
 * Five commands are offered even without a selection; the others are inserted between them as the
 * selection allows.
 */
#include "ui/shell/ControlDevelopment.h"

#include <string>

#include "ui/shell/MenuGroups.h"

std::vector<MenuItem> CControlDevelopment::Items(const MenuGroupState& state)
{
    // Whatever list the guard returns is final, even an empty one.
    if (std::optional<std::vector<MenuItem>> guarded = CMenuGroups::NestedGuard(state, "ControlDevelopment"))
        return *guarded;
    const MenuItem sep = MenuItem::Separator();
    const bool selected = state.hasSelectedNode;
    const bool root = selected && state.selectedFamily == 3;
    // A live node of family 17 gets 52043 and 52044 but not 52040; a live one of family 3 gets all
    // three.
    const bool liveRootOrRouter = selected && state.selectedLive && (root || state.selectedFamily == 17);

    std::vector<MenuItem> items{sep, CMenuGroups::NestedItem(51913, 598), sep, CMenuGroups::NestedItem(51959, 3066)};
    if (selected) {
        items.push_back(sep);
        items.push_back(CMenuGroups::NestedItem(52037, 3053));
    }
    if (liveRootOrRouter) {
        items.push_back(sep);
        items.push_back(CMenuGroups::NestedItem(52043, 2616));
        items.push_back(CMenuGroups::NestedItem(52044, 2617));
    }
    if (root && state.selectedLive) {
        items.push_back(sep);
        items.push_back(CMenuGroups::NestedItem(52040, 2895));
    }
    if (selected) {
        items.push_back(sep);
        items.push_back(CMenuGroups::NestedItem(51801, 289));
    }
    // Shares a group with 51801 when a node is selected, otherwise with 51959.
    items.push_back(CMenuGroups::NestedItem(51871, 287));
    items.push_back(sep);
    items.push_back(CMenuGroups::NestedItem(52013, 2940));
    if (root) {
        items.push_back(sep);
        items.emplace_back(51958, std::string("Make Routers Setup Script"));
    }
    items.push_back(sep);
    items.emplace_back(52039, std::string("Generate"));
    return items;
}
