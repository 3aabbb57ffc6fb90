/*
 * Asks the installed clock source first and falls back to the system's CLOCK_REALTIME.
 */
#include "platform/WallClock.h"

#include <ctime>

#include "platform/ClockSource.h"

namespace platform {

WallClockReading WallClockNow()
{
    if (const ClockSource* source = InstalledClockSource())
        return source->wallClockNow();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    WallClockReading reading;
    reading.seconds = static_cast<int64_t>(now.tv_sec);
    // Division drops the rest: 999,999,999 ns gives 999, so 1000 is never reached.
    reading.milliseconds = static_cast<uint32_t>(now.tv_nsec / 1000000);
    return reading;
}

} // namespace platform
