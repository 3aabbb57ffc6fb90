// The DALI line engine against the simulated line: the packets a command
// makes, the replies a transaction gets back, the pending list, the driver
// states, deferred system messages, the history words and bad interface bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <memory>
#include <vector>

#include "devices/HistoryBaseDE.h"
#include "devices/Operation.h"
#include "foundation/CSLock.h"
#include "model/SysXMessageNames.h"
#include "model/XNode.h"
#include "subnets/DaliSubnet.h"
#include "tests/support/LineTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/StandInNodes.h"

namespace {

using simdali::SimDaliLine;
using simdali::SimLineSubnet;

using Bytes = std::vector<uint8_t>;
using linetest::HistoryWords;

struct Frame {
    uint8_t flags;
    uint8_t address;
    uint32_t command;
};

// What a scripted operation saw of its one transaction.
struct OperationRecord {
    std::vector<uint32_t> replies;
    uint32_t transactions = 0;
    bool deleted = false;
};

// The line's own operation: one packet of the given frames, then done. It
// reads as many reply slots as the packet has queries.
class ScriptedOperation : public COperation {
public:
    ScriptedOperation(CDaliSubnet& line, std::vector<Frame> frames, std::shared_ptr<OperationRecord> record,
                      bool interruptible = true)
        : COperation(nullptr, &line), m_Line(line), m_Frames(std::move(frames)), m_Record(std::move(record))
    {
        m_bInterruptible = interruptible;
    }
    ~ScriptedOperation() override { m_Record->deleted = true; }

    uint32_t CreateTransaction() override
    {
        if (m_Record->transactions != 0)
            return 2;
        for (const Frame& frame : m_Frames)
            m_Line.SendDaliFrame(frame.flags, frame.address, frame.command);
        return kResultRunning;
    }
    void HandleTransaction(uint32_t /*reply*/) override
    {
        ++m_Record->transactions;
        uint32_t queries = 0;
        for (const Frame& frame : m_Frames)
            if (frame.flags & CDaliSubnet::kFlagReplyExpected)
                ++queries;
        for (uint32_t i = 0; i < queries; ++i)
            m_Record->replies.push_back(m_Line.GetReply(i));
    }

private:
    CDaliSubnet& m_Line;
    std::vector<Frame> m_Frames;
    std::shared_ptr<OperationRecord> m_Record;
};

constexpr uint8_t kQuery = 0x54;
constexpr uint8_t kQueryActualLevel = 0xA0;

uint8_t CommandAddress(uint8_t shortAddress)
{
    return static_cast<uint8_t>(2 * shortAddress + 1);
}

// ---- The packet of a command ------------------------------------------------------------------

class UnstartedLine : public ::testing::Test {
protected:
    SimDaliLine bus;
    SimLineSubnet line{bus};

