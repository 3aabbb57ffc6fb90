/*
 * Builds SysX messages word by word in memory, has TraceSysXMsg turn them into a line of text, and
 * compares that line with the exact text expected. Message is the builder: its constructor lays
 * down header and address levels, its chained calls append the remaining parts, and Trace returns
 * the line. ExpectLines runs tables of such messages, while tests of ranges, payloads and refused
 * parses work on the raw words. The fixture captures the log, switches the shared application
 * state to the router layout, and puts that state and the group-name query back afterwards.
 * Several tests also count assert lines in the captured log, so the capture must start before the
 * traced call.
 */
#include "model/SysXMsgTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/SysXCommandDisplayNames.h"
#include "model/SysXLevelNames.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr uint32_t kChain = SYSX_HDR_ADDRESS_FOLLOWS;
constexpr uint32_t kGroup = SYSX_HDR_GROUP;
constexpr uint32_t kRouter = 0x010203; // traced as 0.1.2.3 without a node
constexpr uint32_t kAllDestinations =
    Send_Internal | Send_Routers | Send_Clients | Send_Client | Send_BrenikNetClients;

// The length is in bytes and counts the header word itself, so a header with three levels has 16.
// It is combined with the flags by a plain OR, so it must stay clear of the flag bits.
constexpr SysXMsg Hdr(uint32_t length, uint32_t flags = 0)
{
    return flags | SYSX_HDR_SOURCE_FIELD | length;
}

// Counts captured log lines, so CaptureLog must have run earlier in the test. The counts are
// exact, which also shows that the other calls in the same test raised no assert of that module.
size_t AssertsFrom(const char* module)
{
    return LinesContaining(std::string("Assert in file ") + module + " line").size();
}

// A message in a whole-message buffer, built as the system builds one: address
// words, parse, then operation, data, time stamp and payload.
class Message {
public:
    // The words must be in place before ChangeTree, because that call parses them. With no levels
    // the message is a lone 4-byte header without the chain flag; otherwise the flag announces the
    // address words that follow.
    explicit Message(const std::vector<uint32_t>& levels = {}, uint32_t flags = 0)
    {
        m_words[0] = Hdr(static_cast<uint32_t>(4 * (1 + levels.size())), flags | (levels.empty() ? 0u : kChain));
        // Each level except the last carries the "more" bit, which is how the end of the chain is
        // marked. For {kRouter, 1, 4} the first two words have it and the 4 does not.
        for (size_t i = 0; i < levels.size(); ++i)
            m_words[1 + i] = levels[i] | (i + 1 < levels.size() ? SYSX_ADDR_MORE : 0);
        m_msg.ChangeTree(m_words.data(), false);
    }
    // The words as they are, parsed as they are.
    static void Raw(Message& message, const std::vector<SysXMsg>& words)
    {
        // Clears what the constructor wrote, so words beyond the given list are zero. The list
        // must fit in the buffer, as the copy takes its size from the list alone.
        message.m_words.fill(0);
        std::copy(words.begin(), words.end(), message.m_words.begin());
        message.m_msg.ChangeTree(message.m_words.data(), false);
    }
    // m_msg works on this object's own m_words, so a copied Message would have its own words but a
    // CXMsg still attached to the source's buffer.
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    // Returns the message itself so that calls can be chained. The tests append in the order of
    // the wire layout: operation, data, time stamp, payload.
    Message& Op(uint16_t cmd, uint16_t parameter)
    {
        m_msg.AddOperation(SysXMakeOperation(cmd, parameter));
        return *this;
    }
    Message& Data(uint32_t value)
    {
        m_msg.AddOperationData(value);
        return *this;
    }
    Message& Stamp(uint32_t value)
    {
        m_msg.AddTimeStamp(value);
        return *this;
    }
    // The size is narrowed to 16 bits, so the bytes must number at most 65535 as well as fit in
    // what is left of the buffer.
    Message& Payload(const std::vector<uint8_t>& bytes)
    {
        m_msg.SetPayload(bytes.data(), static_cast<uint16_t>(bytes.size()));
        return *this;
    }
    // Takes the inner message's bytes at the moment of the call, header and destination flags
    // included, so the inner message must be finished first. Changing it later does not alter the
    // outer one.
    Message& Embed(const Message& inner) { return Payload(inner.Bytes()); }
    // Replaces the destinations instead of adding to them, and may be called again on a finished
    // message: a second call with two destinations leaves only those two in the trace.
    Message& To(uint32_t destinations)
    {
        m_msg.SetDestinations(destinations);
        return *this;
    }

    // Copies only as many bytes as the message says it has, not the whole buffer, so an embedded
    // copy has no trailing zeros.
    std::vector<uint8_t> Bytes() const
    {
        const auto* first = reinterpret_cast<const uint8_t*>(m_words.data());
        return std::vector<uint8_t>(first, first + m_msg.GetLength());
    }
    SysXMsgBuffer& Words() { return m_words; }
    const CXMsg& Msg() const { return m_msg; }
    // Passes no node, so a router appears as its dotted number and not by name. The text starts
    // empty, so the result holds nothing but what the trace wrote.
    std::string Trace() const
    {
        std::string text;
        TraceSysXMsg(m_msg, text, nullptr);
        return text;
    }

private:
    // Declared before m_msg, which is attached to it; members are destroyed in reverse order, so
    // the words outlive the CXMsg that refers to them.
    SysXMsgBuffer m_words{};
    CXMsg m_msg;
};

// One message of header, levels and an operation (with a data word when given).
struct LineCase {
    const char* what;
    std::vector<uint32_t> levels;
    uint32_t flags;
    uint16_t cmd;
    uint16_t parameter;
    // Optional because a data word of zero differs from no data word: Refresh Node 5 with 0 reads
    // "Refresh Node 5, Immediately", and without a data word the part after the comma is missing.
    std::optional<uint32_t> data;
    std::string expected;
};

