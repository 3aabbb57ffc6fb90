/*
 * Reads milliseconds from the installed clock source, else from the system's monotonic clock.
 */
#include "platform/Tick.h"

#include <ctime>

#include "platform/ClockSource.h"

namespace platform {

uint64_t TickCount64()
{
    if (const ClockSource* source = InstalledClockSource())
        return source->tickCount64();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2345.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

} // namespace platform
