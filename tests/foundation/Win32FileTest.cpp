/*
 * Exercises CWin32File, a wrapper that keeps a path, its parts and an open mode beside a C file
 * stream. The first tests work on the path texts alone and need no file on disk. The later ones
 * open real files in a temporary folder and compare the bytes on disk with what was written, read
 * or sought through the object. Failures are checked twice, by the return value and by the
 * captured log, where wrong use shows up as an assertion and a failed system call as a plain line.
 */
#include "foundation/Win32File.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/FileText.h"

namespace fs = std::filesystem;

namespace {


// Counts only the assertions raised in the wrapper's own source file, so one from elsewhere does
// not disturb the numbers.
size_t AssertLines() { return LinesContaining("Assert in file Win32File.cpp line").size(); }

class Win32File : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The wrapper's failures of flush, seek and close are detail lines.
        DiagnosticsFeatureEntry entry = GetDiagnostics().GetFeatureEntry(DF_FILES);
        // The entry is read, changed and written back, so the feature's other settings stay as
        // they were.
        entry.maxLevel = DL_DETAIL;
        GetDiagnostics().SetFeatureEntry(DF_FILES, entry);
    }
    TempFolder temp;
};

struct PartsCase {
    const char* fullPath;
    const char* directory;
    const char* baseName;
    const char* extension;
    const char* withoutExtension;
};

TEST_F(Win32File, SplitsTheFullPathIntoItsParts)
{
    // The extension starts at the last dot of the name, so "b.c.txt" keeps "b.c", and a dot in a
    // folder name does not count. A file in the root has an empty directory, yet its path without
    // extension keeps the slash.
    const PartsCase cases[] = {
        {"/a/b.c.txt", "/a", "b.c", "txt", "/a/b.c"},
        {"/a/readme", "/a", "readme", "", "/a/readme"},
        {"/a.d/readme", "/a.d", "readme", "", "/a.d/readme"},
        {"/b.txt", "", "b", "txt", "/b"},
        // A bare name has no folder to split off; it still names the file.
        {"readme.txt", "", "", "", ""},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.fullPath);
        const CWin32File file(c.fullPath, "rb");
        EXPECT_EQ(file.GetFullPath(), c.fullPath);
        EXPECT_EQ(file.GetDirectory(), c.directory);
        EXPECT_EQ(file.GetBaseName(), c.baseName);
        EXPECT_EQ(file.GetExtension(), c.extension);
        EXPECT_EQ(file.GetPathWithoutExtension(), c.withoutExtension);
        EXPECT_EQ(file.GetOpenMode(), "rb");
        EXPECT_FALSE(file.IsOpen());
    }
    // This form takes the path without its extension and adds the dot itself.
    const CWin32File joined("/a/b", "bak", "w");
    EXPECT_EQ(joined.GetFullPath(), "/a/b.bak");
    EXPECT_EQ(joined.GetDirectory(), "/a");
    EXPECT_EQ(joined.GetBaseName(), "b");
    EXPECT_EQ(joined.GetExtension(), "bak");
    EXPECT_EQ(joined.GetPathWithoutExtension(), "/a/b");
}

struct SetterCase {
    const char* what;
    std::function<void(CWin32File&)> change;
    const char* fullPath;
    const char* withoutExtension;
};

TEST_F(Win32File, SettersRebuildThePaths)
{
    // A base name with a forbidden character or a slash, and an empty extension, are ignored: the
    // path stays as it was, and no assertion is raised, as the last check of this test shows.
    const SetterCase cases[] = {
        {"extension", [](CWin32File& f) { f.SetExtension("bak"); }, "/a/b.bak", "/a/b"},
        {"base name", [](CWin32File& f) { f.SetBaseName("c"); }, "/a/c.txt", "/a/c"},
        {"forbidden name", [](CWin32File& f) { f.SetBaseName("x?y"); }, "/a/b.txt", "/a/b"},
        {"name with slash", [](CWin32File& f) { f.SetBaseName("x/y"); }, "/a/b.txt", "/a/b"},
        {"directory", [](CWin32File& f) { f.SetDirectory("/d/e"); }, "/d/e/b.txt", "/d/e/b"},
        {"empty extension", [](CWin32File& f) { f.SetExtension(""); }, "/a/b.txt", "/a/b"},
        {"new full path", [](CWin32File& f) { f.SetFullPath("/x/y.json"); }, "/x/y.json", "/x/y"},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a fresh object, so the changes do not add up.
        CWin32File file("/a/b.txt");
        c.change(file);
        EXPECT_EQ(file.GetFullPath(), c.fullPath);
        EXPECT_EQ(file.GetPathWithoutExtension(), c.withoutExtension);
    }
    CWin32File file("/a/b.txt");
    file.SetFullPath("/x/y.json");
    EXPECT_EQ(file.GetDirectory(), "/x");
    EXPECT_EQ(file.GetBaseName(), "y");
    EXPECT_EQ(file.GetExtension(), "json");
    EXPECT_EQ(AssertLines(), 0u);
}

