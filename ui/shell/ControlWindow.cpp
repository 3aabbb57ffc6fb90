/*
 * Builds a fresh list of menu items on each call, then sets the check marks of the two bar
 * switches from the state passed in.
 */
#include "ui/shell/ControlWindow.h"

namespace {
constexpr int32_t kToolbarSwitch = 59392;
constexpr int32_t kStatusBarSwitch = 59393;
} // namespace

std::vector<MenuItem> CControlWindow::Items(const MenuGroupState& state)
{
    std::vector<MenuItem> items{MenuItem(51861, 1997), MenuItem::Separator(), MenuItem(51854, 1996),
                                MenuItem(kToolbarSwitch, 1999), MenuItem(kStatusBarSwitch, 1998)};
    // Without the frame's main toolbar the switches show no check mark.
    if (state.hasFrame && state.hasToolbar) {
        // The switches are found by command id, so the order of the list above can change freely.
        for (MenuItem& item : items) {
            if (item.commandId == kToolbarSwitch)
                item.checked = state.toolbarVisible;
            else if (item.commandId == kStatusBarSwitch)
                item.checked = state.statusBarVisible;
        }
    }
    return items;
}
