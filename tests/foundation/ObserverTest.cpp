/*
 * Exercises the pending-code words of an observer and the paths by which notifications reach it:
 * directly, through the registry's pump, through a window-style message, and from a worker thread
 * that waits. Most of the tests drive a RecordingObserver, which turns a call with a payload into
 * pending codes and a call without one into a recorded delivery. The fixture raises the log level
 * first, because several tests read their results from log lines. Registry, diagnostics entry and
 * main thread id are shared by the process, so tests set up or put back what they depend on.
 */
#include "foundation/Observer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/ObserverNotification.h"
#include "foundation/Subject.h"
#include "platform/Thread.h"
#include "tests/foundation/RecordingObserver.h"
#include "tests/support/LogCapture.h"

// A forward declaration is enough: the vectors below hold null pointers to this type, and nothing
// dereferences one.
class CXNode;

namespace {

// Saves the system diagnostics entry and puts it back, so the raised level does not leak into
// tests that run later.
class ObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        m_saved = GetDiagnostics().GetFeatureEntry(DF_SYSTEM);
        DiagnosticsFeatureEntry entry = m_saved;
        // Without the detail level and the notify bit, the wait and signal lines that the last
        // tests count could be filtered out. The bit is or-ed in, so sub-features already on stay
        // on.
        entry.enabled = 1;
        entry.maxLevel = DL_DETAIL;
        entry.subFeatureMask |= DSF_SYSTEM_NOTIFY;
        GetDiagnostics().SetFeatureEntry(DF_SYSTEM, entry);
    }
    void TearDown() override { GetDiagnostics().SetFeatureEntry(DF_SYSTEM, m_saved); }

private:
    DiagnosticsFeatureEntry m_saved;
};

// The steps share one observer, so their order matters: each pendingAfter builds on the state the
// step before it left.
TEST_F(ObserverTest, PendingCodes)
{
    using Words = std::pair<uint32_t, uint32_t>;
    struct Step {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so the answer of a take
        // has to travel out through the bool reference.
        void (*act)(CObserver&, bool&);
        Words pendingAfter;
        bool took; // what TakePendingCodes answered, when the step takes
    };
    // Adding merges bits, 0x100 with 0x8 giving 0x108. Taking 0x2 from both words finds neither
    // bit, so it answers false and changes nothing. Adding zero to both words is no idle call: it
    // empties them.
    const Step steps[] = {
        {"add", [](CObserver& o, bool&) { o.AddPendingCodes(0x100, 0); }, {0x100, 0}, false},
        {"add more", [](CObserver& o, bool&) { o.AddPendingCodes(0x8, 0x1); }, {0x108, 0x1}, false},
        {"take a bit not pending", [](CObserver& o, bool& r) { r = o.TakePendingCodes(0x2, 0x2); }, {0x108, 0x1}, false},
        {"take a pending bit", [](CObserver& o, bool& r) { r = o.TakePendingCodes(0x8, 0); }, {0x100, 0x1}, true},
        {"take by the high word", [](CObserver& o, bool& r) { r = o.TakePendingCodes(0, 0x1); }, {0x100, 0}, true},
        {"clear", [](CObserver& o, bool&) { o.ClearPendingCodes(0x100, 0); }, {0, 0}, false},
        {"add again", [](CObserver& o, bool&) { o.AddPendingCodes(0x40, 0x1); }, {0x40, 0x1}, false},
        {"add nothing clears all", [](CObserver& o, bool&) { o.AddPendingCodes(0, 0); }, {0, 0}, false},
    };
    // Left unregistered, so no pump delivery can alter the words between steps.
    RecordingObserver observer(false);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        bool took = false;
        s.act(observer, took);
        EXPECT_EQ(observer.Pending(), s.pendingAfter);
        EXPECT_EQ(took, s.took);
    }
}

TEST_F(ObserverTest, TheBaseHandlerRecordsNothing)
{
    // An observer that keeps the base handler: a language change must not leave
    // codes behind that nothing clears, or the pump would report work for ever.
    struct Plain : CObserver {
        void OnLanguageChange() override {}
    } plain;
    GetObserverNotification().Register(&plain);
    EXPECT_FALSE(plain.Notify(ONT_LanguageChanged, 0, nullptr));
    EXPECT_FALSE(plain.Notify(ONT_UpdateNode, 0, &plain));
    // Starting from 1 proves that the zeros were written by the call.
    uint32_t low = 1;
    uint32_t high = 1;
    plain.GetPendingCodes(low, high);
    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(GetObserverNotification().DispatchPending(), 0u);
    // Must come before the object goes out of scope; destroying a registered observer is reported,
    // as a later test shows.
    GetObserverNotification().Unregister(&plain);
}

