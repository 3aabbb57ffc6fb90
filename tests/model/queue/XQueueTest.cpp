#include "model/queue/XQueue.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/ContainerNodeData.h"
#include "model/NodeVector.h"
#include "model/SysXMessageNames.h"
#include "platform/Thread.h"
#include "products/NodeFactory.h"
#include "tests/support/Concurrency.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageWords.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

const CEntity* ContainerInfo()
{
    return GetNodeFactory().GetProductInfoBySubFamily(standin::kContainerKind);
}

// A queue node that notes every message it handles and the thread it ran on.
class TestQueue : public CXQueue {
public:
    explicit TestQueue(uint32_t id = 3, bool designOnly = false)
        : CXQueue(CProductId(standin::kContainerKind), id, ContainerInfo(), 64)
    {
        InitNodeData(std::make_unique<ContainerNodeData>(this));
        SetChildList(std::make_unique<CNodeVector>());
        SetName("Queue node", false);
        if (designOnly)
            SetFlag(DesignOnly, true);
    }
    ~TestQueue() override { KillThreadAndEvents(); }

    struct Seen {
        uint16_t command;
        uint32_t threadId;
        int nice;
        bool underNodeLock;
    };

    void MessageFromQ(CXMsg& msg, uint8_t* /*replyBuffer*/) override
    {
        if (hold != nullptr) {
            hold->entered.set_value();
            hold->release.get_future().wait();
            hold->finished = true;
        }
        std::lock_guard<std::mutex> guard(m_SeenLock);
        m_Seen.push_back({msg.GetCommand(), platform::CurrentThreadId(),
                          getpriority(PRIO_PROCESS, platform::CurrentThreadId()),
                          GetLock() != nullptr && GetLock()->IsHeldByCurrentThread()});
        m_SeenChanged.notify_all();
    }
    uint32_t CustomThreadStart() override
    {
        startSawRunning.store(IsThreadRunning() ? 1 : 0);
        return 0;
    }
    // -1 until a thread's start work has run, then whether it saw its thread running.
    std::atomic<int> startSawRunning{-1};
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
    void SetNow(uint32_t now) { m_CurrentTime = now; }

    std::vector<Seen> WaitForSeen(size_t count)
    {
        std::unique_lock<std::mutex> guard(m_SeenLock);
        m_SeenChanged.wait_for(guard, 30s, [&] { return m_Seen.size() >= count; });
        return m_Seen;
    }

    // A handler that tells it has begun and then runs until the test lets it end.
    struct Hold {
        std::promise<void> entered;
        std::promise<void> release;
        std::atomic<bool> finished{false};
    };
    Hold* hold = nullptr;

private:
    std::mutex m_SeenLock;
    std::condition_variable m_SeenChanged;
    std::vector<Seen> m_Seen;
};

// A timed item that notes when it fires.
class TimedItem : public CXTNode {
public:
    TimedItem(uint32_t id, std::vector<uint32_t>& fired)
        : CXTNode(CProductId(standin::kContainerKind), id, ContainerInfo()), m_Fired(fired)
    {
        InitNodeData(std::make_unique<ContainerNodeData>(this));
    }
    bool TimeUp(uint32_t /*time*/) override
    {
        m_Fired.push_back(GetID());
        return false;
    }

private:
    std::vector<uint32_t>& m_Fired;
};

void SendCommand(CXQueue& queue, uint16_t command)
{
    FieldMessage message(command, 0, nullptr, 0);
    queue.MessageIn(message.msg, nullptr);
}

class XQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
    }
    void TearDown() override
    {
        CXQueue::SetThreadCreationFailsForTest(false);
        CXQueue::SetStopWaitStepForTest(0);
        CXQueue::SetThreadCreatedHookForTest(nullptr);
    }
};

// ---- The rules of the wait ------------------------------------------------------------

TEST(XQueueWaitRule, ShortTimeOutsAreStretchedAndTheWaitIsTenTimesTheMember)
{
    struct Case {
        uint32_t member, memberAfter, waitMs;
    };
    const Case cases[] = {
        {0, 5, 50},   {3, 8, 80},   {5, 10, 100}, {6, 6, 60},
        {CXQueue::kNoTimeout, CXQueue::kNoTimeout, 0xFFFFFFF6}, // no timed work: about 49.7 days
    };
    for (const Case& c : cases) {
        uint32_t member = c.member;
        EXPECT_EQ(CXQueue::WaitMsFor(member), c.waitMs) << c.member;
        EXPECT_EQ(member, c.memberAfter) << c.member;
    }
}

