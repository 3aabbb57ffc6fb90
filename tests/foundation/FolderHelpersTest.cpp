#include "foundation/FolderHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, size_t bytes = 1) { std::ofstream(path) << std::string(bytes, 'x'); }

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

size_t AssertLines() { return LinesContaining("Assert in file Win32File.cpp line").size(); }

struct SplitCase {
    const char* path;
    bool backslash;
    bool keep;
    bool result;
    const char* directory;
    const char* baseName;
    const char* extension; // "old" when left untouched
};

TEST(SplitPath, SplitsAtTheLastSeparatorAndTheLastDot)
{
    const SplitCase cases[] = {
        {"/a/b.c.txt", false, false, true, "/a", "b.c", "txt"},
        {"/a/b.c.txt", false, true, true, "/a", "b.c.txt", "txt"},
        {"/a/readme", false, false, true, "/a", "readme", "old"},
        {"/a.d/readme", false, false, true, "/a.d", "readme", "old"},
        {"/a/b.", false, false, true, "/a", "b", ""},
        {"/b.txt", false, false, true, "", "b", "txt"},
        {"readme.txt", false, false, false, "old", "old", "old"},
        {"C:\\a\\b.c.txt", true, false, true, "C:\\a", "b.c", "txt"},
        {"C:\\a\\b.c.txt", false, false, false, "old", "old", "old"},
        {"/x/C:\\a\\b.txt", false, false, true, "/x", "C:\\a\\b", "txt"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::string directory = "old";
        std::string baseName = "old";
        std::string extension = "old";
        EXPECT_EQ(SplitPath(c.path, directory, baseName, extension, c.backslash, c.keep), c.result);
        EXPECT_EQ(directory, c.directory);
        EXPECT_EQ(baseName, c.baseName);
        EXPECT_EQ(extension, c.extension); // replaced, never appended to
    }
}

TEST(GetFileExtension, GivesTheTextAfterTheLastDotOfTheName)
{
    CaptureLog();
    const struct {
        const char* path;
        const char* extension;
        size_t asserts;
    } cases[] = {
        {"/a/b.c.txt", "txt", 0}, {"b.json", "json", 0}, {"/a/b.", "", 0},
        {"/a/readme", "", 1},     {"/a.d/readme", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TestReader().Clear();
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
        EXPECT_EQ(AssertLines(), c.asserts);
    }
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    TempFolder temp;
};

TEST_F(Folders, FindFilesListsOnlyFilesOfTheExtensionInAnyCase)
{
    WriteFile(temp / "en.lng");
    WriteFile(temp / "DE.LNG");
    WriteFile(temp / "fr.Lng");
    WriteFile(temp / "notes.txt");
    WriteFile(temp / "lng");
    WriteFile(temp / "it.lngx");
    fs::create_directory(temp / "folder.lng");

    std::vector<std::string> names = {"left over"};
    ASSERT_TRUE(FindFiles(temp.path, names, true, "lng"));
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"DE.LNG", "en.lng", "fr.Lng"}));

    ASSERT_TRUE(FindFiles(temp.path, names, false, "txt"));
    EXPECT_EQ(names, std::vector<std::string>{temp / "notes.txt"});

    EXPECT_EQ(CountFiles(temp.path, "*"), 6u); // every file, with or without a dot; no folders
    EXPECT_EQ(CountFiles(temp.path, "LNG"), 3u);
    EXPECT_EQ(AssertLines(), 0u);
}

TEST_F(Folders, FindFilesOnEmptyOrMissingFolders)
{
    std::vector<std::string> names = {"left over"};
    EXPECT_FALSE(FindFiles("", names, true, "lng"));
    EXPECT_EQ(names, std::vector<std::string>{"left over"});
    EXPECT_TRUE(FindFiles(temp / "missing", names, true, "lng"));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(CountFiles("", "*"), 0u);
}

TEST_F(Folders, FindFilesReportsAnEntryItCannotRead)
{
    WriteFile(temp / "good.json");
    ASSERT_EQ(symlink((temp / "gone.json").c_str(), (temp / "dangling.json").c_str()), 0);
    std::vector<std::string> names;
    ASSERT_TRUE(FindFiles(temp.path, names, true, "json"));
    EXPECT_EQ(names, std::vector<std::string>{"good.json"});
    EXPECT_EQ(AssertLines(), 1u);
}

TEST_F(Folders, ListFolderEntriesKeepsFoldersAndSkipsHiddenNames)
{
    WriteFile(temp / "a.txt");
    WriteFile(temp / "_draft.txt");
    WriteFile(temp / ".hidden");
    fs::create_directory(temp / "Child");
    fs::create_directory(temp / "_private");

    std::vector<FolderEntry> entries = {{true, "left over"}};
    ASSERT_TRUE(ListFolderEntries(temp.path, entries, "*"));
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& x, const FolderEntry& y) { return x.fullPath < y.fullPath; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fullPath, temp / "Child");
    EXPECT_FALSE(entries[0].isFile);
    EXPECT_EQ(entries[1].fullPath, temp / "a.txt");
    EXPECT_TRUE(entries[1].isFile);

    ASSERT_TRUE(ListFolderEntries(temp.path, entries, "TXT"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].fullPath, temp / "a.txt");
    EXPECT_FALSE(ListFolderEntries("", entries, "*"));
}

