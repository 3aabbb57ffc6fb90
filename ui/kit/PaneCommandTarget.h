#pragma once
// What a pane's window offers the main frame beyond being a window: the
// commands the frame passes on, its selected node, its edit commands and its
// help topic. The frame finds it on the active pane's window.
#include <cstdint>
#include <vector>

#include "ui/kit/MenuItem.h"

class CXNode;

// A pane window that takes commands the frame does not handle itself.
class IPaneCommandTarget {
public:
    virtual ~IPaneCommandTarget() = default;
    // A forwarded command: (55500, id - 55500) for the pane range, else (id, 0).
    virtual void OnForwardCommand(int32_t wParam, int32_t lParam) = 0;
    // An ordinary command the frame does not know.
    virtual void OnPaneCommand(int32_t commandId) = 0;
    // The node selected in the pane; null when none is.
    virtual CXNode* GetSelectedNode() { return nullptr; }
    // The pane's selected nodes as object references, in the pane's order; none by default.
    virtual std::vector<uint32_t> GetPaneSelection() { return {}; }
    // Selects and shows the node alone (a node just inserted); false when the pane does not show it.
    virtual bool SelectNode(CXNode* /*node*/) { return false; }
    // The pane's edit commands, for the Edit menu; none by default.
    virtual void GetEditMenuItems(std::vector<MenuItem>& /*items*/) {}
    // The help topic group of the pane's view and the node it shows (null: none).
    virtual uint32_t GetViewType(const void*& node)
    {
        node = nullptr;
        return 0;
    }
};