TEST(XQueueWaitRule, AnEarlyTimeOutSleepsTheRestAtMostFiftyMilliseconds)
{
    struct Case {
        uint32_t member, elapsed, sleep;
        bool overlong;
    };
    const Case cases[] = {
        {8, 80, 0, false},   // the usual case: the wait lasted ten times the member
        {8, 8, 0, false},    {100, 70, 30, false}, {100, 50, 50, false},
        {200, 20, 50, true}, // cut to 50, reported
    };
    for (const Case& c : cases) {
        bool overlong = !c.overlong;
        EXPECT_EQ(CXQueue::SleepAfterTimeout(c.member, c.elapsed, overlong), c.sleep) << c.member << "/" << c.elapsed;
        EXPECT_EQ(overlong, c.overlong) << c.member << "/" << c.elapsed;
    }
}

TEST(XQueueWaitRule, TimeOutFromTheHeadAndFromTheTickDeadline)
{
    struct Case {
        uint32_t due, now, timeOut;
    };
    const Case cases[] = {
        {100, 40, 60},
        {100, 100, 1},
        {40, 100, 1},
        {0x80000010u, 0x10, 0x80000000u}, // far ahead: the long unsigned distance
        {0x10, 0x90000010u, 1},           // far behind: due by the unsigned comparison
    };
    for (const Case& c : cases)
        EXPECT_EQ(CXQueue::TimeoutUntil(c.due, c.now), c.timeOut) << c.due << " at " << c.now;

    // The deadline's milliseconds become the wait's 10 ms units, rounded up.
    struct DeadlineCase {
        uint32_t timeOut, deadline, tick, result;
    };
    const DeadlineCase deadlines[] = {
        {CXQueue::kNoTimeout, 2000, 1000, 100}, // a second: 100 units, a wait of 1000 ms
        {CXQueue::kNoTimeout, 1030, 1000, 3},
        {CXQueue::kNoTimeout, 1031, 1000, 4},   // never before the deadline
        {CXQueue::kNoTimeout, 1001, 1000, 1},
        {CXQueue::kNoTimeout, 1000, 1000, 1},   // due: at least 1
        {CXQueue::kNoTimeout, 990, 1000, 1},    // passed: at least 1
        {5, 1030, 1000, 3},                     // sooner than the timed list's head
        {2, 1030, 1000, 2},                     // the head is sooner
        {CXQueue::kNoTimeout, 5, 0xFFFFFFF6u, 2}, // across the tick count's wrap
    };
    for (const DeadlineCase& c : deadlines)
        EXPECT_EQ(CXQueue::ApplyTickDeadline(c.timeOut, c.deadline, c.tick), c.result)
            << c.timeOut << ", deadline " << c.deadline << " at " << c.tick;
}

// ---- The timed list -------------------------------------------------------------------

TEST_F(XQueueTest, EqualDueTimesFireInTheOrderTheyWereAdded)
{
    TestQueue queue;
    queue.StartThreads(0);
    ASSERT_TRUE(queue.IsThreadRunning());
    std::vector<uint32_t> fired;
    TimedItem a(1, fired), b(2, fired), c(3, fired), d(4, fired), e(5, fired);
    {
        // The node thread services the list under the same locks, at time 0.
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(queue.GetLock(), "test");
        queue.AddToTimedList(&a, 100);
        queue.AddToTimedList(&b, 100);
        queue.AddToTimedList(&c, 50);
        queue.AddToTimedList(&d, 100);
        queue.AddToTimedList(&e, 300);
        queue.ServiceTimedList(200, false);
        EXPECT_EQ(fired, (std::vector<uint32_t>{3, 1, 2, 4}));
        EXPECT_EQ(queue.GetTimedListHead(), &e);
        EXPECT_EQ(a.GetNextTime(), 0u);
        queue.ClearTimedList();
        EXPECT_EQ(queue.GetTimedListHead(), nullptr);
    }
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XQueueTest, DueTimesMoreThanHalfTheRangeAwayFollowTheSignedAndUnsignedRules)
{
    struct Case {
        uint32_t now, due, timeOut;
        bool fires;
    };
    const Case cases[] = {
        {0x10, 0x80000011u, 0x80000001u, true}, // ahead by more than 2^31: due in the service
        {0x90000010u, 0x0F, 1, false},          // behind by more than 2^31: keeps waiting
        {1000, 1500, 500, false},
        {1000, 900, 1, true},
    };
    TestQueue queue;
    queue.StartThreads(0);
    for (const Case& c : cases) {
        std::vector<uint32_t> fired;
        TimedItem item(1, fired);
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(queue.GetLock(), "test");
        queue.SetNow(c.now);
        queue.AddToTimedList(&item, c.due);
        queue.CalculateTimeout();
        EXPECT_EQ(queue.GetEventTimeOut(), c.timeOut) << c.due;
        queue.ServiceTimedList(c.now, false);
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.due;
        queue.ClearTimedList();
        queue.SetNow(0);
    }
}

