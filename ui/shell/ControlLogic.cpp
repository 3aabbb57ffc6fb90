/*
 * Chooses the logic commands by the selected node's sub-family, the option word and the user
 * level, once the guard shared by the nested groups has let the build go on. Sub-family 3 gets the
 * router block, sub-family 1 gets its own commands with that block in front when the option is
 * set, and other nodes get an empty list.
 */
#include "ui/shell/ControlLogic.h"

#include "ui/shell/MenuGroups.h"

namespace {
constexpr uint32_t kRootLogicOption = 1u << 18;
constexpr uint32_t kCopyUserMode = 0x8000000;

// Adding and pruning the logic of the routers.
void AddRouterLogic(std::vector<MenuItem>& items)
{
    items.push_back(CMenuGroups::NestedItem(51961, 3004));
    items.push_back(CMenuGroups::NestedItem(51972, 3005));
    items.push_back(CMenuGroups::NestedItem(51973, 3006));
    items.push_back(CMenuGroups::NestedItem(51960, 3007));
    items.push_back(MenuItem::Separator());
    items.push_back(CMenuGroups::NestedItem(51971, 3000));
    items.push_back(CMenuGroups::NestedItem(51968, 3001));
    items.push_back(CMenuGroups::NestedItem(51969, 3002));
    items.push_back(CMenuGroups::NestedItem(51970, 3003));
}
} // namespace

std::vector<MenuItem> CControlLogic::Items(const MenuGroupState& state)
{
    // When the guard returns a list, even an empty one, that list is the whole result.
    if (std::optional<std::vector<MenuItem>> guarded = CMenuGroups::NestedGuard(state, "ControlLogic"))
        return *guarded;
    std::vector<MenuItem> items;
    if (!state.hasSelectedNode)
        return items;
    // Bit 18 of option word 1, 0x40000. It matters only for sub-family 1; sub-family 3 gets the
    // router block without it.
    const bool rootLogic = (state.optionWord1 & kRootLogicOption) != 0;
    if (state.selectedSubFamily == 3) {
        AddRouterLogic(items);
    } else if (state.selectedSubFamily == 1) {
        if (rootLogic)
            AddRouterLogic(items);
        items.push_back(MenuItem::Separator());
        items.push_back(CMenuGroups::NestedItem(51966, 2999));
        if (rootLogic) {
            items.push_back(CMenuGroups::NestedItem(51963, 2994));
            items.push_back(CMenuGroups::NestedItem(51964, 2995));
            items.push_back(CMenuGroups::NestedItem(51965, 2996));
            // The copy commands need both the option and this level. For sub-family 1 the list has
            // 2 entries without the option, 14 with it and 19 with the level as well, separators
            // included.
            if (state.userMode >= kCopyUserMode) {
                items.push_back(MenuItem::Separator());
                items.push_back(CMenuGroups::NestedItem(51977, 3059));
                items.push_back(CMenuGroups::NestedItem(51974, 3060));
                items.push_back(CMenuGroups::NestedItem(51975, 3061));
                items.push_back(CMenuGroups::NestedItem(51976, 3062));
            }
        }
    }
    return items;
}
