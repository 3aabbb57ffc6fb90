#include "platform/TimerService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Event.h"
#include "platform/Thread.h"
#include "platform/Tick.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"

using platform::TimerService;

namespace {
// What the callbacks ran, in order, with a bounded wait for a number of runs.
class Runs {
public:
    void Add(int what)
    {
        // Notified under the lock: a waiter that sees the run may destroy this
        // while a service that outlives it (the process-wide one) is still here.
        std::lock_guard lock(m_mutex);
        m_order.push_back(what);
        m_changed.notify_all();
    }
    std::function<void()> Of(int what)
    {
        return [this, what] { Add(what); };
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_order.size() >= count; });
    }
    std::vector<int> Order()
    {
        std::lock_guard lock(m_mutex);
        return m_order;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_order;
};
} // namespace

TEST(TimerService, RunsACallbackOnceAfterItsDelay)
{
    Runs runs;
    std::atomic<uint64_t> ranAt{0};
    {
        TimerService service;
        const uint64_t started = platform::TickCount64();
        const platform::TimerId id = service.Start(40, [&] {
            ranAt = platform::TickCount64();
            runs.Add(1);
        });
        EXPECT_NE(id, 0u);
        ASSERT_TRUE(runs.WaitFor(1));
        EXPECT_GE(ranAt - started, 40u);
        // Timers run in due order: one started now for long after a second
        // run would have been due comes after that run.
        service.Start(100, runs.Of(2));
        ASSERT_TRUE(runs.WaitFor(2));
    }
    EXPECT_EQ(runs.Order(), (std::vector<int>{1, 2}));
}

TEST(TimerService, RunsInOrderOfDueTimeNotOfStart)
{
    Runs runs;
    // The clock stands still while the timers are started, however slowly.
    ManualClock clock;
    TimerService service;
    service.Start(60, runs.Of(60));
    service.Start(10, runs.Of(10));
    service.Start(30, runs.Of(30));
    clock.Advance(60);
    ASSERT_TRUE(runs.WaitFor(3));
    EXPECT_EQ(runs.Order(), (std::vector<int>{10, 30, 60}));
}

TEST(TimerService, CancelledTimerNeverRunsAndCancelAnswersWhetherItWasPending)
{
    Runs runs;
    // The clock stands still until the cancel is done, however slow the machine.
    ManualClock clock;
    TimerService service;
    const platform::TimerId cancelled = service.Start(10, runs.Of(10));
    const platform::TimerId later = service.Start(50, runs.Of(50));
    EXPECT_TRUE(service.Cancel(cancelled));
    EXPECT_FALSE(service.Cancel(cancelled)) << "cancelled already";
    clock.Advance(50);
    // Timers run in due order, so the cancelled one would have run before this one.
    ASSERT_TRUE(runs.WaitFor(1));
    EXPECT_EQ(runs.Order(), std::vector<int>{50});
    EXPECT_FALSE(service.Cancel(later)) << "it has run";
    EXPECT_FALSE(service.Cancel(later + 1000)) << "never started";
}

TEST(TimerService, DestructionDropsPendingTimersAndReturns)
{
    std::atomic<int> ran{0};
    platform::Event entered(true);
    auto service = std::make_unique<TimerService>();
    for (uint32_t delay : {0u, 60'000u, 120'000u})
        service->Start(delay, [&] {
            // The one due at once holds the thread a moment, while the service is destroyed.
            entered.Set();
            platform::SleepMs(30);
            ++ran;
        });
    ASSERT_TRUE(entered.Wait(30000));
    service.reset();
    // It had begun, so the destruction waited for it; the others never run.
    EXPECT_EQ(ran, 1) << "the running callback ended before the service was gone, the pending ones were dropped";
}

