#pragma once
// Where the update queue finds a node's item in its tree (0: none). Asked with
// the global system lock held, on the notifying thread for removals and on the
// main thread otherwise, so the tree keeps the link under that lock (in the
// nodes' view data, or beside it).
#include <cstdint>

class CXNode;

class ITreeItemLookup {
public:
    virtual ~ITreeItemLookup() = default;
    virtual uint32_t ItemOf(const CXNode& node) const = 0;
    // Drops the node's link to an item that has just been deleted.
    virtual void ForgetItem(CXNode& node) = 0;
};
