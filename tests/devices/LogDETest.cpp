// Session log files: where they go, what they hold (read back as a csv reader
// with the tab delimiter reads them), when a new one starts and an old one
// goes, and what too little room or a bad folder does to the logging mode.
#include "devices/LogDE.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "platform/TimeZone.h"
#include "settings/UserProfile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Reads text as Python's csv module does with delimiter "\t" and the rest of
// its default dialect: rows end at a line end outside quotes; a field that
// starts with '"' runs to its closing quote, inside which '""' stands for
// one quote and tabs and line ends belong to the field; other fields run to
// the next tab or line end as they are. Stricter than the module in one
// point: after a closing quote only a tab or a line end may follow.
bool ReadTabSeparated(const std::string& text, std::vector<std::vector<std::string>>& rows, std::string& error)
{
    rows.clear();
    size_t i = 0;
    // Each pass reads one row. A line end belongs to the row it closes, so text that ends with one
    // does not produce an extra empty row. On an error the unfinished row is dropped and the rows
    // before it stay in the result.
    while (i < text.size()) {
        std::vector<std::string> row;
        bool rowEnded = false;
        while (!rowEnded) {
            std::string field;
            // The length is checked first because a tab may be the last character of the text. The
            // loop then comes round once more with nothing left to read and adds the empty field
            // that follows the tab.
            if (i < text.size() && text[i] == '"') {
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    if (text[i] == '"') {
                        // Looks one character ahead to tell a doubled quote from the closing one.
                        // Both characters are skipped and one is kept, so a\"\"b inside quotes
                        // becomes a\"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    field += text[i++];
                }
                if (!closed) {
                    error = "a quoted field runs to the end of the text";
                    return false;
                }
                // Catches a writer that forgets to double a quote inside a cell: the field would
                // close early and the rest of the cell would stand here.
                if (i < text.size() && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') {
                    error = "text after a closing quote";
                    return false;
                }
            } else {
                while (i < text.size() && text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
                    field += text[i++];
            }
            row.push_back(field);
            if (i >= text.size()) {
                rowEnded = true;
            } else if (text[i] == '\t') {
                ++i;
            } else {
                // A carriage return followed by a line feed counts as one line end. Taken
                // separately, the second would open a row with a single empty field.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                ++i;
                rowEnded = true;
            }
        }
        rows.push_back(row);
    }
    return true;
}

TEST(TabSeparatedReader, ReadsTheDialect)
{
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(ReadTabSeparated("\"a\"\"b\"\tplain\t\"c\td\ne\"\n\"\"\n", rows, error)) << error;
    // The text holds three line feeds but two rows, because the first one is inside quotes and
    // belongs to the cell.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a\"b", "plain", "c\td\ne"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{""}));
    EXPECT_FALSE(ReadTabSeparated("\"a\"b\n", rows, error));
    EXPECT_FALSE(ReadTabSeparated("\"open\n", rows, error));
}

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps every line end as it was written, so that the tests can count them. A file
    // that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> LogFilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code code;
    // With the error code form a folder that does not exist gives an empty list instead of an
    // exception, which suits the tests in which no file is expected. The result is sorted because
    // a directory is listed in no fixed order.
    for (const auto& entry : fs::directory_iterator(folder, code))
        if (entry.path().extension() == ".tsv")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A log with the three base columns (number, time, the stored bytes as
// text) that remembers every mode it would keep in the settings, as the
// concrete histories do.
class TestLog : public CLogDE {
public:
    explicit TestLog(const std::string& name = "Workgroup A") : CLogDE(name, 0x40000, 1500) {}
    void SetLogging(uint32_t mode) override
    {
        // The record shows what would be saved as the user's choice. When the log falls back to
        // memory by itself the mode changes without an entry here, and several tests rely on that
        // by comparing GetLoggingMode with the last stored mode.
        CLogDE::SetLogging(mode);
        storedModes.push_back(mode);
    }
    // An entry and its file work, as a concrete history's message entry does it.
    void Add(const std::string& text)
    {
        // The length is passed in 16 bits, so a test text must stay below 65536 bytes or it would
        // be cut.
        AddLogEntry(text.data(), static_cast<uint16_t>(text.size()), 0);
        CheckLogFileSize();
    }
    std::vector<uint32_t> storedModes;
};

// The query is handed over as a plain function pointer and can carry no object, so its answers
// live in static members. They are shared between tests, and SetUp puts them back to 1 GiB free
// and a working query.
struct FreeSpace {
    static inline uint64_t available = 0x40000000;
    static inline bool answers = true;
    static bool Query(const std::string& /*folder*/, uint64_t& bytes, int& error)
    {
        bytes = available;
        error = answers ? 0 : 5;
        return answers;
    }
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // File names and time cells show local time. The zone has to be fixed and then read again,
        // or the expected 07.10.00 would depend on the machine that runs the test.
        setenv("TZ", "UTC", 1);
        platform::RefreshZone();
        CUserProfile& profile = GetUserProfile();
        // The profile is shared by the whole process. The old values are taken before they are
        // overwritten, so that TearDown can put them back.
        oldRepository = profile.GetString(CLogDE::kRepositoryPathKey);
        oldMaximum = profile.GetUInt(CLogDE::kMaxLogFilesKey, CLogDE::kDefaultMaxLogFiles);
        profile.SetString(CLogDE::kRepositoryPathKey, repository.path);
        profile.SetUInt(CLogDE::kMaxLogFilesKey, 3, false);
        FreeSpace::available = 0x40000000;
        FreeSpace::answers = true;
        CLogDE::SetFreeSpaceQuery(&FreeSpace::Query);
        SetUserDialogs(&dialogs);
    }
    void TearDown() override
    {
        // The dialogs are a member of this fixture, so the global pointer to them has to go before
        // the fixture is destroyed.
        SetUserDialogs(nullptr);
        CLogDE::SetFreeSpaceQuery(nullptr);
        CUserProfile& profile = GetUserProfile();
        profile.SetString(CLogDE::kRepositoryPathKey, oldRepository);
        profile.SetUInt(CLogDE::kMaxLogFilesKey, oldMaximum, false);
    }
    // Session files lie in a folder named after the log, with a fixed subfolder below it. A test
    // that gives its log another name has to pass that name here too.
    fs::path Folder(const std::string& name = "Workgroup A") const
    {
        return fs::path(repository.path) / name / "History Log";
    }

    TempFolder repository{"tessary-logs"};
    ManualClock clock{1'000'000, {1797059400, 0}}; // 07:10:00 on 12 December 2026
    RecordingDialogs dialogs;
    std::string oldRepository;
    uint32_t oldMaximum = 0;
};

TEST_F(LogTest, ASessionFileReadsBackCellForCell)
{
    TestLog log;
    log.SetLogFolder(CLogDE::kLogToFile);
    ASSERT_EQ(log.GetLoggingMode(), CLogDE::kLogToFile);
    // Holds each character that could break a row: quotes, a tab and both line end characters. The
    // quotes come back unchanged through doubling, while the tab and line ends are stored as a
    // backslash and a letter and stay that way when read.
    const std::string awkward = "said \"hi\"\tthen\r\nleft";
    log.Add("first");
    clock.Advance(2000);
    log.Add(awkward);
    ASSERT_NE(log.GetCurrentFile(), nullptr);
    // The path is copied while the file is open, because the log has no current file to ask once
    // logging has stopped.
    const fs::path path = log.GetCurrentFile()->GetFullPath();
    EXPECT_EQ(path.parent_path(), Folder());
    EXPECT_EQ(path.filename(), "Sat Dec 12 07.10.00 2026.tsv");
    log.StopLogging();

    const std::string text = ReadFile(path);
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(ReadTabSeparated(text, rows, error)) << error;
    // The four lines are the heading, two entries and the heading again. A fifth would mean that a
    // line end from the awkward text reached the file unescaped.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << "one line per row: no line end inside a cell";
    const CLang& lang = GetLang();
    const std::vector<std::string> header = {lang.GetText(955), lang.GetText(958), lang.GetText(952)};
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], header) << "a heading over every column";
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "07:10:00.00 12-Dec-2026", "first"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "07:10:02.00 12-Dec-2026", "said \"hi\"\\tthen\\r\\nleft"}));
    EXPECT_EQ(rows[3], header) << "the header line again at the end";
}

