#include "ui/trees/ListUpdateQueue.h"

#include <algorithm>
#include <utility>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "ui/kit/ObjectRefs.h"

namespace {

constexpr const char* kModule = "List";
constexpr uint32_t kAdditionCodes = ONT_AddNode | ONT_NodeAssociated;
constexpr uint32_t kRemovalCodes = ONT_RemoveNode | ONT_NodeDissociated;
constexpr uint32_t kUpdateCodes = ONT_UpdateNode | ONT_UpdateNodeTransient;
constexpr uint32_t kSignalCodes = ONT_LanguageChanged | ONT_UserModeChanged;

// One node, or one node twice: a node names itself twice when it tells of
// its own change or its own destruction.
bool NamesOneNode(const std::vector<CXNode*>& payload)
{
    const bool one = payload.size() == 1 || (payload.size() == 2 && payload.front() == payload.back());
    return one && payload.front() != nullptr;
}

} // namespace

CListUpdateQueue::CListUpdateQueue(CObserver& observer, CCSLock& notifyLock)
    : m_Observer(observer), m_NotifyLock(notifyLock)
{
}

CListUpdateQueue::NodeRef CListUpdateQueue::RefOf(CXNode* node)
{
    return NodeRef{node, node != nullptr ? node->GetSerialNumber() : 0};
}

CXNode* CListUpdateQueue::Resolve(const NodeRef& ref)
{
    return IsNodeAliveBySerial(ref.node, ref.serial) ? ref.node : nullptr;
}

void CListUpdateQueue::Record(uint32_t low, uint32_t high, const std::vector<CXNode*>* payload)
{
    if (payload == nullptr)
        return;

    if ((low & kAdditionCodes) != 0) {
        std::vector<NodeRef> addition;
        addition.reserve(payload->size());
        for (CXNode* node : *payload)
            addition.push_back(RefOf(node));
        CCSLockGuard notify(&m_NotifyLock, "CXList::ObserverNotify:ONT_AddNode");
        m_PendingAdditions.push_back(std::move(addition));
        m_Observer.AddPendingCodes(low & kAdditionCodes, 0);
    }

    if ((low & ONT_RemoveNode) != 0) {
        if (!NamesOneNode(*payload)) {
            ReportAssert(kModule, __LINE__);
        } else {
            // The reference is taken now: when the removal is applied the node is gone.
            const uint32_t ref = ObjectRefs::Find(payload->front());
            CCSLockGuard notify(&m_NotifyLock, "CXList::ObserverNotify:ONT_RemoveNode");
            if (ref != ObjectRefs::kNone)
                m_PendingRemovals.push_back(ref);
            m_Observer.AddPendingCodes(ONT_RemoveNode, 0);
        }
    }

    if ((low & ONT_NodeDissociated) != 0) {
        if (payload->size() != 2) {
            ReportAssert(kModule, __LINE__);
        } else {
            const uint32_t shown = m_ShownRef.load(std::memory_order_acquire);
            if (shown != 0 && ObjectRefs::Find(payload->front()) == shown) {
                const uint32_t ref = ObjectRefs::Find(payload->back());
                CCSLockGuard notify(&m_NotifyLock, "CXList::ObserverNotify:ONT_RemoveNode");
                if (ref != ObjectRefs::kNone)
                    m_PendingRemovals.push_back(ref);
                m_Observer.AddPendingCodes(ONT_NodeDissociated, 0);
            }
        }
    }

    if ((low & kUpdateCodes) != 0) {
        if (!NamesOneNode(*payload)) {
            ReportAssert(kModule, __LINE__);
        } else {
            const NodeRef ref = RefOf(payload->front());
            CCSLockGuard notify(&m_NotifyLock, "CXList::ObserverNotify:ONT_UpdateNode");
            const bool known = std::any_of(m_PendingUpdates.begin(), m_PendingUpdates.end(), [&](const NodeRef& r) {
                return r.node == ref.node && r.serial == ref.serial;
            });
            if (!known)
                m_PendingUpdates.push_back(ref);
            m_Observer.AddPendingCodes(low & kUpdateCodes, 0);
        }
    }

    if ((low & kSignalCodes) != 0)
        m_Observer.AddPendingCodes(low & kSignalCodes, high);
}