// Sets no destinations, which is why nearly all expected lines end in "Send_NoWhere". A mismatch
// prints the case's description and the loop goes on, so one run reports all failing rows.
void ExpectLines(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        Message message(c.levels, c.flags);
        message.Op(c.cmd, c.parameter);
        if (c.data) {
            message.Data(*c.data);
        }
        EXPECT_EQ(message.Trace(), c.expected) << c.what;
    }
}

// Looks the text up by its number, so expected lines built with it follow the language table
// instead of repeating its wording.
std::string Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

// The traces as the program writes them once its command line is read: in the
// router layout, where scene words have descriptions.
class SysXMsgTraceTest : public ::testing::Test {
protected:
    // The old mode and query are read before anything is changed, since TearDown writes them back.
    // Both are shared by the whole test program, and a changed value would otherwise reach tests
    // that run later.
    void SetUp() override
    {
        CaptureLog();
        m_savedMode = GetApplicationState().GetStartUpMode();
        m_savedGroupNames = GetGroupNameOrNumberQuery();
        GetApplicationState().SetStartUpMode(5);
    }
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(m_savedMode);
        SetGroupNameOrNumberQuery(m_savedGroupNames);
    }

private:
    int32_t m_savedMode = 0;
    GroupNameOrNumberQuery m_savedGroupNames = nullptr;
};

// --- Names ----------------------------------------------------------------------------

TEST(SysXCommandDisplayNames, NamesByNumberAndBeyondTheTable)
{
    CaptureLog();
    const std::vector<std::pair<unsigned, std::string>> cases = {
        {0, "Direct Level"},
        {2, "Lcd Store Scene From LCD(temp levels)"},
        {23, "Test: Used for test purposes only"},
        {45, "Temporary Absolute Max (Load Shed)"},
        {83, "Redundant"},
        {107, "_SysXUnifyGDIVersionsNotify"},
        {125, "Blinds Control"},
        {128, "Keep TCP Alive"},
        {129, "Number Of SysX Commands"},
    };
    for (const auto& [cmd, name] : cases)
        EXPECT_EQ(GetSysXCommandDisplayName(cmd), name) << cmd;
    // 129 is the last number with a name, so 130 is the first one beyond. It yields an empty
    // string, not a null pointer, and the single assert counted below belongs to this call, as the
    // named numbers above raise none.
    EXPECT_STREQ(GetSysXCommandDisplayName(130), "");
    EXPECT_EQ(AssertsFrom("SysXCommandDisplayNames"), 1u);
}

TEST(SysXLevelNames, NamesAndUnknownLevel)
{
    CaptureLog();
    const char* const expected[] = {"Brenik", "Router", "Subnet", "Device", "Subdevice", "Fade Time"};
    for (unsigned level = 0; level < std::size(expected); ++level)
        EXPECT_STREQ(GetSysXLevelName(level), expected[level]);
    // Checked before the unknown level is asked for, so the assert counted afterwards can only
    // come from level 6.
    EXPECT_EQ(AssertsFrom("SysXLevelNames"), 0u);
    EXPECT_STREQ(GetSysXLevelName(6), "Unknown");
    EXPECT_EQ(AssertsFrom("SysXLevelNames"), 1u);
}

// --- Whole lines ---------------------------------------------------------------------

TEST_F(SysXMsgTraceTest, HeaderOnlyBrowseGet)
{
    // A message without address levels is traced as "Null Tree", and one without destinations ends
    // in "Send_NoWhere". The browse parameter is written as four hex digits.
    Message message;
    message.Op(SysXUIBrowseGet, 0x2003);
    EXPECT_EQ(message.Trace(), "Null Tree: Browse Get 0x2003 Send_NoWhere");
}

TEST_F(SysXMsgTraceTest, DirectLevelToADevice)
{
    // Subnet and device are stored from zero and shown from one, so 1 and 4 become "Subnet 2,
    // Device 5". Full level is 51200, so 25600 reads 50.0%. A level follows the address after a
    // comma, where other commands follow after a colon.
    Message message({kRouter, 1, 4});
    message.Op(SysXDirectLevelLastTP, 25600).To(Send_Routers);
    EXPECT_EQ(message.Trace(), "Router 0.1.2.3, Subnet 2, Device 5, Direct Level 50.0% Send_Routers");
}

TEST_F(SysXMsgTraceTest, TimeStamps)
{
    // A stamp of zero is still a stamp: it gets its own text and is not left out.
    Message zero;
    zero.Op(SysXUIRefreshNode, 5).Stamp(0);
    EXPECT_EQ(zero.Trace(), "Null Tree: Refresh Node 5, Not Set, Zero(00000000) Send_NoWhere");

    // After the data word; 1971-01-01 00:00:00 UTC.
    Message stamped({kRouter});
    // The data word counts hundredths of a second, so 100 is 00:00:01.00. The stamp counts seconds
    // from the start of 1970: 365 days of 86400 seconds are 31536000, or 01e13380 in hex.
    stamped.Op(SysXUIRefreshNode, 5).Data(100).Stamp(31536000);
    EXPECT_EQ(stamped.Trace(),
              "Router 0.1.2.3: Refresh Node 5, Fade Time 00:00:01.00, 00:00:00 01-Jan-1971(01e13380) Send_NoWhere");
}

TEST_F(SysXMsgTraceTest, DestinationsInTheirOrder)
{
    Message message;
    message.Op(SysXUIRefreshNode, 0).To(kAllDestinations);
    EXPECT_EQ(message.Trace(),
              "Null Tree: Refresh Node 0 Send_Internal Send_Routers Send_Clients Send_Client Send_BrenikNetClients");
    // The flags are combined in the opposite order here, yet the text lists Send_Internal first:
    // the order is fixed by the trace, not by the caller.
    message.To(Send_Client | Send_Internal);
    EXPECT_EQ(message.Trace(), "Null Tree: Refresh Node 0 Send_Internal Send_Client");
}

