/*
 * Checks thread ids, thread names, the tick counters and the mapping of priorities to nice values.
 * Where another thread is needed, the test starts it and joins it before it ends, using events
 * when both must be alive at once.
 */
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <sys/resource.h>
#include <thread>

#include "platform/Event.h"
#include "platform/Tick.h"

TEST(Thread, IdsAreNonZeroAndDifferPerThread)
{
    const uint32_t mine = platform::CurrentThreadId();
    uint32_t other = 0;
    std::thread([&] { other = platform::CurrentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other, 0u);
    EXPECT_NE(mine, other);
    EXPECT_EQ(mine, platform::CurrentThreadId());
}

TEST(Thread, NamesOwnAndOtherThreadsCutTo15Characters)
{
    EXPECT_TRUE(platform::NameThread(platform::CurrentThreadId(), "Root"));
    EXPECT_EQ(platform::GetThreadName(platform::CurrentThreadId()), "Root");

    platform::Event started(true);
    platform::Event done(true);
    std::atomic<uint32_t> id{0};
    std::thread worker([&] {
        id = platform::CurrentThreadId();
        started.Set();
        done.Wait(platform::kInfinite);
    });
    // The worker stores its id before it sets this event, so the id is valid from here on, and the
    // worker stays alive to be named until done is set.
    started.Wait(platform::kInfinite);
    // The name has 26 characters; the first 15 are kept, which is the most Linux holds beside the
    // terminating NUL.
    EXPECT_TRUE(platform::NameThread(id, "diag_console_reader_thread"));
    EXPECT_EQ(platform::GetThreadName(id), "diag_console_re");
    done.Set();
    worker.join();

    EXPECT_FALSE(platform::NameThread(platform::CurrentThreadId(), nullptr));
}

TEST(Tick, ThirtyTwoBitTickIsTheLowHalfAndAdvances)
{
    const uint64_t wide = platform::TickCount64();
    const uint32_t narrow = platform::TickCount32();
    // Unsigned difference is how 32-bit ticks are compared: it survives the wrap.
    EXPECT_LT(static_cast<uint32_t>(narrow - static_cast<uint32_t>(wide)), 1000u);
    platform::SleepMs(15);
    EXPECT_GE(static_cast<uint32_t>(platform::TickCount32() - narrow), 15u);
}

TEST(Thread, PrioritiesMapToNiceValuesAndApplyToTheCallingThreadOnly)
{
    const struct {
        int32_t priority;
        int nice;
    } cases[] = {{0, 0}, {1, -5}, {2, -10}, {-1, 5}, {-2, 10}, {-15, 19}, {15, -20}, {INT32_MIN, 19}, {INT32_MAX, -20}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::NiceValueOfPriority(c.priority), c.nice) << c.priority;

    errno = 0;
    const int before = getpriority(PRIO_PROCESS, platform::CurrentThreadId());
    int lowered = 0;
    int result = -1;
    // Lowered in a thread of its own, because an unprivileged thread usually cannot raise its
    // priority again, and the last check needs this thread's value unchanged.
    std::thread([&] {
        // Lowering to the bottom of the range is always allowed.
        result = platform::SetCurrentThreadPriority(-15);
        lowered = getpriority(PRIO_PROCESS, platform::CurrentThreadId());
    }).join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lowered, 19);
    EXPECT_EQ(getpriority(PRIO_PROCESS, platform::CurrentThreadId()), before);
}
