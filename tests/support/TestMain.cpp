// The main of every test program. Each test process gets a home of its own, so
// that no test touches the real home of whoever runs it: HOME, the XDG folders and
// the machine profile folder point into a temporary folder, removed at exit after
// the process-wide profiles have written their last changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

struct TestHome {
    TestHome() : folder("tessary-home")
    {
        setenv("HOME", folder.path.c_str(), 1);
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            unsetenv(variable);
        unsetenv("XDG_DOCUMENTS_DIR");
        setenv("TESSARY_MACHINE_PROFILE_FOLDER", (folder / "machine").c_str(), 1);
    }
    TempFolder folder;
};

} // namespace

int main(int argc, char** argv)
{
    // Built before anything the tests build, so it goes last at exit.
    static TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
