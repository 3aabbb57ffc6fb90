/*
 * Checks that CControlWizards maps three menu commands to group wizards and leaves other commands
 * alone. A recording implementation is installed through SetGroupWizards before each test, so a
 * command opens no real sheet but leaves its type, start value, groups and title to be compared.
 * The English language file is loaded first, since the titles are compared with its texts.
 */
#include "ui/shell/ControlWizards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "ui/kit/GroupWizards.h"

namespace {

// The wizards as the test answers them, keeping every start.
class RecordingWizards : public IGroupWizards {
public:
    struct Run {
        int type;
        int startValue;
        std::vector<uint32_t> groups;
        std::string title;
    };
    bool RunWizard(int type, int startValue, const std::vector<uint32_t>& groups, std::vector<WizardResult>&,
                   const std::string& title) override
    {
        // Copies the arguments, so they can be read after the call; the results are left
        // untouched.
        runs.push_back({type, startValue, groups, title});
        return true;
    }
    void ConfigureDropWizard(int, int, const std::vector<uint32_t>&, std::vector<WizardResult>&) override {}
    bool RunDropWizard(int, const std::string&, std::vector<WizardResult>&) override { return false; }
    int SelectWizard(int) override { return -1; }
    std::vector<Run> runs;
};

class ControlWizardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
        SetGroupWizards(&wizards);
    }
    // Unhooks the recorder while it still exists: it is a member and goes with the fixture.
    void TearDown() override { SetGroupWizards(nullptr); }
    RecordingWizards wizards;
};

TEST_F(ControlWizardsTest, EachMenuCommandRunsItsAreaWizardOverNoGroup)
{
    struct Case {
        int32_t command;
        int type;
        const char* title;
    };
    const Case cases[] = {{51916, 3, "Room Partition Wizard"},
                          {51917, 4, "Stairwell Wizard"},
                          {51918, 5, "Corridor Wizard"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared per command, so that the size check below sees this start alone.
        wizards.runs.clear();
        EXPECT_TRUE(CControlWizards::RunWizardCommand(c.command));
        ASSERT_EQ(wizards.runs.size(), 1u);
        EXPECT_EQ(wizards.runs[0].type, c.type);
        EXPECT_EQ(wizards.runs[0].startValue, 123);
        EXPECT_TRUE(wizards.runs[0].groups.empty());
        EXPECT_EQ(wizards.runs[0].title, c.title);
    }
    wizards.runs.clear();
    // 51915 and 51919 lie just outside the three commands, which catches a range taken too wide.
    for (int32_t other : {51915, 51919, 51941}) {
        EXPECT_FALSE(CControlWizards::RunWizardCommand(other)) << other;
    }
    EXPECT_TRUE(wizards.runs.empty());
}

TEST_F(ControlWizardsTest, TheMenuNamesTheThreeWizards)
{
    const std::vector<MenuItem> items = CControlWizards::Items(MenuGroupState{});
    ASSERT_EQ(items.size(), 4u);
    const char* const names[] = {"Room Partition Wizard", "Stairwell Wizard", "Corridor Wizard"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].commandId, 51916 + static_cast<int32_t>(i));
        EXPECT_EQ(GetLang().GetText(static_cast<uint32_t>(items[i].textId)), names[i]);
    }
    // An entry with command 0 follows the three wizards.
    EXPECT_EQ(items[3].commandId, 0);
}

} // namespace
