// Loading and saving a design file of 64 routers, each with 4 DALI lines of 64
// devices (16 384 devices), against merely reading the same file's bytes and
// computing their CRC-32 (zlib) in the same run. Bytes per second are the
// file's. The counter ratio_vs_read is the operation's time over the time of
// reading and checksumming the file: how close loading (or saving) comes to
// the cost of touching the bytes once.
//
// Loading is the replay of the records into a fresh design root (the file
// manager's ReadFileParts) with the loading mark set, as an open sets it. The root's LoadFinished is left out: its group pass
// waits 20 ms between routers, which would measure the wait, not the file.
// Saving is a whole save: a new file beside the old one, synced, renamed over it.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>
#include <zlib.h>

#include "model/ApplicationState.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

// The generated design and its file, in a folder of their own removed at exit
// (the design goes first: it is declared after the folder).
struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, sampledesign::kLargeShape))
            return;
        path = folder / "Generated.tessary";
        CWin32FileMngr file(path);
        if (!file.Write(design.get(), false))
            path.clear();
    }

    TempFolder folder{"tessary-design-bench"};
    std::string path;
    std::unique_ptr<CSysXRoot> design;
};

int64_t FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<int64_t>(size);
}

// Reads the whole file and checksums it: the cost of touching its bytes once.
double ReadAndChecksum(const std::string& path, std::vector<uint8_t>& buffer)
{
    const auto start = Clock::now();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    buffer.resize(static_cast<size_t>(FileSize(path)));
    const size_t read = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(crc32(0L, buffer.data(), static_cast<uInt>(read)));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LoadDesignFile(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.path.empty()) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    std::vector<uint8_t> buffer;
    double loading = 0, reading = 0;
    for (auto _ : state) {
        std::unique_ptr<CSysXRoot> root = sampledesign::NewDesignRoot();
        CWin32FileMngr file(fixture.path);
        // As an open of a design sets it: the loading mark turns off the
        // caching bookkeeping of a live tree.
        CApplicationState& app = GetApplicationState();
        app.SetOptionBitsTo(kOptionLoadingDesign, true);
        const auto start = Clock::now();
        const bool loaded = file.Open("rb") && file.ReadFileParts(root.get());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        app.SetOptionBitsTo(kOptionLoadingDesign, false);
        file.Close();
        if (!loaded || root->GetRouters().size() != sampledesign::kLargeShape.routers) {
            state.SkipWithError("the design did not load");
            return;
        }
        loading += seconds;
        reading += ReadAndChecksum(fixture.path, buffer);
        state.SetIterationTime(seconds);
        // The tree of 16 384 devices goes outside the measured time.
    }
    state.counters["ratio_vs_read"] = reading > 0 ? loading / reading : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(fixture.path));
}
BENCHMARK(BM_LoadDesignFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveDesignFile(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.path.empty()) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    const std::string target = fixture.folder / "Saved.tessary";
    std::vector<uint8_t> buffer;
    double saving = 0, reading = 0;
    for (auto _ : state) {
        CWin32FileMngr file(target);
        const auto start = Clock::now();
        const bool saved = file.Write(fixture.design.get(), false);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!saved) {
            state.SkipWithError("the design was not saved");
            return;
        }
        saving += seconds;
        reading += ReadAndChecksum(target, buffer);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio_vs_read"] = reading > 0 ? saving / reading : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(target));
}
BENCHMARK(BM_SaveDesignFile)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
