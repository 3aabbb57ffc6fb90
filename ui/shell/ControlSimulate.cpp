/*
 * Offers two simulation commands after a separator, but only for a selected live node of family 3;
 * otherwise not even the separator is returned.
 */
#include "ui/shell/ControlSimulate.h"

#include "ui/shell/MenuGroups.h"

std::vector<MenuItem> CControlSimulate::Items(const MenuGroupState& state)
{
    if (std::optional<std::vector<MenuItem>> guarded = CMenuGroups::NestedGuard(state, "ControlSimulate"))
        return *guarded;
    if (!state.hasSelectedNode || !state.selectedLive || state.selectedFamily != 3)
        return {};
    return {MenuItem::Separator(), CMenuGroups::NestedItem(52043, 2616), CMenuGroups::NestedItem(52044, 2617)};
}
