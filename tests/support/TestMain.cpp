// The main of every test program. Each test process gets a home of its own, so
// that no test touches the real home of whoever runs it: HOME and the machine
// profile folder point into a temporary folder. This is done before static
// initialisation, so that nothing built before main can see the real home, and
// undone after the last exit handler, once the process-wide profiles have
// written their last changes.
#include <gtest/gtest.h>

#include "foundation/Diagnostics.h"
#include "system/ProcessServices.h"
#include "tests/support/TestExit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

char g_home[4096];

__attribute__((constructor(101))) void MakeTestHome()
{
    const char* temporary = std::getenv("TMPDIR");
    std::snprintf(g_home, sizeof g_home, "%s/tessary-home-XXXXXX",
                  temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp");
    if (mkdtemp(g_home) == nullptr) {
        g_home[0] = '\0';
        return;
    }
    char machine[4200];
    std::snprintf(machine, sizeof machine, "%s/machine", g_home);
    setenv("HOME", g_home, 1);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "XDG_DOCUMENTS_DIR"})
        unsetenv(variable);
    setenv("TESSARY_MACHINE_PROFILE_FOLDER", machine, 1);
}

__attribute__((destructor(101))) void RemoveTestHome()
{
    if (g_home[0] == '\0')
        return;
    std::error_code error;
    std::filesystem::remove_all(g_home, error);
}

} // namespace

int main(int argc, char** argv)
{
    // As the programs do: the floors connected, then the diagnostics writer
    // built (it reads the user profile of this process's own home).
    InstallProcessServices();
    PrepareDiagnostics();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RunEndOfMain();
    return result;
}
