// A router's scheduler over a simulated week: 1000 schedule entries (clock
// times and times around sunrise and sunset, London in June) in the
// scheduler's timed list, on an injected clock that jumps from one wake-up to
// the next as the scheduler's thread would wake: at each head entry's due
// time and at midnight, when every entry is armed again and the sun times
// are recomputed. Against it, in the same run, the plain way: every midnight
// the same entries' times resolved into a vector, sorted, and walked.
//
// Counters: ms_per_day (a simulated day through the scheduler),
// ms_per_day_vector (the same day through the sorted vector), firings_per_day
// and ratio_vs_vector (the scheduler's time over the vector's). Figures to
// watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/TimeOfDayWord.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "tests/support/SchedulerTestBed.h"

namespace {

constexpr uint32_t kEntries = 1000;
constexpr uint32_t kDays = 7;
constexpr uint32_t kDay = 86400;

struct Fixture {
    Fixture() : bed(schedtest::UtcSeconds(2024, 6, 21))
    {
        if (!bed.Start())
            return;
        bed.Locked([&] {
            bed.scheduler->UpdateClock();
            bed.scheduler->SetLocationAndTime(bed.scheduler->GetClock(), 0, 185400, false);
        });
        Lcg random(2150);
        for (uint32_t i = 0; i < kEntries; ++i) {
            uint32_t word = random.Next(kDay);
            if (random.Next(10) < 3)
                word = TimeOfDayWord(1 + random.Next(4), random.Next(7200)).Get();
            schedtest::RecordingSchedule* entry = bed.AddEntry(SK_Schedule, word, 10 + i);
            if (entry == nullptr)
                return;
            entries.push_back(entry);
        }
        start = static_cast<uint32_t>(schedtest::UtcSeconds(2024, 6, 21));
    }

    bool Ready() const { return entries.size() == kEntries; }

    schedtest::SchedulerBed bed;
    std::vector<schedtest::RecordingSchedule*> entries;
    uint32_t start = 0;
};

// The scheduler from the week's first midnight to the last: the clock jumps
// to each wake-up the thread would have. Answers the firings.
uint64_t RunWeek(Fixture& fixture)
{
    const uint32_t end = fixture.start + kDays * kDay;
    fixture.bed.SetTime(fixture.start);
    fixture.bed.TimeChange();
    uint64_t firings = 0;
    uint32_t last = fixture.start;
    for (;;) {
        uint32_t next = 0;
        fixture.bed.Locked([&] {
            const CXTNode* head = fixture.bed.scheduler->GetTimedListHead();
            next = head != nullptr ? head->GetNextTime() : fixture.bed.scheduler->GetNextMidnight();
        });
        if (next >= end)
            break;
        // A wake-up never stands still, whatever the list holds.
        next = std::max(next, last + 1);
        last = next;
        fixture.bed.SetTime(next);
        fixture.bed.Wake();
    }
    fixture.bed.Locked([&] {
        for (schedtest::RecordingSchedule* entry : fixture.entries) {
            firings += entry->firings.size();
            entry->firings.clear();
        }
    });
    return firings;
}

// The same week through a sorted vector resolved at every midnight.
uint64_t RunWeekVector(Fixture& fixture)
{
    std::vector<std::pair<uint32_t, const CSchedule*>> day;
    day.reserve(fixture.entries.size());
    uint64_t firings = 0;
    for (uint32_t d = 0; d < kDays; ++d) {
        const uint32_t midnight = fixture.start + d * kDay;
        day.clear();
        for (const CSchedule* entry : fixture.entries)
            day.emplace_back(midnight + ResolveTimeOfDay(TimeOfDayWord(entry->GetTimeWord())), entry);
        std::sort(day.begin(), day.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [due, entry] : day) {
            benchmark::DoNotOptimize(entry);
            firings += due >= midnight ? 1 : 0;
        }
    }
    return firings;
}

void BM_SchedulerWeek(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.Ready()) {
        state.SkipWithError("the scheduler could not be set up");
        return;
    }
    uint64_t firings = 0;
    const PairedTimes times = TimePairs(
        state, [&] { firings = RunWeek(fixture); }, [&] { benchmark::DoNotOptimize(RunWeekVector(fixture)); });
    const double days = static_cast<double>(state.iterations()) * kDays;
    state.counters["entries"] = kEntries;
    state.counters["firings_per_day"] = static_cast<double>(firings) / kDays;
    state.counters["ms_per_day"] = days > 0 ? times.work / days / 1e6 : 0;
    state.counters["ms_per_day_vector"] = days > 0 ? times.baseline / days / 1e6 : 0;
    state.counters["ratio_vs_vector"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_SchedulerWeek)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