    Bytes Packet() const
    {
        const uint8_t* packet = line.GetTransmitPacket();
        return Bytes(packet, packet + packet[0] + 1);
    }
};

TEST_F(UnstartedLine, ACommandWordBecomesTheFramesTheGearNeeds)
{
    struct Case {
        uint32_t command;
        Bytes packet;
    };
    const uint8_t a = 0x0B;
    const Case cases[] = {
        // A plain command: one frame.
        {0x0005, {3, 0x50, a, 0x05}},
        // DTR1 0x34, DTR0 0x56, device type 8, opcode 0xE7.
        {0x345608E7, {12, 0x51, 0xC3, 0x34, 0x50, 0xA3, 0x56, 0x50, 0xC1, 0x08, 0x50, a, 0xE7}},
        // DTR0 before the command.
        {0x001201F2, {9, 0x50, 0xA3, 0x12, 0x50, 0xC1, 0x01, 0x50, a, 0xF2}},
        // Both DTRs read back.
        {0x000004F0, {12, 0x50, 0xC1, 0x04, 0x50, a, 0xF0, 0x54, a, 0x98, 0x54, a, 0x9C}},
        {0x000004F7, {9, 0x50, 0xC1, 0x04, 0x50, a, 0xF7, 0x54, a, 0x98}},
        // A colour exchange of one frame reads nothing back; of two, DTR0.
        {0x005208FA, {9, 0x50, 0xA3, 0x52, 0x50, 0xC1, 0x08, 0x50, a, 0xFA}},
        {0x004008FA, {12, 0x50, 0xA3, 0x40, 0x50, 0xC1, 0x08, 0x50, a, 0xFA, 0x54, a, 0x98}},
    };
    for (const Case& c : cases) {
        line.ResetDriverState();
        const uint32_t appended = line.SendDaliFrame(0x50, a, c.command);
        EXPECT_EQ(Packet(), c.packet) << std::hex << c.command;
        EXPECT_EQ(appended, c.packet[0] / 3u) << std::hex << c.command;
        EXPECT_TRUE(line.IsPacketPending());
    }
}

TEST_F(UnstartedLine, ANinthFrameIsRefused)
{
    for (uint32_t i = 0; i < 8; ++i)
        ASSERT_EQ(line.SendDaliFrame(0x50, 0xFF, 0x05), 1u);
    EXPECT_EQ(line.SendDaliFrame(0x50, 0xFF, 0x06), 0u);
    EXPECT_EQ(line.GetFrameCount(), 8u);
    EXPECT_EQ(line.GetTransmitPacket()[0], 24u);
}

TEST_F(UnstartedLine, WithoutAThreadTheWorkRunsAtOnceAndLoopsBack)
{
    auto record = std::make_shared<OperationRecord>();
    line.StartOperation(new ScriptedOperation(line, {{kQuery, CommandAddress(1), kQueryActualLevel}}, record));
    // Carried out at once: no reply came from a line, so the slot says none.
    EXPECT_EQ(record->transactions, 1u);
    EXPECT_EQ(record->replies, std::vector<uint32_t>{CDaliSubnet::kReplyMissing});
    EXPECT_TRUE(record->deleted);
    EXPECT_TRUE(line.Written().empty());
    EXPECT_EQ(line.GetCurrentAddress(), CDaliSubnet::kNoAddress);
}

TEST_F(UnstartedLine, AClosedRefreshGateRefusesRefreshesUnderPolicyTwo)
{
    (void)line.FindHistoryLog();
    line.SetDiscoveryPolicy(2);
    line.CloseRefreshGate();
    line.DoRefresh(3, 5);
    // The check at a missing address is never refused.
    line.DoRefresh(5, 6);
    const auto words = HistoryWords(line);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], DaliHistoryWord::Event(DSE_WouldRefresh, 5 << 9 | 3));
    // The check ran: its frames are the rest of the history, no further refusal.
    EXPECT_EQ(std::count(words.begin(), words.end(), words[0]), 1);
    EXPECT_GT(words.size(), 1u);
}

// ---- A started line ---------------------------------------------------------------------------

class StartedLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        tree = std::make_unique<standin::StandInTree>();
        line = tree->Add(tree->router, std::make_unique<SimLineSubnet>(bus, 0));
        ASSERT_TRUE(line->Start());
    }
    void TearDown() override
    {
        if (line != nullptr)
            line->KillThreadAndEvents();
        tree.reset();
    }

    std::shared_ptr<OperationRecord> Run(std::vector<Frame> frames, bool interruptible = true)
    {
        auto record = std::make_shared<OperationRecord>();
        line->RunOnLine([&] { line->StartOperation(new ScriptedOperation(*line, std::move(frames), record, interruptible)); });
        // The service step after that call has handed the packet to the sender by the next call.
        line->RunOnLine([] {});
        return record;
    }

    SimDaliLine bus;
    std::unique_ptr<standin::StandInTree> tree;
    SimLineSubnet* line = nullptr;
};

TEST_F(StartedLine, StartingSendsTheStartCommandAndTheStatusMakesTheDriverIdle)
{
    const auto written = line->Written();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.front(), (Bytes{3, 0x82, 0x07, 0x00}));
    line->RunOnLine([&] { EXPECT_EQ(line->GetDriverState(), DriverIdle); });
}

