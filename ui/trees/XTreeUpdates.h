#pragma once
// A tree's link to the model's notifications: the observer that the shown
// nodes notify, recording on the notifying thread and applying on the main
// thread through the tree's own item operations.
#include "foundation/Observer.h"
#include "ui/trees/TreeItemLookup.h"
#include "ui/trees/TreeUpdateQueue.h"
#include "ui/trees/TreeUpdateTarget.h"

class CXTree;

class CXTreeUpdates final : public CObserver, public ITreeItemLookup, public ITreeUpdateTarget {
public:
    explicit CXTreeUpdates(CXTree& tree);
    ~CXTreeUpdates() override;
    CXTreeUpdates(const CXTreeUpdates&) = delete;
    CXTreeUpdates& operator=(const CXTreeUpdates&) = delete;

    // The node's changes reach the tree from now on.
    void Watch(CXNode* node) { AttachNodeToObserver(node); }
    // Before a new root: the old nodes are let go.
    void StopWatching() { DetachFromAllNodes(); }

    // CObserver
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override;

    // ITreeItemLookup
    uint32_t ItemOf(const CXNode& node) const override;
    void ForgetItem(CXNode& node) override;

    // ITreeUpdateTarget
    void DeleteItem(uint32_t item) override;
    void RemoveParentStatus(uint32_t item) override;
    void SetItemHasChildren(uint32_t item, bool on) override;
    bool IsItemExpanded(uint32_t item) const override;
    void InsertNodeItem(CXNode* node, uint32_t parentItem, uint32_t insertAfter) override;
    void UpdateNodeItem(CXNode* node) override;
    void SortChildItems(uint32_t parentItem) override;
    void OnUserModeChanged() override;
    void RebuildFromRoot() override;

private:
    CXTree& m_Tree;
    CTreeUpdateQueue m_Queue;
};
