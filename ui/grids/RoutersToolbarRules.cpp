/*
 * Answers what the toolbar needs to know from one fixed table and a few switches, keeping no state
 * between calls. The user level is compared by size, both for showing a button and for enabling
 * its command. A command id outside a switch gets the neutral answer: enabled, without a check
 * mark, and no script.
 */
#include "ui/grids/RoutersToolbarRules.h"

const std::array<RoutersToolbarRules::ToolbarRow, 7>& RoutersToolbarRules::ToolbarRows()
{
    static const std::array<ToolbarRow, 7> rows = {{
        {kHoldCommand, 6006, true, 1578, 0},
        {kRefreshCommand, 6002, false, 1575, 0},
        {kAnnounceCommand, 1315, false, 1579, 0},
        {kClearArpCacheCommand, 6008, false, 1574, 0},
        {kNetIfaceCommand, 1271, false, 1576, 0},
        {kIpConfigCommand, 6009, false, 1577, 0},
        {kOlderRoutersCommand, 1904, false, 1580, kCommissioningLevel},
    }};
    return rows;
}

std::optional<RoutersToolbarRules::ToolbarRow> RoutersToolbarRules::RowOf(int32_t commandId)
{
    for (const ToolbarRow& row : ToolbarRows())
        if (row.commandId == commandId)
            return row;
    return std::nullopt;
}

bool RoutersToolbarRules::IsShown(const ToolbarRow& row, uint32_t userMode)
{
    // A numeric comparison, not a bit test: a row with level 0 passes for every user mode, while
    // the last row, at 0x4000000, shows from that value upwards.
    return userMode >= row.shownFromLevel;
}

RoutersToolbarRules::CommandState RoutersToolbarRules::State(int32_t commandId, uint32_t userMode,
                                                             uint32_t localRouterFlags)
{
    CommandState state;
    switch (commandId) {
    case kClearArpCacheCommand:
        state.enabled = userMode >= kFactoryLevel;
        break;
    case kIpConfigCommand:
    case kNetIfaceCommand:
        state.enabled = userMode >= kEngineerLevel;
        break;
    case kOlderRoutersCommand:
        state.enabled = userMode >= kCommissioningLevel;
        // This is the one case that fills the check mark; for the other commands the optional
        // stays empty, so a caller can tell no mark from an unchecked one.
        state.checked = (localRouterFlags & kOlderRoutersFlag) != 0;
        break;
    default:
        break;
    }
    return state;
}

std::string RoutersToolbarRules::ScriptName(int32_t commandId)
{
    switch (commandId) {
    case kClearArpCacheCommand:
        return "clear_arp_cache.bat";
    case kIpConfigCommand:
        return "ipconfig.bat";
    default:
        return std::string();
    }
}

std::vector<std::string> RoutersToolbarRules::ScriptArguments(int32_t commandId, const std::string& programFolder)
{
    const std::string script = ScriptName(commandId);
    if (script.empty())
        return {};
    // The folder stays one argument, whatever it holds; the shell reads the
    // script, so it needs no execute permission.
    const std::string folder = programFolder.empty() ? std::string(".") : programFolder;
    return {"sh", folder + "/" + script};
}
