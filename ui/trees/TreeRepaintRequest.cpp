/*
 * Keeps the shared repaint queue free of nulls and duplicates, in order of arrival.
 */
#include "ui/trees/TreeRepaintRequest.h"

#include <algorithm>

#include "foundation/tables/ModuleContainers.h"

bool TreeRepaintRequest::Add(CXNode* node)
{
    // The search compares pointers only and does not read the nodes.
    if (node == nullptr || std::find(TreeRepaintQueue.begin(), TreeRepaintQueue.end(), node) != TreeRepaintQueue.end())
        return false;
    TreeRepaintQueue.push_back(node);
    return true;
}

size_t TreeRepaintRequest::Waiting()
{
    return TreeRepaintQueue.size();
}

void TreeRepaintRequest::Clear()
{
    TreeRepaintQueue.clear();
}
