#include "model/queue/XQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/ContainerNodeData.h"
#include "model/NodeVector.h"
#include "platform/Thread.h"
#include "products/NodeFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// A queue node that holds any kind and handles no messages of its own.
class CallQueue : public CXQueue {
public:
    explicit CallQueue(uint32_t id, bool designOnly = false)
        : CXQueue(CProductId(standin::kContainerKind), id,
                  GetNodeFactory().GetProductInfoBySubFamily(standin::kContainerKind), 64)
    {
        InitNodeData(std::make_unique<ContainerNodeData>(this));
        SetChildList(std::make_unique<CNodeVector>());
        if (designOnly)
            SetFlag(DesignOnly, true);
    }
    ~CallQueue() override { KillThreadAndEvents(); }

    void MessageFromQ(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) override {}
    uint32_t CustomThreadStart() override { return 0; }
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
};

// What a posted call saw when it ran.
struct RunRecord {
    int order = 0;
    uint32_t thread = 0;
    bool globalLock = false;
    bool nodeLock = false;
};

class Runs {
public:
    void Add(const RunRecord& record)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Records.push_back(record);
        m_Changed.notify_all();
    }
    std::vector<RunRecord> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        m_Changed.wait_for(guard, 30s, [&] { return m_Records.size() >= count; });
        return m_Records;
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<RunRecord> m_Records;
};

class XQueuePostCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
    }
};

// The global lock waits in short steps, each logged, so a test sees a thread waiting for it.
struct ShortGlobalLockSteps {
    ShortGlobalLockSteps() { CXNode::GetGlobalLock().SetWaitTimes(5, CExLock::kDefaultLimitMs); }
    ~ShortGlobalLockSteps() { CXNode::GetGlobalLock().SetWaitTimes(CExLock::kDefaultStepMs, CExLock::kDefaultLimitMs); }
};

TEST_F(XQueuePostCallTest, CallsPostedFromOtherThreadsRunInOrderOnTheQueueThreadUnderBothLocks)
{
    ShortGlobalLockSteps steps;
    CallQueue queue(3);
    queue.StartThreads(0);
    ASSERT_TRUE(queue.IsThreadRunning());
    Runs runs;
    auto post = [&](int order) {
        return queue.PostCall([&, order] {
            runs.Add({order, platform::CurrentThreadId(), CXNode::GetGlobalLock().IsHeldByCurrentThread(),
                      queue.GetLock() != nullptr && queue.GetLock()->IsHeldByCurrentThread()});
        });
    };
    bool posted[3] = {};
    // Posted from a thread that is neither the test's nor the queue's, one while
    // the test holds the global lock, so the call has to wait for it.
    std::thread poster([&] {
        posted[0] = post(1);
        posted[1] = post(2);
    });
    poster.join();
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        posted[2] = post(3);
        // The queue thread is held at the lock the test holds.
        EXPECT_TRUE(WaitUntil([] { return !LinesContaining(") - HM m_csObjectRefs ").empty(); }));
        EXPECT_LE(runs.WaitFor(0).size(), 2u);
    }
    const std::vector<RunRecord> seen = runs.WaitFor(3);
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(posted[i]);
        EXPECT_EQ(seen[i].order, i + 1);
        EXPECT_NE(seen[i].thread, platform::CurrentThreadId());
        EXPECT_EQ(platform::GetThreadName(seen[i].thread), queue.GetThreadDisplayName().substr(0, 15));
        EXPECT_TRUE(seen[i].globalLock) << i;
        EXPECT_TRUE(seen[i].nodeLock) << i;
    }
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(XQueuePostCallTest, ACallPostedByAPostedCallRunsToo)
{
    CallQueue queue(3);
    queue.StartThreads(0);
    Runs runs;
    ASSERT_TRUE(queue.PostCall([&] {
        runs.Add({1, platform::CurrentThreadId(), true, true});
        queue.PostCall([&] { runs.Add({2, platform::CurrentThreadId(), true, true}); });
    }));
    const std::vector<RunRecord> seen = runs.WaitFor(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].order, 2);
    EXPECT_EQ(seen[1].thread, seen[0].thread);
}

