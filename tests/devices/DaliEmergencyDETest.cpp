/*
 * Drives the emergency unit from both ends: commands delivered as messages, and replies handed to
 * QueryReplyResult. A command sets a pending-work bit and queues the unit; CreateNextTransaction
 * turns the bit into frames and marks a test as requested; the mode reply, the done bit and then
 * the failure status carry it on to a result. That result is sent as a finish command and reaches
 * the emergency log once it comes back to the unit. Time comes from the bed's clock, which the
 * tests move by hand. Further groups check due windows, the test calendar, report codes, stored
 * defaults and the factory.
 */
#include "devices/DaliEmergencyDE.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "devices/NodeClasses.h"
#include "foundation/CSLockGuard.h"
#include "foundation/TimeState.h"
#include "model/NodeData.h"
#include "model/u32xMemb.h"
#include "model/SysXMessageNames.h"
#include "model/SystemOptions.h"
#include "model/records/BrenikNetMsg.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "tests/support/EmergencyUnitBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

namespace {

using emergencytest::EmergencyUnitBed;
using Unit = CDaliEmergencyDE;
using Kind = CDaliEmergencyDE::TestKind;
using FrameTuple = std::tuple<uint8_t, uint8_t, uint16_t>;

// A DALI address byte holds the short address in bits 1 to 6, with bit 0 set when a command
// follows instead of a direct level. Short address 5 would give 11.
constexpr uint8_t kCommandAddress = 2 * EmergencyUnitBed::kUnitId + 1;
constexpr uint32_t kDay = 86400;
constexpr uint32_t kWeekWindow = 7 * kDay;
// 1 January 2025, 12:00 UTC, a Wednesday.
constexpr uint32_t kNewYear2025 = 1735732800;

// Reduces the recorded frames to tuples, so that a whole sequence is compared in one check, its
// order included.
std::vector<FrameTuple> Frames(const devicetest::FakeDaliSubnet& subnet)
{
    std::vector<FrameTuple> frames;
    for (const auto& frame : subnet.frames)
        frames.emplace_back(frame.flags, frame.address, frame.command);
    return frames;
}

// Builds the frame expected for an emergency command: the emergency flags and the unit's own
// address around the given command number.
FrameTuple Em(uint16_t command)
{
    return {Unit::kEmergencyFrameFlags, kCommandAddress, command};
}

// Gives the time on the same scale as the test times the unit stores, which the tests compare with
// it for equality.
uint32_t Now()
{
    return MyTimeNow(false, true);
}

// Sets up a fresh bed for each test, so pending work, frames, sent operations and status bytes do
// not carry over from one test to another. Within a test they do, which is why the loops over rows
// clear them or serve the work before going on.
class DaliEmergencyTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }

    // Serves the unit's pending work as the line engine does, one turn after another.
    void ServeWork()
    {
        // The limit of 20 turns ends the loop even if a work bit is never cleared; the checks
        // after it then fail instead of the test hanging.
        for (int turn = 0; turn < 20 && unit.GetPendingWork() != 0; ++turn)
            unit.CreateNextTransaction();
    }
    // The unit reports an emergency-status and a failure-status reply.
    void Replies(uint8_t emergencyStatus, uint8_t failureStatus)
    {
        // The order matters: the done bit in the emergency status announces a new result, and the
        // failure status read after it tells whether the test passed or failed.
        unit.QueryReplyResult(Unit::kQueryEmergencyStatus, emergencyStatus);
        unit.QueryReplyResult(Unit::kQueryFailureStatus, failureStatus);
    }

    EmergencyUnitBed bed;
    // Refers to the unit owned by bed, so bed must be declared, and thereby built, before it.
    Unit& unit = *bed.unit;
    // The unit's own log lines are detail lines.
    loadtest::DetailLog detail{DF_DEVICES};
};

// ---- Work bits and their frames ----------------------------------------------------------------

TEST_F(DaliEmergencyTest, EachWorkBitSendsItsDeviceTypeOneFrames)
{
    // The frames are listed in the order they must go out. statusSet is what the busy bits of both
    // tests must show afterwards, 0 meaning that neither test counts as requested.
    struct Row {
        uint32_t work;
        std::vector<FrameTuple> frames;
        uint32_t statusSet;
        uint8_t emergencyStatusAfter; // from 0x06 before
    };
    // A test start sends two frames: the first resets the done flag in the unit, the second starts
    // the test. The stored copy of that flag is dropped at the same time, so 0x06 becomes 0x04 for
    // the function test and 0x02 for the duration test. An old result can then not be taken for
    // the new one.
    const Row rows[] = {
        {Unit::kWorkResetLampTime, {Em(0x1E8)}, 0, 0x06},
        {Unit::kWorkNothing, {}, 0, 0x06},
        {Unit::kWorkStartFunctionTest, {Em(0x1E6), Em(0x1E3)}, Unit::kStatusFunctionTestRequested, 0x04},
        {Unit::kWorkStartDurationTest, {Em(0x1E7), Em(0x1E4)}, Unit::kStatusDurationTestRequested, 0x02},
        {Unit::kWorkStopTest, {Em(0x1E5)}, 0, 0x06},
        {Unit::kWorkIdentify, {Em(0x1F0)}, 0, 0x06},
        {Unit::kWorkRest, {Em(0x1E0)}, 0, 0x06},
        {Unit::kWorkInhibit, {Em(0x1E1)}, 0, 0x06},
        {Unit::kWorkReLight, {Em(0x1E2)}, 0, 0x06},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.work);
        // The subnet gathers frames and the unit keeps its status from row to row, so frames, busy
        // bits, done bits and lamp counters are put back to the same start before the work is
        // added.
        bed.subnet->frames.clear();
        unit.ClearNodeStatus(Unit::kFunctionTestBusy | Unit::kDurationTestBusy, 2);
        bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x06);
        bed.PutStatusByte(Unit::kLampEmergencyTimeByte, 10);
        bed.PutStatusByte(Unit::kLampTotalTimeByte, 20);
        unit.AddPendingWork(row.work);
        // One call must use up the bit, sending both frames of a test start in the same turn. It
        // also returns true for kWorkNothing, which sends no frame.
        EXPECT_TRUE(unit.CreateNextTransaction());
        EXPECT_EQ(unit.GetPendingWork(), 0u);
        EXPECT_EQ(Frames(*bed.subnet), row.frames);
        EXPECT_EQ(unit.GetNodeStatus() & (Unit::kFunctionTestBusy | Unit::kDurationTestBusy), row.statusSet);
        EXPECT_EQ(bed.StatusByte(Unit::kEmergencyStatusByte), row.emergencyStatusAfter);
        // The lamp time reset sets both stored counters to 0 at once, without waiting for the unit
        // to be queried again. The other kinds of work leave 10 and 20 alone.
        const bool reset = row.work == Unit::kWorkResetLampTime;
        EXPECT_EQ(bed.StatusByte(Unit::kLampEmergencyTimeByte), reset ? 0 : 10);
        EXPECT_EQ(bed.StatusByte(Unit::kLampTotalTimeByte), reset ? 0 : 20);
    }
}

