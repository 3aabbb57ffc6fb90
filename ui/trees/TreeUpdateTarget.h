#pragma once
// What the update queue asks of the tree window when it applies recorded
// changes on the main thread. Items are the values the tree keeps in its
// nodes' view data (0: no item).
#include <cstdint>

class CXNode;

class ITreeUpdateTarget {
public:
    // The top-level position and the insert-first position of the tree control.
    static constexpr uint32_t kRootItem = 0xFFFF0000;
    static constexpr uint32_t kInsertFirst = 0xFFFF0001;

    virtual ~ITreeUpdateTarget() = default;

    virtual void DeleteItem(uint32_t item) = 0;
    // A parent left without children loses its expand button.
    virtual void RemoveParentStatus(uint32_t item) = 0;
    virtual void SetItemHasChildren(uint32_t item, bool on) = 0;
    virtual bool IsItemExpanded(uint32_t item) const = 0;
    // Called with the global system lock and the parent's node lock held.
    virtual void InsertNodeItem(CXNode* node, uint32_t parentItem, uint32_t insertAfter) = 0;
    // Called with the global system lock held.
    virtual void UpdateNodeItem(CXNode* node) = 0;
    virtual void SortChildItems(uint32_t parentItem) = 0;
    virtual void OnUserModeChanged() = 0;
    virtual void OnLanguageChange() = 0;
    // Shows the current root again from scratch and repaints the whole window.
    virtual void RebuildFromRoot() = 0;
};
