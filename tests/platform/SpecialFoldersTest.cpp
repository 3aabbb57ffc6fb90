/*
 * Checks how the user's home, data and config folders follow from the environment. The table test
 * sets or removes HOME and the two XDG variables for each row and compares both derived folders;
 * the second test removes HOME and compares with the passwd entry of the current user.
 */
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void SetOrUnset(const char* name, const char* value)
{
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// Each test runs in its own process, so the environment is the test's own.
TEST(SpecialFolders, FollowTheXdgRules)
{
    const struct {
        const char* home;
        const char* data;   // XDG_DATA_HOME, null: unset
        const char* config; // XDG_CONFIG_HOME, null: unset
        const char* expectedData;
        const char* expectedConfig;
    } cases[] = {
        {"/home/u", nullptr, nullptr, "/home/u/.local/share", "/home/u/.config"},
        {"/home/u/", "", "", "/home/u/.local/share", "/home/u/.config"},
        {"/home/u", "/xdg/data/", "/xdg/conf", "/xdg/data", "/xdg/conf"},
        // A relative value is not a base folder and is ignored.
        {"/home/u", "data", "conf", "/home/u/.local/share", "/home/u/.config"},
        {"/", nullptr, nullptr, "/.local/share", "/.config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home) + " " + (c.data ? c.data : "(unset)"));
        setenv("HOME", c.home, 1);
        // Null removes the variable, so a value from the row before or from the caller's
        // environment cannot leak into this row.
        SetOrUnset("XDG_DATA_HOME", c.data);
        SetOrUnset("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(platform::GetUserDataFolder(), c.expectedData);
        EXPECT_EQ(platform::GetUserConfigFolder(), c.expectedConfig);
    }
}

TEST(SpecialFolders, WithoutHomeTheUserDatabaseGivesIt)
{
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    std::string home = entry->pw_dir;
    // A lone "/" is kept, so a root home compares as "/" and not as an empty string.
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    EXPECT_EQ(platform::GetHomeFolder(), home);
    // A home of "/" must give "/.local/share", not "//.local/share".
    EXPECT_EQ(platform::GetUserDataFolder(), (home == "/" ? "" : home) + "/.local/share");
}

} // namespace
