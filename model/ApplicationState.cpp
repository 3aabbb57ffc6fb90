/*
 * Holds the one application state and changes its shared words in single atomic steps, with
 * observers told only of a real change of user level. The live getters ask an installed function
 * whether the local node is live and give 0 until one is installed.
 */
#include "model/ApplicationState.h"

#include "foundation/Observer.h"
#include "model/SystemOptions.h"

namespace {
std::atomic<LocalNodeLiveQuery> g_localNodeLive{nullptr};
} // namespace

CApplicationState::CApplicationState()
{
    m_UserModeSubject.CreateLock("User Mode");
}

int32_t CApplicationState::GetLiveApplicationMode() const
{
    return IsLocalNodeLive() ? GetApplicationMode() : 0;
}

int32_t CApplicationState::GetLiveOperationFlag() const
{
    return IsLocalNodeLive() ? GetOperationFlag() : 0;
}

void CApplicationState::SetUserMode(uint32_t level)
{
    // One exchange: two threads setting the same new level notify once.
    if (m_UserMode.exchange(level, std::memory_order_acq_rel) == level)
        return;
    m_UserModeSubject.NotifyObservers(ONT_UserModeChanged, 0, nullptr);
}

void CApplicationState::SetOptionBitsTo(uint32_t mask, bool on)
{
    if (on)
        m_OptionBits.fetch_or(mask, std::memory_order_relaxed);
    else
        m_OptionBits.fetch_and(~mask, std::memory_order_relaxed);
}

void CApplicationState::SetSyncVerifyRequested(bool on)
{
    if (!GetSystemOptions().HasBit15ForTopUser())
        return;
    SetOptionBitsTo(kOptionSyncVerifyRequested, on);
}

CApplicationState& GetApplicationState()
{
    // Built on the first call; the language makes other threads wait until the constructor has
    // created the lock.
    static CApplicationState state;
    return state;
}

void SetLocalNodeLiveQuery(LocalNodeLiveQuery query)
{
    g_localNodeLive.store(query, std::memory_order_release);
}

bool IsLocalNodeLive()
{
    // Loaded once, so the null test and the call use the same pointer.
    const LocalNodeLiveQuery query = g_localNodeLive.load(std::memory_order_acquire);
    return query != nullptr && query();
}
