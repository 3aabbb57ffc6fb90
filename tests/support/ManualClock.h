#pragma once
// Installs, while it lives, a clock that stands still until the test moves it:
// TickCount64/TickCount32 and WallClockNow answer its values on every thread.
// One at a time; other threads may read it while the test advances it.
#include <atomic>
#include <cstdint>

#include "platform/ClockSource.h"
#include "platform/WallClock.h"

class ManualClock {
public:
    explicit ManualClock(uint64_t tick = 1'000'000, platform::WallClockReading wall = {1'700'000'000, 0})
    {
        s_tick = tick;
        SetWallClock(wall);
        platform::SetClockSource(&kSource);
    }
    ~ManualClock() { platform::SetClockSource(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    // Time passes: the tick and the calendar clock move on together.
    void Advance(uint64_t ms)
    {
        s_tick += ms;
        s_wallMs += static_cast<int64_t>(ms);
    }

    // The calendar clock is set (as by the user or a time server); the tick runs on unmoved.
    void SetWallClock(platform::WallClockReading wall) { s_wallMs = wall.seconds * 1000 + wall.milliseconds; }

private:
    static uint64_t Tick() { return s_tick; }
    static platform::WallClockReading Wall()
    {
        const int64_t ms = s_wallMs;
        return {ms / 1000, static_cast<uint32_t>(ms % 1000)};
    }

    static inline std::atomic<uint64_t> s_tick{0};
    static inline std::atomic<int64_t> s_wallMs{0};
    static constexpr platform::ClockSource kSource{&Tick, &Wall};
};
