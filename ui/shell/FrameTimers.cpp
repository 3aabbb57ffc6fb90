/*
 * Keeps one QTimer per id, made at its first start and reused afterwards; stopping keeps the
 * timer.
 */
#include "ui/shell/FrameTimers.h"

#include <limits>

bool CFrameTimers::Start(uint32_t id, uint32_t milliseconds)
{
    // QTimer takes an int, and a larger value would turn negative in the cast.
    if (milliseconds > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        return false;
    std::unique_ptr<QTimer>& timer = m_Timers[id];
    if (timer == nullptr) {
        timer = std::make_unique<QTimer>(m_pOwner);
        // Connected only on creation, so a restart does not double the ticks.
        QObject::connect(timer.get(), &QTimer::timeout, m_pOwner, [this, id] { m_OnTimer(id); });
    }
    timer->start(static_cast<int>(milliseconds));
    return true;
}

void CFrameTimers::Stop(uint32_t id)
{
    auto it = m_Timers.find(id);
    if (it != m_Timers.end())
        it->second->stop();
}

void CFrameTimers::StopAll()
{
    for (auto& [id, timer] : m_Timers)
        timer->stop();
}

bool CFrameTimers::IsActive(uint32_t id) const
{
    auto it = m_Timers.find(id);
    return it != m_Timers.end() && it->second->isActive();
}

int CFrameTimers::Interval(uint32_t id) const
{
    auto it = m_Timers.find(id);
    // -1 means the id was never started.
    return it != m_Timers.end() ? it->second->interval() : -1;
}