TEST(TimerService, CallbacksStartAndCancelTimers)
{
    Runs runs;
    // Time moves only when the test says: the doomed timer cannot fall due first.
    ManualClock clock;
    auto service = std::make_unique<TimerService>();
    const platform::TimerId doomed = service->Start(200, runs.Of(200));
    std::atomic<bool> cancelledFromCallback{false};
    service->Start(10, [&, timers = service.get()] {
        cancelledFromCallback = timers->Cancel(doomed);
        timers->Start(10, runs.Of(2));
        runs.Add(1);
    });
    clock.Advance(10);
    const bool first = runs.WaitFor(1);
    clock.Advance(10); // the timer the callback started
    if (!first || !runs.WaitFor(2)) {
        // A deadlocked service cannot be joined: left behind, the test fails instead of hanging.
        static_cast<void>(service.release());
        FAIL() << "the callbacks did not run";
    }
    EXPECT_EQ(runs.Order(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(cancelledFromCallback);
}

TEST(TimerService, MeasuresDelaysOnTheInstalledClock)
{
    Runs runs;
    ManualClock clock;
    TimerService service;
    service.Start(20, runs.Of(20));
    service.Start(10, runs.Of(1));
    service.Start(10, runs.Of(2));
    // Real time passes (however slowly, the more the better) while the installed clock stands still.
    platform::SleepMs(40);
    EXPECT_TRUE(runs.Order().empty()) << "the clock stood still";
    clock.Advance(10);
    ASSERT_TRUE(runs.WaitFor(2));
    clock.Advance(10);
    ASSERT_TRUE(runs.WaitFor(3));
    EXPECT_EQ(runs.Order(), (std::vector<int>{1, 2, 20})) << "equal due times run in start order";
}

TEST(TimerService, ProcessServiceIsTheInstalledOneOrTheDefault)
{
    platform::ITimerService& standard = platform::GetTimerService();
    EXPECT_EQ(&platform::GetTimerService(), &standard);
    {
        ManualTimers manual;
        EXPECT_EQ(&platform::GetTimerService(), &manual);
    }
    EXPECT_EQ(&platform::GetTimerService(), &standard);

    Runs runs;
    standard.Start(0, runs.Of(1));
    ASSERT_TRUE(runs.WaitFor(1));
}

TEST(ManualTimers, AdvanceRunsExactlyTheDueTimersInDueOrder)
{
    ManualTimers timers;
    std::vector<int> order;
    auto record = [&](int what) { return [&order, what] { order.push_back(what); }; };
    timers.Start(30, record(30));
    timers.Start(10, record(10));
    const platform::TimerId cancelled = timers.Start(20, record(20));
    timers.Start(50, record(50));
    EXPECT_TRUE(timers.Cancel(cancelled));

    struct Step {
        uint64_t advance;
        std::vector<int> ranSoFar;
    };
    const Step steps[] = {
        {9, {}},
        {1, {10}},
        {19, {10}},
        {1, {10, 30}}, // due exactly now
        {100, {10, 30, 50}},
    };
    for (const Step& step : steps) {
        timers.Advance(step.advance);
        EXPECT_EQ(order, step.ranSoFar) << "after advancing " << step.advance;
    }
    EXPECT_EQ(timers.PendingCount(), 0u);
}

TEST(ManualTimers, CallbacksRestartAndCancelEachAtItsOwnMoment)
{
    ManualTimers timers;
    std::vector<uint64_t> beats;
    uint64_t now = 0;
    platform::TimerId beat = 0;
    std::function<void()> onBeat = [&] {
        now += 10;
        beats.push_back(now);
        beat = timers.Start(10, onBeat);
    };
    beat = timers.Start(10, onBeat);
    // Due at 35, after the beat at 30 restarted itself and before the one at 40.
    timers.Start(35, [&] { EXPECT_TRUE(timers.Cancel(beat)); });
    timers.Advance(100);
    EXPECT_EQ(beats, (std::vector<uint64_t>{10, 20, 30}));
    EXPECT_EQ(timers.PendingCount(), 0u);
}
