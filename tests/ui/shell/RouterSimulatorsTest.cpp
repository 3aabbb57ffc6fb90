#include "ui/shell/RouterSimulators.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

TEST(RouterSimulators, OneSimulatorPerFileWithTheNameAsOneArgument)
{
    CaptureLog();
    TempFolder folder{"tessary-sims"};
    TempFolder tools{"tessary-sim-program"};
    // A stand-in simulator that notes the file it was given.
    const std::string program = tools / "RouterSim";
    std::ofstream(program) << "#!/bin/sh\n[ \"$1\" = -f ] && printf '%s\\n' \"$2\" >> \"$(dirname \"$0\")/started\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::set<std::string> names = {"plain.cfg", "with \"quotes\" and; $(x)"};
    for (const std::string& name : names)
        std::ofstream(folder / name) << "x";
    std::filesystem::create_directory(folder / "sub");

    CRouterSimulators simulators;
    EXPECT_EQ(simulators.Run(folder.path, program), 2u);
    for (const platform::ProcessInformation& started : simulators.Started())
        ASSERT_TRUE(started.process.Wait(30000));
    std::ifstream log(tools / "started");
    std::set<std::string> seen;
    for (std::string line; std::getline(log, line);)
        seen.insert(std::filesystem::path(line).filename().string());
    EXPECT_EQ(seen, names);
    simulators.Close(); // ended already: nothing to report
    EXPECT_EQ(simulators.Count(), 2u) << "the list is kept";

    EXPECT_EQ(simulators.Run(folder / "missing", program), 0u);
}