TEST_F(Win32File, FullPathWithoutExtensionOrFolderIsReportedAndKept)
{
    CWin32File file("/a/b.txt");
    // A missing extension raises one assertion, but the new path is still taken over and split.
    file.SetFullPath("/x/readme");
    EXPECT_EQ(AssertLines(), 1u);
    EXPECT_EQ(file.GetFullPath(), "/x/readme");
    EXPECT_EQ(file.GetExtension(), ""); // not the old "txt"
    EXPECT_EQ(file.GetBaseName(), "readme");
    EXPECT_EQ(file.GetPathWithoutExtension(), "/x/readme");

    file.SetFullPath("notes.txt");
    EXPECT_EQ(AssertLines(), 2u);
    EXPECT_EQ(file.GetFullPath(), "notes.txt"); // not rebuilt from the old parts
    EXPECT_EQ(file.GetDirectory(), "");
}

TEST_F(Win32File, WritesReadsAndAppends)
{
    const std::string path = temp / "data.bin";
    CWin32File writer(path, "wb");
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.Write("abc"));
    const unsigned char bytes[] = {0, 1, 2};
    EXPECT_TRUE(writer.WriteBytes(bytes, sizeof bytes));
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());
    // Three characters of text and three raw bytes, one of them zero, make 6.
    EXPECT_EQ(writer.GetSize(), 6u);

    ASSERT_TRUE(writer.Open("ab")); // the given mode wins over the object's
    EXPECT_TRUE(writer.Write("Z"));
    EXPECT_TRUE(writer.Close());
    // The length is given because the data holds a zero byte; without it the expected string would
    // end after "abc".
    EXPECT_EQ(ReadText(path), std::string("abc\0\1\2Z", 7));

    CWin32File reader(path, "rb");
    ASSERT_TRUE(reader.Open());
    char got[7] = {};
    EXPECT_TRUE(reader.Read(got, sizeof got));
    EXPECT_EQ(std::string(got, 7), std::string("abc\0\1\2Z", 7));
}

TEST_F(Win32File, OpenOnAnOpenFileKeepsTheStream)
{
    const std::string path = temp / "a.txt";
    WriteText(path, "one");
    CWin32File file(path, "rb");
    ASSERT_TRUE(file.Open());
    char first = 0;
    ASSERT_TRUE(file.Read(&first, 1));
    EXPECT_TRUE(file.Open("wb")); // no reopen: the file is not truncated
    char second = 0;
    ASSERT_TRUE(file.Read(&second, 1));
    // The second letter of "one" shows that the read position survived the second Open as well.
    EXPECT_EQ(second, 'n');
    file.Close();
    EXPECT_EQ(ReadText(path), "one");
}

