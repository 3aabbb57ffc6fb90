#pragma once
// Where the main frame sends a command id: its own range handlers, the central
// dispatcher, or the active pane window, and the guards that the dispatcher
// puts in front of some commands. The frame acts on the answers; nothing here
// touches a window.
#include <cstdint>
#include <optional>

class CCommandRouting {
public:
    static constexpr int32_t kForwardCommandRangeFirst = 55500;
    static constexpr int32_t kForwardCommandRangeLast = 56500;
    // The user mode from which the abort key ends the running process.
    static constexpr uint32_t kAbortUserMode = 0x4000000;

    enum class Route {
        None,
        ProcessCmd,
        LanguageSwitch,
        ShowPane,
        InsertLogicContainer,
        InsertKind12,
        InsertByKind,
        InsertProduct,
        RecentFile,
        NodeHistoryPane,
        ApplyProperties,
        ForwardToPane,
        Customise,
        AbortProcess,
    };

    // The handler of the first row of the routing table that holds the id.
    static Route Lookup(int32_t commandId);

    enum class ForwardForm {
        None,
        ForwardCommandRange, // UWM_FORWARD_COMMAND, wParam 55500, lParam id - 55500
        ForwardCommand,      // UWM_FORWARD_COMMAND, wParam id, lParam 0
        CommandMessage,      // an ordinary command message
    };

    // How a command reaches the active pane window, when it does.
    static ForwardForm Forwarding(int32_t commandId, bool processCmdKnowsId);

    struct ForwardMessage {
        int32_t wParam;
        int32_t lParam;

        bool operator==(const ForwardMessage&) const = default;
    };
    // The words of the UWM_FORWARD_COMMAND for an id that goes as one.
    static std::optional<ForwardMessage> ForwardCommandMessage(int32_t id);

    static bool IsWithoutEffect(int32_t id);
    static bool IsAssertionOnly(int32_t id);
    // Commands that create or change model nodes, including the insert ranges.
    static bool IsNodeCommand(int32_t id);
    // Dropped while pending property edits are being applied.
    static bool NeedsPropertyGuard(int32_t id);
    // Run only once in-place editing in the scene views could be ended.
    static bool NeedsViewEditGuard(int32_t id);

    static bool MayAbortProcess(uint32_t userMode) { return userMode >= kAbortUserMode; }
    // The abort key: at a high enough user mode, logs the abort of the running
    // process and marks the progress record finished. Answers whether it did.
    static bool AbortProcess(uint32_t userMode);
};
