#include "foundation/ObserverNotification.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/Subject.h"
#include "platform/Thread.h"
#include "tests/foundation/RecordingObserver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WaitUntil.h"

class CXNode;

namespace {

using namespace std::chrono_literals;

class ObserverNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        subject.CreateLock("CTest::m_pcs");
    }

    // Notifies from a worker thread with a node vector on that thread's stack.
    void NotifyFromWorker(uint32_t low, uint32_t high = 0)
    {
        std::thread([&] {
            std::vector<CXNode*> nodes;
            subject.NotifyObservers(low, high, &nodes);
        }).join();
    }

    CSubject subject;
};

TEST_F(ObserverNotificationTest, WorkerNotificationsAreDeliveredByThePumpOnTheMainThreadAsOneUnion)
{
    RecordingObserver window;
    subject.AttachObserver(&window);

    NotifyFromWorker(ONT_UpdateNode);
    NotifyFromWorker(0x8);
    NotifyFromWorker(ONT_UpdateNode | ONT_UpdateNodeTransient, 0x1);
    // The workers only recorded the codes: nothing waited for the main thread.
    EXPECT_TRUE(window.Deliveries().empty());
    EXPECT_EQ(window.Pending(), std::make_pair(ONT_UpdateNode | ONT_UpdateNodeTransient | 0x8u, 0x1u));

    EXPECT_EQ(GetObserverNotification().DispatchPending(), ONT_UpdateNode | ONT_UpdateNodeTransient | 0x8u);
    const std::vector<NotifyCall> delivered = window.Deliveries();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].low, ONT_UpdateNode | ONT_UpdateNodeTransient | 0x8u);
    EXPECT_EQ(delivered[0].high, 0x1u);
    EXPECT_EQ(delivered[0].payload, nullptr);
    EXPECT_EQ(delivered[0].thread, platform::CurrentThreadId());

    // It took what it handled: the next pump has nothing to do.
    EXPECT_EQ(GetObserverNotification().DispatchPending(), 0u);
    EXPECT_EQ(window.Deliveries().size(), 1u);
}

TEST_F(ObserverNotificationTest, AnObserverThatLeavesWhileCodesArePendingGetsNothingMore)
{
    RecordingObserver leaving;
    RecordingObserver staying;
    subject.AttachObserver(&leaving);
    subject.AttachObserver(&staying);
    NotifyFromWorker(ONT_RemoveNode);
    ASSERT_EQ(leaving.Pending().first, ONT_RemoveNode);

    // A window that is destroyed detaches and unregisters with codes still pending.
    subject.DetachObserver(&leaving);
    GetObserverNotification().Unregister(&leaving);
    EXPECT_EQ(GetObserverNotification().DispatchPending(), ONT_RemoveNode); // the other one's
    NotifyFromWorker(ONT_AddNode);
    EXPECT_EQ(GetObserverNotification().DispatchPending(), ONT_AddNode);

    EXPECT_TRUE(leaving.Deliveries().empty());
    EXPECT_EQ(leaving.Notifies().size(), 1u);
    EXPECT_EQ(staying.Deliveries().size(), 2u);
}

TEST_F(ObserverNotificationTest, AnUnregisteredObserverLeftInTheListIsSkippedAndCannotBeDetached)
{
    RecordingObserver gone;
    subject.AttachObserver(&gone);
    GetObserverNotification().Unregister(&gone);

    subject.DetachObserver(&gone); // only registered observers are detached
    EXPECT_TRUE(subject.IsAttached(&gone));
    NotifyFromWorker(ONT_UpdateNode);
    EXPECT_TRUE(gone.Notifies().empty());
}

TEST_F(ObserverNotificationTest, ThePumpCallsEachPendingObserverOnceWhetherOrNotItClears)
{
    RecordingObserver clears;
    RecordingObserver keeps;
    RecordingObserver idle;
    keeps.clearsDelivered = false;
    keeps.AddPendingCodes(ONT_Rebuild, 0);
    clears.AddPendingCodes(0, 0x1); // only the high word

    // The result is the union of the low words delivered.
    EXPECT_EQ(GetObserverNotification().DispatchPending(), ONT_Rebuild);
    EXPECT_EQ(clears.Deliveries().size(), 1u);
    EXPECT_EQ(keeps.Deliveries().size(), 1u);
    EXPECT_TRUE(idle.Deliveries().empty());

    // What is not cleared is delivered again.
    EXPECT_EQ(GetObserverNotification().DispatchPending(), ONT_Rebuild);
    EXPECT_EQ(clears.Deliveries().size(), 1u);
    EXPECT_EQ(keeps.Deliveries().size(), 2u);
}

