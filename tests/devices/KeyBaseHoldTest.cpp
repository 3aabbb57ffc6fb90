// A key's hold: the device's key timer expires, the key is held, triggers its
// hold action and either beeps (a key that reports holds itself) or starts the
// device's poll timer.
#include <gtest/gtest.h>

#include <memory>

#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "devices/KeyBase.h"
#include "devices/LumivexKey.h"
#include "model/XNode.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/NodeTestHelpers.h"

using keytest::KeyTestBed;

namespace {

class KeyBaseHoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        beeps = std::make_unique<keytest::BeepCounter>();
        bed = std::make_unique<KeyTestBed>(2);
        key = bed->Key(0);
        ASSERT_NE(key, nullptr);
    }
    void TearDown() override
    {
        bed.reset();
        beeps.reset();
    }
    // The device's own key timers (the DALI device has a StopKeyTimer of its own).
    CDevice& Timers() { return *bed->device; }

    ManualTimers timers; // before the bed: the tree's end cancels into it
    std::unique_ptr<KeyTestBed> bed;
    CLumivexKey* key = nullptr;
    std::unique_ptr<keytest::BeepCounter> beeps;
};

TEST_F(KeyBaseHoldTest, AHoldTriggersTheKeyAndStartsThePollTimer)
{
    key->SetPressed(true);
    Timers().StartKeyTimer(CKeyBase::kKeyTimerKind, 500, key);
    timers.Advance(499);
    EXPECT_FALSE(key->IsHeld());
    timers.Advance(1);
    EXPECT_TRUE(key->IsHeld());
    EXPECT_EQ(bed->device->executed.size(), 1u); // the hold action went to the device's model
    CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
    EXPECT_TRUE(Timers().IsKeyTimerRunning(CKeyBase::kPollTimerKind));
    EXPECT_EQ(beeps->beeps, 0);
}

TEST_F(KeyBaseHoldTest, AKeyThatReportsHoldsItselfOnlyBeeps)
{
    // The key's record kind 1: a key whose device reports its holds.
    ASSERT_TRUE(bed->device->SetKeyRecordByte(0, 1, false));
    uint32_t out1 = 0, out2 = 0, out3 = 0;
    key->DecodeKeyEvent(0, out1, out2, out3);
    key->OnKeyHoldTimer();
    EXPECT_TRUE(key->IsHeld());
    EXPECT_EQ(beeps->beeps, 1);
    CCSLockGuard system(&CXNode::GetGlobalLock(), "test");
    EXPECT_FALSE(Timers().IsKeyTimerRunning(CKeyBase::kPollTimerKind));
}

TEST_F(KeyBaseHoldTest, AHoldTimerStoppedBeforeItFiresIsHarmless)
{
    key->SetPressed(true);
    Timers().StartKeyTimer(CKeyBase::kKeyTimerKind, 500, key);
    Timers().StopKeyTimer(CKeyBase::kKeyTimerKind);
    timers.Advance(1000);
    EXPECT_FALSE(key->IsHeld());
    EXPECT_TRUE(bed->device->executed.empty());
    // Stopping again, with nothing running, changes nothing either.
    Timers().StopKeyTimer(CKeyBase::kPollTimerKind);
    timers.Advance(1000);
    EXPECT_FALSE(key->IsHeld());
}

TEST_F(KeyBaseHoldTest, AKeyWithoutADeviceStartsNoTimer)
{
    CLumivexKey lone(CProductId(CLumivexKey::kSubFamily), 1, nullptr);
    const size_t before = AllAsserts();
    lone.OnKeyHoldTimer();
    EXPECT_TRUE(lone.IsHeld());
    EXPECT_GT(AllAsserts(), before);
    EXPECT_EQ(timers.PendingCount(), 0u);
}

} // namespace
