/*
 * Checks how a key turns an action word and a value word into display text, along with the static
 * helpers that classify action codes. The fixture fixes the start-up mode and clears the local
 * node query, both process-wide, and puts them back afterwards. Tests pack a word with Word(),
 * then either pass it straight through FunctionText() or store it with SetFunction() and read the
 * text back by function or as the type name. Expected strings are put together from language ids,
 * so a change of wording in the language table does not break them, while a change of id or of
 * joining does.
 */
#include "devices/KeyBase.h"

#include <gtest/gtest.h>

#include <string>

#include "devices/LumivexKey.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/WfmAction.h"
#include "model/records/ProductId.h"
#include "tests/support/LogCapture.h"

namespace {

std::string Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

// Counts captured lines since SetUp() called CaptureLog(), so the number is a running total: after
// two refused calls in one test it is 2, not 1.
size_t Asserts()
{
    return LinesContaining("Assert in file KeyBase_text line").size();
}

// A key of the real class on its own: with no node and no local router the
// group texts are the numbered ones, so every expected text is known.
class KeyBaseTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // Both old values are read before they are overwritten, because TearDown() has nothing
        // else to restore them from.
        m_savedMode = GetApplicationState().GetStartUpMode();
        GetApplicationState().SetStartUpMode(5);
        m_savedLocalNode = GetLocalNodeQuery();
        SetLocalNodeQuery(nullptr);
    }
    void TearDown() override
    {
        GetApplicationState().SetStartUpMode(m_savedMode);
        SetLocalNodeQuery(m_savedLocalNode);
    }

    // Hands the action to the key directly and leaves its stored function words alone. The value
    // is 16 bits wide here; wider value words go through SetFunction().
    std::string FunctionText(uint32_t word, uint16_t value = 0) const
    {
        WfmAction action;
        action.SetScene(word);
        action.SetValue(value);
        return key.GetFunctionText(action);
    }
    // The value is 32 bits wide so that a test can fill the upper half and show that it is
    // ignored.
    void SetFunction(unsigned function, uint32_t word, uint32_t value = 0)
    {
        key.SetFunctionWord(function, CKeyBase::kActionWordOf, word, false);
        key.SetFunctionWord(function, CKeyBase::kValueWordOf, value, false);
    }

    CLumivexKey key{CProductId(CLumivexKey::kSubFamily, 0), 1, nullptr};
    // Group 5, block 1 (shown 2), scene 2 (shown 3): the words of the tables.
    const std::string group = Text(941) + " 5";
    // Initialisers run in declaration order, so group must stay above block and scene.
    // GetBlockText() is given the shown number 2, while the scene code 0x12 carries block 1 in its
    // high digit and scene 2 in its low digit, both counted from 0.
    const std::string block = group + " " + BigSceneType::GetBlockText(2);
    const std::string scene = group + " " + Text(1622) + " 2.3";

private:
    int32_t m_savedMode = 6;
    LocalNodeQuery m_savedLocalNode = nullptr;
};

// Packs the group into bits 16-31, the scene code into bits 8-15 and the action into bits 0-7:
// Word(21) is 0x00051215. The operands are widened before the shift because a uint16_t would
// become a signed int, which a group such as 0xABCD would overflow.
uint32_t Word(uint8_t action, uint16_t groupNumber = 5, uint8_t sceneCode = 0x12)
{
    return (uint32_t{groupNumber} << 16) | (uint32_t{sceneCode} << 8) | action;
}

