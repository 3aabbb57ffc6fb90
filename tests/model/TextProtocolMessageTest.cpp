#include <arpa/inet.h>
#include <cstring>
#include <map>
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

TEST(TextProtocolMessageTest, TablesOfSizesAndErrors)
{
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

// The display names of the commands, as the protocol's documentation lists
// them: every number named, every other number without a name.
TEST(TextProtocolMessageTest, CommandNamesAreTheProtocolsTable)
{
    const std::map<uint16_t, std::string> names = {
        {11, "GoTo Scene - Group"}, {12, "GoTo Scene - Device"}, {13, "Direct Level - Group"},
        {14, "Direct Level - Device"}, {15, "Direct Prop - Group"}, {16, "Direct Prop - Device"},
        {17, "Modify Prop - Group"}, {18, "Modify Prop - Device"}, {19, "EM Func Test - Group"},
        {20, "EM Func Test - Device"}, {21, "EM Dur Test - Group"}, {22, "EM Dur Test - Device"},
        {23, "EM Stop Tests - Group"}, {24, "EM Stop Tests - Device"}, {25, "Go To Screen"},
        {26, "Temporary Max - Group"}, {27, "Temporary Min - Group"}, {28, "Temporary Scaling - Group"},
        {29, "Temporary Alternate Block - Group"}, {70, "Query Lamp Running Hours"}, {71, "Ballast Running Hours"},
        {72, "Query Voltage Max"}, {73, "Query Voltage Min"}, {74, "Query Temperature Max"},
        {75, "Query Temperature Min"}, {100, "Query Device Types And Addresses"}, {101, "Query Clusters"},
        {102, "Query Routers"}, {103, "Query Last Scene In Block"}, {104, "Query DeviceType"},
        {107, "Query Workgroup Name"}, {108, "Query Workgroup Membership"}, {109, "Query Last Scene In Group"},
        {110, "Query DeviceState"}, {111, "Query Disabled"}, {112, "Query Lamp Failure"}, {113, "Query Is Missing"},
        {114, "Query Is Faulty"}, {115, "Query Is Refreshing"}, {116, "Query Is Needs Refreshing"},
        {117, "Query Is UnExpected"}, {118, "Query Is Unsynchronised"}, {119, "Query EM Resting"},
        {120, "Query EM Reserved"}, {121, "Query EM InEmergency"}, {122, "Query EM InProlong"},
        {123, "Query EM FTInProgress"}, {124, "Query EM DTInProgress"}, {125, "Query EM HardResting"},
        {126, "Query EM HardMains"}, {127, "Query EM DTPending"}, {128, "Query EM FTPending"},
        {129, "Query EM BatteryFail"}, {130, "Query Test Mode"}, {131, "Query I2C Problems"},
        {132, "Query EM Inhibit"}, {133, "Query EM FTRequested"}, {134, "Query EM DTRequested"},
        {135, "Query EM Unknown"}, {136, "Query Over Temperature"}, {137, "Query Over Current"},
        {138, "Query Comms Error"}, {139, "Query Severve Error"}, {140, "Query Bad Reply"},
        {141, "Query Device Mismatch"}, {142, "Query Reserved"}, {150, "Query Measurement"}, {151, "Query Inputs"},
        {152, "Query Load Level"}, {153, "Query Current"}, {154, "Query Supply Frequency"},
        {155, "Query Supply Voltage"}, {156, "Query Temperature"}, {157, "Query Load Colour"},
        {160, "Query Power Consumption"}, {161, "Query Group Power Consumption"}, {162, "Query Number of Loads"},
        {163, "Query Group Number of Loads"}, {164, "Query Group"}, {165, "Query Groups"}, {166, "Query Scene Names"},
        {167, "Query Scene Info"}, {168, "Query Colour Scene Info"}, {170, "Query EM FT Time"},
        {171, "Query EM FT State"}, {172, "Query EM DT Time"}, {173, "Query EM DT State"},
        {174, "Query EM Battery State"}, {175, "Query EM Lamp Time"}, {176, "Query EM Lamp Total Time"},
        {177, "Query EM Battery Endurance"}, {178, "Query EM Actual Test Duration"}, {185, "Query Time"},
        {186, "Query Longitude"}, {187, "Query Latitude"}, {188, "Query Time Zone"}, {189, "Query Day Lights Saving"},
        {190, "Query Router Software Version"}, {191, "Query Ethernet IO Version"}, {192, "Query LPC Version"},
        {193, "Query Hardware Version"}, {201, "Store Scene - Group"}, {202, "Store Scene - Device"},
        {203, "Store Scene Current Level - Group"}, {204, "Store Scene Current Level - Device"}, {241, "Set Time"},
        {242, "Set Longitude"}, {243, "Set Latitude"}, {244, "Set Time Zone"}, {245, "Set DST"},
        {250, "Reset Lamp Burn Hours"}, {260, "Query Load Primaries"}, {25763, "Query BAG Driver Running Hours"},
        {32005, "Set DMX Level"}, {32006, "Query DMX Level"}, {32007, "Set DMX Mode"}, {32008, "Query DMX Mode"},
        {32009, "Set LED State"}, {32010, "Query Switch State"}, {32020, "Query Subnet Version"},
        {32021, "Start Subnet Timing Test"}, {32022, "Query Subnet Timing Results"}, {32023, "Start Subnet Skew Test"},
        {32024, "Query Subnet Skew Results"}, {32025, "Disable Foreground Polling"},
        {32026, "Disable Background Polling"}, {32027, "Direct DALI Message"}, {32030, "Restart"},
        {32031, "Erase Flash"}, {32040, "Set Factory Parameters"}, {32041, "Query Serial Number"},
        {32042, "Query Client Cluster ID"}, {32043, "Query TFTP Boot"},
    };
    ASSERT_EQ(names.size(), 133u);
    BuildBrenikNetCommandNames();
    for (uint32_t number = 0; number <= 0xFFFF; ++number) {
        const auto command = static_cast<uint16_t>(number);
        const auto found = names.find(command);
        const std::string expected = found != names.end() ? found->second : std::string();
        EXPECT_EQ(BrenikNetMsg(command).GetCommandName(), expected) << number;
    }
}

} // namespace
