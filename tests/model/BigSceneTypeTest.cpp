/*
 * Exercises a 32-bit scene command word: group in the upper 16 bits, a scene byte in bits 8 to 15
 * and an action in the low 8. Below 0x80 the scene byte holds the block in its high nibble and the
 * scene in its low one. The tests build words from parts, raw values or system messages, then
 * compare words, results, texts and the number of logged asserts. Collaborators are reached
 * through process-wide query hooks, which the fixtures point at recording functions and put back
 * afterwards. The group text fixture adds a small node tree on top of the base fixture.
 */
#include "model/BigSceneType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/Diagnostics.h"
#include "foundation/CSLock.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

using namespace standin;

namespace {

// Counts assert lines in the log captured since the last CaptureLog, so a test that doesn't
// capture again sees a running total. Table tests that give a count per case therefore call
// CaptureLog at the start of each case.
size_t Asserts()
{
    return LinesContaining("Assert in file BigSceneType line").size();
}

// Looks the expected wording up by id in the loaded language, so the tests check which text is
// chosen and not how it is worded.
std::string Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

// The groups container's answers, by (group, block); anything else recalled nothing.
struct LastSceneStandIn {
    struct Answer {
        uint16_t group;
        uint8_t block;
        uint16_t last;
    };
    std::vector<Answer> answers;
    struct Call {
        CXNode* groups;
        uint16_t group;
        uint8_t block;
    };
    // Records who was asked and how often, so a test can also prove that a word was settled
    // without asking the container.
    std::vector<Call> calls;
};
LastSceneStandIn g_lastScene;

uint16_t AnswerLastScene(CXNode* groups, uint16_t group, uint8_t block)
{
    // The call is noted before the lookup, so a question that finds no answer still counts.
    g_lastScene.calls.push_back({groups, group, block});
    for (const LastSceneStandIn::Answer& a : g_lastScene.answers) {
        if (a.group == group && a.block == block)
            return a.last;
    }
    return 0xFFFF;
}

// A non-null pointer that stands for a groups container: the stand-in query never reads it.
CXNode* const kGroups = reinterpret_cast<CXNode*>(0x1000);

class BigSceneTypeTest : public ::testing::Test {
protected:
    // The start-up mode and the local node query are global, so their current values are saved
    // before the tests change them. Mode 5 gives the router layout with eight blocks; tests of the
    // other layout switch to mode 0 themselves.
    void SetUp() override
    {
        CaptureLog();
        m_savedMode = GetApplicationState().GetStartUpMode();
        m_savedLocalNode = GetLocalNodeQuery();
        GetApplicationState().SetStartUpMode(5);
        g_lastScene = {};
        SetGroupLastSceneQuery(&AnswerLastScene);
    }
    // The mode and the local node query return to their saved values, while the two other hooks
    // are cleared to null. A hook left installed would carry into later tests in the same process.
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(m_savedMode);
        SetGroupLastSceneQuery(nullptr);
        SetRoutingEntryNameQuery(nullptr);
        SetLocalNodeQuery(m_savedLocalNode);
        g_lastScene = {};
    }
    // Tests that name groups without a node install their own local node.
    void SetLocalNode(LocalNodeQuery query) { SetLocalNodeQuery(query); }

private:
    int32_t m_savedMode = 6;
    LocalNodeQuery m_savedLocalNode = nullptr;
};

// ---- Value operations ---------------------------------------------------------------------------