TEST_F(XQueueTest, TheTimedListIsUnusableWithoutAThread)
{
    TestQueue queue;
    std::vector<uint32_t> fired;
    TimedItem item(1, fired);
    queue.AddToTimedList(&item, 10);
    EXPECT_EQ(queue.GetTimedListHead(), nullptr);
    EXPECT_FALSE(queue.RemoveFromTimedList(&item, true));
    queue.ServiceTimedList(20, true);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(AllAsserts(), 1u); // the servicing without a thread
}

TEST_F(XQueueTest, TheThreadFiresADueItemAndWaitsForTheNext)
{
    TestQueue queue;
    queue.StartThreads(0);
    std::vector<uint32_t> fired;
    TimedItem soon(1, fired), later(2, fired);
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(queue.GetLock(), "test");
        queue.SetNow(1000);
        queue.AddToTimedList(&soon, 1000);
        queue.AddToTimedList(&later, 1400);
    }
    // Event 7 wakes the thread, which fires the due item and waits 400 units for the next.
    WaitUntil([&] {
        CCSLockGuard node(queue.GetLock(), "test");
        return !fired.empty() && queue.GetEventTimeOut() == 400;
    });
    CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
    CCSLockGuard node(queue.GetLock(), "test");
    EXPECT_EQ(fired, (std::vector<uint32_t>{1}));
    EXPECT_EQ(queue.GetEventTimeOut(), 400u);
    queue.ClearTimedList();
}

TEST_F(XQueueTest, TheThreadWaitsNoLongerThanItsTickDeadline)
{
    ManualClock clock;
    TestQueue queue;
    queue.StartThreads(0);
    ASSERT_TRUE(queue.IsThreadRunning());
    const auto settlesAt = [&](uint32_t units) {
        return WaitUntil([&] { return queue.GetEventTimeOut() == units; }, 30s);
    };
    // Armed on the thread for a second: the next wait lasts 100 units of 10 ms.
    ASSERT_TRUE(queue.PostCall([&] { queue.SetTickDeadline(1000); }));
    EXPECT_TRUE(settlesAt(100)) << queue.GetEventTimeOut();
    // With 65 ms left the wait is rounded up to 70 ms.
    clock.Advance(935);
    ASSERT_TRUE(queue.PostCall([] {}));
    EXPECT_TRUE(settlesAt(7)) << queue.GetEventTimeOut();
    queue.KillThreadAndEvents();
}

// ---- Messages and the thread ------------------------------------------------------------

TEST_F(XQueueTest, ARunningThreadHandlesQueuedMessagesAndTheBrowseSetOnTheCaller)
{
    TestQueue queue;
    queue.StartThreads(0);
    ASSERT_TRUE(queue.IsThreadRunning());
    ASSERT_NE(queue.GetLock(), nullptr);
    const uint32_t caller = platform::CurrentThreadId();

    SendCommand(queue, SysXUIBrowseGet);   // queued
    SendCommand(queue, SysXUIBrowseReply); // on the caller's thread even now
    const std::vector<TestQueue::Seen> seen = queue.WaitForSeen(2);
    ASSERT_EQ(seen.size(), 2u);
    for (const TestQueue::Seen& s : seen) {
        // Either way under the node's own lock.
        EXPECT_TRUE(s.underNodeLock) << s.command;
        if (s.command == SysXUIBrowseReply) {
            EXPECT_EQ(s.threadId, caller);
        } else {
            EXPECT_EQ(s.command, SysXUIBrowseGet);
            EXPECT_NE(s.threadId, caller);
            EXPECT_EQ(platform::GetThreadName(s.threadId), queue.GetThreadDisplayName().substr(0, 15));
        }
    }
    EXPECT_EQ(queue.GetEventName(CXQueue::EventMessageReady),
              std::to_string(getpid()) + " Event :" + queue.GetThreadDisplayName() + " EventMessageReady");
}

