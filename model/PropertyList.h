#pragma once
// The property list that the properties view builds for its selection: the
// items of every selected node, one per property id, group items holding
// their children. Nodes add their items while a group is open; items added
// then become children of that group.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/PropertyItem.h"

class CPropertyList {
public:
    CPropertyList() = default;
    CPropertyList(const CPropertyList&) = delete;
    CPropertyList& operator=(const CPropertyList&) = delete;

    // The item of the id anywhere in the list, children included; null when
    // there is none.
    CPropertyItem* Find(uint32_t id) const;
    // Adds the item as the last child of the open group, or at the top level.
    CPropertyItem* Append(std::unique_ptr<CPropertyItem> item);

    // Items added until the matching EndGroup become the group's children.
    // The group is an item of this list.
    void BeginGroup(CPropertyItem* group);
    void EndGroup();

    const std::vector<std::unique_ptr<CPropertyItem>>& GetItems() const { return m_Items; }
    size_t GetCount() const { return m_Items.size(); }

private:
    std::vector<std::unique_ptr<CPropertyItem>> m_Items;
    std::vector<CPropertyItem*> m_OpenGroups;
};
