/*
 * Tests the WfmAction record and the text that tracing makes from it. The first tests set fields
 * or patch raw bytes and check the big-endian layout and the bits that setters must leave alone.
 * The others pack a record into a SysXAction message with TraceAction and compare the whole trace
 * line. The action kind appears twice in such a message, in the operation's parameter and in the
 * low byte of the record's scene word, and the trace compares the two. Asserts are counted through
 * the captured log.
 */
#include "model/WfmAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgTrace.h"
#include "tests/support/LogCapture.h"

namespace {

// The scene word holds the group in its upper 16 bits and the action kind in its lowest byte, so
// kGroupFive | 9 is action 9 for group 5.
constexpr uint32_t kGroupFive = 5u << 16;
constexpr uint32_t kNone = WfmAction::kNone;

size_t Asserts()
{
    return LinesContaining("Assert in file WfmAction line").size();
}

// The record with some of its bytes replaced.
WfmAction Patched(const WfmAction& action, size_t offset, const std::vector<uint8_t>& bytes)
{
    // Works on a copy of the bytes, which reaches fields the tests do not set through a setter.
    // The offset plus the number of new bytes must stay within kSize, as the copy does not check
    // it.
    std::array<uint8_t, WfmAction::kSize> raw{};
    std::copy(action.Bytes(), action.Bytes() + WfmAction::kSize, raw.begin());
    std::copy(bytes.begin(), bytes.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset));
    return WfmAction::FromBytes(raw.data());
}

// Time and fade time default to kNone, which is different from 0: the trace leaves out a time that
// is kNone but prints 0 as 00:00:00.00.
WfmAction Record(uint32_t scene, uint32_t time = kNone, uint32_t fade = kNone, uint16_t value = 0,
                 bool routable = false)
{
    WfmAction action;
    action.SetScene(scene);
    action.SetTime(time);
    action.SetFadeTime(fade);
    action.SetValue(value);
    action.SetRoutable(routable);
    return action;
}

// A group-addressed SysXAction message carrying the payload, traced whole.
std::string TraceAction(uint16_t parameter, const std::vector<uint8_t>& payload, uint32_t destinations = 0,
                        uint32_t flags = SYSX_HDR_GROUP)
{
    // The header gives the length so far, 16 bytes for the four words set here. The address words
    // are chained: SYSX_ADDR_MORE announces another one, and words[3], the group 5, ends the
    // chain. AddOperation and SetPayload come afterwards because they build on this header.
    SysXMsgBuffer words{};
    words[0] = SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_SOURCE_FIELD | flags | 16;
    words[1] = 0x010203 | SYSX_ADDR_MORE;
    words[2] = 0 | SYSX_ADDR_MORE;
    words[3] = 5;
    CXMsg msg(words.data());
    msg.AddOperation(SysXMakeOperation(SysXAction, parameter));
    // An empty payload is not set at all, which gives the test for badly formed messages an action
    // without its record.
    if (!payload.empty())
        msg.SetPayload(payload.data(), static_cast<uint16_t>(payload.size()));
    // The destinations become the names in the "[Send ...]" part that opens the text; 0 is shown
    // as NoWhere.
    msg.SetDestinations(destinations);
    std::string text;
    TraceSysXMsg(msg, text, nullptr);
    return text;
}

std::string TraceAction(uint16_t parameter, const WfmAction& action, uint32_t destinations = 0)
{
    return TraceAction(parameter, std::vector<uint8_t>(action.Bytes(), action.Bytes() + WfmAction::kSize),
                       destinations);
}

// In the router layout, as the program runs once its command line is read:
// the scene words have their descriptions there.
class WfmActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The start-up mode belongs to the whole program, so it is saved here and restored in
        // TearDown; otherwise later tests would run in mode 5.
        m_savedMode = GetApplicationState().GetStartUpMode();
        GetApplicationState().SetStartUpMode(5);
    }
    void TearDown() override { GetApplicationState().SetStartUpMode(m_savedMode); }

private:
    int32_t m_savedMode = 0;
};

// --- The record -------------------------------------------------------------------------

