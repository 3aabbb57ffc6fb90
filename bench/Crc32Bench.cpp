// CRC-32 over 1 MiB, ours against zlib's crc32 in the same run. The counter
// ratio_vs_zlib is our time over zlib's time on the same buffer: 1 is as fast,
// 2 twice as slow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>
#include <zlib.h>

#include "foundation/Crc32.h"

namespace {

constexpr size_t kBufferBytes = 1 << 20;

const std::vector<uint8_t>& Buffer()
{
    static const std::vector<uint8_t> buffer = [] {
        std::vector<uint8_t> bytes(kBufferBytes);
        std::mt19937 random(1);
        for (auto& byte : bytes)
            byte = static_cast<uint8_t>(random());
        return bytes;
    }();
    return buffer;
}

uint32_t ZlibCrc(const std::vector<uint8_t>& bytes)
{
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

void BM_Crc32(benchmark::State& state)
{
    const auto& buffer = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32(buffer.data(), buffer.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_Crc32);

void BM_ZlibCrc32(benchmark::State& state)
{
    const auto& buffer = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZlibCrc(buffer));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_ZlibCrc32);

// Both on the same buffer in each iteration, so that both see the same machine
// load; the iteration time is that of ours.
void BM_Crc32VsZlib(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto& buffer = Buffer();
    if (Crc32(buffer.data(), buffer.size()) != ZlibCrc(buffer)) {
        state.SkipWithError("the CRCs differ");
        return;
    }
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(Crc32(buffer.data(), buffer.size()));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(ZlibCrc(buffer));
        const auto end = Clock::now();
        const double oursSeconds = std::chrono::duration<double>(middle - start).count();
        ours += oursSeconds;
        theirs += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(oursSeconds);
    }
    state.counters["ratio_vs_zlib"] = theirs > 0 ? ours / theirs : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_Crc32VsZlib)->UseManualTime();

} // namespace


