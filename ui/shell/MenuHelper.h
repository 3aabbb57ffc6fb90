#pragma once
// The node entries of every context menu: what a node offers depends on its
// kind and state, the access level, the live application mode and what the
// grid views are doing. The decisions read the process state only through
// Context, so a caller (or a test) can give it.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/kit/MenuItem.h"

class CXNode;

class CMenuHelper {
public:
    // The process state the node entries depend on.
    struct Context {
        uint32_t userMode = 0x1000000;
        int32_t applicationMode = 0;
        uint32_t optionWord1 = 0; // the More Preferences word
        // A picker view has taken over the scene context.
        bool sceneContext = false;
        // The identify view's state: 0 idle, 1 or 2 while identifying.
        uint32_t identifyState = 0;
        // Something was copied to the clipboard during this run.
        bool clipboardHasData = false;

        // Read now from the application state, the options, the grid views'
        // state and the clipboard query.
        static Context FromProcess();
    };

    // Whether the clipboard wrapper holds a data source; the start-up installs
    // it. Without one the paste entry is never offered.
    using ClipboardQuery = std::function<bool()>;
    static void SetClipboardQuery(ClipboardQuery query);

    // Under the global system lock, the node entries of each reference whose
    // node is still alive, appended to ContextMenuItems (as a single selection,
    // not from a tree). A reference whose node has gone is an assertion report.
    static void GetMenuItems(const std::vector<uint32_t>& objectRefs);

    // Appends the node's entries to the list. single: exactly one object is
    // selected; callerFlag 1: the caller is a tree or list (a group is then
    // not offered the rename entry). A null node is an assertion report.
    static void GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag);
    static void GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag,
                                 const Context& context);
};
