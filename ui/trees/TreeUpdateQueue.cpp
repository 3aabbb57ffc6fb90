/*
 * Collects node notifications and replays them later on a tree. Record stores them in pending sets
 * and raises the observer's codes; Apply takes the sets, clears the codes and then works with the
 * notify lock released. Additions and updates hold a node as pointer and serial number and resolve
 * it again when applied, while removals hold item numbers because the node will be gone by then.
 * Where both locks are needed the global one is taken before the notify lock, and new code must
 * keep that order.
 */
#include "ui/trees/TreeUpdateQueue.h"

#include <algorithm>
#include <utility>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "comms/Workgroup.h"
#include "system/SysXRoot.h"
#include "ui/trees/TreeItemLook.h"

namespace {

constexpr uint32_t kUpdateCodes = ONT_UpdateNode | ONT_UpdateNodeTransient;
constexpr uint32_t kSignalCodes = ONT_UserModeChanged | ONT_LanguageChanged | 0x4 | ONT_Rebuild;
constexpr uint32_t kConditionsSubFamily = 15;

} // namespace

CTreeUpdateQueue::CTreeUpdateQueue(CObserver& observer, CCSLock& notifyLock, ITreeItemLookup& items)
    : m_Observer(observer), m_NotifyLock(notifyLock), m_Items(items)
{
}

// A null node still yields an entry, with serial 0, so that the positions in a payload are kept.
CTreeUpdateQueue::NodeRef CTreeUpdateQueue::RefOf(CXNode* node)
{
    return NodeRef{node, node != nullptr ? node->GetSerialNumber() : 0};
}

// The serial tells the recorded node from a later one at the same address. Both callers take the
// global lock first and hold it while they use the result.
CXNode* CTreeUpdateQueue::Resolve(const NodeRef& ref)
{
    return IsNodeAliveBySerial(ref.node, ref.serial) ? ref.node : nullptr;
}

// The blocks are independent, so one call can record several kinds of change when several bits are
// set.
void CTreeUpdateQueue::Record(uint32_t low, uint32_t high, const std::vector<CXNode*>* payload)
{
    // This also ends a call that has only signal codes, so their sender must pass a payload, which
    // may be empty.
    if (payload == nullptr)
        return;

    if ((low & ONT_AddNode) != 0) {
        std::vector<NodeRef> addition;
        addition.reserve(payload->size());
        for (CXNode* node : *payload)
            addition.push_back(RefOf(node));
        // The entry and its code are added under one lock, so Apply cannot run between them and
        // part the two.
        CCSLockGuard notify(&m_NotifyLock, "CXTree::ObserverNotify:1");
        m_PendingAdditions.push_back(std::move(addition));
        m_Observer.AddPendingCodes(low, high);
    }

    if ((low & ONT_RemoveNode) != 0) {
        // The items are looked up now: when the removal is applied the nodes are gone.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CXTree::ObserverNotify:2");
        CCSLockGuard notify(&m_NotifyLock, "CXTree::ObserverNotify:3");
        std::vector<uint32_t> items;
        items.reserve(payload->size());
        for (CXNode* node : *payload) {
            if (node == nullptr || IsNodeAlive(node) == nullptr) {
                ReportAssert(CTreeItemLook::kAssertSource, __LINE__);
                continue;
            }
            items.push_back(m_Items.ItemOf(*node));
        }
        // The parent's label counts its children: it is dressed again once the
        // child has gone. A node that is being destroyed names only itself, and
        // its parent is the one it still points to.
        const bool wellFormed = items.size() == payload->size() && (items.size() == 1 || items.size() == 2);
        if (wellFormed) {
            // For {P, C} the parent is P. For {C} or {C, C} it is the node C still points to.
            CXNode* parent = payload->size() == 2 && payload->front() != payload->back()
                                 ? payload->front()
                                 : static_cast<CXNode*>(payload->front()->GetParent());
            // The parent is checked for life before ItemOf uses it. The code is raised only for a
            // new entry, since one already queued raised its own.
            if (IsNodeAlive(parent) != nullptr && m_Items.ItemOf(*parent) != 0 && AddPendingUpdate(RefOf(parent)))
                m_Observer.AddPendingCodes(ONT_UpdateNode, 0);
        }
        m_PendingRemovals.push_back(std::move(items));
        m_Observer.AddPendingCodes(low, high);
    }

    if ((low & kUpdateCodes) != 0) {
        if (payload->empty() || payload->front() == nullptr) {
            ReportAssert(CTreeItemLook::kAssertSource, __LINE__);
        } else {
            // Only the first node of an update payload is recorded.
            const NodeRef ref = RefOf(payload->front());
            CCSLockGuard notify(&m_NotifyLock, "CXTree::ObserverNotify:3");
            if (AddPendingUpdate(ref))
                m_Observer.AddPendingCodes(low, high);
        }
    }

    // Signals have no stored data; the pending code is the whole message.
    if ((low & kSignalCodes) != 0)
        m_Observer.AddPendingCodes(low, high);
}