TEST_F(DaliEmergencyTest, IdentifyKeepsTheUnitInItsTestStateForTwentySeconds)
{
    EXPECT_FALSE(unit.IsTestOrIdentifyActive());
    unit.AddPendingWork(Unit::kWorkIdentify);
    ServeWork();
    EXPECT_TRUE(unit.IsTestOrIdentifyActive());
    // The two steps end 1 ms before and 1 ms after the limit. The exact millisecond of the limit
    // is left open.
    bed.clock.Advance(Unit::kIdentifyMs - 1);
    EXPECT_TRUE(unit.IsTestOrIdentifyActive());
    bed.clock.Advance(2);
    EXPECT_FALSE(unit.IsTestOrIdentifyActive());
    // A running test counts as well.
    unit.SetNodeStatus(Unit::kStatusDurationTestInProgress, 2);
    EXPECT_TRUE(unit.IsTestOrIdentifyActive());
}

// ---- Emergency commands --------------------------------------------------------------------------

TEST_F(DaliEmergencyTest, EachCommandQueuesItsWork)
{
    struct Row {
        uint16_t command;
        uint16_t parameter;
        uint32_t work;
    };
    // The parameter of the inhibit command chooses its work: 1 inhibits and 0 lights again. The
    // two test starts come with a window of 0, which makes them due whatever the time of the
    // previous test.
    const Row rows[] = {
        {Unit::kCmdSysXStopTest, 0, Unit::kWorkStopTest},
        {Unit::kCmdSysXIdentify, 0, Unit::kWorkIdentify},
        {Unit::kCmdSysXInhibit, 1, Unit::kWorkInhibit},
        {Unit::kCmdSysXInhibit, 0, Unit::kWorkReLight},
        {Unit::kCmdSysXRest, 0, Unit::kWorkRest},
        {Unit::kCmdSysXClearLampTime, 0, Unit::kWorkResetLampTime},
        {Unit::kCmdSysXStartFT, 0xFFFF, Unit::kWorkStartFunctionTest},
        {Unit::kCmdSysXStartDT, 0xFFFF, Unit::kWorkStartDurationTest},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        bed.subnet->queued.clear();
        bed.Deliver(row.command, row.parameter, 0);
        EXPECT_EQ(unit.GetPendingWork(), row.work);
        // Setting the work bit is not enough: the unit must also be queued on its line, under its
        // short address, or its turn to send would not come.
        ASSERT_FALSE(bed.subnet->queued.empty());
        EXPECT_EQ(bed.subnet->queued.back().shortAddress, EmergencyUnitBed::kUnitId);
        // Serves the work so that the next row finds no bits left over; GetPendingWork is compared
        // with a single bit.
        ServeWork();
    }
}

TEST_F(DaliEmergencyTest, AStartedFunctionTestRunsThroughToTheEmergencyLog)
{
    // No earlier function test is recorded, so the start is due in spite of the seven-day window.
    bed.Deliver(Unit::kCmdSysXStartFT, 0xFFFF, kWeekWindow);
    ServeWork();
    EXPECT_EQ(Frames(*bed.subnet), (std::vector<FrameTuple>{Em(0x1E6), Em(0x1E3)}));
    EXPECT_EQ(unit.GetFunctionTestState(), Unit::kTestBusy);
    // The unit reports the test running, then done and failed.
    unit.QueryReplyResult(Unit::kQueryEmergencyMode, 0x10);
    // The mode reply replaces the request with the running state. Both belong to the busy bits, so
    // the test counts as busy without a gap from the start command to the result.
    EXPECT_TRUE(unit.GetNodeStatus() & Unit::kStatusFunctionTestInProgress);
    EXPECT_FALSE(unit.GetNodeStatus() & Unit::kStatusFunctionTestRequested);
    // Bit 0x40 of the failure status reports the failed function test. The low four bits, which
    // name causes such as lamp or battery, are clear, hence the state for a failure without a
    // cause.
    Replies(Unit::kEmStatusFunctionTestDone, 0x40);
    EXPECT_EQ(unit.GetNodeStatus() & Unit::kFunctionTestBusy, 0u);
    // The result gets the current time because this program requested the test; a result found
    // without a request gets none.
    EXPECT_EQ(unit.GetFunctionTestTime(), Now());
    EXPECT_EQ(unit.GetFunctionTestResultWord(), Unit::kResultFailed);
    EXPECT_EQ(unit.GetFunctionTestState(), Unit::kTestFailedNoCause);
    // The failure status read again before the next emergency status: the same result, not a new one.
    unit.QueryReplyResult(Unit::kQueryFailureStatus, 0x40);
    // The finish command is logged only when it is delivered back to the unit. One entry after two
    // failure replies shows that the repeated reply did not send a second finish command.
    bed.LoopBackSent();
    ASSERT_EQ(bed.Logged().size(), 1u);
    EXPECT_EQ(bed.Logged()[0].command, Unit::kCmdSysXFinishFT);
    EXPECT_EQ(bed.Logged()[0].data, Unit::kResultFailed);
}

TEST_F(DaliEmergencyTest, AResultTheUnitFoundItselfHasNoTime)
{
    // Done and passed, without a request of this program.
    bed.PutStatusByte(Unit::kFunctionTestFailedByte, 1);
    // A time and a failed mark are put in beforehand, so the checks show that the new result
    // overwrites both and does not merely leave defaults in place.
    bed.PutStatusWord(Unit::kFunctionTestTimeWord, Now() - kDay);
    Replies(Unit::kEmStatusFunctionTestDone, 0x00);
    EXPECT_EQ(bed.StatusByte(Unit::kFunctionTestFailedByte), 0);
    EXPECT_EQ(unit.GetFunctionTestTime(), 0u);
    EXPECT_EQ(unit.GetFunctionTestState(), Unit::kTestPassed);
}

TEST_F(DaliEmergencyTest, ADurationTestResultCarriesTheMeasuredDuration)
{
    bed.Deliver(Unit::kCmdSysXStartDT, 0xFFFF, 0);
    ServeWork();
    EXPECT_EQ(Frames(*bed.subnet), (std::vector<FrameTuple>{Em(0x1E7), Em(0x1E4)}));
    // The measured duration has to be in before the failure status completes the result, because
    // it becomes part of the result word. 30 x 120 s = 3600 s.
    unit.QueryReplyResult(Unit::kQueryDurationTestResult, 30); // 30 x 2 minutes
    Replies(Unit::kEmStatusDurationTestDone, 0x80);
    // The result word carries the failed bit together with the seconds measured. Bit 0x80 of the
    // failure status stands for the failed duration test, as 0x40 does for the function test.
    EXPECT_EQ(static_cast<uint32_t>(unit.GetDurationTestResult()), Unit::kResultFailed | 3600);
    EXPECT_EQ(unit.GetDurationTestTime(), Now());
    EXPECT_EQ(unit.GetNodeStatus() & Unit::kDurationTestBusy, 0u);
    bed.LoopBackSent();
    ASSERT_EQ(bed.Logged().size(), 1u);
    EXPECT_EQ(bed.Logged()[0].command, Unit::kCmdSysXFinishDT);
    EXPECT_EQ(bed.Logged()[0].data, Unit::kResultFailed | 3600);
}