TEST_F(LogTest, WhileTheViewIsPausedTheFileGetsTheNewestEntry)
{
    TestLog log;
    log.SetLogFolder(CLogDE::kLogToFile);
    log.Add("before");
    // Pausing affects the view alone: the file still receives entry 2, while the count of entries
    // shown to the paused view stays at 1.
    log.PauseView(true);
    clock.Advance(2000);
    log.Add("during");
    const fs::path path = log.GetCurrentFile()->GetFullPath();
    log.StopLogging();
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(ReadTabSeparated(ReadFile(path), rows, error)) << error;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2][0], "2");
    EXPECT_EQ(rows[2][2], "during");
    EXPECT_EQ(log.GetPausedEntryCount(), 1u) << "the view stays frozen";
}

TEST_F(LogTest, AnEmptySessionFileIsDeleted)
{
    TestLog log;
    log.SetLogFolder(CLogDE::kLogToFile);
    ASSERT_NE(log.GetCurrentFile(), nullptr);
    EXPECT_EQ(LogFilesIn(Folder()).size(), 1u) << "the file starts with its header";
    // The file holds nothing but its heading, as no entry was added, so stopping removes it. Tests
    // that want a file to survive therefore add an entry first.
    log.StopLogging();
    EXPECT_TRUE(LogFilesIn(Folder()).empty());
}