TEST_F(WfmActionTest, NewRecordIsZeroAndWordsAreBigEndian)
{
    const WfmAction empty;
    EXPECT_TRUE(std::all_of(empty.Bytes(), empty.Bytes() + WfmAction::kSize, [](uint8_t b) { return b == 0; }));

    WfmAction action;
    action.SetTime(0x01020304);
    // The result tells whether the stored value really changed, so setting the same fade time
    // again gives false.
    EXPECT_TRUE(action.SetFadeTime(0x0A0B0C0D));
    EXPECT_FALSE(action.SetFadeTime(0x0A0B0C0D)) << "an unchanged fade time is no change";
    action.SetScene(0x00051234);
    // Time, fade time and scene take four bytes each, in this order from offset 0, with the
    // highest byte first whatever the machine's own order.
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x05, 0x12, 0x34};
    EXPECT_EQ(std::vector<uint8_t>(action.Bytes(), action.Bytes() + 12), expected);
    EXPECT_EQ(action.GetScene(), 0x00051234u);

    const WfmAction read = WfmAction::FromBytes(action.Bytes());
    EXPECT_EQ(read.GetTime(), 0x01020304u);
    EXPECT_EQ(read.GetFadeTime(), 0x0A0B0C0Du);

    EXPECT_EQ(Asserts(), 0u);
    // A null pointer is logged with one assert and gives an all-zero record instead of being read.
    const WfmAction none = WfmAction::FromBytes(nullptr);
    EXPECT_EQ(Asserts(), 1u);
    EXPECT_EQ(none.GetScene(), 0u);
}

TEST_F(WfmActionTest, ValueWordKeepsItsOtherBits)
{
    // Bits 31 and 30 set, the sender's byte 0x7F, value 0xFFFF.
    WfmAction action = Patched(WfmAction(), 16, {0xC0, 0x7F, 0xFF, 0xFF});
    EXPECT_TRUE(action.IsRoutable());
    EXPECT_TRUE(action.GetValueFlag30());
    EXPECT_EQ(action.GetValueHigh(), 0xC07Fu);

    action.SetValue(0x1234);
    // SetValue replaces only the low half. SetRoutable(false) then clears bit 31 alone, so the top
    // byte goes from 0xC0 to 0x40 and bit 30 stays set.
    EXPECT_EQ(action.GetValueWord(), 0xC07F1234u);
    action.SetRoutable(false);
    EXPECT_EQ(action.GetValueWord(), 0x407F1234u);
    EXPECT_TRUE(action.GetValueFlag30());
    action.SetRoutable(true);
    EXPECT_EQ(action.GetValueWord(), 0xC07F1234u);
    EXPECT_EQ(action.GetValue(), 0x1234u);
}

TEST_F(WfmActionTest, PollAndColourFieldsReadBigEndian)
{
    const WfmAction action =
        Patched(WfmAction(), 20, {0x01, 0x02, 0x03, 0x04, 0x20, 0x00, 0x01, 0x72, 0x07, 0xD0, 0x00, 0x00});
    EXPECT_EQ(action.GetPolledIndex(), 0x0102u);
    EXPECT_EQ(action.GetPolledValue(), 0x0304u);
    EXPECT_EQ(action.GetColourKind(), 0x20u);
    EXPECT_EQ(action.GetColourFirst(), 370u);
    EXPECT_EQ(action.GetColourSecond(), 2000u);
}

// --- The trace ----------------------------------------------------------------------------

struct ActionCase {
    // Names the case in a failure message, since all cases run in one loop.
    const char* what;
    // Goes into the message's operation. It normally equals the kind in the record's scene word;
    // one case makes them differ on purpose.
    uint16_t parameter;
    WfmAction record;
    uint32_t destinations;
    std::string expected;
};

