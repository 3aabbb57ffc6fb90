/*
 * Drives the folder functions through environment variables that point into the test home, then
 * starts a real profile to confirm that its file lands in the folder those functions gave. The
 * machine profile is tried twice: once with a system folder that can be made, and once with one
 * that cannot, where a Machine folder under the user's data takes over.
 */
#include "settings/ProfileFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/MachineProfile.h"
#include "settings/UserProfile.h"
#include "tests/settings/ProfileTestHome.h"
#include "tests/support/LogCapture.h"

namespace {

class ProfileFoldersTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    ProfileTestHome home;
};

TEST_F(ProfileFoldersTest, UserProfilesLiveInTheDataFolder)
{
    EXPECT_EQ(GetProfileBaseFolder(), home.folder / "data");
    CUserProfile user;
    ASSERT_EQ(user.Start(), 0);
    EXPECT_EQ(user.GetFilePath(), home.folder / "data/Brenik/Tessary/CurrentUser.json");
    EXPECT_TRUE(std::filesystem::exists(user.GetFilePath()));

    // Without XDG_DATA_HOME the data folder is under the home.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetUserProfileFolder(GetProfileBaseFolder()), home.folder / ".local/share/Brenik/Tessary");
}

TEST_F(ProfileFoldersTest, MachineProfilesLiveInTheSystemFolderWhileItCanBeWritten)
{
    const std::string system = home.folder / "system/Brenik/Tessary";
    setenv(kMachineProfileFolderVariable, system.c_str(), 1);
    EXPECT_EQ(GetMachineProfileFolder(GetProfileBaseFolder()), system);
    CMachineProfile machine;
    ASSERT_EQ(machine.Start(), 0);
    EXPECT_EQ(machine.GetFilePath(), system + "/LocalMachine.json");
    EXPECT_TRUE(LinesContaining("Failed to get Common AppData folder").empty());
}

TEST_F(ProfileFoldersTest, MachineProfilesFallBackToTheUsersFolder)
{
    // A plain file cannot hold subfolders, so creating a folder under blocker fails even for a
    // user whom permission bits would not stop.
    WriteText(home.folder / "blocker", "a file where a folder should be");
    setenv(kMachineProfileFolderVariable, (home.folder / "blocker/Brenik/Tessary").c_str(), 1);
    const std::string fallback = home.folder / "data/Brenik/Tessary/Machine";
    EXPECT_EQ(GetMachineProfileFolder(GetProfileBaseFolder()), fallback);
    // Counted before Start, so the single line belongs to the one folder lookup above.
    EXPECT_EQ(LinesContaining("Failed to get Common AppData folder").size(), 1u);
    CMachineProfile machine;
    ASSERT_EQ(machine.Start(), 0);
    EXPECT_EQ(machine.GetFilePath(), fallback + "/LocalMachine.json");
    EXPECT_EQ(machine.GetProductName(), "Tessary");
    EXPECT_TRUE(std::filesystem::exists(fallback + "/LocalMachine.json"));
}

} // namespace
