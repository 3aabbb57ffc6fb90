#pragma once
// The changes a tree window hears between two runs of the notification pump.
// Subjects notify on any thread: the queue only records, under the observer
// lock, and marks the observer pending. On the main thread the pump's call
// applies the records to the window in a fixed order: removals, additions,
// refreshes, then user mode, language and rebuild.
//
// Many updates of one node between two pump runs give one refresh. A parent
// that loses a child is refreshed too, since its label counts its children (a
// parent that gains one is told so by the model itself).
// Nodes are held with their serial numbers and checked against the node
// registry before use, so a node destroyed meanwhile (or a new node at its
// address) is skipped.
// Removals are held as the items the tree had, since their nodes will be gone.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/trees/TreeItemLookup.h"
#include "ui/trees/TreeUpdateTarget.h"

class CCSLock;
class CObserver;
class CXNode;

class CTreeUpdateQueue {
public:
    // observer: the tree, whose pending codes the queue keeps; notifyLock: the
    // observer's lock; items: the tree's node-to-item links.
    CTreeUpdateQueue(CObserver& observer, CCSLock& notifyLock, ITreeItemLookup& items);
    CTreeUpdateQueue(const CTreeUpdateQueue&) = delete;
    CTreeUpdateQueue& operator=(const CTreeUpdateQueue&) = delete;

    // A subject's notification, on the notifying thread; payload is its node vector.
    void Record(uint32_t low, uint32_t high, const std::vector<CXNode*>* payload);
    // The pump's call on the main thread with the pending codes.
    void Apply(uint32_t low, uint32_t high, ITreeUpdateTarget& target);

    size_t PendingAdditionCount() const;
    size_t PendingRemovalCount() const;
    size_t PendingUpdateCount() const;

private:
    struct NodeRef {
        CXNode* node = nullptr;
        uint64_t serial = 0;
    };
    static NodeRef RefOf(CXNode* node);
    // The node when it is still the one recorded; the caller holds the global system lock.
    static CXNode* Resolve(const NodeRef& ref);
    // Adds the node to the refreshes unless it is there already; the caller holds m_NotifyLock.
    bool AddPendingUpdate(const NodeRef& ref);

    void ApplyRemovals(const std::vector<std::vector<uint32_t>>& removals, ITreeUpdateTarget& target);
    void ApplyAddition(const std::vector<NodeRef>& addition, ITreeUpdateTarget& target);
    void ApplyUpdates(const std::vector<NodeRef>& updates, ITreeUpdateTarget& target);
    uint32_t InsertPosition(CXNode* parent, CXNode* child) const;

    CObserver& m_Observer;
    CCSLock& m_NotifyLock;
    ITreeItemLookup& m_Items;
    // Under m_NotifyLock.
    std::vector<std::vector<NodeRef>> m_PendingAdditions;
    std::vector<std::vector<uint32_t>> m_PendingRemovals;
    std::vector<NodeRef> m_PendingUpdates;
};
