// The operations of the DALI line: the shared helpers (frames, retries, reply
// checks, the device pointer), the control poll, the removal of a device and
// the light-sensor poll, against the recording line stand-in and on a line
// that is not started (its packets loop back at once).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/Operation.h"
#include "model/records/ProductId.h"
#include "subnets/DaliSubnet.h"
#include "subnets/OperationDeleteAction.h"
#include "subnets/OperationPollControl.h"
#include "subnets/OperationPollLux.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/StandInNodes.h"

using dalitest::DaliDeviceTestBed;
using dalitest::TestDaliDE;
using devicetest::Describe;
using devicetest::EventList;
using devicetest::Events;
using devicetest::FakeDaliSubnet;

namespace {

using Frame = FakeDaliSubnet::Frame;
using Frames = std::vector<Frame>;

// Logged addresses are one higher than the stored ones, so short address 5 shows up as "address 6"
// in the log texts expected below. In frames it travels as 2 * 5 + 1 = 11.
constexpr uint8_t kA = DaliDeviceTestBed::kShortAddress; // 5
constexpr uint8_t kDestination = 2 * kA + 1;             // 11
// Reported events carry the destination byte in the high half of their parameter: 11 << 8 = 2816
// (0x0B00). The low byte stays 0 in the events expected here.
constexpr uint16_t kParameter = kDestination << 8;


// The base's helpers, open to the test.
class Probe : public COperation {
public:
    using COperation::COperation;
    // Queues no frames, so the tests drive the helpers directly. While the state is unfinished it
    // claims a running transaction, afterwards it hands out the stored result, as the real
    // operations do.
    uint32_t CreateTransaction() override { return IsFinished() ? m_Result : kResultRunning; }

    using COperation::CheckReplies;
    using COperation::CheckReply;
    using COperation::PanelDataLocation;
    using COperation::ProgramShortAddress;
    using COperation::ReadDeviceMemory;
    using COperation::ReadMemoryBank;
    using COperation::Retry;
    using COperation::SetState;
    using COperation::ValidateDevice;
    using COperation::WriteMemoryBank;
};

// A panel that keeps what its polls answer.
class LuxPanel : public TestDaliDE {
public:
    using TestDaliDE::TestDaliDE;
    // Keeps the pair instead of passing it to the base class, so a test can check both the query
    // number and the level, and also that a failed poll stores nothing.
    void StorePollReply(uint32_t query, uint32_t answer) override { stored.emplace_back(query, answer); }
    std::vector<std::pair<uint32_t, uint32_t>> stored;
};

// Fixture with one device on a recording line. Replies are scripted through line->replies, and
// what the code under test does is read back from line->frames, line->events, line->queued and the
// captured log.
class OperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dalitest::RegisterDaliProducts();
        CaptureLog();
        // The expected log lines include detail messages of the subnet feature, so its level is
        // opened here. The member initialiser of savedEntry has run before SetUp, so it still
        // holds the earlier setting for TearDown to put back.
        LetThrough(DF_SUBNETS, DL_DETAIL);
        MakeBed();
    }
    void TearDown() override
    {
        GetDiagnostics().SetFeatureEntry(DF_SUBNETS, savedEntry);
        bed.reset();
    }
    // Table tests also call this for each case, because status bits, poll index and events would
    // otherwise carry over. The old bed is destroyed by the assignment, so device and line are
    // reassigned at once and pointers copied from them earlier are no longer valid.
    void MakeBed()
    {
        bed = std::make_unique<DaliDeviceTestBed>();
        device = bed->device;
        line = bed->subnet;
        // The design and the device hold the same image.
        device->ResetE2Image(false);
        // Drops whatever the setup has queued, so a test that counts queued entries sees just its
        // own.
        line->queued.clear();
    }
    // One transaction: the frames it queues, then the replies handed back. What CreateTransaction answered.
    uint32_t Exchange(COperation& operation, std::vector<uint32_t> replies)
    {
        // Clearing first leaves exactly the frames of this transaction in line->frames. The caller
        // can inspect them after the return, since handling the replies does not clear them.
        line->frames.clear();
        const uint32_t answer = operation.CreateTransaction();
        line->replies = std::move(replies);
        // A finished operation answers with its result and has queued nothing, so there is no
        // reply to hand back. Otherwise the first reply goes in as the argument, and the further
        // slots stay readable through the line.
        if (answer == COperation::kResultRunning)
            operation.HandleTransaction(line->GetReply(0));
        return answer;
    }

    // Initialised while the fixture is constructed, before SetUp changes the entry. Moving this
    // into SetUp after LetThrough would save the changed level and leak it into later tests.
    DiagnosticsFeatureEntry savedEntry = GetDiagnostics().GetFeatureEntry(DF_SUBNETS);
    std::unique_ptr<DaliDeviceTestBed> bed;
    TestDaliDE* device = nullptr;
    dalitest::DaliSubnetBranch* line = nullptr;
};

