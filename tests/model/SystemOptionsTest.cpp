#include "model/SystemOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "settings/UserProfile.h"
#include "tests/support/TempFolder.h"

namespace {

// A user profile of the test's own, in a fresh home (the process-wide one may
// already have been built from the real home).
class SystemOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("HOME", home.path.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    }
    void WriteUserProfile(const std::string& entries)
    {
        const std::filesystem::path folder = home.Path() / "data/Brenik/Tessary";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "CurrentUser.json", std::ios::binary) << "{\"BrenikProfile\": {" << entries << "}}";
    }

    TempFolder home{"options"};
};

std::string Entry(const char* name, const char* json)
{
    return std::string("\"") + name + "\": {\"value\": " + json + ", \"default\": \"\", \"documentation\": \"\"}";
}

TEST_F(SystemOptionsTest, HoldTheirInitialValuesUntilLoaded)
{
    const SystemOptions options;
    EXPECT_EQ(options.GetPreferences(), 0u);
    EXPECT_EQ(options.GetMorePreferences(), 0x120155u);
    EXPECT_EQ(options.GetExperimentalOptions(), 0u);
    EXPECT_EQ(options.GetDialogPreferences(), 0u);
    EXPECT_EQ(GetSystemOptions().GetMorePreferences(), 0x120155u);
}

TEST_F(SystemOptionsTest, LoadReadsTheFourWordsWithTheirDefaults)
{
    // "ExperiementalOptions" is spelt as stored; it is absent here and keeps its default.
    WriteUserProfile(Entry("Preferences", "\"0x40000000\"") + "," + Entry("More Preferences", "\"32768\"") + "," +
                     Entry("Dialog Preferences", "7") + "," + Entry("ExperimentalOptions", "\"5\""));
    CUserProfile profile;
    ASSERT_EQ(profile.Start(), 0);
    SystemOptions options;
    options.LoadFrom(profile);
    EXPECT_EQ(options.GetPreferences(), 0x40000000u);
    EXPECT_EQ(options.GetMorePreferences(), 0x8000u);
    EXPECT_EQ(options.GetExperimentalOptions(), 0u);
    EXPECT_EQ(options.GetDialogPreferences(), 7u);
}

TEST_F(SystemOptionsTest, LoadWithoutTheEntriesGivesTheProfileDefaults)
{
    CUserProfile profile;
    ASSERT_EQ(profile.Start(), 0);
    SystemOptions options;
    options.LoadFrom(profile);
    EXPECT_EQ(options.GetPreferences(), 0x8000A090u);
    EXPECT_EQ(options.GetMorePreferences(), 0x120155u);
    EXPECT_EQ(options.GetExperimentalOptions(), 0u);
    EXPECT_EQ(options.GetDialogPreferences(), 0u);
}

} // namespace
