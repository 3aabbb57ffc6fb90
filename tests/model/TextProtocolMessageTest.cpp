#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "model/records/BrenikNetMsg.h"
#include "model/records/BrenikNetTables.h"

namespace {

// 10.1.0.0 as the network-order word the server passes.
const uint32_t kBase = htonl(0x0A010000u);

struct Parsed {
    uint32_t result = 0;
    size_t consumed = 0;
    BrenikNetMsg msg;
};

Parsed ParseText(const std::string& text)
{
    Parsed p;
    p.result = BrenikNetMsg::Parse(text.data(), text.size(), p.msg, p.consumed, kBase);
    return p;
}

uint32_t Host(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}

TEST(TextProtocolMessageTest, ResultsAndReplyFlagOfTheParserCases)
{
    struct Case {
        const char* text;
        uint32_t result;
        bool replyRequired;
    };
    const Case cases[] = {
        {">V:2,C:11,G:3,B:2,S:4,F:100#", 0, false},
        {">V:2,C:11,G:3,B:2,S:4,F:100,A:1#", 0, true},
        {">V:2,C:11,G:3,B:2,S:4,F:100,A:2#", 0, false},
        {">V:2,C:11,G:3", 16, true},
        {"XV:2,C:11#", 14, true},
        {">V:4,C:11#", 18, false},
        {">V:4,C:11,A:1#", 18, true},
        {">V:2,G:3#", 0, false},        // no command: processing answers 15
        {">C:25#", 15, true},           // named, but not served
        {">C:25763#", 15, true},
        {">C:9999#", 15, true},
        {">C:102#", 17, true},          // required address with the flag
        {">C:101#", 0, false},
        {">C:12#", 17, false},          // required address without the flag
        {">C:15,G:1#", 17, false},      // P is required
        {">C:104,@1.2:3#", 17, true},   // a character other than ". , # =" after a number
        {">C:104,@@1.2#", 17, true},    // "@@" is no address
        {">C:32027,@1.2.1.3,B1:1,B2:2#", 17, false},
        {">C:32027,@1.2.1.3,B1:1,B2:2,B3:3#", 0, false},
        {">C:240,T:1,E:2,N:3,Z:4#", 17, false},
        {"<V:2,C:185#", 17, false},     // internal kinds need "Q"
        {"<V:2,C:185,Q:7#", 0, false},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseText(c.text);
        EXPECT_EQ(p.result, c.result) << c.text;
        EXPECT_EQ(p.msg.IsReplyRequired(), c.replyRequired) << c.text;
    }
}

TEST(TextProtocolMessageTest, SceneRecallFieldsAndConsumedLength)
{
    const std::string text = ">V:2,C:11,G:3,B:2,S:4,F:100#";
    const Parsed p = ParseText(text + ">C:11,G:9#");
    ASSERT_EQ(p.result, 0u);
    EXPECT_EQ(p.consumed, text.size());
    EXPECT_EQ(p.msg.GetCommand(), 11);
    EXPECT_EQ(p.msg.GetVersionField(), 2);
    EXPECT_EQ(p.msg.GetType(), 0);
    EXPECT_EQ(p.msg.GetWord(1), 3u);
    EXPECT_EQ(p.msg.GetWord(3), 2u << 16 | 4u);
    EXPECT_EQ(p.msg.GetWord(7), 100u);

    const Parsed defaults = ParseText(">C:11,K:1#");
    EXPECT_EQ(defaults.msg.GetVersionField(), 2);
    EXPECT_EQ(defaults.msg.GetWord(1), 1u);
    EXPECT_EQ(defaults.msg.GetWord(3), 0x80000000u | 1u << 16 | 1u);
    EXPECT_EQ(defaults.msg.GetWord(7), 70u);
}

TEST(TextProtocolMessageTest, ContinuedPartConsumesUpToItsMark)
{
    const std::string text = "?V:2,C:165=1,2,3$";
    const Parsed p = ParseText(text);
    EXPECT_EQ(p.result, 0u);
    EXPECT_EQ(p.consumed, text.size());
}

TEST(TextProtocolMessageTest, AddressesWithABase)
{
    struct Case {
        const char* text;
        uint32_t router;
        uint32_t subnet;
        uint32_t device;
        uint32_t subDevice;
    };
    const Case cases[] = {
        {">V:2,C:104,@3.7.1.12#", Host(10, 1, 3, 7), 1, 12, 0},
        {">V:3,C:104,@10.1.3.7.1.12#", Host(10, 1, 3, 7), 1, 12, 0},
        {">C:104,@3.7#", Host(10, 1, 3, 7), 0, 0, 0},
        {">V:1,C:150,@3.7.2.5.4#", Host(10, 1, 3, 7), 2, 5, 4},
        {">V:3,C:150,@192.168.3.7.2.5.4,A:1#", Host(192, 168, 3, 7), 2, 5, 4},
        {">V:3,C:104,@300.1.3.7.1.1#", Host(44, 1, 3, 7), 1, 1, 0}, // only the low byte of an octet
    };
    for (const Case& c : cases) {
        const Parsed p = ParseText(c.text);
        ASSERT_EQ(p.result, 0u) << c.text;
        EXPECT_EQ(p.msg.GetWord(1), c.router) << c.text;
        EXPECT_EQ(p.msg.GetWord(2) >> 16, c.subnet) << c.text;
        EXPECT_EQ(p.msg.GetWord(2) & 0xFFFF, c.device) << c.text;
        EXPECT_EQ(p.msg.GetWord(3) >> 16, c.subDevice) << c.text;
        // The node model's view: router id, then zero-based parts.
        EXPECT_EQ(p.msg.GetAddressPart(2), static_cast<int32_t>(c.router & 0xFFFFFF)) << c.text;
        EXPECT_EQ(p.msg.GetAddressPart(3), static_cast<int32_t>(c.subnet) - 1) << c.text;
    }
}

TEST(TextProtocolMessageTest, RecordAddressPartIsMinusOneWhenNotGiven)
{
    BrenikNetMsg msg;
    msg.SetWord(2, 0x00000005u); // device 5, no subnet
    EXPECT_EQ(msg.GetRecordAddressPart(3), -1);
    EXPECT_EQ(msg.GetRecordAddressPart(4), 4);
    EXPECT_EQ(msg.GetRecordAddressPart(2), -1);
}

TEST(TextProtocolMessageTest, ColourFields)
{
    struct Case {
        const char* text;
        uint32_t word4;
        uint32_t word5;
    };
    const Case cases[] = {
        {">C:13,G:1,L:50,CX:0.5,CY:0.5#", 0, 32767u << 16 | 32767u},
        {">C:14,@1.2.3.4,L:50,CX:0.5,CY:0.5#", 0, 32768u << 16 | 32768u},
        {">C:14,@1.2.3.4,L:50#", 0, 0xFFFFFFFFu},
        {">C:14,@1.2.3.4,L:50,K:2700#", 370, 0},
        {">C:14,@1.2.3.4,L:50,M:250#", 250, 0},
        {">C:14,@1.2.3.4,CX:0.5#", 0, 0xFFFFFFFFu},            // one coordinate is no colour
        {">C:14,@1.2.3.4,K:0#", 0, 0xFFFFFFFFu},               // no Kelvin of 0
        {">C:14,@1.2.3.4,CX:1.5,CY:1#", 0, 65535u << 16 | 65535u}, // bounded to 16 bits
        {">C:202,@1.2.3.4,IC:1#", 0, 0xFFFFFFFFu},
        {">C:202,@1.2.3.4,CX:0.25#", 0, 0},
        {">C:201,G:2,CX:0.25,CY:0.5#", 0, 32768u << 16 | 16384u},
    };
    for (const Case& c : cases) {
        const Parsed p = ParseText(c.text);
        ASSERT_EQ(p.result, 0u) << c.text;
        EXPECT_EQ(p.msg.GetWord(4), c.word4) << c.text;
        EXPECT_EQ(p.msg.GetWord(5), c.word5) << c.text;
    }
    EXPECT_FLOAT_EQ(ParseText(">C:13,G:1,L:50#").msg.GetLevelPercent(), 50.0f);
    EXPECT_FLOAT_EQ(ParseText(">C:13,G:1#").msg.GetLevelPercent(), 51202.0f);
}

TEST(TextProtocolMessageTest, ColourKinds)
{
    BrenikNetMsg msg;
    EXPECT_EQ(msg.GetColour().GetKind(), kColourNone);
    msg.SetWord(4, 370);
    EXPECT_EQ(msg.GetColour().GetKind(), kColourTemperature);
    msg.SetWord(5, 0x40008000u);
    const ColourValue xy = msg.GetColour();
    EXPECT_EQ(xy.GetKind(), kColourXY);
    EXPECT_DOUBLE_EQ(xy.GetX(), 0.5);
    EXPECT_DOUBLE_EQ(xy.GetY(), 0.25);
    msg.SetWord(5, 0xFFFFFFFFu);
    EXPECT_EQ(msg.GetColour().GetKind(), kColourIgnore);
}

TEST(TextProtocolMessageTest, SysXLevels)
{
    struct Case {
        float level;
        uint16_t sysx;
        float stored;
    };
    const Case cases[] = {
        {50.0f, 25600, 50.0f}, {100.5f, 51200, 100.0f}, {-3.0f, 0, 0.0f},
        {253.0f, 51201, 253.0f}, {254.0f, 51202, 254.0f}, {51202.0f, 51202, 51202.0f},
    };
    for (const Case& c : cases) {
        BrenikNetMsg msg;
        msg.SetLevelPercent(c.level);
        EXPECT_EQ(msg.GetSysXLevel(), c.sysx) << c.level;
        EXPECT_FLOAT_EQ(msg.GetLevelPercent(), c.stored) << c.level;
    }
}

TEST(TextProtocolMessageTest, CommandFieldsIntoTheirWords)
{
    const Parsed internal = ParseText("<V:2,C:185,Q:7#");
    EXPECT_EQ(internal.msg.GetType(), '<');
    EXPECT_EQ(internal.msg.GetSequence(), 7);
    EXPECT_EQ(internal.msg.GetWord(8) >> 24, 0u);

    const Parsed dali = ParseText(">C:32027,@1.2.1.3,B1:1,B2:2,B3:255#");
    ASSERT_EQ(dali.result, 0u);
    const uint8_t* frame = dali.msg.GetDaliMessage();
    EXPECT_EQ(frame[0], 3);
    EXPECT_EQ(frame[1], 1);
    EXPECT_EQ(frame[3], 255);

    const Parsed prop = ParseText(">C:17,G:2,P:-50#");
    EXPECT_EQ(static_cast<int32_t>(prop.msg.GetWord(6)), -5000);

    const Parsed temp = ParseText(">C:26,G:4,EN:1,B:3#");
    EXPECT_EQ(temp.msg.GetWord(3), 0x80000000u | 2u << 16);
    EXPECT_EQ(ParseText(">C:27,G:4#").msg.GetWord(3), 0u);

    const Parsed store = ParseText(">C:203,G:2,B:3,S:4,O:1,H:1#");
    EXPECT_EQ(store.msg.GetWord(3), 0x80000000u | 3u << 16 | 0x8000u | 4u);

    const Parsed settings = ParseText(">C:240,T:100,E:-5,N:30,Z:3600,Y:1#");
    ASSERT_EQ(settings.result, 0u);
    EXPECT_EQ(settings.msg.GetWord(1), 100u);
    EXPECT_EQ(static_cast<int32_t>(settings.msg.GetWord(2)), -5);
    EXPECT_EQ(settings.msg.GetWord(5), 1u);

    const Parsed factory = ParseText(">C:32040,SN:12,W:Office floor 2,TB:1#");
    EXPECT_EQ(factory.msg.GetWord(1), 0xFFFFFFFFu);
    EXPECT_EQ(factory.msg.GetWord(2), 12u);
    EXPECT_EQ(factory.msg.GetWord(3), 0xFFFFFFFFu);
    EXPECT_EQ(factory.msg.GetWord(4), 0u);
    EXPECT_EQ(factory.msg.GetNameParameter(), "Office floor 2");
    const std::string longName(80, 'n');
    EXPECT_EQ(ParseText(">C:32040,W:" + longName + "#").msg.GetNameParameter().size(), 49u);

    const Parsed group = ParseText(">C:164,G:12,DC:2#");
    EXPECT_EQ(group.msg.GetWord(1), 12u);
    EXPECT_EQ(group.msg.GetWord(4), 2u);
    EXPECT_EQ(group.msg.GetGroup(), 12u);
}

TEST(TextProtocolMessageTest, HugeNumbersAreBounded)
{
    const Parsed p = ParseText(">C:11,G:99999999999999999999999,F:70#");
    EXPECT_EQ(p.result, 0u);
    EXPECT_EQ(p.msg.GetWord(1), 0xFFFFFFFFu);
}

TEST(TextProtocolMessageTest, RawFormIsTheRecordInNetworkOrder)
{
    BrenikNetMsg msg;
    msg.SetCommand(104);
    msg.SetType(AVRawReply);
    msg.SetWord(9, 0x01020304u);
    uint8_t raw[BrenikNetMsg::kRawSize];
    msg.WriteRaw(raw);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[3], 104);
    EXPECT_EQ(raw[36], 1);
    BrenikNetMsg back;
    back.ReadRaw(raw, sizeof raw);
    EXPECT_EQ(back.GetFirstWord(), msg.GetFirstWord());
    EXPECT_EQ(back.GetWord(9), 0x01020304u);
    // A short buffer fills only its whole words.
    BrenikNetMsg shortRead;
    shortRead.ReadRaw(raw, 6);
    EXPECT_EQ(shortRead.GetFirstWord(), msg.GetFirstWord());
    EXPECT_EQ(shortRead.GetWord(1), 0u);
}