TEST_F(DaliEmergencyTest, AMissingUnitFailsItsTestAtOnce)
{
    for (const Kind kind : {Kind::Function, Kind::Duration}) {
        const bool function = kind == Kind::Function;
        SCOPED_TRACE(function);
        // Both kinds run on the same unit, so the log and the sent operations of the first pass
        // are dropped before the second.
        bed.Logged().clear();
        bed.tree->Sent().clear();
        // With status bit 0x4 set the unit still takes the command, but the test fails at once: no
        // work, no frame, and a failed result with the current time. This differs from SetMissing
        // in the next test, after which the command is ignored altogether.
        unit.SetNodeStatus(0x4, 2);
        bed.Deliver(function ? Unit::kCmdSysXStartFT : Unit::kCmdSysXStartDT, 0xFFFF, kWeekWindow);
        EXPECT_EQ(unit.GetPendingWork(), 0u);
        EXPECT_TRUE(bed.subnet->frames.empty());
        if (function) {
            EXPECT_EQ(unit.GetFunctionTestResultWord(), Unit::kResultFailed);
            // Reads the stored word directly from field 10, so the check does not depend on any
            // condition the getter applies.
            EXPECT_EQ(unit.GetNodeData()->GetFieldU32(10, Unit::kFunctionTestTimeWord), Now());
        } else {
            EXPECT_EQ(static_cast<uint32_t>(unit.GetDurationTestResult()), Unit::kResultFailed);
            EXPECT_EQ(unit.GetNodeData()->GetFieldU32(10, Unit::kDurationTestTimeWord), Now());
        }
        // The status field goes to the routers, the result to the unit itself.
        const std::vector<uint32_t> sent = bed.SentOperations();
        // Two operations are expected in this order: the status field first, then the finish
        // command. The second one is what the loop back turns into the log entry.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1] >> 16, function ? Unit::kCmdSysXFinishFT : Unit::kCmdSysXFinishDT);
        bed.LoopBackSent();
        ASSERT_EQ(bed.Logged().size(), 1u);
        EXPECT_EQ(bed.Logged()[0].data, Unit::kResultFailed);
    }
}

