#pragma once
// The frame of the device tree's pane: the tree and its "Device Filter
// Toolbar", whose buttons drive the tree's filter and expansion.
#include "ui/kit/BrenikFrameWnd.h"
#include "ui/kit/PaneCommandTarget.h"
#include "ui/trees/XTreeDevice.h"

class CDeviceTreeDockingFrame : public CBrenikFrameWnd, public IPaneCommandTarget {
    Q_OBJECT
public:
    explicit CDeviceTreeDockingFrame(QWidget* parent = nullptr);

    CXTreeDevice& Tree() { return *m_pTree; }
    // The check marks and enabled states of the filter buttons.
    void UpdateFilterButtons();
    void OnLanguageChange() override;

    // IPaneCommandTarget: filter commands drive the filter, the others go to the tree.
    void OnForwardCommand(int32_t wParam, int32_t lParam) override;
    void OnPaneCommand(int32_t commandId) override;
    CXNode* GetSelectedNode() override;
    std::vector<uint32_t> GetPaneSelection() override { return m_pTree->GetSelectedRefs(); }
    bool SelectNode(CXNode* node) override { return m_pTree->OnSelectTreeItem(node); }
    uint32_t GetViewType(const void*& node) override;
    // The Edit menu lists the tree's commands for its selection.
    void GetEditMenuItems(std::vector<MenuItem>& items) override { m_pTree->GetEditMenuItems(items); }

private:
    void OnToolbarAction(QAction* action);

    CXTreeDevice* m_pTree = nullptr;
};