TEST_F(SysXMsgTraceTest, BrowseReplyShowsTheEmbeddedSetFieldsWithoutItsOwnDestinations)
{
    Message set({kRouter, 0});
    // The data word of a Browse Set holds a range, start in the low half and end in the high half:
    // 0x000A0000 reads "0 to 10". Its destination is set so that it can be told apart from the
    // reply's Send_Clients, which must not appear.
    set.Op(SysXUIBrowseSet, 0x0003).Data(0x000A0000).Payload({0xDE, 0xAD, 0xBE, 0xEF}).To(Send_Internal);
    Message reply({kRouter});
    reply.Op(SysXUIBrowseReply, 0x0001).Data(3).Embed(set).To(Send_Clients);
    EXPECT_EQ(reply.Trace(), "Router 0.1.2.3: Browse Reply 0x0001, LastChildIdx: 3 (Router 0.1.2.3, Subnet 1: Browse "
                             "Set 0x0003, 0 to 10, Payload (4 bytes): DEADBEEF Send_Internal)");
}

TEST_F(SysXMsgTraceTest, MessagesWithoutCommandOrNotParsed)
{
    // The address is dropped when there is no operation, but the destinations are still listed.
    Message noCommand({kRouter});
    noCommand.To(Send_Routers);
    EXPECT_EQ(noCommand.Trace(), "A Message without Command ! Send_Routers");

    // Eleven address words: the parse refuses the message (n = 0), and the
    // trace reads no more than its header.
    Message deep;
    // 56 bytes are fourteen words: the header, eleven levels, the operation and one zero word left
    // by the clearing in Raw. The routers flag sits in the header, so it can be traced although
    // the parse gave nothing.
    std::vector<SysXMsg> words = {Hdr(56, kChain | SYSX_HDR_HAS_OPERATION | SYSX_HDR_SEND_ROUTERS)};
    for (uint32_t level = 1; level <= 11; ++level)
        words.push_back(level | SYSX_ADDR_MORE);
    words.push_back(SysXMakeOperation(SysXUIRefreshNode, 1));
    Message::Raw(deep, words);
    // The trace below proves something only if the parse really refused the message, so the test
    // stops here otherwise.
    ASSERT_EQ(deep.Msg().GetChainWordCount(), 0);
    EXPECT_EQ(deep.Trace(), "A Message without Command ! Send_Routers");

    // Operation, data and time-stamp flags whose words run past the length.
    Message shortOne;
    // Length 8 covers the header and the operation, while the flags also promise data and a time
    // stamp, which need 16 bytes. The two 0xEEEEEEEE words lie past the length, where a careless
    // read would bring them into the text.
    Message::Raw(shortOne, {Hdr(8, SYSX_HDR_HAS_OPERATION | SYSX_HDR_HAS_DATA | SYSX_HDR_HAS_TIMESTAMP),
                            SysXMakeOperation(SysXUIRefreshNode, 1), 0xEEEEEEEE, 0xEEEEEEEE});
    ASSERT_EQ(shortOne.Msg().GetChainWordCount(), 0);
    EXPECT_EQ(shortOne.Trace(), "A Message without Command ! Send_NoWhere");
}

TEST_F(SysXMsgTraceTest, DetachedAndCompressedMessages)
{
    // Never attached to any words, so there is nothing to trace and the caller's string must keep
    // its content.
    CXMsg detached;
    std::string text = "kept";
    TraceSysXMsg(detached, text, nullptr);
    EXPECT_EQ(text, "kept");

    // For a compressed message the notice is the whole line: neither the address, the operation
    // nor a destination is written.
    Message compressed({kRouter}, SYSX_HDR_COMPRESSED);
    compressed.Op(SysXUIRefreshNode, 1);
    EXPECT_EQ(compressed.Trace(), "Tracing of compressed messages is not supported yet");
}

// --- Address levels ------------------------------------------------------------------

TEST_F(SysXMsgTraceTest, AddressLevels)
{
    const auto op = [](const std::string& levels) { return levels + ": Refresh Node 0 Send_NoWhere"; };
    // A router-level value from 0xFFFB to 0xFFFE in second place names a container and changes how
    // the levels below it read. Groups keep their stored number (5 stays 5), while conditions,
    // terms, routing and scheduler entries are shown one higher (9 becomes Entry 10). A broadcast
    // level replaces the number with a word. With the group flag set, the last level is a group
    // whatever its depth.
    ExpectLines({
        {"groups container: group shown as it is", {kRouter, 0xFFFB, 5}, 0, SysXUIRefreshNode, 0, {},
         op("Router 0.1.2.3, Groups, Group 5")},
        {"conditions container", {kRouter, 0xFFFC, 2, 3}, 0, SysXUIRefreshNode, 0, {},
         op("Router 0.1.2.3, Conditions, Condition 3, Term 4")},
        {"routing entries", {kRouter, 0xFFFD, 0}, 0, SysXUIRefreshNode, 0, {}, op("Router 0.1.2.3, Routing, Entry 1")},
        {"scheduler", {kRouter, 0xFFFE, 9}, 0, SysXUIRefreshNode, 0, {}, op("Router 0.1.2.3, Scheduler, Entry 10")},
        {"router broadcast", {SYSX_BROADCAST, 1}, 0, SysXUIRefreshNode, 0, {}, op("Router Broadcast, Subnet 2")},
        {"device broadcast", {kRouter, 1, SYSX_BROADCAST}, 0, SysXUIRefreshNode, 0, {},
         op("Router 0.1.2.3, Subnet 2, Device Broadcast")},
        {"group-addressed: the last level is the group", {kRouter, 0, 42}, kGroup, SysXUIRefreshNode, 0, {},
         op("Router 0.1.2.3, Subnet 1, Group 42")},
        {"deepest named levels", {kRouter, 0, 1, 2, 3}, 0, SysXUIRefreshNode, 0, {},
         op("Router 0.1.2.3, Subnet 1, Device 2, Subdevice 3, Fade Time 4")},
    });
}

