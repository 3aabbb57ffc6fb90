#pragma once
// The commands a project tree answers and whether it enables them, apart from
// the window.
#include <cstddef>
#include <cstdint>

class CXTreeCommands {
public:
    enum : uint32_t {
        kEditDelete = 51815,
        kEditRename = 51817,
        kKeyboardContextMenu = 52885,
        kEditCopy = 57634,
        kEditPaste = 57637,
    };

    // What the enabling reads of the tree.
    struct State {
        int32_t liveApplicationMode = 0;
        size_t selectedCount = 0;
        // At least one selected node may be deleted.
        bool anyDeletable = false;
        // Exactly one node is selected and its kind allows a new name.
        bool singleRenamable = false;
    };

    // Copy and paste are always enabled; delete when a selected node may be
    // deleted; rename when the rename command would start an edit that the
    // node allows. Other ids are not the tree's to enable: false.
    static bool IsEnabled(uint32_t command, const State& state);
};