void CListUpdateQueue::Apply(uint32_t low, uint32_t high, IListUpdateTarget& target)
{
    std::vector<std::vector<NodeRef>> additions;
    std::vector<uint32_t> removals;
    std::vector<NodeRef> updates;
    {
        // The codes are cleared in the same step as the records are taken: a
        // notification that arrives while this run applies stays recorded and
        // pending for the next run instead of being lost.
        CCSLockGuard notify(&m_NotifyLock, "CXList::ObserverNotify:!pvObjRefs");
        additions.swap(m_PendingAdditions);
        removals.swap(m_PendingRemovals);
        updates.swap(m_PendingUpdates);
        m_Observer.ClearPendingCodes(low, high);
    }

    bool changed = false;
    ApplyRemovals(removals, target, changed);
    for (const std::vector<NodeRef>& addition : additions)
        ApplyAddition(addition, target, changed);
    if (changed)
        target.ReAssignViewHandles();
    ApplyUpdates(updates, target);
    if ((low & ONT_LanguageChanged) != 0)
        target.OnLanguageChange();
    if ((low & ONT_UserModeChanged) != 0)
        target.RepopulateShown();
}

void CListUpdateQueue::ApplyRemovals(const std::vector<uint32_t>& removals, IListUpdateTarget& target, bool& changed)
{
    for (uint32_t ref : removals) {
        if (ref == target.ShownRef()) {
            // The list shows other content now: the remaining rows went with the old.
            target.ShowPreviousEntry();
            return;
        }
        if (target.DeleteRowOfRef(ref))
            changed = true;
    }
}

void CListUpdateQueue::ApplyAddition(const std::vector<NodeRef>& addition, IListUpdateTarget& target, bool& changed)
{
    if (addition.size() != 2)
        return;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CXList::ObserverNotify:100");
    CXNode* owner = Resolve(addition[0]);
    CXNode* node = Resolve(addition[1]);
    if (owner == nullptr || node == nullptr || !target.AcceptsNode(node))
        return;
    CCSLockGuard family(owner->GetLock(), "CXList::ObserverNotify:familyLock");
    if (ObjectRefs::Find(owner) != target.ShownRef() || target.ShownRef() == 0)
        return;
    int row = -1;
    if (static_cast<const CXNode*>(node->GetParent()) == owner) {
        const CXNode* previous = owner->GetPrevChild(node->GetID());
        row = (previous != nullptr ? target.RowOf(previous) : -1) + 1;
    } else if (owner->Associated(node)) {
        row = 0;
    } else {
        return;
    }
    if (target.RowOf(node) != -1 || target.RowOf(owner) != -1)
        return;
    target.InsertNodeItem(node, row);
    changed = true;
}

void CListUpdateQueue::ApplyUpdates(const std::vector<NodeRef>& updates, IListUpdateTarget& target)
{
    for (const NodeRef& ref : updates) {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CXList::ObserverNotify:last");
        CXNode* node = Resolve(ref);
        if (node != nullptr && target.RowOf(node) != -1)
            target.UpdateNodeItem(node);
    }
}

size_t CListUpdateQueue::PendingAdditionCount() const
{
    CCSLockGuard notify(&m_NotifyLock, "CListUpdateQueue::PendingAdditionCount");
    return m_PendingAdditions.size();
}

size_t CListUpdateQueue::PendingRemovalCount() const
{
    CCSLockGuard notify(&m_NotifyLock, "CListUpdateQueue::PendingRemovalCount");
    return m_PendingRemovals.size();
}

size_t CListUpdateQueue::PendingUpdateCount() const
{
    CCSLockGuard notify(&m_NotifyLock, "CListUpdateQueue::PendingUpdateCount");
    return m_PendingUpdates.size();
}
