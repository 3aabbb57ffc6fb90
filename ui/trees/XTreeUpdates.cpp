/*
 * Carries the model's change notifications to one tree. A notification with nodes is only recorded
 * in the queue; one without makes the queue apply its records, calling back into this object. The
 * callbacks that take an item reference look the item up afresh, so one removed in the meantime is
 * passed over.
 */
#include "ui/trees/XTreeUpdates.h"

#include <QTreeWidgetItem>

#include "foundation/CSLockGuard.h"
#include "foundation/ObserverNotification.h"
#include "model/XNode.h"
#include "ui/trees/XTree.h"

CXTreeUpdates::CXTreeUpdates(CXTree& tree) : m_Tree(tree), m_Queue(*this, m_csNotify, *this)
{
    // Registered last, once the queue that ObserverNotify uses exists.
    GetObserverNotification().Register(this);
}

CXTreeUpdates::~CXTreeUpdates()
{
    GetObserverNotification().Unregister(this);
    DetachFromAllNodes();
}

void CXTreeUpdates::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    if (payload != nullptr) {
        // The queue records the codes it keeps for the pump.
        m_Queue.Record(low, high, static_cast<const std::vector<CXNode*>*>(payload));
        return;
    }
    m_Queue.Apply(low, high, *this);
}

void CXTreeUpdates::OnLanguageChange()
{
    m_Tree.RefreshVisibleItems();
}

uint32_t CXTreeUpdates::ItemOf(const CXNode& node) const
{
    return m_Tree.FindNodeRef(&node);
}

void CXTreeUpdates::ForgetItem(CXNode& /*node*/)
{
    // Deleting the item already let go of its reference.
}

void CXTreeUpdates::DeleteItem(uint32_t item)
{
    // An item that a collapse removed before the pump is already gone.
    m_Tree.RemoveItemOfRef(item);
}

void CXTreeUpdates::RemoveParentStatus(uint32_t item)
{
    if (QTreeWidgetItem* found = m_Tree.FindItemOfRef(item))
        m_Tree.RemoveParentStatus(found);
}

void CXTreeUpdates::SetItemHasChildren(uint32_t item, bool on)
{
    if (QTreeWidgetItem* found = m_Tree.FindItemOfRef(item))
        m_Tree.SetItemHasChildren(found, on);
}

bool CXTreeUpdates::IsItemExpanded(uint32_t item) const
{
    const QTreeWidgetItem* found = m_Tree.FindItemOfRef(item);
    return found != nullptr && m_Tree.IsItemExpanded(found);
}

void CXTreeUpdates::InsertNodeItem(CXNode* node, uint32_t parentItem, uint32_t insertAfter)
{
    // Null means top level only for kRootItem. For another reference it means the parent has gone,
    // and the node must not land at the top level instead.
    QTreeWidgetItem* parent = parentItem == kRootItem ? nullptr : m_Tree.FindItemOfRef(parentItem);
    if (parentItem != kRootItem && parent == nullptr)
        return;
    int index = CXTree::kAppend;
    if (insertAfter == kInsertFirst) {
        index = 0;
    } else if (QTreeWidgetItem* after = m_Tree.FindItemOfRef(insertAfter)) {
        // After position 2 the index is 3. If the item is found but sits under another parent, the
        // lookup gives -1 and the index 0, so the node goes first; if it is not found, kAppend
        // stands.
        index = (parent != nullptr ? parent->indexOfChild(after) : m_Tree.indexOfTopLevelItem(after)) + 1;
    }
    m_Tree.InsertNodeItem(node, parent, index);
}

void CXTreeUpdates::UpdateNodeItem(CXNode* node)
{
    m_Tree.UpdateNodeItem(node);
}

void CXTreeUpdates::SortChildItems(uint32_t parentItem)
{
    if (QTreeWidgetItem* parent = m_Tree.FindItemOfRef(parentItem))
        parent->sortChildren(0, Qt::AscendingOrder);
}

void CXTreeUpdates::OnUserModeChanged()
{
    m_Tree.OnUserModeChanged();
}

void CXTreeUpdates::RebuildFromRoot()
{
    // Held over both steps, so the node resolved from the reference is still the one handed to
    // SetRootNode.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeUpdates::RebuildFromRoot");
    m_Tree.SetRootNode(m_Tree.ResolveRef(m_Tree.GetRootRef()));
}
