/*
 * Counts requests per timer interval and keeps only the newest; Schedule decides at once, and
 * OnTimer ends the interval by resetting the count.
 */
#include "ui/properties/PropertiesRebuildThrottle.h"

CPropertiesRebuildThrottle::Decision CPropertiesRebuildThrottle::Schedule(const Request& request)
{
    Decision decision;
    ++m_ScheduleCount;
    if (!m_bArmed) {
        m_bArmed = true;
        decision.armTimer = true;
    }
    m_Latest = request;
    m_bHasRequest = true;
    decision.rebuildNow = m_ScheduleCount < 3;
    return decision;
}

std::optional<CPropertiesRebuildThrottle::Request> CPropertiesRebuildThrottle::OnTimer(bool blocked)
{
    m_bArmed = false;
    // Worked out before the resets below. After five calls the fifth is returned; after two the
    // count is 2 and nothing is due.
    const bool due = m_ScheduleCount >= 3 && !blocked && m_bHasRequest;
    m_ScheduleCount = 0;
    m_bHasRequest = false;
    if (!due)
        return std::nullopt;
    return m_Latest;
}

void CPropertiesRebuildThrottle::Forget(const IPropertiesSelectionSource* source)
{
    if (m_bHasRequest && m_Latest.source == source && source != nullptr)
        m_bHasRequest = false;
}