// Each queued message wakes the thread, also one that comes just as the thread
// has found its queue empty: a message sent only after the one before it was
// handled must not wait for the next. Then several producers at once, and a
// thread started again after a stop, which begins with its wake-up unset.
TEST_F(XQueueTest, EveryQueuedMessageIsHandledWithoutWaitingForTheNext)
{
    TestQueue queue;
    for (int start = 0; start < 2; ++start) {
        queue.StartThreads(0);
        ASSERT_TRUE(queue.IsThreadRunning());
        const size_t before = queue.WaitForSeen(0).size();

        constexpr size_t kOneByOne = 300;
        for (size_t i = 1; i <= kOneByOne; ++i) {
            SendCommand(queue, SysXUIBrowseGet);
            ASSERT_EQ(queue.WaitForSeen(before + i).size(), before + i) << "message " << i << " was not handled";
        }

        constexpr int kProducers = 4;
        constexpr size_t kEach = 500;
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p)
            producers.emplace_back([&] {
                for (size_t i = 0; i < kEach; ++i)
                    SendCommand(queue, SysXUIBrowseGet);
            });
        for (std::thread& producer : producers)
            producer.join();
        // The queue holds 64 and may drop the oldest of a full queue, but the
        // last message sent is always handled, and last, as the queue keeps order.
        SendCommand(queue, SysXTest);
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<TestQueue::Seen> now = queue.WaitForSeen(0);
            return !now.empty() && now.back().command == SysXTest;
        })) << "the last message was not handled";
        queue.KillThreadAndEvents();
        ASSERT_FALSE(queue.IsThreadRunning());
    }
}

TEST_F(XQueueTest, ADesignOnlyNodeStartsNoThreadAndHandlesMessagesOnTheCaller)
{
    TestQueue queue(3, true);
    queue.StartThreads(0);
    queue.MyCreateThread(0);
    EXPECT_FALSE(queue.IsThreadRunning());
    EXPECT_TRUE(queue.HasNoThread());
    EXPECT_EQ(queue.GetLock(), nullptr); // no lock of its own, no parent
    EXPECT_FALSE(queue.MySetEvent(CXQueue::EventMessageReady));

    SendCommand(queue, SysXUIBrowseGet);
    SendCommand(queue, SysXAction);
    const std::vector<TestQueue::Seen> seen = queue.WaitForSeen(2);
    ASSERT_EQ(seen.size(), 2u);
    for (const TestQueue::Seen& s : seen)
        EXPECT_EQ(s.threadId, platform::CurrentThreadId());
    EXPECT_EQ(queue.GetQueuedCount(), 0u);
}

