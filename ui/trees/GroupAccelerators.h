#pragma once
// What the groups list does with its selected groups beyond listing them: the
// Wizards command, which starts the room-partition, stairwell or corridor
// wizard over them, and the routing-entry insert commands, which create group
// accelerators: routing entries of the command's kind from one selected group
// to another, made by the event wizard or, when the user's dialog preferences
// say so, at once.
#include <cstdint>
#include <vector>

#include "ui/kit/GroupWizards.h"

class CXNode;

class CGroupAccelerators {
public:
    static constexpr int32_t kWizardsCommand = 52923;
    // Option bit of the application state while the entries are being made.
    static constexpr uint32_t kOptionBulkCreation = 0x100000;
    // "Dialog Preferences": with the kind made permanent (bit 1) and Shift up
    // the wizard is not shown; the entries are then made at once when the
    // strategy was made permanent too (bit 0), else none.
    static constexpr uint32_t kPermanentStrategyBit = 0x1;
    static constexpr uint32_t kPermanentKindBit = 0x2;
    // "DefaultEventStrategy": every entry starts at the first group (star),
    // or each at the group before it (chain).
    static constexpr uint32_t kStarStrategy = 1;
    static constexpr uint32_t kChainStrategy = 2;

    // The Wizards command over the selected groups: the selection dialog's
    // choice 0, 1 or 2 runs the room-partition, stairwell or corridor wizard;
    // anything else, or Cancel, nothing.
    static void RunWizardCommand(const std::vector<uint32_t>& selectedGroups);

    // An insert command of a routing-entry kind while the groups list has the
    // focus: the entries between the selected group numbers (list order) go
    // into the local node's routing-entry container.
    static void Create(CXNode* localNode, int32_t commandId, const std::vector<uint32_t>& selectedGroups,
                       bool shiftDown);

    // The entries made without the wizard: one from the only group to group 0;
    // with more groups one per further group, from the first group (star) or
    // the one before (chain); none without a group. Both words address block
    // 1 and scene 1, as the wizard's links do.
    static std::vector<WizardResult> AutomaticResults(const std::vector<uint32_t>& groups, uint32_t strategy,
                                                      uint8_t kind);
};