TEST(DaliEmergencyReach, AUnitOutOfReachIgnoresEmergencyCommands)
{
    // Each row changes a unit of its own in a fresh bed, since the change lasts and would hide the
    // effect of the next one. The lambdas capture nothing, which lets them convert to the plain
    // function pointer.
    struct Row {
        const char* name;
        void (*make)(Unit&);
    };
    const Row rows[] = {
        {"not live", [](Unit& u) { u.Online(false); }},
        {"disabled", [](Unit& u) { u.SetFlag(CXNode::Discovered, true); }},
        {"marked missing", [](Unit& u) { u.SetMissing(true, false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EmergencyUnitBed bed;
        row.make(*bed.unit);
        // Taking the unit out of reach may itself send something; clearing here leaves only what
        // the two commands cause.
        bed.tree->Sent().clear();
        // A window of 0 would make the test due, so the missing work can only come from the unit
        // being out of reach.
        bed.Deliver(Unit::kCmdSysXStartFT, 0xFFFF, 0);
        bed.Deliver(Unit::kCmdSysXStopTest, 0, 0);
        EXPECT_EQ(bed.unit->GetPendingWork(), 0u);
        EXPECT_TRUE(bed.tree->Sent().empty());
    }
}

TEST_F(DaliEmergencyTest, OnlyTheTestSimulationOptionInventsResults)
{
    // A live unit runs its real test whatever the options say.
    GetSystemOptions().SetMorePreferences(SystemOptions::kDefaultMorePreferences | 0x800);
    // Preference bit 0x800 is set, but the unit is live: the command queues real work and sends no
    // result of its own.
    bed.Deliver(Unit::kCmdSysXStartFT, 0xFFFF, 0);
    EXPECT_EQ(unit.GetPendingWork(), Unit::kWorkStartFunctionTest);
    EXPECT_TRUE(bed.tree->Sent().empty());
    // Uses up the queued work, so that the later check for no pending work is not disturbed by
    // this first command.
    ServeWork();
    GetSystemOptions().SetMorePreferences(SystemOptions::kDefaultMorePreferences);
    unit.Online(false);
    // The default options have other global bits set: no invented result.
    bed.Deliver(Unit::kCmdSysXStartFT, 0xFFFF, 0);
    // Offline and without bit 0x800 the command does nothing: no time is recorded and no operation
    // is sent.
    EXPECT_EQ(unit.GetFunctionTestTime(), 0u);
    EXPECT_TRUE(bed.tree->Sent().empty());
    GetSystemOptions().SetMorePreferences(SystemOptions::kDefaultMorePreferences | 0x800);
    // Offline with bit 0x800 the result is made up at once: the time is stored and operations are
    // sent, while no work is queued for the line.
    bed.Deliver(Unit::kCmdSysXStartFT, 0xFFFF, 0);
    EXPECT_EQ(unit.GetPendingWork(), 0u);
    EXPECT_EQ(unit.GetNodeData()->GetFieldU32(10, Unit::kFunctionTestTimeWord), Now());
    EXPECT_FALSE(bed.tree->Sent().empty());
}

// ---- When a test is due -------------------------------------------------------------------------

TEST_F(DaliEmergencyTest, ATestIsDueOnceItsWindowHasPassed)
{
    const uint32_t now = Now();
    struct Row {
        uint32_t window;
        uint32_t previous;
        bool due;
    };
    // A test is due when now - previous has reached the window: exactly seven days is due, one
    // second less is not. A window of 0, no previous time and a previous time in the future are
    // due as well, so a clock set back cannot hold tests up until it has caught up.
    const Row rows[] = {
        {0, now - kDay, true},
        {kWeekWindow, 0, true},
        {kWeekWindow, now + kDay, true}, // the clock went back
        {kWeekWindow, now - 3 * kDay, false},
        {kWeekWindow, now - kWeekWindow, true},
        {kWeekWindow, now - kWeekWindow + 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.previous);
        EXPECT_EQ(unit.CheckTestIsDue(row.window, row.previous), row.due);
    }
    // The same bit 0x800 also shortens the timings: a test one day old, not due against a week
    // otherwise, is now due.
    GetSystemOptions().SetMorePreferences(SystemOptions::kDefaultMorePreferences | 0x800);
    EXPECT_TRUE(unit.CheckTestIsDue(kWeekWindow, now - kDay)) << "short test timings";
}

TEST_F(DaliEmergencyTest, AFunctionTestNotDueIsSkipped)
{
    bed.PutStatusWord(Unit::kFunctionTestTimeWord, Now() - 3 * kDay);
    // Three days is less than the seven of the window, so no work is queued. The skip leaves a log
    // line with the window in seconds, 7 x 86400 = 604800.
    bed.Deliver(Unit::kCmdSysXStartFT, 0xFFFF, kWeekWindow);
    EXPECT_EQ(unit.GetPendingWork(), 0u);
    EXPECT_FALSE(LinesContaining("EM Function Test not due for device @5, window is 604800").empty());
    // Eight days is past the window, so the same command now queues the test.
    bed.PutStatusWord(Unit::kFunctionTestTimeWord, Now() - 8 * kDay);
    bed.Deliver(Unit::kCmdSysXStartFT, 0xFFFF, kWeekWindow);
    EXPECT_EQ(unit.GetPendingWork(), Unit::kWorkStartFunctionTest);
}

TEST_F(DaliEmergencyTest, ADurationTestIsDueByItsValidResultOnly)
{
    bed.PutStatusWord(Unit::kDurationTestTimeWord, Now() - 3 * kDay);
    // Without a valid result the old time does not count.
    bed.Deliver(Unit::kCmdSysXStartDT, 0xFFFF, kWeekWindow);
    EXPECT_EQ(unit.GetPendingWork(), Unit::kWorkStartDurationTest);
    ServeWork();
    // With the done bit set the stored time counts: three days lie within the window of seven, and
    // the second start is skipped. The work of the first start had to be served before this, or
    // its bit would still be pending.
    bed.PutStatusByte(Unit::kEmergencyStatusByte, Unit::kEmStatusDurationTestDone);
    bed.Deliver(Unit::kCmdSysXStartDT, 0xFFFF, kWeekWindow);
    EXPECT_EQ(unit.GetPendingWork(), 0u);
}

// ---- The test day and the test week ----------------------------------------------------------

TEST(DaliEmergencyCalendar, DayAndWeekOfALocalTime)
{
    // Days count from Sunday as 0. Weeks are blocks of seven days from 1 January, whatever weekday
    // that is: week = (day of the year - 1) / 7 + 1. Day 8 gives 2, day 364 gives 52 and day 366
    // gives 53.
    struct Row {
        uint32_t time;
        uint32_t day;
        uint32_t week;
    };
    // The times lie at noon UTC, so a local offset of less than twelve hours does not move them to
    // another date.
    const Row rows[] = {
        {kNewYear2025, 3, 1},               // Wednesday 1 January
        {kNewYear2025 + 4 * kDay, 0, 1},    // Sunday 5 January
        {kNewYear2025 + 6 * kDay, 2, 1},    // Tuesday 7 January
        {kNewYear2025 + 7 * kDay, 3, 2},    // Wednesday 8 January
        {kNewYear2025 - kDay, 2, 53},       // Tuesday 31 December 2024, day 366 of a leap year
        {kNewYear2025 + 363 * kDay, 2, 52}, // Tuesday 30 December 2025
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        EXPECT_EQ(Unit::GetDayOfWeek(row.time), row.day);
        EXPECT_EQ(Unit::GetWeekOfYear(row.time), row.week);
    }
}

TEST_F(DaliEmergencyTest, TheTestGroupsComeFromTheRandomAddress)
{
    // The placeholder address 0xFFFF00 + short address.
    EXPECT_EQ(unit.GetRandomAddress(), 0xFFFF00u + EmergencyUnitBed::kUnitId);
    // A group is the random address modulo the number of groups, which spreads the units over the
    // 7 days or 52 weeks without any setting.
    EXPECT_EQ(unit.GetTestGroup(7), (0xFFFF00u + EmergencyUnitBed::kUnitId) % 7);
    EXPECT_EQ(unit.GetTestGroup(52), (0xFFFF00u + EmergencyUnitBed::kUnitId) % 52);
    unit.SetRandomAddress(0x123456, false);
    // 0x123456 is 1193046, which gives day group 1 and week group 10.
    EXPECT_EQ(unit.GetTestGroup(7), 0x123456u % 7);
    EXPECT_EQ(unit.GetTestGroup(52), 0x123456u % 52);
    // Only 7 and 52 are used as group counts here; for 10 the answer is 0 instead of a remainder,
    // which would have been 6.
    EXPECT_EQ(unit.GetTestGroup(10), 0u); // asserts
}

TEST_F(DaliEmergencyTest, ARoutineFunctionTestRunsOnTheUnitsDayOnly)
{
    // 1 January 2025 is day 3, so the unit's day follows (day + 7 - 3) % 7 days later; the added 7
    // keeps the unsigned value from going below zero. Day 2 gives 6 days, Tuesday 7 January.
    const uint32_t day = unit.GetTestGroup(7);
    // The first day of 2025 that is the unit's day, and the one after it.
    const uint32_t onDay = kNewYear2025 + ((day + 7 - 3) % 7) * kDay;
    // The wrong day comes first, while no work is pending. In the other order the bit set on the
    // right day would still be there and hide a refusal.
    bed.clock.SetWallClock({onDay + kDay, 0});
    bed.Deliver(Unit::kCmdSysXStartOOBFT, 0xFFFF, 0);
    EXPECT_EQ(unit.GetPendingWork(), 0u);
    bed.clock.SetWallClock({onDay, 0});
    bed.Deliver(Unit::kCmdSysXStartOOBFT, 0xFFFF, 0);
    EXPECT_EQ(unit.GetPendingWork(), Unit::kWorkStartFunctionTest);
}

TEST_F(DaliEmergencyTest, ARoutineDurationTestRunsInTheUnitsWeekOnly)
{
    // The group runs from 0 to 51 and the weeks from 1, so group 0 is the week that starts on 1
    // January. The start of the unit's week is therefore group x 7 days after it.
    const uint32_t week = unit.GetTestGroup(52);
    const uint32_t weekStart = kNewYear2025 + week * kWeekWindow;
    // Every day of the week before the unit's, Sunday among them: nothing.
    for (uint32_t d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        bed.clock.SetWallClock({weekStart - d * kDay, 0});
        bed.Deliver(Unit::kCmdSysXStartOOBDT, 0xFFFF, 0);
        EXPECT_EQ(unit.GetPendingWork(), 0u);
    }
    // The third day of the unit's week: the test does not have to start on the first.
    bed.clock.SetWallClock({weekStart + 2 * kDay, 0});
    bed.Deliver(Unit::kCmdSysXStartOOBDT, 0xFFFF, 0);
    EXPECT_EQ(unit.GetPendingWork(), Unit::kWorkStartDurationTest);
}

// ---- Query replies ---------------------------------------------------------------------------

TEST_F(DaliEmergencyTest, EmergencyStatusBitsReachTheNodeStatus)
{
    // charge is the battery byte expected after the reply. It depends on the rows before, because
    // bit 0x08 does not carry a charge but only says whether the battery is full.
    struct Row {
        uint8_t reply;
        uint32_t status;
        uint8_t charge;
    };
    // The order counts for the charge: it starts unknown at 255, 0x08 sets it to 254, 0x39
    // contains 0x08 and keeps it there, and 0x00 takes it back to 255. The other bits map to one
    // status bit each, so 0x39 sets three of them.
    const Row rows[] = {
        {0x01, Unit::kStatusInhibit, 255},
        {0x10, Unit::kStatusFunctionTestPending, 255},
        {0x20, Unit::kStatusDurationTestPending, 255},
        {0x08, 0, 254},
        {0x39, Unit::kStatusInhibit | Unit::kStatusFunctionTestPending | Unit::kStatusDurationTestPending, 254},
        {0x00, 0, 255}, // a full battery that is no longer reported full becomes unknown
    };
    const uint32_t mask = Unit::kStatusInhibit | Unit::kStatusFunctionTestPending | Unit::kStatusDurationTestPending;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        unit.QueryReplyResult(Unit::kQueryEmergencyStatus, row.reply);
        EXPECT_EQ(unit.GetNodeStatus() & mask, row.status);
        EXPECT_EQ(bed.StatusByte(Unit::kEmergencyStatusByte), row.reply);
        EXPECT_EQ(bed.StatusByte(Unit::kBatteryChargeByte), row.charge);
    }
    // A known charge below full stays when the full bit is clear.
    unit.QueryReplyResult(Unit::kQueryBatteryCharge, 127);
    // Only a stored 254 contradicts a clear full bit. 127 does not, so the measured value is kept.
    unit.QueryReplyResult(Unit::kQueryEmergencyStatus, 0);
    EXPECT_EQ(bed.StatusByte(Unit::kBatteryChargeByte), 127);
}

TEST_F(DaliEmergencyTest, FailureStatusBitsReachTheNodeStatus)
{
    struct Row {
        uint8_t reply;
        uint32_t status;
    };
    // Each of the four low bits has its own status bit, and 0x00 clears them again: the reply
    // replaces the earlier failures and does not add to them.
    const Row rows[] = {
        {0x01, Unit::kStatusCircuitFailure},
        {0x02, Unit::kStatusBatteryDurationFailure},
        {0x04, Unit::kStatusBatteryFailure},
        {0x08, Unit::kStatusLampFailure},
        {0x0F, Unit::kStatusCircuitFailure | Unit::kStatusBatteryDurationFailure | Unit::kStatusBatteryFailure |
                   Unit::kStatusLampFailure},
        {0x00, 0},
    };
    const uint32_t mask = Unit::kStatusCircuitFailure | Unit::kStatusBatteryDurationFailure |
                          Unit::kStatusBatteryFailure | Unit::kStatusLampFailure;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        // The whole status is compared, not just the masked part, because the return value must be
        // non-zero exactly when the reply changed the node status.
        const uint32_t before = unit.GetNodeStatus();
        const uint32_t changes = unit.QueryReplyResult(Unit::kQueryFailureStatus, row.reply);
        EXPECT_EQ(unit.GetNodeStatus() & mask, row.status);
        EXPECT_EQ(bed.StatusByte(Unit::kFailureStatusByte), row.reply);
        EXPECT_EQ(changes != 0, before != unit.GetNodeStatus());
    }
}

TEST_F(DaliEmergencyTest, TheEmergencyModeReplyReplacesTheModeBitsAndEndsTheRequests)
{
    // Sets 0x200 beforehand, a bit in the range the mode reply writes but not one it may touch,
    // next to the requests that the reply has to end.
    unit.SetNodeStatus(Unit::kStatusFunctionTestRequested | Unit::kStatusDurationTestRequested |
                           Unit::kStatusDataReset | 0x200,
                       2);
    unit.QueryReplyResult(Unit::kQueryEmergencyMode, 0xFF);
    EXPECT_EQ(bed.StatusByte(Unit::kEmergencyModeByte), 0xFF);
    EXPECT_EQ(unit.GetNodeStatus() & 0x01C0FF00, 0x0000FF00u) << "bit 1 of the reply is not mapped; 0x200 stays";
    // The reply has just bit 1 set, which is not mapped, so the mode bits set before are cleared
    // and 0x200 alone is left.
    unit.QueryReplyResult(Unit::kQueryEmergencyMode, 0x02);
    EXPECT_EQ(unit.GetNodeStatus() & 0x01C0FF00, 0x00000200u);
}

TEST_F(DaliEmergencyTest, ReadingsAreStored)
{
    // The bytes are stored as they arrive and scaled only when read: 12 becomes 12 x 3600 s, while
    // the total counts in steps of four hours, 34 x 14400 s.
    unit.QueryReplyResult(Unit::kQueryLampEmergencyTime, 12);
    unit.QueryReplyResult(Unit::kQueryLampTotalOperationTime, 34);
    unit.QueryReplyResult(Unit::kQueryFeatures, 0x16);
    EXPECT_EQ(bed.StatusByte(Unit::kLampEmergencyTimeByte), 12);
    EXPECT_EQ(bed.StatusByte(Unit::kLampTotalTimeByte), 34);
    EXPECT_EQ(bed.StatusByte(Unit::kFeaturesByte), 0x16);
    uint32_t seconds = 0;
    EXPECT_FALSE(unit.GetLampEmergencyTime(seconds));
    EXPECT_EQ(seconds, 12u * 3600);
    EXPECT_FALSE(unit.GetLampTotalTime(seconds));
    EXPECT_EQ(seconds, 34u * 14400);
    // The charge takes 0..254; 255 is not a charge.
    unit.QueryReplyResult(Unit::kQueryBatteryCharge, 200);
    // 255 marks an unknown charge in the stored byte, so as a reply it is dropped and the last
    // good value, 200, stays.
    unit.QueryReplyResult(Unit::kQueryBatteryCharge, 255);
    EXPECT_EQ(bed.StatusByte(Unit::kBatteryChargeByte), 200);
}

TEST_F(DaliEmergencyTest, AReplyOutOfRangeIsRefusedAndChangesNothing)
{
    // Gives the status field some content first, so that a reply wrongly stored would show up in
    // the comparison of its 28 bytes.
    unit.QueryReplyResult(Unit::kQueryBatteryCharge, 100);
    unit.QueryReplyResult(Unit::kQueryEmergencyStatus, 0x02);
    unit.QueryReplyResult(Unit::kQueryFailureStatus, 0x00);
    const std::vector<uint8_t> before(unit.GetNodeData()->GetFieldData(10),
                                      unit.GetNodeData()->GetFieldData(10) + 28);
    // 258 is 0x102: cut down to a byte it would be 2, a believable reading for these queries. The
    // range therefore has to be checked on the full value before it is stored.
    for (const uint32_t query : {Unit::kQueryBatteryCharge, Unit::kQueryDurationTestResult,
                                 Unit::kQueryLampEmergencyTime, Unit::kQueryLampTotalOperationTime,
                                 Unit::kQueryEmergencyMode, Unit::kQueryFailureStatus,
                                 Unit::kQueryEmergencyStatus}) {
        SCOPED_TRACE(query);
        CaptureLog();
        EXPECT_EQ(unit.QueryReplyResult(query, 258), 0u);
        EXPECT_FALSE(LinesContaining("out of range; ignored").empty());
        const std::vector<uint8_t> after(unit.GetNodeData()->GetFieldData(10),
                                         unit.GetNodeData()->GetFieldData(10) + 28);
        EXPECT_EQ(after, before);
    }
    // Features that did not come back are not known.
    unit.QueryReplyResult(Unit::kQueryFeatures, 0x02);
    // Features are the exception: the earlier 0x02 is not kept but replaced by 0xFF, which makes
    // the unit one of unknown type.
    unit.QueryReplyResult(Unit::kQueryFeatures, 258);
    EXPECT_EQ(bed.StatusByte(Unit::kFeaturesByte), 0xFF);
}

// ---- Type and test states ------------------------------------------------------------------------

TEST_F(DaliEmergencyTest, TheEmergencyTypeFollowsTheFeatures)
{
    struct Row {
        uint8_t features;
        uint8_t physicalMinimum;
        uint32_t type;
    };
    // 0xFF has to be recognised as a whole before single bits are looked at, since it contains
    // 0x02 and 0x04 too and would otherwise pass for a known type.
    const Row rows[] = {
        {0xFF, 100, 5}, {0x00, 100, 4}, {0x02, 100, 3}, {0x04, 100, 1}, {0x06, 254, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.features);
        bed.PutStatusByte(Unit::kFeaturesByte, row.features);
        unit.GetNodeData()->SetFieldByte(3, Unit::kPhysicalMinimumByte, row.physicalMinimum, false);
        EXPECT_EQ(unit.GetEmergencyState(), row.type);
    }
}

TEST_F(DaliEmergencyTest, TestStatesTellBusyMissingPassedAndTheCauseOfAFailure)
{
    // failed belongs to the function test and durationResult to the duration test. Each row sets
    // both so that the two tests must come to the same state.
    struct Row {
        uint32_t status;
        uint8_t emergencyStatus;
        uint8_t failed;
        uint32_t durationResult;
        uint32_t state;
    };
    // 16 is busy, which wins over a stored result, and 32 is no valid result. 0 is passed, with
    // 1200 being a duration without the failed bit. A failure adds up its causes, 1 for the lamp,
    // 2 for the battery and 4 for the circuit, so lamp and circuit give 5; 8 means that no cause
    // is known.
    const Row rows[] = {
        {Unit::kStatusFunctionTestInProgress | Unit::kStatusDurationTestInProgress, 0x06, 0, 0, 16},
        {Unit::kStatusFunctionTestPending | Unit::kStatusDurationTestPending, 0x06, 0, 0, 16},
        {0, 0x00, 0, 0, 32},
        {0, 0x06, 0, 1200, 0},
        {Unit::kStatusLampFailure, 0x06, 1, Unit::kResultFailed, 1},
        {Unit::kStatusBatteryFailure, 0x06, 1, Unit::kResultFailed, 2},
        {Unit::kStatusCircuitFailure | Unit::kStatusLampFailure, 0x06, 1, Unit::kResultFailed, 5},
        {0, 0x06, 1, Unit::kResultFailed, 8},
    };
    // Together with the 0xA below, the mask replaces the status bits other than 0x1 and 0x4, so a
    // row does not inherit busy or failure bits from the one before.
    const uint32_t mask = 0xFFFFFFF0 & ~0x4u;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        unit.ReplaceNodeStatusBits(row.status, mask | 0xA, 2);
        bed.PutStatusByte(Unit::kEmergencyStatusByte, row.emergencyStatus);
        bed.PutStatusByte(Unit::kFunctionTestFailedByte, row.failed);
        bed.PutStatusWord(Unit::kDurationResultWord, row.durationResult);
        EXPECT_EQ(unit.GetFunctionTestState(), row.state);
        EXPECT_EQ(unit.GetDurationTestState(), row.state);
    }
}

