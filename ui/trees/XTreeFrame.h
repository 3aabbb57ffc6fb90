#pragma once
// What a project tree needs of the main frame. The frame implements it; a
// tree without a frame (null) leaves these steps out.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/kit/MenuItem.h"

class CXNode;
struct FileDialogSettings;
class CXTree;

class IXTreeFrame {
public:
    virtual ~IXTreeFrame() = default;

    // The tree becomes the selection source; force rebuilds the properties
    // view even when the tree already was the source.
    virtual void SetSelectionSourceWnd(CXTree* tree, bool force) = 0;
    // Shows the history of the active pane's selected node.
    virtual void ShowHistoryOfActiveSelection() = 0;
    // The device palette lists the products that fit the node. Called under
    // the global system lock.
    virtual void UpdatePaletteForNode(CXNode* node) = 0;
    // Settles pending property edits; true while edits are being applied, and
    // the caller then drops its own command.
    virtual bool ConfirmPropertiesChanges() = 0;
    // The status bar's progress.
    virtual void StepProgress() = 0;
    virtual void RemoveProgressFromStatusBar() = 0;
    // The application's keyboard accelerators; off while a label is edited,
    // so the keys reach the edit box.
    virtual void SetTranslateAccelerators(bool on) = 0;

    // Shows the shared context-menu list (ContextMenuItems) at the point, in
    // the tree's client coordinates; the chosen command goes to the frame.
    virtual void TrackContextMenu(CXTree* tree, int x, int y) = 0;
    // Appends the node's own menu items (copy, delete, rename, hardware,
    // upload and properties entries) to the list. callerFlag 1: the caller is
    // a tree or list. Called under the global system lock.
    virtual void GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag) = 0;
    // Upload-pane file operations (51700-51720): whether one may run now, and
    // posting one to the frame, which runs it after the current message.
    virtual bool CanExecuteFileCommand(uint32_t operation) = 0;
    virtual void PostFileOperation(uint32_t operation) = 0;
    // While the upload pane shows, the trees indent wide (and compare the
    // design with the live system).
    virtual void SetTreesWideIndent(bool wide) = 0;
    // A popup of the menu bar by its index, shown or hidden.
    virtual void ShowMenuBarPopup(int index, bool show) = 0;
    // Opens, or brings up, the floating panel of a device node; false when
    // the node has none. Called under the global system lock.
    virtual bool OpenDevicePanel(CXNode* node) = 0;
    // The scene views: ends an edit in them (false: the edit stays open and
    // the caller gives up), then makes the node their subject (the filter
    // node, the channel graph's node, the colour pickers' device). Called
    // under the global system lock.
    virtual bool EndViewEditing(bool ask) = 0;
    virtual void ShowNodeInSceneViews(CXNode* node) = 0;
    // The file dialog of the node templates (settings.mode 1 open, 0 save): 0
    // with the chosen path, 1 when the dialog failed, 2 when the user cancelled.
    virtual uint32_t ShowTemplateFileDialog(const FileDialogSettings& settings, std::string& path) = 0;
    // A parent in a pending state joins the frame's blinking list (once).
    virtual void AddBlinkingNode(const CXNode* node) = 0;
    // Whether Space is held in the application's windows: the top access
    // level's router labels then show the routing-entry counters.
    virtual bool IsSpaceHeld() const { return false; }
};
