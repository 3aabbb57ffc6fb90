/*
 * Checks how a flat list of menu items becomes the entries a menu shows. A separator yields no
 * entry of its own but sets beginGroup on the entry after it, and captions come from a lookup
 * function that the caller passes in. Reserved ids turn into nested groups whose caption and state
 * replace those of the item. The guard that puts one disabled entry in place of a list and the
 * removal of mnemonic marks are checked on their own, without a list.
 */
#include "ui/shell/MenuBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/MnemonicText.h"

namespace {

// Puts the id into the caption, so an expected "T10" proves that text 10 was looked up.
std::string Title(int32_t id) { return "T" + std::to_string(id); }

struct GroupCase {
    const char* name;
    std::vector<MenuItem> items;
    std::vector<int32_t> commands;
    std::vector<bool> groupStarts;
};

class MenuBuilderGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(MenuBuilderGroups, SeparatorsMarkTheNextEntryOnly)
{
    // Ids and marks are collected side by side, so position i of both vectors describes the same
    // entry. Comparing whole vectors also catches an extra or a lost entry.
    const GroupCase& c = GetParam();
    const std::vector<MenuEntry> entries = CMenuBuilder::Build(c.items, Title);
    std::vector<int32_t> commands;
    std::vector<bool> starts;
    for (const MenuEntry& e : entries) {
        commands.push_back(e.commandId);
        starts.push_back(e.beginGroup);
    }
    EXPECT_EQ(commands, c.commands);
    EXPECT_EQ(starts, c.groupStarts);
}

const MenuItem S = MenuItem::Separator();

// Doubled gives 1, S, S, 2: both separators fold into one mark on 2, hence {false, true}. In
// Trailing no entry follows, so the mark is lost. The names become test name suffixes and have to
// be unique, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Lists, MenuBuilderGroups,
    ::testing::Values(
        GroupCase{"Plain", {MenuItem(1, 10), MenuItem(2, 11)}, {1, 2}, {false, false}},
        GroupCase{"Middle", {MenuItem(1, 10), S, MenuItem(2, 11)}, {1, 2}, {false, true}},
        GroupCase{"Leading", {S, MenuItem(1, 10), MenuItem(2, 11)}, {1, 2}, {true, false}},
        GroupCase{"Trailing", {MenuItem(1, 10), S}, {1}, {false}},
        GroupCase{"Doubled", {MenuItem(1, 10), S, S, MenuItem(2, 11)}, {1, 2}, {false, true}},
        GroupCase{"OnlySeparators", {S, S}, {}, {}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST(MenuBuilder, CaptionsComeFromTheTableByIdOrTheLiteralText)
{
    // The last two items are the edge cases: an empty literal stays empty, and id -1 must not
    // reach Title, which would answer "T-1".
    const std::vector<MenuEntry> entries = CMenuBuilder::Build(
        {MenuItem(1, 10), MenuItem(2, std::string("Literal")), MenuItem(3, std::string()), MenuItem(4, -1)}, Title);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].caption, "T10");
    EXPECT_EQ(entries[0].textId, 10);
    EXPECT_EQ(entries[1].caption, "Literal");
    EXPECT_EQ(entries[1].textId, -1);
    EXPECT_EQ(entries[2].caption, "");
    EXPECT_EQ(entries[3].caption, "");
}

TEST(MenuBuilder, StatusTextComesFromTheDetailPartOfALanguageTextOnly)
{
    // The third argument looks up the status text by id. A literal caption has no id to look up,
    // so its status text stays empty.
    const std::vector<MenuEntry> entries = CMenuBuilder::Build(
        {MenuItem(1, 10), MenuItem(2, std::string("Literal"))}, Title,
        [](int32_t id) { return "D" + std::to_string(id); });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].statusText, "D10");
    EXPECT_EQ(entries[1].statusText, "");
}

TEST(MenuBuilder, StatesAndControlTypeAreThoseOfTheList)
{
    // The two flags are checked, then enabled. The third item sets them differently, so swapping
    // them would fail.
    const std::vector<MenuEntry> entries = CMenuBuilder::Build(
        {MenuItem(1, 10, MenuItem::kButton, true, true), MenuItem(2, 11, MenuItem::kButton, false, false),
         MenuItem(3, 12, MenuItem::kPopup, true, false)},
        Title);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].checked);
    EXPECT_TRUE(entries[0].enabled);
    EXPECT_FALSE(entries[1].checked);
    EXPECT_FALSE(entries[1].enabled);
    EXPECT_EQ(entries[2].controlType, MenuItem::kPopup);
    EXPECT_TRUE(entries[2].checked);
    EXPECT_FALSE(entries[2].enabled);
}

TEST(MenuBuilder, ReservedIdsBecomeNestedGroupsWithTheirOwnCaption)
{
    struct Case {
        int32_t id;
        int32_t text;
    };
    for (const Case c : {Case{51529, 41}, Case{51519, 942}, Case{51517, 1257}, Case{51545, 2933}, Case{51560, 343}}) {
        // The item is given a caption, a check mark and a disabled state so that the test can see
        // all three replaced: id 51529 comes out as "T41", enabled and unchecked. The separator in
        // front still marks the group start.
        const std::vector<MenuEntry> entries =
            CMenuBuilder::Build({S, MenuItem(c.id, std::string("ignored"), MenuItem::kButton, true, false)}, Title);
        ASSERT_EQ(entries.size(), 1u) << c.id;
        EXPECT_EQ(entries[0].kind, MenuEntry::Kind::NestedGroup) << c.id;
        EXPECT_EQ(entries[0].commandId, c.id);
        EXPECT_EQ(entries[0].caption, Title(c.text));
        EXPECT_TRUE(entries[0].beginGroup);
        EXPECT_TRUE(entries[0].enabled);
        EXPECT_FALSE(entries[0].checked);
    }
    EXPECT_FALSE(CMenuBuilder::NestedGroupTextId(51518).has_value());
}

TEST(MenuBuilder, AnEmptyListGivesNoEntry)
{
    EXPECT_TRUE(CMenuBuilder::Build({}, Title).empty());
}

TEST(MenuBuilder, BuilderGuardShowsOneDisabledEntryWhileBusyOrLive)
{
    struct Case {
        bool busy;
        int32_t liveMode;
        std::optional<MenuItem> expected;
    };
    // While busy, mode 1 has its own entry and modes 0 and 2 share another. No value means that
    // nothing blocks the list.
    const Case cases[] = {
        {true, 1, MenuItem::Disabled(51873, 1003)},
        {true, 0, MenuItem::Disabled(51874, 1004)},
        {true, 2, MenuItem::Disabled(51874, 1004)},
        {false, 1, MenuItem::Disabled(51860, 597)},
        {false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMenuBuilder::BuilderGuard(c.busy, c.liveMode), c.expected) << c.busy << " " << c.liveMode;
        if (c.expected) {
            EXPECT_FALSE(c.expected->enabled);
        }
    }
}

} // namespace

TEST(MenuBuilder, WithoutMnemonicDropsEachSingleMarkAndKeepsOneOfADoubledMark)
{
    // "Save && &Close" keeps one mark of the pair and drops the single one. "End&" covers a mark
    // with no character after it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Go &Online", "Go Online"}, {"Save && &Close", "Save & Close"}, {"&&", "&"},
        {"End&", "End"},             {"&A&B", "AB"},                     {"Plain", "Plain"},
    };
    for (const auto& [caption, plain] : cases)
        EXPECT_EQ(WithoutMnemonic(caption), plain) << caption;
}
