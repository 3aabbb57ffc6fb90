// The channel graph's sends while a bar is dragged: the first level of a row
// goes at once, the last of those that follow within the send period goes
// when the timer fires, another row's level goes at once.
#include "ui/grids/ChannelGraphSendThrottle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/support/ManualTimers.h"
#include "tests/support/WaitUntil.h"

namespace {

struct Sent {
    int row;
    uint16_t level;
    bool withColour;
    bool operator==(const Sent&) const = default;
};

class ChannelGraphSendThrottleTest : public ::testing::Test {
protected:
    ManualTimers timers;
    std::vector<Sent> sent;
    std::vector<std::function<void()>> posted;
    // Posts queue as the window's would; Pump runs them on the test's thread.
    std::unique_ptr<ChannelGraphSendThrottle> throttle = std::make_unique<ChannelGraphSendThrottle>(
        [this](int row, uint16_t level, bool withColour) { sent.push_back({row, level, withColour}); },
        [this](std::function<void()> call) { posted.push_back(std::move(call)); });

    void Pump()
    {
        std::vector<std::function<void()>> calls;
        calls.swap(posted);
        for (auto& call : calls)
            call();
    }
};

TEST_F(ChannelGraphSendThrottleTest, TwoLevelsOfARowWithinThePeriodSendTheFirstAtOnceAndTheLastOnTheTimer)
{
    throttle->Offer(2, 1000);
    EXPECT_EQ(sent, (std::vector<Sent>{{2, 1000, true}}));
    timers.Advance(40);
    throttle->Offer(2, 2000);
    throttle->Offer(2, 3000);
    EXPECT_EQ(sent.size(), 1u);
    timers.Advance(59);
    Pump();
    EXPECT_EQ(sent.size(), 1u) << "nothing more before the period ends";
    timers.Advance(1);
    Pump();
    EXPECT_EQ(sent, (std::vector<Sent>{{2, 1000, true}, {2, 3000, false}}));
    EXPECT_EQ(throttle->PendingRow(), -1);
    // After the timer a new level goes at once again.
    throttle->Offer(2, 4000);
    EXPECT_EQ(sent.back(), (Sent{2, 4000, true}));
}

TEST_F(ChannelGraphSendThrottleTest, ALoneLevelSendsOnceAndAnotherRowGoesAtOnce)
{
    throttle->Offer(1, 500);
    throttle->Offer(3, 700);
    EXPECT_EQ(sent, (std::vector<Sent>{{1, 500, true}, {3, 700, true}}));
    EXPECT_EQ(throttle->PendingRow(), 1) << "the other row leaves the remembered one";
    throttle->Offer(1, 900);
    timers.Advance(100);
    Pump();
    EXPECT_EQ(sent, (std::vector<Sent>{{1, 500, true}, {3, 700, true}, {1, 900, false}}));

    // Nothing kept: the timer sends nothing.
    throttle->Offer(4, 10);
    timers.Advance(100);
    Pump();
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(timers.PendingCount(), 0u);
}

TEST_F(ChannelGraphSendThrottleTest, AStoppedOrGoneThrottleSendsNothingWhenItsTimerFires)
{
    throttle->Offer(1, 500);
    throttle->Offer(1, 600);
    throttle->Stop();
    EXPECT_EQ(timers.PendingCount(), 0u);
    // A timer already firing when the throttle stopped posts, but the post finds it stopped.
    throttle->Offer(1, 700);
    timers.Advance(100);
    throttle->Stop();
    throttle->Offer(1, 800);
    throttle->Offer(1, 850);
    Pump();
    EXPECT_EQ(throttle->PendingRow(), 1) << "a stale firing leaves the new row alone";
    EXPECT_EQ(sent, (std::vector<Sent>{{1, 500, true}, {1, 700, true}, {1, 800, true}}));

    // The throttle goes while its firing is queued: the kept level stays unsent.
    timers.Advance(100);
    throttle.reset();
    Pump();
    EXPECT_EQ(sent.back(), (Sent{1, 800, true}));
}

// On the platform timers' own thread the firing only reaches the post; the
// kept level goes when the owner's thread runs it.
TEST(ChannelGraphSendThrottleThreadTest, ThePlatformTimersHandTheFiringToThePost)
{
    platform::TimerService service;
    platform::SetTimerService(&service);
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::vector<Sent> sent;
    {
        ChannelGraphSendThrottle throttle(
            [&sent](int row, uint16_t level, bool withColour) { sent.push_back({row, level, withColour}); },
            [&](std::function<void()> call) {
                std::lock_guard lock(mutex);
                posted.push_back(std::move(call));
            });
        throttle.Offer(0, 100);
        throttle.Offer(0, 200);
        ASSERT_TRUE(WaitUntil([&] {
            std::lock_guard lock(mutex);
            return !posted.empty();
        }));
        EXPECT_EQ(sent.size(), 1u);
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(mutex);
            calls.swap(posted);
        }
        for (auto& call : calls)
            call();
        EXPECT_EQ(sent, (std::vector<Sent>{{0, 100, true}, {0, 200, false}}));
    }
    platform::SetTimerService(nullptr);
}

} // namespace
