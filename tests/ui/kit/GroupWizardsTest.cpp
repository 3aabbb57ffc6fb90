// The wizards' stand-in, until the configuration wizards install themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BigSceneType.h"
#include "tests/support/LogCapture.h"
#include "ui/kit/GroupWizards.h"

namespace {

TEST(GroupWizardsStandIn, LogsThatTheWizardsAreMissingAndAnswersCancel)
{
    FakeDiagnosticReader& reader = CaptureLog();
    std::vector<WizardResult> results;
    // A false return with no results looks to the caller like a wizard the user cancelled, so
    // nothing gets changed.
    EXPECT_FALSE(GetGroupWizards().RunWizard(0, 2, {5, 7}, results, "Group accelerators"));
    EXPECT_TRUE(results.empty());
    // Here cancelling is -1, since the other answers would be a choice of wizard.
    EXPECT_EQ(GetGroupWizards().SelectWizard(4), -1);
    size_t lines = 0;
    for (const std::string& line : reader.Lines())
        if (line.find("configuration wizards are not there yet") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 2u) << "one line for each";
}

TEST(GroupWizardsStandIn, ADropWizardProposesOneEntryBetweenItsGroupsAndIsNotShown)
{
    FakeDiagnosticReader& reader = CaptureLog();
    std::vector<WizardResult> entries;
    // With two groups the first becomes the trigger's and the second the action's: {5, 7} proposes
    // 5 acting on 7. The group is read back through BigSceneType because the entry holds packed
    // scene words.
    GetGroupWizards().ConfigureDropWizard(2, 2, {5, 7}, entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(BigSceneType(entries[0].trigger).Group(), 5);
    EXPECT_EQ(BigSceneType(entries[0].action).Group(), 7);
    // A conditionRef of -1 is expected in the proposed entry.
    EXPECT_EQ(entries[0].conditionRef, -1);
    // A sensor's wizard has its group on both sides.
    std::vector<WizardResult> sensor;
    GetGroupWizards().ConfigureDropWizard(1, 4, {9}, sensor);
    ASSERT_EQ(sensor.size(), 1u);
    EXPECT_EQ(BigSceneType(sensor[0].trigger).Group(), 9);
    EXPECT_EQ(BigSceneType(sensor[0].action).Group(), 9);

    // Running it logs the wizard number and title and returns false, so the proposal made above
    // counts as not confirmed.
    EXPECT_FALSE(GetGroupWizards().RunDropWizard(2, "DnD Group On Group", entries));
    bool logged = false;
    for (const std::string& line : reader.Lines())
        logged = logged || line.find("drop wizard 2 \"DnD Group On Group\"") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
