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
        return CXTreeRename::CanStartRename(state.liveApplicationMode, state.selectedCount) && state.singleRenamable;
    default:
        return false;
    }
}
