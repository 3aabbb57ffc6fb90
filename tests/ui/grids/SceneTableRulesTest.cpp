// The scene table's decisions without a window: row scene words, scrolling
// to a scene, swatches, removals and pasted scene names.
#include "ui/grids/SceneTableRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BigSceneType.h"

namespace {

using R = SceneTableRules;

TEST(SceneTableRulesTest, RowsNameScenesOfTheContextGroup)
{
    const uint32_t context = 0x00070A0Eu; // group 7, block 0 scene 10, action 14
    struct Case {
        int32_t row;
        uint32_t mode;
        uint8_t code;
    } cases[] = {
        {0, 5, 0}, {17, 5, 17}, {127, 5, 127}, {15, 0, 15}, {16, 0, 0x84}, {17, 0, 0x83},
        {18, 0, 0x81}, {19, 0, 0x82}, {20, 0, 0x80}, {21, 0, 21},
    };
    for (const Case& c : cases) {
        const BigSceneType word(R::SceneWordOfRow(context, c.row, c.mode));
        EXPECT_EQ(word.Group(), 7) << c.row;
        EXPECT_EQ(word.Action(), 0) << c.row;
        EXPECT_EQ(word.SceneByte(), c.code) << c.row << " mode " << c.mode;
    }
}

TEST(SceneTableRulesTest, ShowingASceneScrollsOnlyWhenItIsOffScreen)
{
    struct Case {
        uint8_t code;
        int32_t first, last;
        int32_t expected; // -1: no scroll
    } cases[] = {
        {5, 0, 20, -1},    // on screen
        {20, 0, 20, -1},   // on the last visible row
        {37, 0, 20, 32},   // offset 5 fits the span: the block's first row
        {47, 0, 10, 43},   // offset 15 does not fit 10 rows: centred (32 - 4 + 15)
        {16, 40, 60, 16},  // above the screen
        {127, 0, 5, 125},  // 112 - 2 + 15
    };
    for (const Case& c : cases) {
        const auto row = R::ScrollRowForScene(c.code, c.first, c.last);
        EXPECT_EQ(row.value_or(-1), c.expected) << int(c.code) << " in " << c.first << ".." << c.last;
        if (row) {
            EXPECT_GE(c.code, *row);
        }
    }
}

TEST(SceneTableRulesTest, SwatchSizesFollowTheCellWidth)
{
    struct Case {
        int32_t width, height;
        R::Swatch swatch;
    } cases[] = {
        {30, 20, {10, 13, 3, 14, false}},
        {31, 20, {11, 13, 4, 14, false}},
        {34, 20, {11, 13, 4, 14, false}},
        {35, 20, {13, 13, 4, 14, true}},
        {60, 20, {13, 13, 14, 14, true}}, // as high as the cell allows
    };
    for (const Case& c : cases) {
        const R::Swatch s = R::SwatchFor(10, 10, c.width, c.height);
        EXPECT_EQ(s.left, c.swatch.left) << c.width;
        EXPECT_EQ(s.top, c.swatch.top) << c.width;
        EXPECT_EQ(s.width, c.swatch.width) << c.width;
        EXPECT_EQ(s.height, c.swatch.height) << c.width;
        EXPECT_EQ(s.greyOutline, c.swatch.greyOutline) << c.width;
    }
}

TEST(SceneTableRulesTest, ARemovalOfTwoNodesTakesTheChildNotTheParent)
{
    auto* parent = reinterpret_cast<CXNode*>(0x1000);
    auto* child = reinterpret_cast<CXNode*>(0x2000);
    EXPECT_EQ(R::RemovedNode({parent, child}), child);
    EXPECT_EQ(R::RemovedNode({child}), child);
    EXPECT_EQ(R::RemovedNode({}), nullptr);
}

TEST(SceneTableRulesTest, PastedSceneNamesTakeThisRowsSceneText)
{
    const R::NameTexts texts{{"Previous Scene", "Full On"}, "Router", "Scene"};
    const std::string mine = "Group 3 Scene 9";
    struct Case {
        const char* pasted;
        const char* name; // null: the paste renames nothing
    } cases[] = {
        {"Desk work", "Desk work"},
        {"Previous Scene", nullptr},
        {"G2 Scene 4 Desk work", "Group 3 Scene 9 Desk work"},
        {"G2 Scene 4b Desk", "Group 3 Scene 9b Desk"},         // the rest of the word stays joined
        {"Router 1 G2 Scene 12 Evening", "Group 3 Scene 9 Evening"},
        {"Router 1 G2 Scene 12", nullptr},
        {"G2 Scene 4", nullptr},                               // only another row's scene text
        {"G2 Scene 4   ", nullptr},
        {"G2 Scene x Desk", "G2 Scene x Desk"},                // no number: an ordinary name
        {"Group 2 Scene 4 Desk", "Group 2 Scene 4 Desk"},      // no scene text where one is read
        {"A Scene 5 of seven words and more words", "Group 3 Scene 9 of seven words and more words"},
    };
    for (const Case& c : cases) {
        const auto name = R::PastedSceneName(c.pasted, mine, texts);
        if (c.name == nullptr)
            EXPECT_FALSE(name.has_value()) << c.pasted;
        else
            EXPECT_EQ(name.value_or("<none>"), c.name) << c.pasted;
    }
}

TEST(SceneTableRulesTest, APastedNameOfAnyLengthIsReadInPlace)
{
    // Words far longer than any buffer a scan would use, and many of them.
    const std::string word(100000, 'w');
    std::string text = "X Scene 7" + word;
    for (int i = 0; i < 1000; ++i)
        text += " " + word.substr(0, 50);
    const R::NameTexts texts{{}, "Router", "Scene"};
    const auto name = R::PastedSceneName(text, "S", texts);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->size(), text.size() - std::string("X Scene 7").size() + 1);
    EXPECT_EQ(name->substr(0, 4), "Swww");
}

TEST(SceneTableRulesTest, WrittenLevelsAreSentOnlyDuringAnEdit)
{
    EXPECT_TRUE(R::SendsLevel(0, true, 25600));
    EXPECT_FALSE(R::SendsLevel(1, true, 25600));
    EXPECT_FALSE(R::SendsLevel(0, false, 25600));
    EXPECT_FALSE(R::SendsLevel(0, true, 51202));
}

} // namespace
