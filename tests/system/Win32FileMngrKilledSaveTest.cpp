// A save whose process is killed before its rename: the design on disk stays
// whole, and the file it was writing goes with the next save to the folder or
// the next opening of the design.
#include "system/Win32FileMngr.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/SysXMessageNames.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"

using namespace standin;

namespace {

constexpr const char* kPrefix = ".tessary-save-";

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Leftovers(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : FolderNames(folder)) {
        if (name.rfind(kPrefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

std::string Host()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// A large design: many records, and a word on the pipe half-way through,
// after which the save stalls until its process is killed.
class StallingDevice : public StandInDevice {
public:
    static constexpr int kRecords = 100000;

    explicit StallingDevice(int signalFd) : StandInDevice(7), m_SignalFd(signalFd) {}
    void Save(IRecordWriter* writer) override
    {
        const SysXMsgBuffer record =
            Buffer({Hdr(16, kChain | kOp), 5, SysXMakeOperation(SysXUIBrowseFile, 1), 0});
        for (int i = 0; i < kRecords; ++i) {
            writer->WriteRecord(record.data());
            if (i == kRecords / 2) {
                const char mark = 'x';
                (void)!write(m_SignalFd, &mark, 1);
                for (;;)
                    pause();
            }
        }
    }

private:
    int m_SignalFd;
};

// Starts a save of a large design to path in a child process and kills it
// mid-save; answers the child's process id (reaped), or 0 when it never got there.
pid_t KillASaveMidway(const std::string& path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        StallingDevice device(fds[1]);
        CWin32FileMngr saver(path);
        saver.Write(&device, false);
        _exit(0);
    }
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char mark = 0;
    const bool midway = child > 0 && poll(&ready, 1, 60000) == 1 && read(fds[0], &mark, 1) == 1;
    close(fds[0]);
    if (child > 0) {
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
    }
    return midway ? child : 0;
}

class Win32FileMngrKilledSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
    }

    TempFolder folder;
    std::string path = folder / "design.tessary";
};

TEST_F(Win32FileMngrKilledSaveTest, TheNextSaveOrOpeningRemovesWhatAKilledSaveLeftAndTheDesignStaysWhole)
{
    const struct {
        const char* what;
        std::function<bool(const std::string&)> next;
    } cases[] = {
        {"the next save",
         [](const std::string& design) {
             StandInTree tree;
             return CWin32FileMngr(design).Write(tree.root, false);
         }},
        {"opening the design",
         [](const std::string& design) {
             CapturingRoot root;
             return CWin32FileMngr(design).StartThread(&root, false) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        {
            StandInTree tree;
            ASSERT_TRUE(CWin32FileMngr(path).Write(tree.root, false));
        }
        const std::string saved = ReadText(path);

        const pid_t killed = KillASaveMidway(path);
        ASSERT_GT(killed, 0) << "the child never reached the middle of its save";
        // The killed save left its file, and the design is as it was.
        const std::vector<std::string> left = Leftovers(folder.path);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].rfind(kPrefix + Host() + "-" + std::to_string(killed) + "-", 0), 0u) << left[0];
        EXPECT_EQ(ReadText(path), saved);

        // Beside it: a save of a program that still runs (this one), one of
        // another machine, which nobody here can tell to have ended, and one
        // of the dead process under the earlier name without the host.
        const std::string live = kPrefix + Host() + "-" + std::to_string(getpid()) + "-999999";
        const std::string otherMachine = std::string(kPrefix) + "elsewhere.invalid-" + std::to_string(killed) + "-1";
        const std::string earlierName = kPrefix + std::to_string(killed) + "-2";
        for (const std::string& name : {live, otherMachine, earlierName})
            WriteText(folder / name, "part of a design");
        // Not a replacement at all.
        WriteText(folder / ".tessary-save-notes", "mine");

        EXPECT_TRUE(c.next(path));
        std::vector<std::string> expected = {".tessary-save-notes", "design.tessary", live, otherMachine};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(folder.path), expected);
        EXPECT_EQ(LinesContaining("left behind by a save that did not finish").size(), 2u);
        for (const std::string& name : {live, otherMachine, std::string(".tessary-save-notes")})
            std::filesystem::remove(folder / name);
        CaptureLog();
    }
}

} // namespace