TEST_F(BigSceneTypeTest, ConstructionPutsEachPartInItsBits)
{
    struct Case {
        const char* what;
        uint16_t group;
        uint8_t block, scene, action;
        uint32_t word;
        size_t asserts;
    };
    // The first row traces as 0x1234 << 16, then (2 << 4 | 7) << 8 = 0x2700, then 14 = 0x0E,
    // giving 0x1234270E. Block 0x13 keeps only its low nibble 3. The two faulty inputs differ:
    // scene 16 is dropped and leaves scene 0 beside block 1, while action 0x80 is stored as given.
    const Case cases[] = {
        {"every part in range", 0x1234, 2, 7, 14, 0x1234270Eu, 0},
        {"group 5, block 1, scene 2, action 52", 5, 1, 2, 52, 0x00051234u, 0},
        {"block 8 makes the Off code", 5, 8, 0, 14, 0x0005800Eu, 0},
        {"only the low four bits of the block", 5, 0x13, 0, 14, 0x0005300Eu, 0},
        {"a scene above 15 is refused", 5, 1, 16, 14, 0x0005100Eu, 1},
        {"an action of 0x80 is reported and kept", 5, 0, 0, 0x80, 0x00050080u, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts a fresh capture, so an assert from the previous row isn't counted again.
        CaptureLog();
        const BigSceneType word(c.group, c.block, c.scene, c.action);
        EXPECT_EQ(word.Word(), c.word);
        EXPECT_EQ(Asserts(), c.asserts);
    }
}

TEST_F(BigSceneTypeTest, FieldsOfOrdinaryAndSpecialCodes)
{
    const BigSceneType ordinary(0x00051234u);
    EXPECT_EQ(ordinary.GetBlock(), 1);
    EXPECT_EQ(ordinary.GetScene(), 2);
    EXPECT_EQ(ordinary.Group(), 5);
    EXPECT_EQ(ordinary.Action(), 52);
    EXPECT_TRUE(ordinary.IsOrdinaryScene());
    EXPECT_FALSE(ordinary.IsSpecialScene());

    struct Case {
        uint8_t code;
        bool special, off, ordinary;
    };
    // Both edges of the special range are covered: 0x7F is the last ordinary code, 0x80 the first
    // special one and also Off, 0x86 still special. From 0x87 on, the codes listed are neither
    // special nor ordinary, so the two predicates aren't opposites of each other.
    const Case cases[] = {
        {0x7F, false, false, true}, {0x80, true, true, false},   {0x83, true, false, false},
        {0x86, true, false, false}, {0x87, false, false, false}, {0xBB, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        BigSceneType word(0x00050000u | 14);
        word.SetSceneByte(c.code);
        EXPECT_EQ(word.IsSpecialScene(), c.special);
        EXPECT_EQ(word.IsSpecialOff(), c.off);
        EXPECT_EQ(word.IsOrdinaryScene(), c.ordinary);
        EXPECT_EQ(word.GetBlock(), c.code >= 0x80 ? 0 : c.code >> 4) << "a special code has no block";
    }
}

TEST_F(BigSceneTypeTest, SettersCheckTheirRanges)
{
    BigSceneType word(0x0005270Eu);
    // Scene and action treat a bad value differently: a scene above 15 is reported and ignored, an
    // action of 0x80 is reported and stored. The log isn't captured anew here, so the expected
    // counts 1 and 2 are cumulative.
    word.SetScene(16);
    EXPECT_EQ(word.Word(), 0x0005270Eu) << "scene 16 leaves the word";
    EXPECT_EQ(Asserts(), 1u);
    word.SetScene(15);
    EXPECT_EQ(word.Word(), 0x00052F0Eu);

    word.SetAction(0x80);
    EXPECT_EQ(word.Action(), 0x80) << "stored after the report";
    EXPECT_EQ(Asserts(), 2u);
    word.SetAction(BigSceneType::kConstantLight);
    EXPECT_EQ(word.Word(), 0x00052F0Fu);

    // The return value tells whether the group changed, not whether it is valid: setting 9 a
    // second time gives false without an assert. Scene byte and action stay as they were.
    EXPECT_TRUE(word.SetGroup(9));
    EXPECT_FALSE(word.SetGroup(9));
    EXPECT_EQ(word.Word(), 0x00092F0Fu);
    EXPECT_EQ(Asserts(), 2u);
}

TEST_F(BigSceneTypeTest, ClampBlockAndChangeBlock)
{
    struct Clamp {
        uint8_t action, code, after;
    };
    const Clamp clamps[] = {
        {14, 0x83, 0x03}, // a special code becomes block 0's scene of the low nibble
        {15, 0x93, 0x03},
        {14, 0x75, 0x75},
        {36, 0x83, 0x83}, // only scene recalls are clamped
    };
    for (const Clamp& c : clamps) {
        SCOPED_TRACE(testing::Message() << int(c.action) << " " << int(c.code));
        BigSceneType word(0x00050000u | (uint32_t{c.code} << 8) | c.action);
        word.ClampBlock();
        EXPECT_EQ(word.SceneByte(), c.after);
        EXPECT_EQ(word.Action(), c.action);
    }

    struct Change {
        uint8_t action, code, blockCode, afterAction, afterCode;
    };
    // Three behaviours by action. Actions 14, 34, 36 and 37 keep the scene nibble, take the new
    // block and end as action 14: code 0x07 with block code 0x30 becomes 0x37. Actions 29 and 30
    // stay and take the block code whole, so 0x25 becomes 0x30. Actions 15 and 16 leave the word
    // untouched.
    const Change changes[] = {
        {14, 0x25, 0x30, 14, 0x35}, {34, 0x07, 0x30, 14, 0x37}, {36, 0x01, 0x50, 14, 0x51},
        {37, 0x02, 0x10, 14, 0x12}, {29, 0x25, 0x30, 29, 0x30}, {30, 0x25, 0x70, 30, 0x70},
        {16, 0x25, 0x30, 16, 0x25}, {15, 0x25, 0x30, 15, 0x25},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(testing::Message() << int(c.action) << " " << int(c.code));
        BigSceneType word(0x00050000u | (uint32_t{c.code} << 8) | c.action);
        word.ChangeBlock(c.blockCode);
        EXPECT_EQ(word.Action(), c.afterAction);
        EXPECT_EQ(word.SceneByte(), c.afterCode);
        EXPECT_EQ(word.Group(), 5);
    }
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(BigSceneTypeTest, LayoutCountsOnlyInRouterMode)
{
    EXPECT_EQ(BigSceneType::GetNumBlocks(), 8);
    EXPECT_EQ(BigSceneType::GetSpecialCodeBase(), 128);
    EXPECT_EQ(BigSceneType::GetFirstSpecialCode(), 128);
    EXPECT_EQ(Asserts(), 0u);

    // In mode 0 the block count and the special code base drop to 0 and log one assert each. The
    // first special code stays 128 and logs nothing, which is why the total is 2 after three
    // calls.
    GetApplicationState().SetStartUpMode(0);
    EXPECT_EQ(BigSceneType::GetNumBlocks(), 0);
    EXPECT_EQ(BigSceneType::GetSpecialCodeBase(), 0);
    EXPECT_EQ(BigSceneType::GetFirstSpecialCode(), 128);
    EXPECT_EQ(Asserts(), 2u);

    const BigSceneType word(0x00051234u);
    EXPECT_EQ(word.GetDescription(), "");
    EXPECT_EQ(Asserts(), 2u) << "an empty description is no fault";
    EXPECT_EQ(word.GetGroupBlockDescription(), Text(2067));
    EXPECT_EQ(Asserts(), 3u);
    // Outside router mode, group 0 has text 943; in router mode the same group gives text 912.
    EXPECT_EQ(BigSceneType::GetGroupDescription(0, nullptr), Text(943));
}

TEST_F(BigSceneTypeTest, SceneRowsOfTheSceneLevelTable)
{
    // Rows 16 to 20 lead to the special codes 128 to 132, but not in numeric order: row 16 is 132
    // and row 20 is 128. The other rows listed pass through unchanged, including 21, just after
    // the remapped range, and 0x80.
    const std::pair<uint32_t, uint32_t> rows[] = {{0, 0},     {15, 15},    {16, 132}, {17, 131},
                                                  {18, 129},  {19, 130},   {20, 128}, {21, 21},
                                                  {0x80, 0x80}};
    for (const auto& [row, code] : rows)
        EXPECT_EQ(SceneRowToSceneCode(row), code) << row;
}

TEST_F(BigSceneTypeTest, GroupNumbersUpTo0xFFFEAreValid)
{
    EXPECT_TRUE(ValidateGroupNumber(0));
    EXPECT_TRUE(ValidateGroupNumber(0xFFFE));
    EXPECT_FALSE(ValidateGroupNumber(0xFFFF));
    // The parameter must be wider than 16 bits: cut to 16 bits, 0x10000 would become 0 and pass as
    // valid.
    EXPECT_FALSE(ValidateGroupNumber(0x10000));
    EXPECT_EQ(LinesContaining("ValidateGroupNumber - Invalid Group 65535").size(), 1u);
}

// ---- Decoding a system message ------------------------------------------------------------------

struct XMsgCase {
    const char* what;
    bool group;           // group-addressed (group 7), else device 3 of router 5, subnet 2
    bool operation;
    uint16_t command, parameter;
    bool data;            // an operation data word 0xAB000000
    bool result;
    uint32_t word;        // from 0x00091234
    size_t asserts;
};

// Builds a message from the case, decodes it into a word that already holds 0x00091234 and checks
// result, word and asserts. Each part of that starting word is non-zero, so the outcome shows
// which parts the decoder wrote and which it left.
void CheckXMsg(const XMsgCase& c)
{
    SCOPED_TRACE(c.what);
    CaptureLog();
    std::vector<SysXMsg> words;
    const uint32_t flags = kChain | (c.group ? kGroup : 0) | (c.operation ? kOp : 0) | (c.data ? kData : 0);
    // The leading 0 reserves the header's place. A group address takes one word, a device address
    // three.
    if (c.group)
        words = {0, 7};
    else
        words = {0, More(5), More(2), 3};
    // The operation word comes before its data word.
    if (c.operation)
        words.push_back(SysXMakeOperation(c.command, c.parameter));
    if (c.data)
        words.push_back(0xAB000000u);
    // The header can be filled in only now, because it carries the total length in bytes: header,
    // group and operation are 3 words, so 12.
    words[0] = Hdr(static_cast<uint32_t>(4 * words.size()), flags);
    SysXMsgBuffer buffer = Buffer(words);
    CXMsg msg;
    // A failed ASSERT leaves this helper only; the caller's loop goes on with the next case.
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));

    BigSceneType word(0x00091234u);
    EXPECT_EQ(word.SetByXMsg(msg), c.result);
    EXPECT_EQ(word.Word(), c.word) << std::hex << word.Word();
    EXPECT_EQ(Asserts(), c.asserts);
}

TEST_F(BigSceneTypeTest, SetByXMsgByCommandInRouterMode)
{
    // The group is written as soon as the message proves to be group-addressed, so a false result
    // doesn't mean an untouched word: 0x00091234 becomes 0x00071234 even when the operation is
    // missing or refused. A message to a device is turned down earlier and keeps group 9. The
    // results also go the other way: modify level returns true although it changes nothing beyond
    // the group. Direct level stores code 0 for level 0 and code 1 for 300, so the level itself is
    // lost.
    const XMsgCase cases[] = {
        {"direct level 0", true, true, SysXDirectLevelLastTP, 0, false, true, 0x00070024u, 0},
        {"direct level of any other value", true, true, SysXDirectLevelLastTP, 300, false, true, 0x00070124u, 0},
        {"scene recall", true, true, SysXCallSceneLastTP, 0x0025, false, true, 0x0007250Eu, 0},
        {"scene recall takes the parameter's low byte", true, true, SysXCallSceneLastTP, 0x0183, false, true,
         0x0007830Eu, 0},
        {"direct proportion with a scene mask of 0", true, true, SysXDirectProportionWithSceneMask, 0, false, true,
         0x0007120Eu, 0},
        {"direct proportion with a scene mask otherwise", true, true, SysXDirectProportionWithSceneMask, 4, false,
         false, 0x00071234u, 0},
        {"direct level with scene mask: the data word's top byte", true, true, SysXDirectLevelSceneMask, 9, true,
         true, 0x0007AB32u, 0},
        {"direct level with scene mask, no data word", true, true, SysXDirectLevelSceneMask, 9, false, false,
         0x00071234u, 1},
        {"direct proportion 0", true, true, SysXDirectProportion, 0, false, true, 0x00071234u, 0},
        {"direct proportion otherwise", true, true, SysXDirectProportion, 1, false, false, 0x00071234u, 0},
        {"store scene", true, true, SysXStoreSceneCurrentLevel, 0x0031, false, true, 0x0007311Bu, 0},
        {"modify level with scene mask", true, true, 45, 7, false, true, 0x00071234u, 0},
        {"modify level", true, true, 46, 7, false, true, 0x00071234u, 0},
        {"LED-only recall", true, true, SysXCallSceneLEDOnly, 0x0042, false, true, 0x00074238u, 0},
        {"a command it does not express", true, true, SysXStoreScene, 3, false, true, 0x0007127Bu, 0},
        {"not group-addressed", false, true, SysXCallSceneLastTP, 0x0025, false, false, 0x00091234u, 0},
        {"no operation word: the group is written", true, false, 0, 0, false, false, 0x00071234u, 1},
    };
    for (const XMsgCase& c : cases)
        CheckXMsg(c);
}

TEST_F(BigSceneTypeTest, SetByXMsgOutsideRouterModeTakesTheDeviceAddressAsGroup)
{
    GetApplicationState().SetStartUpMode(0);
    // The message that router mode refuses is accepted here, with device number 3 taken as the
    // group: 0x0003250E. A group message decodes as it does in router mode.
    const XMsgCase cases[] = {
        {"device message", false, true, SysXCallSceneLastTP, 0x0025, false, true, 0x0003250Eu, 0},
        {"group message", true, true, SysXCallSceneLastTP, 0x0025, false, true, 0x0007250Eu, 0},
    };
    for (const XMsgCase& c : cases)
        CheckXMsg(c);
}

TEST_F(BigSceneTypeTest, AnUnexpressedCommandIsLoggedWithItsNumber)
{
    SysXMsgBuffer buffer = Buffer({Hdr(12, kChain | kGroup | kOp), 7, SysXMakeOperation(SysXStoreScene, 3)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    BigSceneType word;
    // A command without an action of its own still counts as decoded. Callers have to look for
    // kUnexpressed, since the return value doesn't tell them.
    EXPECT_TRUE(word.SetByXMsg(msg));
    EXPECT_EQ(word.Action(), BigSceneType::kUnexpressed);
    EXPECT_EQ(LinesContaining("SetByXMsg cannot handle opType.b.Cmd: 84").size(), 1u);
}

TEST_F(BigSceneTypeTest, TheMessageConstructorReportsARefusedMessage)
{
    SysXMsgBuffer good = Buffer({Hdr(12, kChain | kGroup | kOp), 7, SysXMakeOperation(SysXCallSceneLastTP, 0x25)});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(good.data(), false));
    EXPECT_EQ(BigSceneType(msg).Word(), 0x0007250Eu);
    EXPECT_EQ(Asserts(), 0u);

    SysXMsgBuffer proportion =
        Buffer({Hdr(12, kChain | kGroup | kOp), 7, SysXMakeOperation(SysXDirectProportion, 1)});
    ASSERT_TRUE(msg.ChangeTree(proportion.data(), false));
    // SetByXMsg on its own would leave group 7 in the word for this message. The constructor gives
    // 0 instead and logs one assert, so a refused message leaves no half-filled word.
    EXPECT_EQ(BigSceneType(msg).Word(), 0u);
    EXPECT_EQ(Asserts(), 1u);
}

// ---- Comparisons against the group state ---------------------------------------------------------

TEST_F(BigSceneTypeTest, LastSceneInBlock)
{
    struct Case {
        const char* what;
        uint32_t word;
        uint16_t answer; // the container's answer for (5, block of the word)
        uint16_t result;
        bool asked;
    };
    // An answer below 16 is joined to the word's block: block 2 and scene 3 give 0x20 | 3 = 0x23.
    // The answer 0xFFFF counts as scene 15, hence 0x2F, and a special answer such as 0x82 is
    // returned without a block. Group 0 gives plain 15 with no block added, even though the word
    // names block 2.
    const Case cases[] = {
        {"block 2's scene 3", 0x0005200Eu, 3, 0x23, true},
        {"nothing recalled counts as scene 15", 0x0005200Eu, 0xFFFF, 0x2F, true},
        {"a special result stays as it is", 0x0005200Eu, 0x82, 0x82, true},
        {"a special word: block 0, no block added", 0x0005850Eu, 3, 3, true},
        {"group 0 asks nobody", 0x0000200Eu, 3, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BigSceneType word(c.word);
        g_lastScene = {};
        g_lastScene.answers = {{5, word.GetBlock(), c.answer}};
        EXPECT_EQ(word.GetLastSceneInBlock(kGroups), c.result);
        // This has to be an ASSERT, because the checks below index the first recorded call.
        ASSERT_EQ(g_lastScene.calls.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(g_lastScene.calls[0].groups, kGroups);
            EXPECT_EQ(g_lastScene.calls[0].group, 5);
            EXPECT_EQ(g_lastScene.calls[0].block, word.GetBlock());
        }
    }
    EXPECT_EQ(Asserts(), 0u);

    // A null container is a caller error, reported with an assert and answered with 0xFFFF. A
    // missing query isn't an error: it reads as nothing recalled, so scene 15 of block 2.
    EXPECT_EQ(BigSceneType(0x0005200Eu).GetLastSceneInBlock(nullptr), 0xFFFF);
    EXPECT_EQ(Asserts(), 1u);
    SetGroupLastSceneQuery(nullptr);
    EXPECT_EQ(BigSceneType(0x0005200Eu).GetLastSceneInBlock(kGroups), 0x2F) << "until installed nothing is recalled";
}

TEST_F(BigSceneTypeTest, MatchesActionComparesTheLastSceneWithWhatTheActionLeaves)
{
    struct Case {
        uint8_t action;
        uint32_t value;
        uint16_t last; // the group's last scene code of block 0
        bool matches;
    };
    // Each action leaves a known code: 16, 58 and 61 leave 130, 17 and 59 leave 129, 18, 60 and 63
    // leave 128, and 67 leaves 134. For action 36 the value decides: 0 gives 128, 1 gives 129 and
    // 51200 gives 130. The values between fit 137 + value / 512 in whole numbers, so 25600 gives
    // 187 and 511 gives 137. In the row with the huge value, 0xFFFFFF80 + 137 is 9 in 32-bit
    // arithmetic, the very code set as last scene.
    const Case cases[] = {
        {16, 0, 130, true},         {58, 0, 130, true},       {61, 0, 130, true},     {16, 0, 129, false},
        {17, 0, 129, true},         {59, 0, 129, true},       {62, 0, 128, false},    {18, 0, 128, true},
        {60, 0, 128, true},         {63, 0, 128, true},       {36, 0, 128, true},     {36, 1, 129, true},
        {36, 51200, 130, true},     {36, 51200, 187, false},  {36, 25600, 187, true}, {36, 25600, 130, false},
        {36, 511, 137, true},       {36, 51201, 0x82, false}, {67, 0, 134, true},     {67, 0, 130, false},
        {36, 0xFFFFFF80u, 9, false}, // a huge value must not wrap onto a scene
        {14, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.action) << " value " << c.value << " last " << c.last);
        g_lastScene.answers = {{5, 0, c.last}};
        EXPECT_EQ(BigSceneType(0x0005000Eu).MatchesAction(c.action, c.value, kGroups), c.matches);
    }
    EXPECT_EQ(Asserts(), 0u);
    // Drops the calls made by the table, so the next check sees only what action 14 causes.
    g_lastScene.calls.clear();
    EXPECT_FALSE(BigSceneType(0x0005000Eu).MatchesAction(14, 0, kGroups));
    EXPECT_TRUE(g_lastScene.calls.empty()) << "an action that leaves no scene asks nobody";
    EXPECT_FALSE(BigSceneType(0x0005000Eu).MatchesAction(0x80, 0, kGroups));
    EXPECT_EQ(Asserts(), 1u);
}

TEST_F(BigSceneTypeTest, BlockComparisonsOfAKeyWordAndAReceivedWord)
{
    struct Case {
        const char* what;
        uint32_t own, received;
        bool sameBlockRecall, affectsSameBlock;
    };
    // The two answers are independent, and the rows include each combination. IsSameBlockRecall
    // looks at the own scene: 13 qualifies, 11 doesn't even in the same block, and 12 qualifies
    // across blocks against a level but not against a recall. AffectsSameBlock needs equal groups
    // and then equal blocks, unless the own action covers the whole group, as 0x10, 0x1C and 0x24
    // do. A special word counts as block 0, so it meets an own word of block 0.
    const Case cases[] = {
        {"other group", 0x00052C0Eu, 0x00062C0Eu, false, false},
        {"recall of scene 13 in the same block", 0x00052C0Eu, 0x0005210Eu, true, true},
        {"recall of scene 12 against a recall in another block", 0x00052C0Eu, 0x0005310Eu, false, false},
        {"recall of scene 12 against a level in another block", 0x00052C0Eu, 0x0005313Au, true, false},
        {"recall of scene 11", 0x00052B0Eu, 0x0005210Eu, false, true},
        {"direct level 0", 0x00050024u, 0x0005310Eu, true, true},
        {"direct level of scene code 1", 0x00050124u, 0x0005310Eu, false, true},
        {"maximum of the group", 0x00052010u, 0x0005310Eu, false, true},
        {"proportion key of the group", 0x0005201Cu, 0x0005310Eu, false, true},
        {"maximum of a block against a special word (block 0)", 0x0005003Au, 0x0005820Eu, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BigSceneType own(c.own);
        const BigSceneType received(c.received);
        EXPECT_EQ(own.IsSameBlockRecall(received), c.sameBlockRecall);
        EXPECT_EQ(own.AffectsSameBlock(received), c.affectsSameBlock);
    }
}

TEST_F(BigSceneTypeTest, MatchesSceneOfReceivedLevelCommands)
{
    g_lastScene.answers = {{5, 2, 4}}; // block 2 last recalled scene 4: code 0x24
    struct Case {
        const char* what;
        uint32_t own, received;
        bool matches;
    };
    // Own actions 0x24, 0x40 and 0x43 match before groups are compared, which is why group 9
    // matches a word for group 5. Otherwise the received action picks the comparison. For 0x3A and
    // 0x3C the last scene of the received block counts: 0x24 equals the own code 0x24 but not
    // 0x25. For 0x3E and 0x3F the received code itself is compared. The group-level 0x10 doesn't
    // match, even though the own scene is the last one recalled.
    const Case cases[] = {
        {"own direct level matches anything", 0x00090024u, 0x0005003Au, true},
        {"own touch dim", 0x00090040u, 0x00050000u, true},
        {"own last level", 0x00090043u, 0x00050000u, true},
        {"other group", 0x0006240Eu, 0x0005203Au, false},
        {"block maximum, the block's last scene is the own scene", 0x0005240Eu, 0x0005203Au, true},
        {"block off, another scene", 0x0005250Eu, 0x0005203Cu, false},
        {"scene minimum of the same code", 0x0005250Eu, 0x0005253Eu, true},
        {"scene off of another code", 0x0005250Eu, 0x0005263Fu, false},
        {"a group-level command", 0x0005240Eu, 0x00052010u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BigSceneType(c.own).MatchesSceneOf(BigSceneType(c.received), kGroups), c.matches);
    }
}

// ---- Texts -------------------------------------------------------------------------------------------

TEST_F(BigSceneTypeTest, ActionNamesAndActionTexts)
{
    const std::pair<uint32_t, uint32_t> names[] = {{0, 25},      {5, 1111},   {16, 1096},  {18, 1102}, {36, 1062},
                                                   {37, 1062},   {71, 31},    {105, 2623}, {112, 3041}, {113, 3042}};
    for (const auto& [code, id] : names)
        EXPECT_EQ(GetActionName(code), Text(id)) << code;
    // Has to come before the loop below, which logs this very message on purpose.
    EXPECT_TRUE(LinesContaining("GetActionName - Unknown Action").empty());

    // 10 has a name in the name table, but none here.
    for (uint32_t code : {10u, 19u, 114u, 123u}) {
        EXPECT_EQ(GetActionName(code), Text(2529)) << code;
        EXPECT_EQ(LinesContaining("GetActionName - Unknown Action " + std::to_string(code)).size(), 1u) << code;
    }

    // Actions 14 and 15 share one text; action 16 takes the text that GetActionName gives for it.
    EXPECT_EQ(BigSceneType(0x0005000Eu).GetActionText(), Text(7));
    EXPECT_EQ(BigSceneType(0x0005000Fu).GetActionText(), Text(7));
    EXPECT_EQ(BigSceneType(0x00050010u).GetActionText(), Text(1096));
}

TEST_F(BigSceneTypeTest, SceneDescriptions)
{
    struct Case {
        uint8_t code;
        std::string text;
    };
    // Blocks and scenes are shown counted from 1: code 0x12 is block 1, scene 2 and reads 2.3, and
    // 0x7F reads 8.16. Special codes have texts of their own, with 0x81 and 0x85 sharing one. Code
    // 187, which MatchesAction expects for level 25600, has no scene text and gives the invalid
    // wording.
    const Case cases[] = {
        {0x12, Text(1622) + " 2.3"},   {0x00, Text(1622) + " 1.1"},   {0x7F, Text(1622) + " 8.16"},
        {0x80, Text(1102)},            {0x81, Text(1097)},            {0x82, Text(1096)},
        {0x83, Text(1621)},            {0x84, Text(1623)},            {0x85, Text(1097)},
        {0x86, Text(1259)},            {0x87, "Invalid Default Scene Block"},
        {137 + 50, "Invalid Default Scene Block"},
    };
    for (const Case& c : cases) {
        BigSceneType word(0x00050034u);
        word.SetSceneByte(c.code);
        EXPECT_EQ(word.GetSceneDescription(), c.text) << int(c.code);
    }
}

int g_localNodeCalls = 0;
CXNode* g_localNode = nullptr;
CXNode* CountedLocalNode()
{
    ++g_localNodeCalls;
    return g_localNode;
}

// A lock that notes how it is taken.
class NotingLock : public CCSLock {
public:
    // Never waits and never fails; it only keeps the hint and the depth, so a test can tell who
    // took the lock and whether it was released.
    bool Lock(const char* hint, int32_t /*timeout*/) override
    {
        hints.emplace_back(hint);
        ++depth;
        return true;
    }
    bool Unlock() override
    {
        --depth;
        return true;
    }
    bool IsHeldByCurrentThread() const override { return depth > 0; }
    std::vector<std::string> hints;
    int depth = 0;
};

class NotingGroups : public StandInContainer {
public:
    NotingGroups() : StandInContainer(SysXPseudoSubnetGroups) {}
    CCSLock* GetLock() const override { return &lock; }
    // Mutable because the const GetLock hands out a pointer through which the lock is changed.
    mutable NotingLock lock;
};

// root -> router 5 -> device 7; the router's groups container holds group 7
// ("Hall") and group 8 (no name).
class GroupTextsTest : public BigSceneTypeTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first: it saves the local node query that this fixture replaces at
        // the end.
        BigSceneTypeTest::SetUp();
        RegisterStandInProducts();
        tree = std::make_unique<StandInTree>(false);
        groups = tree.get()->Add(tree->router, std::make_unique<NotingGroups>());
        auto* hall = tree->Add(groups, std::make_unique<StandInNode>(kGroupKind, 7));
        hall->SetName("Hall", false);
        unnamed = tree->Add(groups, std::make_unique<StandInNode>(kGroupKind, 8));
        g_localNodeCalls = 0;
        g_localNode = nullptr;
        SetLocalNode(&CountedLocalNode);
    }
    void TearDown() override
    {
        // The local node may point at a device inside the tree, so it is cleared together with the
        // tree and no later test can reach a destroyed node.
        tree.reset();
        g_localNode = nullptr;
        BigSceneTypeTest::TearDown();
    }
    std::unique_ptr<StandInTree> tree;
    NotingGroups* groups = nullptr;
    CXNode* unnamed = nullptr;
};

TEST_F(GroupTextsTest, GroupDescriptionsFromTheRoutersGroups)
{
    const std::string numbered = Text(941) + " 9";
    struct Case {
        const char* what;
        uint16_t group;
        bool node;
        std::string text;
        bool locked;
    };
    // The lock is expected only where the container has to be searched, including the search that
    // finds nothing. Groups 0 and 0xFFFF have fixed texts, and with neither a node nor a local
    // node there is no container to lock. Group 9 then falls back to the numbered text.
    const Case cases[] = {
        {"a named group", 7, true, "Hall", true},
        {"a group without a name has its type name", 8, true, unnamed->GetName(0), true},
        {"no such group", 9, true, numbered, true},
        {"no group", 0, true, Text(912), false},
        {"all groups", 0xFFFF, true, Text(63), false},
        {"no node and no local node", 9, false, numbered, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        groups->lock.hints.clear();
        EXPECT_EQ(BigSceneType::GetGroupDescription(c.group, c.node ? tree->device : nullptr), c.text);
        EXPECT_EQ(groups->lock.hints.size(), c.locked ? 1u : 0u);
        if (c.locked) {
            EXPECT_EQ(groups->lock.hints[0], "BigSceneType::GetGroupDescription");
        }
        EXPECT_EQ(groups->lock.depth, 0) << "released on every path";
    }
    EXPECT_EQ(g_localNodeCalls, 1) << "only the last case needs the local node";
    EXPECT_EQ(Asserts(), 0u);

    // With a local node present, a call without a node finds the groups of that node's router.
    g_localNode = tree->device;
    EXPECT_EQ(BigSceneType(0x00070000u).GetGroupDescription(), "Hall") << "the local node names the groups";
}

TEST_F(GroupTextsTest, ARouterWithoutGroupsGivesTheNumberedText)
{
    StandInTree bare(false);
    // A router without a groups container is reported with an assert, unlike a group number that
    // is merely absent from an existing container. The text is the numbered one in both cases.
    EXPECT_EQ(BigSceneType::GetGroupDescription(7, bare.device), Text(941) + " 7");
    EXPECT_EQ(Asserts(), 1u);
}

TEST_F(GroupTextsTest, DescriptionsJoinTheGroupAndTheSceneOrBlock)
{
    const BigSceneType word(0x0007120Eu);
    EXPECT_EQ(word.GetDescription(tree->device), "Hall " + Text(1622) + " 2.3");
    // GetBlockText takes the number as shown, counted from 1, so block 1 of the word is asked for
    // as 2.
    EXPECT_EQ(word.GetGroupBlockDescription(tree->device), "Hall " + BigSceneType::GetBlockText(2));
    const std::string blockText = BigSceneType::GetBlockText(2);
    EXPECT_NE(blockText.find('2'), std::string::npos) << blockText;
    EXPECT_EQ(blockText.find('%'), std::string::npos) << blockText;
}

std::vector<uint32_t> g_nameQueries;
const CXNode* g_namedFor = nullptr;
// Knows a single trigger and returns false for the others without touching the name. The call is
// recorded first, so refused queries count too.
bool NameOfTrigger(const CXNode& node, uint32_t trigger, std::string& name)
{
    g_nameQueries.push_back(trigger);
    g_namedFor = &node;
    if (trigger != 0x0007120Eu)
        return false;
    name = "Morning";
    return true;
}

TEST_F(GroupTextsTest, RoutedDescriptionNamesTheRoutingEntryOfTheTrigger)
{
    SetRoutingEntryNameQuery(&NameOfTrigger);
    struct Case {
        const char* what;
        uint32_t word;
        uint32_t mode;
        bool node;
        bool asked;
        std::string text;
    };
    // The routing entry is asked only for an ordinary scene, with a node, and in a mode other than
    // 2 (the rows use 0 and 2). If it isn't asked or has no name, the text is the usual group and
    // scene description. In the last row the local node is null as well, so the group appears by
    // number.
    const Case cases[] = {
        {"the entry of the trigger", 0x0007120Eu, 0, true, true, "Morning"},
        {"no entry", 0x0007130Eu, 0, true, true, "Hall " + Text(1622) + " 2.4"},
        {"mode 2 does not ask", 0x0007120Eu, 2, true, false, "Hall " + Text(1622) + " 2.3"},
        {"a special code does not ask", 0x0007820Eu, 0, true, false, "Hall " + Text(1096)},
        {"without a node", 0x0007120Eu, 0, false, false, Text(941) + " 7 " + Text(1622) + " 2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nameQueries.clear();
        g_namedFor = nullptr;
        EXPECT_EQ(BigSceneType(c.word).GetRoutedDescription(c.mode, c.node ? tree->device : nullptr), c.text);
        EXPECT_EQ(g_nameQueries.size(), c.asked ? 1u : 0u);
        // The query finds the container from the node itself.
        EXPECT_EQ(g_namedFor, c.asked ? tree->device : nullptr);
    }
    g_nameQueries.clear();
    g_namedFor = nullptr;
}

// The block text is a language text used as a format: a translation that is
// no format of one number must not read arguments that are not there.
TEST_F(BigSceneTypeTest, ABlockFormatFromTheLanguageFileIsCheckedFirst)
{
    struct Case {
        const char* format;
        const char* text;
    };
    // A text is used as a format only if it holds exactly one plain integer conversion; flags and
    // width, as in %02d, are accepted. Otherwise it is kept as it stands and the number is
    // appended after a space, so "Block %u of %u" becomes "Block %u of %u 3". That also covers a
    // length modifier, a lone percent sign and a text without any conversion.
    const Case cases[] = {
        {"Block %u", "Block 3"},          {"%02d. Block", "03. Block"}, {"100%% Block %X", "100% Block 3"},
        {"Block %s", "Block %s 3"},       {"Block %u of %u", "Block %u of %u 3"},
        {"Block %n", "Block %n 3"},       {"Block %lu", "Block %lu 3"},  {"Block", "Block 3"},
        {"Block %", "Block % 3"},
    };
    TempFolder folder;
    CLang& lang = GetLang();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string file = folder / "block.LNG";
        {
            // Binary mode keeps the written line ends as they are. The inner scope closes the
            // stream, so the whole file is on disk before it is read.
            std::ofstream out(file, std::ios::binary);
            out << "\xEF\xBB\xBF" << "Test\r\n";
            // Texts are found by their position after the header line. 2065 empty lines fill ids 0
            // to 2064, which makes the next line id 2065, the block text.
            for (uint32_t id = 0; id < 2065; ++id)
                out << "\r\n";
            out << c.format << "\r\n";
        }
        ASSERT_TRUE(lang.ReadLanguageFile(file));
        ASSERT_EQ(lang.GetTextA(2065), c.format);
        EXPECT_EQ(BigSceneType::GetBlockText(3), c.text);
    }
    // The language object is shared by the whole process, so the English texts are loaded again
    // for the tests that follow.
    ASSERT_TRUE(lang.ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
}

TEST_F(BigSceneTypeTest, TraceLogsTheWordAtTheDetailLevel)
{
    // The feature entry is global; it is saved here and put back before the final checks.
    const DiagnosticsFeatureEntry saved = GetDiagnostics().GetFeatureEntry(DF_EVENTS);
    const BigSceneType word(0x0000120Eu);
    word.Trace(DF_EVENTS, "pre ", "post");
    EXPECT_TRUE(LinesContaining("0000120E").empty()) << "not at level 2";

    DiagnosticsFeatureEntry entry = saved;
    entry.maxLevel = DL_DETAIL;
    GetDiagnostics().SetFeatureEntry(DF_EVENTS, entry);
    word.Trace(DF_EVENTS, "pre ", "post");
    // Null prefix and suffix are allowed and add nothing to the line.
    word.Trace(DF_EVENTS, nullptr, nullptr);
    GetDiagnostics().SetFeatureEntry(DF_EVENTS, saved);
    // Group 0 reads as text 912 and code 0x12 as 2.3. The part in brackets for action 14 is text
    // 2670, not the text 7 that GetActionText returns for it.
    const std::string expected = Text(912) + " " + Text(1622) + " 2.3 (" + Text(2670) + ") 0000120E";
    EXPECT_EQ(LinesContaining("pre " + expected + " post").size(), 1u);
    // Both traced lines contain the core text, but only the first has the prefix and suffix, hence
    // two matches here and one above.
    EXPECT_EQ(LinesContaining(expected).size(), 2u);
}

} // namespace
