/*
 * Checks that a ManualClock takes over the platform's tick and calendar readings while it lives,
 * and that the system clocks answer again after it is destroyed. The takeover holds for other
 * threads too, so each test confines its clock to a scope.
 */
#include "platform/ClockSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Thread.h"
#include "platform/Tick.h"
#include "platform/WallClock.h"
#include "tests/support/ManualClock.h"

namespace {
// Read from the standard library directly, as a reference independent of the platform functions
// under test.
int64_t SystemSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
} // namespace

TEST(ManualClock, ClocksAnswerItsValuesOnEveryThreadAndMoveOnlyWhenAdvanced)
{
    // Above 2^32, so the 32-bit tick shows that it is the low half.
    ManualClock clock(0x1'0000'0005, {1'000'000'000, 800});
    // Real time passes here, yet the readings below must still be the starting values.
    platform::SleepMs(15);
    EXPECT_EQ(platform::TickCount64(), 0x1'0000'0005u);
    EXPECT_EQ(platform::TickCount32(), 5u);
    EXPECT_EQ(platform::WallClockNow().seconds, 1'000'000'000);
    EXPECT_EQ(platform::WallClockNow().milliseconds, 800u);

    // The calendar stood at 800 ms; 1,250 more make 2,050, so it carries two seconds and keeps 50
    // ms.
    clock.Advance(1'250);
    uint64_t tick = 0;
    platform::WallClockReading wall;
    // The join ends the thread before its results are read, so the captured variables need no
    // lock.
    std::thread([&] {
        tick = platform::TickCount64();
        wall = platform::WallClockNow();
    }).join();
    EXPECT_EQ(tick, 0x1'0000'0005u + 1'250);
    EXPECT_EQ(wall.seconds, 1'000'000'002);
    EXPECT_EQ(wall.milliseconds, 50u);

    clock.SetWallClock({1'200'000'000, 7});
    EXPECT_EQ(platform::WallClockNow().seconds, 1'200'000'000);
    EXPECT_EQ(platform::WallClockNow().milliseconds, 7u);
    EXPECT_EQ(platform::TickCount64(), 0x1'0000'0005u + 1'250) << "setting the calendar clock leaves the tick";
}

TEST(ManualClock, SystemClocksAnswerAgainOnceItIsGone)
{
    {
        ManualClock clock(5, {1'000'000'000, 0});
        ASSERT_NE(platform::InstalledClockSource(), nullptr);
    }
    EXPECT_EQ(platform::InstalledClockSource(), nullptr);
    // The two clocks are read one after the other, so a second may turn in between; the margin
    // allows for it.
    EXPECT_NEAR(static_cast<double>(platform::WallClockNow().seconds), static_cast<double>(SystemSeconds()), 2.0);
    const uint64_t before = platform::TickCount64();
    platform::SleepMs(15);
    EXPECT_GE(platform::TickCount64() - before, 15u) << "the tick runs with the system clock again";
}
