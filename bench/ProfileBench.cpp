// One settings read and one settings write, each a round trip to the profile's
// worker thread (a write also rewrites the whole file): later code reads its
// settings when objects are built, never in loops.
#include <benchmark/benchmark.h>

#include "startup/ProcessServices.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "settings/MachineProfile.h"
#include "settings/ProfileFolders.h"

namespace {

std::unique_ptr<CMachineProfile> g_profile;

void BM_ProfileRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_profile->GetString("Product Name", "Tessary"));
}
BENCHMARK(BM_ProfileRead);

void BM_ProfileWrite(benchmark::State& state)
{
    uint32_t value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(g_profile->SetUInt("Bench counter", ++value, false));
}
BENCHMARK(BM_ProfileWrite);

} // namespace

int main(int argc, char** argv)
{
    // The profile lives in a temporary home, never in the user's or the system's folders.
    const char* temporary = std::getenv("TMPDIR");
    std::string home = std::string(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp") +
                       "/tessary-bench-XXXXXX";
    if (mkdtemp(home.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv(kMachineProfileFolderVariable, (home + "/machine").c_str(), 1);
    InstallProcessServices();

    // The JSON files announce every load and save on the standard output; the
    // results go to the original output, the announcements nowhere.
    std::fflush(stdout);
    const int results = dup(STDOUT_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (results < 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) {
        std::perror("redirecting the standard output");
        return 1;
    }
    close(nowhere);
    // Appending: opened for writing, a redirected output file would be cut to nothing.
    std::ofstream resultStream("/dev/fd/" + std::to_string(results), std::ios::app);

    g_profile = std::make_unique<CMachineProfile>();
    int result = 1;
    if (g_profile->Start() == 0 && g_profile->SetUInt("Bench counter", 0, false)) {
        benchmark::Initialize(&argc, argv);
        benchmark::ConsoleReporter reporter;
        reporter.SetOutputStream(&resultStream);
        reporter.SetErrorStream(&std::cerr);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        result = 0;
    } else {
        std::cerr << "The profile could not be set up in " << home << "\n";
    }
    g_profile.reset();
    std::error_code error;
    std::filesystem::remove_all(home, error);
    return result;
}