// ---- The base ------------------------------------------------------------------------------------

TEST_F(OperationTest, ConstructionTakesTheDeviceAndTheLine)
{
    line->systemSize = 40;
    Probe op(device, line);
    EXPECT_EQ(op.GetShortAddress(), kA);
    EXPECT_EQ(op.GetDestination(), kDestination);
    EXPECT_EQ(op.GetSystemSize(), 40);
    EXPECT_EQ(op.GetState(), COperation::kStateFirst);
    EXPECT_EQ(op.GetResult(), 0u);
    EXPECT_EQ(op.GetPriority(), COperation::kDefaultPriority);
    EXPECT_TRUE(op.IsInterruptible());

    // A null device is allowed: the operation then belongs to the line itself. Address and
    // destination both become 0xFF, and it still starts in the first state, unlike an operation
    // without a line.
    Probe lineOwn(nullptr, line);
    EXPECT_EQ(lineOwn.GetShortAddress(), 0xFF);
    EXPECT_EQ(lineOwn.GetDestination(), 0xFF);
    EXPECT_EQ(lineOwn.GetState(), COperation::kStateFirst);

    // Without a line it is finished from the start and ends at its first transaction.
    Probe lost(device, nullptr);
    EXPECT_TRUE(lost.IsFinished());
    // With no line to ask, the size falls back to 64. The missing line also raises one assert, but
    // the object stays usable enough to be asked for a transaction.
    EXPECT_EQ(lost.GetSystemSize(), 64);
    EXPECT_EQ(standin::AssertsIn("Operation"), 1u);
    EXPECT_NE(lost.CreateTransaction(), COperation::kResultRunning);
}

TEST_F(OperationTest, RetrySendsAStateAtMostFiveTimes)
{
    // Retry takes the state to repeat, the state to enter on giving up, and the limit of sendings.
    // The first sending counts, so a limit of 5 gives four false answers with counts 1 to 4, and
    // the fifth call answers true and moves to state 7.
    Probe op(device, line);
    op.SetState(3);
    for (uint32_t sending = 1; sending < 5; ++sending) {
        EXPECT_FALSE(op.Retry(3, 7, 5)) << sending;
        EXPECT_EQ(op.GetState(), 3u);
        EXPECT_EQ(op.GetRetryCount(3), sending);
    }
    EXPECT_TRUE(op.Retry(3, 7, 5));
    EXPECT_EQ(op.GetState(), 7u);
    EXPECT_EQ(LinesContaining("ReTrying State 3").size(), 4u);
    ASSERT_EQ(LinesContaining("ReTry of State 3 Abandoned").size(), 1u);
    // The escape is split into two literals because a hex escape takes in all hex digits that
    // follow: "\x1b31m" would be read as one oversized character instead of ESC followed by "31m".
    EXPECT_EQ(LinesContaining("ReTry of State 3 Abandoned")[0].find("\x1b" "31m") != std::string::npos, true);

    // Each state counts on its own; entering a state starts its count again.
    EXPECT_FALSE(op.Retry(4, 0, 5));
    EXPECT_EQ(op.GetRetryCount(4), 1u);
    // SetState clears the counter of the state it enters. Retry has to stay in the state without
    // going through that reset, or the count would never reach the limit.
    op.SetState(3);
    EXPECT_EQ(op.GetRetryCount(3), 0u);
    EXPECT_FALSE(op.Retry(3, 0, 5));

    // A state without a counter gives up at once.
    EXPECT_TRUE(op.Retry(40, 0, 5));
    // The state to enter on giving up was 0, and 0 is the finished state. An out-of-range state
    // number therefore ends the operation on the first call, with one assert, rather than
    // repeating without a count.
    EXPECT_TRUE(op.IsFinished());
    EXPECT_EQ(standin::AssertsIn("Operation"), 1u);
}

