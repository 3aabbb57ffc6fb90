#pragma once
// The entries of a routing-entry view, in the view's order. Reading one by
// index checks it against the node registry: an index past the end, a node
// that has gone or a node that is no routing entry or schedule reads as none.
// The caller holds the global system lock while it uses a node it read.
#include <cstddef>
#include <vector>

class CXNode;

class CNodeList : public std::vector<CXNode*> {
public:
    // The entry at index when it is still a live routing entry or schedule,
    // else null; a node missing from the registry is logged.
    CXNode* operator[](size_t index) const;
    // The first index of the node among the live entries; -1 when it is not there.
    int IndexOf(const CXNode* node) const;
};
