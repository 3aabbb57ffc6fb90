/*
 * Tests CXMsg, a record laid over the words of a message: a header word, a chain of address
 * levels, an optional block of range ends, optional operation, data and time-stamp words, and the
 * payload. ChangeTree() attaches or copies the words and parses them; readers, level writers,
 * builders and command predicates then work on the layout it found. The tests compare both the
 * record's answers and the raw buffer. Refusals are seen through the captured log, where a failed
 * assertion leaves a line that is counted, so loops that expect one clear the log for each case.
 */
#include "model/SysXMessageWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"

namespace {

// GetRangeLevel() gives this when no address word carries the range bit. Levels run from 1 to 10,
// so it cannot be mistaken for one.
constexpr uint16_t kNoRange = 0xFFFF;
constexpr const char* kAssert = "Assert in file SysXMessageWrapper line";


// Counts the assertion lines captured so far. A failed assertion is logged and the call still
// returns, so a test can make several refused calls and check the total at the end.
size_t Asserts()
{
    return LinesContaining(kAssert).size();
}

// Captures the log and lets DF_QUEUES through at the detail level, where the
// parse reports its refusals.
class CXMsgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        m_savedQueues = GetDiagnostics().GetFeatureEntry(DF_QUEUES);
        // Only the level is changed, in a copy, so the other settings of the feature stay as they
        // were found.
        DiagnosticsFeatureEntry entry = m_savedQueues;
        entry.maxLevel = DL_DETAIL;
        GetDiagnostics().SetFeatureEntry(DF_QUEUES, entry);
    }
    void TearDown() override { GetDiagnostics().SetFeatureEntry(DF_QUEUES, m_savedQueues); }

private:
    // The entry found by SetUp(), put back by TearDown() because the diagnostics object is reached
    // through a global accessor and not owned by the fixture.
    DiagnosticsFeatureEntry m_savedQueues;
};

// --- Parse -----------------------------------------------------------------------

struct ParseCase {
    const char* what;
    std::vector<SysXMsg> words;
    // Compared with GetChainWordCount(), which includes the header: a message without address
    // words has 1, four levels give 5.
    uint16_t n;
    // Index of the first word after the chain and its range ends. It is n plus one word for each
    // level from the ranged one to the last, so a range at level 3 of four gives 5 + 2 = 7.
    uint16_t o;
    uint16_t r;
    bool operation;
    bool data;
    bool stamp;
    uint16_t payloadSize;
};

// The longest chain that parses: levels 1 to 9 say that more follow and level 10 ends the chain,
// so the length is 4 + 10 * 4 = 44 bytes.
std::vector<SysXMsg> TenAddressWords()
{
    std::vector<SysXMsg> words = {Hdr(44, kChain)};
    for (uint32_t level = 1; level < 10; ++level)
        words.push_back(More(level));
    words.push_back(10);
    return words;
}

// Every message is parsed once in the caller's buffer and once as a copy. Both must give the same
// layout; only the address and the ownership of the words may differ.
TEST_F(CXMsgTest, ParseFindsChainRangeAndOperationIndices)
{
    const SysXMsg op = SysXMakeOperation(SysXUIBrowseSet, 1);
    const std::vector<ParseCase> cases = {
        {"header only", {Hdr(4)}, 1, 1, kNoRange, false, false, false, 0},
        {"header only, largest message", {Hdr(1500)}, 1, 1, kNoRange, false, false, false, 1496},
        {"three levels", {Hdr(16, kChain), More(0xC0A801), More(2), 7}, 4, 4, kNoRange, false, false, false, 0},
        {"ten address words", TenAddressWords(), 11, 11, kNoRange, false, false, false, 0},
        {"range at level 3 of four",
         {Hdr(32, kChain | kOp), More(1), More(2), More(Ranged(3)), 4, More(6), 9, op},
         5, 7, 3, true, false, false, 0},
        {"range at level 1", {Hdr(16, kChain | kOp), Ranged(0x0A0001), 0x0A0009, op}, 2, 3, 1, true, false, false, 0},
        {"operation, data, time stamp and payload",
         {Hdr(28, kChain | kOp | kData | kStamp), More(1), 2, op, 0x00010002, 0x5F000000, 0x01020304},
         3, 3, kNoRange, true, true, true, 4},
        {"payload not a whole number of words", {Hdr(22, kChain | kOp), 1, op, 1, 2, 3}, 2, 2, kNoRange, true, false,
         false, 10},
        // Header bit 30 is the time-stamp flag, not a range bit; without an
        // operation word neither it nor the data flag adds a word.
        {"time-stamp flag without operation", {Hdr(12, kChain | kStamp), 5, 0x11111111}, 2, 2, kNoRange, false, false,
         false, 4},
        {"data flag without operation", {Hdr(12, kChain | kData), 5, 0x11111111}, 2, 2, kNoRange, false, false, false,
         4},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = Buffer(c.words);
        for (bool copy : {false, true}) {
            SCOPED_TRACE(copy ? "copied" : "attached");
            CXMsg msg;
            EXPECT_TRUE(msg.ChangeTree(buffer.data(), copy));
            EXPECT_EQ(msg.OwnsBuffer(), copy);
            EXPECT_EQ(msg.GetWords() == buffer.data(), !copy);
            EXPECT_EQ(msg.GetChainWordCount(), c.n);
            EXPECT_EQ(msg.GetOperationIndex(), c.o);
            EXPECT_EQ(msg.GetRangeLevel(), c.r);
            EXPECT_EQ(msg.HasRange(), c.r != kNoRange);
            EXPECT_EQ(msg.HasOperation(), c.operation);
            EXPECT_EQ(msg.HasOperationData(), c.data);
            EXPECT_EQ(msg.HasTimeStamp(), c.stamp);
            EXPECT_EQ(msg.GetOperation(), c.operation ? op : 0u);
            EXPECT_EQ(msg.GetPayloadSize(), c.payloadSize);
            // Each optional word that is present moves the payload by four bytes. With o = 3 and
            // all three words the offset is 12 + 4 + 4 + 4 = 24, and a length of 28 leaves 4
            // payload bytes.
            const size_t payloadOffset = 4u * c.o + (c.operation ? 4u : 0u) + (c.data ? 4u : 0u) + (c.stamp ? 4u : 0u);
            EXPECT_EQ(msg.GetPayload(), reinterpret_cast<uint8_t*>(msg.GetWords()) + payloadOffset);
            EXPECT_EQ(std::memcmp(msg.GetWords(), buffer.data(), msg.GetLength()), 0);
        }
        EXPECT_EQ(Asserts(), 0u);
        // The constructor parses in the same way but attaches without a copy, so the buffer has to
        // outlive the record.
        CXMsg constructed(buffer.data());
        EXPECT_EQ(constructed.GetChainWordCount(), c.n);
        EXPECT_FALSE(constructed.OwnsBuffer());
    }
}

struct RefusalCase {
    const char* what;
    std::vector<SysXMsg> words;
    const char* logLine;
    bool detached; // refused before the words were attached
    // Some refusals log a plain line and others fail an assertion as well, so the two are counted
    // apart.
    bool asserts;
};

// One level more than the parser takes. The length of 4 + 11 * 4 = 48 bytes fits the chain, so the
// depth alone can cause the refusal.
std::vector<SysXMsg> ElevenAddressWords()
{
    std::vector<SysXMsg> words = {Hdr(48, kChain)};
    for (uint32_t level = 1; level < 11; ++level)
        words.push_back(More(level));
    words.push_back(11);
    return words;
}

