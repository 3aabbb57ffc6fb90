// The key timers of a panel device (kind 128, the key's hold timer; kind 129,
// the 100 ms poll timer): where their expiry runs, what a stop, a restart or a
// deleted device leaves of it, and the held-key rules; then the device panels'
// road through them (press, hold, release) with keypad keys.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/LumivexKey.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "model/ApplicationState.h"
#include "model/ContainerNodeData.h"
#include "model/NodeVector.h"
#include "model/queue/XQueue.h"
#include "platform/Thread.h"
#include "products/NodeFactory.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kHold = CKeyBase::kKeyTimerKind;
constexpr uint32_t kPoll = CKeyBase::kPollTimerKind;
constexpr uint16_t kKeyRecords = 0x20;

// A DALI subnet with a queue thread of its own, as the subnets of a line the
// program drives itself have.
class QueueSubnet : public CXQueue, public devicetest::FakeDaliSubnet {
public:
    explicit QueueSubnet(uint32_t id)
        : CXQueue(CProductId(standin::kDaliSubnetKind), id,
                  GetNodeFactory().GetProductInfoBySubFamily(standin::kDaliSubnetKind), 64)
    {
        InitNodeData(std::make_unique<ContainerNodeData>(this));
        SetChildList(std::make_unique<CNodeVector>());
    }
    ~QueueSubnet() override { KillThreadAndEvents(); }

    void MessageFromQ(CXMsg& /*msg*/, uint8_t* /*replyBuffer*/) override {}
    uint32_t CustomThreadStart() override { return 0; }
    bool CanAddChildType(uint32_t /*family*/) const override { return true; }
};

// What the device was asked on expiry: the thread and whether the global lock
// and the device's node lock were held.
struct Seen {
    uint32_t what; // the key action's input, or kPoll for a status poll
    uint32_t thread;
    bool globalLock;
    bool nodeLock;
};

class TimerDevice : public dalitest::TestDaliDE {
public:
    TimerDevice(uint32_t subFamily, uint32_t id) : TestDaliDE(subFamily, id) {}

    void RequestStatusPoll() override { Note(kPoll); }
    bool ExecuteKeyAction(uint32_t input) override
    {
        Note(input);
        return TestDaliDE::ExecuteKeyAction(input);
    }
    std::vector<Seen> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(m_Lock);
        m_Changed.wait_for(guard, 30s, [&] { return m_Seen.size() >= count; });
        return m_Seen;
    }
    std::vector<Seen> SeenSoFar() { return WaitFor(0); }

    using CBaseDaliDE::SetKeyRecords;

private:
    void Note(uint32_t what)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Seen.push_back({what, platform::CurrentThreadId(), CXNode::GetGlobalLock().IsHeldByCurrentThread(),
                          GetLock() != nullptr && GetLock()->IsHeldByCurrentThread()});
        m_Changed.notify_all();
    }
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::vector<Seen> m_Seen;
};

// Timers whose callbacks may already be on their way when they are cancelled:
// Cancel fails, and the test runs the callback when it likes.
class LateTimers final : public platform::ITimerService {
public:
    LateTimers() { platform::SetTimerService(this); }
    ~LateTimers() override { platform::SetTimerService(nullptr); }
    platform::TimerId Start(uint32_t /*delayMs*/, std::function<void()> callback) override
    {
        m_Callbacks[++m_LastId] = std::move(callback);
        return m_LastId;
    }
    bool Cancel(platform::TimerId /*id*/) override { return false; }
    void Fire(platform::TimerId id)
    {
        auto callback = std::move(m_Callbacks.at(id));
        m_Callbacks.erase(id);
        callback();
    }
    platform::TimerId LastId() const { return m_LastId; }

private:
    std::map<platform::TimerId, std::function<void()>> m_Callbacks;
    platform::TimerId m_LastId = 0;
};

class KeyTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dalitest::RegisterDaliProducts();
        RegisterKeyNodeClass(GetNodeFactory());
        CaptureLog();
        tree = std::make_unique<standin::StandInTree>();
        subnet = tree->Add(tree->router, std::make_unique<QueueSubnet>(3));
        device = AddDevice(5);
        keys = {Key(*device, 0), Key(*device, 1), Key(*device, 2)};
        CaptureLog(); // again: what the tree's setup logged is not the test's
    }
    void TearDown() override
    {
        tree.reset();
        GetApplicationState().SetStartUpMode(savedMode);
    }

    TimerDevice* AddDevice(uint32_t address)
    {
        auto* added = tree->Add(subnet, std::make_unique<TimerDevice>(dalitest::kCorvantisKind, address));
        added->SetDefaults(0);
        added->SetKeyRecords(kKeyRecords, 8);
        for (uint32_t i = 0; i < 3; ++i)
            added->CreateKey(i, 6, CLumivexKey::kDefaultFunctionCode, -1);
        return added;
    }
    static CLumivexKey* Key(const CBaseDaliDE& on, uint32_t id) { return dynamic_cast<CLumivexKey*>(on.GetChild(id)); }
    // The device's own key timers (CBaseDaliDE has a two-argument StopKeyTimer of its own).
    static CDevice& Timers(CBaseDaliDE& on) { return on; }

    int32_t savedMode = GetApplicationState().GetStartUpMode();
    ManualTimers timers; // before the tree: the tree's end cancels into it
    std::unique_ptr<standin::StandInTree> tree;
    QueueSubnet* subnet = nullptr;
    TimerDevice* device = nullptr;
    std::vector<CLumivexKey*> keys;
};

TEST_F(KeyTimerTest, ThePollTimersExpiryRunsOnTheQueueThreadAboveTheDeviceUnderTheGlobalLock)
{
    ASSERT_NE(keys[0], nullptr);
    subnet->StartThreads(0);
    ASSERT_TRUE(subnet->IsThreadRunning());
    Timers(*device).StartKeyTimer(kPoll, 100, keys[0]);
    EXPECT_TRUE(Timers(*device).IsKeyTimerRunning(kPoll));
    timers.Advance(99);
    EXPECT_TRUE(device->SeenSoFar().empty());
    timers.Advance(1); // due: the timer's callback runs here and posts the expiry

    const std::vector<Seen> seen = device->WaitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, kPoll);
    EXPECT_NE(seen[0].thread, platform::CurrentThreadId());
    EXPECT_EQ(platform::GetThreadName(seen[0].thread), subnet->GetThreadDisplayName().substr(0, 15));
    EXPECT_TRUE(seen[0].globalLock);
    EXPECT_TRUE(seen[0].nodeLock);
    CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
    EXPECT_FALSE(Timers(*device).IsKeyTimerRunning(kPoll));
    EXPECT_EQ(device->GetHeldKey(), keys[0]); // a poll does not let the key go
    EXPECT_EQ(AllAsserts(), 0u);
}

// Without a queue thread the device's messages are handled on their callers'
// threads under the device's node lock alone: the expiry takes it too.
TEST_F(KeyTimerTest, WithoutARunningQueueTheExpiryRunsAtOnceOnTheTimersThreadUnderTheGlobalAndTheNodeLock)
{
    ASSERT_EQ(CXQueue::FindRunningQueue(device), nullptr);
    Timers(*device).StartKeyTimer(kPoll, 100, keys[0]);
    timers.Advance(100);
    const std::vector<Seen> seen = device->SeenSoFar();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].thread, platform::CurrentThreadId()); // ManualTimers runs callbacks here
    EXPECT_TRUE(seen[0].globalLock);
    ASSERT_NE(device->GetLock(), nullptr);
    EXPECT_TRUE(seen[0].nodeLock);
}

TEST_F(KeyTimerTest, TheHoldTimersExpiryLetsTheKeyGoAndRunsItsHoldOnTheQueueThread)
{
    subnet->StartThreads(0);
    keys[1]->SetPressed(true);
    Timers(*device).StartKeyTimer(kHold, 500, keys[1]);
    EXPECT_EQ(device->GetHeldKey(), keys[1]);
    EXPECT_TRUE(Timers(*device).IsKeyTimerRunning(kHold));
    timers.Advance(500);

    // The hold: the key's hold action is a hold event of input 1 for the device's model.
    const std::vector<Seen> seen = device->WaitFor(1);
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, 1u | CBaseDaliDE::kPressBit);
    EXPECT_NE(seen[0].thread, platform::CurrentThreadId());
    EXPECT_TRUE(seen[0].globalLock);
    CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
    EXPECT_TRUE(keys[1]->IsHeld());
    EXPECT_FALSE(Timers(*device).IsKeyTimerRunning(kHold));
    // A key that does not report holds itself goes on with the 100 ms poll timer, held again.
    EXPECT_TRUE(Timers(*device).IsKeyTimerRunning(kPoll));
    EXPECT_EQ(device->GetHeldKey(), keys[1]);
}