TEST_F(XQueueTest, StoppingTwiceOrNeverStartedIsHarmlessAndTheNodeFallsBackToTheCaller)
{
    TestQueue never;
    never.KillThreadAndEvents();
    never.KillThreadAndEvents();
    EXPECT_TRUE(LinesContaining("KillThreadAndEvents").empty());

    TestQueue queue;
    queue.StartThreads(0);
    ASSERT_TRUE(queue.IsThreadRunning());
    std::vector<uint32_t> fired;
    TimedItem pending(1, fired);
    {
        CCSLockGuard node(queue.GetLock(), "test");
        queue.AddToTimedList(&pending, 1000);
    }
    // Two callers at the same moment: one stops the thread, the other finds it stopped.
    RunOnThreadsTogether(2, [&] {
        queue.KillThreadAndEvents();
        return 0;
    });
    queue.KillThreadAndEvents();
    EXPECT_TRUE(queue.HasNoThread());
    EXPECT_FALSE(queue.IsThreadRunning());
    EXPECT_EQ(queue.GetEventName(0), "");
    EXPECT_EQ(queue.GetTimedListHead(), nullptr); // no item left behind for a later restart
    EXPECT_EQ(pending.GetNextInTime(), nullptr);

    SendCommand(queue, SysXUIBrowseGet);
    const std::vector<TestQueue::Seen> seen = queue.WaitForSeen(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].threadId, platform::CurrentThreadId());

    // It can be started again.
    queue.StartThreads(0);
    EXPECT_TRUE(queue.IsThreadRunning());
    SendCommand(queue, SysXUIBrowseGet);
    const std::vector<TestQueue::Seen> again = queue.WaitForSeen(2);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[1].threadId, platform::CurrentThreadId());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XQueueTest, ANodeIsNotFreedWhileItsThreadStillRunsAHandler)
{
    // Stop waits of 20 ms: the handler runs on until eleven of them have been
    // overrun, long after a stop that gave up would have freed the node.
    CXQueue::SetStopWaitStepForTest(20);
    auto queue = std::make_unique<TestQueue>();
    queue->StartThreads(0);
    TestQueue::Hold hold;
    queue->hold = &hold;
    SendCommand(*queue, SysXUIBrowseGet);
    ASSERT_EQ(hold.entered.get_future().wait_for(30s), std::future_status::ready);
    std::thread releaser([&] {
        WaitUntil([] { return LinesContaining("WaitForThreadAndCleanupEvents: failed to end thread").size() > 10; });
        hold.release.set_value();
    });
    EXPECT_FALSE(hold.finished.load());
    queue.reset(); // the destructor stops the thread
    releaser.join();
    EXPECT_TRUE(hold.finished.load());
    EXPECT_GT(LinesContaining("WaitForThreadAndCleanupEvents: failed to end thread").size(), 10u);
}

TEST_F(XQueueTest, AThreadThatCannotBeCreatedLeavesTheNodeHandlingMessagesOnTheCaller)
{
    LetThrough(DF_QUEUES, DL_DETAIL);
    CXQueue::SetThreadCreationFailsForTest(true);
    TestQueue queue;
    queue.StartThreads(0);
    EXPECT_FALSE(queue.IsThreadRunning());
    EXPECT_TRUE(queue.HasNoThread());
    EXPECT_EQ(LinesContaining("CreateThread - failure - gle:").size(), 1u);

    SendCommand(queue, SysXUIBrowseGet);
    const std::vector<TestQueue::Seen> seen = queue.WaitForSeen(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].threadId, platform::CurrentThreadId());
    EXPECT_EQ(queue.GetQueuedCount(), 0u);

    // A later start that succeeds runs the thread.
    CXQueue::SetThreadCreationFailsForTest(false);
    queue.StartThreads(0);
    EXPECT_TRUE(queue.IsThreadRunning());
}

// A line's start work writes to its interface, whose answer a reader thread
// pushes and wakes the queue for only while its thread counts as running: the
// start work runs here before its creator goes on, as a loaded machine may run it.
TestQueue* g_startedQueue = nullptr;

void WaitForTheStartWork()
{
    WaitUntil([] { return g_startedQueue->startSawRunning.load() != -1; });
}

TEST_F(XQueueTest, TheThreadCountsAsRunningWhenItsStartWorkRunsFirst)
{
    TestQueue queue;
    g_startedQueue = &queue;
    CXQueue::SetThreadCreatedHookForTest(&WaitForTheStartWork);
    queue.StartThreads(0);
    CXQueue::SetThreadCreatedHookForTest(nullptr);
    EXPECT_EQ(queue.startSawRunning.load(), 1);
    EXPECT_TRUE(queue.IsThreadRunning());
    queue.KillThreadAndEvents();
}

TEST_F(XQueueTest, TheThreadRunsAtItsPriority)
{
    TestQueue queue;
    // The lowest priority: a change any user may make.
    queue.StartThreads(-15);
    ASSERT_TRUE(queue.IsThreadRunning());
    SendCommand(queue, SysXUIBrowseGet);
    const std::vector<TestQueue::Seen> seen = queue.WaitForSeen(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].threadId, platform::CurrentThreadId());
    EXPECT_EQ(seen[0].nice, 19);
}

