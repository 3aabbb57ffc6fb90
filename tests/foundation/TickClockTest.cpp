#include "foundation/TickClock.h"

#include <gtest/gtest.h>

#include "foundation/TimeState.h"
#include "tests/foundation/TimeTestZone.h"

namespace {

class TickClockInZone : public time_test::InEachZone {};

constexpr uint32_t kNowSeconds = 1000000;
constexpr uint32_t kNowHundredths = 50;

} // namespace

TEST_P(TickClockInZone, TheTickIsLocalHundredthsPlusTheBase)
{
    TimeState::TickBase = 0xFFFFFF00u;
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    const uint32_t before = MyTimeNow(false, true);
    EXPECT_EQ(GetNowHundredths(seconds, hundredths, total), 0xFFFFFF00u);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, before + 1);
    EXPECT_LT(hundredths, 100u);
    EXPECT_EQ(total, seconds * 100u + hundredths);

    const uint32_t ticks = NowTicks();
    EXPECT_LT(ticks - (0xFFFFFF00u + total), 200u);
    EXPECT_LT(NowHundredths() - total, 200u);
}

TEST_P(TickClockInZone, TheRouterClockDrivesTheTicksWhenItsZoneIsInForce)
{
    TimeState::RouterZoneOverride = true;
    TimeState::RouterClockOffset = 86400;
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
    uint32_t total = 0;
    const uint32_t before = MyTimeNow(true, false) + 86400;
    GetNowHundredths(seconds, hundredths, total);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, before + 1);
}

INSTANTIATE_IN_EACH_ZONE(TickClockInZone);

TEST(TickClock, TicksAndOffsetsWrapRoundTheBase)
{
    time_test::ResetTimeState();
    TimeState::TickBase = 0xFFFFFF00u;
    EXPECT_EQ(TicksFromSeconds(3), 0x2Cu);
    EXPECT_EQ(TicksFromOffset(0x100), 0u);
    EXPECT_EQ(TicksToOffset(0x2C), 300u);
    EXPECT_EQ(TicksToOffset(TicksFromOffset(123456)), 123456u);
}

TEST(TickClock, TickToMyTimeCountsFromTheCurrentTime)
{
    time_test::ResetTimeState();
    struct Case {
        int64_t distance; // tick - current tick, hundredths
        uint32_t seconds; // the result less the current seconds
    };
    const Case cases[] = {
        {0, 0},
        {49, 0},
        {50, 1},
        {512, 5},
        // Within the second before now the distance is lowered by a second and
        // one second added back: a tick still inside the current second gives
        // the next second.
        {-1, 1},
        {-49, 1},
        {-50, 0},
        {-51, 0},
        {-100, 0},
        // Further back the division truncates toward zero.
        {-101, 0},
        {-150, UINT32_MAX},
        {-249, UINT32_MAX},
        {-250, static_cast<uint32_t>(-2)},
        {-1050, static_cast<uint32_t>(-10)},
        // Near the top of the signed range the distance is lowered before the sum.
        {0x7FFFFF9B, 21474835},
        {0x7FFFFFFF, 21474836},
        {-0x80000000ll, static_cast<uint32_t>(-21474835)},
    };
    const uint32_t bases[] = {0, 0xFFFFFFFFu - (kNowSeconds * 100 + kNowHundredths) - 20};
    for (uint32_t base : bases) {
        // The second base puts the current tick just below the wrap.
        TimeState::TickBase = base;
        const uint32_t now = base + kNowSeconds * 100 + kNowHundredths;
        for (const Case& c : cases) {
            const uint32_t tick = now + static_cast<uint32_t>(c.distance);
            EXPECT_EQ(TickToMyTimeAt(tick, kNowSeconds, kNowHundredths) - kNowSeconds, c.seconds)
                << "distance " << c.distance << " base " << base;
        }
    }
}

TEST(TickClock, TickToHundredthsOfDayCountsFromLocalMidnight)
{
    time_test::ResetTimeState();
    TimeState::TickBase = 12345;
    const uint32_t midnight = 19000u * 86400u;
    const uint32_t oneAm = midnight + 3600;
    EXPECT_EQ(TickToHundredthsOfDayAt(TicksFromSeconds(oneAm) + 25, oneAm), 360025u);
    EXPECT_EQ(TickToHundredthsOfDayAt(TicksFromSeconds(midnight), oneAm + 7200), 0u);
    EXPECT_EQ(TickToHundredthsOfDayAt(TicksFromSeconds(midnight + 86399) + 99, midnight + 10), 8639999u);
}
