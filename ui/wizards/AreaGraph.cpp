/*
 * Keeps the areas as an ordered list and the link values in a separate map keyed by pairs. AddLink
 * writes both, while taking an area out or moving it to the front changes the list alone, so a
 * stored value does not prove that its areas still exist. Areas are found by a linear scan on the
 * group, and a pointer from Find holds only until the list next changes.
 */
#include "ui/wizards/AreaGraph.h"

#include <algorithm>

AreaGraph::Area* AreaGraph::Find(uint32_t a)
{
    auto it = std::find_if(m_Areas.begin(), m_Areas.end(), [a](const Area& area) { return area.group == a; });
    return it == m_Areas.end() ? nullptr : &*it;
}

const AreaGraph::Area* AreaGraph::Find(uint32_t a) const
{
    auto it = std::find_if(m_Areas.begin(), m_Areas.end(), [a](const Area& area) { return area.group == a; });
    return it == m_Areas.end() ? nullptr : &*it;
}

AreaGraph::Area& AreaGraph::Ensure(uint32_t a)
{
    if (Area* area = Find(a))
        return *area;
    m_Areas.push_back(Area{a, {}});
    return m_Areas.back();
}

bool AreaGraph::AddLink(uint32_t a, uint32_t b, int32_t value, bool oneWay)
{
    Ensure(a);
    if (b == 0)
        return true;
    // One-way, b is listed under a without becoming an area, so a neighbour may be a group for
    // which Find gives null.
    if (!oneWay)
        Ensure(b);
    // Looked up after both are in: adding b may move a in memory.
    std::vector<uint32_t>& fromA = Find(a)->neighbours;
    if (std::find(fromA.begin(), fromA.end(), b) == fromA.end())
        fromA.push_back(b);
    // With a equal to b the list already holds the number, so the second check keeps it from being
    // entered twice.
    if (!oneWay) {
        std::vector<uint32_t>& fromB = Find(b)->neighbours;
        if (std::find(fromB.begin(), fromB.end(), a) == fromB.end())
            fromB.push_back(a);
    }
    // Two-way (5, 2) is stored under (2, 5), one-way (5, 2) under (5, 2). Both can exist side by
    // side, and GetLinkValue then answers by the order asked.
    const auto key = oneWay ? std::make_pair(a, b) : std::make_pair(std::min(a, b), std::max(a, b));
    m_LinkValues[key] = value;
    return true;
}

bool AreaGraph::RemoveLink(uint32_t a, uint32_t b)
{
    if (a == b)
        return false;
    if (b == 0) {
        std::erase_if(m_Areas, [a](const Area& area) { return area.group == a; });
        return true;
    }
    if (Area* area = Find(a))
        std::erase(area->neighbours, b);
    if (Area* area = Find(b))
        std::erase(area->neighbours, a);
    m_LinkValues.erase({a, b});
    m_LinkValues.erase({b, a});
    return true;
}

int32_t AreaGraph::GetLinkValue(uint32_t a, uint32_t b) const
{
    if (auto it = m_LinkValues.find({a, b}); it != m_LinkValues.end())
        return it->second;
    if (auto it = m_LinkValues.find({b, a}); it != m_LinkValues.end())
        return it->second;
    return -1;
}

bool AreaGraph::IsNotLinked(uint32_t a, uint32_t b) const
{
    // Looks at a's list alone: after a one-way link from a to b, asking for (b, a) can still say
    // not linked.
    const Area* area = Find(a);
    return area == nullptr || std::find(area->neighbours.begin(), area->neighbours.end(), b) == area->neighbours.end();
}

bool AreaGraph::IsNotArea(uint32_t group) const
{
    return Find(group) == nullptr;
}

bool AreaGraph::MoveAreaToFront(uint32_t a)
{
    std::erase_if(m_Areas, [a](const Area& area) { return area.group == a; });
    m_Areas.insert(m_Areas.begin(), Area{a, {}});
    return true;
}

bool AreaGraph::MoveAreaUp(uint32_t a)
{
    Area* area = Find(a);
    if (area == nullptr || area == &m_Areas.front())
        return false;
    // Whole records change places, so each area keeps its neighbours. The check above guarantees
    // that there is a record before this one.
    std::swap(*area, *(area - 1));
    return true;
}

bool AreaGraph::MoveAreaDown(uint32_t a)
{
    Area* area = Find(a);
    if (area == nullptr || area == &m_Areas.back())
        return false;
    std::swap(*area, *(area + 1));
    return true;
}

bool AreaGraph::ExceedsGroupRange() const
{
    // Starting at 65000, a highest area of 534 gives 65534 and still fits; 535 exceeds the range.
    uint32_t highest = 0;
    for (const Area& area : m_Areas)
        highest = std::max(highest, area.group);
    // Wide enough for any starting number and group.
    return int64_t{m_StartingGroup} + int64_t{highest} > 0xFFFE;
}

const std::vector<uint32_t>* AreaGraph::GetNeighbours(uint32_t a) const
{
    const Area* area = Find(a);
    return area ? &area->neighbours : nullptr;
}
