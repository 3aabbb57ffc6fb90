/*
 * Builds a tree of property items: a stack of open groups decides where Append puts an item, and
 * Find searches all levels.
 */
#include "model/PropertyList.h"

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "PropertyList.cpp";

CPropertyItem* FindIn(const std::vector<std::unique_ptr<CPropertyItem>>& items, uint32_t id)
{
    for (const auto& item : items) {
        if (item->GetID() == id)
            return item.get();
        // A group's children are searched before its next sibling, so the first match in list
        // order wins.
        if (CPropertyItem* child = FindIn(item->GetChildren(), id))
            return child;
    }
    return nullptr;
}
} // namespace

CPropertyItem* CPropertyList::Find(uint32_t id) const
{
    return FindIn(m_Items, id);
}

CPropertyItem* CPropertyList::Append(std::unique_ptr<CPropertyItem> item)
{
    if (!item) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // With nested groups the innermost one takes the item.
    if (!m_OpenGroups.empty())
        return m_OpenGroups.back()->AddChild(std::move(item));
    m_Items.push_back(std::move(item));
    return m_Items.back().get();
}

void CPropertyList::BeginGroup(CPropertyItem* group)
{
    if (group == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The stack only borrows the pointer; the group stays owned by the list.
    m_OpenGroups.push_back(group);
}

void CPropertyList::EndGroup()
{
    if (m_OpenGroups.empty()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_OpenGroups.pop_back();
}
