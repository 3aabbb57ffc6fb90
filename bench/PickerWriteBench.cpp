// One scene-edit write of a colour picker to 16384 colour loads (a generated
// design of 64 routers with 4 DALI lines of 64 colour loads each), all of them
// the picker's selection: the pending scene value of each load and its live
// level message, as one slider step writes them. Against it, in the same run,
// a plain loop that stores the same pending scene value and sends the same
// level to each load.
//
// Counters: ns_per_load (the picker's write) and ratio_vs_loop (over the plain
// loop's time per load). Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devices/DaliColourDE.h"
#include "devices/Device.h"
#include "foundation/CSLockGuard.h"
#include "foundation/ColourValue.h"
#include "model/BigSceneType.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/colour/PickerViewModel.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/SceneViewFilter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLoads = 64 * 4 * 64;
constexpr uint8_t kScene = 3;
constexpr int kWritesPerRun = 4;

struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, sampledesign::kLargeShape)) {
            design.reset();
            return;
        }
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerWriteBench");
        // Every luminaire of every line becomes a colour load of the sample's colour product.
        const std::vector<CXNode*> generated = sampledesign::LineDevices(design.get());
        CXNode* sampleColour = nullptr;
        for (CXNode* node : generated)
            if (sampleColour == nullptr && dynamic_cast<CDaliColourDE*>(node) != nullptr)
                sampleColour = node;
        if (sampleColour == nullptr) {
            design.reset();
            return;
        }
        const CProductId product = sampleColour->GetProductId();
        for (CXNode* node : generated) {
            if (dynamic_cast<CDaliColourDE*>(node) != nullptr)
                continue;
            auto* line = dynamic_cast<CXParent*>(node->GetParent());
            const uint32_t id = node->GetID();
            const std::string name = node->GetName(1);
            if (line == nullptr || !line->DeleteChildByID(id, 0) ||
                sampledesign::Place(*line, product, id, name) == nullptr) {
                design.reset();
                return;
            }
        }
        for (CXNode* node : sampledesign::LineDevices(design.get()))
            if (auto* load = dynamic_cast<CDaliColourDE*>(node)) {
                loads.push_back(load);
                refs.push_back(ObjectRefs::RefFor(load));
            }
    }
    ~Fixture()
    {
        picker.reset();
        design.reset();
        sampledesign::UnloadProducts();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    TempFolder folder{"tessary-picker-write-bench"};
    std::unique_ptr<CSysXRoot> design;
    std::vector<CDevice*> loads;
    std::vector<uint32_t> refs;
    std::unique_ptr<CPickerViewModel> picker;
};

// What the picker's write comes to for each load, without the picker.
void WriteInALoop(const std::vector<CDevice*>& loads, uint16_t level, const ColourValue& colour)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "PickerWriteBench");
    for (CDevice* load : loads) {
        load->SetPendingScene(level, colour);
        load->SendLevel(level, colour, CPickerViewModel::kSendData);
    }
}

size_t CountPending(const std::vector<CDevice*>& loads, uint16_t level)
{
    size_t count = 0;
    for (const CDevice* load : loads)
        count += load->GetPendingSceneLevel() == level ? 1 : 0;
    return count;
}

void BM_PickerSceneWrite(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.design || fixture.loads.size() != kLoads) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    const uint32_t scene = BigSceneType(BigSceneType::kAllGroups, 0, kScene, 0).Word();
    SceneViewFilter::SetSceneContext(scene);
    fixture.picker = std::make_unique<CPickerViewModel>(CPickerViewModel::kChromaticityPane);
    CPickerViewModel& picker = *fixture.picker;
    picker.SetPickerObjRefs(fixture.refs, scene, 2);
    ColourValue colour;
    colour.SetXY(0.31, 0.33);
    // Two levels in turn, so every write changes what it stores.
    const uint16_t levels[2] = {25600, 30720};
    picker.NotifyObserved(levels[0], true, colour, true, 1, CPickerViewModel::kKeepPoint);
    picker.OnTimer(CPickerViewModel::kApplyTimerId);
    if (CountPending(fixture.loads, levels[0]) != kLoads) {
        state.SkipWithError("the picker's write did not reach every load");
        return;
    }

    double written = 0, loop = 0;
    int turn = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kWritesPerRun; ++i) {
            picker.NotifyObserved(levels[++turn % 2], true, colour, true, 1, CPickerViewModel::kKeepPoint);
            // The window ends with nothing pending: the next write goes out at once.
            picker.OnTimer(CPickerViewModel::kApplyTimerId);
        }
        const double run = Nanoseconds(start);
        written += run;

        start = Clock::now();
        for (int i = 0; i < kWritesPerRun; ++i) {
            WriteInALoop(fixture.loads, levels[++turn % 2], colour);
            benchmark::ClobberMemory();
        }
        loop += Nanoseconds(start);
        state.SetIterationTime(run / 1e9);
    }
    const double writes = static_cast<double>(state.iterations()) * kWritesPerRun * kLoads;
    state.counters["loads"] = kLoads;
    state.counters["ns_per_load"] = written / writes;
    state.counters["ratio_vs_loop"] = loop > 0 ? written / loop : 0;
    SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
}

BENCHMARK(BM_PickerSceneWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