TEST_F(OperationTest, CheckReplyPassesDataAndRetriesTheRestBeforeReporting)
{
    // The reply codes above a data byte are 256 for no reply, 257 for several replies, 258 for a
    // slot that does not exist and 259 for a failed sending. The strict flag changes what silence
    // means: non-compliance (794) instead of a missing device (776).
    struct Case {
        const char* name;
        uint32_t reply;
        bool strict;
        bool alreadyMissing;
        EventList events;
        uint32_t result;
        const char* log;
    };
    const std::vector<Case> cases{
        {"no reply, strict", 256, true, false, {{794, kParameter}}, 0,
         "status set to NSNonCompliant(DALI COMPLIANCE)"},
        {"no reply", 256, false, false, {{776, kParameter}}, 0,
         "\x1b" "31mCOperationDiscover::CheckReply() device at address 6 has gone missing"},
        {"no reply, already missing", 256, false, true, {}, 0, nullptr},
        {"several replies", 257, false, false, {{768, kParameter}}, 5, nullptr},
        {"no such slot", 258, false, false, {}, 0, nullptr},
        {"failed", 259, true, false, {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Silence marks the device as non-compliant or missing, and a device already marked
        // missing is not reported again. A fresh bed keeps one case from suppressing the event of
        // the next.
        MakeBed();
        CaptureLog();
        line->lineId = 2;
        if (c.alreadyMissing)
            device->SetNodeStatus(CBaseDaliDE::kStatusMissing, 2);
        Probe op(device, line);
        op.SetState(2);
        line->replies = {c.reply};
        // Four sendings pass silently: the state stays 2 and no event appears. The fifth call
        // below still answers false, but it ends the operation and brings the event, so false
        // alone does not tell a caller whether to go on.
        for (uint32_t sending = 1; sending < 5; ++sending) {
            EXPECT_FALSE(op.CheckReply(c.strict, 0)) << c.name;
            EXPECT_EQ(op.GetState(), 2u) << c.name;
            EXPECT_TRUE(line->events.empty()) << c.name;
        }
        EXPECT_FALSE(op.CheckReply(c.strict, 0)) << c.name;
        EXPECT_TRUE(op.IsFinished()) << c.name;
        EXPECT_EQ(Events(*line), c.events) << c.name;
        // Several replies leave result 5, whereas silence ends with result 0 here. CheckReplies
        // differs on this point: there an unaccepted silence also ends with 5.
        EXPECT_EQ(op.GetResult(), c.result) << c.name;
        if (c.log != nullptr) {
            EXPECT_EQ(LinesContaining(c.log).size(), 1u) << c.name;
        }
        const bool noReply = c.reply == 256;
        EXPECT_EQ(op.HasSeenNonCompliance(), noReply && c.strict) << c.name;
        EXPECT_EQ((device->GetNodeStatus() & COperation::kStatusNonCompliant) != 0, noReply && c.strict) << c.name;
        EXPECT_EQ(op.HasGoneMissing(), noReply && !c.strict) << c.name;
        EXPECT_EQ(device->IsMissing() || (device->GetNodeStatus() & CBaseDaliDE::kStatusMissing) != 0,
                  (noReply && !c.strict) || c.alreadyMissing)
            << c.name;
        // Only the missing slot is called abnormal, at each of its sendings.
        EXPECT_EQ(LinesContaining("3 CheckReply:Got Abnormal QueryNot").size(), c.reply == 258 ? 5u : 0u) << c.name;
    }

    // Data passes at once, 0 included.
    for (const uint32_t data : {0u, 0x42u, 255u}) {
        Probe op(device, line);
        // The second argument of CheckReply is the slot index. Slot 1 holds the value under test,
        // and slot 0 is filled with 0x10 so that reading the wrong slot would not go unnoticed for
        // a failure code.
        line->replies = {0x10, data};
        EXPECT_TRUE(op.CheckReply(true, 1)) << data;
        EXPECT_EQ(op.GetRetryCount(1), 0u);
    }
}

TEST_F(OperationTest, CheckRepliesFindsTheFirstFailureAndRetriesOnlyMissingOrSeveral)
{
    // The answer is the last reply when all counted slots hold data, otherwise the first failure.
    // With {0x10, 256, 0x30} and silence accepted it is 256 at once, although data follows. With
    // count 3 and two replies, slot 2 does not exist and gives 258.
    struct Case {
        // Slots past the count are ignored: in {0x10, 0x20, 256} with count 2 the silent third
        // slot does no harm and the answer is 0x20. A count of 0 has no last reply and gives 258.
        std::vector<uint32_t> replies;
        uint32_t count;
        // Accepting silence covers 256 alone. Several replies (257) are still sent five times and
        // reported with this flag set.
        bool acceptNoReply;
        uint32_t answer;
        uint32_t sendings;
        EventList events;
        uint32_t result;
    };
    const std::vector<Case> cases{
        {{0x10, 0x20}, 2, false, 0x20, 1, {}, 0},
        {{0x10, 0x20, 256}, 2, false, 0x20, 1, {}, 0},
        {{0x10, 256, 0x30}, 3, true, 256, 1, {}, 0},
        {{0x10, 0x20}, 3, false, 258, 1, {}, 0},
        {{0x10}, 0, false, 258, 1, {}, 0},
        {{0x10, 259}, 2, false, 259, 1, {}, 0},
        {{0x10, 256}, 2, false, 256, 5, {{776, kParameter}}, 5},
        {{257, 0x10}, 2, true, 257, 5, {{768, kParameter}}, 5},
    };
    for (const Case& c : cases) {
        line->events.clear();
        Probe op(device, line);
        op.SetState(4);
        line->replies = c.replies;
        uint32_t sendings = 0;
        uint32_t answer = 0;
        // The helper answers kReplyRetrying for the first four sendings and the failure code
        // itself on the fifth. The bound of 10 turns an endless retry into a failed expectation
        // instead of a hanging test.
        do {
            ++sendings;
            answer = op.CheckReplies(c.acceptNoReply, c.count);
        } while (answer == COperation::kReplyRetrying && sendings < 10);
        EXPECT_EQ(answer, c.answer) << c.replies[0] << " of " << c.count;
        EXPECT_EQ(sendings, c.sendings) << c.replies[0] << " of " << c.count;
        EXPECT_EQ(Events(*line), c.events) << c.replies[0] << " of " << c.count;
        EXPECT_EQ(op.GetResult(), c.result) << c.replies[0] << " of " << c.count;
        // Five sendings mean the helper gave up and moved to state 0, finished. In the other cases
        // it leaves state 4 alone, even for 258 and 259, so going on or ending is up to the
        // caller.
        EXPECT_EQ(op.GetState(), c.sendings == 5 ? 0u : 4u) << c.replies[0] << " of " << c.count;
    }
}

TEST_F(OperationTest, FrameHelpersQueueTheirFrames)
{
    struct Case {
        const char* name;
        // The lambdas capture nothing, which lets them convert to this plain function pointer.
        // Whatever a case needs must therefore be a constant or a local of the lambda.
        void (*send)(Probe&);
        // Memory addresses are split into bytes: 0x123 sends 0x23, then 0x01, and the high byte is
        // left out when it is 0 unless forced. Bank location 0x4102 sends bank 0x41, then offset
        // 0x02. The query frame is then repeated once per byte to read.
        Frames frames;
    };
    const std::vector<Case> cases{
        {"E2 read, low address", [](Probe& op) { op.ReadDeviceMemory(kDestination, 0x23, 2, 154, false); },
         {{0x50, 0xA3, 0x23}, {0x5C, kDestination, 154}, {0x5C, kDestination, 154}}},
        {"RAM read, high address", [](Probe& op) { op.ReadDeviceMemory(kDestination, 0x123, 1, 155, false); },
         {{0x50, 0xA3, 0x23}, {0x58, 0xC5, 0x01}, {0x5C, kDestination, 155}}},
        {"forced high byte", [](Probe& op) { op.ReadDeviceMemory(kDestination, 0x23, 1, 154, true); },
         {{0x50, 0xA3, 0x23}, {0x58, 0xC5, 0x00}, {0x5C, kDestination, 154}}},
        {"memory bank read", [](Probe& op) { op.ReadMemoryBank(kDestination, 0x4102, 2); },
         {{0x50, 0xC3, 0x41}, {0x50, 0xA3, 0x02}, {0x54, kDestination, 197}, {0x54, kDestination, 197}}},
        {"memory bank write",
         [](Probe& op) {
             const uint8_t data[4]{1, 2, 3, 4};
             op.WriteMemoryBank(data, 0x4005);
         },
         {{0xD0, 0xC3, 0x40},
          {0xD0, 0xA3, 0x05},
          {0xD0, kDestination, 129},
          {0x50, 0xC9, 1},
          {0x50, 0xC9, 2},
          {0x50, 0xC9, 3},
          {0x50, 0xC9, 4}}},
        {"program and verify", [](Probe& op) { op.ProgramShortAddress(0x07ABCDEF, true); },
         {{0x50, 0xB1, 0xAB}, {0x50, 0xB3, 0xCD}, {0x50, 0xB5, 0xEF}, {0x50, 0xB7, 15}, {0x54, 0xBB, 0}}},
        {"remove the address", [](Probe& op) { op.ProgramShortAddress(0xFFABCDEF, false); },
         {{0x50, 0xB1, 0xAB}, {0x50, 0xB3, 0xCD}, {0x50, 0xB5, 0xEF}, {0x50, 0xB7, 0xFF}, {0x50, 0xA1, 0}}},
    };
    for (const Case& c : cases) {
        Probe op(device, line);
        line->frames.clear();
        c.send(op);
        EXPECT_EQ(Describe(line->frames), Describe(c.frames)) << c.name;
    }
    Probe programming(device, line);
    // The top byte is the short address and the lower three go out one per frame. For 0x07ABCDEF
    // that is 0xAB, 0xCD, 0xEF and then 2 * 7 + 1 = 15, while an address of 0xFF is sent as 0xFF
    // unchanged. Programming also stops the operation from being interruptible.
    programming.ProgramShortAddress(0x01000000, false);
    EXPECT_FALSE(programming.IsInterruptible());

    // Every bank starts with two header bytes.
    EXPECT_EQ(Probe::PanelDataLocation(0), 0x4002u);
    EXPECT_EQ(Probe::PanelDataLocation(127), 0x4081u);
    EXPECT_EQ(Probe::PanelDataLocation(128), 0x4102u);
    // Each bank carries 128 data bytes, counted from bank 0x40. Position 300 is 2 * 128 + 44, so
    // it lands in bank 0x42 at offset 44 + 2 = 46 (0x2E).
    EXPECT_EQ(Probe::PanelDataLocation(300), 0x422Eu);
}

TEST_F(OperationTest, TheDevicePointerFollowsTheLinesChildAtTheAddress)
{
    Probe op(device, line);
    EXPECT_TRUE(op.ValidateDevice());
    EXPECT_TRUE(LinesContaining("Pointer Changed").empty());

    // Another node took the address.
    std::unique_ptr<CXNode> taken(line->RemoveSubNodeUsingNodeID(kA, false));
    TestDaliDE* newcomer = bed->AddDevice(dalitest::kSensorKind, kA);
    // The removed node is still held by the unique_ptr, so the operation's old pointer refers to a
    // living object. It is replaced because the line's child at the address differs, and
    // validation succeeds with the newcomer.
    EXPECT_TRUE(op.ValidateDevice());
    EXPECT_EQ(op.GetDevice(), newcomer);
    EXPECT_EQ(LinesContaining("Pointer Changed for Address 6").size(), 1u);

    // Nobody at the address: the operation ends.
    std::unique_ptr<CXNode> alsoTaken(line->RemoveSubNodeUsingNodeID(kA, false));
    EXPECT_FALSE(op.ValidateDevice());
    EXPECT_TRUE(op.IsFinished());
    EXPECT_EQ(op.GetDevice(), nullptr);
    EXPECT_EQ(LinesContaining("Operation Pointer is NULL for Address 6").size(), 1u);
    EXPECT_EQ(standin::AssertsIn("Operation"), 1u);

    // The operations then end at once instead of claiming a transaction they never queued.
    TestDaliDE* leaving = bed->AddDevice(dalitest::kSensorKind, 9);
    COperationPollControl poll(leaving, line);
    COperationDeleteAction deletion(leaving, line);
    COperationPollLux lux(leaving, line);
    // The node leaves after the three operations were built but before their first transaction,
    // which is when each looks up its device again. They must end with 0 and queue nothing, since
    // no reply would ever arrive for them.
    std::unique_ptr<CXNode> gone(line->RemoveSubNodeUsingNodeID(9, false));
    line->frames.clear();
    EXPECT_EQ(poll.CreateTransaction(), 0u);
    EXPECT_EQ(deletion.CreateTransaction(), 0u);
    EXPECT_EQ(lux.CreateTransaction(), 0u);
    EXPECT_TRUE(line->frames.empty());
}

// ---- The control poll ----------------------------------------------------------------------------

TEST_F(OperationTest, APollTakesTheNextE2AddressAndRestartsPastTheImage)
{
    const uint32_t size = device->GetFieldLength(CBaseDaliDE::kE2Field);
    ASSERT_EQ(size, 256u);
    struct Case {
        uint16_t index;
        uint32_t pollAddress;
        uint16_t next;
    };
    // The constructor takes the shared poll index and moves it on, so successive polls walk
    // through the image. With 256 bytes, 255 is the last valid address and the next index wraps to
    // 0. An index of 256 or 300 polls address 0 and leaves 1.
    for (const Case c : {Case{22, 22, 23}, Case{255, 255, 0}, Case{256, 0, 1}, Case{300, 0, 1}}) {
        device->m_PollIndex = c.index;
        COperationPollControl poll(device, line);
        EXPECT_EQ(poll.GetPollAddress(), c.pollAddress) << c.index;
        EXPECT_EQ(device->m_PollIndex, c.next) << c.index;
    }
    // The log counts memory addresses from 1 as well, so "E2 address 1" is address 0. It appears
    // twice, for the indexes 256 and 300.
    EXPECT_EQ(LinesContaining("COperationPollControl::COperationPollControl() address 6, E2 address 1").size(), 2u);
}

// State 1 compares the checksum and is used for the version 4 devices only, state 2 compares one
// memory byte, and state 3 looks for a load. State 3 is reached when the poll address is a
// multiple of 16: 0, 16, 32, 48 and 64 here, but not 5 or 17.
TEST_F(OperationTest, AMatchingPollEndsQuietlyAndEverySixteenthAddressLooksForALoad)
{
    struct Case {
        bool version4;
        uint16_t pollAddress;
        // Silence (256) is the good answer to the load query. A data byte such as 0x40 or a
        // collision of replies (257) both mean that something answered, and give event 771 with
        // result 5 at the first sending.
        uint32_t loadReply; // 0 when the load check is not reached
        std::vector<uint8_t> states;
        EventList events;
        uint32_t result;
    };
    const std::vector<Case> cases{
        {true, 17, 0, {1, 2}, {}, 0},
        {true, 16, 256, {1, 2, 3}, {}, 0},
        {false, 0, 256, {2, 3}, {}, 0},
        {false, 32, 0x40, {2, 3}, {{771, kParameter}}, 5},
        {true, 48, 257, {1, 2, 3}, {{771, kParameter}}, 5},
        // No slot says nothing about a load.
        {false, 64, 258, {2, 3}, {}, 0},
        {false, 5, 0, {2}, {}, 0},
    };
    for (const Case& c : cases) {
        MakeBed();
        CaptureLog();
        device->SetSoftwareVersion(c.version4 ? 0x4000000 : 0x3000000);
        // Sets one of the mismatch bits beforehand, so the check after the loop proves that a
        // matching poll clears it rather than that it was never set.
        device->SetNodeStatus(0x08, 2);
        device->m_PollIndex = c.pollAddress;
        COperationPollControl poll(device, line);
        const uint8_t checksum = device->GetFieldChecksum(CBaseDaliDE::kE2Field);
        std::vector<uint8_t> states;
        while (!poll.IsFinished() && states.size() < 10) {
            const auto state = static_cast<uint8_t>(poll.GetState());
            states.push_back(state);
            // Feeds back what the device image really holds for the state being polled, so states
            // 1 and 2 match and the poll advances. State 3 gets the scripted load reply.
            const uint32_t reply = state == 1 ? checksum : state == 2 ? device->E2(c.pollAddress) : c.loadReply;
            ASSERT_EQ(Exchange(poll, {reply}), COperation::kResultRunning);
            const Frames expected = state == 1   ? Frames{{0x5C, kDestination, 156}}
                                    : state == 2 ? Frames{{0x50, 0xA3, static_cast<uint16_t>(c.pollAddress)},
                                                          {0x5C, kDestination, 154}}
                                                 : Frames{{0x54, kDestination, 151}};
            EXPECT_EQ(Describe(line->frames), Describe(expected)) << c.pollAddress << " state " << unsigned{state};
        }
        EXPECT_EQ(states, c.states) << c.pollAddress;
        EXPECT_EQ(Events(*line), c.events) << c.pollAddress;
        EXPECT_EQ(poll.CreateTransaction(), c.result) << c.pollAddress;
        // A matching byte clears the poll's mismatch bits.
        EXPECT_EQ(device->GetNodeStatus() & 0x0C, 0u) << c.pollAddress;
        EXPECT_EQ(LinesContaining("checksum match").size(), c.version4 ? 1u : 0u) << c.pollAddress;
        EXPECT_EQ(LinesContaining("Found Load at control address @ 6").size(), c.result == 5 ? 1u : 0u);
    }
}

TEST_F(OperationTest, AMismatchWithUnsentChangesQueuesTheWriteAndEndsQuietly)
{
    struct Case {
        bool version4;
        const char* log;
    };
    for (const Case c : {Case{true, "Poll CSum: Bailing out as a write is pending"},
                         Case{false, "Poll E2: Bailing out as a write is pending"}}) {
        MakeBed();
        CaptureLog();
        device->SetSoftwareVersion(c.version4 ? 0x4000000 : 0);
        device->m_PollIndex = 40;
        // The design changed a byte the device does not have yet.
        device->SetImageByte(60, static_cast<uint8_t>(device->E2(60) ^ 0xFF));
        // The poll looks at byte 40, while the unsent change is at byte 60. Any difference between
        // design and device is enough to explain a mismatch, so it queues the write instead of
        // retrying or reporting.
        COperationPollControl poll(device, line);
        const uint32_t wrong = c.version4 ? (device->GetFieldChecksum(CBaseDaliDE::kE2Field) ^ 1u)
                                          : (device->E2(40) ^ 1u);
        ASSERT_EQ(Exchange(poll, {wrong}), COperation::kResultRunning);
        EXPECT_TRUE(poll.IsFinished()) << c.log;
        // The mismatch ends the poll after a single sending: the retry count is still 0, there is
        // no event and the result is 0. The following write is expected to bring both sides
        // together.
        EXPECT_EQ(poll.GetRetryCount(c.version4 ? 1 : 2), 0u) << c.log;
        EXPECT_TRUE(line->events.empty()) << c.log;
        EXPECT_EQ(poll.CreateTransaction(), 0u) << c.log;
        EXPECT_NE(device->GetPendingWork() & CBaseDaliDE::kWorkWriteImage, 0u) << c.log;
        EXPECT_EQ(LinesContaining(c.log).size(), 1u) << c.log;
    }
}

TEST_F(OperationTest, AMismatchWithoutChangesIsRetriedThenReportedAsAMismatch)
{
    struct Case {
        bool version4;
        uint32_t event;
        const char* log;
    };
    for (const Case c : {Case{true, 769, "address 6 checksum mismatch returned "},
                         Case{false, 770, "E2 mismatch @ 6 returned = "}}) {
        MakeBed();
        CaptureLog();
        device->SetSoftwareVersion(c.version4 ? 0x4000000 : 0);
        device->m_PollIndex = 40;
        COperationPollControl poll(device, line);
        const uint32_t state = poll.GetState();
        // Flipping the lowest bit guarantees a reply that differs from the expected byte whatever
        // the image contains. The same wrong value comes back at each sending.
        const uint32_t wrong = c.version4 ? (device->GetFieldChecksum(CBaseDaliDE::kE2Field) ^ 1u)
                                          : (device->E2(40) ^ 1u);
        uint32_t sendings = 0;
        while (!poll.IsFinished() && sendings < 10) {
            ++sendings;
            EXPECT_TRUE(line->events.empty()) << c.log;
            ASSERT_EQ(Exchange(poll, {wrong}), COperation::kResultRunning);
            if (!poll.IsFinished()) {
                // The poll stays in its starting state through the retries. A version 4 device
                // with a wrong checksum never gets as far as comparing the memory byte.
                EXPECT_EQ(poll.GetState(), state);
            }
        }
        EXPECT_EQ(sendings, 5u) << c.log;
        EXPECT_EQ(Events(*line), (EventList{{c.event, kParameter}})) << c.log;
        EXPECT_EQ(poll.CreateTransaction(), COperation::kResultMismatch) << c.log;
        // Design and device hold the same image here, so the poll reports the mismatch and does
        // not ask for a write, in contrast to the case with unsent changes.
        EXPECT_EQ(device->GetPendingWork() & CBaseDaliDE::kWorkWriteImage, 0u) << c.log;
        EXPECT_EQ(LinesContaining(c.log).size(), 1u) << c.log;
    }
}

TEST_F(OperationTest, ADevicesPollThatStartsPastStateOneIsQueuedToo)
{
    // A device without a checksum starts at the memory byte.
    device->SetSoftwareVersion(0);
    // Stands in for the line's own factory, so the device gets a real control poll when it asks
    // for one. Version 0 makes that poll begin at the memory byte, and it must be queued with its
    // address and priority all the same.
    line->makeOperation = [this](const OperationRequest& request, CBaseDaliDE& owner) -> COperation* {
        EXPECT_EQ(request.kind, OperationKind::PollControl);
        return new COperationPollControl(&owner, line);
    };
    ASSERT_TRUE(device->StartPollControl());
    ASSERT_NE(device->GetOperation(), nullptr);
    EXPECT_EQ(device->GetOperation()->GetState(), COperationPollControl::kStateMemoryByte);
    ASSERT_EQ(line->queued.size(), 1u);
    EXPECT_EQ(line->queued[0].shortAddress, kA);
    EXPECT_EQ(line->queued[0].priority, COperation::kDefaultPriority);
}

// ---- Removing a device and the light-sensor poll -------------------------------------------------

TEST_F(OperationTest, DeletingADeviceRemovesItsAddressOrResetsASwitch)
{
    // The frames depend on the kind of device. The sensor at address 9 (destination 19) is first
    // sent 255 and then told to take it, while the switch at address 12 (destination 25) gets a
    // single frame.
    struct Case {
        uint32_t subFamily;
        uint8_t address;
        Frames frames;
    };
    const std::vector<Case> cases{
        {dalitest::kSensorKind, 9, {{0x50, 0xA3, 255}, {0xD0, 19, 128}}},
        {dalitest::kSwitchKind, 12, {{0xD0, 25, 32}}},
    };
    for (const Case& c : cases) {
        TestDaliDE* target = bed->AddDevice(c.subFamily, c.address);
        COperationDeleteAction deletion(target, line);
        line->frames.clear();
        EXPECT_EQ(deletion.CreateTransaction(), COperation::kResultRunning) << c.subFamily;
        EXPECT_EQ(Describe(line->frames), Describe(c.frames)) << c.subFamily;
        // The deletion ignores the missing answer: 256 neither causes a retry nor keeps the node.
        // The child is taken off the line after this one transaction, so target should not be used
        // from here on.
        deletion.HandleTransaction(256);
        EXPECT_TRUE(deletion.IsFinished());
        EXPECT_EQ(line->GetChild(c.address), nullptr) << c.subFamily;
        EXPECT_EQ(line->removedChildren.back(), c.address);
    }
    EXPECT_EQ(line->GetChild(kA), device);
}

using linetest::TestLine;

TEST(OperationLineTest, TheLineMakesThePollsAndTheDeletionAndADeletedDeviceLeavesTheLine)
{
    dalitest::RegisterDaliProducts();
    CaptureLog();
    standin::StandInTree tree;
    auto* line = tree.Add(tree.router, std::make_unique<TestLine>(CProductId(CDaliSubnet::kSubFamily, 0), 0, nullptr));
    auto* device = tree.Add(line, std::make_unique<TestDaliDE>(dalitest::kSensorKind, kA));
    device->SetDefaults(0);
    auto* neighbour = tree.Add(line, std::make_unique<TestDaliDE>(dalitest::kSensorKind, 6));
    neighbour->SetDefaults(0);
    // Gives the device child nodes, so that the deletion at the end has to remove a node with a
    // subtree and not just a leaf.
    device->setupKeyCount = 2;
    device->SetupKeys();
    ASSERT_GT(device->GetChildCount(), 0u);

    struct Case {
        OperationKind kind;
        bool made;
    };
    for (const Case c : {Case{OperationKind::PollControl, true}, Case{OperationKind::DeleteAction, true},
                         Case{OperationKind::PollLux, true}, Case{OperationKind::Read, true},
                         Case{OperationKind::Write, true}, Case{OperationKind::WriteMap, true}}) {
        OperationRequest request;
        request.kind = c.kind;
        // The operations of this loop are made for the neighbour and destroyed right away without
        // being started. The device itself stays untouched for the deletion below.
        std::unique_ptr<COperation> made(line->CreateOperation(request, *neighbour));
        EXPECT_EQ(made != nullptr, c.made) << static_cast<int>(c.kind);
    }
    OperationRequest request;
    request.kind = OperationKind::DeleteAction;
    COperation* deletion = line->CreateOperation(request, *device);
    ASSERT_NE(dynamic_cast<COperationDeleteAction*>(deletion), nullptr);

    // Without a queue thread the line carries the work out at once: the frames
    // go out, come back, and the device's node and its operation are gone.
    const size_t asserts = AllAsserts();
    // Starts the deletion and runs it to its end before returning. Both device and deletion are
    // dangling afterwards, which is why the checks below go through the line and the neighbour.
    device->SetOperation(deletion);
    EXPECT_EQ(line->GetChild(kA), nullptr);
    EXPECT_EQ(line->GetChild(6), neighbour);
    EXPECT_EQ(line->GetPendingCount(), 0u);
    EXPECT_EQ(line->GetCurrentAddress(), CDaliSubnet::kNoAddress);
    EXPECT_EQ(AllAsserts(), asserts);
}

TEST_F(OperationTest, TheLightSensorPollStoresTheActualLevel)
{
    auto* panel = bed->tree.Add(line, std::make_unique<LuxPanel>(dalitest::kSensorKind, 8));
    panel->SetDefaults(0);
    COperationPollLux lux(panel, line);
    EXPECT_EQ(Exchange(lux, {77}), COperation::kResultRunning);
    // Address 8 gives the destination 2 * 8 + 1 = 17. The same query number, 160, is handed to the
    // panel together with the answer, so the pair stored is {160, 77}.
    EXPECT_EQ(Describe(line->frames), Describe(Frames{{0x54, 17, 160}}));
    EXPECT_EQ(panel->stored, (std::vector<std::pair<uint32_t, uint32_t>>{{160, 77}}));
    EXPECT_TRUE(lux.IsFinished());
    EXPECT_EQ(lux.CreateTransaction(), 0u);

    // No answer: sent five times, then the panel is missing.
    COperationPollLux silent(panel, line);
    uint32_t sendings = 0;
    // Five calls claim a running transaction. The sixth finds the operation finished, returns its
    // result and is not counted, which leaves sendings at 5.
    while (Exchange(silent, {256}) == COperation::kResultRunning && sendings < 10)
        ++sendings;
    EXPECT_EQ(sendings, 5u);
    // The failure code 256 must not reach the panel as a level: the one entry is still the 77 from
    // the first poll.
    EXPECT_EQ(panel->stored.size(), 1u);
    EXPECT_EQ(Events(*line), (EventList{{776, static_cast<uint16_t>(17 << 8)}}));
    EXPECT_NE(panel->GetNodeStatus() & CBaseDaliDE::kStatusMissing, 0u);
    EXPECT_EQ(LinesContaining("ReTry of State 1 Abandoned").size(), 1u);
    EXPECT_EQ(LinesContaining("device at address 9 has gone missing").size(), 1u);
}

} // namespace
