#include "foundation/ExLock.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/CSLockGuard.h"
#include "foundation/ThreadName.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

namespace {

// Runs fn on another thread and waits for it.
template <typename Fn>
auto OnOtherThread(Fn fn)
{
    decltype(fn()) result{};
    std::thread([&] { result = fn(); }).join();
    return result;
}

class ExLockTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
};

TEST_F(ExLockTest, NestedLocksCountAndKeepTheOuterHint)
{
    CExLock lock("m_csTest");
    EXPECT_TRUE(lock.Lock("Outer", -1));
    EXPECT_TRUE(lock.Lock("Middle", -1));
    EXPECT_TRUE(lock.Lock("Inner", -1));
    EXPECT_EQ(lock.GetRecursionCount(), 3);
    EXPECT_EQ(lock.GetLockHint(), "Outer");
    EXPECT_EQ(lock.GetWhoHasLock(), platform::CurrentThreadId());

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lock.Unlock());
    EXPECT_EQ(lock.GetRecursionCount(), 0);
    // A fourth Unlock by the last holder is harmless.
    EXPECT_TRUE(lock.Unlock());
    EXPECT_EQ(lock.GetRecursionCount(), 0);

    // Free again: another thread gets it and its hint replaces the old one.
    EXPECT_TRUE(OnOtherThread([&] {
        const bool got = lock.Lock("Other::Place", -1);
        lock.Unlock();
        return got;
    }));
    EXPECT_EQ(lock.GetLockHint(), "Other::Place");
    EXPECT_NE(lock.GetWhoHasLock(), platform::CurrentThreadId());
}

// Each outermost Lock leaves exactly its own hint, whatever the one before it
// was: a hint that begins the stored one, one that the stored one begins, the
// same text from another buffer, an empty one, and one cut at 99 characters.
TEST_F(ExLockTest, EachOutermostLockLeavesItsOwnHint)
{
    const std::string longHint(150, 'h');
    struct Case {
        std::string hint;
        std::string expected;
    };
    const Case cases[] = {
        {"CMsgQ::PopAndProcess:1", "CMsgQ::PopAndProcess:1"},
        {"CMsgQ::PopAndProcess", "CMsgQ::PopAndProcess"},
        {"CMsgQ::PopAndProcess:1", "CMsgQ::PopAndProcess:1"},
        {"CMsgQ::PopAndProcess:1", "CMsgQ::PopAndProcess:1"},
        {"", ""},
        {"CMsgQ::QueueIt", "CMsgQ::QueueIt"},
        {longHint, longHint.substr(0, CCSLock::kHintSize - 1)},
        {"CMsgQ::QueueIt", "CMsgQ::QueueIt"},
    };
    CExLock lock("m_csTest");
    for (const Case& c : cases) {
        const std::string hint = c.hint; // a buffer of its own each time
        ASSERT_TRUE(lock.Lock(hint.c_str(), -1));
        EXPECT_EQ(lock.GetLockHint(), c.expected) << "after a Lock with \"" << c.hint << "\"";
        lock.Unlock();
        EXPECT_TRUE(OnOtherThread([&] {
            const bool got = lock.Lock(hint.c_str(), -1);
            lock.Unlock();
            return got;
        }));
        EXPECT_EQ(lock.GetLockHint(), c.expected) << "after another thread's Lock with \"" << c.hint << "\"";
    }
}

TEST_F(ExLockTest, UnlockByAThreadThatDoesNotOwnItFailsAndLeavesItHeld)
{
    CExLock lock("m_csTest");
    lock.SetWaitTimes(5, 20);
    ASSERT_TRUE(lock.Lock("Holder", -1));
    EXPECT_FALSE(OnOtherThread([&] { return lock.Unlock(); }));
    EXPECT_EQ(lock.GetRecursionCount(), 1);
    EXPECT_FALSE(OnOtherThread([&] { return lock.Lock("Waiter", -1); })) << "still held by this thread";
    EXPECT_TRUE(lock.Unlock());
}

TEST_F(ExLockTest, LockHeldForGoodLogsEveryStepThenGivesUp)
{
    CExLock lock("m_csHeld");
    lock.SetWaitTimes(5, 60);
    ASSERT_TRUE(lock.Lock("CHolder::Work", -1));
    const uint32_t holder = platform::CurrentThreadId();
    uint32_t waiter = 0;
    EXPECT_FALSE(OnOtherThread([&] {
        waiter = platform::CurrentThreadId();
        return lock.Lock("CWaiter::Try", -1);
    }));

    const std::vector<std::string> lines = LinesContaining("Lock: WAIT_TIMEOUT");
    ASSERT_EQ(lines.size(), 14u);
    for (size_t i = 0; i < 13; ++i) {
        const std::string expected = "Lock: WAIT_TIMEOUT(" + std::to_string(5 * (i + 1)) + " ms) - " +
                                     lock.GetLabel() + " result:258 [Calling ThreadId: " + std::to_string(waiter) +
                                     " pstrHint: CWaiter::Try] [m_WhoHasLock: " + std::to_string(holder) +
                                     " m_strLockHint: CHolder::Work]";
        EXPECT_EQ(lines[i], expected);
    }
    EXPECT_EQ(lines[13], lines[12]) << "the last step is logged once more";
    lock.Unlock();
}