TEST_F(LogTest, SessionFilesRotateByTheMaximum)
{
    TestLog log;
    ASSERT_EQ(log.GetMaxLogFiles(), 3u) << "from \"Max session log files\"";
    log.SetLogFolder(CLogDE::kLogToFile);
    log.Add("in the first file");
    const std::string first = log.GetCurrentFile()->GetFullPath();
    for (int file = 2; file <= 3; ++file) {
        log.CreateLogFile();
        // Each file gets an entry so that it is not removed as empty when the next one starts.
        log.Add("another file");
    }
    // The clock does not move in this test, so the files are all started at the same time of day.
    // Finding three of them shows that each was still given a name of its own.
    EXPECT_EQ(LogFilesIn(Folder()).size(), 3u);
    EXPECT_TRUE(fs::exists(first));
    // With a maximum of 3, starting the fourth file removes the oldest of this run, so the count
    // stays at three.
    log.CreateLogFile();
    log.Add("the fourth file");
    EXPECT_FALSE(fs::exists(first)) << "the fourth file of the run deletes the first";
    EXPECT_EQ(LogFilesIn(Folder()).size(), 3u);
    EXPECT_EQ(log.GetSessionFileCount(), 3u);

    // A mode change starts the count again; the files of before stay.
    log.SetLogFolder(CLogDE::kLogToFile);
    EXPECT_EQ(log.GetSessionFileCount(), 1u);
    log.Add("after the change");
    for (int file = 2; file <= 3; ++file) {
        log.CreateLogFile();
        log.Add("another file");
    }
    // Three files remain from before the mode change and three were made after it. The maximum
    // applies to the files of the current count, so the older ones are not touched.
    EXPECT_EQ(LogFilesIn(Folder()).size(), 6u);
    log.StopLogging();
}

TEST_F(LogTest, WithOneFileAllowedTheNewFileReplacesTheCurrentOne)
{
    TestLog log;
    // Set before logging starts. With a maximum of 1 the old file must go as soon as the new one
    // is made, and the one left has to be the new file, with a heading, its entry and the closing
    // heading.
    log.SetMaxLogFiles(1);
    log.SetLogFolder(CLogDE::kLogToFile);
    log.Add("first");
    log.CreateLogFile();
    log.Add("second");
    ASSERT_NE(log.GetCurrentFile(), nullptr);
    const std::vector<fs::path> files = LogFilesIn(Folder());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], fs::path(log.GetCurrentFile()->GetFullPath()));
    log.StopLogging();
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(ReadTabSeparated(ReadFile(files[0]), rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][2], "second");
}