// Both callers hold the notify lock, which guards the list. The same address with another serial
// counts as a different node.
bool CTreeUpdateQueue::AddPendingUpdate(const NodeRef& ref)
{
    const bool known = std::any_of(m_PendingUpdates.begin(), m_PendingUpdates.end(),
                                   [&](const NodeRef& r) { return r.node == ref.node && r.serial == ref.serial; });
    if (!known)
        m_PendingUpdates.push_back(ref);
    return !known;
}

void CTreeUpdateQueue::Apply(uint32_t low, uint32_t high, ITreeUpdateTarget& target)
{
    std::vector<std::vector<NodeRef>> additions;
    std::vector<std::vector<uint32_t>> removals;
    std::vector<NodeRef> updates;
    {
        // Only the sets whose codes are passed are taken, and their codes are
        // cleared in the same step: a notification that arrives meanwhile
        // stays recorded and pending for the next run instead of being lost.
        CCSLockGuard notify(&m_NotifyLock, "CXTree::ObserverNotify:4");
        // Swapping leaves the member empty and keeps the time under the lock short, whatever the
        // number of entries.
        if ((low & ONT_RemoveNode) != 0)
            removals.swap(m_PendingRemovals);
        if ((low & ONT_AddNode) != 0)
            additions.swap(m_PendingAdditions);
        if ((low & kUpdateCodes) != 0)
            updates.swap(m_PendingUpdates);
        m_Observer.ClearPendingCodes(low, high);
    }

    // Removals go first: were additions first, ApplyAddition could delete a stale item that a
    // recorded removal would then delete again. Updates follow additions, so a node both added and
    // updated in one run can already have its item.
    if ((low & ONT_RemoveNode) != 0)
        ApplyRemovals(removals, target);
    if ((low & ONT_AddNode) != 0)
        for (const std::vector<NodeRef>& addition : additions)
            ApplyAddition(addition, target);
    if ((low & kUpdateCodes) != 0)
        ApplyUpdates(updates, target);
    if ((low & ONT_UserModeChanged) != 0)
        target.OnUserModeChanged();
    if ((low & ONT_LanguageChanged) != 0)
        target.OnLanguageChange();
    if ((low & ONT_Rebuild) != 0)
        target.RebuildFromRoot();
}

void CTreeUpdateQueue::ApplyRemovals(const std::vector<std::vector<uint32_t>>& removals, ITreeUpdateTarget& target)
{
    // A node's destruction and its parent's removal both name its item: it is
    // deleted once, and an item is never used after its deletion.
    std::vector<uint32_t> deleted;
    // The list spans the whole run, not one notification. For {7} and then {3, 7}, item 7 is
    // deleted once and item 3 still gets its RemoveParentStatus call.
    auto isDeleted = [&](uint32_t item) { return std::find(deleted.begin(), deleted.end(), item) != deleted.end(); };
    auto deleteItem = [&](uint32_t item) {
        if (isDeleted(item))
            return;
        deleted.push_back(item);
        target.DeleteItem(item);
    };

    for (const std::vector<uint32_t>& items : removals) {
        if (items.size() == 1) {
            if (items[0] != 0)
                deleteItem(items[0]);
        } else if (items.size() == 2) {
            const uint32_t parentItem = items[0];
            const uint32_t childItem = items[1];
            if (parentItem != 0 && childItem != 0) {
                // The child goes first, so its item is already deleted when the parent's status is
                // handled. If both numbers are the same, the check below finds the parent deleted
                // and leaves it alone.
                deleteItem(childItem);
                if (!isDeleted(parentItem))
                    target.RemoveParentStatus(parentItem);
            }
        } else {
            ReportAssert(CTreeItemLook::kAssertSource, __LINE__);
        }
    }
}

