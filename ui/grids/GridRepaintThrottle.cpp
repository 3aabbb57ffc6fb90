/*
 * Spaces repaints by the cost of the last one: Request either paints at once or arms a single
 * timer, and OnTimer paints what was put off. PaintDone has to follow each paint, because the
 * waiting time is measured from the values it stores.
 */
#include "ui/grids/GridRepaintThrottle.h"

#include <algorithm>
#include <utility>

#include "platform/Tick.h"

GridRepaintThrottle::GridRepaintThrottle(Hooks hooks) : m_hooks(std::move(hooks)) {}

uint64_t GridRepaintThrottle::Now() const
{
    return m_hooks.ticks ? m_hooks.ticks() : platform::TickCount64();
}

int32_t GridRepaintThrottle::DelayMs() const
{
    // A paint of 20 ms gives 60, raised to 100; 60 ms gives 180; 200 ms gives 600, cut to 500.
    const uint64_t delay = std::clamp<uint64_t>(m_lastDurationMs * 3, kMinDelayMs, kMaxDelayMs);
    return static_cast<int32_t>(delay);
}

void GridRepaintThrottle::Request(bool full)
{
    if (full)
        m_fullPending = true;
    const int32_t delay = DelayMs();
    const uint64_t now = Now();
    if (now - m_lastPaintEnd < static_cast<uint64_t>(delay)) {
        if (!m_timerArmed) {
            m_timerArmed = true;
            if (m_hooks.startTimer)
                m_hooks.startTimer(delay);
        }
        return;
    }
    if (m_timerArmed) {
        m_timerArmed = false;
        if (m_hooks.killTimer)
            m_hooks.killTimer();
    }
    PaintPending();
}

void GridRepaintThrottle::OnTimer()
{
    if (m_timerArmed) {
        m_timerArmed = false;
        if (m_hooks.killTimer)
            m_hooks.killTimer();
    }
    PaintPending();
}

void GridRepaintThrottle::PaintPending()
{
    const bool full = m_fullPending;
    // Cleared before the hook runs, so a full request made during the paint stays pending for the
    // next one.
    m_fullPending = false;
    if (m_hooks.paint)
        m_hooks.paint(full);
}

void GridRepaintThrottle::PaintDone(uint64_t durationMs)
{
    m_lastDurationMs = durationMs;
    m_lastPaintEnd = Now();
}
