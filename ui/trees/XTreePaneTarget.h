#pragma once
// A tree that is a pane's window itself (the conditions and upload trees) as
// the main frame talks to a pane: its commands, selection and help topic.
#include "ui/kit/PaneCommandTarget.h"

class CXTree;

class CXTreePaneTarget : public IPaneCommandTarget {
public:
    explicit CXTreePaneTarget(CXTree& tree) : m_tree(tree) {}

    void OnForwardCommand(int32_t wParam, int32_t lParam) override;
    void OnPaneCommand(int32_t commandId) override;
    CXNode* GetSelectedNode() override;
    std::vector<uint32_t> GetPaneSelection() override;
    bool SelectNode(CXNode* node) override;
    void GetEditMenuItems(std::vector<MenuItem>& items) override;
    uint32_t GetViewType(const void*& node) override;

private:
    CXTree& m_tree;
};