// The size is checked before the words are taken up, so a bad length leaves the record detached. A
// fault found later, in the chain or behind it, leaves the words attached, and owned if they were
// copied, but with nothing parsed. Code that sees a failed ChangeTree() can therefore not assume
// that GetWords() is null.
TEST_F(CXMsgTest, ParseRefusesMalformedMessagesAndReportsAbsence)
{
    const SysXMsg op = SysXMakeOperation(SysXAction, 0);
    // In the last rows the length ends just before the word in question. One address word with
    // operation, data and time stamp needs 5 * 4 = 20 bytes, so a length of 16 cuts off the time
    // stamp alone.
    const std::vector<RefusalCase> cases = {
        {"1501 bytes", {Hdr(1501)}, "ChangeTree : Message TOO big !", true, false},
        {"largest length field", {Hdr(0x7FF, kChain), 1}, "ChangeTree : Message TOO big !", true, false},
        {"length 3", {Hdr(3)}, "ChangeTree : Message TOO small !", true, true},
        {"length 0", {Hdr(0, kChain), 1}, "ChangeTree : Message TOO small !", true, true},
        {"eleven address words", ElevenAddressWords(), "CXMsg::ChangeTree : Bad Message Depth", false, false},
        {"two range bits", {Hdr(20, kChain), More(Ranged(1)), Ranged(2), More(8), 9},
         "CXMsg::ChangeTree : Two Range bits not allowed !", false, true},
        {"chain runs past the length", {Hdr(8, kChain), More(1), 2}, "Address chain runs past the length", false,
         false},
        {"length cuts the first address word", {Hdr(6, kChain), 1}, "Address chain runs past the length", false,
         false},
        {"range-end words past the length", {Hdr(12, kChain), More(1), Ranged(2), 3},
         "Operation words run past the length", false, false},
        {"operation word past the length", {Hdr(8, kChain | kOp), 1, op}, "Operation words run past the length",
         false, false},
        {"data word past the length", {Hdr(12, kChain | kOp | kData), 1, op, 7},
         "Operation words run past the length", false, false},
        {"time-stamp word past the length", {Hdr(16, kChain | kOp | kData | kStamp), 1, op, 7, 8},
         "Operation words run past the length", false, false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool copy : {false, true}) {
            SCOPED_TRACE(copy ? "copied" : "attached");
            // Cleared for each pass, because the counts below expect a single line from this one
            // call.
            TestReader().Clear();
            SysXMsgBuffer buffer = Buffer(c.words);
            const SysXMsgBuffer before = buffer;
            CXMsg msg;
            EXPECT_FALSE(msg.ChangeTree(buffer.data(), copy));
            EXPECT_EQ(LinesContaining(c.logLine).size(), 1u);
            EXPECT_EQ(Asserts(), c.asserts ? 1u : 0u);
            EXPECT_EQ(msg.GetWords() == nullptr, c.detached);
            // A copy taken before the fault was found still belongs to the record.
            EXPECT_EQ(msg.OwnsBuffer(), copy && !c.detached);
            EXPECT_EQ(buffer, before);
            // Nothing parsed: every accessor reports absence.
            EXPECT_EQ(msg.GetChainWordCount(), 0u);
            EXPECT_FALSE(msg.HasOperation());
            EXPECT_FALSE(msg.HasRange());
            EXPECT_EQ(msg.GetOperation(), 0u);
            EXPECT_EQ(msg.GetPayload(), nullptr);
            EXPECT_EQ(msg.GetPayloadSize(), 0u);
            uint32_t start = 0;
            uint32_t end = 0;
            EXPECT_FALSE(msg.GetRouterAddress(start, end));
            EXPECT_FALSE(msg.IsRouterBroadcast());
        }
    }
}

// A message that is too big is refused, yet the words held before are gone as well: after a failed
// ChangeTree() the caller cannot go on with the former message.
TEST_F(CXMsgTest, RefusedMessageReleasesTheBufferHeldBefore)
{
    SysXMsgBuffer good = Buffer({Hdr(8, kChain), 5});
    SysXMsgBuffer bad = Buffer({Hdr(1501)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(good.data(), true));
    EXPECT_FALSE(msg.ChangeTree(bad.data(), true));
    EXPECT_EQ(msg.GetWords(), nullptr);
    EXPECT_FALSE(msg.OwnsBuffer());
    // A null message detaches.
    ASSERT_TRUE(msg.ChangeTree(good.data(), true));
    // Detaching counts as success, so a true result alone does not mean that there are words to
    // read.
    EXPECT_TRUE(msg.ChangeTree(nullptr, false));
    EXPECT_EQ(msg.GetWords(), nullptr);
    EXPECT_EQ(msg.GetChainWordCount(), 0u);
    EXPECT_FALSE(msg.OwnsBuffer());
}

// --- Address levels ----------------------------------------------------------------

TEST_F(CXMsgTest, RangedLevelsReadTheirEndsFromTheRangeBlock)
{
    // Four levels, range from level 3: ends of levels 3 and 4 at words 5 and 6.
    SysXMsgBuffer buffer = Buffer({Hdr(32, kChain | kOp), More(0x0A0B0C), More(2), More(Ranged(3)), 4, More(6), 9,
                                   SysXMakeOperation(SysXAction, 0)});
    CXMsg msg(buffer.data());
    ASSERT_EQ(msg.GetChainWordCount(), 5u);
    EXPECT_EQ(msg.GetRangeWordCount(), 2u);
    struct Level {
        uint16_t level;
        bool found;
        uint32_t start;
        uint32_t end;
    };
    // Levels above the range have equal start and end. From the ranged level on, the end is read
    // from word 5 + (level - 3), so level 4 starts at word 4 and ends at word 6, values 4 and 9.
    // Level 0 is the header and level 5 lies past the chain, so neither is found.
    for (const Level& l : std::vector<Level>{
             {0, false, 0, 0}, {1, true, 0x0A0B0C, 0x0A0B0C}, {2, true, 2, 2}, {3, true, 3, 6}, {4, true, 4, 9},
             {5, false, 0, 0}}) {
        SCOPED_TRACE(l.level);
        uint32_t start = 0xDEAD;
        uint32_t end = 0xDEAD;
        EXPECT_EQ(msg.GetAddress(l.level, start, end), l.found);
        if (l.found) {
            EXPECT_EQ(start, l.start);
            EXPECT_EQ(end, l.end);
        }
    }
    uint32_t start = 0;
    uint32_t end = 0;
    // The named readers stand for fixed levels: subnet is level 2 and device is level 3.
    ASSERT_TRUE(msg.GetDeviceAddress(start, end));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 6u);
    ASSERT_TRUE(msg.GetSubnetAddress(start, end));
    EXPECT_EQ(end, 2u);
    EXPECT_EQ(msg.GetCommand(), SysXAction);
}

struct RouterCase {
    const char* what;
    std::vector<SysXMsg> words;
    uint32_t start;
    uint32_t end;
    bool broadcast;
};

// The router is level 1. Only the low 24 bits of its word count as the address, and an end of
// 0xFFFF marks a broadcast even when it closes a range that starts at 5. A plain broadcast word
// stands for the span from 0 to 0xFFFF.
TEST_F(CXMsgTest, RouterLevelHandlesFlagsBroadcastAndRange)
{
    const std::vector<RouterCase> cases = {
        {"plain router", {Hdr(12, kChain), More(0xC0A801), 5}, 0xC0A801, 0xC0A801, false},
        {"router flags in bits 24-29 are ignored", {Hdr(12, kChain), More(0x15000000 | 0xC0A801), 5}, 0xC0A801,
         0xC0A801, false},
        {"broadcast", {Hdr(12, kChain), More(0xFFFF), 5}, 0, 0xFFFF, true},
        {"broadcast with router flags", {Hdr(12, kChain), More(0x15000000 | 0xFFFF), 5}, 0, 0xFFFF, true},
        {"range ending in the broadcast value", {Hdr(12, kChain), Ranged(5), 0xFFFF}, 5, 0xFFFF, true},
        {"range of routers", {Hdr(12, kChain), Ranged(5), 9}, 5, 9, false},
    };
    for (const RouterCase& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = Buffer(c.words);
        CXMsg msg(buffer.data());
        uint32_t start = 0xDEAD;
        uint32_t end = 0xDEAD;
        ASSERT_TRUE(msg.GetRouterAddress(start, end));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(msg.IsRouterBroadcast(), c.broadcast);
        EXPECT_EQ(msg.IsRealAddress(), !c.broadcast);
        uint32_t net = 0xDEAD;
        msg.GetRouterAddressNet(net);
        // The net form carries just the start, in network byte order, so a plain broadcast gives
        // 0. GetFirstRouterAddress() only masks word 1 and gives 0xFFFF for the same message.
        EXPECT_EQ(net, htonl(c.start));
        EXPECT_EQ(msg.GetFirstRouterAddress(), buffer[1] & SYSX_ADDR_ROUTER_MASK);
    }
    EXPECT_EQ(Asserts(), 0u);
}