TEST_F(KeyBaseTextTest, ScopedFamiliesSplitAndMake)
{
    // Each row holds one action in its group, block and scene form, so the column index is the
    // scope: 16 is the group form, 58 the block form and 61 the scene form.
    const uint32_t families[][3] = {{16, 58, 61}, {17, 59, 62}, {18, 60, 63}, {28, 47, 48},
                                    {29, 43, 45}, {30, 44, 46}, {36, 49, 50}, {67, 68, 69}};
    for (const auto& family : families) {
        for (uint32_t scope = 0; scope < 3; ++scope) {
            SCOPED_TRACE(testing::Message() << family[0] << " scope " << scope);
            uint32_t code = family[scope];
            // The code is passed by reference and rewritten to its group form: 61 returns scope 2
            // and leaves 16 behind, which the next check reads.
            EXPECT_EQ(CKeyBase::SplitScopedAction(code), scope);
            EXPECT_EQ(code, family[0]);
            EXPECT_EQ(CKeyBase::MakeScopedAction(family[0], scope), family[scope]);
            // Index 2 - scope feeds in the form from the other end of the row: scope 0 starts from
            // 61 and must still give 16.
            EXPECT_EQ(CKeyBase::MakeScopedAction(family[2 - scope], scope), family[scope]) << "from any variant";
        }
    }
    // Outside the families: no scope, the code unchanged; the slide families are not split.
    for (uint32_t other : {14u, 37u, 54u, 64u, 99u, 0u}) {
        uint32_t code = other;
        EXPECT_EQ(CKeyBase::SplitScopedAction(code), 0u) << other;
        EXPECT_EQ(code, other);
    }
    EXPECT_EQ(Asserts(), 0u);
    // A code outside the families and a scope above 2 are both answered with 0 and one assert
    // each, hence the totals 1 and then 2.
    EXPECT_EQ(CKeyBase::MakeScopedAction(14, 0), 0u);
    EXPECT_EQ(Asserts(), 1u);
    EXPECT_EQ(CKeyBase::MakeScopedAction(36, 3), 0u);
    EXPECT_EQ(Asserts(), 2u);
}

TEST_F(KeyBaseTextTest, FadeTimeAndFadeRateActions)
{
    struct Case {
        uint32_t code;
        bool fadeTime, fadeRate;
    };
    // The codes sit on both sides of each change, such as 13/14 and 30/31. The two answers are
    // independent: 14 has a fade time only, 114 a fade rate only, 29 both. 0x10E has the low byte
    // 14 but must answer false twice, so the helpers compare the whole code and callers have to
    // mask a word first.
    const Case cases[] = {
        {13, false, false}, {14, true, false},  {18, true, false},   {19, false, false},  {26, false, false},
        {27, true, false},  {28, true, false},  {29, true, true},    {30, true, true},    {31, false, false},
        {36, true, false},  {37, false, false}, {58, true, false},   {63, true, false},   {64, false, false},
        {67, true, false},  {68, false, false}, {99, true, true},    {100, true, true},   {101, false, false},
        {105, false, false}, {106, true, false}, {109, true, false}, {110, false, false}, {114, false, true},
        {116, false, true}, {117, false, false}, {0x10E, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CKeyBase::HasFadeTimeAction(c.code), c.fadeTime) << c.code;
        EXPECT_EQ(CKeyBase::HasFadeRateAction(c.code), c.fadeRate) << c.code;
    }
}

