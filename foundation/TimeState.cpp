/*
 * Converts the computer's UTC clock into local time values, using either the computer's zone or
 * the clock of a router. MyTimeNow and MyTimeToday go through MyTimeFromClock, which picks between
 * the two by RouterZoneOverride. Offsets count seconds west of UTC, so they are subtracted to get
 * local time.
 */
#include "foundation/TimeState.h"

#include <cstdlib>

#include "foundation/Diagnostics.h"
#include "platform/TimeZone.h"
#include "platform/WallClock.h"

namespace {

constexpr int64_t kMaxMyTime = UINT32_MAX;

int64_t ClockSeconds() { return platform::WallClockNow().seconds; }

int32_t BiasSecondsAt(int64_t utcSeconds) { return platform::GetZoneBiasMinutes(utcSeconds) * 60; }

} // namespace

int32_t GetSystemZoneBiasSeconds() { return BiasSecondsAt(ClockSeconds()); }

void GetZoneOffset(bool router, int32_t& offset, bool& daylight)
{
    if (router) {
        daylight = TimeState::RouterZoneDaylight.load(std::memory_order_relaxed);
        offset = TimeState::RouterZoneOverride.load(std::memory_order_relaxed)
                     ? TimeState::RouterZoneOffset.load(std::memory_order_relaxed)
                     : GetSystemZoneBiasSeconds();
        return;
    }
    daylight = TimeState::DaylightSavingActive.load(std::memory_order_relaxed);
    offset = GetSystemZoneBiasSeconds();
}

int32_t GetZoneOffsetSeconds(bool applyDaylight, bool forceComputerZone)
{
    const bool router = TimeState::RouterZoneOverride.load(std::memory_order_relaxed) && !forceComputerZone;
    int32_t offset = 0;
    bool daylight = false;
    GetZoneOffset(router, offset, daylight);
    // Daylight time moves the zone east, hence the minus: one hour east of UTC is -3600 and
    // becomes -7200, which puts local time two hours ahead of UTC.
    if (applyDaylight && daylight)
        offset -= kDaylightSeconds;
    return offset;
}

uint32_t LocalToMyTime(int64_t utcSeconds, bool applyDaylight, bool forceComputerZone)
{
    const int64_t local = utcSeconds - GetZoneOffsetSeconds(applyDaylight, forceComputerZone);
    // The word holds 1970 to 2106; anything outside would wrap into a wrong date.
    if (local < 0 || local > kMaxMyTime) {
        ReportAssert("TimeState", __LINE__);
        return 0;
    }
    return static_cast<uint32_t>(local);
}

// In the router branch applyDaylight and RouterZoneOffset play no part: the clock offset is
// measured against the computer's standard time and already holds the whole difference.
uint32_t MyTimeFromClock(int64_t utcSeconds, bool forceComputerZone, bool applyDaylight)
{
    if (TimeState::RouterZoneOverride.load(std::memory_order_relaxed) && !forceComputerZone) {
        const int64_t clockOffset = TimeState::RouterClockOffset.load(std::memory_order_relaxed);
        const int32_t bias = BiasSecondsAt(utcSeconds);
        // Local time before 1970 counts as 0 here, which leaves just the clock offset.
        if (utcSeconds < bias) {
            ReportAssert("TimeState", __LINE__);
            return static_cast<uint32_t>(clockOffset);
        }
        // Undoes the subtraction in SetRouterTimeZone, so both must use the same bias. With now
        // 10000, bias 3600 and a router clock of 7000 the offset is 600, and 10000 - 3600 + 600
        // gives 7000 again.
        return static_cast<uint32_t>(utcSeconds - bias + clockOffset);
    }
    return LocalToMyTime(utcSeconds, applyDaylight, forceComputerZone);
}

uint32_t MyTimeNow(bool forceComputerZone, bool applyDaylight)
{
    return MyTimeFromClock(ClockSeconds(), forceComputerZone, applyDaylight);
}

// The value is already local, so the remainder is the time since local midnight: 100000 gives
// 86400.
uint32_t MyTimeToday()
{
    const uint32_t now = MyTimeNow(false, true);
    return now - now % kSecondsPerDay;
}

// Stores only the zone. RouterClockOffset and RouterZoneOverride stay as they are, and the caller
// has to put the answer to use.
int32_t SetRouterTimeZone(uint32_t routerClock, int32_t offset, bool daylight)
{
    TimeState::RouterZoneOffset.store(offset, std::memory_order_relaxed);
    TimeState::RouterZoneDaylight.store(daylight, std::memory_order_relaxed);
    const int64_t now = ClockSeconds();
    const int32_t bias = BiasSecondsAt(now);
    if (now < bias) {
        ReportAssert("TimeState", __LINE__);
        return static_cast<int32_t>(routerClock);
    }
    return static_cast<int32_t>(static_cast<int64_t>(routerClock) - (now - bias));
}

// RouterClockOffset itself is not changed. The difference is taken in 64 bits because two 32-bit
// values can lie further apart than int32_t holds; -5 against 10 gives 15.
uint32_t SetPendingClockOffset(int32_t value)
{
    TimeState::PendingRouterClockOffset.store(value, std::memory_order_relaxed);
    const int64_t current = TimeState::RouterClockOffset.load(std::memory_order_relaxed);
    return static_cast<uint32_t>(std::llabs(static_cast<int64_t>(value) - current));
}

bool IsDaylightSavingActive()
{
    const platform::ZoneInformation zone = platform::GetZoneInformation(ClockSeconds());
    return zone.daylightNow && zone.hasDaylightRule && zone.daylightBiasMinutes != 0;
}

void UpdateDaylightSavingFlag()
{
    // The user may have changed the zone since the last refresh.
    platform::RefreshZone();
    TimeState::DaylightSavingActive.store(IsDaylightSavingActive(), std::memory_order_relaxed);
}