TEST_F(Folders, CreateDirectoryPathCreatesEveryMissingParent)
{
    EXPECT_TRUE(CreateDirectoryPath(temp / "x/y/z"));
    EXPECT_TRUE(fs::is_directory(temp / "x/y/z"));
    EXPECT_TRUE(CreateDirectoryPath(temp / "x/y/z")); // already there
    EXPECT_TRUE(CreateDirectoryPath(temp / "p/q/"));   // a trailing separator
    EXPECT_TRUE(fs::is_directory(temp / "p/q"));
    EXPECT_TRUE(CreateDirectoryPath(temp / "m//n"));
    EXPECT_TRUE(fs::is_directory(temp / "m/n"));

    WriteFile(temp / "file");
    EXPECT_FALSE(CreateDirectoryPath(temp / "file"));
    EXPECT_FALSE(CreateDirectoryPath(temp / "file/sub"));
    EXPECT_FALSE(CreateDirectoryPath(""));
}

TEST_F(Folders, CreateDirectoryPathFromManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> results(8, 0);
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = CreateDirectoryPath(temp / "a/b/c/d/e/f") ? 1 : 0; });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(results, std::vector<int>(8, 1));
}

TEST_F(Folders, GetFolderSizeAddsAllFilesAndFindsOldTopFolders)
{
    WriteFile(temp / "top.bin", 100);
    fs::create_directories(temp / "one/deeper");
    WriteFile(temp / "one/a", 20);
    WriteFile(temp / "one/deeper/b", 3);
    fs::create_directory(temp / "two");
    WriteFile(temp / "two/c", 4000);
    // A link back up would never end if it were followed.
    ASSERT_EQ(symlink(temp.path.c_str(), (temp / "one/loop").c_str()), 0);

    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    std::vector<std::string> old = {"kept"};
    EXPECT_EQ(GetFolderSize(old, temp.path, 0, now + 3600), 4123u);
    std::sort(old.begin(), old.end());
    EXPECT_EQ(old, Sorted({temp / "one", temp / "two", "kept"})); // never "deeper"

    old.clear();
    EXPECT_EQ(GetFolderSize(old, temp.path, 0, now - 3600), 4123u);
    EXPECT_TRUE(old.empty());
    EXPECT_EQ(GetFolderSize(old, temp.path, 1, now + 3600), 4123u);
    EXPECT_TRUE(old.empty()); // below the top level nothing counts as old
    EXPECT_EQ(GetFolderSize(old, temp / "missing", 0, now), 0u);
}

TEST_F(Folders, DeleteWithoutRecurseKeepsSubFolders)
{
    WriteFile(temp / "a.log");
    WriteFile(temp / "b");
    fs::create_directory(temp / "sub");
    WriteFile(temp / "sub/inner.log");
    EXPECT_EQ(DeleteFolderContents(temp.path, false), 0u);
    EXPECT_FALSE(fs::exists(temp / "a.log"));
    EXPECT_FALSE(fs::exists(temp / "b"));
    EXPECT_TRUE(fs::exists(temp / "sub/inner.log"));
    EXPECT_TRUE(fs::is_directory(temp.path));
}

TEST_F(Folders, DeleteWithRecurseRemovesTheTreeButNotLinkedFolders)
{
    TempFolder outside;
    WriteFile(outside / "precious");
    fs::create_directories(temp / "logs/2024/01");
    WriteFile(temp / "logs/2024/01/x.tsv");
    WriteFile(temp / "logs/y.tsv");
    ASSERT_EQ(symlink(outside.path.c_str(), (temp / "logs/2024/link").c_str()), 0);

    EXPECT_EQ(DeleteFolderContents(temp / "logs", true), 0u);
    EXPECT_FALSE(fs::exists(temp / "logs"));
    EXPECT_TRUE(fs::exists(outside / "precious"));
    EXPECT_EQ(DeleteFolderContents(temp / "logs", true), 0u); // nothing left to delete
}

TEST_F(Folders, DeleteAnswersTheSystemErrorCode)
{
    // A name beginning with "." stays, so the folder cannot go.
    fs::create_directories(temp / "logs/old");
    WriteFile(temp / "logs/old/.keep");
    WriteFile(temp / "logs/z.tsv");
    EXPECT_EQ(DeleteFolderContents(temp / "logs", true), static_cast<uint32_t>(ENOTEMPTY));
    EXPECT_TRUE(fs::exists(temp / "logs/old/.keep"));

    WriteFile(temp / "plain");
    EXPECT_EQ(DeleteFolderContents(temp / "plain", true), static_cast<uint32_t>(ENOTDIR));
    EXPECT_TRUE(fs::exists(temp / "plain"));
}

} // namespace
