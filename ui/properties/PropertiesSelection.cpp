/*
 * Keeps node pointers paired with serial numbers and resolves them afresh at each use. Assign
 * replaces the list; a node that dies later keeps its entry until the next Assign or Clear, and
 * Resolve yields null for it.
 */
#include "ui/properties/PropertiesSelection.h"

#include <algorithm>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/XNode.h"

void CPropertiesSelection::Assign(const std::vector<CXNode*>& nodes)
{
    m_Refs.clear();
    // Held across the whole loop, so a node found alive is still alive when its serial is read.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::RebuildNodeList");
    for (CXNode* node : nodes) {
        if (node == nullptr || IsNodeAlive(node) == nullptr)
            continue;
        const bool known =
            std::any_of(m_Refs.begin(), m_Refs.end(), [node](const NodeRef& ref) { return ref.node == node; });
        if (!known)
            m_Refs.push_back(NodeRef{node, node->GetSerialNumber()});
    }
}

CXNode* CPropertiesSelection::Resolve(const NodeRef& ref)
{
    return IsNodeAliveBySerial(ref.node, ref.serial) ? ref.node : nullptr;
}

std::vector<CXNode*> CPropertiesSelection::LiveNodes() const
{
    std::vector<CXNode*> nodes;
    for (const NodeRef& ref : m_Refs) {
        if (CXNode* node = Resolve(ref))
            nodes.push_back(node);
    }
    return nodes;
}

bool CPropertiesSelection::IsSingleSelectionOfKind(uint32_t kind) const
{
    // Dead entries count too: with two entries and one node gone, the size is still 2 and the
    // answer false.
    if (m_Refs.size() != 1)
        return false;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CPropertiesView::IsSingleSelectionOfKind");
    const CXNode* node = Resolve(m_Refs.front());
    return node != nullptr && node->GetSubFamily() == kind;
}

void CPropertiesSelection::ForEachLiveNode(const char* hint, const std::function<void(CXNode&)>& function) const
{
    // The function must not assign or clear this selection, as that would invalidate the loop's
    // iterators.
    for (const NodeRef& ref : m_Refs) {
        CCSLockGuard global(&CXNode::GetGlobalLock(), hint);
        CXNode* node = Resolve(ref);
        if (node == nullptr)
            continue;
        // The node's queue thread works on it under the node's lock alone.
        CCSLockGuard nodeLock(node->GetLock(), hint);
        function(*node);
    }
}
