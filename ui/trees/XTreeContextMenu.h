#pragma once
// The items of a project tree's context menu, apart from the window.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/kit/MenuItem.h"

class CXTreeContextMenu {
public:
    // What the menu reads of the tree and of its first selected node.
    struct Facts {
        // The router-file tree: no menu of its own.
        bool fileTree = false;
        uint32_t userMode = 0;
        // A node is selected (the first selected item's node is alive).
        bool hasNode = false;
        // Exactly one item is selected.
        bool single = false;
        // The node is a live router or system root.
        bool liveRouterOrRoot = false;
        bool supportsHistory = false;
        // The node takes inserted children, or its parent is a design node.
        bool insertable = false;
    };
    // Appends the node's own items (the frame's node menu).
    using NodeItems = std::function<void(std::vector<MenuItem>&)>;

    // Appends the menu's items to items; nodeItems runs only with a node.
    static void BuildContextMenuItems(const Facts& facts, std::vector<MenuItem>& items, const NodeItems& nodeItems);
};
