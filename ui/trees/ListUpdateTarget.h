#pragma once
// What the node list's update queue asks of the list when it applies recorded
// changes on the main thread. Rows are indexes in the list; -1 is no row.
#include <cstdint>

class CXNode;

class IListUpdateTarget {
public:
    virtual ~IListUpdateTarget() = default;

    // The object reference of the node whose content the list shows (0: none).
    virtual uint32_t ShownRef() const = 0;
    // The shown node has gone: the list shows the previous entry of its path,
    // or nothing when there is none.
    virtual void ShowPreviousEntry() = 0;
    // Deletes the row of the reference, found by a search; false when it has none.
    virtual bool DeleteRowOfRef(uint32_t ref) = 0;
    // The rest is called with the global system lock held.
    virtual bool AcceptsNode(CXNode* node) = 0;
    virtual int RowOf(const CXNode* node) const = 0;
    // Also called with the owner's node lock held.
    virtual void InsertNodeItem(CXNode* node, int row) = 0;
    virtual void UpdateNodeItem(CXNode* node) = 0;
    // Without the global system lock:
    virtual void ReAssignViewHandles() = 0;
    virtual void OnLanguageChange() = 0;
    // Shows the shown node again from scratch.
    virtual void RepopulateShown() = 0;
};
