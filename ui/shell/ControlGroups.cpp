/*
 * Chooses the group commands by the selected node's family, its flags, an option bit and the user
 * mode. Families 3 and 17 can get all the blocks, 11 and 12 only the group tools, and any other
 * family or no selection gives an empty list.
 */
#include "ui/shell/ControlGroups.h"

#include <string>

#include "ui/shell/MenuGroups.h"

namespace {
constexpr uint32_t kGroupToolsOption = 1u << 19;
constexpr uint32_t kDesignFlag = 1u << 2;
constexpr uint32_t kDesignOnlyFlag = 1u << 23;
constexpr uint32_t kValidateUserMode = 0x10000000;
} // namespace

std::vector<MenuItem> CControlGroups::Items(const MenuGroupState& state)
{
    if (std::optional<std::vector<MenuItem>> guarded = CMenuGroups::NestedGuard(state, "ControlGroups"))
        return *guarded;
    std::vector<MenuItem> items;
    if (!state.hasSelectedNode)
        return items;
    const int32_t family = state.selectedFamily;
    const bool rootOrRouter = family == 3 || family == 17;
    const bool container = family == 11 || family == 12;
    if (!rootOrRouter && !container)
        return items;

    const bool groupTools = (state.optionWord1 & kGroupToolsOption) != 0;
    const bool design = (state.selectedFlags & kDesignFlag) != 0;
    const bool designOnly = (state.selectedFlags & kDesignOnlyFlag) != 0;

    if (rootOrRouter) {
        items.push_back(MenuItem::Separator());
        items.push_back(CMenuGroups::NestedItem(51934, 589));
    }
    // Without the option bit, families 11 and 12 end with an empty list, and 3 and 17 with 51934
    // alone.
    if (groupTools) {
        if (!design)
            items.push_back(CMenuGroups::NestedItem(52033, 2929));
        items.push_back(CMenuGroups::NestedItem(52035, 3022));
        items.push_back(CMenuGroups::NestedItem(52034, 2930));
        items.push_back(CMenuGroups::NestedItem(52036, 3020));
        // The groups container offers the clean-up whenever it belongs to the design.
        const bool deleteEmpty = rootOrRouter ? design && !designOnly : family == 11 && design;
        // With both design flags set, family 11 still gets 52012 while 3 and 17 do not; family 12
        // never gets it.
        if (deleteEmpty)
            items.push_back(CMenuGroups::NestedItem(52012, 2926));
    }
    // Needs the option bit as well as the user mode.
    if (rootOrRouter && groupTools && state.userMode >= kValidateUserMode) {
        items.push_back(MenuItem::Separator());
        items.push_back(CMenuGroups::NestedItem(52016, 3295));
        items.push_back(CMenuGroups::NestedItem(52010, 2896));
        if (family == 3) {
            items.push_back(MenuItem::Separator());
            // The command id is the same either way; only the caption tells whether check data
            // exists.
            items.emplace_back(52014, std::string(state.rootHasGroupClusterCheckData
                                                      ? "Clear Groups Cluster Memeberships data"
                                                      : "Check Groups Cluster Memeberships"));
        }
    }
    return items;
}
