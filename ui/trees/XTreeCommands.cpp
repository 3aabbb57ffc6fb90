/*
 * Decides from plain values which commands are enabled, which file operation a typed character
 * selects and what a node's panel action is. The functions are static and keep no state, so the
 * caller gathers the tree's facts beforehand.
 */
#include "ui/trees/XTreeCommands.h"

#include "ui/trees/XTreeRename.h"

bool CXTreeCommands::IsEnabled(uint32_t command, const State& state)
{
    switch (command) {
    case kEditCopy:
    case kEditPaste:
        return true;
    case kEditDelete:
        return state.anyDeletable;
    case kEditRename:
        // CanStartRename is given only the mode and the count; whether the node itself allows a
        // new name comes from singleRenamable, so both must hold.
        return CXTreeRename::CanStartRename(state.liveApplicationMode, state.selectedCount) && state.singleRenamable;
    default:
        return false;
    }
}

uint32_t CXTreeCommands::FileOperationFor(char32_t character)
{
    switch (character) {
    case 0x01: // Ctrl+A
    case U'#':
        return 51711;
    case 0x02: // Ctrl+B
    case U'-':
        return 51710;
    case 0x03: // Ctrl+C
    case U'=':
        return 51705;
    // Enter and Ctrl+M both arrive as 13 and cannot be told apart here.
    case 0x0D: // Ctrl+M, Enter
    case U'+':
        return 51709;
    case 0x12: // Ctrl+R
    case U'/':
        return 51719;
    default:
        return 0;
    }
}

CXTreeCommands::PanelAction CXTreeCommands::DevicePanelFor(uint32_t subFamily, bool loadDevice, bool controlDevice,
                                                           uint32_t userMode)
{
    constexpr uint32_t kKeySubFamily = 96;
    constexpr uint32_t kUserModeHighest = 0x10000000;
    if (subFamily == kKeySubFamily)
        return PanelAction::ReleaseKey;
    // The user mode limits load devices only: at 0x8000000 a load device gets None, while a
    // control device still opens its panel.
    if ((loadDevice && userMode >= kUserModeHighest) || controlDevice)
        return PanelAction::OpenPanel;
    return PanelAction::None;
}
