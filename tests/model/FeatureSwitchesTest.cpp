/*
 * Checks two switches that are computed from option words held in shared objects. A test writes
 * the words through the setters, asks the switch and compares the answer. The fixture notes the
 * words before the test body and writes them back after it, so the order of the tests does not
 * matter.
 */
#include "model/FeatureSwitches.h"

#include <gtest/gtest.h>

#include "model/ApplicationState.h"
#include "model/SystemOptions.h"

namespace {

// The switches read the shared option words: each test puts back what it found.
class FeatureSwitchesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        GetApplicationState().SetUserMode(userMode);
        GetSystemOptions().SetExperimentalOptions(experimental);
        GetSystemOptions().SetDialogPreferences(dialogs);
    }
    // These initialisers run when the fixture is built, before the test body changes a word.
    uint32_t userMode = GetApplicationState().GetUserMode();
    uint32_t experimental = GetSystemOptions().GetExperimentalOptions();
    uint32_t dialogs = GetSystemOptions().GetDialogPreferences();
};

TEST_F(FeatureSwitchesTest, TheGroupDropWizardNeedsTheUserModeAndItsOption)
{
    // 0x3FFFFFF sets the 26 bits below 0x4000000 and is still refused; 0xFFFFFFFE sets all option
    // bits except bit 0.
    struct Case {
        uint32_t userMode;
        uint32_t experimental;
        bool enabled;
    } cases[] = {
        {0x4000000, 0x1, true},  {0x7FFFFFFF, 0xFFFFFFFF, true}, {0x3FFFFFF, 0x1, false},
        {0x4000000, 0x0, false}, {0x4000000, 0xFFFFFFFE, false},
    };
    for (const Case& c : cases) {
        GetApplicationState().SetUserMode(c.userMode);
        GetSystemOptions().SetExperimentalOptions(c.experimental);
        EXPECT_EQ(FeatureSwitches::IsGroupDropWizardEnabled(), c.enabled) << std::hex << c.userMode << " " << c.experimental;
    }
}

TEST_F(FeatureSwitchesTest, TheDefaultEventChoiceIsBitOneOfTheDialogPreferences)
{
    // Bit 1 is set in the other word, so a switch that read the wrong word would fail the first
    // check.
    GetSystemOptions().SetExperimentalOptions(0x2);
    GetSystemOptions().SetDialogPreferences(0xFFFFFFFD);
    EXPECT_FALSE(FeatureSwitches::UsesDefaultEventChoice());
    GetSystemOptions().SetDialogPreferences(0x2);
    EXPECT_TRUE(FeatureSwitches::UsesDefaultEventChoice());
}

} // namespace
