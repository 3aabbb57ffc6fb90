/*
 * Checks the display options of a command bar: the tip text and icon size that follow from them,
 * and the text form in which they are kept. Stored writes that form and Read applies it to an
 * existing object, changing only the options whose pairs it can use.
 */
#include "ui/shell/CommandBarOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

TEST(CommandBarOptionsTest, TipsFollowTheOptions)
{
    struct Case {
        bool screenTips;
        bool shortcutsInTips;
        std::vector<std::string> keys;
        std::string tip;
    };
    // Only the first shortcut goes into the tip, and without any shortcut the brackets are left
    // out too. Screen tips turned off win over shortcutsInTips and give an empty text.
    const Case cases[] = {
        {true, false, {"Ctrl+N"}, "New"},
        {true, true, {"Ctrl+N", "Ctrl+Shift+N"}, "New (Ctrl+N)"},
        {true, true, {}, "New"},
        {false, true, {"Ctrl+N"}, ""},
        {false, false, {}, ""},
    };
    for (const Case& c : cases) {
        CCommandBarOptions options;
        options.screenTips = c.screenTips;
        options.shortcutsInTips = c.shortcutsInTips;
        EXPECT_EQ(options.Tip("New", c.keys), c.tip) << c.screenTips << c.shortcutsInTips << c.keys.size();
    }
    CCommandBarOptions options;
    EXPECT_EQ(options.IconSize(), 32) << "large icons unless turned off";
    options.largeIcons = false;
    EXPECT_EQ(options.IconSize(), 16);
}

TEST(CommandBarOptionsTest, TheKeptFormReadsBackAndBadTextIsLoggedAndSkipped)
{
    CCommandBarOptions edited;
    edited.largeIcons = false;
    edited.screenTips = false;
    edited.shortcutsInTips = true;
    CCommandBarOptions read;
    ASSERT_TRUE(read.Read(edited.Stored()));
    EXPECT_EQ(read, edited);

    struct Case {
        const char* name;
        std::string text;
        bool read;
        CCommandBarOptions options; // after reading into the defaults
        bool logged;
    };
    CCommandBarOptions smallIcons;
    smallIcons.largeIcons = false;
    // In the last text only LargeIcons=0 is used. The values 2 and yes, a name without a value, an
    // unknown name and an empty pair are skipped and logged, yet Read still returns true.
    const Case cases[] = {
        {"nothing kept", "", false, {}, false},
        {"no version", "LargeIcons=0", false, {}, true},
        {"another version", "2;LargeIcons=0", false, {}, true},
        {"far too long", "1;" + std::string(CCommandBarOptions::kMaxStoredLength, 'x'), false, {}, true},
        {"bad pairs skipped", "1;LargeIcons=0,ScreenTips=2,ShortcutsInTips,Other=1,,ScreenTips=yes", true, smallIcons,
         true},
    };
    for (const Case& c : cases) {
        CaptureLog();
        CCommandBarOptions options;
        EXPECT_EQ(options.Read(c.text), c.read) << c.name;
        EXPECT_EQ(options, c.options) << c.name;
        EXPECT_EQ(!LinesContaining("CCommandBarOptions::Read").empty(), c.logged) << c.name;
    }
}
