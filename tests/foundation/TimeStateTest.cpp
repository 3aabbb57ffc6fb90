#include "foundation/TimeState.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/WallClock.h"
#include "tests/support/ManualClock.h"
#include "tests/foundation/TimeTestZone.h"

using time_test::AssertCount;
using time_test::kZoneCount;

namespace {

class TimeStateTest : public time_test::InEachZone {};

constexpr int64_t kJuly2024 = 1719835200; // 2024-07-01 12:00:00 UTC

} // namespace

TEST_P(TimeStateTest, LocalToMyTimeShiftsUtcByTheZoneAndTheDaylightFlag)
{
    struct Case {
        int64_t utc;
        bool applyDaylight;
        bool daylightFlag;
        // By zone: UTC, New York, Kolkata; 0 with an assertion where the result
        // would fall outside the 32-bit word.
        uint32_t expected[kZoneCount];
    };
    const Case cases[] = {
        {kJuly2024, true, false, {1719835200, 1719817200, 1719855000}},
        {kJuly2024, false, true, {1719835200, 1719817200, 1719855000}},
        // The flag is the process's, so it applies in any zone once set.
        {kJuly2024, true, true, {1719838800, 1719820800, 1719858600}},
        {100, true, false, {100, 0, 19900}},
        {4294967296, true, false, {0, 4294949296, 0}},
    };
    for (const Case& c : cases) {
        TimeState::DaylightSavingActive = c.daylightFlag;
        const size_t before = AssertCount();
        const uint32_t expected = c.expected[Zone()];
        EXPECT_EQ(LocalToMyTime(c.utc, c.applyDaylight, false), expected) << c.utc;
        const bool outside = c.utc - Bias() + ((c.applyDaylight && c.daylightFlag) ? 3600 : 0) != expected;
        EXPECT_EQ(AssertCount() - before, outside ? 1u : 0u) << c.utc;
    }
}

TEST_P(TimeStateTest, TheRouterZoneReplacesTheComputersUnlessForced)
{
    TimeState::RouterZoneOverride = true;
    TimeState::RouterZoneOffset = -3600; // an hour east of UTC
    TimeState::RouterZoneDaylight = true;
    TimeState::DaylightSavingActive = false;

    EXPECT_EQ(GetZoneOffsetSeconds(true, false), -7200);
    EXPECT_EQ(GetZoneOffsetSeconds(false, false), -3600);
    EXPECT_EQ(GetZoneOffsetSeconds(true, true), Bias());
    EXPECT_EQ(LocalToMyTime(kJuly2024, true, false), kJuly2024 + 7200);
    EXPECT_EQ(LocalToMyTime(kJuly2024, true, true), kJuly2024 - Bias());

    int32_t offset = 1;
    bool daylight = false;
    GetZoneOffset(true, offset, daylight);
    EXPECT_EQ(offset, -3600);
    EXPECT_TRUE(daylight);
    GetZoneOffset(false, offset, daylight);
    EXPECT_EQ(offset, Bias());
    EXPECT_FALSE(daylight);

    // Without the override the router flag still gives the router's daylight flag.
    TimeState::RouterZoneOverride = false;
    GetZoneOffset(true, offset, daylight);
    EXPECT_EQ(offset, Bias());
    EXPECT_TRUE(daylight);
    EXPECT_EQ(GetSystemZoneBiasSeconds(), Bias());
}

TEST_P(TimeStateTest, TheRouterClockIsLocalStandardTimePlusTheClockOffset)
{
    TimeState::RouterZoneOverride = true;
    TimeState::RouterClockOffset = 7200;
    TimeState::DaylightSavingActive = true;
    EXPECT_EQ(MyTimeFromClock(kJuly2024, false, true), kJuly2024 - Bias() + 7200);
    EXPECT_EQ(MyTimeFromClock(kJuly2024, true, true), kJuly2024 - Bias() + 3600);
    EXPECT_EQ(AssertCount(), 0u);

    // A clock below the zone offset has no local standard time.
    const uint32_t early = MyTimeFromClock(100, false, true);
    if (Bias() > 100) {
        EXPECT_EQ(early, 7200u);
        EXPECT_EQ(AssertCount(), 1u);
    } else {
        EXPECT_EQ(early, static_cast<uint32_t>(100 - Bias() + 7200));
        EXPECT_EQ(AssertCount(), 0u);
    }
}

TEST_P(TimeStateTest, NowAndTodayFollowTheComputersClock)
{
    // Read on the clock the program reads: the C library's time() runs on a
    // coarser clock that can still show the last second when this one has moved on.
    const int64_t before = platform::WallClockNow().seconds - Bias();
    const uint32_t now = MyTimeNow(false, true);
    const uint32_t today = MyTimeToday();
    const int64_t after = platform::WallClockNow().seconds - Bias();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_EQ(today % 86400, 0u);
    EXPECT_LE(today, now);
    EXPECT_LT(now - today, 86400u);
}

TEST_P(TimeStateTest, SetRouterTimeZoneStoresTheZoneAndAnswersTheClockOffset)
{
    const int64_t localStandard = std::time(nullptr) - Bias();
    const int32_t offset = SetRouterTimeZone(static_cast<uint32_t>(localStandard + 120), -3600, true);
    EXPECT_GE(offset, 119);
    EXPECT_LE(offset, 120);
    EXPECT_EQ(TimeState::RouterZoneOffset.load(), -3600);
    EXPECT_TRUE(TimeState::RouterZoneDaylight.load());
    EXPECT_FALSE(TimeState::RouterZoneOverride.load()) << "the options decide whether the router zone is used";
}

TEST(TimeState, SetPendingClockOffsetAnswersTheDistanceFromTheOffsetInUse)
{
    time_test::ResetTimeState();
    struct Case {
        int32_t inUse;
        int32_t pending;
        uint32_t distance;
    };
    const Case cases[] = {
        {-100, 50, 150},
        {50, -100, 150},
        {3600, 3600, 0},
        {INT32_MIN, INT32_MAX, 4294967295u},
    };
    for (const Case& c : cases) {
        TimeState::RouterClockOffset = c.inUse;
        EXPECT_EQ(SetPendingClockOffset(c.pending), c.distance) << c.inUse << " " << c.pending;
        EXPECT_EQ(TimeState::PendingRouterClockOffset.load(), c.pending);
        EXPECT_EQ(TimeState::RouterClockOffset.load(), c.inUse);
    }
}

TEST(TimeState, TheDaylightFlagFollowsTheComputersZone)
{
    struct Case {
        const char* zone;
        bool daylight;
    };
    const Case cases[] = {
        {test_zone::kUtc, false},
        {test_zone::kKolkata, false},
        {test_zone::kPermanentDaylight, true},
    };
    // Mid-year: the C library applies a permanent-daylight rule by the UTC
    // year, so in the last hours of a year west of UTC it finds none.
    ManualClock clock(1'000'000, {kJuly2024, 0});
    for (const Case& c : cases) {
        ASSERT_TRUE(test_zone::ZoneInstalled(c.zone));
        test_zone::UseZone(c.zone);
        TimeState::DaylightSavingActive = !c.daylight;
        EXPECT_EQ(IsDaylightSavingActive(), c.daylight) << c.zone;
        UpdateDaylightSavingFlag();
        EXPECT_EQ(TimeState::DaylightSavingActive.load(), c.daylight) << c.zone;
    }
}

INSTANTIATE_IN_EACH_ZONE(TimeStateTest);