TEST_F(ObserverTest, TheNotifyMessageHandsOnItsCodesAndFreesOwnedVectors)
{
    RecordingObserver observer(false);
    auto* nodes = new std::vector<CXNode*>(3, nullptr);
    // Code 0 is answered with 1 as well, but leaves nothing pending and does not free the vector,
    // which is used again below.
    EXPECT_EQ(observer.OnNotifyMessage(0, nodes), 1);
    EXPECT_EQ(observer.Pending(), std::make_pair(0u, 0u));

    EXPECT_EQ(observer.OnNotifyMessage(ONT_AddNode, nodes), 1);
    EXPECT_EQ(observer.Pending(), std::make_pair(ONT_AddNode, 0u));
    delete nodes; // not owned: still ours

    // An owning observer frees the vector (the leak check would report it otherwise).
    observer.SetOwnsPayloads(true);
    EXPECT_EQ(observer.OnNotifyMessage(ONT_RemoveNode, new std::vector<CXNode*>(2, nullptr)), 1);
    EXPECT_EQ(observer.Pending(), std::make_pair(ONT_AddNode | ONT_RemoveNode, 0u));
    // To RecordingObserver a null payload means a pump delivery, so ONT_Rebuild is recorded as
    // delivered and not added to the pending words.
    EXPECT_EQ(observer.OnNotifyMessage(ONT_Rebuild, nullptr), 1); // null: nothing to free
    // Fatal on failure, because the next line indexes the list. A size of 1 also shows that the
    // three calls with a vector made no delivery.
    ASSERT_EQ(observer.Deliveries().size(), 1u);
    EXPECT_EQ(observer.Deliveries()[0].low, ONT_Rebuild);
}

TEST_F(ObserverTest, AnObserverDestroyedWhileRegisteredIsTakenOutOfTheRegistry)
{
    CObserver* address = nullptr;
    {
        struct Careless : CObserver {
            void OnLanguageChange() override {}
        };
        auto careless = std::make_unique<Careless>();
        // Kept as a bare address to look up in the registry once the object is gone; the test does
        // not dereference it.
        address = careless.get();
        GetObserverNotification().Register(careless.get());
        // With a code pending, the pump would have a reason to call this observer if its entry
        // were still there.
        careless->AddPendingCodes(ONT_Rebuild, 0);
    }
    EXPECT_EQ(LinesContaining("Assert in file Observer.cpp").size(), 1u);
    EXPECT_FALSE(GetObserverNotification().IsRegistered(address));
    EXPECT_EQ(GetObserverNotification().DispatchPending(), 0u); // nothing calls freed memory
}

TEST_F(ObserverTest, ANotifierWhoseObserverAsksToWaitWaitsForTheMainThreadsSignal)
{
    // The signal is tied to the main thread, so the test thread takes that role before the worker
    // starts.
    SetMainThreadID(platform::CurrentThreadId());
    CSubject subject;
    subject.CreateLock("CTest::m_pcs");
    RecordingObserver asking;
    // Makes Notify return true, which is the request to wait. The flag is set before attaching and
    // before the thread starts, so the worker sees it.
    asking.answerWait = true;
    subject.AttachObserver(&asking);

    std::atomic<bool> done{false};
    // A plain bool is enough: the worker writes it before setting done, and it is read after the
    // join.
    bool waited = false;
    std::thread worker([&] {
        waited = subject.NotifyObservers(ONT_UpdateNode, 0, &asking);
        done = true;
    });
    // The moment the worker begins to wait is unknown, so the signal is repeated until
    // NotifyObservers has returned.
    while (!done.load()) {
        SignalNotifyProcessed();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(LinesContaining("bWaitForSignalAccum = true").size(), 1u);
    EXPECT_EQ(LinesContaining("WaitForNotifyToBeProcessed - Signalled!").size(), 1u);
    // The number of signals depends on timing, so this asks for at least one line where the lines
    // above ask for exactly one.
    EXPECT_FALSE(LinesContaining("SignalNotifyProcessed - SetEvent - gle: 0").empty());
    const std::string thread = "SignalNotifyProcessed - m_dwMainThreadID(" + std::to_string(platform::CurrentThreadId()) +
                               ") =!= (" + std::to_string(platform::CurrentThreadId()) + ")dwCurrentThreadID";
    EXPECT_FALSE(LinesContaining(thread).empty());
}

TEST_F(ObserverTest, OnlyTheMainThreadSignals)
{
    RecordingObserver observer(false); // the event exists
    SetMainThreadID(platform::CurrentThreadId());
    // Joined at once, so the lines of the other thread are in the log before they are counted.
    std::thread([] { SignalNotifyProcessed(); }).join();
    // The call still logs the two thread ids but stops short of setting the event.
    EXPECT_TRUE(LinesContaining("SetEvent").empty());
    EXPECT_EQ(LinesContaining("SignalNotifyProcessed - m_dwMainThreadID").size(), 1u);
}

} // namespace
