#pragma once
// The process-wide time state and the zone conversions built on it. The
// routers keep local wall-clock time; so does every stored and shown time of
// the application (a MyTime value): seconds since 1970 of UTC shifted by the
// zone, so that UTC rules break it down into the local wall-clock fields.
//
// The state is written by the main thread (options, main frame) and by router
// discovery and read everywhere; each item is a single word, read and written
// whole without a lock.
#include <atomic>
#include <cstdint>

struct TimeState {
    // Refreshed by UpdateDaylightSavingFlag.
    static inline std::atomic<bool> DaylightSavingActive{false};
    // Use the router's zone instead of the computer's.
    static inline std::atomic<bool> RouterZoneOverride{false};
    // Seconds west of UTC, like the computer's bias.
    static inline std::atomic<int32_t> RouterZoneOffset{0};
    static inline std::atomic<bool> RouterZoneDaylight{false};
    // Seconds between the router clock and the computer's local standard time,
    // and a new one waiting for the user interface to take it over.
    static inline std::atomic<int32_t> RouterClockOffset{0};
    static inline std::atomic<int32_t> PendingRouterClockOffset{0};
    // Added to tick values; set from a router's discovery data.
    static inline std::atomic<uint32_t> TickBase{0};
    // Today's dawn (0) and dusk (1) in seconds since midnight.
    static inline std::atomic<int32_t> DawnDuskSeconds[2] = {0, 0};
};

constexpr uint32_t kSecondsPerDay = 86400;
constexpr int32_t kDaylightSeconds = 3600;

// The computer's standard-time bias in seconds west of UTC, now.
int32_t GetSystemZoneBiasSeconds();

// With the router flag the router's daylight flag, and its offset when the
// router override is set (the computer's bias otherwise); without it the
// computer's bias and DaylightSavingActive.
void GetZoneOffset(bool router, int32_t& offset, bool& daylight);

// The offset (seconds west) of the zone used for conversions: the router's
// when the override is set and the computer's zone is not forced, else the
// computer's; one hour less when daylight applies and that zone's daylight
// flag is set.
int32_t GetZoneOffsetSeconds(bool applyDaylight, bool forceComputerZone);

// A UTC time as a MyTime value. A result below 0 (or beyond the 32-bit word)
// reports an assertion and gives 0.
uint32_t LocalToMyTime(int64_t utcSeconds, bool applyDaylight, bool forceComputerZone);

// MyTimeNow for a given reading of the computer's clock (UTC seconds).
uint32_t MyTimeFromClock(int64_t utcSeconds, bool forceComputerZone, bool applyDaylight);

// The current time as a MyTime value (host order). With the router zone in
// force, the router's clock: the computer's local standard time plus
// RouterClockOffset.
uint32_t MyTimeNow(bool forceComputerZone, bool applyDaylight);

// The start of the current local day (MyTimeNow with daylight).
uint32_t MyTimeToday();

// Stores the router's zone and answers the clock offset to use: the router
// clock minus the computer's local standard time.
int32_t SetRouterTimeZone(uint32_t routerClock, int32_t offset, bool daylight);

// Stores a new pending clock offset and answers how far it lies from the one in use.
uint32_t SetPendingClockOffset(int32_t value);

// The computer keeps daylight time now: it is in daylight time, its zone has a
// daylight rule and that rule moves the clock.
bool IsDaylightSavingActive();
void UpdateDaylightSavingFlag();
