#include "foundation/EngineDebugLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/FileText.h"

namespace fs = std::filesystem;

namespace {


// Each test runs in its own process, so the environment is the test's own.
class EngineLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        setenv("HOME", (temp / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("ORLO_LOG_PATH");
    }
    TempFolder temp;
};

TEST_F(EngineLog, WritesIntoTheFolderOfTheVariableCreatingIt)
{
    setenv("ORLO_LOG_PATH", (temp / "Logs").c_str(), 1);
    EngineFileLog("device %u of %s\n", 7u, "router");
    EngineFileLog("%s", "no line end");
    EngineFileLog("%d\n", -1);
    EXPECT_EQ(ReadText(temp / "Logs/Tarvon/log.txt"), "device 7 of router\nno line end-1\n");
    EXPECT_FALSE(fs::exists(temp / "home"));
}

TEST_F(EngineLog, WithoutTheVariableUsesTheDataFolder)
{
    const struct {
        const char* orloLogPath; // null: unset
        const char* xdgDataHome; // null: unset
        const char* file;
    } cases[] = {
        {nullptr, nullptr, "home/.local/share/Brenik/Orlo/Logs/Tarvon/log.txt"},
        {"", nullptr, "home/.local/share/Brenik/Orlo/Logs/Tarvon/log.txt"},
        {nullptr, "data", "data/Brenik/Orlo/Logs/Tarvon/log.txt"},
        {"", "data", "data/Brenik/Orlo/Logs/Tarvon/log.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(temp / "home");
        fs::remove_all(temp / "data");
        if (c.orloLogPath != nullptr)
            setenv("ORLO_LOG_PATH", c.orloLogPath, 1);
        else
            unsetenv("ORLO_LOG_PATH");
        if (c.xdgDataHome != nullptr)
            setenv("XDG_DATA_HOME", (temp / c.xdgDataHome).c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        EngineFileLog("x=%u\n", 4294967295u);
        EXPECT_EQ(ReadText(temp / c.file), "x=4294967295\n");
    }
}

TEST_F(EngineLog, LongTextIsWrittenWhole)
{
    setenv("ORLO_LOG_PATH", temp.path.c_str(), 1);
    const std::string longText(5000, 'a');
    for (size_t length : {255u, 256u, 257u, 2043u, 2044u, 2045u, 5000u}) {
        SCOPED_TRACE(length);
        fs::remove(temp / "Tarvon/log.txt");
        EngineFileLog("%s|%u\n", longText.substr(0, length).c_str(), 42u);
        EXPECT_EQ(ReadText(temp / "Tarvon/log.txt"), longText.substr(0, length) + "|42\n");
    }
}

TEST_F(EngineLog, NothingToWriteOrNowhereToWriteIt)
{
    setenv("ORLO_LOG_PATH", temp.path.c_str(), 1);
    EngineFileLog(nullptr);
    EXPECT_FALSE(fs::exists(temp / "Tarvon/log.txt"));
    EXPECT_TRUE(LinesContaining("Assert in file").empty());

    EngineFileLog("%s", "");
    EXPECT_EQ(ReadText(temp / "Tarvon/log.txt"), "");
    EXPECT_EQ(LinesContaining("Assert in file Win32File.cpp line").size(), 1u);

    // The folder cannot be made under a plain file: the open fails and is logged.
    std::ofstream(temp / "blocker") << "x";
    setenv("ORLO_LOG_PATH", (temp / "blocker").c_str(), 1);
    TestReader().Clear();
    EngineFileLog("lost %u\n", 1u);
    EXPECT_EQ(LinesContaining("CWin32File::Open failure, errno: 20").size(), 1u);
    EXPECT_EQ(LinesContaining("Assert in file Win32File.cpp line").size(), 1u);
}

TEST(EngineDebugOutput, SendsTheFormattedTextToTheDebugOutput)
{
    const std::string longText(3000, 'b');
    testing::internal::CaptureStderr();
    EngineDebugOutput(nullptr);
    EngineDebugOutput("stdin:%s, len:%u\n", "ab", 2u);
    EngineDebugOutput("%s\n", longText.c_str());
    EngineDebugOutput("%s", "\xC3\xA9t\xC3\xA9\n"); // UTF-8 passes unchanged
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "stdin:ab, len:2\n" + longText + "\n\xC3\xA9t\xC3\xA9\n");
}

} // namespace