// ---- Text-protocol queries ---------------------------------------------------------------------

TEST_F(DaliEmergencyTest, EmergencyQueriesAnswerFromTheStatusField)
{
    bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x06);
    bed.PutStatusWord(Unit::kFunctionTestTimeWord, 111111);
    bed.PutStatusWord(Unit::kDurationTestTimeWord, 222222);
    bed.PutStatusWord(Unit::kDurationResultWord, Unit::kResultFailed | 0xE10);
    bed.PutStatusByte(Unit::kFunctionTestFailedByte, 0);
    bed.PutStatusByte(Unit::kLampEmergencyTimeByte, 12);
    bed.PutStatusByte(Unit::kLampTotalTimeByte, 5);
    bed.PutStatusByte(Unit::kBatteryChargeByte, 127);
    unit.GetNodeData()->SetFieldByte(3, Unit::kRatedDurationByte, 30, false);
    struct Row {
        uint16_t query;
        uint32_t answer;
    };
    // The answers are converted, not raw bytes: 127 of 254 is 50 percent, 5 steps of four hours
    // are 20 hours, and 30 steps of two minutes are 3600 seconds. Query 178 gives the duration
    // without the failed bit, while 173 reports that failure as state 8.
    const Row rows[] = {
        {170, 111111}, {171, 0}, {172, 222222}, {173, 8}, {174, 50},
        {175, 12},     {176, 20}, {177, 3600},  {178, 0xE10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        BrenikNetMsg query(row.query);
        // The buffer starts at zero because a reply may be shorter than four bytes; the word
        // copied out of it below then has zeros in the rest.
        uint8_t reply[4] = {};
        // Goes in as the room in the buffer and comes back as the size of the reply, so it is set
        // anew for each query.
        uint32_t length = sizeof(reply);
        ASSERT_TRUE(unit.ServiceBrenikNetQuery(query, reply, length));
        uint32_t word = 0;
        std::memcpy(&word, reply, sizeof(word));
        EXPECT_EQ(word, row.answer);
        EXPECT_EQ(length, BrenikNetMsg::GetReplySize(query));
    }
}

