#include "model/ScheduleTime.h"

#include "foundation/TimeState.h"

ScheduleTime::ScheduleTime(uint16_t minutes, uint8_t kind, uint32_t time, const ColourValue& colour)
    : m_Time(time), m_Kind(kind), m_Minutes(minutes), m_Colour(colour)
{
}

uint32_t ScheduleTime::GetMinutes() const
{
    const uint32_t stored = m_Minutes.Get();
    switch (m_Kind) {
    case Clock:
        return stored;
    case FromDawn:
    case FromDusk: {
        const int32_t seconds = TimeState::DawnDuskSeconds[m_Kind == FromDawn ? 0 : 1].load();
        // Dawn and dusk are held within the day; a negative value would wrap.
        return stored + static_cast<uint32_t>(seconds > 0 ? seconds / 60 : 0);
    }
    default:
        return 0;
    }
}
