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
    (void)a;
    (void)b;
    (void)value;
    (void)oneWay;
    return true;
}

bool AreaGraph::RemoveLink(uint32_t a, uint32_t b)
{
    (void)a;
    (void)b;
    return true;
}

int32_t AreaGraph::GetLinkValue(uint32_t a, uint32_t b) const
{
    (void)a;
    (void)b;
    return -1;
}

bool AreaGraph::IsNotLinked(uint32_t a, uint32_t b) const
{
    (void)a;
    (void)b;
    return true;
}

bool AreaGraph::IsNotArea(uint32_t group) const
{
    return Find(group) == nullptr;
}

bool AreaGraph::MoveAreaToFront(uint32_t a)
{
    (void)a;
    return true;
}

bool AreaGraph::MoveAreaUp(uint32_t a)
{
    (void)a;
    return false;
}

bool AreaGraph::MoveAreaDown(uint32_t a)
{
    (void)a;
    return false;
}

bool AreaGraph::ExceedsGroupRange() const
{
    return false;
}

const std::vector<uint32_t>* AreaGraph::GetNeighbours(uint32_t a) const
{
    const Area* area = Find(a);
    return area ? &area->neighbours : nullptr;
}