TEST_F(DaliEmergencyTest, UnknownReadingsAreNotAnswered)
{
    unit.GetNodeData()->SetFieldByte(3, Unit::kRatedDurationByte, 255, false);
    uint8_t reply[4] = {};
    uint32_t length = sizeof(reply);
    // The charge is still at its unknown 255. This query is turned down with error 12, whereas an
    // unknown rated duration is answered with 0.
    BrenikNetMsg battery(174);
    EXPECT_FALSE(unit.ServiceBrenikNetQuery(battery, reply, length));
    EXPECT_EQ(battery.GetErrorCode(), 12u);
    BrenikNetMsg endurance(177);
    length = sizeof(reply);
    ASSERT_TRUE(unit.ServiceBrenikNetQuery(endurance, reply, length));
    // Starts at 1, so that the 0 checked below must have come from the reply.
    uint32_t word = 1;
    std::memcpy(&word, reply, sizeof(word));
    EXPECT_EQ(word, 0u);
    // The measured duration is 0 while a test runs.
    bed.PutStatusWord(Unit::kDurationResultWord, 0xE10);
    // 0x04 is the done bit of the duration test, so the stored duration would count; the running
    // test is what makes the answer 0.
    bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x04);
    unit.SetNodeStatus(Unit::kStatusDurationTestInProgress, 2);
    BrenikNetMsg duration(178);
    length = sizeof(reply);
    ASSERT_TRUE(unit.ServiceBrenikNetQuery(duration, reply, length));
    std::memcpy(&word, reply, sizeof(word));
    EXPECT_EQ(word, 0u);
}

// ---- Report ages ------------------------------------------------------------------------------------

