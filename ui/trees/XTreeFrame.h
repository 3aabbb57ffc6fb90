#pragma once
// What a project tree needs of the main frame. The frame implements it; a
// tree without a frame (null) leaves these steps out.
class CXNode;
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
};