TEST_F(SysXMsgTraceTest, RangedLevelsAndUnknownLevel)
{
    // Range at level 2 of three levels: the ends of levels 2 and 3 follow the chain.
    Message ranged;
    // Seven words make 28 bytes. The chain is router, 0, 4, and then come the ends 3 and 4. Level
    // 2 therefore runs from 0 to 3 and reads "1-4", while level 3 starts and ends at 4 and reads
    // as the single "Device 5".
    Message::Raw(ranged, {Hdr(28, kChain | SYSX_HDR_HAS_OPERATION), kRouter | SYSX_ADDR_MORE,
                          0 | SYSX_ADDR_MORE | SYSX_ADDR_RANGE, 4, 3 | SYSX_ADDR_MORE, 4,
                          SysXMakeOperation(SysXUIRefreshNode, 0)});
    ASSERT_EQ(ranged.Msg().GetRangeLevel(), 2);
    EXPECT_EQ(ranged.Trace(), "Router 0.1.2.3, Subnet 1-4, Device 5: Refresh Node 0 Send_NoWhere");

    // Six levels are one more than there are names for. The last is still traced, as "Unknown"
    // with its value plus one, and raises the one assert counted below.
    Message deep({kRouter, 0, 1, 2, 3, 4});
    deep.Op(SysXUIRefreshNode, 0);
    EXPECT_EQ(deep.Trace(), "Router 0.1.2.3, Subnet 1, Device 2, Subdevice 3, Fade Time 4, Unknown 5: Refresh Node 0 "
                            "Send_NoWhere");
    EXPECT_EQ(AssertsFrom("SysXLevelNames"), 1u);
}

// --- Operation and operation data texts --------------------------------------------------

TEST_F(SysXMsgTraceTest, OperationTexts)
{
    // Levels are parts of 51200: 40 is about 0.08% and reads "<0.1%". Store Scene fits adding one
    // to the whole 16-bit parameter before the top bit is split off as Forced: 0x8004 gives 5 and
    // 1, 0xFFFF wraps to 0 and 0. Direct Proportion has its zero at 25600, so 25700 is 100/25600,
    // or 0.4%, and 25472 is -0.5%. For the temporary limits bit 0 enables, and for the alternate
    // block the next nibble picks the block: 0x21 is Block 3.
    ExpectLines({
        {"level 0", {}, 0, 0, 0, {}, "Null Tree, Direct Level 0.0% Send_NoWhere"},
        {"level full", {}, 0, 0, 51200, {}, "Null Tree, Direct Level 100.0% Send_NoWhere"},
        {"level below a tenth", {}, 0, 0, 40, {}, "Null Tree, Direct Level <0.1% Send_NoWhere"},
        {"level no change", {}, 0, 0, 51202, {}, "Null Tree, Direct Level No Change Send_NoWhere"},
        {"level 0xfffd", {}, 0, 0, 0xFFFD, {}, "Null Tree, Direct Level No Change Send_NoWhere"},
        {"level special", {}, 0, 0, 51201, {}, "Null Tree, Direct Level 51201 Send_NoWhere"},
        {"scene to a special level", {}, 0, 1, 130, {}, "Null Tree, Max Level Send_NoWhere"},
        {"last special level", {}, 0, 1, 133, {}, "Null Tree, Level At Power Fail Send_NoWhere"},
        {"store scene forced", {}, 0, 2, 0x8004, {}, "Null Tree: Lcd Store Scene From LCD(temp levels) 5, Forced: 1 "
                                                     "Send_NoWhere"},
        {"store scene wraps", {}, 0, 2, 0xFFFF, {}, "Null Tree: Lcd Store Scene From LCD(temp levels) 0, Forced: 0 "
                                                    "Send_NoWhere"},
        {"browse file", {}, 0, 22, 0x00AB, {}, "Null Tree: Browse File 0x00AB Send_NoWhere"},
        {"blinds control", {}, 0, 125, 0x1F, {}, "Null Tree: Blinds Control 0x001F Send_NoWhere"},
        {"modify proportion", {}, 0, 38, 7, {}, "Null Tree: Modify Proportion Send_NoWhere"},
        {"direct proportion 0", {}, 0, 39, 25600, {}, "Null Tree: Direct Proportion 0.0% Send_NoWhere"},
        {"direct proportion rounds", {}, 0, 39, 25700, {}, "Null Tree: Direct Proportion 0.4% Send_NoWhere"},
        {"direct proportion keeps a small minus", {}, 0, 39, 25472, {}, "Null Tree: Direct Proportion -0.5% "
                                                                       "Send_NoWhere"},
        {"direct proportion low end", {}, 0, 39, 0, {}, "Null Tree: Direct Proportion -100.0% Send_NoWhere"},
        {"temporary max on", {}, 0, 45, 0x01, {}, "Null Tree: Temporary Absolute Max (Load Shed) Enable Send_NoWhere"},
        {"temporary min off", {}, 0, 46, 0x10, {}, "Null Tree: Temporary Absolute Min (Fire) Disable Send_NoWhere"},
        {"alternate block on", {}, 0, 52, 0x21, {}, "Null Tree: Temporary Alternate Block (Load Shed) Block 3 Enable "
                                                    "Send_NoWhere"},
        {"alternate block off", {}, 0, 52, 0x20, {}, "Null Tree: Temporary Alternate Block (Load Shed) Disable "
                                                     "Send_NoWhere"},
        {"hold retrigger", {}, 0, 58, 7, {}, "Null Tree: Hold Retrigger with parameter 7 Send_NoWhere"},
        {"beyond the command names", {}, 0, 126, 3, {}, "Null Tree: Colour Sequencer 3 Send_NoWhere"},
        {"keep-alive", {}, 0, 128, 9, {}, "Null Tree: Keep TCP Alive 9 Send_NoWhere"},
    });
}

TEST_F(SysXMsgTraceTest, CommandWithoutNameShowsAnEmptyName)
{
    // The empty name leaves two spaces in a row before the parameter, so the expected text must
    // keep both.
    Message message;
    message.Op(130, 9);
    EXPECT_EQ(message.Trace(), "Null Tree:  9 Send_NoWhere");
    EXPECT_EQ(AssertsFrom("SysXCommandDisplayNames"), 1u);
}

