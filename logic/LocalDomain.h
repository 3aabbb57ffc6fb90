#pragma once
// The router this program runs, as the logic nodes find it: the local domain
// of the node's system root, else of its plain root; null when there is none.
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

inline CXDomain* LocalDomainOf(const CXNode& node)
{
    CSysXRoot* root = node.GetSystemRoot();
    if (root == nullptr)
        root = node.GetRoot();
    return root != nullptr ? root->GetLocalDomain() : nullptr;
}