TEST_F(XQueuePostCallTest, WithoutARunningThreadNothingIsQueuedAndTheCallNeverRuns)
{
    auto held = std::make_shared<int>(0);
    int ran = 0;
    auto call = [&ran, held] { ++ran; };

    CallQueue never(3);
    EXPECT_FALSE(never.PostCall(call));

    CallQueue designOnly(4, true);
    designOnly.StartThreads(0);
    EXPECT_FALSE(designOnly.PostCall(call));

    CXQueue::SetThreadCreationFailsForTest(true);
    CallQueue failed(5);
    failed.StartThreads(0);
    CXQueue::SetThreadCreationFailsForTest(false);
    EXPECT_FALSE(failed.PostCall(call));

    CallQueue stopped(6);
    stopped.StartThreads(0);
    stopped.KillThreadAndEvents();
    EXPECT_FALSE(stopped.PostCall(call));

    EXPECT_FALSE(stopped.PostCall(std::function<void()>())); // an empty call is refused
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(held.use_count(), 2); // the refused copies are gone; only `call` keeps it
}

TEST_F(XQueuePostCallTest, AStopDropsTheCallsNotRunAndWhatTheyHeld)
{
    auto queue = std::make_unique<CallQueue>(3);
    queue->StartThreads(0);
    auto held = std::make_shared<int>(0);
    int lateRuns = 0;
    bool firstRan = false;
    std::mutex ranLock;
    std::condition_variable ranChanged;
    // The first call posts a second one and asks the thread to end: the end is
    // the lower event, so the thread leaves before it runs the second.
    ASSERT_TRUE(queue->PostCall([&, held] {
        queue->PostCall([&lateRuns, held] { ++lateRuns; });
        queue->MySetEvent(CXQueue::EventWatchExit);
        std::lock_guard<std::mutex> guard(ranLock);
        firstRan = true;
        ranChanged.notify_all();
    }));
    {
        std::unique_lock<std::mutex> guard(ranLock);
        ASSERT_TRUE(ranChanged.wait_for(guard, 30s, [&] { return firstRan; }));
    }
    queue->KillThreadAndEvents();
    EXPECT_TRUE(queue->HasNoThread());
    EXPECT_EQ(held.use_count(), 1); // the dropped call let go of what it held
    queue.reset();
    EXPECT_EQ(lateRuns, 0);

    // A queue started again runs new calls and never the old ones.
    CallQueue again(4);
    again.StartThreads(0);
    Runs runs;
    ASSERT_TRUE(again.PostCall([&] { runs.Add({1, 0, true, true}); }));
    again.KillThreadAndEvents();
    const size_t before = runs.WaitFor(0).size(); // the first ran before the stop, or never
    again.StartThreads(0);
    ASSERT_TRUE(again.PostCall([&] { runs.Add({2, 0, true, true}); }));
    const std::vector<RunRecord> seen = runs.WaitFor(before + 1);
    ASSERT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.back().order, 2);
}

TEST_F(XQueuePostCallTest, TheRunningQueueIsTheNearestAncestorWhoseThreadRuns)
{
    auto root = std::make_unique<CallQueue>(1);
    auto* middle = new CallQueue(2);
    ASSERT_TRUE(root->AddSubNode(middle, 4, false));
    auto* leaf = new standin::Branch(7);
    ASSERT_TRUE(middle->AddSubNode(leaf, 4, false));

    EXPECT_EQ(CXQueue::FindRunningQueue(leaf), nullptr);
    EXPECT_EQ(CXQueue::FindRunningQueue(nullptr), nullptr);

    root->MyCreateThread(0);
    EXPECT_EQ(CXQueue::FindRunningQueue(leaf), root.get());
    EXPECT_EQ(CXQueue::FindRunningQueue(middle), root.get());

    middle->MyCreateThread(0);
    EXPECT_EQ(CXQueue::FindRunningQueue(leaf), middle);
    EXPECT_EQ(CXQueue::FindRunningQueue(middle), middle); // the node itself
    middle->KillThreadAndEvents();
    EXPECT_EQ(CXQueue::FindRunningQueue(leaf), root.get());
    root->DeleteChildrenFast();
}

} // namespace