TEST_F(XQueueTest, StartingAParentStartsTheQueueChildrenAndDeletingThemStopsThem)
{
    TestQueue root(1);
    auto owned = std::make_unique<TestQueue>(5);
    TestQueue* child = owned.get();
    ASSERT_TRUE(root.AddSubNode(owned.release(), 4, false));
    root.StartThreads(0);
    EXPECT_TRUE(root.IsThreadRunning());
    EXPECT_TRUE(child->IsThreadRunning());
    ASSERT_NE(child->GetLock(), nullptr);
    EXPECT_NE(child->GetLock(), root.GetLock());
    SendCommand(*child, SysXUIBrowseGet);
    const std::vector<TestQueue::Seen> seen = child->WaitForSeen(1);
    ASSERT_EQ(seen.size(), 1u);
    const std::string childThread = "/proc/self/task/" + std::to_string(seen[0].threadId);
    ASSERT_NE(seen[0].threadId, platform::CurrentThreadId());
    ASSERT_TRUE(std::filesystem::exists(childThread));
    root.DeleteChildrenFast();
    EXPECT_EQ(root.GetChildCount(), 0u);
    // The child's thread has ended with it.
    EXPECT_FALSE(std::filesystem::exists(childThread));
    EXPECT_TRUE(root.IsThreadRunning());
}

TEST_F(XQueueTest, TraceTheListNamesEachItemAndHowLongUntilItIsDue)
{
    LetThrough(DF_SCHEDULER, DL_DETAIL);
    TestQueue queue;
    queue.StartThreads(0);
    std::vector<uint32_t> fired;
    TimedItem a(1, fired), b(2, fired), c(3, fired);
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(queue.GetLock(), "test");
        queue.TraceTheList();
        queue.SetNow(0x10000);
        queue.AddToTimedList(&a, 0x10000 + 30);
        queue.AddToTimedList(&b, 0x10000 + 600);
        queue.AddToTimedList(&c, 0x10000 + 7200);
        queue.TraceTheList();
        queue.ClearTimedList();
    }
    EXPECT_EQ(LinesContaining("CXQueue::TraceTheList() list is empty").size(), 1u);
    EXPECT_EQ(LinesContaining("TraceTheList() time is now 10000").size(), 1u);
    EXPECT_EQ(LinesContaining("item time 1001E 30 seconds to go - ").size(), 1u);
    EXPECT_EQ(LinesContaining("item time 10258 10 minutes to go - ").size(), 1u);
    EXPECT_EQ(LinesContaining("item time 11C20  2 hours to go   - ").size(), 1u);
    for (const std::string& line : LinesContaining("item time"))
        EXPECT_NE(line.find("\x1b" "38m"), std::string::npos);
}

TEST_F(XQueueTest, TraceTheListPrecedesAScheduleItemWithItsExecutionTime)
{
    LetThrough(DF_SCHEDULER, DL_DETAIL);
    // Item 2 stands for a schedule; the others are no schedules.
    SetScheduleItemTraceQuery([](const CXTNode* item, std::string& executeTime, uint32_t& timeOfDay) {
        if (item->GetID() != 2)
            return false;
        executeTime = "12:00:00 01-Jan-2024";
        timeOfDay = 42;
        return true;
    });
    TestQueue queue;
    queue.StartThreads(0);
    std::vector<uint32_t> fired;
    TimedItem a(1, fired), b(2, fired);
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        CCSLockGuard node(queue.GetLock(), "test");
        queue.SetNow(0x10000);
        queue.AddToTimedList(&a, 0x10000 + 30);
        queue.AddToTimedList(&b, 0x10000 + 40);
        queue.TraceTheList();
        queue.ClearTimedList();
    }
    SetScheduleItemTraceQuery(nullptr);
    const std::vector<std::string> lines = LinesContaining("\x1b" "38m");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("item time 1001E"), std::string::npos);
    EXPECT_NE(lines[2].find("ExecuteTime_RealT: 12:00:00 01-Jan-2024 TimeOfDay.W: 42"), std::string::npos);
    EXPECT_NE(lines[3].find("item time 10028"), std::string::npos);
}

TEST_F(XQueueTest, TheFreeEventHelpersReportANullArray)
{
    EXPECT_FALSE(MySetEvent(1, nullptr));
    EXPECT_EQ(MyResetEvent(1, nullptr), -1);
    platform::Event one(true, false);
    platform::Event* events[] = {&one};
    EXPECT_TRUE(MySetEvent(0, events));
    EXPECT_TRUE(one.Wait(0));
    EXPECT_EQ(MyResetEvent(0, events), 1);
    EXPECT_FALSE(one.Wait(0));
    EXPECT_EQ(AllAsserts(), 2u);
}

} // namespace
