// Conditions evaluated as routing entries and schedules ask for them: 100
// conditions of 10 terms each (times of day, weekdays, dates, date ranges,
// analogue and switch inputs with known values; AND, NAND, OR and NOR) in a
// router's condition container, each evaluated through the model's entry once
// per simulated second for a simulated day. Against it, in the same run, a
// flat loop that asks the same terms one by one, as a design without
// conditions would have to.
//
// Counters: ns_per_evaluation (a condition through the container),
// ns_per_evaluation_flat (its ten terms in the flat loop), evaluations_per_second
// and ratio_vs_flat (the container's time over the flat loop's). Figures to
// watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <cstdint>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/MyTime.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "model/XNode.h"
#include "tests/support/ConditionsTestBed.h"

namespace {

constexpr uint32_t kConditions = 100;
constexpr uint32_t kTermsPerCondition = 10;
constexpr uint32_t kSecondsPerDay = 86400;

constexpr uint32_t kConditionKinds[] = {conditionstest::kAnd, conditionstest::kNand, conditionstest::kOr,
                                        conditionstest::kNor};
constexpr uint32_t kTermKinds[] = {conditionstest::kTimeRange,       conditionstest::kDaysOfWeek,
                                   conditionstest::kDayAndMonth,     conditionstest::kAnnualDateRange,
                                   conditionstest::kDateRange,       conditionstest::kAnalogue,
                                   conditionstest::kSwitch};

struct Fixture {
    Fixture()
    {
        Lcg random(1414);
        for (uint32_t id = 0; id < kConditions; ++id) {
            CCondition* condition = bed.AddCondition(kConditionKinds[random.Next(4)], id);
            if (condition == nullptr)
                return;
            for (uint32_t t = 0; t < kTermsPerCondition; ++t) {
                CConditionTerm* term = bed.AddTerm(condition, kTermKinds[random.Next(7)], t);
                if (term == nullptr)
                    return;
                if (term->GetSubFamily() == conditionstest::kAnalogue) {
                    term->SetAnalogRange(random.Next(128), 128 + random.Next(128), false);
                    term->SetCurrentInputValue(static_cast<uint16_t>(random.Next(256)));
                } else if (term->GetSubFamily() == conditionstest::kSwitch) {
                    term->SetCurrentInputValue(static_cast<uint16_t>(random.Next(2)));
                }
                terms.push_back(term);
            }
            ids.push_back(id);
        }
        start = MyTime(2026, 6, 1, 0, 0, 0).Get();
    }

    bool Ready() const { return ids.size() == kConditions && terms.size() == kConditions * kTermsPerCondition; }

    conditionstest::ConditionsBed bed;
    std::vector<uint32_t> ids;
    std::vector<CConditionTerm*> terms;
    uint32_t start = 0;
};

uint64_t EvaluateDay(Fixture& fixture)
{
    CCSLockGuard system(&CXNode::GetGlobalLock(), "BM_Conditions");
    uint64_t met = 0;
    for (uint32_t second = 0; second < kSecondsPerDay; ++second) {
        const uint32_t now = fixture.start + second;
        for (const uint32_t id : fixture.ids)
            met += fixture.bed.conditions->EvaluateCondition(id, now, 0, 0);
    }
    return met;
}

uint64_t EvaluateDayFlat(Fixture& fixture)
{
    uint64_t met = 0;
    for (uint32_t second = 0; second < kSecondsPerDay; ++second) {
        const uint32_t now = fixture.start + second;
        for (CConditionTerm* term : fixture.terms)
            met += term->IsMet(now, 0, false);
    }
    return met;
}

void BM_Conditions(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.Ready()) {
        state.SkipWithError("the conditions could not be set up");
        return;
    }
    uint64_t met = 0;
    const PairedTimes times = TimePairs(
        state, [&] { met = EvaluateDay(fixture); }, [&] { benchmark::DoNotOptimize(EvaluateDayFlat(fixture)); });
    const double evaluations = static_cast<double>(state.iterations()) * kSecondsPerDay * kConditions;
    state.counters["conditions"] = kConditions;
    state.counters["met_per_day"] = static_cast<double>(met);
    state.counters["ns_per_evaluation"] = evaluations > 0 ? times.work / evaluations : 0;
    state.counters["ns_per_evaluation_flat"] = evaluations > 0 ? times.baseline / evaluations : 0;
    state.counters["evaluations_per_second"] = times.work > 0 ? evaluations / (times.work / 1e9) : 0;
    state.counters["ratio_vs_flat"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_Conditions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
