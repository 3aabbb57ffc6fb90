#include "platform/ProcessStart.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::ProcessInformation;
using platform::StartProcess;

// True while the pid names a process, a zombie included.
bool ProcessExists(uint32_t pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

TEST(ProcessStart, NoDescriptorOfOursReachesTheProgram)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ASSERT_EQ(::fcntl(pipeEnds[1], F_GETFD) & FD_CLOEXEC, 0); // would be inherited by a plain exec

    ProcessInformation information;
    int error = 0;
    ASSERT_TRUE(StartProcess("/bin/sleep 10", information, error)) << error;
    ::close(pipeEnds[1]);

    // With the program holding no copy of the write end, the pipe has no writer left.
    pollfd readEnd{pipeEnds[0], POLLIN, 0};
    EXPECT_EQ(::poll(&readEnd, 1, 0), 1);
    EXPECT_NE(readEnd.revents & POLLHUP, 0);
    EXPECT_FALSE(information.process.Wait(0));

    ::kill(static_cast<pid_t>(information.processId), SIGKILL);
    EXPECT_TRUE(information.process.Wait(30000));
    ::close(pipeEnds[0]);
}

TEST(ProcessStart, HandleWaitsForTheEndAndTheProgramIsCollected)
{
    // A program that runs until the test takes its gate away.
    TempFolder folder;
    const std::string program = folder / "gated";
    const std::string gate = folder / "gate";
    WriteText(program, "#!/bin/sh\nwhile [ -e \"$1\" ]; do sleep 0.01; done\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    WriteText(gate, "");
    ProcessInformation information;
    int error = 0;
    ASSERT_TRUE(StartProcess(program + " " + gate, information, error)) << error;
    const platform::ProcessHandle copy = information.process;
    EXPECT_EQ(copy.ProcessId(), information.processId);
    EXPECT_GT(information.processId, 0u);
    EXPECT_FALSE(copy.Wait(0));

    ASSERT_EQ(::unlink(gate.c_str()), 0);
    EXPECT_TRUE(information.process.Wait(platform::kInfinite));
    EXPECT_TRUE(copy.Wait(0));
    EXPECT_FALSE(ProcessExists(information.processId)) << "left as a zombie";

    const platform::ProcessHandle none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.ProcessId(), 0u);
    EXPECT_FALSE(none.Wait(0));
}

TEST(ProcessStart, ProgramNobodyWaitsForIsCollected)
{
    ProcessInformation information;
    int error = 0;
    ASSERT_TRUE(StartProcess("/bin/true", information, error)) << error;
    const uint32_t pid = information.processId;
    information = ProcessInformation();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ProcessExists(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(ProcessExists(pid)) << "left as a zombie";
}

TEST(ProcessStart, FailuresGiveTheErrorAndLeaveTheRecord)
{
    TempFolder folder;
    const std::string notExecutable = folder / "script";
    WriteText(notExecutable, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(notExecutable.c_str(), 0644), 0);

    struct Case {
        std::string line;
        int error;
    };
    const std::vector<Case> cases = {
        {"", EINVAL},
        {" \t ", EINVAL},
        {"/nonexistent/program --flag", ENOENT},
        {"tessary-no-such-program", ENOENT},
        {"\"" + notExecutable + "\"", EACCES},
    };
    for (const Case& row : cases) {
        ProcessInformation information;
        information.processId = 4242;
        int error = 0;
        EXPECT_FALSE(StartProcess(row.line, information, error)) << row.line;
        EXPECT_EQ(error, row.error) << row.line;
        EXPECT_EQ(information.processId, 4242u) << row.line;
        EXPECT_FALSE(information.process) << row.line;
    }
}

} // namespace

TEST(ProcessStart, AnArgumentFromOutsideStaysOneArgument)
{
    TempFolder folder{"tessary-program-args"};
    const std::string out = folder / "out.txt";
    // Quotes, blanks and shell characters, as a file name may hold them.
    const std::string name = "a \"b\" c; $(touch x) 'd'";
    ProcessInformation information;
    int error = 0;
    ASSERT_TRUE(platform::StartProgram({"/bin/sh", "-c", "printf %s \"$1\" > \"$2\"", "sh", name, out}, information,
                                       error))
        << error;
    ASSERT_TRUE(information.process.Wait(30000));
    EXPECT_EQ(ReadText(out), name);
    EXPECT_FALSE(platform::StartProgram({}, information, error));
    EXPECT_EQ(error, EINVAL);
}

TEST(ProcessStart, TerminateEndsARunningProgram)
{
    ProcessInformation information;
    int error = 0;
    ASSERT_TRUE(platform::StartProgram({"/bin/sleep", "30"}, information, error)) << error;
    EXPECT_TRUE(information.process.Terminate());
    EXPECT_TRUE(information.process.Wait(30000));
    EXPECT_TRUE(information.process.Terminate()) << "an ended program counts as ended";
    EXPECT_FALSE(platform::ProcessHandle().Terminate());
}