TEST(TextProtocolMessageTest, TablesOfNamesSizesAndErrors)
{
    BuildBrenikNetCommandNames();
    EXPECT_EQ(BrenikNetMsg(11).GetCommandName(), "GoTo Scene - Group");
    EXPECT_EQ(BrenikNetMsg(32043).GetCommandName(), "Query TFTP Boot");
    EXPECT_EQ(BrenikNetMsg(205).GetCommandName(), "");
    EXPECT_EQ(BrenikNetMsg(206).GetCommandName(), "");
    EXPECT_STREQ(BrenikNetErrorText(7), "Error - Invalid block parameter");
    EXPECT_STREQ(BrenikNetErrorText(28), "Error - Unspecified Error");
    EXPECT_STREQ(BrenikNetErrorText(500), "Error - Unspecified Error");
    EXPECT_STREQ(AVMessageTypeName(60), "AVASCIIInternalCommandOrQuery");
    EXPECT_STREQ(AVMessageTypeName(6), "");

    struct Size {
        uint32_t word0;
        uint32_t size;
    };
    const Size sizes[] = {
        {101, 0xFFFF}, {102u | 2u << 24, 4}, {105, BrenikNetMsg::kVariableReply}, {165, BrenikNetMsg::kVariableReply},
        {157, 8}, {32024, 8}, {167, 272}, {168, 184}, {11, 4},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(BrenikNetMsg::GetReplySize(BrenikNetMsg(s.word0)), s.size) << s.word0;
}

} // namespace