TEST(DaliEmergencyAges, EachTestAgeHasItsCode)
{
    constexpr uint32_t now = 1'800'000'000;
    // These are the bits of the query word, and the codes are built from the same ones. F and D
    // choose the function or the duration test; P, X and B ask for passed, failed and busy. 0x2000
    // asks for tests without a result, and the bits from 0x20 to 0x1000 are the age windows.
    constexpr uint32_t F = 0x8, D = 0x10, P = 1, X = 2, B = 4;
    struct Row {
        Kind kind;
        bool valid, busy, failed;
        uint32_t age; // days before now
        uint32_t query;
        // 0 means that the test is not listed. Otherwise the code is the kind, the outcome and the
        // window that matched: 0x8 + 1 + 0x20 = 41.
        uint32_t code;
    };
    // A passed test is matched against the windows asked for, from narrow to wide: 10 days old, it
    // misses 0x20 and gets 0x40, code 73. A failed test is held to the narrowest window asked for,
    // so the same age with the same two windows gives 0. Busy tests and those without a result
    // need no window: 0x8 + 4 = 12.
    const Row rows[] = {
        // Function tests passed: the first window that holds the time.
        {Kind::Function, true, false, false, 3, F | P | 0x20, 41},
        {Kind::Function, true, false, false, 10, F | P | 0x20 | 0x40, 73},
        {Kind::Function, true, false, false, 100, F | P | 0x20 | 0x40 | 0x80, 137},
        {Kind::Function, true, false, false, 100, F | P | 0x20 | 0x40, 0},
        {Kind::Function, true, false, false, 3, D | P | 0x20, 0},
        // Function tests failed: the narrowest window asked for, or nothing.
        {Kind::Function, true, false, true, 3, F | X | 0x20 | 0x40, 42},
        {Kind::Function, true, false, true, 10, F | X | 0x20 | 0x40, 0},
        {Kind::Function, true, false, true, 10, F | X | 0x40 | 0x80, 74},
        {Kind::Function, true, false, true, 100, F | X | 0x80, 138},
        {Kind::Function, true, false, true, 3, F | P | 0x20, 0},
        // Busy, and without a result.
        {Kind::Function, true, true, false, 3, F | B, 12},
        {Kind::Function, true, true, false, 3, F | P | 0x20, 0},
        {Kind::Function, false, true, false, 0, F | B, 12},
        {Kind::Function, false, false, false, 0, F | 0x2000, 0x2008},
        {Kind::Function, false, false, false, 0, F | P | B | 0x80, 0},
        // Duration tests.
        {Kind::Duration, true, false, false, 20, D | P | 0x100, 273},
        {Kind::Duration, true, false, false, 40, D | P | 0x100 | 0x200, 529},
        {Kind::Duration, true, false, false, 100, D | P | 0x100 | 0x400, 1041},
        {Kind::Duration, true, false, false, 300, D | P | 0x800, 2065},
        {Kind::Duration, true, false, false, 400, D | P | 0x800 | 0x1000, 4113},
        {Kind::Duration, true, false, true, 20, D | X | 0x100, 274},
        {Kind::Duration, true, false, true, 40, D | X | 0x100 | 0x200, 0},
        {Kind::Duration, true, false, true, 40, D | X | 0x200, 530},
        {Kind::Duration, true, false, true, 100, D | X | 0x400, 1042},
        {Kind::Duration, true, false, true, 300, D | X | 0x800, 2066},
        {Kind::Duration, true, false, true, 400, D | X | 0x1000, 4114},
        {Kind::Duration, true, true, false, 20, D | B, 20},
        {Kind::Duration, false, false, false, 0, D | 0x2000, 0x2010},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        SCOPED_TRACE(row.query);
        // The age in days is turned into a time before the fixed now. ClassifyTestAge works on its
        // arguments alone, so no unit or clock is needed.
        EXPECT_EQ(Unit::ClassifyTestAge(row.kind, row.valid, row.busy, row.failed, now - row.age * kDay, now,
                                        row.query),
                  row.code);
    }
    // A window's edge belongs to it; a time after now to no window.
    EXPECT_EQ(Unit::ClassifyTestAge(Kind::Function, true, false, false, now - 7 * kDay, now, F | P | 0x20), 41u);
    // One second past the seven days is outside 0x20, and no wider window was asked for.
    EXPECT_EQ(Unit::ClassifyTestAge(Kind::Function, true, false, false, now - 7 * kDay - 1, now, F | P | 0x20), 0u);
    EXPECT_EQ(Unit::ClassifyTestAge(Kind::Function, true, false, false, now + kDay, now, F | P | 0x20), 0u);
}

TEST_F(DaliEmergencyTest, TheReportListsBothTestsOfTheUnit)
{
    bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x06);
    bed.PutStatusWord(Unit::kFunctionTestTimeWord, Now() - 2 * kDay);
    bed.PutStatusByte(Unit::kFunctionTestFailedByte, 0);
    bed.PutStatusWord(Unit::kDurationTestTimeWord, Now() - 30 * kDay);
    bed.PutStatusWord(Unit::kDurationResultWord, Unit::kResultFailed | 600);
    std::vector<EmergencyReportEntry> list;
    // The function test passed two days ago: 0x8 + 1 + 0x20 = 41. The duration test failed 30 days
    // ago, inside the window 0x200: 0x10 + 2 + 0x200 = 530. The function test comes first in the
    // list.
    unit.RouterTime(list, 0x8 | 0x10 | 1 | 2 | 0x20 | 0x200);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].device, &unit);
    EXPECT_EQ(list[0].code, 41u);
    EXPECT_EQ(list[1].code, 530u);
}