// Expects exactly {parent, child}; other sizes are dropped. The tree may have changed since the
// notification, so both nodes and the link between them are checked again before an item is
// touched.
void CTreeUpdateQueue::ApplyAddition(const std::vector<NodeRef>& addition, ITreeUpdateTarget& target)
{
    if (addition.size() != 2)
        return;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CXTree::ObserverNotify:ObjRefs:3");
    CXNode* parent = Resolve(addition[0]);
    CXNode* child = Resolve(addition[1]);
    if (parent == nullptr || child == nullptr)
        return;
    // Taken after the global lock and held to the end, so it covers the parent check as well as
    // the walk over the siblings in InsertPosition.
    CCSLockGuard nodeLock(parent->GetLock(), "CXTree::ObserverNotify");
    // A child that has moved to another parent in the meantime is not inserted here.
    if (static_cast<const CXNode*>(child->GetParent()) != parent)
        return;

    if (const uint32_t existing = m_Items.ItemOf(*child); existing != 0) {
        if (IsDiagnosticsOn() && DiagShouldLog(DF_UI, DL_WARNING))
            DiagLog(DF_UI, DL_WARNING, 0, "ObserverNotify - Adding an item that already exists! %s",
                    child->GetNameAtAddress().c_str());
        // The link must be dropped along with the item. Otherwise ItemOf would go on returning a
        // deleted number, above all under a collapsed parent, where no new item replaces it.
        target.DeleteItem(existing);
        m_Items.ForgetItem(*child);
    }

    const uint32_t parentItem = m_Items.ItemOf(*parent);
    if (parentItem == 0)
        return;
    // Set even when the parent is collapsed, so that the user can expand it and reach the child.
    target.SetItemHasChildren(parentItem, true);
    // A collapsed parent is filled when it is expanded.
    if (target.IsItemExpanded(parentItem))
        target.InsertNodeItem(child, parentItem, InsertPosition(parent, child));
}

// Returns the item after which the new one goes, or kInsertFirst. Siblings are kept in order of
// ID, and those without an item are passed over.
uint32_t CTreeUpdateQueue::InsertPosition(CXNode* parent, CXNode* child) const
{
    if (child->IsVirtualRouter())
        return ITreeUpdateTarget::kInsertFirst;

    // The system root shows its workgroup before the routers.
    const CXNode* first = nullptr;
    // A parent other than the system root uses its design root as the leading item. If there is
    // none, or it has no item, the fallback stays kInsertFirst.
    if (const auto* root = dynamic_cast<const CSysXRoot*>(parent))
        first = &root->GetWorkgroup();
    else
        first = parent->GetDesignRoot();
    uint32_t position = ITreeUpdateTarget::kInsertFirst;
    if (first != nullptr)
        if (const uint32_t item = m_Items.ItemOf(*first); item != 0)
            position = item;

    const uint32_t address = child->GetID();
    // With siblings 1, 3 and 7 and a new child 5, the walk tries 3 and then 1, and the first with
    // an item is the answer. If neither has one, the leading item found above is used.
    for (CXNode* sibling = parent->GetPrevChild(address); sibling != nullptr;
         sibling = parent->GetPrevChild(sibling->GetID())) {
        // Only a lower ID may stand before the new child, so the walk ends as soon as the lookup
        // gives anything else.
        if (sibling->GetID() >= address)
            break;
        if (const uint32_t item = m_Items.ItemOf(*sibling); item != 0)
            return item;
    }
    return position;
}

void CTreeUpdateQueue::ApplyUpdates(const std::vector<NodeRef>& updates, ITreeUpdateTarget& target)
{
    if (updates.empty())
        return;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CXTree::ObserverNotify:6");
    for (const NodeRef& ref : updates) {
        // A node that died after it was recorded is skipped without a report, as this is a normal
        // case.
        CXNode* node = Resolve(ref);
        if (node == nullptr)
            continue;
        const uint32_t item = m_Items.ItemOf(*node);
        if (item != 0 && item != ITreeUpdateTarget::kRootItem)
            target.UpdateNodeItem(node);
    }
    // A renamed condition keeps its container's items in name order.
    if (CXNode* last = Resolve(updates.back())) {
        // Sorting waits until the loop has updated the items, since the order depends on their
        // names.
        CXNode* parent = last->GetParent();
        if (parent != nullptr && parent->GetSubFamily() == kConditionsSubFamily)
            if (const uint32_t parentItem = m_Items.ItemOf(*parent); parentItem != 0)
                target.SortChildItems(parentItem);
    }
}

// Counts notifications, not nodes: one {parent, child} entry is 1.
size_t CTreeUpdateQueue::PendingAdditionCount() const
{
    CCSLockGuard notify(&m_NotifyLock, "CTreeUpdateQueue::PendingAdditionCount");
    return m_PendingAdditions.size();
}

size_t CTreeUpdateQueue::PendingRemovalCount() const
{
    CCSLockGuard notify(&m_NotifyLock, "CTreeUpdateQueue::PendingRemovalCount");
    return m_PendingRemovals.size();
}

// Counts distinct nodes, since repeated updates of one node share an entry. The figure can be out
// of date once the lock is released.
size_t CTreeUpdateQueue::PendingUpdateCount() const
{
    CCSLockGuard notify(&m_NotifyLock, "CTreeUpdateQueue::PendingUpdateCount");
    return m_PendingUpdates.size();
}
