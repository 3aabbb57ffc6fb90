/*
 * Keeps the path free of zeros and repeats: appending 5, 7, 5 and 0 leaves 5, 7.
 */
#include "ui/trees/XListSourcePath.h"

#include <algorithm>

bool CXListSourcePath::Contains(uint32_t ref) const
{
    return std::find(m_Refs.begin(), m_Refs.end(), ref) != m_Refs.end();
}

void CXListSourcePath::Append(uint32_t ref)
{
    if (ref != 0 && !Contains(ref))
        m_Refs.push_back(ref);
}

void CXListSourcePath::RemoveLast()
{
    if (!m_Refs.empty())
        m_Refs.pop_back();
}
