/*
 * Feeds action records to BuildLightingMessage and takes the binary message it writes apart again,
 * to check address, command, parameter, data word and colour for each action. The usual path is
 * Record, which fills an action record with easily recognised values, then Build, which runs the
 * builder and parses its buffer. The builder's questions about group colours and last scenes are
 * answered by free functions, the colour ones over one shared map; SetUp installs them and
 * TearDown takes them out. A test that needs group state must fill the map before it builds, and a
 * group missing there counts as unknown.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/ColourValue.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/WfmAction.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

using routingtest::RoutingBed;
using Bytes8 = std::array<uint8_t, 8>;

// The default group of Record and the one group for which LastScene knows an answer.
constexpr uint16_t kGroup = 5;
constexpr uint8_t kBlockScene = 0x23; // block 2, scene 3
// What the groups answer as the last scene of group 5, block 2: scene 7 of that block.
constexpr uint16_t kLastSceneInBlock = 7;
// Block and scene sit in the top byte of the data word, here block 2 and scene 7, which leaves the
// low 24 bits for a fade time. With kFade24 added the word is 0x27000064, or 654311524 in the log
// lines.
constexpr uint32_t kLastSceneMask = 0x27000000;
// The same layout with the scene of the record itself, 3, in place of the block's last scene.
constexpr uint32_t kBlockSceneMask = 0x23000000;
constexpr uint32_t kFade = 0x01000064;       // high byte set: shows where only 24 bits are sent
constexpr uint32_t kFade24 = 0x00000064;
constexpr uint16_t kValue = 0x1234;
// Put into each record that Record makes, though in the table action 121 alone expects it in the
// message; a builder that sent it elsewhere would fail the data check.
constexpr uint32_t kExtraData = 0xDEADBEEF;
// The four byte pairs differ, so a shifted, swapped or shortened copy shows in the payload.
constexpr Bytes8 kRecordColour = {0x10, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

// ---- Stand-ins for the groups container ---------------------------------------------------------

struct GroupState {
    ColourValue colour;
    HueSaturationRecord hueSaturation;
    // Counting the writes tells a store of an unchanged value from no store at all.
    int colourWrites = 0;
    int hueSaturationWrites = 0;
};
std::map<uint32_t, GroupState> g_groups;

bool GetColour(CXNode*, uint32_t group, ColourValue& colour)
{
    // find and not operator[], which would create the group and so make an unknown group known
    // from the first question on.
    auto it = g_groups.find(group);
    if (it == g_groups.end())
        return false;
    colour = it->second.colour;
    return true;
}
// Refuses a group that is not in the map, so a test can check that nothing was stored for it.
bool SetColour(CXNode*, uint32_t group, const ColourValue& colour)
{
    auto it = g_groups.find(group);
    if (it == g_groups.end())
        return false;
    it->second.colour = colour;
    ++it->second.colourWrites;
    return true;
}
bool GetHueSaturation(CXNode*, uint32_t group, HueSaturationRecord& record)
{
    auto it = g_groups.find(group);
    if (it == g_groups.end())
        return false;
    record = it->second.hueSaturation;
    return true;
}
// Replaces the whole record, the reserved field included; the builder has to hand back what it
// read there for the field to survive.
bool SetHueSaturation(CXNode*, uint32_t group, const HueSaturationRecord& record)
{
    auto it = g_groups.find(group);
    if (it == g_groups.end())
        return false;
    it->second.hueSaturation = record;
    ++it->second.hueSaturationWrites;
    return true;
}

uint16_t LastScene(CXNode*, uint16_t group, uint8_t block)
{
    // 0xFFFF stands for a block without a recalled scene; the builder then uses scene 15 of the
    // block, as the last test shows.
    return group == kGroup && block == 2 ? kLastSceneInBlock : 0xFFFF;
}

// ---- The built message taken apart ---------------------------------------------------------------

struct Built {
    // Stays false when the builder declines, and the fields below then keep their defaults.
    bool built = false;
    uint32_t header = 0;
    std::vector<uint32_t> address;
    bool hasOperation = false;
    uint16_t command = 0;
    uint16_t parameter = 0;
    // Needed beside data, since a data word of 0 and a missing data word are different messages.
    bool hasData = false;
    uint32_t data = 0;
    std::vector<uint8_t> payload;
    uint16_t length = 0;
};

WfmAction Record(uint8_t action, uint16_t group = kGroup, uint8_t sceneByte = kBlockScene, uint32_t fade = kFade,
                 uint16_t value = kValue, const Bytes8& colour = kRecordColour)
{
    WfmAction record;
    // Group in the upper half, block and scene in the next byte, action in the lowest: group 5,
    // 0x23 and action 14 give 0x0005230E.
    record.SetScene(uint32_t{group} << 16 | uint32_t{sceneByte} << 8 | action);
    record.SetFadeTime(fade);
    // The flag travels in the same word as the 16-bit value, but the tests expect the value
    // without it as the parameter.
    record.SetValueWord(WfmAction::kRoutableBit | value);
    record.SetColourBytes(colour.data());
    record.SetExtraData(kExtraData);
    return record;
}

std::vector<uint8_t> ToVector(const Bytes8& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<uint8_t> ColourBytes(const ColourValue& colour)
{
    // Takes the first 8 bytes of the object as they lie in memory, the form in which the payload
    // carries a colour.
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &colour, 8);
    return bytes;
}

std::vector<uint8_t> HueSaturationColour(uint32_t hue, uint32_t saturation)
{
    // Expected colours come from the same setters of ColourValue, so the tests judge which hue and
    // saturation the builder chose and not how the class encodes them.
    ColourValue colour;
    colour.SetFromHueSaturation51200(hue, saturation);
    return ColourBytes(colour);
}

std::vector<uint8_t> MirekColour(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return ColourBytes(colour);
}

ColourValue Mirek(uint16_t mirek)
{
    ColourValue colour;
    colour.SetMirek(mirek);
    return colour;
}

uint16_t MirekOf(const ColourValue& colour)
{
    uint8_t bytes[8];
    // Reads the two bytes high byte first: 0x01 and 0x05 give 261. The result has a meaning only
    // for a colour that holds a colour temperature.
    std::memcpy(bytes, &colour, 8);
    return static_cast<uint16_t>(bytes[2] << 8 | bytes[3]);
}

class LightingMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The diagnostics settings are shared by the whole process, so the old entry is kept for
        // TearDown to put back.
        m_saved = GetDiagnostics().GetFeatureEntry(DF_EVENTS);
        DiagnosticsFeatureEntry entry = m_saved;
        // The log lines of the individual actions come out at this level; at the warning level
        // they are held back.
        entry.maxLevel = DL_DETAIL;
        entry.subFeatureMask |= 0x8000000;
        GetDiagnostics().SetFeatureEntry(DF_EVENTS, entry);

        bed = std::make_unique<RoutingBed>();
        // The builder looks for a groups container in the tree and reports an assert when there is
        // none, as the test of a router without groups shows.
        bed->tree.Add(bed->design, std::make_unique<standin::StandInContainer>(CXDomain::kGroupsId));
        g_groups.clear();
        // The four functions are handed over together; TearDown sets an empty GroupColourAccess to
        // undo all of them at once.
        GroupColourAccess access;
        access.getColour = &GetColour;
        access.setColour = &SetColour;
        access.getHueSaturation = &GetHueSaturation;
        access.setHueSaturation = &SetHueSaturation;
        SetGroupColourAccess(access);
        SetGroupLastSceneQuery(&LastScene);
    }

    void TearDown() override
    {
        // The query is registered outside the fixture and would otherwise go on answering in tests
        // that run later in the same process.
        SetGroupLastSceneQuery(nullptr);
        SetGroupColourAccess(GroupColourAccess{});
        g_groups.clear();
        bed.reset();
        GetDiagnostics().SetFeatureEntry(DF_EVENTS, m_saved);
    }

    // Runs the builder on the fixture's buffer and reads the result back through CXMsg. A message
    // that was not built returns early, because the buffer then still holds the fill pattern and
    // must not be parsed.
    Built Build(const WfmAction& record, const CXMsg* incoming = nullptr)
    {
        Built out;
        buffer.fill(0xA5A5A5A5); // anything the builder leaves behind shows
        out.built = bed->events->BuildLightingMessage(buffer.data(), &record, incoming);
        if (!out.built)
            return out;
        CXMsg msg;
        // EXPECT and not ASSERT, which returns without a value and cannot be used in a function
        // that returns Built.
        EXPECT_TRUE(msg.ChangeTree(buffer.data(), false));
        out.header = buffer[0];
        out.length = msg.GetLength();
        // Word 0 is the header and is counted in the chain, so a chain of two words gives one
        // address word.
        for (uint16_t i = 1; i < msg.GetChainWordCount(); ++i)
            out.address.push_back(buffer[i]);
        out.hasOperation = msg.HasOperation();
        // Command, parameter and data are read only if the header announces an Operation word;
        // otherwise they stay 0.
        if (out.hasOperation) {
            out.command = msg.GetCommand();
            out.parameter = msg.GetParameter();
            out.hasData = msg.GetOperationData(out.data);
        }
        if (msg.GetPayloadSize() > 0)
            out.payload.assign(msg.GetPayload(), msg.GetPayload() + msg.GetPayloadSize());
        return out;
    }

    uint32_t RouterId() const { return RoutingBed::kDefaultAddress & CXDomain::kRouterIdMask; }

    // A pointer, so that a test can replace the bed by one without a groups container and TearDown
    // can destroy it before the diagnostics settings are put back.
    std::unique_ptr<RoutingBed> bed;
    SysXMsgBuffer buffer{};

private:
    DiagnosticsFeatureEntry m_saved{};
};

// ---- Every row of the table, on group 5 ------------------------------------------------------------

enum class Pay { None, RecordColour, Mirek, XY, FullHueSaturation };

// One expected message for one record. No data means that the data word must be missing, not 0.
// The last two fields are inputs for Record, placed at the end so that rows with the standard
// value and fade can leave them out.
struct Row {
    uint8_t action;
    uint16_t command;
    uint16_t parameter;
    std::optional<uint32_t> data;
    Pay payload = Pay::None;
    uint16_t value = kValue;
    uint32_t fade = kFade;
};

// Some actions fix the sign of their value. 0xFF9C is -100 as a signed 16-bit number: action 29
// turns it into 100, action 30 keeps it and makes 100 negative. 0x8000 is -32768, whose positive
// does not fit, so 0x7FFF is sent. Actions 71 and 72 take the fade as days and send seconds: 2
// days are 172800. Rows with 51202 and 70 send these two fixed numbers in place of the record's
// value and fade; the colour goes into the payload.
const Row kRows[] = {
    {14, 1, kBlockScene, kFade},
    {15, 1, kBlockScene, kFade},
    {16, 0, kValue, kFade, Pay::RecordColour},
    {17, 0, kValue, kFade, Pay::RecordColour},
    {18, 0, kValue, kFade, Pay::RecordColour},
    {36, 0, kValue, kFade, Pay::RecordColour},
    {37, 0, kValue, kFade, Pay::RecordColour},
    {20, 38, kValue, kFade},
    {20, 38, 0xFF9C, kFade, Pay::None, 0xFF9C}, // Modify Proportion keeps its sign
    {29, 38, 100, kFade, Pay::None, 100},
    {29, 38, 100, kFade, Pay::None, 0xFF9C},
    {29, 38, 0x7FFF, kFade, Pay::None, 0x8000},
    {30, 38, 0xFF9C, kFade, Pay::None, 100},
    {30, 38, 0xFF9C, kFade, Pay::None, 0xFF9C},
    {27, 41, kBlockScene, std::nullopt},
    {28, 39, kValue, kFade24},
    {51, 39, kValue, kFade24},
    {40, 58, kValue, kFade},
    {41, 59, 0xFFFF, std::nullopt},
    {43, 10, 100, kLastSceneMask, Pay::None, 0xFF9C},
    {44, 10, 0xFF9C, kLastSceneMask, Pay::None, 100},
    {45, 10, 100, kBlockSceneMask, Pay::None, 0xFF9C},
    {46, 10, 0xFF9C, kBlockSceneMask, Pay::None, 100},
    {47, 11, kValue, kLastSceneMask + kFade24},
    {48, 11, kValue, kBlockSceneMask + kFade24},
    {49, 21, kValue, kLastSceneMask + kFade24},
    {50, 21, kValue, kBlockSceneMask + kFade24},
    {52, 11, kValue, kLastSceneMask},
    {53, 11, kValue, kBlockSceneMask},
    {54, 21, kValue, kLastSceneMask},
    {58, 21, kValue, kLastSceneMask},
    {59, 21, kValue, kLastSceneMask},
    {60, 21, kValue, kLastSceneMask},
    {55, 21, kValue, kBlockSceneMask},
    {61, 21, kValue, kBlockSceneMask},
    {62, 21, kValue, kBlockSceneMask},
    {63, 21, kValue, kBlockSceneMask},
    {56, 56, kBlockScene, kFade},
    {67, 1, 0x86, kFade},
    {71, 73, 0xFFFF, 2 * 86400, Pay::None, kValue, 2},
    {72, 74, 0xFFFF, 3 * 86400, Pay::None, kValue, 3},
    {71, 73, 0xFFFF, 0xFFFFFFFF, Pay::None, kValue, 0xFFFFFFFF}, // days past the 32-bit range: the longest time
    {73, 75, 0xFFFF, std::nullopt},
    {74, 76, 0xFFFF, std::nullopt},
    {75, 77, 3, std::nullopt},
    {76, 77, 0, std::nullopt},
    {77, 78, 0xFFFF, std::nullopt},
    {87, 0, 51202, 70, Pay::Mirek},
    {88, 0, 51202, 70, Pay::Mirek},
    {89, 0, 51202, 70, Pay::Mirek},
    {118, 0, 51202, 70, Pay::Mirek},
    {90, 0, 51202, 70, Pay::FullHueSaturation},
    {91, 0, 51202, 70, Pay::FullHueSaturation},
    {92, 0, 51202, 70, Pay::FullHueSaturation},
    {93, 0, 51202, 70, Pay::FullHueSaturation},
    {94, 0, 51202, 70, Pay::FullHueSaturation},
    {95, 0, 51202, 70, Pay::FullHueSaturation},
    {98, 0, kValue, kFade, Pay::RecordColour},
    {101, 0, 51202, 70, Pay::FullHueSaturation},
    {102, 0, 51202, 70, Pay::FullHueSaturation},
    {103, 0, 51202, 70, Pay::FullHueSaturation},
    {104, 0, 51202, 70, Pay::FullHueSaturation},
    {106, 45, 0xFFFF, kFade},
    {107, 45, 0, kFade},
    {108, 46, 0xFFFF, kFade},
    {109, 46, 0, kFade},
    {110, 50, 0xFFFF, kFade},
    {111, 50, 0, kFade},
    {112, 52, 0x21, kFade},
    {113, 52, 0x20, kFade},
    {117, 0, 51202, 70, Pay::XY},
    {121, 15, kValue, kExtraData},
};

TEST_F(LightingMessageTest, EveryActionOfAGroupBuildsItsCommandDataAndColour)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE("action " + std::to_string(row.action) + " value " + std::to_string(row.value));
        const Built built = Build(Record(row.action, kGroup, kBlockScene, row.fade, row.value));
        // Stops the whole table, since the checks below mean nothing for a message that was not
        // built.
        ASSERT_TRUE(built.built);
        EXPECT_EQ(built.header & (SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP),
                  SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP);
        EXPECT_EQ(built.header & SYSX_HDR_LOCAL_ORIGIN, 0u) << "no incoming message";
        // A group other than 0 needs a single address word with its number and no router or subnet
        // before it.
        EXPECT_EQ(built.address, std::vector<uint32_t>{kGroup});
        ASSERT_TRUE(built.hasOperation);
        EXPECT_EQ(built.command, row.command);
        EXPECT_EQ(built.parameter, row.parameter);
        // Checked apart from the number, so a data word that should be absent fails even if it is
        // 0.
        EXPECT_EQ(built.hasData, row.data.has_value());
        if (row.data) {
            EXPECT_EQ(built.data, *row.data);
        }
        std::vector<uint8_t> payload;
        switch (row.payload) {
        case Pay::None: break;
        case Pay::RecordColour: payload = ToVector(kRecordColour); break;
        // The record's value word, 0x1234, is taken as the colour temperature here and no longer
        // as a level.
        case Pay::Mirek: payload = MirekColour(0x1234); break;
        // X and Y are copied from the record's colour bytes; the last two bytes are sent as 0,
        // although the record holds 0x9A and 0xBC there.
        case Pay::XY: payload = {0x10, 0x00, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00}; break;
        // The map is empty in this test, so group 5 is unknown and both halves fall back to full
        // scale, whatever value the record has.
        case Pay::FullHueSaturation: payload = HueSaturationColour(51200, 51200); break;
        }
        EXPECT_EQ(built.payload, payload);
        // Header and address word take 8 bytes, the Operation word 4, the data word 4 and a colour
        // 8. Action 16 comes to 24 bytes, action 27 with neither data nor colour to 12.
        const uint16_t expectedLength = 8 + 4 + (row.data ? 4 : 0) + static_cast<uint16_t>(payload.size());
        EXPECT_EQ(built.length, expectedLength);
    }
}

TEST_F(LightingMessageTest, TheLevelAndProportionCommandsLogTheirParameterAndDataWord)
{
    struct LogCase {
        uint8_t action;
        std::string line;
    };
    // The numbers are decimal forms of the constants above: 4660 is 0x1234 and 16777316 is the
    // full 32-bit fade, while 100 is the fade cut to 24 bits. 587202560 is block 2, scene 3
    // without a fade, and 587202660 the same with it.
    const LogCase cases[] = {
        {14, "WFM_CallSceneFixedLight/ConstantLight Group: 5 Block: 2 Scene=3 Fade=16777316"},
        {36, "WFM_DirectLevelKey/SlideGroup or WFM_Max_Group/Min or WFM_Off_Group Param=4660 Pram1=16777316"},
        {28, "WFM_DirectProportionKeyGroup Param=4660 Pram1=100"},
        {51, "WFM_DirectProportionSlideGroup Param=4660 Pram1=100"},
        {47, "WFM_DirectProportionKey/SlideBlock Param=4660 Pram1=654311524"},
        {53, "WFM_DirectProportionKey/SlideScene Param=4660 Pram1=587202560"},
        {49, "WFM_DirectLevelKeyBlock Param=4660 Pram1=654311524"},
        {50, "WFM_DirectLevelKeyScene Param=4660 Pram1=587202660"},
        {60, "WFM_DirectLevelSlideBlock Param=4660 Pram1=654311424"},
        {63, "WFM_DirectLevelSlideScene Param=4660 Pram1=587202560"},
        {98, "CXEvents::BuildLightingMessage() WFM_LightOverTime"},
        {117, "WFM_DirectColourXYGroup X=4660:1234, Y=22136:5678"},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, lines of earlier cases would be counted too, and actions 28 and 51 or 47
        // and 49 could not be told from a repeated line.
        TestReader().Clear();
        ASSERT_TRUE(Build(Record(c.action)).built);
        EXPECT_EQ(LinesContaining(c.line).size(), 1u);
    }
}

// ---- Addressing -----------------------------------------------------------------------------------

TEST_F(LightingMessageTest, GroupZeroIsSentToThisRoutersContainerLevels)
{
    const Built built = Build(Record(14, 0));
    ASSERT_TRUE(built.built);
    EXPECT_TRUE(built.header & SYSX_HDR_GROUP);
    // Group 0 exists in each container, so the address has to name the router and the subnet as
    // well. Every level but the last carries SYSX_ADDR_MORE.
    EXPECT_EQ(built.address, (std::vector<uint32_t>{RouterId() | SYSX_ADDR_MORE,
                                                    CXEvents::kAddress | SYSX_ADDR_MORE, 0}));
    // The header and three address words make 16 bytes; the Operation word and the fade add 4
    // each.
    EXPECT_EQ(built.length, 16 + 4 + 4);
}

TEST_F(LightingMessageTest, GroupZeroWithAnIncomingMessageCopiesItsFirstTwoAddressWords)
{
    SysXMsgBuffer words{};
    // The lowest number is the length in bytes: five words are 20. The local origin bit is set
    // here so that its copy can be seen in the built header.
    words[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_LOCAL_ORIGIN | SYSX_HDR_HAS_OPERATION | 20;
    words[1] = 0x00123456 | SYSX_ADDR_MORE;
    words[2] = 0x00000007 | SYSX_ADDR_MORE;
    // The third level is not taken over: the built address ends in 0, the group of the record, and
    // not in this 9.
    words[3] = 0x00000009;
    words[4] = SysXMakeOperation(4, 14);
    CXMsg incoming;
    ASSERT_TRUE(incoming.ChangeTree(words.data(), false));

    const Built built = Build(Record(16, 0), &incoming);
    ASSERT_TRUE(built.built);
    EXPECT_EQ(built.address, (std::vector<uint32_t>{0x00123456 | SYSX_ADDR_MORE, 0x00000007 | SYSX_ADDR_MORE, 0}));
    EXPECT_TRUE(built.header & SYSX_HDR_LOCAL_ORIGIN) << "copied from the incoming header";
    EXPECT_TRUE(built.header & SYSX_HDR_GROUP);
}

TEST_F(LightingMessageTest, AnIncomingMessageWithOneAddressWordLendsOnlyItsRouter)
{
    // A group-addressed action message carries one address word; what follows
    // it is the Operation word, which is no subnet.
    SysXMsgBuffer words{};
    words[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_HAS_OPERATION | 12;
    // No SYSX_ADDR_MORE, so the chain ends here and the message is three words, or 12 bytes, long.
    words[1] = 0x00000042;
    words[2] = SysXMakeOperation(4, 14);
    CXMsg incoming;
    ASSERT_TRUE(incoming.ChangeTree(words.data(), false));

    const Built built = Build(Record(14, 0), &incoming);
    ASSERT_TRUE(built.built);
    // The router word gains the bit for a further level, which it did not have before. The subnet
    // comes from the builder's own address, the same as without an incoming message.
    EXPECT_EQ(built.address, (std::vector<uint32_t>{0x42 | SYSX_ADDR_MORE, CXEvents::kAddress | SYSX_ADDR_MORE, 0}));
    EXPECT_EQ(built.header & SYSX_HDR_LOCAL_ORIGIN, 0u);
}

TEST_F(LightingMessageTest, ScheduledEmergencyTestsOfGroupZeroUseOneLevelOfValueZero)
{
    for (uint8_t action : {uint8_t{71}, uint8_t{72}}) {
        SCOPED_TRACE(static_cast<int>(action));
        // A fade of 1 is one day and gives 86400 seconds.
        const Built built = Build(Record(action, 0, 0, 1));
        ASSERT_TRUE(built.built);
        // Unlike the scene call to group 0 above, this address names no router.
        EXPECT_EQ(built.address, std::vector<uint32_t>{0});
        EXPECT_TRUE(built.header & SYSX_HDR_GROUP);
        EXPECT_EQ(built.data, 86400u);
    }
}

TEST_F(LightingMessageTest, BlindsGoToSubnetThreeOfEveryRouterWhateverTheGroup)
{
    for (uint8_t action : {uint8_t{85}, uint8_t{96}, uint8_t{97}, uint8_t{105}}) {
        // Both ends of the 16-bit range are tried beside an ordinary group, because the group must
        // not reach the address or set the group bit.
        for (uint16_t group : {uint16_t{0}, uint16_t{5}, uint16_t{0xFFFF}}) {
            SCOPED_TRACE(std::to_string(action) + " group " + std::to_string(group));
            const Built built = Build(Record(action, group));
            ASSERT_TRUE(built.built);
            EXPECT_EQ(built.header & SYSX_HDR_GROUP, 0u);
            EXPECT_TRUE(built.header & SYSX_HDR_ADDRESS_FOLLOWS);
            EXPECT_EQ(built.address, (std::vector<uint32_t>{0xFFFFFF | SYSX_ADDR_MORE, 3}));
            EXPECT_EQ(built.command, 125);
            EXPECT_EQ(built.parameter, 0xFFFF);
            EXPECT_FALSE(built.hasData);
            EXPECT_TRUE(built.payload.empty());
            // Header, two address words and the Operation word; the record's fade and colour are
            // left out.
            EXPECT_EQ(built.length, 16);
        }
    }
}

// ---- What builds nothing ---------------------------------------------------------------------------

TEST_F(LightingMessageTest, UngroupedLightOverTimeAndTemporaryLimitsAreDiscardedWithTheirLogLine)
{
    TestReader().Clear();
    // The same action is built for group 5 in the table, so it is the group number 0 that makes
    // the builder decline.
    EXPECT_FALSE(Build(Record(98, 0)).built);
    EXPECT_EQ(LinesContaining("CXEvents::BuildLightingMessage() WFM_LightOverTime - Discarding Ungrouped Action: 98")
                  .size(),
              1u);
    // Actions 106 to 113 also build messages for group 5. Each is tried alone with a cleared log,
    // so one discarded action cannot answer for another.
    for (uint8_t action = 106; action <= 113; ++action) {
        SCOPED_TRACE(static_cast<int>(action));
        TestReader().Clear();
        EXPECT_FALSE(Build(Record(action, 0)).built);
        EXPECT_EQ(LinesContaining("CXEvents::BuildLightingMessage() - Discarding Ungrouped Action: " +
                                  std::to_string(action))
                      .size(),
                  1u);
    }
}

TEST_F(LightingMessageTest, UnhandledActionsLogAtTheWarningLevelAndBuildNothing)
{
    // Only the warning level: the unhandled line must come through where the others do not.
    DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(DF_EVENTS);
    entry.maxLevel = DL_WARNING;
    // Overrides the detail level from SetUp for this test; TearDown restores the entry saved
    // before either change.
    GetDiagnostics().SetFeatureEntry(DF_EVENTS, entry);
    for (uint8_t action : {uint8_t{0}, uint8_t{19}, uint8_t{99 + 20}, uint8_t{127}}) {
        SCOPED_TRACE(static_cast<int>(action));
        TestReader().Clear();
        EXPECT_FALSE(Build(Record(action)).built);
        // The action number is part of the text searched for, which shows that the line reports
        // the action just tried.
        EXPECT_EQ(LinesContaining("CXEvents::BuildLightingMessage() unhandled Action " + std::to_string(action) +
                                  " in payload")
                      .size(),
                  1u);
    }
    // The ones that are known to need no message say nothing.
    for (uint8_t action : {uint8_t{34}, uint8_t{39}, uint8_t{42}, uint8_t{80}, uint8_t{81}}) {
        SCOPED_TRACE(static_cast<int>(action));
        TestReader().Clear();
        EXPECT_FALSE(Build(Record(action)).built);
        // Searches for the function name, which the unhandled line contains. The warning level is
        // still set, so lines of lower importance would not be seen here.
        EXPECT_TRUE(LinesContaining("BuildLightingMessage").empty());
    }
}

TEST_F(LightingMessageTest, NoRecordIsReportedAndBuildsNothing)
{
    TestReader().Clear();
    // Called directly, because Build takes the record by reference and cannot pass a null one.
    EXPECT_FALSE(bed->events->BuildLightingMessage(buffer.data(), nullptr, nullptr));
    EXPECT_FALSE(LinesContaining("Assert in file XEvents").empty());
}

TEST_F(LightingMessageTest, ARouterWithoutGroupsIsReportedAndTheSceneCallStillGoesOut)
{
    // Destroys the old bed first; with the assignment alone, the new one would be made while the
    // old one still exists.
    bed.reset();
    // Made without the container that SetUp adds to its bed, which leaves the router without
    // groups.
    bed = std::make_unique<RoutingBed>();
    const WfmAction record = Record(14);
    TestReader().Clear();
    ASSERT_TRUE(bed->events->BuildLightingMessage(buffer.data(), &record, nullptr));
    EXPECT_FALSE(LinesContaining("Assert in file XEvents").empty());
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    // Command 1 with the unchanged block and scene: a scene call needs nothing from the groups to
    // be complete.
    EXPECT_EQ(msg.GetOperation(), SysXMakeOperation(1, kBlockScene));
}

// ---- Colours from the group's state --------------------------------------------------------------

TEST_F(LightingMessageTest, HueOrSaturationKeepsTheOtherHalfOfTheGroupsPair)
{
    struct Case {
        uint8_t action;
        bool valid;
        uint16_t storedHue, storedSaturation;
        uint16_t value;
        uint16_t hue, saturation;
    };
    // Actions 90 to 92 replace the hue and 93 to 95 the saturation: action 90 with 1000 turns
    // 4000/3000 into 1000/3000. If the stored pair is not valid its numbers are ignored, and the
    // missing half becomes saturation 51200 for a new hue, but hue 0 for a new saturation.
    const Case cases[] = {
        {90, true, 4000, 3000, 1000, 1000, 3000},
        {91, false, 4000, 3000, 1000, 1000, 51200},
        {92, true, 0, 0, 51200, 51200, 0},
        {93, true, 4000, 3000, 2000, 4000, 2000},
        {94, false, 4000, 3000, 2000, 0, 2000},
        {95, true, 100, 51200, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        g_groups.clear();
        GroupState& state = g_groups[kGroup];
        state.hueSaturation = {static_cast<uint16_t>(c.valid ? 1 : 0), c.storedHue, c.storedSaturation, 0xBEEF};
        const Built built = Build(Record(c.action, kGroup, kBlockScene, kFade, c.value));
        ASSERT_TRUE(built.built);
        EXPECT_EQ(built.payload, HueSaturationColour(c.hue, c.saturation));
        EXPECT_EQ(state.hueSaturationWrites, 1);
        // An invalid pair becomes valid with the first store, so the next change of one half
        // builds on these numbers.
        EXPECT_EQ(state.hueSaturation.flag, 1);
        EXPECT_EQ(state.hueSaturation.hue, c.hue);
        EXPECT_EQ(state.hueSaturation.saturation, c.saturation);
        EXPECT_EQ(state.hueSaturation.reserved, 0xBEEF) << "not touched";
    }
}

TEST_F(LightingMessageTest, HueAndSaturationStepsStopAtTheEndsOfTheScale)
{
    struct Case {
        uint8_t action;
        uint32_t fade;
        bool valid;
        uint16_t hue, saturation;
        uint16_t newHue, newSaturation;
    };
    // The fade time selects the step and is not sent as a fade: 64 moves by 100, 512 by 2500 and
    // 1024 by 5000. Actions 101 and 102 raise and lower the hue, 103 and 104 the saturation.
    // Results stop at 0 and 51200; an unsigned 50 less 100 would otherwise wrap to a huge number.
    // An invalid record starts with hue 51200 here, not with 0 as when action 94 sets a
    // saturation.
    const Case cases[] = {
        {101, 64, true, 51150, 700, 51200, 700},    // 51250 would pass the end
        {101, 64, true, 51000, 700, 51100, 700},
        {101, 0, true, 1000, 700, 2000, 700},       // any other fade: 1000
        {102, 64, true, 50, 700, 0, 700},
        {102, 1024, true, 5000, 700, 0, 700},       // the step must be below the hue
        {102, 1024, true, 5001, 700, 1, 700},
        {103, 512, true, 9, 20000, 9, 22500},
        {103, 128, true, 9, 50800, 9, 51200},
        {104, 128, true, 9, 100, 9, 0},
        {104, 512, true, 9, 30000, 9, 27500},
        {102, 0, false, 7, 7, 50200, 51200},        // an invalid record starts at full scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + " from " + std::to_string(c.hue) + "/" + std::to_string(c.saturation));
        g_groups.clear();
        GroupState& state = g_groups[kGroup];
        state.hueSaturation = {static_cast<uint16_t>(c.valid ? 1 : 0), c.hue, c.saturation, 0};
        const Built built = Build(Record(c.action, kGroup, kBlockScene, c.fade));
        ASSERT_TRUE(built.built);
        EXPECT_EQ(built.payload, HueSaturationColour(c.newHue, c.newSaturation));
        EXPECT_EQ(state.hueSaturation.flag, 1);
        EXPECT_EQ(state.hueSaturation.hue, c.newHue);
        EXPECT_EQ(state.hueSaturation.saturation, c.newSaturation);
    }
}

TEST_F(LightingMessageTest, AColourOfAnUnknownGroupIsFullHueAndSaturationAndStoresNothing)
{
    for (uint8_t action : {uint8_t{90}, uint8_t{93}, uint8_t{101}, uint8_t{104}}) {
        SCOPED_TRACE(static_cast<int>(action));
        // Group 77 is not in the map, which is still empty from SetUp.
        const Built built = Build(Record(action, 77));
        ASSERT_TRUE(built.built);
        EXPECT_EQ(built.payload, HueSaturationColour(51200, 51200));
    }
    EXPECT_TRUE(g_groups.empty());
}

Bytes8 Bounds(uint16_t first, uint16_t second)
{
    // The limits of a colour temperature step fill the last four of the eight colour bytes, high
    // byte first: 370 becomes 0x01 and 0x72.
    return {0x20, 0, 0, 0, static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first),
            static_cast<uint8_t>(second >> 8), static_cast<uint8_t>(second)};
}

TEST_F(LightingMessageTest, WarmerOnAGroupWithoutAColourTemperatureStartsFromTheMiddle)
{
    GroupState& state = g_groups[kGroup];
    // The group is known and has a colour, but one of another kind, so there is no colour
    // temperature to step from.
    state.colour.SetXY(0.3, 0.3);
    const Built built = Build(Record(99, kGroup, kBlockScene, 64, 0, Bounds(370, 153)));
    ASSERT_TRUE(built.built);
    EXPECT_EQ(built.command, 0);
    EXPECT_EQ(built.parameter, 51202);
    EXPECT_EQ(built.data, 70u);
    // The middle of 370 and 153 is 261 in whole numbers, and a fade of 64 makes a step of 1.
    EXPECT_EQ(built.payload, MirekColour(261 + 1));
    EXPECT_EQ(state.colourWrites, 1);
    EXPECT_EQ(state.colour.GetKind(), kColourTemperature);
    EXPECT_EQ(MirekOf(state.colour), 261) << "the group keeps the middle, not the result";
}

TEST_F(LightingMessageTest, ColourTemperatureStepsStayWithinTheRecordsBounds)
{
    struct Case {
        const char* name;
        uint8_t action;
        uint32_t fade;
        uint16_t first, second; // bytes 28-29 and 30-31
        uint16_t current;
        std::optional<uint16_t> result;
    };
    // Action 99 goes up in mirek and 100 goes down, by a step that the fade selects: 64 is 1, 128
    // is 2, 512 is 10, 1024 is 20, and the default is 4. The result is held within the bounds, in
    // whichever order they come: 155 less 10 would be 145 and becomes 153. Kelvin bounds are
    // converted by 1000000 / K, rounded down. A group already at the end it moves towards gets no
    // message.
    const Case cases[] = {
        {"warmer by the default step", 99, 0, 370, 153, 200, 204},
        {"cooler by 2", 100, 128, 370, 153, 200, 198},
        {"warmer by 20", 99, 1024, 370, 153, 200, 220},
        {"cooler by 10", 100, 512, 370, 153, 200, 190},
        {"warmer limited to the warm end", 99, 256, 370, 153, 368, 370},
        {"cooler limited to the cool end", 100, 512, 370, 153, 155, 153},
        {"warmer at the warm end", 99, 64, 370, 153, 370, std::nullopt},
        {"cooler at the cool end", 100, 64, 370, 153, 153, std::nullopt},
        {"bounds the other way round", 99, 64, 153, 370, 300, 301},
        {"kelvin bounds, swapped", 99, 256, 6500, 2700, 368, 370}, // 2700 K is 370 mirek, 6500 K 153
        {"kelvin cool end", 100, 64, 2700, 6500, 153, std::nullopt},
        {"outside the bounds, cooler", 100, 64, 370, 153, 500, 370},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_groups.clear();
        GroupState& state = g_groups[kGroup];
        state.colour = Mirek(c.current);
        const Built built = Build(Record(c.action, kGroup, kBlockScene, c.fade, 0, Bounds(c.first, c.second)));
        // An empty result means that no message may be built.
        ASSERT_EQ(built.built, c.result.has_value());
        if (c.result) {
            EXPECT_EQ(built.payload, MirekColour(*c.result));
        }
        // Building the step does not store the new colour, unlike the start from the middle above,
        // which stores once.
        EXPECT_EQ(state.colourWrites, 0);
        EXPECT_EQ(MirekOf(state.colour), c.current);
    }
}

TEST_F(LightingMessageTest, AColourTemperatureStepOfAnUnknownGroupBuildsNothing)
{
    // Differs from the hue and saturation actions, which send full scale for an unknown group;
    // here there is no colour to step from and nothing is sent.
    EXPECT_FALSE(Build(Record(99, 77, kBlockScene, 64, 0, Bounds(370, 153))).built);
    EXPECT_FALSE(Build(Record(100, 77, kBlockScene, 64, 0, Bounds(370, 153))).built);
}

TEST_F(LightingMessageTest, TheLastSceneOfANeverRecalledBlockIsItsLastScene)
{
    // Group 6 has recalled nothing: block 2's last scene is 15 there.
    const Built built = Build(Record(49, 6));
    ASSERT_TRUE(built.built);
    // The top byte 0x2F is block 2 with scene 15, put in for the 0xFFFF that LastScene answers for
    // group 6; the fade fills the low 24 bits.
    EXPECT_EQ(built.data, 0x2F000000u + kFade24);
}

} // namespace
