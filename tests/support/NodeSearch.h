#pragma once
// Finding nodes in a tree, for tests and benchmarks: the first of a family,
// a node's children, and the children a step added.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/XNode.h"
#include "model/XParent.h"

namespace nodesearch {

// A parent's children; none for a node that holds none.
inline std::vector<CXNode*> ChildrenOf(CXNode* node)
{
    std::vector<CXNode*> children;
    if (auto* parent = dynamic_cast<CXParent*>(node))
        parent->GetChildren(children);
    return children;
}

// The first node of the family in the tree, depth first; null when there is none.
inline CXNode* FindFamily(CXNode* node, uint32_t family)
{
    if (node == nullptr || node->GetFamily() == family)
        return node;
    for (CXNode* child : ChildrenOf(node))
        if (CXNode* found = FindFamily(child, family))
            return found;
    return nullptr;
}

// The children of the parent that were not among those before.
inline std::vector<CXNode*> NewChildren(CXNode* parent, const std::vector<CXNode*>& before)
{
    std::vector<CXNode*> added;
    for (CXNode* child : ChildrenOf(parent))
        if (std::find(before.begin(), before.end(), child) == before.end())
            added.push_back(child);
    return added;
}

} // namespace nodesearch
