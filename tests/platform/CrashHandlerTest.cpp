#include "platform/CrashHandler.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStartupName = "Tessary 5.5.7.2";

enum class Crash { Abort, RaiseSegv, GuardPageWrite, RaiseFpe };

void CrashNow(Crash crash)
{
    switch (crash) {
    case Crash::Abort:
        ::abort();
    case Crash::RaiseSegv:
        ::raise(SIGSEGV);
        break;
    case Crash::GuardPageWrite: {
        // A page no access is allowed to: a real fault, unlike a null pointer
        // the sanitizers would catch first.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED)
            *static_cast<volatile int*>(page) = 1;
        break;
    }
    case Crash::RaiseFpe:
        ::raise(SIGFPE);
        break;
    }
}

// Runs a child that installs the handler with the folder, sends its standard
// error to errorFile and crashes; the child's wait status, or -1 when it did
// not end (it is killed then).
int RunCrashingChild(Crash crash, const std::string& folder, const std::string& errorFile)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
            ::_exit(90);
        platform::InstallCrashHandler(kStartupName, folder);
        CrashNow(crash);
        ::_exit(91); // the crash did not end the child
    }
    if (child < 0)
        return -1;
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return status;
}

std::vector<fs::path> CrashFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(platform::kCrashFilePrefix, 0) == 0)
            files.push_back(entry.path());
    return files;
}

// The report's lines for the start-up name, the signal and at least one frame.
void ExpectReport(const std::string& report, const std::string& signalLine)
{
    EXPECT_NE(report.find(std::string("Application: ") + kStartupName + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find(signalLine), std::string::npos) << report;
    const size_t backtrace = report.find("Backtrace:\n");
    ASSERT_NE(backtrace, std::string::npos) << report;
    EXPECT_NE(report.find("[0x", backtrace), std::string::npos) << "no frame after the heading:\n" << report;
}

TEST(CrashHandler, ACrashLeavesAFileNamingItsSignalAndTheSignalStillEndsTheProcess)
{
    struct Case {
        const char* what;
        Crash crash;
        int signal;
        const char* signalLine;
    };
    const Case cases[] = {
        {"abort", Crash::Abort, SIGABRT, "Signal: SIGABRT (6)\n"},
        {"raised segmentation fault", Crash::RaiseSegv, SIGSEGV, "Signal: SIGSEGV (11)\n"},
        // Not raised: the handler returns and the fault recurs under the default action.
        {"write to a guard page", Crash::GuardPageWrite, SIGSEGV, "Signal: SIGSEGV (11)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const fs::path folder = temp.Path() / "Repository";
        const std::string errorFile = temp / "stderr.txt";

        const int status = RunCrashingChild(c.crash, folder.string(), errorFile);
        ASSERT_NE(status, -1) << "the child did not end";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const std::vector<fs::path> files = CrashFiles(folder);
        ASSERT_EQ(files.size(), 1u);
        ExpectReport(ReadText(files[0].string()), c.signalLine);
        EXPECT_NE(ReadText(errorFile).find("Crash file: " + files[0].string()), std::string::npos)
            << ReadText(errorFile);
    }
}

TEST(CrashHandler, WithoutAUsableFolderTheReportGoesToStandardError)
{
    TempFolder temp;
    const std::string notAFolder = temp / "file";
    WriteText(notAFolder, "x");
    const std::string errorFile = temp / "stderr.txt";

    const int status = RunCrashingChild(Crash::RaiseFpe, notAFolder, errorFile);
    ASSERT_NE(status, -1) << "the child did not end";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGFPE);
    ExpectReport(ReadText(errorFile), "Signal: SIGFPE (8)\n");
    EXPECT_TRUE(CrashFiles(temp.Path()).empty());
}

} // namespace
