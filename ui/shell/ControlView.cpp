/*
 * Copies a fixed list at each call, leaves out the console entry below its user level and appends
 * the router-file tree entry at the end. The two entries are judged by different fields of the
 * state: userMode for the console, userModeAtMenuBuild for the tree.
 */
#include "ui/shell/ControlView.h"

namespace {
constexpr int32_t kDiagnosticsConsole = 51471;
constexpr int32_t kRouterFileTree = 51476;
constexpr uint32_t kConsoleUserMode = 0x4000000;
constexpr uint32_t kRouterFileTreeUserMode = 0x8000000;

const MenuItem kSep = MenuItem::Separator();

// The list as the main menu is built, before the router-file tree entry.
const std::vector<MenuItem>& FixedItems()
{
    static const std::vector<MenuItem> items{
        MenuItem(51452, 1989), kSep,
        MenuItem(51451, 1984), kSep,
        MenuItem(51440, 1978), MenuItem(51469, 1977), kSep,
        MenuItem(51441, 1972), MenuItem(51442, 1990),
        MenuItem(CControlView::kFilterPopup, 1983, MenuItem::kPopup), kSep,
        MenuItem(51448, 1987), MenuItem(51449, 1974), MenuItem(51450, 1975), MenuItem(51472, 2161), kSep,
        MenuItem(51443, 1991), MenuItem(51445, 1976), MenuItem(51444, 1982), kSep,
        MenuItem(51473, 2841), MenuItem(51465, 1981), MenuItem(51453, 2618), MenuItem(kDiagnosticsConsole, 1979), kSep,
        MenuItem(51459, 1992), kSep,
        MenuItem(51447, 1973), MenuItem(51458, 1986), MenuItem(51446, 1988), kSep,
    };
    return items;
}
} // namespace

std::vector<MenuItem> CControlView::Items(const MenuGroupState& state)
{
    std::vector<MenuItem> items;
    for (const MenuItem& item : FixedItems()) {
        // At user mode 0x2000000 the entry 51471 is dropped; its neighbours 51473, 51465 and 51453
        // stay, so no two separators meet.
        if (item.commandId == kDiagnosticsConsole && state.userMode < kConsoleUserMode)
            continue;
        items.push_back(item);
    }
    // A userMode of 0x8000000 alone does not add this entry. It follows the separator that closes
    // the fixed list.
    if (state.userModeAtMenuBuild >= kRouterFileTreeUserMode)
        items.emplace_back(kRouterFileTree, 3110);
    return items;
}
