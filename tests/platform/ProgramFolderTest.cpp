#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(ProgramFolder, FindsTheBuildsResourceFolderOrTheOverride)
{
    EXPECT_TRUE(std::filesystem::exists(platform::GetProgramFolder() + "/platform_tests"));
    const std::string found = platform::GetResourceFolder();
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(found) / "lang"));

    setenv("TESSARY_RESOURCES", "/some/where", 1);
    EXPECT_EQ(platform::GetResourceFolder(), "/some/where");
    unsetenv("TESSARY_RESOURCES");
}