TEST_F(StartedLine, RepliesComeBackInTheirSlots)
{
    bus.AddGear(1).SetShortAddress(1);
    bus.AddGear(2).SetShortAddress(2);
    bus.AddGear(3).SetShortAddress(2);
    auto record = Run({{kQuery, CommandAddress(1), kQueryActualLevel},
                       {kQuery, CommandAddress(5), kQueryActualLevel},
                       {kQuery, CommandAddress(2), kQueryActualLevel}});
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(record->transactions, 1u);
    const std::vector<uint32_t> expected{bus.FindGear(1)->ActualLevel(), CDaliSubnet::kReplyNone,
                                         CDaliSubnet::kReplyCollision};
    EXPECT_EQ(record->replies, expected);
    EXPECT_TRUE(record->deleted);
}

TEST_F(StartedLine, CraftedInterfaceMessagesMapToReplyValues)
{
    struct Case {
        Bytes message;
        uint32_t reply;
    };
    const Case cases[] = {
        {{0x03, 0x64, 0x6D, 0x2A}, 0x2A},
        {{0x03, 0x64, 0x6B, 0x00}, CDaliSubnet::kReplyNone},
        {{0x03, 0x64, 0x6C, 0x00}, CDaliSubnet::kReplyCollision},
    };
    for (const Case& c : cases) {
        line->SetSilent(true);
        auto record = Run({{kQuery, CommandAddress(1), kQueryActualLevel}});
        line->Inject(c.message);
        ASSERT_TRUE(line->WaitIdle());
        EXPECT_EQ(record->replies, std::vector<uint32_t>{c.reply}) << int(c.message[2]);
    }
}

TEST_F(StartedLine, AFailedTransactionIsAbortedAndItsInterruptibleOperationDeleted)
{
    line->SetSilent(true);
    auto record = Run({{kQuery, CommandAddress(1), kQueryActualLevel}, {kQuery, CommandAddress(2), kQueryActualLevel}});
    line->Inject({0x05, 0x64, 0x6E, 0x00, 0x6D, 0x10});
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_TRUE(record->deleted);
    line->RunOnLine([&] {
        EXPECT_EQ(line->GetCurrentOperation(), nullptr);
        const auto words = HistoryWords(*line);
        bool aborted = false;
        for (uint32_t word : words)
            aborted = aborted || DaliHistoryWord::Code(word) == DSE_TransactionAborted;
        EXPECT_TRUE(aborted);
        // The failed frame's record: reply 259, and no second copy even though it is a query.
        bool failedFrame = false;
        for (uint32_t word : words)
            if (DaliHistoryWord::Code(word) == CDaliSubnet::kReplyFailed && (word & DaliHistoryWord::kOwnFrame))
                failedFrame = (word & DaliHistoryWord::kSentTwice) == 0;
        EXPECT_TRUE(failedFrame);
    });
}