TEST_F(Win32File, FailedOpenIsLoggedWithTheErrorNumber)
{
    fs::create_directory(temp / "folder");
    WriteText(temp / "exists.txt", "x");
    struct Case {
        std::string path;
        const char* mode;
        const char* line;
    };
    // These are Linux error numbers: 2 for a missing file or folder, 21 for a directory and 22 for
    // an invalid argument, here the empty mode. A missing parent folder is not created, and a
    // directory is refused even for reading.
    const Case cases[] = {
        {temp / "missing.txt", "rb", "CWin32File::Open failure, errno: 2"},
        {temp / "no/such/folder.txt", "w", "CWin32File::Open failure, errno: 2"},
        {temp / "folder", "rb", "CWin32File::Open failure, errno: 21"},
        {temp / "exists.txt", "", "CWin32File::Open failure, errno: 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The first two rows expect the same line, so the log is emptied to count each row's own.
        TestReader().Clear();
        CWin32File file(c.path, c.mode);
        EXPECT_FALSE(file.Open());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(LinesContaining(c.line).size(), 1u);
    }
}

TEST_F(Win32File, ReadPastTheEndFailsAndPrintsTheError)
{
    const std::string path = temp / "short.txt";
    WriteText(path, "ab");
    CWin32File file(path, "rb");
    ASSERT_TRUE(file.Open());
    char buffer[8] = {};
    testing::internal::CaptureStdout();
    // Read succeeds only if the full length arrives: 8 bytes are asked for and the file has 2.
    EXPECT_FALSE(file.Read(buffer, sizeof buffer));
    std::fflush(stdout);
    // The message goes to standard output, not to the log. Reaching the end of a file is no system
    // error, hence the text for error number 0.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CWin32File::Read: errno: Success\n");
    // The bytes that were there are delivered even though the call fails.
    EXPECT_EQ(std::string(buffer, 2), "ab");
}

TEST_F(Win32File, WrongUseIsReportedAndRefused)
{
    const std::string path = temp / "a.txt";
    WriteText(path, "abc");
    // Both objects name the same file in a mode that allows reading and writing, so a refusal
    // comes from the closed stream or the bad argument, never from the mode.
    CWin32File closed(path, "r+b");
    CWin32File open(path, "r+b");
    ASSERT_TRUE(open.Open());
    char buffer[4] = {};
    const struct {
        const char* what;
        // The calls are stored and run in the loop, after the log has been emptied; made earlier,
        // their assertions would be lost.
        std::function<bool()> call;
    } cases[] = {
        {"read closed", [&] { return closed.Read(buffer, 1); }},
        {"read no buffer", [&] { return open.Read(nullptr, 1); }},
        {"read no length", [&] { return open.Read(buffer, 0); }},
        {"write closed", [&] { return closed.Write("x"); }},
        {"write empty text", [&] { return open.Write(""); }},
        {"bytes closed", [&] { return closed.WriteBytes("x", 1); }},
        {"bytes no buffer", [&] { return open.WriteBytes(nullptr, 1); }},
        {"bytes no length", [&] { return open.WriteBytes("x", 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestReader().Clear();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(AssertLines(), 1u);
    }
    // Closing a file that was never opened returns false.
    EXPECT_FALSE(closed.Close());
    open.Close();
    EXPECT_EQ(ReadText(path), "abc");
}

TEST_F(Win32File, FlushAndCloseFailuresAreLogged)
{
    // Every write to /dev/full fails when the buffer goes out.
    CWin32File flushed("/dev/full", "w");
    ASSERT_TRUE(flushed.Open());
    // The single byte only reaches the stream's buffer, so the write succeeds and the error
    // appears at the flush.
    EXPECT_TRUE(flushed.Write("x"));
    flushed.Flush();
    EXPECT_EQ(LinesContaining("Flush - failure").size(), 1u);

    CWin32File closed("/dev/full", "w");
    ASSERT_TRUE(closed.Open());
    EXPECT_TRUE(closed.Write("x"));
    // Closing sends the buffered byte out and fails, but the stream is given up all the same, so
    // the object no longer counts as open.
    EXPECT_FALSE(closed.Close());
    EXPECT_FALSE(closed.IsOpen());
    // Despite the destructor name in its text, this line is logged by Close, as the object is
    // still alive here.
    EXPECT_EQ(LinesContaining("~CWin32FileMngr - The file stream was not closed").size(), 1u);
}

TEST_F(Win32File, SeekMakesSwitchingBetweenReadAndWriteLegal)
{
    const std::string path = temp / "a.txt";
    WriteText(path, "abcdef");
    CWin32File file(path, "r+b");
    ASSERT_TRUE(file.Open());
    char two[2] = {};
    ASSERT_TRUE(file.Read(two, 2));
    // C requires a seek between reading and writing on the same stream. This one does not move:
    // after "ab" the write replaces "cd", and the "!" goes behind "ef".
    file.SeekToCurrent();
    EXPECT_TRUE(file.Write("ZZ"));
    file.SeekToEnd();
    EXPECT_TRUE(file.Write("!"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadText(path), "abZZef!");
    EXPECT_TRUE(LinesContaining("SeekToBegin - failure").empty());
}

TEST_F(Win32File, SeekFailuresAreLogged)
{
    const std::string pipe = temp / "pipe";
    // A pipe opens like a file but cannot be positioned, so both seeks below must fail.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    CWin32File file(pipe, "r+"); // r+ on a pipe does not wait for a writer
    ASSERT_TRUE(file.Open());
    file.SeekToCurrent();
    file.SeekToEnd();
    // Both seeks log the same text, which names neither of them, so only the count tells them
    // apart.
    EXPECT_EQ(LinesContaining("SeekToBegin - failure").size(), 2u);

    CWin32File closed(temp / "none.txt");
    closed.SeekToEnd(); // no stream to seek: a failure, not a crash
    EXPECT_EQ(LinesContaining("SeekToBegin - failure").size(), 3u);
}

TEST_F(Win32File, SizeComesFromTheFileSystem)
{
    const std::string path = temp / "sized.txt";
    WriteText(path, std::string(1000, 'x'));
    CWin32File file(path, "ab");
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.Write("12345"));
    // The size is asked of the file system by path, so 5 buffered bytes do not count until Flush
    // sends them out.
    EXPECT_EQ(file.GetSize(), 1000u); // still in the stream's buffer
    file.Flush();
    EXPECT_EQ(file.GetSize(), 1005u);
    // A missing file gives 0, the same as an empty one, so the size cannot tell whether a file
    // exists.
    EXPECT_EQ(CWin32File(temp / "missing.txt").GetSize(), 0u);
}

TEST_F(Win32File, NamesMatchWithoutRegardToCase)
{
    fs::create_directory(temp / "Sub");
    WriteText(temp / "Sub/Data.TXT", "hello");
    // Both the folder and the file name differ in case from what is on disk, so each part of the
    // path has to be matched, not just the last.
    CWin32File file(temp / "sub/data.txt", "rb");
    EXPECT_EQ(file.GetSize(), 5u);
    ASSERT_TRUE(file.Open());
    char buffer[5] = {};
    EXPECT_TRUE(file.Read(buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "hello");
    file.Close();

    // Writing reaches the file that is there, not a second one beside it.
    CWin32File writer(temp / "SUB/DATA.txt", "ab");
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.Write("!"));
    writer.Close();
    EXPECT_EQ(ReadText(temp / "Sub/Data.TXT"), "hello!");
    // The distance between the two iterators is the number of entries in the folder; a second file
    // created under the other spelling would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "Sub"), fs::directory_iterator()), 1);
}

TEST_F(Win32File, CopiesNeverShareTheStream)
{
    const std::string first = temp / "first.txt";
    const std::string second = temp / "second.txt";
    CWin32File original(first, "wb");
    ASSERT_TRUE(original.Open());
    {
        // The copy takes over path and mode but starts closed. It is destroyed at the end of this
        // block, and that must not close the original's stream, which the write after the block
        // proves.
        CWin32File copy(original);
        EXPECT_FALSE(copy.IsOpen());
        EXPECT_EQ(copy.GetFullPath(), first);
        EXPECT_EQ(copy.GetOpenMode(), "wb");
    }
    EXPECT_TRUE(original.Write("still open"));

    CWin32File other(second, "wb");
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(other.Write("flushed on assignment"));
    other = original; // closes its own stream, takes the texts
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(other.GetFullPath(), first);
    // The text is already on disk because the assignment closed the old stream, and closing
    // flushes it.
    EXPECT_EQ(ReadText(second), "flushed on assignment");
    // The original is still the only owner of its stream after being copied and assigned from.
    EXPECT_TRUE(original.Close());
    EXPECT_EQ(ReadText(first), "still open");
}

TEST_F(Win32File, CloseIfExistsClosesOnlyAnExistingFile)
{
    const std::string path = temp / "log.tsv";
    // A null pointer is accepted and simply gives false.
    EXPECT_FALSE(CWin32File::CloseIfExists(nullptr));

    CWin32File file(path, "w");
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(CWin32File::CloseIfExists(&file));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(CWin32File::CloseIfExists(&file)); // there, but nothing to close

    ASSERT_TRUE(file.Open());
    // On Linux an open file can be removed: the name disappears while the stream stays valid. The
    // check goes by the name, so the call returns false and leaves the stream open.
    fs::remove(path);
    EXPECT_FALSE(CWin32File::CloseIfExists(&file));
    EXPECT_TRUE(file.IsOpen()); // its own stream is not touched
}

} // namespace
