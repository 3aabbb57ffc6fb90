#pragma once
// How every benchmark program runs: the floors connected first, as in every
// program, then the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "startup/ProcessServices.h"

// A benchmark program's fixture, made on first use and ended in main (before
// the process-wide records that its end still uses go at exit).
template <class Fixture>
std::unique_ptr<Fixture>& BenchFixtureSlot()
{
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

template <class Fixture>
Fixture& TheBenchFixture()
{
    std::unique_ptr<Fixture>& fixture = BenchFixtureSlot<Fixture>();
    if (!fixture)
        fixture = std::make_unique<Fixture>();
    return *fixture;
}

// A small fixed generator, so every run of a benchmark replays the same script.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : m_State(seed) {}
    uint32_t Next(uint32_t bound)
    {
        m_State = m_State * 1664525u + 1013904223u;
        return (m_State >> 8) % bound;
    }

private:
    uint32_t m_State;
};

// The nanoseconds since start: the figure the benchmarks report per item.
inline double Nanoseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// The summed nanoseconds of a paired run: the work and its baseline.
struct PairedTimes {
    double work = 0;
    double baseline = 0;
};

// Runs the work and then its baseline in every iteration; the work's time is
// the iteration's (manual time), the baseline's is only summed beside it.
// afterWork runs untimed between the two (clearing what the work recorded).
template <class Work, class Baseline, class AfterWork>
PairedTimes TimePairs(benchmark::State& state, Work&& work, Baseline&& baseline, AfterWork&& afterWork)
{
    PairedTimes times;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        const double run = Nanoseconds(start);
        times.work += run;
        afterWork();

        start = std::chrono::steady_clock::now();
        baseline();
        times.baseline += Nanoseconds(start);

        state.SetIterationTime(run / 1e9);
    }
    return times;
}

template <class Work, class Baseline>
PairedTimes TimePairs(benchmark::State& state, Work&& work, Baseline&& baseline)
{
    return TimePairs(state, work, baseline, [] {});
}

// The counters of a frame-following benchmark: frames per second through the
// model and through the decoding loop alone, and the ratio of their times.
inline void ReportFrameRates(benchmark::State& state, const PairedTimes& times, uint32_t framesPerRun)
{
    const double frames = static_cast<double>(state.iterations()) * framesPerRun;
    state.counters["frames_per_second"] = times.work > 0 ? frames / (times.work / 1e9) : 0;
    state.counters["frames_per_second_decode"] = times.baseline > 0 ? frames / (times.baseline / 1e9) : 0;
    state.counters["ratio_vs_decode"] = times.baseline > 0 ? times.work / times.baseline : 0;
}

// The counters of a link benchmark's paired rounds against its baseline, whose
// name ("plain", "echo") ends the baseline's counters: the time of one round
// trip each way, or the messages a second of a burst each way; and the ratio.
inline void ReportRoundTrips(benchmark::State& state, const PairedTimes& times, uint32_t tripsPerRun,
                             const std::string& baseline)
{
    const double trips = static_cast<double>(state.iterations()) * tripsPerRun;
    state.counters["round_trip_us"] = times.work / trips / 1e3;
    state.counters["round_trip_us_" + baseline] = times.baseline / trips / 1e3;
    state.counters["ratio_vs_" + baseline] = times.baseline > 0 ? times.work / times.baseline : 0;
}

inline void ReportBurstRates(benchmark::State& state, const PairedTimes& times, uint32_t messagesPerRun,
                             const std::string& baseline)
{
    const double messages = static_cast<double>(state.iterations()) * messagesPerRun;
    state.counters["messages_per_second"] = times.work > 0 ? messages / (times.work / 1e9) : 0;
    state.counters["messages_per_second_" + baseline] = times.baseline > 0 ? messages / (times.baseline / 1e9) : 0;
    state.counters["ratio_vs_" + baseline] = times.baseline > 0 ? times.work / times.baseline : 0;
}

inline int RunBenchmarks(int argc, char** argv)
{
    InstallProcessServices();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