// The root's check walks down to the unit with the report's option word: the
// unit's lines come back as the unit itself classifies them.
TEST_F(DaliEmergencyTest, TheRootsCheckGivesTheUnitsLinesForTheOptionWord)
{
    struct Row {
        const char* what;
        bool tested;
        uint32_t options;
        std::vector<uint32_t> codes;
    };
    // Without 0x8 or 0x10 nothing is listed, whatever outcomes and windows are set. A unit never
    // tested is listed only when 0x2000 is set, once for each kind asked for.
    const Row rows[] = {
        {"both kinds passed and failed", true, 0x8 | 0x10 | 1 | 2 | 0x20 | 0x200, {41, 530}},
        {"the function test alone", true, 0x8 | 1 | 2 | 0x20, {41}},
        {"the duration test alone, any time", true, 0x10 | 1 | 2 | 0x1000, {4114}},
        {"no test kind asked for", true, 1 | 2 | 4 | 0x2000 | 0x20 | 0x200, {}},
        {"never tested, the no-result box and a function period", false, 0x8 | 0x2000 | 0x20, {0x2008}},
        {"never tested, both kinds", false, 0x8 | 0x10 | 0x2000 | 0x80 | 0x1000, {0x2008, 0x2010}},
        {"never tested, only passed asked for", false, 0x8 | 0x10 | 1 | 0x80 | 0x1000, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The times and results below are written in either case. For an untested unit the clear
        // done bits alone must make the check pass over them.
        bed.PutStatusByte(Unit::kEmergencyStatusByte, row.tested ? 0x06 : 0x00);
        bed.PutStatusWord(Unit::kFunctionTestTimeWord, Now() - 2 * kDay);
        bed.PutStatusByte(Unit::kFunctionTestFailedByte, 0);
        bed.PutStatusWord(Unit::kDurationTestTimeWord, Now() - 30 * kDay);
        bed.PutStatusWord(Unit::kDurationResultWord, Unit::kResultFailed | 600);
        std::vector<EmergencyReportEntry> list;
        // The check appends to the list it is given, so the list is new for each row.
        bed.tree->root->CheckEmergencyTestTimes(list, row.options);
        std::vector<uint32_t> codes;
        for (const EmergencyReportEntry& entry : list) {
            EXPECT_EQ(entry.device, &unit);
            codes.push_back(entry.code);
        }
        EXPECT_EQ(codes, row.codes);
    }
}

// The root's check of the tests runs on the root's thread with the global lock
// while the unit's line changes the unit's status on the line's thread, under
// the line's lock: the check reads each unit under that lock as well.
TEST_F(DaliEmergencyTest, TheRootsTestCheckReadsTheStatusWhileTheLineChangesIt)
{
    RegisterNodeClasses(GetNodeFactory()); // the program's collector of the check's lines
    CSysXRoot& root = *bed.tree->root;
    bed.PutStatusByte(Unit::kEmergencyStatusByte, 0x00);
    std::atomic<bool> changing{true};
    std::atomic<int> changes{0};
    std::thread line([&] {
        // Even and odd passes write different ages, so the words really change while the root
        // reads them.
        for (uint32_t i = 0; changing.load(std::memory_order_acquire); ++i) {
            // The unit has never been tested: each check reports it, whatever the times say.
            CCSLockGuard guard(unit.GetLock(), "line");
            bed.PutStatusWord(Unit::kFunctionTestTimeWord, Now() - (i % 2 == 0 ? 20 : 2) * kDay);
            bed.PutStatusWord(Unit::kDurationTestTimeWord, Now() - (i % 2 == 0 ? 40 : 4) * kDay);
            changes.fetch_add(1, std::memory_order_release);
        }
    });
    // Waits for the first change, so that the checks do not run before the line's thread has
    // begun. This is an EXPECT on purpose of safety in the flow: returning here would destroy a
    // thread not yet joined, which ends the program.
    EXPECT_TRUE(WaitUntil([&] { return changes.load(std::memory_order_acquire) > 0; }));
    bed.Logged().clear();
    constexpr size_t kChecks = 20;
    for (size_t i = 0; i < kChecks; ++i) {
        root.StartEmergencyCheckTimeout(SysXStartEmergencyFT);
        // Moves the clock past the delay that the call before has started; the check is then due
        // in this pass.
        bed.clock.Advance(CSysXRoot::kFunctionTestCheckDelayMs + 1000);
        root.DoEmergencyTestCheck();
    }
    // The thread uses locals of this test by reference, so it has to be stopped and joined before
    // they go out of scope.
    changing.store(false, std::memory_order_release);
    line.join();
    EXPECT_GE(bed.Logged().size(), kChecks) << "every check reported the untested unit";
    // The factory is shared with other tests, so the products are registered again after
    // RegisterNodeClasses has changed it.
    standin::RegisterStandInProducts();
}

// ---- Defaults and the emergency level ------------------------------------------------------------

TEST_F(DaliEmergencyTest, DefaultsOfTheEmergencyData)
{
    auto e2 = [&](unsigned n) { return unit.GetNodeData()->GetFieldData(3)[n]; };
    for (unsigned n = 64; n <= 69; ++n)
        EXPECT_EQ(e2(n), 0) << n;
    EXPECT_EQ(e2(70), 7);
    EXPECT_EQ(e2(71), 0);
    EXPECT_EQ(e2(80), 254);
    EXPECT_EQ(bed.StatusByte(Unit::kBatteryChargeByte), 255);
    // This call does more than ask: it returns false when the data already hold their defaults.
    // After the two changed bytes below it returns true, puts them back to 0 and sets the
    // data-reset status.
    EXPECT_FALSE(unit.HasDefaultConfiguration());
    unit.GetNodeData()->SetFieldByte(3, 66, 9, false);
    unit.GetNodeData()->SetFieldByte(3, 71, 4, false);
    EXPECT_TRUE(unit.HasDefaultConfiguration());
    EXPECT_EQ(e2(66), 0);
    EXPECT_EQ(e2(71), 0);
    EXPECT_TRUE(unit.GetNodeStatus() & Unit::kStatusDataReset);
}

TEST_F(DaliEmergencyTest, AResetImageTakesTheEmergencyDataBackToTheirDefaults)
{
    unit.GetNodeData()->SetFieldByte(3, 64, 3, false);
    unit.GetNodeData()->SetFieldByte(3, Unit::kProlongTimeByte, 9, false);
    unit.GetNodeData()->SetFieldByte(3, Unit::kEmergencyLevelByte, 120, false);
    // Takes the shadow image while byte 64 still holds 3; the later call must replace that image,
    // as the last check shows.
    unit.ResetE2Image(false);
    EXPECT_EQ(unit.GetNodeData()->GetFieldData(3)[64], 3) << "without the flag only the shadow is taken";
    unit.ResetE2Image(true);
    EXPECT_EQ(unit.GetNodeData()->GetFieldData(3)[64], 0);
    EXPECT_EQ(unit.GetNodeData()->GetFieldData(3)[Unit::kProlongTimeByte], 0);
    EXPECT_EQ(unit.GetNodeData()->GetFieldData(3)[Unit::kEmergencyLevelByte], 120) << "the level stays";
    // Must hold before the image is read below. The 0 in it shows that the image was taken after
    // the defaults were restored.
    ASSERT_TRUE(unit.HasShadowImage());
    EXPECT_EQ(unit.GetShadowImage()[64], 0);
}

TEST_F(DaliEmergencyTest, GroupsForRemovalAreCollectedOnce)
{
    ASSERT_NE(unit.GetGroupMembership(), nullptr);
    // The membership takes group numbers in network byte order, while the collected list holds
    // them in host order.
    unit.GetGroupMembership()->AddMemberNet(htonl(7), false);
    unit.GetGroupMembership()->AddMemberNet(htonl(9), false);
    std::vector<uint32_t> list{9, 3};
    // 9 is already in the list and must not appear twice; 3 is not a group of this unit and stays.
    // Only 7 is added, at the end.
    unit.CollectGroupsForRemoval(list);
    EXPECT_EQ(list, (std::vector<uint32_t>{9, 3, 7}));
}

TEST_F(DaliEmergencyTest, TheEmergencyLevelStaysWithinTheUnitsLimits)
{
    unit.GetNodeData()->SetFieldByte(3, Unit::kEmergencyMinLevelByte, 100, false);
    unit.GetNodeData()->SetFieldByte(3, Unit::kEmergencyMaxLevelByte, 200, false);
    auto level = [&] { return unit.GetNodeData()->GetFieldData(3)[Unit::kEmergencyLevelByte]; };
    bed.PutStatusByte(Unit::kFeaturesByte, 0x00);
    // Without the adjustable-level feature the call returns false and the level stays at its
    // default of 254, even though 150 lies within the limits.
    EXPECT_FALSE(unit.SetEmergencyLevel(150, false));
    EXPECT_EQ(level(), 254);
    bed.PutStatusByte(Unit::kFeaturesByte, Unit::kFeatureAdjustableLevel);
    struct Row {
        uint8_t asked;
        uint8_t stored;
    };
    // A level outside the limits is moved to the nearer one and still counts as set: 250 becomes
    // 200 and 50 becomes 100.
    for (const Row row : {Row{150, 150}, Row{250, 200}, Row{50, 100}}) {
        EXPECT_TRUE(unit.SetEmergencyLevel(row.asked, false));
        EXPECT_EQ(level(), row.stored);
    }
    // Writing the byte directly goes round the limits; ReapplyEmergencyLevel then brings the
    // stored 254 down to 200.
    unit.GetNodeData()->SetFieldByte(3, Unit::kEmergencyLevelByte, 254, false);
    unit.ReapplyEmergencyLevel();
    EXPECT_EQ(level(), 200);
}

// ---- Registration ------------------------------------------------------------------------------

TEST(DaliEmergencyRegistration, TheFactoryBuildsTheUnitForItsKind)
{
    standin::RegisterStandInProducts();
    CNodeFactory& factory = GetNodeFactory();
    // The product and the node classes both have to be registered before a node of this kind is
    // created below.
    factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(
        CProductId(CLoadIntDE::kSubFamilyEmergency), 161, "DALI Emergency", 2.0, 1, 69, 8, 0.0, 1, 1, 0.0,
        std::vector<ColourPoint>{}, 0.0, 0.0, 0.0));
    RegisterNodeClasses(factory);
    std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(CLoadIntDE::kSubFamilyEmergency, 3, false));
    ASSERT_NE(node, nullptr);
    // The factory returns a plain CXNode; the cast shows that the emergency class was built for
    // the kind. The node keeps ownership, so unit must not be deleted.
    auto* unit = dynamic_cast<CDaliEmergencyDE*>(node.get());
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->SupportsEmergencyTests());
    // The new node gets an address made of 0xFFFF00 and the 3 passed to the factory, so its test
    // groups are defined from the start.
    EXPECT_EQ(unit->GetRandomAddress(), 0xFFFF03u);
    standin::RegisterStandInProducts();
}

} // namespace
