#include "foundation/CmdLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/UserDialogs.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test runs in a fresh folder of its own, which the started programs
// inherit as their current folder.
class CmdLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path);
        SetUserDialogs(&dialogs);
        CaptureLog();
    }
    void TearDown() override
    {
        SetUserDialogs(nullptr);
        std::filesystem::current_path(previous);
    }

    std::set<std::string> FilesInFolder() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            names.insert(entry.path().filename().string());
        return names;
    }
    void EmptyFolder() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            std::filesystem::remove_all(entry.path());
    }

    TempFolder folder;
    std::filesystem::path previous;
    RecordingDialogs dialogs;
};

TEST_F(CmdLineTest, ReturnsWithoutWaitingForTheProgram)
{
    // A program that runs until the test takes its gate away: the call has
    // returned while it still runs.
    const std::string program = folder / "gated";
    const std::string gate = folder / "gate";
    WriteText(program, "#!/bin/sh\nwhile [ -e \"$1\" ]; do sleep 0.01; done\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    WriteText(gate, "");
    platform::ProcessInformation information;
    const platform::ProcessHandle process = CCmdLine::RunCommandLine(program + " " + gate, "Gated", &information);

    ASSERT_TRUE(process);
    EXPECT_FALSE(process.Wait(0));
    EXPECT_EQ(information.processId, process.ProcessId());
    std::filesystem::remove(gate);
    EXPECT_TRUE(information.process.Wait(30000));
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(CmdLineTest, ArgumentsReachTheProgramAsWrittenWithoutAShell)
{
    struct Case {
        std::string line;
        std::set<std::string> files;
    };
    const std::vector<Case> cases = {
        {"/usr/bin/touch \"a b\"", {"a b"}},
        {"touch x;y", {"x;y"}},
        {"touch a && touch b", {"a", "&&", "touch", "b"}},
        {"touch \"q\\\"uote\" 'single quoted'", {"q\"uote", "'single", "quoted'"}},
        {"touch $HOME $(id) `id` a|b >c", {"$HOME", "$(id)", "`id`", "a|b", ">c"}},
        {"touch one\ntouch two", {"one\ntouch", "two"}},
    };
    for (const Case& row : cases) {
        EmptyFolder();
        const platform::ProcessHandle process = CCmdLine::RunCommandLine(row.line, "Touch");
        ASSERT_TRUE(process) << row.line;
        ASSERT_TRUE(process.Wait(30000)) << row.line;
        EXPECT_EQ(FilesInFolder(), row.files) << row.line;
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(CmdLineTest, FailedStartIsShownAndLogged)
{
    CLang& lang = GetLang();
    ASSERT_FALSE(lang.GetTextA(89).empty());
    ASSERT_FALSE(lang.GetTextA(90).empty());

    struct Case {
        std::string line;
        int error;
    };
    const std::vector<Case> cases = {
        {"/nonexistent/program --flag", ENOENT},
        {"tessary-no-such-program \"a b\"", ENOENT},
        {"", EINVAL},
    };
    for (const Case& row : cases) {
        dialogs.asked.clear();
        CaptureLog();
        platform::ProcessInformation information;
        information.processId = 4242;

        EXPECT_FALSE(CCmdLine::RunCommandLine(row.line, "Open Repository", &information)) << row.line;
        EXPECT_EQ(information.processId, 4242u) << row.line;

        ASSERT_EQ(dialogs.asked.size(), 1u) << row.line;
        EXPECT_EQ(dialogs.asked[0].text, lang.GetTextA(89) + "Open Repository\n\n" + row.line);
        EXPECT_EQ(dialogs.asked[0].caption, lang.GetTextA(90));
        EXPECT_EQ(dialogs.asked[0].icon, DialogIcon::Warning);
        EXPECT_EQ(dialogs.asked[0].buttons, DB_OK);

        const std::string expected = "RunCommandLine - CreateProcess failed gle(" + std::to_string(row.error) + ").\n";
        const auto entries = TestReader().Entries();
        const auto logged = std::find_if(entries.begin(), entries.end(),
                                         [&](const DiagnosticsMessage& e) { return e.text == expected; });
        ASSERT_NE(logged, entries.end()) << row.line;
        EXPECT_EQ(logged->featureWord, static_cast<uint32_t>(DF_INFO));
        EXPECT_EQ(logged->level, DL_ERROR);
    }
}

TEST_F(CmdLineTest, WarnsWhenElevationIsWantedAndMissingThenStartsAnyway)
{
    CLang& lang = GetLang(); // read while the files are ours to read
    std::string warning;
    lang.GetTextMultiline(warning, 88);
    ASSERT_NE(warning.find('\n'), std::string::npos);
    ASSERT_FALSE(lang.GetTextA(599).empty());

    // Root stands for elevation: a root test run drops it for the call.
    const bool wasRoot = ::geteuid() == 0;
    if (wasRoot) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    ASSERT_FALSE(IsProcessElevated());
    // The command line and the argument vector warn alike.
    const platform::ProcessHandle process = CCmdLine::RunCommandLine("/bin/true", "Check", nullptr, true);
    const platform::ProcessHandle program = CCmdLine::RunProgram({"/bin/true", "a b"}, "Check", nullptr, true);
    if (wasRoot) {
        ASSERT_EQ(::seteuid(0), 0);
    }

    EXPECT_TRUE(process);
    EXPECT_TRUE(process.Wait(30000));
    EXPECT_TRUE(program);
    EXPECT_TRUE(program.Wait(30000));
    ASSERT_EQ(dialogs.asked.size(), 2u);
    for (const auto& asked : dialogs.asked) {
        EXPECT_EQ(asked.text, warning);
        EXPECT_EQ(asked.caption, lang.GetTextA(599));
        EXPECT_EQ(asked.icon, DialogIcon::Warning);
    }
}

TEST_F(CmdLineTest, NoElevationWarningWithoutTheFlagOrWhenElevated)
{
    EXPECT_TRUE(CCmdLine::RunCommandLine("/bin/true", "Check", nullptr, false).Wait(30000));
    EXPECT_TRUE(CCmdLine::RunProgram({"/bin/true"}, "Check", nullptr, false).Wait(30000));
    if (IsProcessElevated()) {
        EXPECT_TRUE(CCmdLine::RunCommandLine("/bin/true", "Check", nullptr, true).Wait(30000));
        EXPECT_TRUE(CCmdLine::RunProgram({"/bin/true"}, "Check", nullptr, true).Wait(30000));
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

} // namespace