TEST_F(SysXMsgTraceTest, OperationDataTexts)
{
    // Modify Proportion takes its parameter as signed: 0xFF80 is -128, and -128/25600 is -0.5%.
    // Direct Proportion subtracts 25600 first, so 0x3200 (12800) is -50% and 0x9600 (38400) is
    // 50%. The thermostat halves are hundredths of a degree with 100 degrees added: 12050 in the
    // low half is T:20.5, 12100 in the high half is S:21.0, and the whole word is then traced
    // again as a fade. In test mode the parameter gives the first word and the data the second.
    ExpectLines({
        {"byte range", {}, 0, 6, 0x0003, 0x000A0002u, "Null Tree: Browse Set 0x0003, 2 to 10 Send_NoWhere"},
        {"browse file range", {}, 0, 22, 0x0001, 0x00100000u, "Null Tree: Browse File 0x0001, 0 to 16 Send_NoWhere"},
        {"last child", {}, 0, 9, 0x0001, 7u, "Null Tree: Browse Reply 0x0001, LastChildIdx: 7 Send_NoWhere"},
        {"modify proportion up", {}, 0, 10, 2560, 0x12000064u,
         "Null Tree: Modify Proportion With Scene Masked by Scene 2.3 10.0% (Up), Fade Time 00:00:01.00 Send_NoWhere"},
        {"modify proportion small down", {}, 0, 38, 0xFF80, 0u,
         "Null Tree: Modify Proportion -0.5% (Down), Immediately Send_NoWhere"},
        {"proportion below its offset", {}, 0, 11, 0x3200, 0u,
         "Null Tree: Direct Proportion With Scene Masked by Scene 1.1, Proportion -50%, Immediately Send_NoWhere"},
        {"proportion fade keeps the low 24 bits", {}, 0, 11, 0x9600, 0x01000064u,
         "Null Tree: Direct Proportion With Scene Masked by Scene 1.2, Proportion 50%, Fade Time 00:00:01.00 "
         "Send_NoWhere"},
        {"masked level", {}, 0, 21, 25600, 0x12000000u, "Null Tree: Direct Level with Scene Masked by Scene 2.3, 50% "
                                                       "Send_NoWhere"},
        {"masked level min", {}, 0, 21, 100, 0u, "Null Tree: Direct Level with Scene Masked by Scene 1.1, Min % "
                                                 "Send_NoWhere"},
        {"masked level off", {}, 0, 21, 0, 0u, "Null Tree: Direct Level with Scene Masked by Scene 1.1, Off % "
                                               "Send_NoWhere"},
        {"masked level special", {}, 0, 21, 51201, 0u, "Null Tree: Direct Level with Scene Masked by Scene 1.1, 51201% "
                                                       "Send_NoWhere"},
        {"fade", {}, 0, 30, 5, 6000u, "Null Tree: Refresh Node 5, Fade Time 00:01:00.00 Send_NoWhere"},
        {"immediately", {}, 0, 30, 5, 0u, "Null Tree: Refresh Node 5, Immediately Send_NoWhere"},
        {"fade of a whole word", {}, 0, 30, 5, 0xFFFFFFFFu, "Null Tree: Refresh Node 5, Fade Time 11930:27:52.95 "
                                                             "Send_NoWhere"},
        {"emergency identify has no data text", {}, 0, 76, 0, 5u, "Null Tree: Emergency Identify 0 Send_NoWhere"},
        {"thermostat", {}, 0, 15, 0, (12100u << 16) | 12050u,
         "Thermostat ,T:20.5,S:21.0, Fade Time 2202:46:16.50 Send_NoWhere"},
        {"test mode keeps its text", {}, 0, 79, 1, 0u, "Set Test Mode Enabled Disable Send_NoWhere"},
        {"test mode enable", {}, 0, 79, 0, 1u, "Set Test Mode Disabled Enable Send_NoWhere"},
    });
}

// --- Whole-message texts ---------------------------------------------------------------

TEST_F(SysXMsgTraceTest, EmergencyTexts)
{
    // Shown as 0.1.2.3.2.5: the dotted router, then subnet and device each one higher than stored.
    const std::vector<uint32_t> device = {kRouter, 1, 4};
    const std::vector<uint32_t> group = {kRouter, 0, 7};
    // A duration result packs two things into its data word: the top bit means failed, and the
    // rest is the time in seconds, so 5400 is 1h 30m. The time is written for the failed test and
    // not for the passed one. The fault texts use only the front of the address, down to the
    // router for 97 and the subnet for 98.
    ExpectLines({
        {"function test of a group", group, kGroup, 73, 0, {}, "Start Emergency Function Test on Group 7 Send_NoWhere"},
        {"duration test of a device", device, 0, 74, 0, {},
         "Start Emergency Duration Test on Device 0.1.2.3.2.5 Send_NoWhere"},
        {"autogrouped function", device, 0, 89, 0, {},
         "Start Emergency Function Test on matching Autogrouped devices Send_NoWhere"},
        {"autogrouped duration", group, kGroup, 90, 0, {},
         "Start Emergency Duration Test on matching Autogrouped devices Send_NoWhere"},
        {"stop on a device", device, 0, 75, 0, {}, "Stop Emergency Test on Device 0.1.2.3.2.5 Send_NoWhere"},
        {"inhibit stop on a group", group, kGroup, 77, 0, {}, "Stop Emergency Inhibit on Group 7 Send_NoWhere"},
        {"inhibit start on a device", device, 0, 77, 1, {},
         "Start Emergency Inhibit on Device 0.1.2.3.2.5 Send_NoWhere"},
        {"rest", group, kGroup, 78, 0, {}, "Start Emergency Rest on Group 7 Send_NoWhere"},
        {"function failed", group, kGroup, 86, 0, 1u, "Failed Emergency Function Test on Group 7 Send_NoWhere"},
        {"function passed", device, 0, 86, 0, 0u, "Pass Emergency Function Test on Device 0.1.2.3.2.5 Send_NoWhere"},
        {"duration failed with its time", device, 0, 87, 0, 0x80000000u | 5400u,
         "Failed Emergency Duration Test on Device 0.1.2.3.2.5, 1h 30m Send_NoWhere"},
        {"duration passed on a group", group, kGroup, 87, 0, 5400u,
         "Pass Emergency Duration Test on Group 7 Send_NoWhere"},
        {"router fault", device, 0, 97, 0, {},
         "Emergency test may be incomplete due to a fault on Router 0.1.2.3 Send_NoWhere"},
        {"subnet fault", device, 0, 98, 0, {},
         "Emergency test may be incomplete due to a fault on Subnet 0.1.2.3.2 Send_NoWhere"},
        {"function never performed", device, 0, 99, 0, {},
         "Emergency Function Test never performed on Device 0.1.2.3.2.5 Send_NoWhere"},
        {"duration still pending", device, 0, 102, 0, {},
         "Emergency Duration Test still pending on Device 0.1.2.3.2.5 Send_NoWhere"},
    });
}

