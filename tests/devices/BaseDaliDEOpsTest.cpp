/*
 * Drives a DALI device object through its pending work and its operations, on a test bed whose
 * subnet records what the device asks for. Work enters as bits in a mask, and a change of the mask
 * puts the device in the subnet's queue. CreateNextTransaction then takes a turn: it may send a
 * frame, start or advance an operation, or drop a bit that nothing serves. The tests script the
 * phase and results of operations, then check the mask, the queue, the frames, the requests and
 * the log. DeleteOperation applies the result of an operation, so several tests call it directly
 * to play the end of a transfer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "model/records/Gtin.h"
#include "products/sample/MakerCompanyPrefix.inc"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

using dalitest::DaliDeviceTestBed;
using dalitest::ScriptedOperation;
using dalitest::TestDaliDE;
using devicetest::FakeDaliSubnet;

namespace {

constexpr uint8_t kA = DaliDeviceTestBed::kShortAddress;

// Frames are compared as EXPECT_TRUE(a == b) because of where this operator lives. The templates
// behind EXPECT_EQ look for operators in the namespace of the argument, which is devicetest, and
// would not find one declared here.
bool operator==(const FakeDaliSubnet::Frame& a, const FakeDaliSubnet::Frame& b)
{
    return a.flags == b.flags && a.address == b.address && a.command == b.command;
}

class BaseDaliDEOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dalitest::RegisterDaliProducts();
        CaptureLog();
        LetThrough(DF_DEVICES, DL_DETAIL);
        bed = std::make_unique<DaliDeviceTestBed>();
        device = bed->device;
        subnet = bed->subnet;
        // Drops whatever building the bed has queued, so the size checks count only what the test
        // itself causes.
        subnet->queued.clear();
    }
    // The diagnostics entry and the start-up mode outlive the fixture, so they go back to their
    // saved values; otherwise mode 5, set by one test, would leak into the next. Resetting the bed
    // is harmless when a test has already done so.
    void TearDown() override
    {
        GetDiagnostics().SetFeatureEntry(DF_DEVICES, savedEntry);
        GetApplicationState().SetStartUpMode(savedMode);
        bed.reset();
    }
    // The operation the device holds, as the subnet made it.
    ScriptedOperation* Current() const { return dynamic_cast<ScriptedOperation*>(device->GetOperation()); }

    // Both saved values are read while the fixture is constructed, which is before SetUp changes
    // the log level.
    int32_t savedMode = GetApplicationState().GetStartUpMode();
    DiagnosticsFeatureEntry savedEntry = GetDiagnostics().GetFeatureEntry(DF_DEVICES);
    std::unique_ptr<DaliDeviceTestBed> bed;
    // Plain pointers into the bed: they own nothing and dangle once the bed is reset.
    TestDaliDE* device = nullptr;
    dalitest::DaliSubnetBranch* subnet = nullptr;
};

TEST_F(BaseDaliDEOpsTest, PendingWorkQueuesTheDeviceWithTheMaskAsPriorityOncePerChange)
{
    device->AddPendingWork(CBaseDaliDE::kWorkIndicator);
    // The bit is already in the mask, so nothing changes and the device is not queued again.
    device->AddPendingWork(CBaseDaliDE::kWorkIndicator);
    ASSERT_EQ(subnet->queued.size(), 1u);
    EXPECT_EQ(subnet->queued[0].shortAddress, kA);
    EXPECT_EQ(subnet->queued[0].priority, CBaseDaliDE::kWorkIndicator);
    // One bit is old and one is new. The new bit causes the second entry, and its priority is the
    // whole mask, not just the bit that was added.
    device->AddPendingWork(CBaseDaliDE::kWorkIndicator | CBaseDaliDE::kWorkWriteImage);
    ASSERT_EQ(subnet->queued.size(), 2u);
    EXPECT_EQ(subnet->queued[1].priority, CBaseDaliDE::kWorkIndicator | CBaseDaliDE::kWorkWriteImage);

    // Without a subnet the work has nowhere to go.
    auto lone = std::make_unique<TestDaliDE>(dalitest::kSensorKind, 3);
    // The work is refused, not kept for later: the mask stays 0 and one assert is recorded.
    lone->AddPendingWork(CBaseDaliDE::kWorkIndicator);
    EXPECT_EQ(lone->GetPendingWork(), 0u);
    EXPECT_EQ(standin::AssertsIn("BaseDaliDE"), 1u);
}

TEST_F(BaseDaliDEOpsTest, PollMeIsClearedAndTheImageWriteServedFromTheMask)
{
    device->AddPendingWork(CBaseDaliDE::kWorkPollMe | CBaseDaliDE::kWorkWriteImage);
    EXPECT_TRUE(device->CreateNextTransaction());
    // A single turn empties the mask: the poll bit goes with the timer step, and because that step
    // sends nothing the same turn goes on to the image write.
    EXPECT_EQ(device->GetPendingWork(), 0u);
    EXPECT_EQ(device->timerSteps, 1u);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->request.kind, OperationKind::Write);
    // The waiting write is queued before every work bit.
    EXPECT_EQ(subnet->queued.back().priority, COperation::kDefaultPriority);
}

TEST_F(BaseDaliDEOpsTest, HigherBitIsServedFirstAndABitNoClassServesIsDropped)
{
    // 0x1400 is 0x1000 and 0x400 together. The first turn serves 0x1000 with one frame and leaves
    // 0x400 for the next.
    device->AddPendingWork(0x1400);
    EXPECT_TRUE(device->CreateNextTransaction());
    EXPECT_EQ(device->GetPendingWork(), 0x400u);
    ASSERT_EQ(subnet->frames.size(), 1u);
    EXPECT_TRUE((subnet->frames[0] == FakeDaliSubnet::Frame{0x68, 2 * kA, 0}));
    // No message can be built for 0x400, so the turn yields nothing. The bit is still cleared and
    // the failure logged; if it stayed, the device would keep asking for turns it cannot use.
    EXPECT_FALSE(device->CreateNextTransaction());
    EXPECT_EQ(device->GetPendingWork(), 0u);
    EXPECT_EQ(LinesContaining("Problems: BuildDaliMessage(0400)").size(), 1u);
    EXPECT_EQ(subnet->frames.size(), 1u);
}

TEST_F(BaseDaliDEOpsTest, TimerStepThatSendsEndsTheTurnBeforeTheMask)
{
    device->timerSends = true;
    device->AddPendingWork(CBaseDaliDE::kWorkIndicator);
    EXPECT_TRUE(device->CreateNextTransaction());
    // The timer step has used up the turn, so the indicator bit must survive for a later one, and
    // no frame for it may appear yet.
    EXPECT_EQ(device->GetPendingWork(), CBaseDaliDE::kWorkIndicator);
    EXPECT_TRUE(subnet->frames.empty());
}

TEST_F(BaseDaliDEOpsTest, FramesOfTheBaseWorkBits)
{
    struct Case {
        const char* what;
        uint32_t bit;
        // The versions sit on both sides of a limit. With 9 keys, 0x60B0000 adds a frame before
        // the indicator and 0x60AFFFF, one step lower, does not; with 8 keys even the newer
        // 0x6100000 sends just one.
        uint32_t version;
        uint16_t keyCount;
        std::vector<FakeDaliSubnet::Frame> frames;
    };
    // A DALI address byte is the short address shifted left by one, with the low bit set for a
    // command and clear for a level. Short address 5 would give 11 here and 10 for the level
    // frames.
    const uint8_t command = 2 * kA + 1;
    const Case cases[] = {
        {"indicator", CBaseDaliDE::kWorkIndicator, 0x6100000, 8, {{0x68, 2 * kA, 0x34}}},
        {"indicator of a wide keypad", CBaseDaliDE::kWorkIndicator, 0x60B0000, 9,
         {{0x50, 0xA3, 0x12}, {0x68, 2 * kA, 0x34}}},
        {"indicator of older wide firmware", CBaseDaliDE::kWorkIndicator, 0x60AFFFF, 9, {{0x68, 2 * kA, 0x34}}},
        {"refresh", CBaseDaliDE::kWorkRefresh, 0x4300000, 0, {{0x50, 0xA3, 0}, {0x58, command, 40}}},
        {"refresh of the firmware that needs a first frame", CBaseDaliDE::kWorkRefresh, 0x41C0000, 0,
         {{0x58, command, 0xFF}, {0x50, 0xA3, 0}, {0x58, command, 40}}},
        {"identify on", CBaseDaliDE::kWorkIdentifyOn, 0, 0, {{0xD0, 0xA5, command}}},
        {"identify off", CBaseDaliDE::kWorkIdentifyOff, 0, 0, {{0x50, 0xA1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->SetSoftwareVersion(c.version);
        device->SetKeyCount(c.keyCount);
        // The indicator as the router mode builds it: bits 8-23.
        device->SetFieldByte(CBaseDaliDE::kLiveValueField, 0, 0x34, false);
        // Only the wide keypad row shows this byte, as the 0x12 of its first frame. The other rows
        // set it too, which proves that it is left out there.
        device->SetFieldByte(CBaseDaliDE::kLiveValueField, 1, 0x12, false);
        device->GetDeviceTypeText();
        // Frames accumulate over the rows, so each row has to start from an empty list.
        subnet->frames.clear();
        EXPECT_TRUE(device->BuildDaliMessage(c.bit));
        // Must be an ASSERT: the loop below indexes the sent frames by the expected count and
        // would read past the end if one were missing.
        ASSERT_EQ(subnet->frames.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_TRUE(subnet->frames[i] == c.frames[i]) << i;
    }
}

TEST_F(BaseDaliDEOpsTest, IdentifyLastsNinePollRoundsAndEndsWithTerminate)
{
    device->IdentifyLEDs(true);
    ASSERT_TRUE(device->CreateNextTransaction());
    // The countdown is checked after the turn that sends the identify frame, not right after the
    // request.
    EXPECT_EQ(device->GetIdentifyCountdown(), 10);
    EXPECT_TRUE(device->IsIdentifyInProgress());
    for (int round = 1; round <= 9; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(device->StartPollControl());
        EXPECT_EQ(Current()->request.kind, OperationKind::PollControl);
        // Ends the poll by hand so that the device is free for the next round.
        device->DeleteOperation(CBaseDaliDE::kResultNothing);
        // Rounds 1 to 8 must leave the off bit clear; round 9 raises it, and the next turn turns
        // it into the terminate frame.
        const bool terminate = round == 9;
        EXPECT_EQ((device->GetPendingWork() & CBaseDaliDE::kWorkIdentifyOff) != 0, terminate);
    }
    subnet->frames.clear();
    ASSERT_TRUE(device->CreateNextTransaction());
    ASSERT_EQ(subnet->frames.size(), 1u);
    EXPECT_TRUE((subnet->frames[0] == FakeDaliSubnet::Frame{0x50, 0xA1, 0}));
    EXPECT_FALSE(device->IsIdentifyInProgress());
    // Further polls leave the countdown alone.
    device->StartPollControl();
    EXPECT_EQ(device->GetIdentifyCountdown(), 0);
}

TEST_F(BaseDaliDEOpsTest, SettingAnOperationQueuesAWaitingOneAndEndsAFinishedOne)
{
    // A first-phase operation counts as waiting to start, which is why the device is queued for it
    // at once. The later phase set below makes it count as in flight.
    bed->operationPhase = COperation::kStateFirst;
    ASSERT_TRUE(device->ReadDeviceData(7, 100, 3));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->request.start, 7u);
    EXPECT_EQ(Current()->request.length, 100u);
    EXPECT_EQ(Current()->request.readKind, 3u);
    ASSERT_EQ(subnet->queued.size(), 1u);
    EXPECT_EQ(subnet->queued[0].priority, COperation::kDefaultPriority);

    // A read while one waits re-queues it and makes no second.
    EXPECT_FALSE(device->ReadDeviceData(7, 100, 3));
    EXPECT_EQ(subnet->queued.size(), 2u);
    // The refused read got no further than the queue: the subnet was asked for an operation once
    // only.
    EXPECT_EQ(subnet->operationRequests.size(), 1u);

    // One in flight makes the read fail; a finished one is replaced.
    Current()->Set(2, COperation::kResultRunning, true);
    EXPECT_FALSE(device->ReadDeviceData(7, 100, 3));
    // The phase is unchanged but the result is no longer the running one, so the operation counts
    // as finished. The read may delete it and start its own, which is the first deletion.
    Current()->Set(2, 6, true);
    EXPECT_TRUE(device->ReadDeviceData(7, 100, 3));
    EXPECT_EQ(*bed->deletions, 1u);
    // Three reads met an operation already held: the one that re-queued it, the one that failed
    // and the one that replaced it. The very first read found the device idle and logged nothing.
    EXPECT_EQ(LinesContaining("ReadDeviceData when the Device Engine is not Idle").size(), 3u);

    // Replacing a current operation is told; a new one that has finished goes at once.
    auto* replacement = new ScriptedOperation(device, subnet, OperationRequest{});
    // This operation is made by hand and not by the subnet, so it has to be given the shared
    // deletion counter. The device takes ownership of it in SetOperation.
    replacement->deletions = bed->deletions;
    replacement->Set(2, CBaseDaliDE::kResultTailOnly, true);
    device->SetOperation(replacement);
    EXPECT_EQ(LinesContaining("Had to delete Operation !!!").size(), 1u);
    EXPECT_EQ(device->GetOperation(), nullptr);
    // One deletion came from the finished read earlier. SetOperation adds two: the operation it
    // displaces, and the replacement, which arrives already finished.
    EXPECT_EQ(*bed->deletions, 3u);
}

TEST_F(BaseDaliDEOpsTest, TransactionsRunUntilTheirResultDecides)
{
    bed->operationPhase = 2;
    ASSERT_TRUE(device->WriteDeviceData());
    ScriptedOperation* operation = Current();
    // Two turns use these two results, and neither ends the operation, so both turns report true.
    operation->results = {1, COperation::kResultRunning};
    EXPECT_TRUE(device->CreateNextTransaction());
    EXPECT_TRUE(device->CreateNextTransaction());
    operation->results = {CBaseDaliDE::kResultMismatch};
    // The mismatch ends the operation inside this call, so the local pointer must not be used
    // afterwards. The same call counts the mismatch and asks the subnet for a refresh.
    EXPECT_FALSE(device->CreateNextTransaction());
    EXPECT_EQ(device->GetOperation(), nullptr);
    EXPECT_EQ(device->GetMismatchCount(), 1);
    ASSERT_EQ(subnet->refreshes.size(), 1u);
    EXPECT_EQ(subnet->refreshes[0].kind, 4u);
    EXPECT_EQ(subnet->refreshes[0].shortAddress, kA);
    EXPECT_EQ(LinesContaining("Op_E2Mismatch @ 6").size(), 1u);

    // Two mismatches stop the image reads until a poll clears the count.
    ASSERT_TRUE(device->ReadMemoryImage(7));
    // The length is the rest of the image from byte 7, cut to its low byte. An image of 0x200
    // bytes would leave 0x1F9 and ask for 0xF9.
    EXPECT_EQ(Current()->request.length, (device->GetE2Size() - 7) & 0xFFu);
    Current()->results = {CBaseDaliDE::kResultMismatch};
    // Brings the count from 1 to 2, the point at which ReadMemoryImage starts to refuse.
    device->CreateNextTransaction();
    EXPECT_FALSE(device->ReadMemoryImage(7));
    device->StartPollControl();
    EXPECT_EQ(device->GetMismatchCount(), 0);
}

TEST_F(BaseDaliDEOpsTest, CancellingHonoursTheInterruptibleFlagAndThePhase)
{
    // With no operation held there is nothing to cancel, and the answer is false.
    EXPECT_FALSE(device->TryCancelling());
    bed->operationPhase = 2;
    // Phase and flag are set on the bed before WriteDeviceData, because that call has the
    // operation made.
    bed->operationInterruptible = false;
    ASSERT_TRUE(device->WriteDeviceData());
    EXPECT_FALSE(device->TryCancelling());
    EXPECT_NE(device->GetOperation(), nullptr);

    // The tail member says whether cancelling in that phase runs the completion tail. Flag 0x800
    // is the probe: the tail clears it, so it ends clear for phases 2, 3 and 5 and still set for
    // phases 4 and 0.
    struct Case {
        uint32_t phase;
        bool tail;
    };
    for (const Case c : {Case{2, true}, Case{3, true}, Case{5, true}, Case{4, false}, Case{0, false}}) {
        bed->operationPhase = c.phase;
        bed->operationInterruptible = true;
        ASSERT_TRUE(device->WriteDeviceData());
        device->SetFlag(0x800, true); // refresh on completion
        EXPECT_TRUE(device->TryCancelling()) << c.phase;
        EXPECT_EQ(device->GetOperation(), nullptr);
        // Result 7 runs the completion tail, result 6 nothing.
        EXPECT_EQ(device->HasFlag(0x800), !c.tail) << c.phase;
    }
}

TEST_F(BaseDaliDEOpsTest, FinishedReadsCopyTheShadowOrWriteWhatTheDeviceLacks)
{
    // Changes the shadow, the side that stands for what was read from the device; E2 does not
    // follow until a read finishes.
    device->SetImageByte(60, 0x11);
    device->SetNodeStatus(CBaseDaliDE::kStatusRefreshing, 0);
    bed->operationPhase = 2;
    // Asks for bytes 7 to 16 only, yet byte 60 is copied when the read is done: the copy is not
    // limited to the range requested.
    ASSERT_TRUE(device->ReadDeviceData(7, 10, 3));
    device->DeleteOperation(CBaseDaliDE::kResultDone);
    EXPECT_EQ(device->E2(60), 0x11);
    EXPECT_FALSE(device->GetNodeStatus() & CBaseDaliDE::kStatusRefreshing);
    EXPECT_EQ(LinesContaining("Found node Refreshing at DeleteOperation").size(), 1u);

    // The router keeps its image: the difference is written to the device.
    GetApplicationState().SetStartUpMode(5);
    device->SetImageByte(60, 0x22);
    ASSERT_TRUE(device->ReadDeviceData(7, 10, 3));
    device->DeleteOperation(CBaseDaliDE::kResultDone);
    // In this mode E2 wins: it keeps 0x11 although the shadow says 0x22, and DeleteOperation
    // itself starts the write that brings the device into line.
    EXPECT_EQ(device->E2(60), 0x11);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->request.kind, OperationKind::Write);

    // Deleting a running operation is a fault and keeps it.
    device->DeleteOperation(COperation::kResultRunning);
    EXPECT_NE(device->GetOperation(), nullptr);
    EXPECT_EQ(standin::AssertsIn("BaseDaliDE"), 1u);
}

TEST_F(BaseDaliDEOpsTest, WritesNeedALiveEnabledPresentDevice)
{
    device->SetMissing(true, false);
    EXPECT_FALSE(device->WriteDeviceData());
    device->SetMissing(false, false);
    device->SetFlag(CXNode::Discovered, true);
    EXPECT_FALSE(device->WriteDeviceData());
    // Missing was undone before Discovered was set, so each refusal above has a single cause. With
    // both clear the write goes through.
    device->SetFlag(CXNode::Discovered, false);
    EXPECT_TRUE(device->WriteDeviceData());
    // One request in total means the two refused writes never reached the subnet.
    EXPECT_TRUE(subnet->operationRequests.size() == 1);
}

TEST_F(BaseDaliDEOpsTest, MemoryChangesOfALiveDeviceStartTheWrite)
{
    NodeData* data = device->GetNodeData();
    // SetField takes positions within the node data, not within the field, so the start of the
    // field is added. Its first and last positions are inclusive: the same value twice changes one
    // byte.
    const uint16_t first = data->GetFieldOffset(CBaseDaliDE::kE2Field);
    const uint8_t value = 0x5A;
    SetFieldResult result;
    device->SetField(result, CBaseDaliDE::kE2Field, &value, true, first + 40, first + 40);
    EXPECT_EQ(device->GetPendingWork(), CBaseDaliDE::kWorkWriteImage);
    // Written with the same value: no change, no work.
    device->CreateNextTransaction();
    // The turn just taken removed the write bit, so a mask of 0 after this call shows that an
    // equal value adds no work.
    device->SetField(result, CBaseDaliDE::kE2Field, &value, true, first + 40, first + 40);
    EXPECT_EQ(device->GetPendingWork(), 0u);

    // A Missing device only completes; a change without send takes the shadow back (no router).
    device->SetNodeStatus(CBaseDaliDE::kStatusMissing, 0);
    const uint8_t other = 0x6B;
    device->SetField(result, CBaseDaliDE::kE2Field, &other, true, first + 41, first + 41);
    EXPECT_EQ(device->GetPendingWork(), 0u);
    device->SetField(result, CBaseDaliDE::kE2Field, &other, false, first + 42, first + 42);
    // The change to byte 42 does not stick: without sending, E2 ends up equal to the shadow again.
    EXPECT_EQ(device->E2(42), device->GetShadowImage()[42]);
}

TEST_F(BaseDaliDEOpsTest, QueuedPollsNeedWorkOfTheReceiveModelOrForce)
{
    struct Case {
        const char* what;
        // An event of 255 means that none is pending. A pacing of 0x10 is the running timer, which
        // is not enough alone and counts only together with a repeat mode.
        uint8_t request, repeat, pacing, event;
        bool force, queued;
    };
    const Case cases[] = {
        {"nothing to do", 0, 0, 0x10, 255, false, false},
        {"forced", 0, 0, 0, 255, true, true},
        {"a request", 0x40, 0, 0, 255, false, true},
        {"repeating with the timer running", 0, 1, 0x10, 255, false, true},
        {"repeating without the timer", 0, 1, 0, 255, false, false},
        {"an input event", 0, 0, 0, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Uses up the poll bit left by the row before; otherwise a row that expects no poll would
        // still find it in the mask.
        device->CreateNextTransaction();
        device->m_RequestByte = c.request;
        device->m_RepeatMode = c.repeat;
        device->m_PacingByte = c.pacing;
        device->m_PendingInputEvent = c.event;
        EXPECT_EQ(device->QueuePoll(c.force), c.queued);
        EXPECT_EQ((device->GetPendingWork() & CBaseDaliDE::kWorkPollMe) != 0, c.queued);
    }
}

TEST_F(BaseDaliDEOpsTest, KeyEventsBecomeThePendingInputEventWhenTheClassTakesThem)
{
    device->StopKeyTimer(3, false);
    EXPECT_EQ(device->executed, (std::vector<uint32_t>{3}));
    EXPECT_EQ(device->m_PendingInputEvent, 3);
    EXPECT_TRUE(device->GetPendingWork() & CBaseDaliDE::kWorkPollMe);
    // This path adds the press bit to the key number, while StopKeyTimer above passed the bare
    // number on.
    device->ExecuteKeyActionEx(4);
    EXPECT_EQ(device->executed.back(), 4u | CBaseDaliDE::kPressBit);
    EXPECT_EQ(device->m_PendingInputEvent, 4 | CBaseDaliDE::kPressBit);
    device->acceptKeys = false;
    device->StopKeyTimer(5, false);
    // The class declined key 5, so the event stored earlier is not overwritten.
    EXPECT_EQ(device->m_PendingInputEvent, 4 | CBaseDaliDE::kPressBit);
    device->m_RepeatMode = 3;
    // Stopping the repeat does not depend on the class taking keys: acceptKeys is still false
    // here.
    device->StopKeyTimer(0, true);
    EXPECT_EQ(device->m_RepeatMode, 0);
}

TEST_F(BaseDaliDEOpsTest, StatusPollClearsTheTimerBitAndAsksForATurn)
{
    device->RequestStatusPoll();
    EXPECT_FALSE(device->m_PacingByte & CBaseDaliDE::kTimerRunningBit);
    // Compared as a whole mask, so the request may add no work besides the poll.
    EXPECT_EQ(device->GetPendingWork(), CBaseDaliDE::kWorkPollMe);
}

TEST_F(BaseDaliDEOpsTest, PollWriteFollowsADifferingImage)
{
    EXPECT_FALSE(device->QueueWriteIfChanged());
    device->SetImageByte(70, 0x99);
    // One differing byte is enough. The call only queues the write; the operation itself waits for
    // a turn.
    EXPECT_TRUE(device->QueueWriteIfChanged());
    EXPECT_EQ(device->GetPendingWork(), CBaseDaliDE::kWorkWriteImage);
}

TEST_F(BaseDaliDEOpsTest, InputUnitsPollTheirKeyLevelsWhileAKeyTargetsAGroup)
{
    TestDaliDE* unit = bed->AddDevice(dalitest::kInputUnitKind, 9);
    unit->setupKeyCount = 8;
    unit->CreateChildren();
    EXPECT_FALSE(unit->StartPollOperations());
    // A single key that targets a group is enough to start the read, which then covers 8 levels
    // and not just that key's.
    dynamic_cast<dalitest::TestKey*>(unit->GetChild(6))->groupInput = true;
    ASSERT_TRUE(unit->StartPollOperations());
    const auto* read = dynamic_cast<ScriptedOperation*>(unit->GetOperation());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->request.start, 0x800Bu);
    EXPECT_EQ(read->request.length, 8u);
    EXPECT_EQ(read->request.readKind, 4u);
    // Busy devices are not polled.
    EXPECT_FALSE(unit->StartPollOperations());

    // The multisensor polls its light level through key 4.
    device->setupKeyCount = 5;
    device->CreateChildren();
    dynamic_cast<dalitest::TestKey*>(device->GetChild(4))->groupInput = true;
    ASSERT_TRUE(device->StartPollOperations());
    EXPECT_EQ(Current()->request.kind, OperationKind::PollLux);

    // A first-generation multisensor counts its keys from 0: its light key is key 3.
    TestDaliDE* first = bed->AddDevice(dalitest::kSensorKind, 11);
    // The product number in the GTIN is what marks this device as first generation; its kind is
    // the same as that of the bed's own device.
    first->SetGTIN(CGtin::Compose(kMakerCompanyPrefix, 60173).GetValue());
    first->setupKeyCount = 5;
    first->CreateChildren();
    // Child 4 is the light key of the newer multisensor. Here it must not start a poll, which
    // shows that the index really shifts by one.
    dynamic_cast<dalitest::TestKey*>(first->GetChild(4))->groupInput = true;
    EXPECT_FALSE(first->StartPollOperations());
    dynamic_cast<dalitest::TestKey*>(first->GetChild(3))->groupInput = true;
    ASSERT_TRUE(first->StartPollOperations());
    EXPECT_EQ(dynamic_cast<ScriptedOperation*>(first->GetOperation())->request.kind, OperationKind::PollLux);
}

TEST_F(BaseDaliDEOpsTest, DeleteActionNeedsAReachablePresentDevice)
{
    EXPECT_TRUE(device->BuildDaliMessage(CBaseDaliDE::kWorkDeleteAction));
    EXPECT_EQ(Current()->request.kind, OperationKind::DeleteAction);
    device->SetNodeStatus(CBaseDaliDE::kStatusMissing, 0);
    // For a missing device the message is refused and an assert is recorded, so callers are
    // expected to check first.
    EXPECT_FALSE(device->BuildDaliMessage(CBaseDaliDE::kWorkDeleteAction));
    EXPECT_EQ(standin::AssertsIn("BaseDaliDE"), 1u);
}

TEST_F(BaseDaliDEOpsTest, RefreshMessageReadsTheImageOfAReachableDevice)
{
    auto deliver = [&]() {
        SysXMsgBuffer buffer{};
        device->BuildAddressEx(buffer.data(), nullptr, false);
        CXMsg msg;
        // ASSERT_TRUE returns from the lambda alone, not from the test, and needs the lambda to
        // return void.
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(SysXUIRefreshNode, 0));
        device->MessageIn(msg, nullptr);
    };
    deliver();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->request.start, 7u);
    EXPECT_EQ(Current()->request.length, (device->GetE2Size() - 7) & 0xFFu);
    EXPECT_EQ(Current()->request.readKind, 7u);

    // Clears the first read away, so that a null operation at the end proves the second message
    // started nothing.
    device->DeleteOperation(CBaseDaliDE::kResultNothing);
    device->SetMissing(true, false);
    deliver();
    EXPECT_EQ(device->GetOperation(), nullptr);
}

TEST_F(BaseDaliDEOpsTest, DestroyingTheDeviceDetachesItsOperation)
{
    bed->operationPhase = 2;
    ASSERT_TRUE(device->WriteDeviceData());
    // Copied out first, because the count is read after the bed is gone.
    auto deletions = bed->deletions;
    bed.reset();
    // Exactly one deletion: the operation still in flight goes with the device, neither left
    // behind nor deleted twice.
    EXPECT_EQ(*deletions, 1u);
}

} // namespace
