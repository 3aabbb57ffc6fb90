// The routers view's context menu by user level, selection and identify
// state, its Ctrl-key commands, the keys left to the grid, and the Edit-menu
// filter.
#include "ui/grids/RoutersViewMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shared by the expected lists, which are compared item by item, so a separator missing or doubled
// fails as a wrong command does.
const MenuItem kSep = MenuItem::Separator();

// Expected from level 0x10000000 on. It opens with a separator of its own, so a menu that starts
// with this block has a separator as its first item.
std::vector<MenuItem> EngineerBlock()
{
    return {kSep,
            MenuItem(51526, 1600), MenuItem(51601, 1605), MenuItem(51525, 1597), kSep,
            MenuItem(51925, 1603), MenuItem(51926, 1604), MenuItem(51927, 1598), kSep,
            MenuItem(51948, 2615), MenuItem(51978, 3290), kSep,
            MenuItem(51869, 1599)};
}

// Expected from level 0x4000000 on. It has no separator at either end, so after the block above
// 51866 follows 51869 directly.
std::vector<MenuItem> InstallerBlock()
{
    return {MenuItem(51866, 1607), MenuItem(51924, 1606), kSep,
            MenuItem(51862, 1602), MenuItem(51863, 1596), MenuItem(51864, 1595)};
}

// Puts the blocks one after another and adds nothing between them; each block brings the
// separators it needs.
std::vector<MenuItem> Join(std::vector<std::vector<MenuItem>> blocks)
{
    std::vector<MenuItem> all;
    for (const auto& block : blocks)
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

TEST(RoutersViewMenuTest, TheLevelTheSelectionAndTheIdentifyStateChooseTheItems)
{
    const std::vector<MenuItem> identify = {MenuItem(51605, 1986)};
    const std::vector<MenuItem> stop = {MenuItem(51602, 592)};
    const std::vector<MenuItem> single = {kSep, MenuItem(51910, 1594)};
    struct Case {
        uint32_t level;
        bool one;
        uint32_t identifyState;
        std::vector<MenuItem> items;
    };
    // The levels lie on both sides of each limit: 0x3FFFFFF is one below 0x4000000, and 0xFFFFFFF
    // is one below 0x10000000. Level 0xFFFFFFFF would be -1 as a signed number and lose both
    // blocks, so the comparison must be unsigned. Identify states 1 and 2 offer 51602, the others
    // 51605.
    const Case cases[] = {
        {0, false, 0, identify},
        {0x3FFFFFF, true, 0, Join({single, identify})},
        {0x4000000, false, 0, Join({InstallerBlock(), identify})},
        {0xFFFFFFF, false, 1, Join({InstallerBlock(), stop})},
        {0x10000000, true, 2, Join({EngineerBlock(), InstallerBlock(), single, stop})},
        {0xFFFFFFFF, false, 3, Join({EngineerBlock(), InstallerBlock(), identify})},
        // Every steady style and idle offer identifying again.
        {0, false, 9, identify},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutersViewMenu::ContextMenuItems(c.level, c.one, c.identifyState), c.items)
            << std::hex << c.level << " " << c.one << " " << c.identifyState;
}

TEST(RoutersViewMenuTest, EveryItemIsAnEnabledUncheckedButtonWithItsLanguageText)
{
    // The highest level with one router selected brings in every block, so each item but 51602 is
    // checked here.
    for (const MenuItem& item : RoutersViewMenu::ContextMenuItems(0xFFFFFFFF, true, 0)) {
        EXPECT_EQ(item.controlType, MenuItem::kButton) << item.commandId;
        EXPECT_FALSE(item.checked) << item.commandId;
        EXPECT_TRUE(item.enabled) << item.commandId;
        EXPECT_TRUE(item.text.empty()) << item.commandId;
        // A separator carries kLiteralText as its text id and no other item does. Buttons leave
        // their text empty and name it by id alone.
        EXPECT_EQ(item.IsSeparator(), item.textId == MenuItem::kLiteralText) << item.commandId;
    }
}

TEST(RoutersViewMenuTest, CtrlKeysStartTheirCommandsAndIdentifyFollowsTheState)
{
    struct Case {
        int key;
        uint32_t identifyState;
        int32_t command;
    };
    // Keys are codes of capital letters. 0x61, a small "a" in ASCII, starts nothing, and only "I"
    // depends on the identify state.
    const Case cases[] = {
        {'B', 0, 51869}, {'C', 0, 51910}, {'E', 0, 51863}, {'F', 0, 51864}, {'L', 0, 51924},
        {'P', 0, 51865}, {'R', 0, 51862}, {'U', 0, 51866},
        {'I', 0, 51605}, {'I', 1, 51602}, {'I', 2, 51602}, {'I', 3, 51605}, {'I', 9, 51605},
        // Keys without a command.
        {'A', 0, 0}, {'D', 0, 0}, {'V', 0, 0}, {'Z', 0, 0}, {0x2E, 0, 0}, {0x61, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutersViewMenu::CtrlKeyCommand(c.key, c.identifyState), c.command)
            << c.key << " state " << c.identifyState;
}

TEST(RoutersViewMenuTest, OnlyNavigationSelectionAndClipboardKeysReachTheGrid)
{
    struct Case {
        int key;
        bool passes;
    };
    // Each range is tested at its edge and just outside, such as 0x21 and 0x28 against 0x20 and
    // 0x29. "C" passes here and also has a Ctrl command of its own; the two functions answer
    // separately.
    const Case cases[] = {
        {0x09, true}, {0x1B, true},
        // Page Up to Down arrow, and their neighbours.
        {0x20, false}, {0x21, true}, {0x24, true}, {0x28, true}, {0x29, false},
        {'A', true}, {'C', true}, {'V', true}, {'X', true},
        {'B', false}, {'E', false}, {'I', false}, {'Z', false},
        // Numeric pad 1 and 3, F7 and F9.
        {0x61, true}, {0x63, true}, {0x60, false}, {0x62, false}, {0x76, true}, {0x78, true}, {0x77, false},
        // Enter, Insert, Delete and the digit 1 are swallowed.
        {0x0D, false}, {0x2D, false}, {0x2E, false}, {0x31, false}, {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoutersViewMenu::PassesToGrid(c.key), c.passes) << std::hex << c.key;
}

TEST(RoutersViewMenuTest, TheEditMenuLosesDeleteAndInPlaceEditWhereverTheyStand)
{
    // 51603 stands first and again in the middle as a popup, so the filter must go by command id
    // and not by kind. 51817 and that popup are neighbours: a loop that stepped on after erasing
    // the first would leave the second.
    std::vector<MenuItem> items = {MenuItem(51603, 10), MenuItem(57634, 11), kSep,
                                   MenuItem(51817, 12), MenuItem(51603, 13, MenuItem::kPopup),
                                   MenuItem(51816, 14), MenuItem(51818, 15)};
    // Changes the list in place. The separator and the remaining items keep their order.
    RoutersViewMenu::FilterEditMenu(items);
    EXPECT_EQ(items, (std::vector<MenuItem>{MenuItem(57634, 11), kSep, MenuItem(51816, 14), MenuItem(51818, 15)}));
}

} // namespace
