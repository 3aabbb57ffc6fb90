#include "model/NodeRegistry.h"

namespace {
constexpr size_t kFirstSize = 1024; // a power of two
}

size_t CNodeRegistry::Home(const CXNode* node) const
{
    // Heap blocks are 16-byte aligned: the low bits tell nothing apart.
    const auto address = reinterpret_cast<uintptr_t>(node);
    return static_cast<size_t>((address >> 4) ^ (address >> 24)) & (m_Slots.size() - 1);
}

size_t CNodeRegistry::Find(const CXNode* node) const
{
    const size_t mask = m_Slots.size() - 1;
    size_t index = Home(node);
    // The table is never more than half full, so a free slot ends every probe.
    while (m_Slots[index].node != nullptr && m_Slots[index].node != node)
        index = (index + 1) & mask;
    return index;
}

void CNodeRegistry::Grow()
{
    std::vector<Slot> old = std::move(m_Slots);
    m_Slots.assign(old.empty() ? kFirstSize : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
        if (slot.node != nullptr)
            m_Slots[Find(slot.node)] = slot;
    }
}

void CNodeRegistry::Insert(const CXNode* node, uint64_t serial)
{
    if (node == nullptr || serial == 0)
        return;
    if ((m_Count + 1) * 2 > m_Slots.size())
        Grow();
    Slot& slot = m_Slots[Find(node)];
    if (slot.node == nullptr)
        ++m_Count;
    slot = Slot{node, serial};
}

void CNodeRegistry::Erase(const CXNode* node)
{
    if (node == nullptr || m_Slots.empty())
        return;
    const size_t mask = m_Slots.size() - 1;
    size_t hole = Find(node);
    if (m_Slots[hole].node == nullptr)
        return;
    --m_Count;
    // Moves back each later entry of the run that a probe from its home would
    // no longer reach across the hole, so that no look-up stops short.
    for (size_t next = (hole + 1) & mask; m_Slots[next].node != nullptr; next = (next + 1) & mask) {
        const size_t home = Home(m_Slots[next].node);
        const bool reachesPastHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!reachesPastHole) {
            m_Slots[hole] = m_Slots[next];
            hole = next;
        }
    }
    m_Slots[hole] = Slot{};
}

uint64_t CNodeRegistry::SerialOf(const CXNode* node) const
{
    if (node == nullptr || m_Slots.empty())
        return 0;
    const Slot& slot = m_Slots[Find(node)];
    return slot.node != nullptr ? slot.serial : 0;
}