// Unlike GetRouterAddress(), this reader keeps the top byte with its flags, so a result must be
// masked before it is compared with a plain address. For a broadcast the start is the word with
// its address bits cleared: 0x1500FFFF starts at 0x15000000 and ends at itself, the chain bit kept
// in both.
TEST_F(CXMsgTest, RouterAddressWordKeepsFlagsAndTheRangeEndWord)
{
    struct WordCase {
        const char* what;
        std::vector<SysXMsg> words;
        uint32_t start;
        uint32_t end;
    };
    const std::vector<WordCase> cases = {
        {"whole word, flags included", {Hdr(12, kChain), More(0x15C0A801), 5}, More(0x15C0A801), More(0x15C0A801)},
        {"broadcast keeps only the top byte as start", {Hdr(12, kChain), More(0x1500FFFF), 5}, More(0x15000000),
         More(0x1500FFFF)},
        {"range at level 1 gives the range-end word", {Hdr(12, kChain), Ranged(0x05), 0x09}, Ranged(0x05), 0x09},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = Buffer(c.words);
        CXMsg msg(buffer.data());
        uint32_t start = 0;
        uint32_t end = 0;
        ASSERT_TRUE(msg.GetRouterAddressWord(start, end));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

// Below the router both broadcast values are taken, each giving the span from 0 to the value
// itself. Neither makes the message a router broadcast, since level 1 holds an ordinary address.
TEST_F(CXMsgTest, DeeperLevelsTakeBothBroadcastValues)
{
    for (uint32_t value : {SYSX_BROADCAST, SYSX_BROADCAST_WIDE}) {
        SCOPED_TRACE(value);
        SysXMsgBuffer buffer = Buffer({Hdr(16, kChain), More(0x0A0001), More(value), value});
        CXMsg msg(buffer.data());
        for (uint16_t level : {2, 3}) {
            uint32_t start = 0xDEAD;
            uint32_t end = 0xDEAD;
            ASSERT_TRUE(msg.GetAddress(level, start, end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, value);
        }
        EXPECT_FALSE(msg.IsRouterBroadcast());
        EXPECT_TRUE(msg.IsRealAddress());
    }
}

// A length of 4 ends the message at the header, so the value in word 1 must not be read as a
// router. GetRouterAddressNet() has no result to report this with and writes 0 instead.
TEST_F(CXMsgTest, MessageWithoutAddressHasNoRouterLevel)
{
    SysXMsgBuffer buffer = Buffer({Hdr(4), 0xC0A801});
    CXMsg msg(buffer.data());
    uint32_t start = 0;
    uint32_t end = 0;
    EXPECT_FALSE(msg.GetRouterAddress(start, end));
    EXPECT_FALSE(msg.GetRouterAddressWord(start, end));
    EXPECT_FALSE(msg.GetSubnetAddress(start, end));
    EXPECT_FALSE(msg.IsRouterBroadcast());
    uint32_t net = 0xDEAD;
    msg.GetRouterAddressNet(net);
    EXPECT_EQ(net, 0u);
    EXPECT_EQ(msg.GetFirstRouterAddress(), 0u) << "word 1 lies past the message";
    EXPECT_EQ(Asserts(), 0u);

    // With no words at all the same reader asserts, whereas a message that merely lacks an address
    // gives 0 quietly.
    CXMsg detached;
    EXPECT_EQ(detached.GetFirstRouterAddress(), 0u);
    EXPECT_EQ(Asserts(), 1u);
}

struct GroupCase {
    const char* what;
    std::vector<SysXMsg> words;
    uint32_t group;
    bool warns;
};

// A group is reported only with the group flag set, and it is the end of the last level. A last
// word ranged from 3 to 9 gives 9, with a warning because the start is lost. The broadcast group
// gives 0xFFFF without a warning, and 0 stands for no group.
TEST_F(CXMsgTest, GroupIsTheEndOfTheLastLevel)
{
    const std::vector<GroupCase> cases = {
        {"not group-addressed", {Hdr(12, kChain), More(1), 7}, 0, false},
        {"single group", {Hdr(12, kChain | kGroup), More(1), 7}, 7, false},
        {"range at the last level", {Hdr(16, kChain | kGroup), More(1), Ranged(3), 9}, 9, true},
        {"range from level 1 reaches the last level", {Hdr(20, kChain | kGroup), More(Ranged(1)), 3, More(2), 9}, 9,
         true},
        {"range of one group", {Hdr(16, kChain | kGroup), More(1), Ranged(4), 4}, 4, false},
        {"broadcast group", {Hdr(12, kChain | kGroup), More(1), 0xFFFF}, 0xFFFF, false},
        {"no address words", {Hdr(4, kGroup)}, 0, false},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        SysXMsgBuffer buffer = Buffer(c.words);
        CXMsg msg(buffer.data());
        ASSERT_GT(msg.GetChainWordCount(), 0u);
        EXPECT_EQ(msg.GetGroup(), c.group);
        EXPECT_EQ(LinesContaining("WARNING - GetGroup - (Start != End)").size(), c.warns ? 1u : 0u);
        EXPECT_EQ(msg.IsRealAddress(), !msg.IsGroupMessage());
    }
}

// The subnet is level 2, and it counts only if the chain reaches it. The last check puts the
// scheduler value into word 2 of a message whose chain already ends at word 1.
TEST_F(CXMsgTest, ContainerSubnetIsConditionsRoutingOrScheduler)
{
    struct SubnetCase {
        uint32_t subnet;
        bool container;
    };
    for (const SubnetCase& c : std::vector<SubnetCase>{{SysXPseudoSubnetGroups, false},
                                                       {SysXPseudoSubnetConditions, true},
                                                       {SysXPseudoSubnetRoutingEntries, true},
                                                       {SysXPseudoSubnetScheduler, true},
                                                       {SYSX_BROADCAST, false},
                                                       {5, false}}) {
        SCOPED_TRACE(c.subnet);
        SysXMsgBuffer buffer = Buffer({Hdr(16, kChain), More(1), More(c.subnet), 3});
        CXMsg msg(buffer.data());
        EXPECT_EQ(msg.IsContainerSubnet(), c.container);
    }
    SysXMsgBuffer routerOnly = Buffer({Hdr(8, kChain), 1, SysXPseudoSubnetScheduler});
    EXPECT_FALSE(CXMsg(routerOnly.data()).IsContainerSubnet()) << "word 2 lies past the chain";
}

// --- Level writers -------------------------------------------------------------------

TEST_F(CXMsgTest, LevelWritersReplaceTheLow24BitsOnly)
{
    SysXMsgBuffer buffer = Buffer({Hdr(16, kChain), More(0x15000000 | 0x0A0001), More(0x02000002), 0x3F000005});
    CXMsg msg(buffer.data());
    EXPECT_TRUE(msg.SetAddressValue(2, 0x12345678));
    EXPECT_EQ(buffer[2], More(0x02345678));
    msg.SetRouterAddress(0xC0A8FF);
    EXPECT_EQ(buffer[1], More(0x15C0A8FF));
    EXPECT_TRUE(msg.ClearLastLevel());
    EXPECT_EQ(buffer[3], 0x3F000000u);
    EXPECT_EQ(buffer[0], Hdr(16, kChain));
    EXPECT_EQ(Asserts(), 0u);
}

struct WriterRefusal {
    const char* what;
    std::vector<SysXMsg> words;
    // Calls one writer and checks its result if it has one. SetRouterAddress() returns nothing, so
    // only the unchanged buffer and the assertion show its refusal.
    std::function<void(CXMsg&)> write;
};

// A range blocks the writers even for a level above it. Level 0 would be the header, and a level
// past the chain would hit whatever follows, so these are refused too and the buffer must stay
// equal word for word.
TEST_F(CXMsgTest, LevelWritersRefuseRangesAndMissingLevels)
{
    const std::vector<SysXMsg> ranged = {Hdr(16, kChain), More(1), Ranged(2), 9};
    const std::vector<SysXMsg> rangedAtRouter = {Hdr(12, kChain), Ranged(1), 9};
    const std::vector<SysXMsg> headerOnly = {Hdr(4), 0x77};
    const std::vector<SysXMsg> twoLevels = {Hdr(12, kChain), More(1), 2};
    const std::vector<WriterRefusal> cases = {
        {"SetAddressValue above the ranged level", ranged, [](CXMsg& m) { EXPECT_FALSE(m.SetAddressValue(1, 5)); }},
        {"SetAddressValue at the ranged level", ranged, [](CXMsg& m) { EXPECT_FALSE(m.SetAddressValue(2, 5)); }},
        {"SetRouterAddress with a range", rangedAtRouter, [](CXMsg& m) { m.SetRouterAddress(5); }},
        {"ClearLastLevel with a range", ranged, [](CXMsg& m) { EXPECT_FALSE(m.ClearLastLevel()); }},
        {"SetAddressValue at level 0", twoLevels, [](CXMsg& m) { EXPECT_FALSE(m.SetAddressValue(0, 5)); }},
        {"SetAddressValue below the chain", twoLevels, [](CXMsg& m) { EXPECT_FALSE(m.SetAddressValue(3, 5)); }},
        {"SetRouterAddress without address", headerOnly, [](CXMsg& m) { m.SetRouterAddress(5); }},
        {"ClearLastLevel without address", headerOnly, [](CXMsg& m) { EXPECT_FALSE(m.ClearLastLevel()); }},
    };
    for (const WriterRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        SysXMsgBuffer buffer = Buffer(c.words);
        const SysXMsgBuffer before = buffer;
        CXMsg msg(buffer.data());
        // The parse has to succeed first, or the refusal could come from a record with nothing
        // parsed instead of from the writer's own check.
        ASSERT_GT(msg.GetChainWordCount(), 0u);
        c.write(msg);
        EXPECT_EQ(buffer, before);
        EXPECT_EQ(Asserts(), 1u);
    }
    CXMsg detached;
    EXPECT_FALSE(detached.ClearLastLevel());
    EXPECT_FALSE(detached.SetAddressValue(1, 5));
}

// --- Header --------------------------------------------------------------------------

TEST_F(CXMsgTest, DestinationSetRoundTripsThroughHeaderBits23To26And17)
{
    const uint32_t destinationBits = (0xFu << 23) | SYSX_HDR_SEND_BRENIKNET;
    const SysXMsg header = Hdr(8, kChain | SYSX_HDR_HANDLED_COMMAND | SYSX_HDR_LOCAL_ORIGIN | SYSX_HDR_WHOLE_FIELDS);
    for (uint32_t set = 0; set < 32; ++set) {
        SCOPED_TRACE(set);
        // Starting with all five bits set shows that SetDestinations() also clears what the new
        // set lacks, and does not merely add to it.
        SysXMsgBuffer buffer = Buffer({header | destinationBits, 5});
        CXMsg msg(buffer.data());
        msg.SetDestinations(set);
        EXPECT_EQ(msg.GetDestinations(), set);
        EXPECT_EQ(buffer[0] & ~destinationBits, header) << "other header bits are kept";
        EXPECT_EQ((buffer[0] >> 23) & 0xF, set & 0xF);
        EXPECT_EQ((buffer[0] & SYSX_HDR_SEND_BRENIKNET) != 0, (set & Send_BrenikNetClients) != 0);
    }
    SysXMsgBuffer buffer = Buffer({Hdr(8, kChain), 5});
    CXMsg msg(buffer.data());
    msg.SetDestinations(Send_BrenikNetClients);
    EXPECT_EQ(buffer[0], Hdr(8, kChain) | (1u << 17));
    // 0x20 has no place in the header and is dropped, so the set read back holds just the other
    // two.
    msg.SetDestinations(Send_Internal | Send_Client | 0x20);
    EXPECT_EQ(buffer[0], Hdr(8, kChain) | (1u << 23) | (1u << 26));
    EXPECT_EQ(msg.GetDestinations(), uint32_t{Send_Internal | Send_Client});
    EXPECT_EQ(Asserts(), 0u);

    CXMsg detached;
    EXPECT_EQ(detached.GetDestinations(), 0u);
    detached.SetDestinations(Send_Routers);
    EXPECT_EQ(Asserts(), 2u);
}

TEST_F(CXMsgTest, HeaderFlagsReadAndWriteTheirBits)
{
    SysXMsgBuffer buffer = Buffer({Hdr(4)});
    CXMsg msg(buffer.data());
    EXPECT_FALSE(msg.IsLocallyOriginated());
    msg.SetLocallyOriginated();
    EXPECT_EQ(buffer[0], Hdr(4, SYSX_HDR_LOCAL_ORIGIN));
    EXPECT_TRUE(msg.IsLocallyOriginated());
    msg.SetHeaderFlag18(true);
    EXPECT_TRUE(msg.GetHeaderFlag18());
    EXPECT_EQ(buffer[0], Hdr(4, SYSX_HDR_LOCAL_ORIGIN | SYSX_HDR_HANDLED_COMMAND));
    msg.SetLocallyOriginated(false);
    msg.SetHeaderFlag18(false);
    EXPECT_EQ(buffer[0], Hdr(4));
    EXPECT_EQ(Asserts(), 0u);

    CXMsg detached;
    EXPECT_FALSE(detached.IsLocallyOriginated());
    EXPECT_FALSE(detached.GetHeaderFlag18());
    detached.SetHeaderFlag18(true);
    // Three calls but two assertions: one of them answers for a detached record without asserting.
    EXPECT_EQ(Asserts(), 2u);
}

// --- Builders --------------------------------------------------------------------------

// A message with its address words written, as a node builds it before adding the rest.
class BuilderTest : public CXMsgTest {
protected:
    // The base fixture goes first, so that the log is captured before the parse. The record is
    // attached without a copy, which leaves it the room behind the 16 bytes of the message to
    // append words.
    void SetUp() override
    {
        CXMsgTest::SetUp();
        m_buffer = Buffer({Hdr(16, kChain), More(0xC0A801), More(2), 7});
        ASSERT_TRUE(m_msg.ChangeTree(m_buffer.data(), false));
    }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(m_buffer.data()); }

    // Declared before the record that points into it, and so destroyed after it.
    SysXMsgBuffer m_buffer;
    CXMsg m_msg;
};

// Each builder writes behind what is already there, sets its header flag and raises the length:
// the operation goes to word 4 (20 bytes), data to word 5 (24), the time stamp to word 6 (28), and
// ten payload bytes give 38. Data and time stamp need the operation word to be there first.
TEST_F(BuilderTest, OperationDataTimeStampAndPayloadFollowTheChainInOrder)
{
    const uint32_t op = SysXMakeOperation(SysXUIBrowseSet, 0x0201);
    m_msg.AddOperation(op);
    EXPECT_EQ(m_msg.GetLength(), 20u);
    EXPECT_EQ(m_buffer[4], op);
    EXPECT_TRUE(m_msg.HasOperation());
    EXPECT_EQ(m_msg.GetOperation(), op);
    EXPECT_EQ(m_msg.GetCommand(), SysXUIBrowseSet);
    EXPECT_EQ(m_msg.GetParameter(), 0x0201u);

    m_msg.AddOperationData(0x00040008);
    m_msg.AddTimeStamp(0x5F5E1000);
    EXPECT_EQ(m_msg.GetLength(), 28u) << "data and time stamp add a word each";
    EXPECT_EQ(m_buffer[5], 0x00040008u);
    EXPECT_EQ(m_buffer[6], 0x5F5E1000u) << "the time stamp lies at o + 2";
    EXPECT_EQ(m_buffer[0], Hdr(28, kChain | kOp | kData | kStamp));
    EXPECT_EQ(m_msg.GetOperationPartSize(), 8u);
    EXPECT_EQ(m_msg.GetPayload(), Bytes() + 28) << "the payload starts at o + 3";
    EXPECT_EQ(m_msg.GetPayloadSize(), 0u);
    EXPECT_EQ(m_msg.GetPayloadIfLong(), nullptr);

    const uint8_t payload[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    m_msg.SetPayload(payload, sizeof payload);
    EXPECT_EQ(m_msg.GetLength(), 38u);
    EXPECT_EQ(m_msg.GetPayloadSize(), 10u);
    EXPECT_EQ(std::memcmp(Bytes() + 28, payload, sizeof payload), 0);
    EXPECT_EQ(m_msg.GetPayloadIfLong(), Bytes() + 28);

    uint32_t value = 0;
    EXPECT_TRUE(m_msg.GetOperationData(value));
    EXPECT_EQ(value, 0x00040008u);
    EXPECT_TRUE(m_msg.GetTimeStamp(value));
    EXPECT_EQ(value, 0x5F5E1000u);
    EXPECT_EQ(Asserts(), 0u);

    // The built message parses back to the same layout.
    CXMsg reparsed(m_buffer.data());
    EXPECT_EQ(reparsed.GetOperationIndex(), 4u);
    EXPECT_EQ(reparsed.GetPayload(), Bytes() + 28);
    EXPECT_EQ(reparsed.GetPayloadSize(), 10u);
}

// The payload starts at byte 20 here and setting it again overwrites it from there: nine bytes
// give a length of 29, and three bytes afterwards give 23, not 32.
TEST_F(BuilderTest, SetPayloadReplacesThePayloadAndItsLength)
{
    m_msg.AddOperation(SysXMakeOperation(SysXAction, 0));
    const uint8_t longer[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    const uint8_t shorter[3] = {1, 2, 3};
    m_msg.SetPayload(longer, sizeof longer);
    m_msg.SetPayload(shorter, sizeof shorter);
    EXPECT_EQ(m_msg.GetLength(), 23u);
    EXPECT_EQ(m_msg.GetPayloadSize(), 3u);
    EXPECT_EQ(m_msg.GetPayloadIfLong(), nullptr);
    m_msg.SetPayload(longer, 7);
    EXPECT_EQ(m_msg.GetPayloadIfLong(), nullptr);
    m_msg.SetPayload(longer, 8);
    EXPECT_EQ(m_msg.GetPayloadIfLong(), m_msg.GetPayload()) << "eight bytes are long enough";

    m_msg.SetPayloadLength(100);
    EXPECT_EQ(m_msg.GetLength(), 120u);
    EXPECT_EQ(Asserts(), 0u);
    // SetPayload() with a size of 0 is refused and changes nothing, but this call asserts and
    // still cuts the message back to its 20 bytes before the payload.
    m_msg.SetPayloadLength(0);
    EXPECT_EQ(m_msg.GetLength(), 20u) << "a zero size is reported but still set";
    EXPECT_EQ(Asserts(), 1u);

    // The largest payload fills the message to 1500 bytes.
    std::vector<uint8_t> big(1480, 0x5A);
    // Header, three address words and the operation word take 20 bytes, which leaves 1480 of the
    // 1500.
    m_msg.SetPayload(big.data(), static_cast<uint16_t>(big.size()));
    EXPECT_EQ(m_msg.GetLength(), 1500u);
    EXPECT_EQ(m_msg.GetPayloadSize(), 1480u);
}

struct LayoutCase {
    const char* what;
    std::vector<SysXMsg> chain;
    bool data;
    bool stamp;
    uint16_t o;
    // Left at 0 in rows without a time stamp, where it is not looked at.
    uint32_t stampIndex;
    uint32_t payloadOffset;
};

// The operation word goes behind the range ends, not straight behind the chain. With a range at
// level 3 of four it is word 7, data is word 8, the time stamp word 9 and the payload starts at
// byte 40. Without data the time stamp moves up to o + 1.
TEST_F(CXMsgTest, BuildersPlaceWordsAfterTheRangeBlock)
{
    const std::vector<LayoutCase> cases = {
        {"operation only", {Hdr(8, kChain), 5}, false, false, 2, 0, 12},
        {"time stamp without data at o + 1", {Hdr(8, kChain), 5}, false, true, 2, 3, 16},
        {"data without time stamp", {Hdr(8, kChain), 5}, true, false, 2, 0, 16},
        {"range at level 3 of four: operation at 7",
         {Hdr(28, kChain), More(1), More(2), More(Ranged(3)), 4, More(6), 9}, true, true, 7, 9, 40},
        {"range at level 1: operation at 3", {Hdr(12, kChain), Ranged(1), 4}, false, true, 3, 4, 20},
    };
    const uint32_t op = SysXMakeOperation(SysXUIBrowseSet, 1);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = Buffer(c.chain);
        const SysXMsgBuffer before = buffer;
        CXMsg msg(buffer.data());
        msg.AddOperation(op);
        if (c.data)
            msg.AddOperationData(0xD0D0D0D0);
        if (c.stamp)
            msg.AddTimeStamp(0x7E7E7E7E);
        EXPECT_EQ(msg.GetOperationIndex(), c.o);
        EXPECT_EQ(buffer[c.o], op);
        EXPECT_EQ(msg.GetOperation(), op);
        if (c.data) {
            EXPECT_EQ(buffer[c.o + 1u], 0xD0D0D0D0u);
        }
        if (c.stamp) {
            EXPECT_EQ(buffer[c.stampIndex], 0x7E7E7E7Eu);
        }
        EXPECT_EQ(msg.GetLength(), c.payloadOffset);
        EXPECT_EQ(msg.GetPayload(), reinterpret_cast<uint8_t*>(buffer.data()) + c.payloadOffset);
        // Word 0 is left out, since its length and flags have to change; the chain and the range
        // ends must not.
        for (size_t i = 1; i < c.o; ++i)
            EXPECT_EQ(buffer[i], before[i]) << "chain word " << i;
        EXPECT_EQ(Asserts(), 0u);
    }
}

struct BuilderRefusal {
    const char* what;
    std::vector<SysXMsg> words;
    // True makes the record hold a copy, whose size is fixed when it is taken; false leaves it the
    // larger test buffer to grow into.
    bool owned;
    std::function<void(CXMsg&)> build;
};

// A refused builder must leave the bytes, the length and the operation index as they were, and
// assert once. The rows try three kinds of limit: the order of the words, the maximum of 1500
// bytes and, for an owned copy, the size of its buffer.
TEST_F(CXMsgTest, BuildersRefuseOutOfOrderDuplicateAndOversizedWrites)
{
    const uint32_t op = SysXMakeOperation(SysXUIBrowseSet, 1);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // One byte too many: the operation word ends at byte 12, and 12 + 1489 = 1501. Being static,
    // it can be used in lambdas that capture nothing.
    static const std::vector<uint8_t> tooBig(1489, 0x33);
    const std::vector<SysXMsg> chain = {Hdr(8, kChain), 5};
    const std::vector<SysXMsg> withOp = {Hdr(12, kChain | kOp), 5, op};
    const std::vector<SysXMsg> withData = {Hdr(16, kChain | kOp | kData), 5, op, 0x11};
    const std::vector<SysXMsg> withStamp = {Hdr(16, kChain | kOp | kStamp), 5, op, 0x22};
    const std::vector<SysXMsg> full = {Hdr(1500, kChain | kOp), 5, op};
    // Its 14 bytes are held in 16. A time stamp would need 18, and five payload bytes 12 + 5 = 17,
    // so both overrun the copy.
    const std::vector<SysXMsg> ownedOdd = {Hdr(14, kChain | kOp), 5, op, 0xBBAA};
    const std::vector<BuilderRefusal> cases = {
        {"data without an operation word", chain, false, [](CXMsg& m) { m.AddOperationData(1); }},
        {"time stamp without an operation word", chain, false, [](CXMsg& m) { m.AddTimeStamp(1); }},
        {"second data word", withData, false, [](CXMsg& m) { m.AddOperationData(1); }},
        {"second time stamp", withStamp, false, [](CXMsg& m) { m.AddTimeStamp(1); }},
        {"payload from null", withOp, false, [](CXMsg& m) { m.SetPayload(nullptr, 4); }},
        {"payload of no bytes", withOp, false, [&](CXMsg& m) { m.SetPayload(bytes, 0); }},
        {"payload past 1500 bytes", withOp, false,
         [](CXMsg& m) { m.SetPayload(tooBig.data(), static_cast<uint16_t>(tooBig.size())); }},
        {"payload length past 1500 bytes", withOp, false, [](CXMsg& m) { m.SetPayloadLength(1489); }},
        {"operation word on a full message", {Hdr(1500, kChain), 5}, false, [&](CXMsg& m) { m.AddOperation(op); }},
        {"data word on a full message", full, false, [](CXMsg& m) { m.AddOperationData(1); }},
        {"time stamp on a full message", full, false, [](CXMsg& m) { m.AddTimeStamp(1); }},
        // An owned copy holds exactly its length rounded up to words.
        {"operation word on an owned copy", chain, true, [&](CXMsg& m) { m.AddOperation(op); }},
        {"time stamp on an owned copy", ownedOdd, true, [](CXMsg& m) { m.AddTimeStamp(1); }},
        {"payload past an owned copy", ownedOdd, true, [&](CXMsg& m) { m.SetPayload(bytes, 5); }},
    };
    for (const BuilderRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        SysXMsgBuffer buffer = Buffer(c.words);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), c.owned));
        // Points at the record's own words, because the test buffer would never show a change made
        // to an owned copy.
        const auto* raw = reinterpret_cast<const uint8_t*>(msg.GetWords());
        const std::vector<uint8_t> before(raw, raw + msg.GetLength());
        const uint16_t o = msg.GetOperationIndex();
        c.build(msg);
        EXPECT_EQ(std::vector<uint8_t>(raw, raw + before.size()), before);
        EXPECT_EQ(msg.GetLength(), before.size());
        EXPECT_EQ(msg.GetOperationIndex(), o);
        EXPECT_EQ(Asserts(), 1u);
    }
}