TEST_F(KeyTimerTest, AStoppedTimerNeverExpiresAndStoppingTwiceIsHarmless)
{
    for (const uint32_t kind : {kHold, kPoll}) {
        keys[0]->SetPressed(true);
        Timers(*device).StartKeyTimer(kind, 100, keys[0]);
        EXPECT_EQ(timers.PendingCount(), 1u) << kind;
        Timers(*device).StopKeyTimer(kind);
        EXPECT_EQ(timers.PendingCount(), 0u) << kind;
        EXPECT_FALSE(Timers(*device).IsKeyTimerRunning(kind)) << kind;
        EXPECT_EQ(device->GetHeldKey(), nullptr) << kind;
        Timers(*device).StopKeyTimer(kind);
        timers.Advance(1000);
    }
    // Stopping what never ran, and kinds that are no key timers.
    Timers(*device).StopKeyTimer(kHold);
    Timers(*device).StopKeyTimer(7);
    Timers(*device).StartKeyTimer(7, 10, keys[0]);
    EXPECT_EQ(timers.PendingCount(), 0u);
    EXPECT_EQ(device->GetHeldKey(), nullptr);
    EXPECT_TRUE(device->SeenSoFar().empty());
    EXPECT_FALSE(keys[0]->IsHeld());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(KeyTimerTest, ATimerStoppedAfterItsCallbackStartedOrStartedOverDoesNothingWhenItArrives)
{
    LateTimers late;
    keys[0]->SetPressed(true);
    // Stopped while its callback was already on its way.
    Timers(*device).StartKeyTimer(kPoll, 100, keys[0]);
    const platform::TimerId first = late.LastId();
    Timers(*device).StopKeyTimer(kPoll);
    late.Fire(first);
    EXPECT_TRUE(device->SeenSoFar().empty());

    // Started over: only the newer timer counts.
    Timers(*device).StartKeyTimer(kPoll, 100, keys[0]);
    const platform::TimerId older = late.LastId();
    Timers(*device).StartKeyTimer(kPoll, 100, keys[0]);
    const platform::TimerId newer = late.LastId();
    late.Fire(older);
    EXPECT_TRUE(device->SeenSoFar().empty());
    late.Fire(newer);
    EXPECT_EQ(device->SeenSoFar().size(), 1u);
    // An expiry that has been handled, or an id the device never had, is not handled again.
    Timers(*device).OnKeyTimerExpired(newer);
    Timers(*device).OnKeyTimerExpired(0);
    Timers(*device).OnKeyTimerExpired(9999);
    EXPECT_EQ(device->SeenSoFar().size(), 1u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(KeyTimerTest, AHoldTimerStartedOverOneNeverStoppedIsReportedAndOnlyTheNewOneRuns)
{
    keys[0]->SetPressed(true);
    Timers(*device).StartKeyTimer(kHold, 100, keys[0]);
    Timers(*device).StartKeyTimer(kHold, 300, keys[0]);
    EXPECT_EQ(standin::AssertsIn("Device.cpp"), 1u);
    EXPECT_EQ(timers.PendingCount(), 1u); // the first was cancelled
    timers.Advance(200);
    EXPECT_TRUE(device->SeenSoFar().empty());
    timers.Advance(100);
    ASSERT_EQ(device->SeenSoFar().size(), 1u);
    EXPECT_EQ(device->SeenSoFar()[0].what, 0u | CBaseDaliDE::kPressBit);
}

TEST_F(KeyTimerTest, ADeviceDeletedBeforeItsTimersExpireIsNotTouched)
{
    // Its pending timers are cancelled with it.
    TimerDevice* second = AddDevice(6);
    Key(*second, 0)->SetPressed(true);
    Timers(*second).StartKeyTimer(kHold, 100, Key(*second, 0));
    Timers(*second).StartKeyTimer(kPoll, 100, Key(*second, 0));
    EXPECT_EQ(timers.PendingCount(), 2u);
    ASSERT_TRUE(subnet->DeleteChildByID(6, 0));
    EXPECT_EQ(timers.PendingCount(), 0u);
    timers.Advance(1000);

    // A callback already on its way when the device went.
    {
        LateTimers late;
        TimerDevice* third = AddDevice(7);
        Timers(*third).StartKeyTimer(kPoll, 100, Key(*third, 0));
        const platform::TimerId id = late.LastId();
        ASSERT_TRUE(subnet->DeleteChildByID(7, 0));
        late.Fire(id);
    }

    // An expiry posted to the queue thread while the device was being deleted.
    subnet->StartThreads(0);
    TimerDevice* fourth = AddDevice(8);
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
        Timers(*fourth).StartKeyTimer(kPoll, 100, Key(*fourth, 0));
        timers.Advance(100); // posted; the queue thread waits for the lock held here
        ASSERT_TRUE(subnet->DeleteChildByID(8, 0));
    }
    // Calls run in order: once this one has run, the expiry has been handled.
    std::mutex lock;
    std::condition_variable changed;
    bool after = false;
    ASSERT_TRUE(subnet->PostCall([&] {
        std::lock_guard<std::mutex> guard(lock);
        after = true;
        changed.notify_all();
    }));
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, 30s, [&] { return after; }));
    EXPECT_TRUE(device->SeenSoFar().empty());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(KeyTimerTest, TheFirstKeyStartedIsHeldAndAKeyNoLongerPressedHoldsTheTimersBack)
{
    // Not pressed, nothing held: the key becomes the held key.
    Timers(*device).StartKeyTimer(kPoll, 1000, keys[0]);
    EXPECT_EQ(device->GetHeldKey(), keys[0]);
    EXPECT_EQ(timers.PendingCount(), 1u);
    // The held key is not pressed: nothing starts, for no key.
    keys[1]->SetPressed(true);
    Timers(*device).StartKeyTimer(kHold, 100, keys[1]);
    EXPECT_EQ(timers.PendingCount(), 1u);
    EXPECT_FALSE(Timers(*device).IsKeyTimerRunning(kHold));
    // A pressed held key lets another key's timer start; the first stays held.
    keys[0]->SetPressed(true);
    Timers(*device).StartKeyTimer(kHold, 100, keys[1]);
    EXPECT_EQ(timers.PendingCount(), 2u);
    EXPECT_EQ(device->GetHeldKey(), keys[0]);
    // The hold goes to the held key, which is let go.
    timers.Advance(100);
    const std::vector<Seen> seen = device->SeenSoFar();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].what, 0u | CBaseDaliDE::kPressBit);
    EXPECT_TRUE(keys[0]->IsHeld());
    EXPECT_FALSE(keys[1]->IsHeld());
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(KeyTimerTest, AHeldKeyThatWasDeletedIsNeitherAskedNorKept)
{
    keys[2]->SetPressed(true);
    Timers(*device).StartKeyTimer(kHold, 100, keys[2]);
    ASSERT_TRUE(device->DeleteChildByID(2, 0));
    timers.Advance(100);
    EXPECT_TRUE(device->SeenSoFar().empty());
    EXPECT_EQ(standin::AssertsIn("Device.cpp"), 1u); // a hold with no key to hold
    // After the release the next key starts afresh.
    Timers(*device).StopKeyTimer(kHold);
    Timers(*device).StartKeyTimer(kHold, 100, keys[0]);
    EXPECT_EQ(device->GetHeldKey(), keys[0]);
}

