/*
 * Passes on the active pane's own items unchanged; a pane offering none counts as no pane.
 */
#include "ui/shell/ControlEdit.h"

std::optional<std::vector<MenuItem>> CControlEdit::Items(const MenuGroupState& state)
{
    if (state.busy)
        return std::nullopt;
    if (state.hasActivePane && !state.activePaneEditItems.empty())
        return state.activePaneEditItems;
    return std::vector<MenuItem>{MenuItem::Disabled(51804, 596)};
}