// The bytes gained by rounding up can be used: a message of 14 bytes is held in 16, and a payload
// of four fills it exactly, 12 + 4 = 16.
TEST_F(CXMsgTest, OwnedCopyAcceptsWritesUpToItsRoundedLength)
{
    const uint32_t op = SysXMakeOperation(SysXUIBrowseSet, 1);
    SysXMsgBuffer buffer = Buffer({Hdr(14, kChain | kOp), 5, op, 0xBBAA});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), true));
    const uint8_t bytes[4] = {1, 2, 3, 4};
    msg.SetPayload(bytes, sizeof bytes);
    EXPECT_EQ(msg.GetLength(), 16u);
    // The payload bytes 1, 2, 3, 4 read as one word on a little-endian machine.
    EXPECT_EQ(msg.GetWords()[3], 0x04030201u);
    EXPECT_EQ(buffer[3], 0xBBAAu) << "the source is not touched";
    EXPECT_EQ(Asserts(), 0u);
}

// Without words there is nothing to write to: seven calls give seven assertions, and the record is
// still detached afterwards.
TEST_F(CXMsgTest, DetachedRecordRefusesEveryBuilder)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    CXMsg msg;
    msg.AddOperation(1);
    msg.SetOperation(1);
    msg.SetCommand(SysXAction);
    msg.AddOperationData(1);
    msg.AddTimeStamp(1);
    msg.SetPayload(bytes, sizeof bytes);
    msg.SetPayloadLength(4);
    EXPECT_EQ(Asserts(), 7u);
    EXPECT_EQ(msg.GetWords(), nullptr);
    EXPECT_FALSE(msg.HasOperation());
}