TEST_F(ObserverNotificationTest, AnObserverUnregisteredByAnotherDuringThePumpIsLeftOut)
{
    RecordingObserver first;
    RecordingObserver second;
    first.onDelivery = [&](uint32_t, uint32_t) { GetObserverNotification().Unregister(&second); };
    first.AddPendingCodes(ONT_Rebuild, 0);
    second.AddPendingCodes(ONT_AddNode, 0);

    EXPECT_EQ(GetObserverNotification().DispatchPending(), ONT_Rebuild);
    EXPECT_TRUE(second.Deliveries().empty());
}

TEST_F(ObserverNotificationTest, WrongUseIsReportedAndChangesNothing)
{
    struct Case {
        const char* what;
        void (*act)(CObserverNotification&, CObserver*);
        bool asserts;
        bool registeredAfter;
    };
    const Case cases[] = {
        {"register twice", [](CObserverNotification& r, CObserver* o) { r.Register(o); }, true, true},
        {"unregister twice",
         [](CObserverNotification& r, CObserver* o) {
             r.Unregister(o);
             r.Unregister(o);
         },
         true, false},
        {"register null", [](CObserverNotification& r, CObserver*) { r.Register(nullptr); }, false, true},
        {"unregister null", [](CObserverNotification& r, CObserver*) { r.Unregister(nullptr); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingObserver observer;
        TestReader().Clear();
        c.act(GetObserverNotification(), &observer);
        EXPECT_EQ(LinesContaining("Assert in file ObserverNotification.cpp").size(), c.asserts ? 1u : 0u);
        EXPECT_EQ(GetObserverNotification().IsRegistered(&observer), c.registeredAfter);
        // Still listed once: one unregister takes it out.
        if (c.registeredAfter) {
            GetObserverNotification().Unregister(&observer);
            EXPECT_FALSE(GetObserverNotification().IsRegistered(&observer));
        }
    }
}

TEST_F(ObserverNotificationTest, UnregisterWaitsForACallStillRunningOnAnotherThread)
{
    auto observer = std::make_unique<RecordingObserver>();
    subject.AttachObserver(observer.get());
    std::latch inside(1);
    std::atomic<bool> release{false};
    std::atomic<bool> finishedCall{false};
    observer->onNotify = [&](uint32_t, uint32_t, void*) {
        inside.count_down();
        while (!release.load())
            std::this_thread::sleep_for(1ms);
        finishedCall = true;
    };
    std::thread worker([&] { subject.NotifyObservers(ONT_UpdateNode, 0, observer.get()); });
    inside.wait();

    std::atomic<uint32_t> unregistering{0};
    auto unregistered = std::async(std::launch::async, [&] {
        unregistering = platform::CurrentThreadId();
        GetObserverNotification().Unregister(observer.get());
        return finishedCall.load();
    });
    // The call is let go only once the unregistering thread waits.
    WaitUntil([&] { return unregistering != 0 && ThreadIsAsleep(unregistering); });
    EXPECT_NE(unregistered.wait_for(0ms), std::future_status::ready) << "Unregister returned while the call ran";
    release = true;
    // Once Unregister has returned the observer may go: its call has ended.
    EXPECT_TRUE(unregistered.get()) << "Unregister returned before the call had ended";
    EXPECT_TRUE(finishedCall.load());
    worker.join();
    observer.reset();
}

TEST_F(ObserverNotificationTest, AnObserverMayUnregisterFromInsideItsOwnNotification)
{
    RecordingObserver observer;
    subject.AttachObserver(&observer);
    observer.onNotify = [&](uint32_t, uint32_t, void*) { GetObserverNotification().Unregister(&observer); };
    auto done = std::async(std::launch::async, [&] { NotifyFromWorker(ONT_UpdateNode); });
    ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(GetObserverNotification().IsRegistered(&observer));
}

TEST_F(ObserverNotificationTest, ALanguageChangeReachesEveryRegisteredObserver)
{
    CSubject language;
    language.CreateLock("CLang::m_pcs");
    RecordingObserver before;
    GetObserverNotification().SetLanguageSubject(&language);
    RecordingObserver after;
    RecordingObserver attachedItself;
    language.AttachObserver(&attachedItself);

    language.NotifyObservers(ONT_LanguageChanged, 0, nullptr);
    for (const RecordingObserver* o : {&before, &after, &attachedItself}) {
        ASSERT_EQ(o->Deliveries().size(), 1u); // no payload: handled at once
        EXPECT_EQ(o->Deliveries()[0].low, ONT_LanguageChanged);
    }

    // Unregistering undoes the attachment that registering made.
    GetObserverNotification().Unregister(&after);
    EXPECT_FALSE(language.IsAttached(&after));
    GetObserverNotification().SetLanguageSubject(nullptr);
}

TEST_F(ObserverNotificationTest, NoBitIsLostBetweenNotifyingWorkersAndThePump)
{
    RecordingObserver window;
    subject.AttachObserver(&window);
    constexpr int kWorkers = 8;
    constexpr int kRounds = 200;
    std::atomic<uint64_t> delivered{0};
    std::atomic<uint64_t> sentLast{0};
    window.onDelivery = [&](uint32_t low, uint32_t high) {
        delivered.fetch_or((static_cast<uint64_t>(high) << 32) | low);
    };
    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            std::vector<CXNode*> nodes;
            // Every round but the last repeats the worker's low bit; the last one
            // raises a bit of its own exactly once, in both words.
            for (int round = 0; round < kRounds; ++round)
                subject.NotifyObservers(1u << w, 0, &nodes);
            subject.NotifyObservers(1u << (w + 16), 1u << w, &nodes);
            sentLast.fetch_or((uint64_t{1} << (w + 32)) | (uint64_t{1} << (w + 16)));
            --running;
        });
    }
    while (running.load() > 0)
        GetObserverNotification().DispatchPending();
    for (std::thread& t : workers)
        t.join();
    GetObserverNotification().DispatchPending();

    EXPECT_EQ(delivered.load() & sentLast.load(), sentLast.load());
    EXPECT_EQ(window.Pending(), std::make_pair(0u, 0u));
}

} // namespace

