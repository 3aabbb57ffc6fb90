#pragma once
// A replacement for the system clocks that TickCount64 (and so TickCount32) and
// WallClockNow read, so that tests move time by hand instead of waiting.
#include <cstdint>

#include "platform/WallClock.h"

namespace platform {

struct ClockSource {
    uint64_t (*tickCount64)();         // both must be set
    WallClockReading (*wallClockNow)();
};

// Installs a source for every thread at once; null goes back to the system
// clocks. The source must outlive its installation.
void SetClockSource(const ClockSource* source);

// The installed source, null while the system clocks are read.
const ClockSource* InstalledClockSource();

} // namespace platform