// Writing over an operation word that is already there leaves the length alone. Command and
// parameter share that word, with the parameter in the low 16 bits, so SetCommand() keeps the low
// half while SetCommandAndParameter() replaces both.
TEST_F(CXMsgTest, OperationWritersKeepTheLength)
{
    SysXMsgBuffer buffer = Buffer({Hdr(16, kChain | kOp), 5, SysXMakeOperation(SysXAction, 0x1234), 0xCAFE});
    CXMsg msg(buffer.data());
    msg.SetOperation(SysXMakeOperation(SysXTrigger, 7));
    EXPECT_EQ(buffer[2], SysXMakeOperation(SysXTrigger, 7));
    msg.SetCommand(SysXUIBrowseFile);
    EXPECT_EQ(buffer[2], SysXMakeOperation(SysXUIBrowseFile, 7)) << "the parameter is kept";
    msg.SetCommandAndParameter(SysXUIBrowseSet, 0x6000);
    EXPECT_EQ(msg.GetOperation(), SysXMakeOperation(SysXUIBrowseSet, 0x6000));
    msg.SetOperationWord(SysXMakeOperation(SysXEnable, 2));
    EXPECT_EQ(msg.GetCommand(), SysXEnable);
    EXPECT_EQ(msg.GetLength(), 16u);
    EXPECT_EQ(buffer[3], 0xCAFEu);

    // Setting the command of a message without one writes word o and its flag.
    SysXMsgBuffer plain = Buffer({Hdr(12, kChain), 5, 0x0000ABCD});
    CXMsg bare(plain.data());
    // Word 2 was payload until now. Its low half 0xABCD becomes the parameter, and as the length
    // stays 12 the payload shrinks from four bytes to none.
    bare.SetCommand(SysXAction);
    EXPECT_EQ(plain[2], SysXMakeOperation(SysXAction, 0xABCD));
    EXPECT_EQ(plain[0], Hdr(12, kChain | kOp));
    EXPECT_TRUE(bare.IsAction());
    EXPECT_EQ(Asserts(), 0u);
}

