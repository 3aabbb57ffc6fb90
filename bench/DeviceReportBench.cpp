// The device report of a generated design of 64 routers with 4 DALI lines of
// 64 devices each: the document gathering its nodes and the view model making
// every row, against the model's CollectForReport of the same kinds alone, in
// the same run (the counter ratio_vs_collect is the report's time over the
// gathering's).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchLargeDesign.h"
#include "bench/BenchRun.h"
#include "model/GroupingRecord.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "tests/support/SampleDesign.h"
#include "ui/reports/DeviceReportDoc.h"
#include "ui/reports/DeviceReportViewModel.h"

namespace {

using Model = CDeviceReportViewModel;
constexpr uint32_t kOptions = Model::kNotationV5 | Model::kKindBits | Model::kGroupByRouter;
// 64 routers, 256 lines and 16384 devices.
constexpr size_t kNodes = 64 + 64 * 4 + 64 * 4 * 64;

struct Fixture : BenchLargeDesign {
    Fixture() : BenchLargeDesign("tessary-device-report-bench") {}
};

void BM_DeviceReport(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.design == nullptr) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    CXNode* savedAppRoot = CXNode::GetAppRoot();
    CXNode::SetAppRoot(fixture.design.get());
    size_t rows = 0;
    size_t collected = 0;
    const PairedTimes times = TimePairs(
        state,
        [&] {
            CDeviceReportDoc document;
            Model model(&document);
            document.AddView(&model);
            document.Generate(kOptions);
            document.RemoveView(&model);
            rows = model.Table().GetRecords().size();
            benchmark::DoNotOptimize(model.Table().GetRows().size());
        },
        [&] {
            std::vector<GroupingRecord> records;
            fixture.design->CollectForReport(records, kOptions);
            collected = records.size();
            benchmark::DoNotOptimize(records.data());
        });
    CXNode::SetAppRoot(savedAppRoot);
    if (rows != collected || rows < kNodes)
        state.SkipWithError("the report did not list every node gathered");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["ratio_vs_collect"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_DeviceReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    sampledesign::UnloadProducts();
    return result;
}
