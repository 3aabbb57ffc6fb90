#include "model/CachingCounters.h"

#include <limits>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/ProcessGlobals.h"

namespace {
constexpr const char* kModule = "CachingCounters.cpp";
// Checks in a row with Expected unchanged before one request goes out despite the limit.
constexpr uint32_t kStallChecks = 10;

CCSLock* QueueLock()
{
    return &GetProcessGlobals().m_csToBeCached;
}
} // namespace

bool CachingCounters::AddQueued(uint32_t count)
{
    CCSLockGuard guard(QueueLock(), "CachingCounters::AddQueued");
    m_Values.AccumExpReplies += count; // a running total for the logs: wrapping is harmless
    if (static_cast<uint64_t>(m_Values.QERCT) + count >= std::numeric_limits<uint32_t>::max()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    m_Values.QERCT += count;
    return true;
}

bool CachingCounters::MayRelease(uint32_t limit)
{
    CCSLockGuard guard(QueueLock(), "CachingCounters::MayRelease");
    if (m_Values.Expected != 0 && m_Values.Expected == m_Values.LastExpected) {
        // Saturates: a queue of non-browse requests may pass this check for a long time.
        if (m_Values.StallCount != std::numeric_limits<uint32_t>::max())
            ++m_Values.StallCount;
    } else {
        m_Values.LastExpected = m_Values.Expected;
        m_Values.StallCount = 0;
    }
    return m_Values.Expected < limit || m_Values.StallCount > kStallChecks;
}

void CachingCounters::AddSent(uint32_t count)
{
    CCSLockGuard guard(QueueLock(), "CachingCounters::AddSent");
    m_Values.BrowseRequests += count;
    if (count > m_Values.QERCT) {
        ReportAssert(kModule, __LINE__);
        m_Values.QERCT = 0;
    } else {
        m_Values.QERCT -= count;
    }
    m_Values.Expected += count;
}

void CachingCounters::RepliesArrived(uint32_t count)
{
    CCSLockGuard guard(QueueLock(), "CachingCounters::RepliesArrived");
    // Routers also send browse replies nobody asked for: the count stops at 0.
    m_Values.Expected = count < m_Values.Expected ? m_Values.Expected - count : 0;
}

void CachingCounters::DropQueued(uint32_t count)
{
    CCSLockGuard guard(QueueLock(), "CachingCounters::DropQueued");
    if (count > m_Values.QERCT) {
        ReportAssert(kModule, __LINE__);
        m_Values.QERCT = 0;
    } else {
        m_Values.QERCT -= count;
    }
}

CachingCounters::Values CachingCounters::GetValues() const
{
    CCSLockGuard guard(QueueLock(), "CachingCounters::GetValues");
    return m_Values;
}

void CachingCounters::Reset()
{
    CCSLockGuard guard(QueueLock(), "CachingCounters::Reset");
    m_Values = Values{};
}

CachingCounters& GetCachingCounters()
{
    static CachingCounters counters;
    return counters;
}