// The data and time-stamp flags are set without the operation flag, so neither word exists and
// word 2 is payload. Readers that report success leave the output variable alone, and the setters
// write nothing. Of the accessors called on this message only GetCommand() asserts.
TEST_F(CXMsgTest, OperationAccessorsReportAbsentWords)
{
    SysXMsgBuffer buffer = Buffer({Hdr(12, kChain | kData | kStamp), 5, 0x12345678});
    CXMsg msg(buffer.data());
    uint32_t out = 0xDEAD;
    EXPECT_EQ(msg.GetOperation(), 0u);
    EXPECT_FALSE(msg.TryGetOperation(out));
    EXPECT_EQ(msg.GetParameter(), 0u);
    EXPECT_FALSE(msg.GetOperationData(out));
    EXPECT_EQ(msg.GetOperationDataOrZero(), 0u);
    EXPECT_FALSE(msg.SetOperationData(1));
    EXPECT_FALSE(msg.GetTimeStamp(out));
    EXPECT_FALSE(msg.SetTimeStamp(1));
    EXPECT_EQ(out, 0xDEADu);
    EXPECT_EQ(buffer[2], 0x12345678u);
    EXPECT_EQ(Asserts(), 0u);
    EXPECT_EQ(msg.GetCommand(), 0u);
    EXPECT_EQ(Asserts(), 1u);

    SysXMsgBuffer full = Buffer({Hdr(20, kChain | kOp | kData | kStamp), 5, SysXMakeOperation(SysXAction, 0), 1, 2});
    CXMsg withAll(full.data());
    EXPECT_TRUE(withAll.SetOperationData(0x0A0B));
    EXPECT_TRUE(withAll.SetTimeStamp(0x0C0D));
    EXPECT_EQ(full[3], 0x0A0Bu);
    EXPECT_EQ(full[4], 0x0C0Du);
    EXPECT_EQ(withAll.GetOperationDataOrZero(), 0x0A0Bu);
}

// The header flag is changed in the raw words here, past the record. UpdateOperationPointer() then
// makes the operation word appear or vanish without another ChangeTree().
TEST_F(CXMsgTest, UpdateOperationPointerFollowsTheHeaderFlag)
{
    SysXMsgBuffer buffer = Buffer({Hdr(12, kChain), 5, SysXMakeOperation(SysXAction, 3)});
    CXMsg msg(buffer.data());
    EXPECT_EQ(msg.GetOperation(), 0u);
    buffer[0] |= kOp;
    msg.UpdateOperationPointer();
    EXPECT_EQ(msg.GetOperation(), SysXMakeOperation(SysXAction, 3));
    buffer[0] &= ~kOp;
    msg.UpdateOperationPointer();
    EXPECT_EQ(msg.GetOperation(), 0u);
}

// --- Command predicates ------------------------------------------------------------------

void Attach(SysXMsgBuffer& buffer, uint32_t cmd, uint32_t parameter, CXMsg& msg)
{
    // The words are filled in before the record is attached to them. The record holds no copy, so
    // the caller must keep the buffer in place while it uses the record. A failing ASSERT leaves
    // only this helper, and the calling test goes on.
    buffer = Buffer({Hdr(12, kChain | kOp), 5, SysXMakeOperation(cmd, parameter)});
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
}

struct PredicateCase {
    uint32_t cmd;
    uint32_t parameter;
    bool action;
    bool browseFile;
    bool browseGet;
    bool getOrReply;
    // For SysXUIBrowseSet this depends on the parameter: 0, 1 and 3 need the lock, 2 and 0x8000 do
    // not. The other locking commands in the table need it with parameter 2 as well.
    bool lock;
    // Needs bit 0 of the parameter together with the set or file command. A set with parameter 0
    // takes the lock but does not count as setting field 0.
    bool field0;
};

// 128 lies past the 126 listed commands and still counts as get or reply, so its neighbours 127
// and 129 are tried as well.
TEST_F(CXMsgTest, CommandPredicatesFollowCommandAndParameter)
{
    const std::vector<PredicateCase> cases = {
        // cmd, parameter, action, file, get, get-or-reply, lock, field 0
        {SysXAction, 0, true, false, false, false, false, false},
        {SysXUIBrowseFile, 0, false, true, false, false, false, false},
        {SysXUIBrowseFile, 1, false, true, false, false, false, true},
        {SysXUIBrowseSet, 0, false, false, false, false, true, false},
        {SysXUIBrowseSet, 1, false, false, false, false, true, true},
        {SysXUIBrowseSet, 2, false, false, false, false, false, false},
        {SysXUIBrowseSet, 3, false, false, false, false, true, true},
        {SysXUIBrowseSet, 0x8000, false, false, false, false, false, false},
        {SysXUIBrowseGet, 0, false, false, true, true, false, false},
        {SysXUIBrowseGetRecursive, 0, false, false, true, true, false, false},
        {SysXBrowseGetVarLenField, 0, false, false, true, true, false, false},
        {SysXUIBrowseReply, 2, false, false, false, true, true, false},
        {128, 0, false, false, false, true, false, false},
        {SysXPropagateHistory, 2, false, false, false, false, true, false},
        {SysXBrowseSetVarLenField, 2, false, false, false, false, true, false},
        {SysXUIBrowseSetLocalGroup, 2, false, false, false, false, true, false},
        {SysXUIBrowseSetGlobalGroup, 2, false, false, false, false, true, false},
        {SysXUIBrowseSetLocalGroupMembers, 2, false, false, false, false, true, false},
        {SysXUIBrowseSetGlobalGroupMembers, 2, false, false, false, false, true, false},
        {SysXBrowseSetReply, 1, false, false, false, false, false, false},
        {SysXBrowseFileVarLenField, 1, false, false, false, false, false, false},
        {SysXAttachObserver, 1, false, false, false, false, false, false},
        {SysXTrigger, 1, false, false, false, false, false, false},
        {127, 1, false, false, false, false, false, false},
        {129, 1, false, false, false, false, false, false},
        {0xFFFF, 1, false, false, false, false, false, false},
    };
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cmd " << c.cmd << " parameter " << c.parameter);
        SysXMsgBuffer buffer;
        CXMsg msg;
        Attach(buffer, c.cmd, c.parameter, msg);
        EXPECT_EQ(msg.IsAction(), c.action);
        EXPECT_EQ(msg.IsBrowseFile(), c.browseFile);
        EXPECT_EQ(msg.IsBrowseGet(), c.browseGet);
        EXPECT_EQ(msg.IsBrowseGetOrReply(), c.getOrReply);
        EXPECT_EQ(msg.NeedsSystemLock(), c.lock);
        EXPECT_EQ(msg.SetsField0(), c.field0);
    }
}

