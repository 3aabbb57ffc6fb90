#pragma once
#include <algorithm>
// A stand-in main frame for the tree tests, and walks over a design.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/Win32FileMngr.h"
#include "ui/trees/XTreeFrame.h"

class RecordingTreeFrame : public IXTreeFrame {
public:
    void AddBlinkingNode(const CXNode* node) override
    {
        if (std::find(blinking.begin(), blinking.end(), node) == blinking.end())
            blinking.push_back(node);
    }
    std::vector<const CXNode*> blinking;
    void SetSelectionSourceWnd(CXTree* tree, bool force) override
    {
        sources.push_back(tree);
        forced = force;
    }
    void ShowHistoryOfActiveSelection() override { ++histories; }
    void UpdatePaletteForNode(CXNode* node) override { palette.push_back(node); }
    bool ConfirmPropertiesChanges() override { return applyingEdits; }
    void StepProgress() override
    {
        ++steps;
        if (onStep)
            onStep();
    }
    void RemoveProgressFromStatusBar() override { ++progressRemoved; }
    void SetTranslateAccelerators(bool on) override { accelerators.push_back(on); }
    void TrackContextMenu(CXTree* /*tree*/, int x, int y) override { menus.push_back({x, y}); }
    void GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag) override
    {
        nodeMenus.push_back({node, single, callerFlag});
        items.emplace_back(57634, 1642);
    }
    bool CanExecuteFileCommand(uint32_t /*operation*/) override { return fileCommandsAllowed; }
    void PostFileOperation(uint32_t operation) override { fileOperations.push_back(operation); }
    void SetTreesWideIndent(bool wide) override { wideIndents.push_back(wide); }
    void ShowMenuBarPopup(int index, bool show) override { popups.push_back({index, show}); }
    bool OpenDevicePanel(CXNode* node) override
    {
        panels.push_back(node);
        return panelOpens;
    }
    bool EndViewEditing(bool /*ask*/) override { return viewEditingEnds; }
    void ShowNodeInSceneViews(CXNode* node) override { sceneNodes.push_back(node); }
    // Answers the queued paths in turn (0), then cancels (2).
    uint32_t ShowTemplateFileDialog(const FileDialogSettings& settings, std::string& path) override
    {
        fileDialogs.push_back(settings);
        if (chosenPaths.empty())
            return 2;
        path = chosenPaths.front();
        chosenPaths.pop_front();
        return 0;
    }

    std::vector<CXTree*> sources;
    bool forced = false;
    int histories = 0;
    std::vector<CXNode*> palette;
    bool applyingEdits = false;
    int steps = 0;
    std::function<void()> onStep;
    int progressRemoved = 0;
    std::vector<bool> accelerators;
    struct Point {
        int x, y;
    };
    std::vector<Point> menus;
    struct NodeMenu {
        CXNode* node;
        bool single;
        uint32_t callerFlag;
    };
    std::vector<NodeMenu> nodeMenus;
    bool fileCommandsAllowed = true;
    std::vector<uint32_t> fileOperations;
    bool panelOpens = false;
    std::vector<CXNode*> panels;
    bool viewEditingEnds = true;
    std::vector<CXNode*> sceneNodes;
    std::deque<std::string> chosenPaths;
    std::vector<FileDialogSettings> fileDialogs;
    std::vector<bool> wideIndents;
    struct Popup {
        int index;
        bool show;
        bool operator==(const Popup&) const = default;
    };
    std::vector<Popup> popups;
};

inline std::vector<CXNode*> ChildrenOf(const CXNode* node)
{
    std::vector<CXNode*> children;
    if (const auto* parent = dynamic_cast<const CXParent*>(node))
        parent->GetChildren(children);
    return children;
}

// The first node below (or at) node, in child order, that the test accepts.
inline CXNode* FindNode(CXNode* node, const std::function<bool(const CXNode&)>& test)
{
    if (node == nullptr)
        return nullptr;
    if (test(*node))
        return node;
    for (CXNode* child : ChildrenOf(node)) {
        if (CXNode* found = FindNode(child, test))
            return found;
    }
    return nullptr;
}