namespace {

// A pump that sleeps while nothing is pending, as the main window's does: it
// arms the wake-up, delivers, and sleeps until the wake-up when nothing is left.
class SleepingPump {
public:
    SleepingPump()
    {
        GetObserverNotification().SetWake(this, [this] {
            std::lock_guard<std::mutex> guard(mutex);
            ++wakes;
            woken = true;
            changed.notify_all();
        });
    }
    ~SleepingPump() { GetObserverNotification().ClearWake(this); }

    // One round; false when the pump would sleep now.
    bool Round()
    {
        CObserverNotification& registry = GetObserverNotification();
        registry.ArmWake();
        registry.DispatchPending();
        return registry.HasPending();
    }
    // Sleeps until woken; false when nothing woke it within the bound.
    bool Sleep(std::chrono::milliseconds bound)
    {
        std::unique_lock<std::mutex> lock(mutex);
        const bool wokenUp = changed.wait_for(lock, bound, [this] { return woken; });
        woken = false;
        return wokenUp;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    int wakes = 0;
};

} // namespace

TEST_F(ObserverNotificationTest, APumpWithNothingToDeliverSleepsAndNewCodesWakeItOnce)
{
    RecordingObserver window;
    subject.AttachObserver(&window);
    SleepingPump pump;
    EXPECT_FALSE(pump.Round());

    // A burst of codes while it sleeps costs one wake-up, not one per code.
    NotifyFromWorker(ONT_UpdateNode);
    NotifyFromWorker(0x8);
    EXPECT_EQ(pump.wakes, 1);
    EXPECT_FALSE(pump.Round());
    EXPECT_EQ(window.Deliveries().size(), 1u);
    // Armed again by that round: the next code wakes it again.
    NotifyFromWorker(ONT_RemoveNode);
    EXPECT_EQ(pump.wakes, 2);

    // An observer that keeps codes pending keeps the pump awake.
    window.clearsDelivered = false;
    EXPECT_TRUE(pump.Round());
    window.clearsDelivered = true;
    EXPECT_FALSE(pump.Round());

    // Another owner cannot take the pump's wake-up away.
    int other = 0;
    GetObserverNotification().ClearWake(&other);
    NotifyFromWorker(0x8);
    EXPECT_EQ(pump.wakes, 3);
}

TEST_F(ObserverNotificationTest, ASleepingPumpMissesNoCodeOfNotifyingWorkers)
{
    RecordingObserver window;
    subject.AttachObserver(&window);
    SleepingPump pump;
    constexpr int kWorkers = 6;
    constexpr int kRounds = 300;
    std::atomic<uint64_t> delivered{0};
    window.onDelivery = [&](uint32_t low, uint32_t high) {
        delivered.fetch_or((static_cast<uint64_t>(high) << 32) | low);
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            std::vector<CXNode*> nodes;
            for (int round = 0; round < kRounds; ++round) {
                subject.NotifyObservers(1u << w, 0, &nodes);
                if (round % 50 == 0)
                    std::this_thread::yield();
            }
            subject.NotifyObservers(1u << (w + 16), 1u << w, &nodes);
        });
    }
    uint64_t expected = 0;
    for (int w = 0; w < kWorkers; ++w)
        expected |= (uint64_t{1} << (w + 32)) | (uint64_t{1} << (w + 16)) | (uint64_t{1} << w);
    // The pump runs only when woken: a sleep that runs out with codes pending
    // is a wake-up that was lost.
    bool lostWake = false;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while ((delivered.load() & expected) != expected && std::chrono::steady_clock::now() < deadline) {
        if (!pump.Round() && !pump.Sleep(3s) && GetObserverNotification().HasPending())
            lostWake = true;
    }
    for (std::thread& t : workers)
        t.join();
    EXPECT_FALSE(lostWake);
    EXPECT_EQ(delivered.load() & expected, expected);
}