// The parameter is 1 throughout, which keeps command 6, SysXUIBrowseSet, among the locking ones.
// The run goes on to 300, far past the last listed command 125, to show that unlisted numbers take
// no lock.
TEST_F(CXMsgTest, SystemLockIsNeededOnlyForTheSettingCommandsAndTheIdSwap)
{
    const std::set<uint32_t> locking = {6, 9, 55, 63, 116, 119, 120, 121, 122};
    for (uint32_t cmd = 0; cmd <= 300; ++cmd) {
        SysXMsgBuffer buffer;
        CXMsg msg;
        Attach(buffer, cmd, 1, msg);
        EXPECT_EQ(msg.NeedsSystemLock(), locking.count(cmd) != 0) << "cmd " << cmd;
    }
}

// The status answer holds when bit 9, 10, 11 or 14 is set, while the other needs exactly bits 13
// and 14. So 0x6000 gives both, 0x6001 just the first and 0x2000 neither.
TEST_F(CXMsgTest, FieldMaskPredicatesReadTheParameter)
{
    struct MaskCase {
        uint32_t parameter;
        bool status;
        bool only13And14;
    };
    for (const MaskCase& c : std::vector<MaskCase>{{0x0200, true, false},
                                                  {0x0400, true, false},
                                                  {0x0800, true, false},
                                                  {0x4000, true, false},
                                                  {0x6000, true, true},
                                                  {0x0100, false, false},
                                                  {0x1000, false, false},
                                                  {0x2000, false, false},
                                                  {0x6001, true, false},
                                                  {0xE000, true, false},
                                                  {0, false, false}}) {
        SCOPED_TRACE(c.parameter);
        SysXMsgBuffer buffer;
        CXMsg msg;
        Attach(buffer, SysXUIBrowseSet, c.parameter, msg);
        EXPECT_EQ(msg.HasStatusFields(), c.status);
        EXPECT_EQ(msg.SetsOnlyFields13And14(), c.only13And14);
    }
}

TEST_F(CXMsgTest, PredicatesAreFalseWithoutAnOperationWord)
{
    // The word where an operation would be says SysXUIBrowseSet, parameter 0x6001.
    SysXMsgBuffer buffer = Buffer({Hdr(12, kChain), 5, SysXMakeOperation(SysXUIBrowseSet, 0x6001)});
    // A predicate that read word 2 without looking at the header flag would answer true here, for
    // the lock as an example, because bit 0 of the parameter is set.
    CXMsg msg(buffer.data());
    EXPECT_FALSE(msg.IsAction());
    EXPECT_FALSE(msg.IsBrowseFile());
    EXPECT_FALSE(msg.IsBrowseGet());
    EXPECT_FALSE(msg.IsBrowseGetOrReply());
    EXPECT_FALSE(msg.NeedsSystemLock());
    EXPECT_FALSE(msg.HasStatusFields());
    EXPECT_FALSE(msg.SetsField0());
    EXPECT_FALSE(msg.SetsOnlyFields13And14());
    EXPECT_EQ(Asserts(), 0u);

    // Command 0 is a real command: absence must not read as command 0.
    SysXMsgBuffer zero = Buffer({Hdr(8, kChain), 5});
    CXMsg none(zero.data());
    EXPECT_FALSE(none.IsAction());
    EXPECT_FALSE(none.NeedsSystemLock());
}

TEST(IsOutputCommandTest, ExactlyTheOutputDrivingCommands)
{
    const std::set<uint32_t> outputs = {0, 1, 2, 10, 11, 21, 38, 39, 45, 46, 50, 52, 56, 57, 59, 125};
    for (uint32_t cmd = 0; cmd <= 200; ++cmd)
        EXPECT_EQ(IsOutputCommand(cmd), outputs.count(cmd) != 0) << "cmd " << cmd;
    // The low 16 bits of these are 0 and 1, both output commands, so the whole number has to be
    // compared and not one cut to 16 bits.
    EXPECT_FALSE(IsOutputCommand(0x10000));
    EXPECT_FALSE(IsOutputCommand(0x10001));
}

// The stand-alone state belongs to the application state and not to the message, so the fixture
// saves it before a test and puts it back afterwards.
class ActionOrSubnetTest : public CXMsgTest {
protected:
    void SetUp() override
    {
        CXMsgTest::SetUp();
        m_saved = GetApplicationState().GetStandAlone();
    }
    void TearDown() override
    {
        GetApplicationState().SetStandAlone(m_saved);
        CXMsgTest::TearDown();
    }

private:
    int32_t m_saved = 0;
};

// The action command, a container subnet or stand-alone mode is enough on its own, and the subnet
// counts even without an operation word. Only the value 1 means stand-alone here: 3 is treated
// like 0.
TEST_F(ActionOrSubnetTest, ActionStandAloneOrContainerSubnet)
{
    struct Case {
        const char* what;
        int32_t standAlone;
        bool operation;
        uint32_t cmd;
        uint32_t subnet;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"action", 0, true, SysXAction, 5, true},
        {"other command on a subnet", 0, true, SysXUIBrowseSet, 5, false},
        {"conditions container", 0, true, SysXUIBrowseSet, SysXPseudoSubnetConditions, true},
        {"routing-entry container", 0, true, SysXUIBrowseSet, SysXPseudoSubnetRoutingEntries, true},
        {"scheduler", 0, true, SysXUIBrowseSet, SysXPseudoSubnetScheduler, true},
        {"groups container is not one", 0, true, SysXUIBrowseSet, SysXPseudoSubnetGroups, false},
        {"stand-alone", 1, true, SysXUIBrowseSet, 5, true},
        {"stand-alone state not yet known", 3, true, SysXUIBrowseSet, 5, false},
        {"no operation, scheduler", 0, false, 0, SysXPseudoSubnetScheduler, true},
        {"no operation, subnet", 0, false, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetApplicationState().SetStandAlone(c.standAlone);
        // The fifth word is there in each row, but without the operation flag it is payload and
        // gives no command.
        SysXMsgBuffer buffer = Buffer({Hdr(20, kChain | (c.operation ? kOp : 0u)), More(1), More(c.subnet), 3,
                                       SysXMakeOperation(c.cmd, 0)});
        CXMsg msg(buffer.data());
        EXPECT_EQ(msg.IsActionOrSubnetMessage(), c.expected);
    }
}

// --- Copies and re-attaching ---------------------------------------------------------------

TEST_F(CXMsgTest, CopyConstructionOwnsAPrivateCopy)
{
    SysXMsgBuffer buffer = Buffer({Hdr(32, kChain | kOp | kData), More(1), Ranged(2), 9,
                                   SysXMakeOperation(SysXUIBrowseSet, 1), 0x10, 0x01020304, 0x05060708});
    CXMsg original(buffer.data());
    // These three values are kept beside the message words and would be lost if only the words
    // were copied.
    original.SetSenderAddress(htonl(0xC0A80101));
    original.SetFromBrowseReply(true);
    original.SetExpectedReplies(4);

    CXMsg copy(original);
    ASSERT_TRUE(copy.OwnsBuffer());
    EXPECT_NE(copy.GetWords(), buffer.data());
    EXPECT_EQ(std::memcmp(copy.GetWords(), buffer.data(), 32), 0);
    EXPECT_EQ(copy.GetChainWordCount(), 3u);
    EXPECT_EQ(copy.GetRangeLevel(), 2u);
    EXPECT_EQ(copy.GetOperationIndex(), 4u);
    EXPECT_EQ(copy.GetSenderAddress(), htonl(0xC0A80101));
    EXPECT_TRUE(copy.IsFromBrowseReply());
    EXPECT_EQ(copy.GetExpectedReplies(), 4u);
    EXPECT_EQ(copy.GetPayload(), reinterpret_cast<uint8_t*>(copy.GetWords()) + 24);

    // The copy and the original no longer share words, operation word included.
    buffer[4] = SysXMakeOperation(SysXAction, 0);
    EXPECT_EQ(copy.GetOperation(), SysXMakeOperation(SysXUIBrowseSet, 1));
    copy.SetOperationData(0x20);
    EXPECT_EQ(buffer[5], 0x10u);
    EXPECT_EQ(original.GetOperation(), SysXMakeOperation(SysXAction, 0));
}