TEST_F(SysXMsgTraceTest, OtherWholeMessageTexts)
{
    // For command 3 the parameter chooses enable or disable, and its lines carry no destinations.
    // Scene and entry come from the levels after the 0xFFFC container, each one higher: 2 and 5
    // give Scene 3, Entry 6. With no levels at all both read 1, and with a router in first place
    // nothing but the destinations is written.
    ExpectLines({
        {"force unoccupied", {kRouter}, 0, 59, 0, {}, "SysXPIRForceUnoccupied Send_NoWhere"},
        {"group description", {kRouter, 0, 9}, kGroup, 110, 0, {}, "Update Group Description: G 9 Send_NoWhere"},
        {"enable without a router level", {}, 0, 3, 1, {}, "Enables Scene 1, Entry 1"},
        {"disable all entries", {0xFFFC, 2, SYSX_BROADCAST}, 0, 3, 0, {}, "Disables Scene 3, All Entries"},
        {"enable one entry", {0xFFFC, 2, 5}, 0, 3, 1, {}, "Enables Scene 3, Entry 6"},
        {"enable for a router: only the tail", {kRouter, 2, 5}, 0, 3, 1, {}, " Send_NoWhere"},
        {"scene call not group-addressed", {kRouter, 1}, 0, 1, 0x25, {},
         "Router 0.1.2.3, Subnet 2, Scene 3.6 Send_NoWhere"},
    });
}

TEST_F(SysXMsgTraceTest, SceneCommandsOfAGroup)
{
    // Without a node no router names the group: its number is shown.
    ExpectLines({
        {"scene call", {kRouter, 0, 5}, kGroup, 1, 0x25, {}, "Scene Recall Group 5 Scene 3.6 Send_NoWhere"},
        {"scene call without a group names the subnet", {kRouter, 0, 0}, kGroup, 1, 0x25, {},
         "Scene Recall Subnet 3 Ungrouped Scene 1.6 Send_NoWhere"},
        {"store scene", {kRouter, 0, 5}, kGroup, 41, 0x03, {}, "Store Scene Group 5 Scene 1.4 Send_NoWhere"},
        {"LED-only call", {kRouter, 0, 5}, kGroup, 56, 0x80, {}, "Group 5 Off *** LED UPDATE ONLY *** Send_NoWhere"},
    });
}

// The words of scene commands as the control logic names them: the action's
// language text, the group (no group, all groups, a number) and the scene
// (ordinary, each special code, an invalid code).
TEST_F(SysXMsgTraceTest, SceneGroupAndActionWordsOfSceneCommands)
{
    // The prefixes include their trailing space, so the scene text is joined on directly.
    const std::string recall = Text(7) + " ";
    const std::string group5 = Text(941) + " 5 ";
    // 0x00 to 0x7F are ordinary scenes, 1.1 to 8.16. From 0x80 to 0x86 each code has a text of its
    // own, except that 0x85 shares that of 0x81; 0x87 is invalid. A recall without a group cannot
    // take a subnet from a special code, so 0x82 falls back to subnet 1 and its low nibble gives
    // 1.3. Storing and LED-only calls keep the block even without a group.
    ExpectLines({
        {"ordinary scene", {kRouter, 0, 5}, kGroup, 1, 0x25, {}, recall + group5 + Text(1622) + " 3.6 Send_NoWhere"},
        {"first scene", {kRouter, 0, 5}, kGroup, 1, 0x00, {}, recall + group5 + Text(1622) + " 1.1 Send_NoWhere"},
        {"last block's last scene", {kRouter, 0, 5}, kGroup, 1, 0x7F, {},
         recall + group5 + Text(1622) + " 8.16 Send_NoWhere"},
        {"off", {kRouter, 0, 5}, kGroup, 1, 0x80, {}, recall + group5 + Text(1102) + " Send_NoWhere"},
        {"minimum", {kRouter, 0, 5}, kGroup, 1, 0x81, {}, recall + group5 + Text(1097) + " Send_NoWhere"},
        {"maximum", {kRouter, 0, 5}, kGroup, 1, 0x82, {}, recall + group5 + Text(1096) + " Send_NoWhere"},
        {"power-on level", {kRouter, 0, 5}, kGroup, 1, 0x83, {}, recall + group5 + Text(1621) + " Send_NoWhere"},
        {"system-failure level", {kRouter, 0, 5}, kGroup, 1, 0x84, {}, recall + group5 + Text(1623) + " Send_NoWhere"},
        {"level PF reads as minimum", {kRouter, 0, 5}, kGroup, 1, 0x85, {},
         recall + group5 + Text(1097) + " Send_NoWhere"},
        {"last level", {kRouter, 0, 5}, kGroup, 1, 0x86, {}, recall + group5 + Text(1259) + " Send_NoWhere"},
        {"beyond the special codes", {kRouter, 0, 5}, kGroup, 1, 0x87, {},
         recall + group5 + "Invalid Default Scene Block Send_NoWhere"},
        {"no group: the block bits are the subnet", {kRouter, 0, 0}, kGroup, 1, 0x25, {},
         recall + "Subnet 3 " + Text(912) + " " + Text(1622) + " 1.6 Send_NoWhere"},
        {"no group, a special code: subnet 1", {kRouter, 0, 0}, kGroup, 1, 0x82, {},
         recall + "Subnet 1 " + Text(912) + " " + Text(1622) + " 1.3 Send_NoWhere"},
        {"all groups", {kRouter, 0, 0xFFFF}, kGroup, 1, 0x25, {},
         recall + Text(63) + " " + Text(1622) + " 3.6 Send_NoWhere"},
        {"store scene names its action", {kRouter, 0, 5}, kGroup, 41, 0x12, {},
         Text(1119) + " " + group5 + Text(1622) + " 2.3 Send_NoWhere"},
        {"store scene without a group keeps the block", {kRouter, 0, 0}, kGroup, 41, 0x12, {},
         Text(1119) + " " + Text(912) + " " + Text(1622) + " 2.3 Send_NoWhere"},
        {"LED-only call", {kRouter, 0, 5}, kGroup, 56, 0x12, {},
         group5 + Text(1622) + " 2.3 *** LED UPDATE ONLY *** Send_NoWhere"},
        {"LED-only call of no group", {kRouter, 0, 0}, kGroup, 56, 0x86, {},
         Text(912) + " " + Text(1259) + " *** LED UPDATE ONLY *** Send_NoWhere"},
        {"a device's scene call: the scene text alone", {kRouter, 1}, 0, 1, 0x86, {},
         "Router 0.1.2.3, Subnet 2, " + Text(1259) + " Send_NoWhere"},
        {"a device's invalid scene", {kRouter, 1}, 0, 1, 0x87, {},
         "Router 0.1.2.3, Subnet 2, Invalid Default Scene Block Send_NoWhere"},
        {"a masked level's special scene", {}, 0, 21, 0, 0x83000000u,
         "Null Tree: Direct Level with Scene Masked by " + Text(1621) + ", Off % Send_NoWhere"},
    });
}