TEST_F(ExLockTest, WaiterGetsTheLockOnceTheHolderLetsGo)
{
    CExLock lock("m_csLater");
    lock.SetWaitTimes(20, 60000);
    platform::Event held(true);
    platform::Event release(true);
    std::thread holder([&] {
        lock.Lock("Holder", -1);
        held.Set();
        release.Wait(platform::kInfinite);
        lock.Unlock();
    });
    held.Wait(platform::kInfinite);
    // Let go once the waiter has waited a few steps.
    std::thread releaser([&] {
        WaitUntil([] { return LinesContaining("Lock: WAIT_TIMEOUT").size() >= 3; });
        release.Set();
    });
    EXPECT_TRUE(lock.Lock("Waiter", -1));
    EXPECT_EQ(lock.GetLockHint(), "Waiter");
    lock.Unlock();
    releaser.join();
    holder.join();

    const std::vector<std::string> lines = LinesContaining("Lock: WAIT_TIMEOUT");
    ASSERT_FALSE(lines.empty());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find("WAIT_TIMEOUT(" + std::to_string(20 * (i + 1)) + " ms)"), std::string::npos)
            << lines[i];
}

TEST_F(ExLockTest, HolderThatEndedWithoutReleasingMakesTheNextLockFailOnceWithTheAbandonedLine)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a mutex handed over by a thread that ended";
#endif
    CExLock lock("m_csDead");
    std::thread([&] { lock.Lock("Dies::Holding", -1); }).join();

    EXPECT_FALSE(lock.Lock("Next", -1));
    EXPECT_EQ(LinesContaining("Lock: WAIT_ABANDONED - " + std::string(lock.GetLabel()) + " result:128").size(), 1u);
    // The dead thread's hold is void: the lock works again, for this and other threads.
    EXPECT_TRUE(lock.Lock("Next", -1));
    EXPECT_EQ(lock.GetRecursionCount(), 1);
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(OnOtherThread([&] {
        const bool got = lock.Lock("Other", -1);
        lock.Unlock();
        return got;
    }));
}

TEST_F(ExLockTest, NullHintAndNullNameAreReportedAndReplaced)
{
    CExLock unnamed(nullptr);
    EXPECT_NE(std::string(unnamed.GetLabel()).find("HM name not set in constructor "), std::string::npos);
    EXPECT_EQ(unnamed.GetLockHint(), std::string(unnamed.GetLabel()) + " not set");

    EXPECT_TRUE(unnamed.Lock(nullptr, -1));
    EXPECT_EQ(unnamed.GetLockHint(), "CS Hint not set");
    unnamed.Unlock();
    EXPECT_EQ(LinesContaining("Assert in file CriticalSection.cpp line ").size(), 2u);
}

TEST_F(ExLockTest, LabelsCarryTheOrderOfConstruction)
{
    CExLock first("m_csFirst");
    CExLock second("m_csSecond");
    EXPECT_EQ(second.GetInstanceNumber(), first.GetInstanceNumber() + 1);
    EXPECT_EQ(std::string(first.GetLabel()), "HM m_csFirst " + std::to_string(first.GetInstanceNumber()));
}

TEST_F(ExLockTest, GuardReleasesAtScopeEndAndCanLetGoEarly)
{
    CExLock lock("m_csGuarded");
    lock.SetWaitTimes(5, 10);
    auto freeForOthers = [&] {
        return OnOtherThread([&] {
            const bool got = lock.Lock("Probe", -1);
            if (got)
                lock.Unlock();
            return got;
        });
    };
    {
        CCSLockGuard guard(&lock, "Scope");
        EXPECT_EQ(lock.GetRecursionCount(), 1);
        EXPECT_FALSE(freeForOthers());
    }
    EXPECT_TRUE(freeForOthers());
    {
        CCSLockGuard guard(&lock, "Early");
        guard.Unlock();
        EXPECT_EQ(lock.GetRecursionCount(), 0);
        EXPECT_TRUE(freeForOthers());
    } // the guard does nothing more here
    EXPECT_EQ(lock.GetRecursionCount(), 0);
    {
        CCSLockGuard nothing(nullptr, "No lock");
    }
}

TEST_F(ExLockTest, OnlyTheThreadThatHoldsItNowIsTheHolder)
{
    CExLock lock("m_csHolder");
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    ASSERT_TRUE(lock.Lock("Outer", -1));
    ASSERT_TRUE(lock.Lock("Inner", -1));
    EXPECT_TRUE(lock.IsHeldByCurrentThread());
    EXPECT_FALSE(OnOtherThread([&] { return lock.IsHeldByCurrentThread(); }));
    lock.Unlock();
    EXPECT_TRUE(lock.IsHeldByCurrentThread()) << "one level is still held";
    lock.Unlock();
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    // The last acquirer is still known, but it holds nothing now.
    EXPECT_EQ(lock.GetWhoHasLock(), platform::CurrentThreadId());

    // Held by another thread: not by this one, though this one held it last but one.
    platform::Event held(true);
    platform::Event release(true);
    bool holderSees = false;
    std::thread holder([&] {
        lock.Lock("Holder", -1);
        holderSees = lock.IsHeldByCurrentThread();
        held.Set();
        release.Wait(platform::kInfinite);
        lock.Unlock();
    });
    held.Wait(platform::kInfinite);
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
    release.Set();
    holder.join();
    EXPECT_TRUE(holderSees);
    EXPECT_FALSE(lock.IsHeldByCurrentThread());
}

TEST(ThreadName, NamesTheCallingThread)
{
    SetThreadName(platform::CurrentThreadId(), "Transport Rx");
    EXPECT_EQ(platform::GetThreadName(platform::CurrentThreadId()), "Transport Rx");
}

} // namespace
