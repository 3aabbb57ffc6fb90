#include "platform/FileTimes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

TEST(FileTimes, CreationTimeOfANewFolder)
{
    TempFolder temp;
    const std::string folder = temp.path + "/new";
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    fs::create_directory(folder);
    const int64_t after = static_cast<int64_t>(std::time(nullptr));

    int64_t created = -1;
    ASSERT_TRUE(platform::GetFileCreationTime(folder, created));
    EXPECT_GE(created, before - 1);
    EXPECT_LE(created, after + 1);

    int64_t untouched = 12345;
    EXPECT_FALSE(platform::GetFileCreationTime(temp.path + "/missing", untouched));
    EXPECT_EQ(untouched, 12345);
}

TEST(FileTimes, BirthTimeWinsOverAnOlderModificationTime)
{
    TempFolder temp;
    const std::string folder = temp.path + "/dated";
    fs::create_directory(folder);
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);

    struct statx info {};
    ASSERT_EQ(statx(AT_FDCWD, folder.c_str(), 0, STATX_BTIME, &info), 0);
    const bool hasBirthTime = (info.stx_mask & STATX_BTIME) != 0;

    int64_t created = 0;
    ASSERT_TRUE(platform::GetFileCreationTime(folder, created));
    if (hasBirthTime) {
        EXPECT_EQ(created, info.stx_btime.tv_sec);
        EXPECT_NE(created, 1000000000);
    } else {
        EXPECT_EQ(created, 1000000000); // no birth time here: the modification time stands in
    }
}

} // namespace
