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

    // The upload-pane file operation of a typed character: Ctrl+A or "#"
    // 51711, Ctrl+B or "-" 51710, Ctrl+C or "=" 51705, Ctrl+M (Enter) or "+"
    // 51709, Ctrl+R or "/" 51719; 0 for every other character.
    static uint32_t FileOperationFor(char32_t character);

    // What a double click on a node opens.
    enum class PanelAction {
        None,
        // A keypad key: its release is sent, as a press of the key would.
        ReleaseKey,
        OpenPanel,
    };
    // Keys (sub-family 96); load devices at the highest user mode and every
    // control device get their panel; other nodes nothing.
    static PanelAction DevicePanelFor(uint32_t subFamily, bool loadDevice, bool controlDevice, uint32_t userMode);
};
