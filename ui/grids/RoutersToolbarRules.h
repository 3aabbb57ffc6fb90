#pragma once
// What the routers pane's frame decides without a window: the buttons of the
// "Routers View Toolbar" with their texts, which of them a user level shows,
// the commands' enabled and checked states, and the argument vectors of the
// two network scripts that lie beside the program.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RoutersToolbarRules {
public:
    static constexpr int32_t kHoldCommand = 51935;
    static constexpr int32_t kRefreshCommand = 51936;
    static constexpr int32_t kAnnounceCommand = 51937;
    static constexpr int32_t kClearArpCacheCommand = 51938;
    static constexpr int32_t kIpConfigCommand = 51939;
    static constexpr int32_t kOlderRoutersCommand = 51940;
    static constexpr int32_t kNetIfaceCommand = 51941;
    // The commands whose states the frame keeps up to date.
    static constexpr int32_t kFirstUpdateCommand = 51935;
    static constexpr int32_t kLastUpdateCommand = 51945;

    // The user levels the buttons and commands need.
    static constexpr uint32_t kEngineerLevel = 0x2000000;
    static constexpr uint32_t kCommissioningLevel = 0x4000000;
    static constexpr uint32_t kFactoryLevel = 0x10000000;
    // The local node's router flag that has discovery look for the older
    // router generation as well.
    static constexpr uint32_t kOlderRoutersFlag = 0x8000;

    struct ToolbarRow {
        int32_t commandId;
        uint32_t iconResourceId;
        bool beginGroup;
        uint32_t textId;
        uint32_t shownFromLevel; // 0: always shown
    };
    // The buttons in their order on the toolbar.
    static const std::array<ToolbarRow, 7>& ToolbarRows();
    // The row of a toolbar command; none for another command.
    static std::optional<ToolbarRow> RowOf(int32_t commandId);
    // Whether the user level shows the button.
    static bool IsShown(const ToolbarRow& row, uint32_t userMode);

    struct CommandState {
        bool enabled = true;
        // Set only for a command whose check mark follows a state here.
        std::optional<bool> checked;
    };
    // The state of a command of the update range at the user level with the
    // local node's router flag word; the commands not named keep the default.
    static CommandState State(int32_t commandId, uint32_t userMode, uint32_t localRouterFlags);

    // The script a command runs: "clear_arp_cache.bat" or "ipconfig.bat"; empty
    // for any other command.
    static std::string ScriptName(int32_t commandId);
    // The script run by the shell, as an argument vector, from the program's
    // folder; empty for any other command.
    static std::vector<std::string> ScriptArguments(int32_t commandId, const std::string& programFolder);
};
