#pragma once
// The router file tree's redraw request for a router's item: its container
// node joins the queue that the main frame's repaint timer drains.
#include <cstddef>

class CXNode;

class TreeRepaintRequest {
public:
    // Adds the node once: a node already waiting is not added again, so that the
    // queue stays bounded by the nodes there are. False for null or a node waiting.
    // Main thread only, as every user of the queue.
    static bool Add(CXNode* node);
    // The nodes waiting, and emptying the queue, as its drain does.
    static size_t Waiting();
    static void Clear();
};
