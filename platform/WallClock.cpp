#include "platform/WallClock.h"

#include <ctime>

namespace platform {

WallClockReading WallClockNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    WallClockReading reading;
    reading.seconds = static_cast<int64_t>(now.tv_sec);
    reading.milliseconds = static_cast<uint32_t>(now.tv_nsec / 1000000);
    return reading;
}

} // namespace platform
