#include "platform/RecursiveMutex.h"

#include <gtest/gtest.h>

#include <thread>

using platform::RecursiveMutex;
using platform::WaitResult;

TEST(RecursiveMutex, SameThreadTakesItAgainAndReleasesAsOften)
{
    RecursiveMutex m;
    ASSERT_TRUE(m.IsValid());
    EXPECT_EQ(m.Wait(0), WaitResult::Acquired);
    EXPECT_EQ(m.Wait(0), WaitResult::Acquired);
    EXPECT_TRUE(m.Release());
    // Still held once: another thread times out.
    WaitResult other{};
    std::thread([&] { other = m.Wait(10); }).join();
    EXPECT_EQ(other, WaitResult::Timeout);
    EXPECT_TRUE(m.Release());
    EXPECT_FALSE(m.Release()) << "a thread that holds nothing cannot release";
    std::thread([&] { other = m.Wait(0); if (other == WaitResult::Acquired) m.Release(); }).join();
    EXPECT_EQ(other, WaitResult::Acquired);
}

TEST(RecursiveMutex, HolderThatEndsWithoutReleasingLeavesItAbandonedThenUsable)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a mutex handed over by a thread that ended";
#endif
    RecursiveMutex m;
    std::thread([&] {
        ASSERT_EQ(m.Wait(0), WaitResult::Acquired);
        ASSERT_EQ(m.Wait(0), WaitResult::Acquired);
    }).join();
    // Windows hands an abandoned mutex to the waiter; so does ours.
    EXPECT_EQ(m.Wait(100), WaitResult::Abandoned);
    EXPECT_TRUE(m.Release());
    WaitResult other{};
    std::thread([&] { other = m.Wait(100); if (other == WaitResult::Acquired) m.Release(); }).join();
    EXPECT_EQ(other, WaitResult::Acquired);
}
