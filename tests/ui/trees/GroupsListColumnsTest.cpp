// The groups list's columns apart from the window: how many for what is
// shown, the texts of group rows by their sub-family, the kept widths and the
// order of group rows.
#include "ui/trees/GroupsListColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Columns = CGroupsListColumns;

// The alive flag decides first: the one dead node expects 0 although its other values would give
// 7. Only sub-family 11 in report view depends on the user mode; other sub-families and other
// views expect 4.
TEST(GroupsListColumnsTest, AContainerInReportViewShowsTwoOrSevenColumnsAndEverythingElseFour)
{
    struct Case {
        bool alive;
        uint32_t subFamily;
        bool report;
        uint32_t userMode;
        int expected;
    };
    // The pair 0x3FFFFFF and 0x4000000 pins the limit: the last mode below it gives 2 columns, the
    // limit itself gives 7.
    const Case cases[] = {
        {true, 11, true, 0, 2},          {true, 11, true, 0x3FFFFFF, 2}, {true, 11, true, 0x4000000, 7},
        {true, 11, true, 0x10000000, 7}, {true, 11, false, 0x4000000, 4}, {true, 12, true, 0x4000000, 4},
        {true, 13, true, 0, 4},          {false, 11, true, 0x4000000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Columns::Count(c.alive, c.subFamily, c.report, c.userMode), c.expected)
            << c.subFamily << " report " << c.report << " mode " << std::hex << c.userMode;
}

TEST(GroupsListColumnsTest, GroupRowsShowTheirCountsAndMembersAndUngroupedOnlyItsNameAndNumber)
{
    Columns::GroupFacts group;
    group.subFamily = 12;
    group.name = "Hall";
    group.number = 5;
    group.associatedCount = 3;
    group.clusterCount = 2;
    group.clusters = "192.0.2.0,198.51.100.0";
    group.routerCount = 1;
    group.routers = "101";
    group.lastScenes = "NSR:NSR:NSR:NSR:NSR:NSR:NSR:NSR";
    group.lastScene = "NSR";
    // A group without clusters or routers still shows its zero counts, as "(0) " with the blank
    // kept at the end.
    Columns::GroupFacts bare = group;
    bare.clusterCount = 0;
    bare.clusters.clear();
    bare.routerCount = 0;
    bare.routers.clear();
    Columns::GroupFacts broadcast = group;
    broadcast.subFamily = 14;
    broadcast.number = 0xFFFF;
    // The copy keeps the counts, clusters and scenes of the group, so the empty texts expected for
    // it can come only from sub-family 13.
    Columns::GroupFacts ungrouped = group;
    ungrouped.subFamily = 13;
    ungrouped.number = 0;

    struct Case {
        const Columns::GroupFacts* facts;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {&group, {"Hall", "5", "3", "(2) 192.0.2.0,198.51.100.0", "(1) 101", group.lastScenes, "NSR"}},
        {&bare, {"Hall", "5", "3", "(0) ", "(0) ", group.lastScenes, "NSR"}},
        {&broadcast, {"Hall", "65535", "3", "(2) 192.0.2.0,198.51.100.0", "(1) 101", group.lastScenes, "NSR"}},
        {&ungrouped, {"Hall", "0", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        for (int column = 0; column < Columns::kAllCount; ++column)
            EXPECT_EQ(Columns::GroupText(column, *c.facts), c.texts[static_cast<size_t>(column)])
                << "sub-family " << c.facts->subFamily << " column " << column;
        // Column 7 is one past the last index, 6, and must give an empty text.
        EXPECT_EQ(Columns::GroupText(7, *c.facts), "");
    }
}

TEST(GroupsListColumnsTest, SevenWidthsAreKeptAndTheFiveOfTheDefaultAreNeverTaken)
{
    Columns::Widths widths;
    // Filled before the refused parse, so that a width written before the refusal would show in
    // the check for 50.
    widths.fill(Columns::kDefaultWidth);
    EXPECT_FALSE(Columns::ParseWidths(Columns::kDefaultWidths, widths));
    EXPECT_TRUE(std::all_of(widths.begin(), widths.end(), [](uint32_t w) { return w == 50; }));
    // Six and eight numbers, a letter, and an empty field at either end are refused. The last text
    // has seven fields, but the first of them is empty.
    for (const char* bad : {"", "1,2,3,4,5,6", "1,2,3,4,5,6,7,8", "1,2,3,4,5,6,x", "1,2,3,4,5,6,7,", ",1,2,3,4,5,6"})
        EXPECT_FALSE(Columns::ParseWidths(bad, widths)) << bad;
    ASSERT_TRUE(Columns::ParseWidths("10,20,30,40,50,60,70", widths));
    EXPECT_EQ(widths, (Columns::Widths{10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(Columns::FormatWidths(widths), "10,20,30,40,50,60,70");
}

// The sub-family stays 12 in every key, so family, id, name and path are what the comparisons
// below vary.
Columns::SortKey Key(uint32_t family, uint32_t id, const std::string& name, const std::string& path)
{
    return {family, 12, id, name, path};
}

// A comparer that gives -1 both ways makes no strict order, on which a sort
// may run off its range: equal keys give 0.
TEST(GroupsListColumnsTest, GroupRowsSortByNameOrNumberAndEqualKeysAreEqual)
{
    // "Hall 10" comes after "hall 9" only if both rules hold. Without lower-casing, 'H' sorts
    // before 'h'; without natural order, '1' sorts before '9'.
    const Columns::SortKey g2 = Key(12, 2, "Hall 10", "1.2");
    const Columns::SortKey g10 = Key(12, 10, "hall 9", "1.10");
    EXPECT_EQ(Columns::CompareGroupRows(0, g2, g10), 1) << "lower-cased, natural order";
    EXPECT_EQ(Columns::CompareGroupRows(0, g10, g2), -1);
    EXPECT_EQ(Columns::CompareGroupRows(1, g2, g10), -1) << "numbers of two groups";
    EXPECT_EQ(Columns::CompareGroupRows(1, g10, g2), 1);
    EXPECT_EQ(Columns::CompareGroupRows(1, g2, g2), 0);
    // Equal names give 0 even when ids and paths differ: the number is no tie-break for column 0.
    EXPECT_EQ(Columns::CompareGroupRows(0, g2, Key(12, 3, "HALL 10", "")), 0);
    const Columns::SortKey member = Key(21, 1, "Lamp", "1.2.3");
    EXPECT_EQ(Columns::CompareGroupRows(1, g10, member), 1) << "not both groups: the address paths, 1.10 after 1.2.3";
    EXPECT_EQ(Columns::CompareGroupRows(1, member, member), 0);
    // Columns 2 to 6 have no order of their own, so even different groups compare as equal there.
    for (int column = 2; column < 7; ++column)
        EXPECT_EQ(Columns::CompareGroupRows(column, g2, g10), 0);

    // Many equal numbers in a sort: a strict order keeps it in range.
    std::vector<Columns::SortKey> keys(200, g2);
    keys.push_back(g10);
    // Less than 0 is the only true answer, so equal keys give false both ways, as std::sort
    // requires.
    std::sort(keys.begin(), keys.end(), [](const Columns::SortKey& a, const Columns::SortKey& b) {
        return Columns::CompareGroupRows(1, a, b) < 0;
    });
    EXPECT_EQ(keys.back().id, 10u);
}

} // namespace
