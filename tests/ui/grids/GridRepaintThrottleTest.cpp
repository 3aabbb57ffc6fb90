// The repaint throttle on a fake clock and a fake timer: requests within the
// delay merge into one timer paint that keeps a full request, and the delay is
// three paint durations within 100..500 ms.
#include "ui/grids/GridRepaintThrottle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ThrottleBed {
    uint64_t now = 100000;
    std::vector<bool> paints;
    std::vector<int32_t> timerStarts;
    int timerKills = 0;
    uint64_t paintDuration = 10;
    GridRepaintThrottle throttle{{
        [this](bool full) {
            paints.push_back(full);
            now += paintDuration;
            throttle.PaintDone(paintDuration);
        },
        [this](int32_t delay) { timerStarts.push_back(delay); },
        [this] { ++timerKills; },
        [this] { return now; },
    }};
};

TEST(GridRepaintThrottleTest, RequestsWithinTheDelayMakeOnePaint)
{
    ThrottleBed bed;
    bed.throttle.Request(false);
    ASSERT_EQ(bed.paints, std::vector<bool>{false});

    bed.now += 20;
    bed.throttle.Request(true);
    bed.now += 20;
    bed.throttle.Request(false);
    EXPECT_EQ(bed.paints.size(), 1u);
    EXPECT_EQ(bed.timerStarts, std::vector<int32_t>{100});

    bed.throttle.OnTimer();
    // The full request made in between is not lost.
    EXPECT_EQ(bed.paints, (std::vector<bool>{false, true}));
    EXPECT_FALSE(bed.throttle.TimerArmed());
    EXPECT_FALSE(bed.throttle.FullPending());
}

TEST(GridRepaintThrottleTest, RequestAfterTheDelayPaintsAtOnceAndDropsTheTimer)
{
    ThrottleBed bed;
    bed.throttle.Request(false);
    bed.now += 5;
    bed.throttle.Request(true);
    ASSERT_TRUE(bed.throttle.TimerArmed());

    bed.now += 200;
    bed.throttle.Request(false);
    EXPECT_EQ(bed.paints, (std::vector<bool>{false, true}));
    EXPECT_EQ(bed.timerKills, 1);
    EXPECT_FALSE(bed.throttle.TimerArmed());
}

TEST(GridRepaintThrottleTest, DelayIsThreePaintDurationsWithinBounds)
{
    const struct {
        uint64_t duration;
        int32_t delay;
    } cases[] = {{0, 100}, {20, 100}, {34, 102}, {100, 300}, {166, 498}, {167, 500}, {5000, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        ThrottleBed bed;
        bed.paintDuration = c.duration;
        bed.throttle.Request(false);
        EXPECT_EQ(bed.throttle.DelayMs(), c.delay);
        // Just inside the delay waits for the timer; at the delay it paints.
        bed.now += c.delay - 1;
        bed.throttle.Request(false);
        EXPECT_EQ(bed.paints.size(), 1u);
        EXPECT_EQ(bed.timerStarts, std::vector<int32_t>{c.delay});
        bed.now += 1;
        bed.throttle.Request(false);
        EXPECT_EQ(bed.paints.size(), 2u);
    }
}

} // namespace