// ---- The device panels' road -------------------------------------------------------------------

// What a device panel does with a drawn key: the press, the panel's hold timer
// on the device, and the release.
class PanelKey {
public:
    PanelKey(CBaseDaliDE& device, CLumivexKey& key) : m_Device(device), m_Key(key) {}

    void Press(uint32_t holdMs)
    {
        uint32_t out1 = 9, out2 = 9, out3 = 9;
        EXPECT_TRUE(m_Key.DecodeKeyEvent(0, out1, out2, out3));
        static_cast<CDevice&>(m_Device).StartKeyTimer(kHold, holdMs, &m_Key);
    }
    void Release()
    {
        m_Key.SetPressed(false);
        m_Key.KeyUp(m_Key.IsHeld() ? 1 : 0, 0, 0);
        static_cast<CDevice&>(m_Device).StopKeyTimer(kHold);
        static_cast<CDevice&>(m_Device).StopKeyTimer(kPoll);
        m_Key.SetHeld(false);
    }

private:
    CBaseDaliDE& m_Device;
    CLumivexKey& m_Key;
};

TEST_F(KeyTimerTest, APanelHoldTriggersTheKeyPollsAndTheReleaseEndsTheHold)
{
    // Kind byte 0x10: the key does not report holds itself, so the hold goes on with polls.
    device->SetDataByte(kKeyRecords, 0x10, false);
    PanelKey panel(*device, *keys[0]);
    panel.Press(500);
    EXPECT_TRUE(keys[0]->IsPressed());
    EXPECT_EQ(device->GetHeldKey(), keys[0]);
    timers.Advance(500);
    EXPECT_TRUE(keys[0]->IsHeld());
    ASSERT_EQ(device->SeenSoFar().size(), 1u);
    EXPECT_EQ(device->SeenSoFar()[0].what, 0u | CBaseDaliDE::kPressBit); // TriggerKey
    EXPECT_TRUE(Timers(*device).IsKeyTimerRunning(kPoll));
    timers.Advance(100);
    ASSERT_EQ(device->SeenSoFar().size(), 2u);
    EXPECT_EQ(device->SeenSoFar()[1].what, kPoll);

    device->m_RepeatMode = 1;
    panel.Release();
    // The release after a hold ends the model's repeat (the device's input mode 2).
    EXPECT_EQ(device->m_RepeatMode, 0u);
    EXPECT_FALSE(keys[0]->IsPressed());
    EXPECT_FALSE(keys[0]->IsHeld());
    EXPECT_EQ(device->GetHeldKey(), nullptr);
    EXPECT_FALSE(Timers(*device).IsKeyTimerRunning(kHold));
    EXPECT_FALSE(Timers(*device).IsKeyTimerRunning(kPoll));
    EXPECT_EQ(timers.PendingCount(), 0u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(KeyTimerTest, AKeyThatReportsItsHoldsItselfBeepsInsteadOfPolling)
{
    keytest::BeepCounter beeps;
    // Kind byte 1: the key is hold-capable; its device reports the hold.
    device->SetDataByte(kKeyRecords + 6, 0x01, false);
    PanelKey panel(*device, *keys[1]);
    panel.Press(400);
    timers.Advance(400);
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_TRUE(keys[1]->IsHeld());
    EXPECT_FALSE(Timers(*device).IsKeyTimerRunning(kPoll));
    EXPECT_EQ(device->GetHeldKey(), nullptr);
    ASSERT_EQ(device->SeenSoFar().size(), 1u);
    EXPECT_EQ(device->SeenSoFar()[0].what, 1u | CBaseDaliDE::kPressBit);
    panel.Release();
    EXPECT_FALSE(keys[1]->IsHeld());
    EXPECT_EQ(timers.PendingCount(), 0u);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(KeyTimerTest, AShortPanelPressReleasesBeforeTheHoldAndNothingExpires)
{
    device->SetDataByte(kKeyRecords, 0x10, false);
    PanelKey panel(*device, *keys[1]);
    panel.Press(500);
    timers.Advance(200);
    panel.Release();
    timers.Advance(1000);
    // The release of a short press is a short event of input 1 for the device's model.
    const std::vector<Seen> seen = device->SeenSoFar();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, 1u);
    EXPECT_FALSE(keys[1]->IsHeld());
    EXPECT_EQ(device->GetHeldKey(), nullptr);
    EXPECT_EQ(timers.PendingCount(), 0u);
}

} // namespace
