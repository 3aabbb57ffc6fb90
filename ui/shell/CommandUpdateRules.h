#pragma once
// What the frame's command-update handlers decide for one command: enabled,
// check mark, text, pane titles and toolbar controls shown or hidden. Fed by
// a snapshot of everything the rules read, which the frame fills; a field
// left unset in the answer keeps the framework's default.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct CommandUpdateState {
    uint32_t userMode = 0x1000000;
    bool busy = false;                 // the progress record is busy
    uint32_t applicationOptions = 0;   // option bits of the application state
    bool online = false;               // the local node is live
    int32_t liveApplicationMode = 0;   // 0 while not live
    int32_t liveOperationFlag = 0;     // 0 while not live
    uint32_t runtimeOptions = 0;

    bool hasApplicationRoot = false;
    uint32_t applicationRootNodeFlags = 0;
    bool hasUploadRoot = false;
    uint32_t uploadRootNodeFlags = 0;

    bool hasToolbar = true;
    bool toolbarVisible = false;
    bool statusBarVisible = false;
    bool routersViewExists = false;

    // The active pane's selected node, when it has one.
    bool activePaneHasSelectedNode = false;
    bool selectedNodeIsDaliLine = false;

    bool emergencyTestLogExists = false; // never in the stand-alone mode
    bool emergencyTestNewResults = false;
    bool repositoryFolderExists = false;

    bool viewFilterHasValue = false;
    uint32_t viewFilterBits = 0;
    bool viewFilterLocked = false;
    bool sceneTableExists = false;
    bool sceneTableDisplayOption = false;

    int highestNotificationSeverity = 0; // of the unread user notifications, 0 when none
    int32_t currentLanguageCommand = 0;  // 0 when none
    bool historyFrameExists = false;
};

struct CommandUpdate {
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<int32_t> textId;
    // (pane id, language text id of its title)
    std::vector<std::pair<int32_t, int32_t>> paneTitles;
    // (toolbar control id, shown)
    std::vector<std::pair<int32_t, bool>> controlsShown;
    // The language popup's current item, the user-mode popup's icon command.
    std::optional<int32_t> currentItemCommand;
    // The history frame builds its own title from the pane title text.
    bool historyFrameOwnTitle = false;

    bool operator==(const CommandUpdate&) const = default;
};

class CCommandUpdateRules {
public:
    static constexpr uint32_t kUserModeLowest = 0x1000000;
    static constexpr uint32_t kUserModeHighest = 0x10000000;
    static constexpr uint32_t kOptionUploading = 0x40000;
    static constexpr uint32_t kOptionSuppressChanged = 0x80000;
    static constexpr uint32_t kNodeFlagChanged = 0x400000;
    // The caption of the recent-file entries while they cannot be opened.
    static constexpr int32_t kRecentFilesClosedText = 789;

    enum class Handler { None, General, View, Insert, RecentFile };
    static Handler Route(int32_t commandId);

    // The answer of the handler that the command routes to.
    static CommandUpdate Update(int32_t commandId, const CommandUpdateState& state);

    static CommandUpdate GeneralUpdate(int32_t commandId, const CommandUpdateState& state);
    static CommandUpdate InsertUpdate(int32_t commandId, const CommandUpdateState& state);
    static CommandUpdate ViewUpdate(int32_t commandId, const CommandUpdateState& state);
    // The recent-file entries 57616 to 57632.
    static CommandUpdate RecentFileUpdate(const CommandUpdateState& state);

    static bool IsUploading(const CommandUpdateState& state) { return (state.applicationOptions & kOptionUploading) != 0; }
    static bool IsRootChanged(uint32_t nodeFlags, const CommandUpdateState& state)
    {
        return (nodeFlags & kNodeFlagChanged) != 0 && (state.applicationOptions & kOptionSuppressChanged) == 0;
    }
};
