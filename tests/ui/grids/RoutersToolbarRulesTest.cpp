// The routers pane's toolbar: its buttons by user level, its texts, the
// commands' states and the scripts' argument vectors.
#include "ui/grids/RoutersToolbarRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/Lang.h"

namespace {

using R = RoutersToolbarRules;

std::vector<int32_t> ShownCommands(uint32_t userMode)
{
    std::vector<int32_t> shown;
    for (const R::ToolbarRow& row : R::ToolbarRows())
        if (R::IsShown(row, userMode))
            shown.push_back(row.commandId);
    return shown;
}

TEST(RoutersToolbarRulesTest, TheOlderRoutersButtonIsShownFromTheCommissioningLevelOnly)
{
    const std::vector<int32_t> always = {51935, 51936, 51937, 51938, 51941, 51939};
    std::vector<int32_t> all = always;
    all.push_back(51940);
    struct Case {
        uint32_t userMode;
        std::vector<int32_t> shown;
    };
    const Case cases[] = {
        {0x1000000, always}, {0x2000000, always}, {0x3FFFFFF, always},
        {0x4000000, all},    {0x8000000, all},    {0x80000000, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userMode);
        EXPECT_EQ(ShownCommands(c.userMode), c.shown);
    }
}

TEST(RoutersToolbarRulesTest, OnlyTheHoldButtonBeginsAGroupAndEveryButtonHasItsPictureAndText)
{
    struct Expected {
        int32_t command;
        uint32_t icon;
        uint32_t text;
    };
    const Expected expected[] = {{51935, 6006, 1578}, {51936, 6002, 1575}, {51937, 1315, 1579}, {51938, 6008, 1574},
                                 {51941, 1271, 1576}, {51939, 6009, 1577}, {51940, 1904, 1580}};
    ASSERT_EQ(R::ToolbarRows().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const R::ToolbarRow& row = R::ToolbarRows()[i];
        SCOPED_TRACE(row.commandId);
        EXPECT_EQ(row.commandId, expected[i].command);
        EXPECT_EQ(row.iconResourceId, expected[i].icon);
        EXPECT_EQ(row.textId, expected[i].text);
        EXPECT_EQ(row.beginGroup, i == 0);
        ASSERT_TRUE(R::RowOf(row.commandId).has_value());
        EXPECT_EQ(R::RowOf(row.commandId)->textId, row.textId);
    }
    EXPECT_FALSE(R::RowOf(51942).has_value());
    EXPECT_FALSE(R::RowOf(51863).has_value());
}

TEST(RoutersToolbarRulesTest, TheEnglishFileNamesEveryButton)
{
    ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    for (const R::ToolbarRow& row : R::ToolbarRows()) {
        SCOPED_TRACE(row.commandId);
        EXPECT_FALSE(GetLang().GetTextA(row.textId).empty());
    }
}

TEST(RoutersToolbarRulesTest, EachCommandIsEnabledFromItsLevelAndTheOlderRoutersCheckFollowsBit15)
{
    struct Case {
        const char* what;
        int32_t command;
        uint32_t userMode;
        uint32_t flags;
        bool enabled;
        std::optional<bool> checked;
    };
    const Case cases[] = {
        {"ARP cache below the factory level", 51938, 0xFFFFFFF, 0, false, std::nullopt},
        {"ARP cache at the factory level", 51938, 0x10000000, 0, true, std::nullopt},
        {"ipconfig below the engineer level", 51939, 0x1FFFFFF, 0, false, std::nullopt},
        {"ipconfig at the engineer level", 51939, 0x2000000, 0, true, std::nullopt},
        {"interfaces below the engineer level", 51941, 0x1000000, 0, false, std::nullopt},
        {"interfaces above the engineer level", 51941, 0x4000000, 0, true, std::nullopt},
        {"older routers below the level, flag set", 51940, 0x2000000, 0x8000, false, true},
        {"older routers at the level, flag clear", 51940, 0x4000000, 0x7FFF, true, false},
        {"older routers at the level, flag set", 51940, 0x4000000, 0x8000 | 0x4, true, true},
        {"older routers, other bits only", 51940, 0x10000000, 0xFFFF7FFF, true, false},
        {"hold keeps its own check", 51935, 0x1000000, 0x8000, true, std::nullopt},
        {"refresh at the lowest level", 51936, 0x1000000, 0, true, std::nullopt},
        {"announce at the lowest level", 51937, 0x1000000, 0, true, std::nullopt},
        {"a command of the range without a button", 51945, 0, 0x8000, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const R::CommandState state = R::State(c.command, c.userMode, c.flags);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, c.checked);
    }
}

TEST(RoutersToolbarRulesTest, TheScriptsRunByTheShellFromTheProgramFolderAsOneArgument)
{
    struct Case {
        int32_t command;
        std::string folder;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {51938, "/opt/tessary", {"sh", "/opt/tessary/clear_arp_cache.bat"}},
        {51939, "/opt/tessary", {"sh", "/opt/tessary/ipconfig.bat"}},
        {51939, "/home/a b/$(rm -rf x);", {"sh", "/home/a b/$(rm -rf x);/ipconfig.bat"}},
        {51938, "", {"sh", "./clear_arp_cache.bat"}},
        {51937, "/opt/tessary", {}},
        {51940, "/opt/tessary", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(R::ScriptArguments(c.command, c.folder), c.arguments);
    }
    EXPECT_EQ(R::ScriptName(51938), "clear_arp_cache.bat");
    EXPECT_EQ(R::ScriptName(51939), "ipconfig.bat");
    EXPECT_EQ(R::ScriptName(51941), "");
}

} // namespace
