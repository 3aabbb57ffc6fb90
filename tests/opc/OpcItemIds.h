#pragma once
// The item ID a bus client names a node by, for the automation tests.
#include <string>

#include "model/XNode.h"
#include "opc/Server.h"

namespace opctest {

// The names from the application root down, joined by "\".
inline std::string ItemIdOf(const CXNode* node)
{
    std::string itemId;
    for (const CXNode* at = node; at != nullptr; at = at->GetParent()) {
        const std::string name = CServer::GetItemName(*at);
        itemId = itemId.empty() ? name : name + "\\" + itemId;
        if (at == CXNode::GetAppRoot())
            break;
    }
    return itemId;
}

} // namespace opctest
