/*
 * Builds the tree's context menu and the Upload menu and checks each entry's caption against the
 * language text listed for its command in a table. The caption must also read as a command in
 * title case, which catches a text number that points at a progress message.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/shell/ControlUpload.h"
#include "foundation/MnemonicText.h"
#include "ui/shell/MenuBuilder.h"
#include "ui/trees/XTreeContextMenu.h"

namespace {

// The caption text each command of these menus is given.
const std::map<int32_t, int32_t> kCaptionTextOf = {
    // the device tree's context menu
    {51529, 41}, {51866, 1607}, {51560, 343}, {52038, 3057}, {51460, 965}, {51517, 1257}, {51675, 3069},
    {51676, 3070},
    // the Upload menu
    {51700, 779}, {51701, 781}, {51702, 785}, {51703, 786}, {51705, 1948}, {51714, 1903}, {51709, 1949},
    {51710, 1958}, {51711, 1960}, {51712, 1961}, {51713, 1959}, {51715, 1901}, {51716, 1902}, {51717, 1899},
    {51718, 1900},
};

// A menu caption names a command in title case ("Copy All Logic to All Routers");
// "Exporting system to a folder tree" reads as a message about work under way.
bool ReadsAsACommand(const std::string& caption)
{
    static const std::set<std::string> small = {"a", "an", "the", "to", "of", "on", "in", "for", "and",
                                                "or", "with", "from", "by", "as", "at", "into"};
    // The mnemonic mark is taken out first, as it could otherwise stand in front of a word's first
    // letter and hide its case.
    std::istringstream words(WithoutMnemonic(caption));
    std::string word;
    bool first = true;
    while (words >> word) {
        const bool lower = word[0] >= 'a' && word[0] <= 'z';
        // Small words may be lower case except at the start. "Copy All Logic to All Routers"
        // passes, while "Exporting system to a folder tree" fails at "system". Only a to z count
        // as lower case, so a word starting with a digit or bracket passes.
        if (lower && (first || small.count(word) == 0))
            return false;
        first = false;
    }
    // first is still true when there was no word at all, so an empty caption fails.
    return !first;
}

std::vector<MenuEntry> TreeContextMenu()
{
    CXTreeContextMenu::Facts facts;
    facts.userMode = 0x10000000;
    facts.hasNode = true;
    facts.single = true;
    facts.liveRouterOrRoot = true;
    facts.supportsHistory = true;
    facts.insertable = true;
    std::vector<MenuItem> items;
    CXTreeContextMenu::BuildContextMenuItems(facts, items, {});
    return CMenuBuilder::Build(items);
}

} // namespace

TEST(CommandCaptions, EachMenuShowsItsCommandsOwnCaptionTexts)
{
    const std::vector<std::pair<const char*, std::vector<MenuEntry>>> menus = {
        {"tree context menu", TreeContextMenu()},
        {"Upload menu", CMenuBuilder::Build(CControlUpload::Items())},
    };
    for (const auto& [name, entries] : menus) {
        SCOPED_TRACE(name);
        // Without this check an empty menu would pass, since the loop below would have nothing to
        // compare.
        ASSERT_FALSE(entries.empty());
        for (const MenuEntry& entry : entries) {
            SCOPED_TRACE(entry.commandId);
            const auto expected = kCaptionTextOf.find(entry.commandId);
            // This has to be an ASSERT, because the iterator is dereferenced in the next check. A
            // command added to either menu therefore needs a row in the table.
            ASSERT_NE(expected, kCaptionTextOf.end()) << "a command the table does not know";
            EXPECT_EQ(entry.caption, CMenuBuilder::LanguageTitle(expected->second));
            EXPECT_TRUE(ReadsAsACommand(entry.caption)) << entry.caption;
        }
    }
}