TEST_F(LogTest, ALineThatCannotBeWrittenEndsTheFileLogging)
{
    TestLog log;
    log.SetLogFolder(CLogDE::kLogToFile);
    log.Add("fits");
    ASSERT_NE(log.GetCurrentFile(), nullptr);
    const std::string path = log.GetCurrentFile()->GetFullPath();
    const uintmax_t size = fs::file_size(path);
    // The process may not make a file longer than a few more bytes for a moment.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tight = old;
    // Lowers the soft limit and leaves the hard one, so the process is allowed to raise it again
    // afterwards. Ten bytes beyond the present size are too few for the 100 characters written
    // below.
    tight.rlim_cur = size + 10;
    // Going over the limit raises this signal, which by default ends the process. While it is
    // ignored the write simply fails, and that failure is what the log has to handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    log.Add(std::string(100, 'x'));
    // The limit holds for every file the process writes, so it is lifted before anything is
    // checked, and the signal handler is put back after it.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(log.GetLoggingMode(), CLogDE::kLogMemory);
    EXPECT_EQ(log.GetCurrentFile(), nullptr);
    EXPECT_EQ(LinesContaining("Logging has been aborted and all log files have been closed.").size(), 1u);
    EXPECT_EQ(log.storedModes.back(), CLogDE::kLogToFile) << "an error is no choice of the user's";
    EXPECT_EQ(log.GetLiveEntryCount(), 2u) << "the entry is kept in memory";
    EXPECT_NE(ReadFile(path).find("\"fits\""), std::string::npos) << "what was written stays";
}

TEST_F(LogTest, WithoutARepositoryFolderTheLogStaysInMemory)
{
    GetUserProfile().SetString(CLogDE::kRepositoryPathKey, "");
    TestLog log("Nowhere");
    log.SetLogFolder(CLogDE::kLogToFile);
    EXPECT_EQ(log.GetLoggingMode(), CLogDE::kLogMemory);
    EXPECT_EQ(log.GetCurrentFile(), nullptr);
    EXPECT_EQ(LinesContaining("no repository folder for Nowhere").size(), 1u);
    // An empty repository path joined with the log's name would lead to a folder at the root of
    // the file system, so the log must not try to make one.
    EXPECT_FALSE(fs::exists("/Nowhere"));
}

TEST_F(LogTest, AFullFileIsReplacedBeforeTheNextLine)
{
    struct Case {
        const char* what;
        uintmax_t size;
        size_t files;
    };
    // The two sizes lie on either side of the boundary: at 1048575 bytes the next line still goes
    // into the same file, at 1048576 a second file is started. Each case has its own log name, so
    // their folders do not mix.
    const Case cases[] = {{"one byte short of 1 MiB", 0xFFFFF, 1}, {"exactly 1 MiB", 0x100000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLog log(c.files == 1 ? "Short" : "Full");
        log.SetLogFolder(CLogDE::kLogToFile);
        // Stretches the file to the wanted size without writing a mebibyte of entries through the
        // log.
        fs::resize_file(log.GetCurrentFile()->GetFullPath(), c.size);
        log.Add("next");
        EXPECT_EQ(log.GetSessionFileCount(), c.files);
        log.StopLogging();
    }
}

TEST_F(LogTest, TooLittleRoomKeepsTheLogInMemory)
{
    struct Case {
        const char* what;
        bool answers;
        uint64_t available;
        uint32_t mode;
        size_t questions;
        size_t errorLines;
    };
    // The limit itself counts as enough: 4194304 bytes allow a file and 4194303 do not. Too little
    // room brings up a dialog, whereas a volume that gives no answer leads to a line in the error
    // log and no dialog.
    const Case cases[] = {
        {"4 MiB is enough", true, 0x400000, CLogDE::kLogToFile, 0, 0},
        {"one byte less is not", true, 0x3FFFFF, CLogDE::kLogMemory, 1, 0},
        {"a volume that cannot be asked", false, 0, CLogDE::kLogMemory, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The captured log and the dialogs are shared by the cases, so both start afresh here.
        // Otherwise a later case would count the lines and questions of an earlier one.
        CaptureLog();
        dialogs.asked.clear();
        FreeSpace::answers = c.answers;
        FreeSpace::available = c.available;
        TestLog log;
        log.SetLogFolder(CLogDE::kLogToFile);
        EXPECT_EQ(log.GetLoggingMode(), c.mode);
        EXPECT_EQ(log.GetCurrentFile() != nullptr, c.mode == CLogDE::kLogToFile);
        EXPECT_EQ(dialogs.asked.size(), c.questions);
        EXPECT_EQ(LinesContaining("Unable to verify that there is enough disk space").size(), c.errorLines);
        // The fall-back holds for this run only: the setting keeps the user's choice.
        ASSERT_FALSE(log.storedModes.empty());
        EXPECT_EQ(log.storedModes.back(), CLogDE::kLogToFile);
        log.StopLogging();
    }
}

TEST_F(LogTest, AFolderThatCannotBeMadeKeepsTheLogInMemory)
{
    // A file where the repository's folder would have to be.
    std::ofstream(fs::path(repository.path) / "Blocked") << "not a folder";
    TestLog log("Blocked");
    log.SetLogFolder(CLogDE::kLogMemory);
    log.SetLogging(CLogDE::kLogToFile);
    // The folder cannot be made because its parent is a plain file. The log falls back to memory
    // with a single dialog, and the stored mode remains the user's choice of a file.
    log.SetFilePath((fs::path(repository.path) / "Blocked" / "History Log").string());
    EXPECT_EQ(log.GetLoggingMode(), CLogDE::kLogMemory);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].text.find("Blocked"), std::string::npos) << "the message names the folder";
    EXPECT_EQ(log.storedModes.back(), CLogDE::kLogToFile);
}

