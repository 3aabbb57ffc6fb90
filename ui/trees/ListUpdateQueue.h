#pragma once
// The changes a node list hears between two runs of the notification pump.
// Subjects notify on any thread: the queue only records, under the observer
// lock "m_csNotify", and marks the observer pending. On the main thread the
// pump's call applies the records in a fixed order: removals, additions
// (children and new associates of the shown node), refreshes, then language
// and user mode.
//
// Many updates of one node between two pump runs give one refresh. Nodes are
// held with their serial numbers and checked against the node registry before
// use; removals are held as object references, since their nodes will be gone.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/trees/ListUpdateTarget.h"

class CCSLock;
class CObserver;
class CXNode;

class CListUpdateQueue {
public:
    CListUpdateQueue(CObserver& observer, CCSLock& notifyLock);
    CListUpdateQueue(const CListUpdateQueue&) = delete;
    CListUpdateQueue& operator=(const CListUpdateQueue&) = delete;

    // The node whose content the list shows, as an object reference; read by
    // the recorder on any thread (an association ending there removes a row).
    void SetShownRef(uint32_t ref) { m_ShownRef.store(ref, std::memory_order_release); }

    // A subject's notification, on the notifying thread; payload is its node vector.
    void Record(uint32_t low, uint32_t high, const std::vector<CXNode*>* payload);
    // The pump's call on the main thread with the pending codes.
    void Apply(uint32_t low, uint32_t high, IListUpdateTarget& target);

    size_t PendingAdditionCount() const;
    size_t PendingRemovalCount() const;
    size_t PendingUpdateCount() const;

private:
    struct NodeRef {
        CXNode* node = nullptr;
        uint64_t serial = 0;
    };
    static NodeRef RefOf(CXNode* node);
    static CXNode* Resolve(const NodeRef& ref);

    void ApplyRemovals(const std::vector<uint32_t>& removals, IListUpdateTarget& target, bool& changed);
    void ApplyAddition(const std::vector<NodeRef>& addition, IListUpdateTarget& target, bool& changed);
    void ApplyUpdates(const std::vector<NodeRef>& updates, IListUpdateTarget& target);

    CObserver& m_Observer;
    CCSLock& m_NotifyLock;
    std::atomic<uint32_t> m_ShownRef{0};
    // Under m_NotifyLock.
    std::vector<std::vector<NodeRef>> m_PendingAdditions;
    std::vector<uint32_t> m_PendingRemovals;
    std::vector<NodeRef> m_PendingUpdates;
};