// Names one group and echoes the number for the others, so the expected lines show that the right
// group number reaches the query.
std::string NameOfGroup(uint32_t group)
{
    return group == 7 ? "Hall" : "Unnamed " + std::to_string(group);
}

TEST_F(SysXMsgTraceTest, GroupsAreNamedThroughTheInstalledQuery)
{
    const std::vector<uint32_t> group = {kRouter, 0, 7};
    // Starts from a known state, whatever query was installed before; the fixture puts the earlier
    // one back at the end.
    SetGroupNameOrNumberQuery(nullptr);
    ExpectLines({
        {"until installed: the word and the number", group, kGroup, 75, 0, {},
         "Stop Emergency Test on " + Text(941) + " 7 Send_NoWhere"},
    });
    SetGroupNameOrNumberQuery(&NameOfGroup);
    ExpectLines({
        {"function test", group, kGroup, 73, 0, {}, "Start Emergency Function Test on Hall Send_NoWhere"},
        {"stop", group, kGroup, 75, 0, {}, "Stop Emergency Test on Hall Send_NoWhere"},
        {"inhibit", group, kGroup, 77, 1, {}, "Start Emergency Inhibit on Hall Send_NoWhere"},
        {"rest", group, kGroup, 78, 0, {}, "Start Emergency Rest on Hall Send_NoWhere"},
        {"result", group, kGroup, 86, 0, 0u, "Pass Emergency Function Test on Hall Send_NoWhere"},
        {"the group level of a generic text", group, kGroup, 30, 5, {},
         "Router 0.1.2.3, Subnet 1, Hall: Refresh Node 5 Send_NoWhere"},
        {"another group", {kRouter, 0, 9}, kGroup, 75, 0, {}, "Stop Emergency Test on Unnamed 9 Send_NoWhere"},
    });
    // Removing the query must bring back the numbered text, which shows that no name was kept from
    // the calls before.
    SetGroupNameOrNumberQuery(nullptr);
    ExpectLines({
        {"removed: the word and the number again", group, kGroup, 75, 0, {},
         "Stop Emergency Test on " + Text(941) + " 7 Send_NoWhere"},
    });
}

TEST_F(SysXMsgTraceTest, DiscoveryMessagesAreNotTraced)
{
    // Destinations are set to show that not even they are written: the text stays empty and the
    // call is reported by one assert instead.
    Message message({kRouter});
    message.Op(SysXDisco, 0).To(Send_Routers);
    EXPECT_EQ(message.Trace(), "");
    EXPECT_EQ(AssertsFrom("SysXMsgTrace"), 1u);
}

// --- Payloads --------------------------------------------------------------------------