TEST_F(LogTest, NamesFromTheDesignStayOneFolderBelowTheRepository)
{
    struct Case {
        std::string name;
        std::string folder;
    };
    // Both kinds of slash become underscores, so a name can no longer span several folders. A name
    // that is just two dots contains no slash to replace and would still lead upwards, so it is
    // exchanged for a fixed one.
    const Case cases[] = {
        {"../../escape", ".._.._escape"},
        {"..", "History"},
        {"Site/Floor 2", "Site_Floor 2"},
        {"back\\slash", "back_slash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLog log(c.name);
        log.SetLogFolder(CLogDE::kLogToFile);
        ASSERT_NE(log.GetCurrentFile(), nullptr);
        const fs::path file = log.GetCurrentFile()->GetFullPath();
        EXPECT_EQ(file.parent_path(), Folder(c.folder));
        // Both paths are resolved first, since a temporary folder may be reached through a
        // symbolic link. A relative path that begins with two dots would mean that the file lies
        // outside the repository.
        const fs::path relative = fs::weakly_canonical(file).lexically_relative(fs::weakly_canonical(repository.path));
        EXPECT_FALSE(relative.empty());
        EXPECT_NE(*relative.begin(), "..");
        log.StopLogging();
    }
}

TEST_F(LogTest, SessionFilesStartWithTheBaseName)
{
    TestLog log("Router 5");
    // The colon and the bar are replaced in the file name, and the time follows the base name with
    // nothing between them.
    log.SetFileBaseName("192.0.2.10: Line 1|2");
    log.SetLogFolder(CLogDE::kLogToFile);
    ASSERT_NE(log.GetCurrentFile(), nullptr);
    EXPECT_EQ(fs::path(log.GetCurrentFile()->GetFullPath()).filename(),
              "192.0.2.10_ Line 1_2Sat Dec 12 07.10.00 2026.tsv");
    // A file of that name from an earlier run is never overwritten.
    const std::string taken = log.GetCurrentFile()->GetFullPath();
    log.Add("kept");
    log.StopLogging();
    const std::string before = ReadFile(taken);
    // Sets the clock back to the time the first file was named after, so that the second log would
    // arrive at the same name and has to choose another.
    clock.SetWallClock({1797059400, 0});
    TestLog again("Router 5");
    again.SetFileBaseName("192.0.2.10: Line 1|2");
    again.SetLogFolder(CLogDE::kLogToFile);
    EXPECT_NE(again.GetCurrentFile()->GetFullPath(), taken);
    EXPECT_EQ(ReadFile(taken), before);
    again.StopLogging();
}

TEST_F(LogTest, ModesAndTheirTexts)
{
    const CLang& lang = GetLang();
    struct Case {
        uint32_t mode;
        std::string text;
        bool file;
    };
    // The fourth mode keeps its own number but has no text, and it opens no file. Of the four
    // modes, logging to a file is the one that does.
    const Case cases[] = {
        {CLogDE::kLogOff, ", " + lang.GetText(2502), false},
        {CLogDE::kLogMemory, ", " + lang.GetText(2400), false},
        {CLogDE::kLogToFile, ", " + lang.GetText(2398), true},
        {CLogDE::kLogMemoryAlt, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TestLog log;
        log.SetLogFolder(c.mode);
        EXPECT_EQ(log.GetLoggingMode(), c.mode);
        EXPECT_EQ(log.GetLogFileName(), c.text);
        EXPECT_EQ(log.GetCurrentFile() != nullptr, c.file);
        log.StopLogging();
    }
    EXPECT_EQ(TestLog().GetLoggingMode(), CLogDE::kLogMemory) << "a new log keeps entries in memory";
}

} // namespace