TEST_F(WfmActionTest, TraceLines)
{
    // Blocks and scenes are shown counting from one: 0x00 in this byte is Scene 1.1 and 0x12 is
    // 2.3.
    const uint32_t scene23 = kGroupFive | 0x1200; // block 2, scene 3
    // The byte at offset 24 decides how the colour is shown: 32 gives one Mireds number and 16, on
    // the next line, an X and Y pair. 0x03E8 is 1000.
    const WfmAction mireds = Patched(Record(kGroupFive | 98, kNone, kNone, 25600), 24, {32, 0, 0x01, 0x72});
    const WfmAction xy = Patched(Record(kGroupFive | 98), 24, {16, 0, 0x03, 0xE8, 0x07, 0xD0});
    // Index 3 and value 9, two bytes each, appear in the trace as [3] = 9.
    const WfmAction polled = Patched(Record(kGroupFive | 57), 20, {0, 3, 0, 9});
    // Times count in hundredths of a second, so 200 is shown as 00:00:02.00 and 6000 as
    // 00:01:00.00. Light levels are scaled from 0..254 to 0..200, which turns 127 into 100, and
    // only the low byte counts: 0x01FE reads as 254. Direct proportions count 256 to the percent
    // from -100%, so 38400 is 150 - 100 = 50%. In the scene word, group 0 is shown as Ungrouped
    // and 0xFFFF as Broadcast.
    const std::vector<ActionCase> cases = {
        {"call without time trigger", 9, Record(kGroupFive | 9, 0, 200), 0,
         "[Send NoWhere] Call Group 5 Scene 1.1 (not routable) FadeTime 00:00:02.00 LinksGTime 00:00:00.00"},
        {"time trigger", 9, Record(kGroupFive | 9, 100, kNone, 0, true), Send_Routers,
         "[Send Routers] Time Trigger to Group 5 Scene 1.1  (routable) LinksGTime 00:00:01.00"},
        {"scene redirect", 0, Record(scene23), 0, "[Send NoWhere] Scene Redirect to Group 5 Scene 2.3 (not routable)"},
        {"all destinations", 77, Record(kGroupFive | 77), Send_Internal | Send_Routers | Send_Clients | Send_Client |
                                                             Send_BrenikNetClients,
         "[Send Internal Routers Clients Client BrenikNetClients] Emergency Rest (not routable)"},
        {"mireds", 98, mireds, 0, "[Send NoWhere] Light Over Time Group 5 Scene 1.1 L=25600 Mireds=370 (not routable)"},
        {"xy", 98, xy, 0, "[Send NoWhere] Light Over Time Group 5 Scene 1.1 L=0 X=1000 Y=2000 (not routable)"},
        {"colour not set", 98, Record(kGroupFive | 98), 0,
         "[Send NoWhere] Light Over Time Group 5 Scene 1.1 L=0 NOT SET (not routable)"},
        {"colour ignored", 98, Patched(Record(kGroupFive | 98), 24, {255}), 0,
         "[Send NoWhere] Light Over Time Group 5 Scene 1.1 L=0 IGNORE (not routable)"},
        {"other colour kind", 98, Patched(Record(kGroupFive | 98), 24, {64}), 0,
         "[Send NoWhere] Light Over Time Group 5 Scene 1.1 L=0 (not routable)"},
        {"light level full", 42, Record(kGroupFive | 42, kNone, kNone, 254), 0,
         "[Send NoWhere] Light sensor result Group 5 light level 200 (0..200)"},
        {"light level half", 42, Record(kGroupFive | 42, kNone, kNone, 127), 0,
         "[Send NoWhere] Light sensor result Group 5 light level 100 (0..200)"},
        {"light level reads the low byte", 42, Record(kGroupFive | 42, kNone, kNone, 0x01FE), 0,
         "[Send NoWhere] Light sensor result Group 5 light level 200 (0..200)"},
        {"kinds that differ", 14, Record(kGroupFive | 15), 0,
         "[Send NoWhere] BAD WFM ACTION 14 != 15 Call Group 5 Scene 1.1 (fixed light) (not routable)"},
        {"constant light", 15, Record(kGroupFive | 15, kNone, 0), 0,
         "[Send NoWhere] Call Group 5 Scene 1.1 (constant light) (not routable) FadeTime 00:00:00.00"},
        {"poll", 57, polled, 0, "[Send NoWhere] Poll on Group 5 [3] = 9"},
        {"max of a group", 16, Record(scene23 | 16, kNone, 150), 0, "[Send NoWhere] Max Group on Group 5 Block 2 150 hundredths"},
        {"off of a block", 60, Record(scene23 | 60, kNone, 150), 0, "[Send NoWhere] Off Block on Group 5 Block 2 150 hundredths"},
        {"min of a scene", 62, Record(scene23 | 62, kNone, 150), 0, "[Send NoWhere] Min Scene on Group 5 Block 2 150 hundredths"},
        {"modify proportion", 20, Record(kGroupFive | 20, kNone, kNone, 100), 0,
         "[Send NoWhere] Action ModifyProportion (-25600 <=) 100 (<= 25600) on Group 5 Scene 1.1"},
        {"direct proportion", 28, Record(kGroupFive | 28, kNone, kNone, 38400), 0,
         "[Send NoWhere] Direct Proportion 38400==50% on Group 5 Scene 1.1"},
        {"direct proportion low end", 28, Record(kGroupFive | 28), 0,
         "[Send NoWhere] Direct Proportion 0==-100% on Group 5 Scene 1.1"},
        {"key level", 49, Record(kGroupFive | 49, kNone, kNone, 3), 0,
         "[Send NoWhere] Action DirectLevel from Key 3 on Group 5 Scene 1.1"},
        {"pir", 39, Record(kGroupFive | 39, kNone, 300), 0, "[Send NoWhere] PIR trigger Group 5 Block 1 300 hundredths"},
        {"no action", 34, Record(kGroupFive | 34), 0, "[Send NoWhere] Group 5 No Action"},
        {"no action of no group", 34, Record(34), 0, "[Send NoWhere] Ungrouped No Action"},
        {"redirect to a special scene", 0, Record(kGroupFive | 0x8600), 0,
         "[Send NoWhere] Scene Redirect to Group 5 Last Level (not routable)"},
        {"redirect to an invalid scene", 0, Record(kGroupFive | 0x8700), 0,
         "[Send NoWhere] Scene Redirect to Group 5 Invalid Default Scene Block (not routable)"},
        {"max of all groups", 16, Record(0xFFFF0000u | 0x8200 | 16, kNone, 10), 0,
         "[Send NoWhere] Max Group on Broadcast Block 1 10 hundredths"},
        {"light level of no group", 42, Record(42, kNone, kNone, 254), 0,
         "[Send NoWhere] Light sensor result Ungrouped light level 200 (0..200)"},
        {"emergency test without time", 71, Record(kGroupFive | 71, 0), 0,
         "[Send NoWhere]  (not routable) LinksGTime 00:00:00.00"},
        {"emergency test at a time", 72, Record(kGroupFive | 72, 6000), 0,
         "[Send NoWhere] Time Trigger to Group 5 Scene 1.1  (not routable) LinksGTime 00:01:00.00"},
        {"temporary max", 106, Record(kGroupFive | 106, 0, 0), 0, "[Send NoWhere] Enable Temporary Absolute Max"},
        {"unknown kind", 200, Record(kGroupFive | 200), 0, "[Send NoWhere] Unknown Action (200) on Group 5 Scene 1.1? "
                                                           "(not routable)"},
        {"kind without a text", 5, Record(kGroupFive | 5), 0,
         "[Send NoWhere] Unknown Action (5) on Group 5 Scene 1.1? (not routable)"},
    };
    for (const ActionCase& c : cases)
        EXPECT_EQ(TraceAction(c.parameter, c.record, c.destinations), c.expected) << c.what;
    // Unknown kinds and kinds that differ are reported in the text alone, not as asserts.
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(WfmActionTest, BadlyFormedActionMessages)
{
    // 32 bytes are not the size of a record, so the text names the wrong size after the
    // destinations and nothing is logged.
    EXPECT_EQ(TraceAction(9, std::vector<uint8_t>(32, 0), Send_Routers),
              "[Send Routers] Badly formatted SysXAction message - Router message payload wrong size");
    EXPECT_EQ(Asserts(), 0u);

    // Without a payload even the "[Send ...]" part is missing, and the problem shows up only as an
    // assert.
    EXPECT_EQ(TraceAction(9, std::vector<uint8_t>{}), "");
    EXPECT_EQ(Asserts(), 1u) << "an action without its record";

    // A poll without an index shows nothing of the poll.
    EXPECT_EQ(TraceAction(57, Record(kGroupFive | 57)), "[Send NoWhere] ");
    EXPECT_EQ(Asserts(), 2u);

    // Not group-addressed: reported, and the text is written all the same.
    const WfmAction record = Record(kGroupFive | 74);
    // The last argument replaces the default SYSX_HDR_GROUP, which leaves the message without the
    // group flag.
    EXPECT_EQ(TraceAction(74, std::vector<uint8_t>(record.Bytes(), record.Bytes() + WfmAction::kSize), 0, 0),
              "[Send NoWhere] Emergency Identify (not routable)");
    EXPECT_EQ(Asserts(), 3u);
}

TEST_F(WfmActionTest, AppendsToTheTextItIsGiven)
{
    SysXMsgBuffer words{};
    // A shorter message than TraceAction builds: two words, so 8 bytes, with the group 5 as the
    // only address.
    words[0] = SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | SYSX_HDR_SOURCE_FIELD | 8;
    words[1] = 5;
    CXMsg msg(words.data());
    msg.AddOperation(SysXMakeOperation(SysXAction, 73));
    const WfmAction record = Record(kGroupFive | 73);
    msg.SetPayload(record.Bytes(), WfmAction::kSize);
    std::string text = "In: ";
    // Called directly with a text that is not empty, to show that the trace is added behind "In: "
    // and does not replace it.
    TraceSendAndAction(msg, text, nullptr);
    EXPECT_EQ(text, "In: [Send NoWhere] Emergency Cancel Test (not routable)");
}

} // namespace
