#pragma once
// The computer's calendar clock (UTC), in place of GetSystemTimeAsFileTime and
// the C run time's time(): seconds since 1970 and the milliseconds of the second.
#include <cstdint>

namespace platform {

struct WallClockReading {
    int64_t seconds = 0;       // since 1970-01-01 00:00 UTC
    uint32_t milliseconds = 0; // 0 to 999
};

WallClockReading WallClockNow();

} // namespace platform
