/*
 * Builds the context menu in a fixed order from facts gathered beforehand: node commands filtered
 * by user mode and selection, the node's own items, then the entries for higher user modes.
 */
#include "ui/trees/XTreeContextMenu.h"

namespace {
constexpr uint32_t kUserModeHighest = 0x10000000;
constexpr uint32_t kUserModeLevel3 = 0x8000000;
} // namespace

void CXTreeContextMenu::BuildContextMenuItems(const Facts& facts, std::vector<MenuItem>& items,
                                              const NodeItems& nodeItems)
{
    if (facts.fileTree)
        return;
    if (facts.hasNode) {
        // User modes compare as numbers, so the highest mode also passes the level 3 tests below.
        if (facts.userMode >= kUserModeHighest) {
            items.emplace_back(51529, 41);
            items.emplace_back(51866, 1607);
            items.push_back(MenuItem::Separator());
        }
        if (facts.userMode >= kUserModeLevel3 && facts.liveRouterOrRoot)
            items.emplace_back(51560, 343);
        items.emplace_back(52038, 3057);
        if (facts.single) {
            if (facts.supportsHistory)
                items.emplace_back(51460, 965);
            if (facts.insertable)
                items.emplace_back(51517, 1257);
        }
        if (!items.empty())
            items.push_back(MenuItem::Separator());
        // An empty std::function would throw when called, so a caller may pass none.
        if (nodeItems)
            nodeItems(items);
    } else {
        // Without a node the insertable fact is not consulted. At user mode 0x8000000 the menu
        // becomes 51517, separator, 51675, 51676.
        items.emplace_back(51517, 1257);
    }
    if (facts.userMode >= kUserModeLevel3) {
        items.push_back(MenuItem::Separator());
        items.emplace_back(51675, 3069);
        items.emplace_back(51676, 3070);
    }
}
