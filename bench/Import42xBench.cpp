// Opening a generated version 4.2x design of 64 routers, each with 2 DALI
// lines of 64 ballasts (8 192 devices; an old router file holds no more than
// two lines), against loading the current-format file of the same design: the
// import's output saved once. The counter ratio_vs_current is the import's
// time over the time of loading the current file in the same run.
//
// Both loads are the file manager's ReadFileParts into a fresh design root
// with the loading mark set, as an open sets it; the root's LoadFinished is
// left out (its group pass waits 20 ms between routers).
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "devices/Device.h"
#include "model/ApplicationState.h"
#include "system/42xSysXRoot.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "tests/support/Legacy42xDesign.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kRouters = 64;
constexpr uint32_t kLines = 2;
constexpr uint32_t kDevices = 64;

// Loads the file into a fresh design root: the seconds taken, or a negative
// value when it did not load the routers.
double Load(const std::string& path)
{
    std::unique_ptr<CSysXRoot> root = sampledesign::NewDesignRoot();
    CWin32FileMngr file(path);
    CApplicationState& app = GetApplicationState();
    app.SetOptionBitsTo(kOptionLoadingDesign, true);
    const auto start = Clock::now();
    const bool loaded = file.Open("rb") && file.ReadFileParts(root.get());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    app.SetOptionBitsTo(kOptionLoadingDesign, false);
    file.Close();
    return loaded && root->GetChildCount() == kRouters ? seconds : -1;
}

struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        legacy = folder / "Generated42x.tessary";
        if (!legacydesign::WriteLegacyFile(legacy, legacydesign::GeneratedDesign(kRouters, kLines, kDevices))) {
            legacy.clear();
            return;
        }
        // The same design in the current format: the import's output, saved.
        std::unique_ptr<CSysXRoot> root = sampledesign::NewDesignRoot();
        CWin32FileMngr in(legacy);
        GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, true);
        const bool imported = in.Open("rb") && in.ReadFileParts(root.get());
        GetApplicationState().SetOptionBitsTo(kOptionLoadingDesign, false);
        in.Close();
        current = folder / "Generated.tessary";
        CWin32FileMngr out(current);
        if (!imported || !out.Write(root.get(), false))
            current.clear();
    }

    TempFolder folder{"tessary-import-bench"};
    std::string legacy;
    std::string current;
};

int64_t FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(size);
}

void BM_Import42xFile(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.legacy.empty() || fixture.current.empty()) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    double importing = 0, loading = 0;
    for (auto _ : state) {
        const double seconds = Load(fixture.legacy);
        const double current = Load(fixture.current);
        if (seconds < 0 || current < 0) {
            state.SkipWithError("the design did not load");
            return;
        }
        importing += seconds;
        loading += current;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio_vs_current"] = loading > 0 ? importing / loading : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(fixture.legacy));
}
BENCHMARK(BM_Import42xFile)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
