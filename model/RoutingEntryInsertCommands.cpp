#include "model/RoutingEntryInsertCommands.h"

#include "foundation/tables/ActionNames.h"
#include "model/RoutingEntryTypeNames.h"
#include "foundation/tables/TableCheck.h"

// Keyed by the kinds' type texts, so every code is the one the routing-entry
// types give that kind. "Multisensor Redirect" shares its code, and so its
// command, with "Presence Detection"; "Scene Enable" and "Scene Disable" have no
// insert command.
constexpr InsertCommandRow kRoutingEntryInsertCommands[kRoutingEntryInsertCommandCount] = TABLE_ROWS(kRoutingEntryInsertCommands,
    {RoutingEntryTypeCodeOf("Scene Condition"), 51607},
    {RoutingEntryTypeCodeOf("Scheduled Scene Recall"), 51612},
    {RoutingEntryTypeCodeOf("Group Redirect"), 51617},
    {RoutingEntryTypeCodeOf("Block Redirect"), 51618},
    {RoutingEntryTypeCodeOf("Scene Redirect"), 51619},
    {RoutingEntryTypeCodeOf("Group Link"), 51623},
    {RoutingEntryTypeCodeOf("Block Link"), 51624},
    {RoutingEntryTypeCodeOf("Scene Link"), 51625},
    {RoutingEntryTypeCodeOf("Corridor Hold"), 51626},
    {RoutingEntryTypeCodeOf("Presence Detection"), 51627},
    {RoutingEntryTypeCodeOf("Daylight Saving Enable"), 51628},
    {RoutingEntryTypeCodeOf("Daylight Saving Disable"), 51629},
    {RoutingEntryTypeCodeOf("Constant Light"), 51630},
    {RoutingEntryTypeCodeOf("Scene Triggered Ethernet Output"), 51638},
    {RoutingEntryTypeCodeOf("Schedule Triggered Ethernet Output"), 51639},
    {RoutingEntryTypeCodeOf("Sun Tracking"), 51644},
    {RoutingEntryTypeCodeOf("Open Loop Constant Light"), 51646},
    {RoutingEntryTypeCodeOf("Blinds Control Somfy"), 51647},
    {RoutingEntryTypeCodeOf("Blinds Control QMotion"), 51648},
    {RoutingEntryTypeCodeOf("Blinds Control RS485"), 51649},
    {RoutingEntryTypeCodeOf("Open Loop Scene Recall"), 51650},
    {RoutingEntryTypeCodeOf("Light Over Time"), 51653},
    {RoutingEntryTypeCodeOf("Blinds Control Redirect"), 51654},
    {RoutingEntryTypeCodeOf("Emergency Function Test"), 51882},
    {RoutingEntryTypeCodeOf("Emergency Duration Test"), 51883},
);

namespace {

constexpr bool CodesAndCommandsAreUnique()
{
    for (size_t i = 0; i < kRoutingEntryInsertCommandCount; ++i) {
        for (size_t j = i + 1; j < kRoutingEntryInsertCommandCount; ++j) {
            if (kRoutingEntryInsertCommands[i].actionCode == kRoutingEntryInsertCommands[j].actionCode ||
                kRoutingEntryInsertCommands[i].command == kRoutingEntryInsertCommands[j].command)
                return false;
        }
    }
    return true;
}

// The bound comes from the header: a missing row would read as a second code 0.
// With unique commands the first match in ascending code order is the only match,
// so a walk in row order gives the same answer.
static_assert(CodesAndCommandsAreUnique());

} // namespace

int InsertCommandToNodeKind(uint32_t command)
{
    for (const InsertCommandRow& row : kRoutingEntryInsertCommands) {
        if (row.command == command)
            return row.actionCode;
    }
    return kNoAction;
}