TEST_F(KeyBaseTextTest, FunctionTextsByAction)
{
    struct Case {
        uint32_t word;
        uint16_t value;
        std::string text;
    };
    const std::string sp = " ";
    // Worked values: a direct level has 512 steps per percent, so 25600 / 512 gives 50% and 51200
    // is full level. For a proportion, 90 << 8 gives 90 - 100 = -10%, and 0x96FF gives 150 - 100 =
    // 50% with the low byte ignored. With group 0 the unused actions keep the joining space, so
    // that text starts with a blank.
    const Case cases[] = {
        // Scene recalls: the group and scene alone.
        {Word(14), 0, scene},
        {Word(15), 0, scene},
        // Level families by scope.
        {Word(16), 0, group + sp + Text(1096)},
        {Word(58), 0, block + sp + Text(1096)},
        {Word(61), 0, scene + sp + Text(1096)},
        {Word(17), 0, group + sp + Text(1097)},
        {Word(60), 0, block + sp + Text(1102)},
        {Word(63), 0, scene + sp + Text(1102)},
        {Word(26), 0, group + sp + Text(1063)},
        {Word(27), 0, scene + sp + Text(1119)},
        // Direct proportion keys: bits 8-15 of the value minus 100.
        {Word(28), 90 << 8, group + sp + Text(1063) + " -10%"},
        {Word(47), 100 << 8, block + sp + Text(1063) + " 0%"},
        {Word(48), 0x96FF, scene + sp + Text(1063) + " 50%"},
        {Word(29), 0, group + sp + Text(1065)},
        {Word(43), 0, block + sp + Text(1065)},
        {Word(45), 0, scene + sp + Text(1065)},
        {Word(30), 0, group + sp + Text(1064)},
        {Word(46), 0, scene + sp + Text(1064)},
        {Word(31), 0, group + sp + Text(1104)},
        // Not used: no prefix without a group.
        {Word(34, 0), 0, sp + Text(1101)},
        {Word(35, 0), 0, sp + Text(1101)},
        {Word(34), 0, group + sp + Text(1101)},
        // Direct levels: the percentage, or a value above full level as it is.
        {Word(36), 25600, group + sp + Text(1062) + " 50%"},
        {Word(36), 51200, group + sp + Text(1062) + " 100%"},
        {Word(36), 51201, group + sp + Text(1062) + " 51201%"},
        {Word(49), 0, block + sp + Text(1062) + " 0%"},
        {Word(50), 512, scene + sp + Text(1062) + " 1%"},
        {Word(37), 0, group + sp + Text(1062)},
        {Word(54), 0, block + sp + Text(1062)},
        {Word(55), 0, scene + sp + Text(1062)},
        {Word(51), 0, group + sp + Text(1063)},
        {Word(53), 0, scene + sp + Text(1063)},
        {Word(39), 0, group + sp + Text(1112)},
        {Word(42), 0, group + sp + Text(1111)},
        {Word(67), 0, group + sp + Text(1259)},
        {Word(68), 0, block + sp + Text(1259)},
        {Word(69), 0, scene + sp + Text(1259)},
        // Emergency functions.
        {Word(71), 0, group + sp + Text(1057)},
        {Word(72), 0, group + sp + Text(1056)},
        {Word(73), 0, group + sp + Text(1061)},
        {Word(74), 0, group + sp + Text(1055)},
        {Word(75), 0, group + sp + Text(1058)},
        {Word(76), 0, group + sp + Text(1060)},
        {Word(77), 0, group + sp + Text(1059)},
        // Colour.
        {Word(87), 0, group + sp + Text(126)},
        {Word(88), 0, block + sp + Text(126)},
        {Word(92), 0, scene + sp + Text(118)},
        {Word(93), 0, group + sp + Text(122)},
        {Word(95), 0, scene + sp + Text(122)},
        {Word(99), 0, group + sp + Text(99)},
        {Word(100), 0, group + sp + Text(93)},
        {Word(101), 0, group + sp + Text(92)},
        {Word(102), 0, group + sp + Text(91)},
        {Word(103), 0, group + sp + Text(98)},
        {Word(104), 0, group + sp + Text(97)},
        {Word(114), 0, group + sp + Text(94)},
        {Word(115), 0, group + sp + Text(95)},
        {Word(116), 0, group + sp + Text(96)},
        {Word(117), 0, group + sp + Text(3190)},
        {Word(118), 0, group + sp + Text(3191)},
        // Temporary limits; the alternate block names its block (1 for a word without one).
        {Word(106), 0, group + sp + Text(3032)},
        {Word(107), 0, group + sp + Text(3033)},
        {Word(108), 0, group + sp + Text(3035)},
        {Word(109), 0, group + sp + Text(3036)},
        {Word(110), 0, group + sp + Text(3038)},
        {Word(111), 0, group + sp + Text(3039)},
        {Word(113), 0, group + sp + Text(3042)},
        {Word(112, 5, 0x23), 0, group + sp + Text(3041) + sp + BigSceneType::GetBlockText(3)},
        {Word(112, 5, 0x80), 0, group + sp + Text(3041) + sp + BigSceneType::GetBlockText(1)},
        {Word(119), 0, group + sp + Text(3300)},
        {Word(120), 0, group + sp + Text(3299)},
        // The generic text: the code and the whole word.
        {Word(21), 0, Text(1244) + " 21 (00051215)"},
        {Word(64), 0, Text(1244) + " 64 (00051240)"},
        {Word(105), 0, Text(1244) + " 105 (00051269)"},
        {Word(121), 0, Text(1244) + " 121 (00051279)"},
        {Word(13), 0, Text(1244) + " 13 (0005120D)"},
        {Word(0xC8, 0xABCD), 0, Text(1244) + " 200 (ABCD12C8)"},
    };
    for (const Case& c : cases) {
        // std::hex comes after the action has been written, so the trace shows the action in
        // decimal, as in the table, and only the word in hex.
        SCOPED_TRACE(testing::Message() << "action " << (c.word & 0xFF) << std::hex << " word " << c.word);
        EXPECT_EQ(FunctionText(c.word, c.value), c.text);
    }
    // The codes that fall back to the generic text are covered too: an unknown action is shown,
    // not asserted.
    EXPECT_EQ(Asserts(), 0u);
}