// Assignment replaces the words, the parsed layout and the reply count together. Nothing of the
// first message may linger: the second has no operation word, and the four bytes behind its chain
// are payload.
TEST_F(CXMsgTest, AssignmentReplacesTheOwnedBuffer)
{
    SysXMsgBuffer first = Buffer({Hdr(12, kChain | kOp), 1, SysXMakeOperation(SysXAction, 0)});
    SysXMsgBuffer second = Buffer({Hdr(16, kChain), More(2), 3, 0x99});
    CXMsg target;
    ASSERT_TRUE(target.ChangeTree(first.data(), true));
    CXMsg source(second.data());
    source.SetExpectedReplies(2);
    target = source;
    EXPECT_TRUE(target.OwnsBuffer());
    EXPECT_NE(target.GetWords(), second.data());
    EXPECT_EQ(std::memcmp(target.GetWords(), second.data(), 16), 0);
    EXPECT_EQ(target.GetChainWordCount(), 3u);
    EXPECT_EQ(target.GetPayloadSize(), 4u);
    EXPECT_FALSE(target.HasOperation());
    EXPECT_EQ(target.GetExpectedReplies(), 2u);

    CXMsg detached;
    target = detached;
    EXPECT_EQ(target.GetWords(), nullptr);
    EXPECT_FALSE(target.OwnsBuffer());
    EXPECT_EQ(CXMsg(detached).GetWords(), nullptr);
}

// Releasing the owned words and then copying from the same record would read freed memory, so
// self-assignment must keep the very same buffer.
TEST_F(CXMsgTest, SelfAssignmentKeepsTheMessage)
{
    SysXMsgBuffer buffer = Buffer({Hdr(12, kChain | kOp), 1, SysXMakeOperation(SysXAction, 5)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), true));
    const SysXMsg* words = msg.GetWords();
    CXMsg& alias = msg;
    msg = alias;
    EXPECT_EQ(msg.GetWords(), words);
    EXPECT_TRUE(msg.OwnsBuffer());
    EXPECT_EQ(msg.GetOperation(), SysXMakeOperation(SysXAction, 5));
}

TEST_F(CXMsgTest, ReattachingToTheOwnedBufferKeepsIt)
{
    SysXMsgBuffer buffer = Buffer({Hdr(16, kChain | kOp), More(1), 2, SysXMakeOperation(SysXAction, 5)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), true));
    // With the source wiped, the message can now come only from the record's own copy.
    buffer.fill(0);

    // Copying its own words: the copy must be taken before the old buffer goes.
    EXPECT_TRUE(msg.ChangeTree(msg.GetWords(), true));
    EXPECT_TRUE(msg.OwnsBuffer());
    EXPECT_EQ(msg.GetChainWordCount(), 3u);
    EXPECT_EQ(msg.GetOperation(), SysXMakeOperation(SysXAction, 5));

    // Attaching its own words without copy: still owned, re-parsed after a change.
    SysXMsg* words = msg.GetWords();
    // Word 2 now says that another level follows, which makes word 3 the last level, so the chain
    // count goes from 3 to 4. The new header also drops the operation flag.
    words[2] |= SYSX_ADDR_MORE;
    words[3] = 7;
    words[0] = Hdr(16, kChain);
    EXPECT_TRUE(msg.ChangeTree(words, false));
    EXPECT_EQ(msg.GetWords(), words);
    EXPECT_TRUE(msg.OwnsBuffer());
    EXPECT_EQ(msg.GetChainWordCount(), 4u);
    EXPECT_FALSE(msg.HasOperation());
    EXPECT_EQ(Asserts(), 0u);
}

// The record has to tell whether a pointer lies inside its own buffer, and how many bytes that
// buffer holds. The embedded message takes words 3 to 6 and so ends exactly at byte 28, the end of
// the copy.
TEST_F(CXMsgTest, ReattachingWithinTheOwnedBufferNeverReadsPastOrFreesIt)
{
    // An embedded message at word 3 of an owned 28-byte copy.
    SysXMsgBuffer buffer = Buffer({Hdr(28, kChain | kOp), 1, SysXMakeOperation(SysXUIBrowseReply, 0),
                                   Hdr(16, kChain), More(2), 3, 4});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), true));
    SysXMsg* inner = msg.GetWords() + 3;

    // Attached without copy, it would point into the buffer the re-attach frees: it is copied.
    EXPECT_TRUE(msg.ChangeTree(inner, false));
    EXPECT_TRUE(msg.OwnsBuffer());
    EXPECT_EQ(msg.GetChainWordCount(), 3u);
    EXPECT_EQ(msg.GetFirstRouterAddress(), 2u);
    EXPECT_EQ(msg.GetPayloadSize(), 4u);

    // A length written into the owned words beyond what they hold is refused, not read.
    msg.GetWords()[0] = Hdr(400, kChain);
    // The owned buffer is by now the 16-byte copy of the embedded message, hence 400 of 16 in the
    // log line.
    EXPECT_FALSE(msg.ChangeTree(msg.GetWords(), false));
    EXPECT_EQ(msg.GetWords(), nullptr);
    EXPECT_EQ(LinesContaining("CXMsg::ChangeTree : Message runs past its buffer (400 of 16 bytes) !").size(), 1u);
    EXPECT_EQ(Asserts(), 1u);
}

TEST_F(CXMsgTest, LargestMessageCopiesWhole)
{
    SysXMsgBuffer buffer{};
    buffer[0] = Hdr(1500, kChain);
    buffer[1] = 5;
    // The odd multiplier gives each of these words a value of its own, so a copy that is short or
    // shifted fails the comparison.
    for (size_t i = 2; i < buffer.size(); ++i)
        buffer[i] = static_cast<SysXMsg>(i * 2654435761u);
    CXMsg attached(buffer.data());
    CXMsg copy(attached);
    ASSERT_TRUE(copy.OwnsBuffer());
    EXPECT_EQ(copy.GetPayloadSize(), 1492u);
    EXPECT_EQ(std::memcmp(copy.GetWords(), buffer.data(), 1500), 0);
}

} // namespace

// The result lies at byte 20 of the payload, index first, high bytes first: 01 02 03 04 gives
// 0x0102 and 0x0304. It needs 24 bytes; with 23 the answer is false and both outputs become 0. An
// index of 0 gives false too, but the value is still handed out.
TEST_F(CXMsgTest, PollResultIsReadFromThePayloadOnlyWhenItHoldsIt)
{
    struct Case {
        const char* what;
        // Must be at least 20, because the tail is copied to byte 20 and its size is worked out as
        // payloadSize - 20.
        uint16_t payloadSize;
        uint16_t storedIndex;
        bool result;
        uint16_t index;
        uint16_t value;
    };
    const Case cases[] = {
        {"index and value", 24, 0x0102, true, 0x0102, 0x0304},
        {"index 0", 24, 0x0000, false, 0x0000, 0x0304},
        {"payload ends inside the value", 23, 0x0102, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SysXMsgBuffer buffer = Buffer({Hdr(8, kChain), 5});
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(7, 0));
        std::vector<uint8_t> payload(c.payloadSize, 0xEE);
        const uint8_t tail[] = {static_cast<uint8_t>(c.storedIndex >> 8), static_cast<uint8_t>(c.storedIndex), 0x03,
                                0x04};
        // With 23 bytes only three of the four tail bytes fit.
        std::memcpy(payload.data() + 20, tail, std::min<size_t>(4, c.payloadSize - 20));
        msg.SetPayload(payload.data(), c.payloadSize);
        uint16_t index = 0xFFFF;
        uint16_t value = 0xFFFF;
        EXPECT_EQ(msg.GetPollResult(index, value), c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(value, c.value);
    }
}