TEST_F(SysXMsgTraceTest, PayloadTexts)
{
    // Eight bytes after a direct level are read as a colour. The next case sends eight bytes with
    // Refresh Node and gets plain hex, so the size alone does not decide.
    Message colour;
    colour.Op(SysXDirectLevelLastTP, 0).Payload({0xFF, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(colour.Trace(), "Null Tree, Direct Level 0.0%, Colour Ignore Send_NoWhere");

    Message eight;
    eight.Op(SysXUIRefreshNode, 0).Payload({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(eight.Trace(), "Null Tree: Refresh Node 0, Payload (8 bytes): 0102030405060708 Send_NoWhere");

    // Longer than the trace will print: the line still gives the true size, 70, but the hex stops
    // after the first 64 bytes.
    std::vector<uint8_t> bytes(70);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    Message longOne;
    longOne.Op(SysXUIRefreshNode, 0).Payload(bytes);
    std::string hex;
    for (size_t i = 0; i < 64; ++i) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[i >> 4];
        hex += digits[i & 15];
    }
    EXPECT_EQ(longOne.Trace(), "Null Tree: Refresh Node 0, Payload (70 bytes): " + hex + " Send_NoWhere");
}

TEST_F(SysXMsgTraceTest, PayloadIsNeverReadPastTheLength)
{
    Message message;
    message.Op(SysXUIRefreshNode, 0).Payload({1, 2, 3});
    // Whatever lies after the message in its buffer is not part of it.
    auto* bytes = reinterpret_cast<uint8_t*>(message.Words().data());
    // The filler differs from the payload and from zero, so a read past the end would show up as
    // EE in either text.
    std::fill(bytes + message.Msg().GetLength(), bytes + sizeof(SysXMsgBuffer), 0xEE);
    EXPECT_EQ(message.Trace(), "Null Tree: Refresh Node 0, Payload (3 bytes): 010203 Send_NoWhere");
    std::string hex;
    TracePayloadHex(message.Msg(), hex);
    EXPECT_EQ(hex, "010203");
}

TEST_F(SysXMsgTraceTest, EmbeddedMessageIsHeldWithinTheOuterPayload)
{
    // The embedded header claims 400 bytes; only 12 are there.
    Message get;
    // In little-endian order the first word is 0x00400190, whose low part 0x0190 is the claimed
    // 400 bytes. The second has parameter 1 and command 0x1E, which is 30, Refresh Node. Eight of
    // the twelve bytes are used up, so four remain as the embedded payload.
    get.Op(SysXUIBrowseGet, 0)
        .Payload({0x90, 0x01, 0x40, 0x00, 0x01, 0x00, 0x1E, 0x00, 0xEE, 0xEE, 0xEE, 0xEE});
    ASSERT_EQ(get.Msg().GetPayloadSize(), 12);
    auto* bytes = reinterpret_cast<uint8_t*>(get.Words().data());
    // Uses another filler than the 0xEE inside the payload, so bytes taken from beyond the outer
    // message would stand out as AB.
    std::fill(bytes + get.Msg().GetLength(), bytes + sizeof(SysXMsgBuffer), 0xAB);
    EXPECT_EQ(get.Trace(), "Null Tree: Browse Get 0x0000 (Null Tree: Refresh Node 1, Payload (4 bytes): EEEEEEEE "
                           "Send_NoWhere)");

    // Too short to hold a header: the embedded message is refused.
    Message tiny;
    // Two bytes cannot hold the 4-byte header. The outer line is still completed, with empty
    // brackets in place of the embedded text.
    tiny.Op(SysXUIBrowseGet, 0).Payload({0x04, 0x00});
    EXPECT_EQ(tiny.Trace(), "Null Tree: Browse Get 0x0000 ()");
}

TEST_F(SysXMsgTraceTest, NestedEmbeddingStaysWithinItsLimit)
{
    // Each level embeds the message before it: the innermost texts no longer
    // fit and are replaced.
    std::vector<uint8_t> payload = {1, 2, 3, 4};
    // Each round wraps the previous message in 20 bytes of header, three levels and operation, so
    // forty rounds around 4 bytes give 804. The large level values become ten-digit numbers, which
    // makes the text outgrow its limit quickly.
    for (int depth = 0; depth < 40; ++depth) {
        Message level({kRouter, 0x3FFFFFF0, 0x3FFFFFF1});
        level.Op(SysXUIBrowseGetRecursive, 0xFFFF).Payload(payload);
        payload = level.Bytes();
    }
    Message outer({kRouter});
    outer.Op(SysXUIBrowseGet, 0).Payload(payload);
    ASSERT_GT(outer.Msg().GetPayloadSize(), 0);
    const std::string line = outer.Trace();
    // The bound allows one character beyond the limit. The checks below want the notice of the
    // cut, an untouched beginning and a closing bracket at the very end.
    EXPECT_LE(line.size(), kSysXEmbeddedTraceLimit + 1);
    EXPECT_NE(line.find("Tree Text Truncated"), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this tests what the line
    // begins with.
    EXPECT_EQ(line.rfind("Router 0.1.2.3: Browse Get 0x0000 (Router 0.1.2.3, Subnet 1073741809", 0), 0u) << line;
    EXPECT_EQ(line.back(), ')');
}

// --- Log ----------------------------------------------------------------------------

TEST_F(SysXMsgTraceTest, TraceToLogAtTheDetailLevelOnly)
{
    const DiagnosticsFeatureEntry saved = GetDiagnostics().GetFeatureEntry(DF_QUEUES);
    Message message;
    message.Op(SysXUIBrowseGet, 0x2003);

    TraceSysXMsgToLog(message.Msg(), DF_QUEUES, "In: ");
    EXPECT_TRUE(LinesContaining("Browse Get").empty()) << "the default filter stops at the information level";

    // Copies the saved entry and raises only its level, so the feature's other settings stay as
    // they were.
    DiagnosticsFeatureEntry entry = saved;
    entry.maxLevel = DL_DETAIL;
    GetDiagnostics().SetFeatureEntry(DF_QUEUES, entry);
    TraceSysXMsgToLog(message.Msg(), DF_QUEUES, "In: ");
    TraceSysXMsgToLog(message.Msg(), DF_QUEUES, nullptr);
    // Restored before the assertion below, which leaves the test at once on failure and would
    // otherwise keep the detail level on for later tests.
    GetDiagnostics().SetFeatureEntry(DF_QUEUES, saved);

    const std::vector<std::string> lines = LinesContaining("Browse Get");
    ASSERT_EQ(lines.size(), 2u);
    // The literal is split after the escape because a hex escape takes in all hex digits that
    // follow: "\x1b38m" would read the 3 and the 8 as part of the character's code.
    EXPECT_EQ(lines[0], "\x1b"
                        "38mIn: Null Tree: Browse Get 0x2003 Send_NoWhere");
    // A null prefix adds nothing; the line then begins with the message text right after the
    // colour code.
    EXPECT_EQ(lines[1], "\x1b"
                        "38mNull Tree: Browse Get 0x2003 Send_NoWhere");
}

TEST(SysXMsgTraceRouterText, DottedAddressOfTheLevelValue)
{
    // Each of the three low bytes becomes one decimal part after a leading 0: 0x0A, 0x0B and 0x0C
    // give 10, 11 and 12.
    EXPECT_EQ(FormatRouterAddressText(0x0A0B0C, nullptr), "0.10.11.12");
    // The router node's flags above the 24 bits are not part of the address.
    EXPECT_EQ(FormatRouterAddressText(0x3F0A0B0C, nullptr), "0.10.11.12");
}

} // namespace
