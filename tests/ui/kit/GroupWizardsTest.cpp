// The wizards' stand-in, until the configuration wizards install themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "ui/kit/GroupWizards.h"

namespace {

TEST(GroupWizardsStandIn, LogsThatTheWizardsAreMissingAndAnswersCancel)
{
    FakeDiagnosticReader& reader = CaptureLog();
    std::vector<WizardResult> results;
    EXPECT_FALSE(GetGroupWizards().RunWizard(0, 2, {5, 7}, results, "Group accelerators"));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(GetGroupWizards().SelectWizard(4), -1);
    size_t lines = 0;
    for (const std::string& line : reader.Lines())
        if (line.find("configuration wizards are not there yet") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 2u) << "one line for each";
}

} // namespace
