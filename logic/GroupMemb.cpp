/*
 * Keeps a group's member list on top of Cu32xMemb, noting successful removals in a flag that stays
 * set until cleared.
 */
#include "logic/GroupMemb.h"

CGroupMemb::CGroupMemb(uint32_t groupNumber, uint32_t index) : m_GroupNumber(groupNumber)
{
    m_Own = index;
}

CGroupMemb::~CGroupMemb() = default;

uint32_t CGroupMemb::GetGroupNumber() const
{
    return m_GroupNumber;
}

bool CGroupMemb::RemoveMember(uint32_t netValue, bool markChanged)
{
    // A failed removal leaves the flag as it was.
    if (!Cu32xMemb::RemoveMember(netValue, markChanged))
        return false;
    m_bRemoved = 1;
    return true;
}