TEST_F(StartedLine, TheDriverStatesFollowTheInterfaceMessages)
{
    struct Case {
        const char* name;
        uint8_t before;        // the driver state set up before the message
        Bytes message;
        uint8_t after;
        bool missingAfter;
        Bytes written;         // the packet the message makes the engine write, if any
    };
    const Bytes start{3, 0x82, 0x07, 0x00};
    const Case cases[] = {
        {"status", DriverStarting, {0x82, 0x01, 0x02}, DriverIdle, false, {}},
        {"status after a packet", DriverTxPending | DriverStarting, {0x82, 0x01, 0x02}, DriverIdle, false, {}},
        {"line power down", DriverIdle, {0x02, 0x75, 0x00}, DriverLineDown, true, {}},
        {"line power up", DriverLineDown, {0x02, 0x75, 0x01}, DriverIdle, false, {}},
        {"busy", DriverTxPending, {0x74, 0x00, 0x00}, DriverTxPending | DriverStarting, false, start},
        {"interface restarted", DriverIdle, {0x87, 0x00, 0x00}, DriverTxPending | DriverStarting, false, start},
    };
    line->SetSilent(true);
    // A status or line-power message starts a discovery of the line; here only the driver states count.
    line->RunOnLine([&] { line->SetDiscoverType(0); });
    for (const Case& c : cases) {
        line->RunOnLine([&] {
            line->ResetDriverState();
            if (c.before == DriverLineDown)
                line->SetNodeStatus(CDaliSubnet::kStatusMissing, 0);
            line->SetDriverStateBits(c.before);
        });
        line->ClearWritten();
        line->Inject(c.message);
        // The message is handled once the queue thread has taken it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        uint8_t state = 0xFF;
        bool missing = false;
        do {
            line->RunOnLine([&] {
                state = line->GetDriverState();
                missing = (line->CXNode::GetNodeStatus() & CDaliSubnet::kStatusMissing) != 0;
            });
        } while ((state != c.after || missing != c.missingAfter) && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(state, c.after) << c.name;
        EXPECT_EQ(missing, c.missingAfter) << c.name;
        if (!c.written.empty()) {
            ASSERT_TRUE(line->WaitForWrites());
            const auto written = line->Written();
            ASSERT_FALSE(written.empty()) << c.name;
            EXPECT_EQ(written.back(), c.written) << c.name;
        }
    }
    line->RunOnLine([&] { line->ClearNodeStatus(CDaliSubnet::kStatusMissing, 0); });
}

TEST_F(StartedLine, AnAbandonedTransmissionIsSentAgainUnlessItsOperationMayBeInterrupted)
{
    line->SetSilent(true);
    auto kept = Run({{0x50, 0xFF, 0x05}}, false);
    ASSERT_TRUE(line->WaitForWrites());
    line->ClearWritten();
    line->SetSilent(false);
    line->Inject({0x70, 0x00, 0x00});
    ASSERT_TRUE(line->WaitIdle());
    // Sent once more, and then acknowledged by the line.
    ASSERT_FALSE(line->Written().empty());
    EXPECT_EQ(line->Written().front(), (Bytes{3, 0x50, 0xFF, 0x05}));
    EXPECT_EQ(kept->transactions, 1u);

    line->SetSilent(true);
    auto dropped = Run({{0x50, 0xFF, 0x06}}, true);
    ASSERT_TRUE(line->WaitForWrites());
    line->ClearWritten();
    line->Inject({0x70, 0x00, 0x00});
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_TRUE(dropped->deleted);
    EXPECT_EQ(dropped->transactions, 0u);
    EXPECT_TRUE(line->Written().empty());
}

TEST_F(StartedLine, ThePendingListIsOrderedByPriorityThenByArrival)
{
    line->RunOnLine([&] {
        auto order = [&] {
            std::vector<uint16_t> addresses;
            for (uint32_t i = 0; i < line->GetPendingCount(); ++i)
                addresses.push_back(line->GetPendingEntry(i).address);
            return addresses;
        };
        line->QueueDevice(5, 0x20000);
        line->QueueDevice(7, 0x80000);
        EXPECT_EQ(order(), (std::vector<uint16_t>{7, 5}));
        line->QueueDevice(5, 0x20000);
        EXPECT_EQ(order(), (std::vector<uint16_t>{7, 5}));
        line->QueueDevice(9, 0x20000);
        line->QueueDevice(3, 0x20000);
        EXPECT_EQ(order(), (std::vector<uint16_t>{7, 5, 9, 3}));
        // A new priority moves the entry; priority 0 removes it.
        line->QueueDevice(3, 0x90000);
        EXPECT_EQ(order(), (std::vector<uint16_t>{3, 7, 5, 9}));
        line->QueueDevice(5, 0);
        EXPECT_EQ(order(), (std::vector<uint16_t>{3, 7, 9}));
        // Nothing of this is a real device: leave the list empty for the service step.
        for (uint16_t address : order())
            line->QueueDevice(static_cast<uint8_t>(address), 0);
        EXPECT_EQ(line->GetPendingCount(), 0u);
    });
}

TEST_F(StartedLine, AMessageForTheLineWhileItIsBusyWaitsForTheTransaction)
{
    line->SetSilent(true);
    auto record = Run({{kQuery, CommandAddress(1), kQueryActualLevel}});
    ASSERT_TRUE(line->WaitForWrites());
    NodeMessage identify(*line, SysXEmergencyIdentify, 0);
    ASSERT_TRUE(identify.ok);
    NodeMessage identifyAgain(*line, SysXEmergencyIdentify, 0);
    line->MessageIn(identify.msg, nullptr);
    // The message is held; the queue is not popped meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool deferred = false;
    while (!deferred && std::chrono::steady_clock::now() < deadline)
        line->RunOnLine([&] { deferred = line->HasDeferredMessage(); });
    ASSERT_TRUE(deferred);
    line->MessageIn(identifyAgain.msg, nullptr);
    line->RunOnLine([&] { EXPECT_EQ(line->GetQueuedCount(), 1u); });
    line->ClearWritten();
    line->SetSilent(false);
    line->Inject({0x03, 0x64, 0x6D, 0x10});
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(record->replies, std::vector<uint32_t>{0x10});
    // START IDENTIFICATION went out after the transaction, once per message.
    const Bytes identification{6, 0x50, 0xC1, 0x01, 0xD0, 0xFF, 0xF0};
    uint32_t sent = 0;
    for (const Bytes& packet : line->Written())
        sent += packet == identification ? 1 : 0;
    EXPECT_EQ(sent, 2u);
}

TEST_F(StartedLine, AWriteThatBlocksHoldsNoLockOfTheTree)
{
    line->HoldWrites(true);
    auto record = Run({{0x50, 0xFF, 0x05}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!line->IsWriteHeld() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(line->IsWriteHeld());
    // Another thread takes the global lock and the line's lock while the write waits.
    auto locks = std::async(std::launch::async, [&] {
        CCSLock& global = CXNode::GetGlobalLock();
        const bool system = global.Lock("AWriteThatBlocks", 2000);
        const bool node = system && line->GetLock()->Lock("AWriteThatBlocks", 2000);
        if (node)
            line->GetLock()->Unlock();
        if (system)
            global.Unlock();
        return node;
    });
    EXPECT_TRUE(locks.get());
    line->HoldWrites(false);
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(record->transactions, 1u);
}

TEST_F(StartedLine, BadInterfaceBytesAreDroppedWithALogLineAndTheEngineGoesOn)
{
    struct Case {
        Bytes message;
        const char* logged;
    };
    const Case cases[] = {
        {{0x10, 0x64}, "past the"},
        {{0x02, 0x6D, 0x2A}, "before its acknowledgement"},
        {{0x02, 0x64, 0x6D}, "cut short"},
        {{0xC7, 0x01, 0x02}, "unknown item C7"},
    };
    for (const Case& c : cases) {
        CaptureLog();
        line->Inject(c.message);
        ASSERT_TRUE(line->WaitIdle());
        EXPECT_FALSE(LinesContaining(c.logged).empty()) << c.logged;
    }
    bus.AddGear(1).SetShortAddress(1);
    auto record = Run({{kQuery, CommandAddress(1), kQueryActualLevel}});
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(record->replies, std::vector<uint32_t>{bus.FindGear(1)->ActualLevel()});
}

TEST_F(StartedLine, FramesAreRecordedAsHistoryWords)
{
    bus.AddGear(1).SetShortAddress(1);
    line->RunOnLine([&] { (void)line->FindHistoryLog(); });
    // A configuration command sent twice, then a query.
    auto record = Run({{0xD0, CommandAddress(1), 0x2A}, {kQuery, CommandAddress(1), kQueryActualLevel}});
    ASSERT_TRUE(line->WaitIdle());
    line->RunOnLine([&] {
        const auto words = HistoryWords(*line);
        const uint32_t twice = DaliHistoryWord::kOwnFrame | CDaliSubnet::kReplyMissing << 20 | DaliHistoryWord::kSentTwice |
                               DaliHistoryWord::kFromSubnet | 0x2A << 8 | CommandAddress(1);
        const uint32_t query = DaliHistoryWord::kOwnFrame | uint32_t{bus.FindGear(1)->ActualLevel()} << 20 |
                               DaliHistoryWord::kFromSubnet | kQueryActualLevel << 8 | CommandAddress(1);
        uint32_t twiceCount = 0;
        uint32_t queryCount = 0;
        for (uint32_t word : words) {
            twiceCount += word == twice ? 1 : 0;
            queryCount += word == query ? 1 : 0;
        }
        EXPECT_EQ(twiceCount, 2u);
        EXPECT_EQ(queryCount, 1u);
    });
}

} // namespace
