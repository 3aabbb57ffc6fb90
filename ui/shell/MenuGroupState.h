#pragma once
// What the main menu's command groups look at when their item lists are built,
// taken by the main window at the moment a menu opens. The groups read nothing
// else, so each list follows from this record alone.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/kit/MenuItem.h"

struct MenuGroupState {
    // A long operation runs (the process-wide progress record).
    bool busy = false;
    // The current user level, one bit per level (0x1000000 lowest to 0x10000000).
    uint32_t userMode = 0x1000000;
    // The user level when the main menu was built (the View list is fixed then).
    uint32_t userModeAtMenuBuild = 0x1000000;

    bool localNodeLive = false;
    int32_t liveApplicationMode = 0;
    int32_t liveOperationFlag = 0;

    // The application's recent-file list: whether it exists, and each entry's
    // display name relative to the current folder (empty when it has none).
    bool hasRecentFileList = true;
    std::vector<std::string> recentFileDisplayNames;

    // The languages of the language table: command id (51404, 51405, ...) and name.
    std::vector<std::pair<int32_t, std::string>> languages;

    // The user profile's "Development machine" and "Brenik machine" values.
    bool developmentMachine = false;
    bool brenikMachine = false;

    bool hasFrame = true;
    bool hasToolbar = true;
    bool toolbarVisible = true;
    bool statusBarVisible = true;

    // The active pane and the edit commands it offers.
    bool hasActivePane = false;
    std::vector<MenuItem> activePaneEditItems;
    // One item per open node history pane, as the frame lists them.
    std::vector<MenuItem> historyPaneItems;

    // The active pane's selected node.
    bool hasSelectedNode = false;
    int32_t selectedFamily = 0;
    int32_t selectedSubFamily = 0;
    bool selectedLive = false;
    uint32_t selectedFlags = 0;

    // Option word 1 of the system options.
    uint32_t optionWord1 = 0;
    // The application root holds group-cluster check data.
    bool rootHasGroupClusterCheckData = false;
};
