#include "ui/trees/XTreePaneTarget.h"

#include "model/XNode.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "ui/trees/XTree.h"

void CXTreePaneTarget::OnForwardCommand(int32_t wParam, int32_t /*lParam*/)
{
    m_tree.OnTreeCommand(static_cast<uint32_t>(wParam));
}

void CXTreePaneTarget::OnPaneCommand(int32_t commandId)
{
    m_tree.OnTreeCommand(static_cast<uint32_t>(commandId));
}

CXNode* CXTreePaneTarget::GetSelectedNode()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreePaneTarget::GetSelectedNode");
    return m_tree.GetSingleSelectedNode();
}

std::vector<uint32_t> CXTreePaneTarget::GetPaneSelection()
{
    return m_tree.GetSelectedRefs();
}

bool CXTreePaneTarget::SelectNode(CXNode* node)
{
    return m_tree.OnSelectTreeItem(node);
}

void CXTreePaneTarget::GetEditMenuItems(std::vector<MenuItem>& items)
{
    m_tree.GetEditMenuItems(items);
}

uint32_t CXTreePaneTarget::GetViewType(const void*& node)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreePaneTarget::GetViewType");
    node = m_tree.GetFirstSelectedNode();
    return m_tree.GetViewType();
}
