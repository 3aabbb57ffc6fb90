#include "foundation/TickClock.h"

#include "foundation/TimeState.h"
#include "platform/WallClock.h"

namespace {

uint32_t TickBase() { return TimeState::TickBase.load(std::memory_order_relaxed); }

// The tick arithmetic wraps by design; the products are taken modulo 2^32.
uint32_t Hundredths(uint32_t seconds, uint32_t hundredths) { return seconds * 100u + hundredths; }

} // namespace

uint32_t GetNowHundredths(uint32_t& seconds, uint32_t& hundredths, uint32_t& total)
{
    const platform::WallClockReading now = platform::WallClockNow();
    // With the router zone in force this is the router's clock; otherwise the
    // computer's, converted with its zone and daylight time.
    seconds = MyTimeFromClock(now.seconds, false, true);
    hundredths = now.milliseconds / 10;
    total = Hundredths(seconds, hundredths);
    return TickBase();
}

uint32_t NowTicks()
{
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    return GetNowHundredths(seconds, hundredths, total) + total;
}

uint32_t NowHundredths()
{
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    GetNowHundredths(seconds, hundredths, total);
    return total;
}

uint32_t NowSeconds()
{
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    GetNowHundredths(seconds, hundredths, total);
    return seconds;
}

uint32_t TicksFromSeconds(uint32_t seconds) { return TickBase() + seconds * 100u; }

uint32_t TicksFromOffset(uint32_t offset) { return TickBase() + offset; }

uint32_t TicksToOffset(uint32_t tick) { return tick - TickBase(); }

uint32_t TickToMyTime(uint32_t tick)
{
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    GetNowHundredths(seconds, hundredths, total);
    return TickToMyTimeAt(tick, seconds, hundredths);
}

uint32_t TickToMyTimeAt(uint32_t tick, uint32_t nowSeconds, uint32_t nowHundredths)
{
    // The distance from now as a signed 32-bit number: a tick just past the
    // wrap lies ahead, not 497 days behind.
    const uint32_t nowTick = TickBase() + Hundredths(nowSeconds, nowHundredths);
    int64_t distance = static_cast<int32_t>(tick - nowTick);
    int64_t result = 0;
    if ((distance >= -100 && distance <= -1) || distance > 0x7FFFFF9B) {
        distance -= 100;
        result = 1;
    }
    // Truncates toward zero, as the routers do.
    result += static_cast<int64_t>(nowSeconds) + (static_cast<int64_t>(nowHundredths) + distance) / 100;
    return static_cast<uint32_t>(result);
}

uint32_t TickToHundredthsOfDay(uint32_t tick)
{
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    GetNowHundredths(seconds, hundredths, total);
    return TickToHundredthsOfDayAt(tick, seconds);
}

uint32_t TickToHundredthsOfDayAt(uint32_t tick, uint32_t nowSeconds)
{
    // Both terms are taken modulo 2^32 like the tick itself, so the difference
    // is right although the midnight in hundredths does not fit 32 bits.
    return tick - TickBase() - (nowSeconds / kSecondsPerDay) * 8640000u;
}
