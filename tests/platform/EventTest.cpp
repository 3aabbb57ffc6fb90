#include "platform/Event.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "platform/Thread.h"
#include "platform/Tick.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WaitUntil.h"

using platform::Event;
using platform::kWaitTimeout;
using platform::WaitForAnyEvent;

TEST(Event, AutoResetIsConsumedByOneWaitManualStaysSet)
{
    Event autoReset(false);
    Event manual(true);
    autoReset.Set();
    manual.Set();
    EXPECT_TRUE(autoReset.Wait(0));
    EXPECT_FALSE(autoReset.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));
    EXPECT_TRUE(Event(false, true).Wait(0)) << "created set";
}

TEST(Event, WaitOnSeveralAnswersLowestSetIndexOrTimeout)
{
    std::array<Event, 8> events;
    std::array<Event*, 8> handles{};
    for (size_t i = 0; i < events.size(); ++i)
        handles[i] = &events[i];

    const uint64_t before = platform::TickCount64();
    EXPECT_EQ(WaitForAnyEvent(handles.data(), handles.size(), 30), kWaitTimeout);
    EXPECT_GE(platform::TickCount64() - before, 30u);

    events[5].Set();
    events[2].Set();
    EXPECT_EQ(WaitForAnyEvent(handles.data(), handles.size(), 0), 2);
    EXPECT_EQ(WaitForAnyEvent(handles.data(), handles.size(), 0), 5);
    EXPECT_EQ(WaitForAnyEvent(handles.data(), handles.size(), 0), kWaitTimeout);
}

TEST(Event, SetFromAnotherThreadWakesAWaiter)
{
    std::array<Event, 8> events;
    std::array<Event*, 8> handles{};
    for (size_t i = 0; i < events.size(); ++i)
        handles[i] = &events[i];
    const uint32_t waiter = platform::CurrentThreadId();
    std::thread setter([&] {
        WaitUntil([&] { return ThreadIsAsleep(waiter); });
        events[7].Set();
    });
    EXPECT_EQ(WaitForAnyEvent(handles.data(), handles.size(), platform::kInfinite), 7);
    setter.join();
}
