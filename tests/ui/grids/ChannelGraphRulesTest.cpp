// The channel graph's own rules: the mode a request takes, the levels its
// bars show, where the areas and rows lie, the level a point stands for and
// the value and tooltip texts.
#include "ui/grids/ChannelGraphRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/Lang.h"

namespace {

using Rules = ChannelGraphRules;
constexpr uint16_t kGroup = Rules::kFilterByGroup;
constexpr uint16_t kNode = Rules::kFilterByNode;

TEST(ChannelGraphRulesTest, ARequestTakesTheModeItsFilterAndApplicationAllow)
{
    // One call of ChooseMode: the mode asked for, the mode the graph is in, the application state
    // and the mode that must result. The request is a wish, and several rows end in a mode other
    // than the one requested.
    struct Case {
        const char* what;
        int32_t requested;
        int32_t current;
        Rules::ModeInputs in;
        int32_t mode;
    };
    // The inputs in braces are, in order, the filter flags, whether a scene is selected, the live
    // mode, whether the filter is locked and whether the device is valid. The rows come in groups
    // by requested mode, 0 to 3, where 3 stands for a request that is none of the three modes.
    const Case cases[] = {
        {"scene request by group with a scene", 0, 1, {kGroup, true, 0, false, false}, 0},
        {"scene request in live mode 1", 0, 1, {kGroup, true, 1, false, false}, 1},
        {"scene request without a scene", 0, 0, {kGroup, false, 0, true, false}, 1},
        {"scene request without the group filter", 0, 1, {0, true, 0, false, false}, 1},
        {"scene request for a valid device", 0, 1, {kNode, true, 0, true, true}, 2},
        {"a locked plain scene request keeps the mode", 0, 1, {kGroup, true, 0, true, false}, 1},
        {"a locked request by node is recomputed", 0, 1, {kGroup | kNode, true, 0, true, false}, 0},
        // A router shown while a scene is selected goes to the scene.
        {"node request with a scene", 1, 1, {0, true, 0, false, false}, 0},
        {"node request with a scene, locked", 1, 2, {0, true, 0, true, false}, 0},
        {"node request by node alone", 1, 0, {kNode, true, 0, false, false}, 1},
        {"device request by node alone", 2, 0, {kNode, true, 0, false, true}, 2},
        {"device request in live mode", 2, 0, {kGroup, true, 1, false, false}, 1},
        {"device request without a scene", 2, 0, {kGroup | kNode, false, 0, false, true}, 2},
        {"other request by group", 3, 1, {kGroup, true, 0, false, false}, 0},
        {"other request by group and node", 3, 0, {kGroup | kNode, true, 0, false, false}, 1},
        {"other request in live mode", 3, 0, {kGroup, true, 2, false, false}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::ChooseMode(c.requested, c.current, c.in), c.mode) << c.what;
}

TEST(ChannelGraphRulesTest, TheBarsShowTheLevelsOfTheModeAndApplicationState)
{
    struct Case {
        int32_t mode;
        bool live;
        int32_t operationFlag;
        int32_t first;
        int32_t second;
    };
    // In mode 0 the first bar stays kind 0 and the second varies with live and the operation flag;
    // in modes 1 and 2 the first bar varies and the second is fixed. Kind 7 means no level to
    // show, which is why KindTextId gives 0 for it below and why mode 1 has a single bar.
    const Case cases[] = {
        {0, false, 0, 0, 3}, {0, false, 1, 0, 2}, {0, false, 2, 0, 7}, {0, true, 0, 0, 5}, {0, true, 1, 0, 6},
        {0, true, 3, 0, 7},  {1, false, 0, 5, 7}, {1, true, 1, 6, 7},  {1, false, 4, 7, 7}, {2, false, 0, 5, 1},
        {2, true, 1, 6, 1},
    };
    for (const Case& c : cases) {
        const Rules::Kinds kinds = Rules::LevelKinds(c.mode, c.live, c.operationFlag);
        EXPECT_EQ(kinds.first, c.first) << c.mode << " " << c.live << " " << c.operationFlag;
        EXPECT_EQ(kinds.second, c.second) << c.mode << " " << c.live << " " << c.operationFlag;
    }
    // A scene that restores the last level shows the present output beside it.
    EXPECT_EQ(Rules::SecondKindOf(5, 51201), 3);
    // 51200 is a full level and 51201 the mark for restoring the last level, so the second kind
    // changes just above full and not at it.
    EXPECT_EQ(Rules::SecondKindOf(5, 51200), 5);
    // Text ids run on from 66 by kind: kind 0 is 66 and kind 6 is 72.
    EXPECT_EQ(Rules::KindTextId(0), 66u);
    EXPECT_EQ(Rules::KindTextId(6), 72u);
    EXPECT_EQ(Rules::KindTextId(7), 0u);
    EXPECT_EQ(Rules::BarsPerChannel(0), 2);
    EXPECT_EQ(Rules::BarsPerChannel(1), 1);
    EXPECT_EQ(Rules::BarsPerChannel(2), 2);
}

TEST(ChannelGraphRulesTest, RowsFitThePageAndDeviceModeKeepsItsBarsAside)
{
    // Scene mode: two bars of 13 and a gap of 5 make rows of 31.
    Rules::RowGeometry rows = Rules::Rows(0, 2, 13, 100);
    EXPECT_EQ(rows.rowHeight, 31);
    // 100 / 31 leaves 7 pixels over; a row that fits in part is not counted.
    EXPECT_EQ(rows.rowsPerPage, 3);
    rows = Rules::Rows(1, 1, 13, 100);
    // One bar of 13 and the gap of 5 make 18, and 100 / 18 gives five whole rows.
    EXPECT_EQ(rows.rowHeight, 18);
    EXPECT_EQ(rows.rowsPerPage, 5);
    // Device mode: one bar a row, the page's rows become the device's bars.
    rows = Rules::Rows(2, 2, 13, 100);
    EXPECT_EQ(rows.rowHeight, 18);
    EXPECT_EQ(rows.rowsPerPage, 1);
    EXPECT_EQ(rows.devicePageSize, 5);
    // A page without height holds no rows.
    EXPECT_EQ(Rules::Rows(1, 1, 13, 0).rowsPerPage, 0);
}

TEST(ChannelGraphRulesTest, TheLayoutStacksTitleLegendAndGraphBesideTheLabels)
{
    Rules::LayoutInputs in;
    in.client = {0, 0, 400, 300};
    in.toolbarHeight = 24;
    in.titleBarHeight = Rules::TitleBarHeight(3, 19);
    in.legendShown = true;
    in.legendRows = 2;
    in.barHeight = 13;
    in.averageCharWidth = 7;
    in.labelColumns = 0;
    EXPECT_EQ(in.titleBarHeight, 55);
    const Rules::Layout out = Rules::ComputeLayout(in);
    // The title starts below the toolbar at 24 and is 55 high, so it ends at 79, where the legend
    // begins. Its text keeps a margin of 5 on both sides of the 400 wide client area.
    EXPECT_EQ(out.title.top, 24);
    EXPECT_EQ(out.title.bottom, 79);
    EXPECT_EQ(out.titleText.left, 5);
    EXPECT_EQ(out.titleText.right, 395);
    EXPECT_EQ(out.legendTop, 79);
    EXPECT_EQ(out.legendRight, 395);
    // The legend: a gap between its two rows of 13 and a margin above and below.
    EXPECT_EQ(out.graph.top, 79 + 5 + 26 + 10 + 2 + 5);
    // The labels take the space left of the graph and end 5 before it: the graph starts at 45, so
    // the labels end at 40.
    EXPECT_EQ(out.graph.left, 35 + 10);
    EXPECT_EQ(out.graph.right, 395);
    EXPECT_EQ(out.graph.bottom, 295);
    EXPECT_EQ(out.labels.right, out.graph.left - 5);

    in.legendShown = false;
    in.labelColumns = 2;
    const Rules::Layout bare = Rules::ComputeLayout(in);
    // Without the legend its whole block drops out and the graph moves up from 127 to 86. The two
    // label columns push its left edge from 45 to 80.
    EXPECT_EQ(bare.graph.top, 79 + 2 + 5);
    EXPECT_EQ(bare.graph.left, 35 + 32 + 10 + 3);
}

TEST(ChannelGraphRulesTest, APointOfTheGraphStandsForALevelAcrossItsWidth)
{
    // A box is left, top, right, bottom with the right edge outside it. The last pixel is 300, so
    // 200 steps span 0 to 51200: x = 200 is 100 steps in and gives 25600. Points outside are
    // clamped to 0 or 51200.
    const Rules::Box graph{100, 50, 301, 250}; // 201 pixels: 256 levels each
    struct Case {
        int x;
        uint16_t level;
    };
    const Case cases[] = {{100, 0}, {99, 0}, {-500, 0}, {200, 25600}, {300, 51200}, {301, 51200}, {5000, 51200},
                          {101, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(Rules::LevelAtX(c.x, graph), std::optional<uint16_t>(c.level)) << c.x;
    // A graph under 2 pixels wide has no scale.
    for (int right : {100, 101})
        EXPECT_EQ(Rules::LevelAtX(100, {100, 50, right, 250}), std::nullopt) << right;
    // Two pixels are the narrowest scale: a single step, from 0 on the first pixel to full on the
    // second.
    EXPECT_EQ(Rules::LevelAtX(100, {100, 50, 102, 250}), std::optional<uint16_t>(0));
    EXPECT_EQ(Rules::LevelAtX(101, {100, 50, 102, 250}), std::optional<uint16_t>(51200));
}

TEST(ChannelGraphRulesTest, APointFindsItsRowAndBar)
{
    const Rules::Box graph{100, 50, 300, 250};
    struct Case {
        int x;
        int y;
        int scroll;
        int count;
        int row;
    };
    // With rows of 31 from top 50, y = 80 is 30 down and still row 0, y = 81 starts row 1.
    // Scrolled by 2, y = 81 is row 3, and y = 112 would be row 4, past the four rows, so -1. On
    // the left a point may miss the graph by 2 pixels and still hit, which lets a drag reach level
    // 0.
    const Case cases[] = {
        {150, 50, 0, 4, 0},  {150, 80, 0, 4, 0},  {150, 81, 0, 4, 1},  {98, 60, 0, 4, 0}, {97, 60, 0, 4, -1},
        {150, 49, 0, 4, -1}, {300, 60, 0, 4, -1}, {150, 150, 0, 4, 3}, {150, 190, 0, 4, -1}, {150, 81, 2, 4, 3},
        {150, 112, 2, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::HitRow(c.x, c.y, graph, c.scroll, 31, c.count), c.row) << c.x << "," << c.y;
    // A row height of 0, as before a layout exists, finds no row instead of dividing by zero.
    EXPECT_EQ(Rules::HitRow(150, 60, graph, 0, 0, 4), -1);
    // Rows of 31 with two bars of 13: the second starts 13 below the row's top.
    EXPECT_EQ(Rules::HitBar(62, 0, graph, 0, 31, 13, 2), 0);
    EXPECT_EQ(Rules::HitBar(63, 0, graph, 0, 31, 13, 2), 1);
    // Scrolled by 2, row 3 is drawn second, with its top at 50 + 31 = 81; 14 below that lies in
    // its second bar.
    EXPECT_EQ(Rules::HitBar(81 + 14, 3, graph, 2, 31, 13, 2), 1);
    EXPECT_EQ(Rules::HitBar(63, 0, graph, 0, 31, 13, 1), 0);
}

TEST(ChannelGraphRulesTest, ABarsLengthFillAndTextFollowItsLevel)
{
    // The table below copies its texts when it is built, so the language file has to be read
    // first.
    ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    // 201 pixels give 200 steps for the bar: 19200 is 37.5% of full, 75 steps, so its right end is
    // 10 + 75 = 85.
    const Rules::Box graph{10, 0, 211, 20};
    struct Case {
        uint16_t level;
        int right;
        int grey;
        std::string text;
    };
    // The grey runs from 100 at level 0 to 240 at full: 19200 adds 52.5 of the 140 between them,
    // cut to 152. Values above 51200 are marks, not levels: 51201 draws a full bar, the others an
    // empty one, each with a text in place of a percentage.
    const Case cases[] = {
        {0, 10, 100, GetLang().GetText(1102)},
        {51200, 210, 240, "100.0%"},
        {19200, 85, 152, "37.5%"},
        {25600, 110, 170, "50.0%"},
        {51201, 210, 240, GetLang().GetText(1148)},
        {51202, 10, 100, GetLang().GetText(1256)},
        {0xFFFD, 10, 100, GetLang().GetText(1256)},
        {0xFFFE, 10, 100, GetLang().GetText(1267)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::BarRight(graph, c.level), c.right) << c.level;
        EXPECT_EQ(Rules::BarGrey(c.level), c.grey) << c.level;
        EXPECT_EQ(Rules::ValueText(c.level), c.text) << c.level;
        // An id without a text could make both sides of the comparison above empty and equal; this
        // check rules that out.
        EXPECT_FALSE(Rules::ValueText(c.level).empty()) << c.level;
    }
}

TEST(ChannelGraphRulesTest, ATooltipNamesALongChannelAndItsStatus)
{
    ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    const std::string none = GetLang().GetText(1158);
    const std::string missing = GetLang().GetText(1773);
    const std::string lamp = GetLang().GetText(1155);
    ASSERT_FALSE(none.empty());
    ASSERT_FALSE(missing.empty());
    // The name is added when it is too wide for its label: nine characters at 7 pixels are 63,
    // which fits in 100 but not in 60.
    EXPECT_EQ(Rules::ToolTipText("Luminaire", 7, 100, 0), none);
    EXPECT_EQ(Rules::ToolTipText("Luminaire", 7, 60, 0), "Luminaire: " + none);
    // 0x108 sets bits 3 and 8; the labels follow in rising bit order, joined by a comma.
    EXPECT_EQ(Rules::ToolTipText("Luminaire", 7, 100, 0x108), missing + ", " + lamp);
    EXPECT_EQ(Rules::ToolTipText("Luminaire", 7, 10, 0x8), "Luminaire: " + missing);
    // Bits past 8 have no label.
    EXPECT_EQ(Rules::ToolTipText("L", 7, 100, 0x200), none);
}

} // namespace
