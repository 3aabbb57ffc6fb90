#pragma once
// What a node list needs of the main frame. The frame implements it; a list
// without a frame (null) leaves these steps out.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/kit/MenuItem.h"

class CXList;
class CXNode;

class IXListFrame {
public:
    virtual ~IXListFrame() = default;

    // The list becomes the selection source of the properties view.
    virtual void SetSelectionSourceWnd(CXList* list, bool force) = 0;
    // The pane that holds the list shows the text as its caption.
    virtual void SetListPaneTitle(CXList* list, const std::string& text) = 0;
    // Settles pending property edits; true while edits are being applied, and
    // the caller then drops its own command.
    virtual bool ConfirmPropertiesChanges() = 0;
    virtual void StepProgress() = 0;
    virtual void RemoveProgressFromStatusBar() = 0;
    // The application's keyboard accelerators; off while a text is edited.
    virtual void SetTranslateAccelerators(bool on) = 0;
    // Shows the shared context-menu list (ContextMenuItems) at the point, in
    // the list's viewport coordinates; the chosen command goes to the frame.
    virtual void TrackContextMenu(CXList* list, int x, int y) = 0;
    // Appends the node's own menu items. Called under the global system lock.
    virtual void GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag) = 0;
    // Shows the node a device reference names in its pane, selected (alone
    // with clear); false when no pane shows it.
    virtual bool GoToReference(const std::string& reference, bool clear) = 0;
};
