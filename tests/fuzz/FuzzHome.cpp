// Every fuzz target runs in a home of its own, as the tests do: the profiles,
// logs and files a reader writes never reach the real home, and none is left
// in the temporary folder however the target ends. Each target then starts as
// the program does.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/FuzzTarget.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "startup/ProcessServices.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TransportRoots.h"

namespace {

// libFuzzer leaves by _Exit after a finding, a timeout or an exhausted memory
// limit, past every exit handler; so a process of its own, out of this one's
// session and holding none of its output, waits for the end of a pipe only
// this process holds, and removes the home once this process has gone.
void RemoveHomeOnceGone()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        // The grandchild does the waiting, so that no process of the target's is its child.
        if (fork() != 0)
            _exit(0);
        setsid();
        close(ends[1]);
        const int quiet = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            dup2(quiet, fd);
        char byte = 0;
        ssize_t got = 0;
        do
            got = read(ends[0], &byte, 1);
        while (got > 0 || (got < 0 && errno == EINTR));
        temporaryhome::Remove();
        _exit(0);
    }
    close(ends[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    else
        close(ends[1]);
}

__attribute__((constructor(101))) void MakeFuzzHome()
{
    temporaryhome::Make();
    if (temporaryhome::Path()[0] == '\0') {
        // Without a home of its own a target would write into the real one.
        std::fprintf(stderr, "fuzz: no temporary home could be made\n");
        _exit(1);
    }
    RemoveHomeOnceGone();
}

__attribute__((destructor(101))) void RemoveFuzzHome()
{
    temporaryhome::Remove();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // As the program's main begins: the floors connected before anything logs or makes a node.
    static const bool started = [] {
        InstallProcessServices();
        return true;
    }();
    (void)started;
    return 0;
}

void fuzz::LoadBuiltInProductsOnce()
{
    static const bool loaded = [] {
        const std::string data = HomeFolder() + "/fuzz-products";
        std::filesystem::create_directories(data);
        sampledesign::LoadBuiltInProducts(data);
        return true;
    }();
    (void)loaded;
}

void fuzz::LoadRouterProductsOnce()
{
    static const bool loaded = [] {
        const std::string empty = HomeFolder() + "/router-products";
        std::filesystem::create_directories(empty);
        transportroots::LoadRouterProducts(empty);
        return true;
    }();
    (void)loaded;
}