TEST_F(KeyBaseTextTest, ColourTemperatureOfATunableWhiteKey)
{
    // The same word 118 reads as text 126 under the first key setting and as its usual 3191 under
    // the second, so the text depends on the key as well as on the word.
    key.SetDdpKey(1, 1012, 0);
    EXPECT_EQ(FunctionText(Word(118)), group + " " + Text(126));
    key.SetDdpKey(1, 1010, 0);
    EXPECT_EQ(FunctionText(Word(118)), group + " " + Text(3191));
}

TEST_F(KeyBaseTextTest, AFunctionsTextTakesTheLowBitsOfItsValueWord)
{
    // Taken whole, 0x00016400 is 91136, above full level, and would be shown as a raw number. Only
    // 0x6400 = 25600 may count.
    SetFunction(2, Word(36), 0x00016400); // 25600 in the low 16 bits
    EXPECT_EQ(key.GetFunctionTextOf(2), group + " " + Text(1062) + " 50%");
    // The low half is 0x5A00, whose upper byte 0x5A is 90, giving -10%.
    SetFunction(3, Word(28), 0xFFFF5A00);
    EXPECT_EQ(key.GetFunctionTextOf(3), group + " " + Text(1063) + " -10%");
}

TEST_F(KeyBaseTextTest, TypeNameByMode)
{
    SetFunction(0, Word(16));
    SetFunction(1, Word(18));
    // Pairs of key mode and text id. In these modes the mode's name replaces the function text and
    // only the group prefix remains.
    const uint32_t modeNames[][2] = {{2, 1125}, {3, 1124}, {4, 1127}, {5, 1128}};
    for (const auto& [mode, id] : modeNames) {
        key.SetKeyMode(mode, false);
        EXPECT_EQ(key.GetTypeName(), group + " " + Text(id)) << mode;
    }
    // In the other modes listed, function 0 alone names the key; function 1, set to action 18
    // above, must not show.
    for (uint32_t mode : {0u, 1u, 6u, 8u, 16u}) {
        key.SetKeyMode(mode, false);
        EXPECT_EQ(key.GetTypeName(), group + " " + Text(1096)) << mode;
    }
}

TEST_F(KeyBaseTextTest, EdgeModeJoinsBothFunctions)
{
    key.SetKeyMode(CKeyBase::KM_EdgeMode, false);
    SetFunction(0, Word(16));
    const std::string first = group + " " + Text(1096);

    SetFunction(1, Word(18), 0);
    const std::string shortText = key.GetFunctionTextOf(1);
    // Guards the premise: if the language makes this text longer than 22 characters, the test
    // stops here and does not compare against the wrong form.
    ASSERT_LE(shortText.size(), 22u) << shortText;
    EXPECT_EQ(key.GetTypeName(), first + " / " + shortText);

    // Above 22 characters the first text gets trailing dots, and the second is still written in
    // full.
    SetFunction(1, Word(27));
    const std::string longText = key.GetFunctionTextOf(1);
    ASSERT_GT(longText.size(), 22u) << longText;
    EXPECT_EQ(key.GetTypeName(), first + "... / " + longText);

    // Word() supplies group 5, so these actions do have a text of their own; it is left out
    // because of the action, not because it is empty.
    for (uint8_t unused : {34, 35}) {
        SetFunction(1, Word(unused));
        EXPECT_EQ(key.GetTypeName(), first) << int(unused);
    }
}

} // namespace
