// The go-to window's channel finder on each of the 16384 devices of a
// generated design (64 routers, 4 DALI lines of 64 devices each), given each
// device's address text as the window gets it, against the same lookups as
// three child walks from the root with the numbers already parsed, in the
// same run. Before timing, every text must find its own device.
//
// Counters: ns_per_find (text to device), ns_per_walk (the walks alone) and
// ratio_vs_walk, the share that reading the text adds. Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IPv4.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/DlgGotoRules.h"

namespace {

constexpr sampledesign::Shape kShape = sampledesign::kLargeShape;
constexpr uint32_t kDevices = kShape.routersWithLines * kShape.daliLinesPerRouter * kShape.devicesPerLine;

struct Target {
    std::string text;
    uint32_t routerId;
    uint32_t line;   // child address
    uint32_t device; // child address
    CXNode* node;
};

struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, kShape)) {
            design.reset();
            return;
        }
        for (uint32_t r = 0; r < kShape.routersWithLines; ++r) {
            const IPv4 address(sampledesign::kFirstRouterAddress + r);
            const uint32_t routerId = CSysXRoot::RouterIdOf(address);
            CXNode* router = design->GetChildNode(routerId);
            for (uint32_t l = 0; router != nullptr && l < kShape.daliLinesPerRouter; ++l) {
                CXNode* line = router->GetChildNode(l);
                for (uint32_t d = 0; line != nullptr && d < kShape.devicesPerLine; ++d) {
                    CXNode* device = line->GetChildNode(d);
                    if (device != nullptr)
                        targets.push_back({device->GetAddressPath(), routerId, l, d, device});
                }
            }
        }
    }
    ~Fixture() { design.reset(); }

    TempFolder folder{"tessary-goto-bench"};
    std::unique_ptr<CSysXRoot> design;
    std::vector<Target> targets;
};

CXNode* FindByText(const CXNode* root, const std::string& text)
{
    const std::optional<DlgGotoRules::ChannelAddress> address = DlgGotoRules::ParseChannelAddress(text);
    return address ? DlgGotoRules::FindChannel(root, *address) : nullptr;
}

CXNode* Walk(const CXNode* root, const Target& target)
{
    CXNode* router = root->GetChildNode(target.routerId);
    CXNode* line = router != nullptr ? router->GetChildNode(target.line) : nullptr;
    return line != nullptr ? line->GetChildNode(target.device) : nullptr;
}

void BM_GoToChannel(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.design || fixture.targets.size() != kDevices) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    for (const Target& target : fixture.targets) {
        if (FindByText(fixture.design.get(), target.text) != target.node ||
            Walk(fixture.design.get(), target) != target.node) {
            state.SkipWithError(("not found by its text: " + target.text).c_str());
            return;
        }
    }
    const CXNode* root = fixture.design.get();
    const PairedTimes times = TimePairs(
        state,
        [&] {
            for (const Target& target : fixture.targets)
                benchmark::DoNotOptimize(FindByText(root, target.text));
        },
        [&] {
            for (const Target& target : fixture.targets)
                benchmark::DoNotOptimize(Walk(root, target));
        });
    const double lookups = static_cast<double>(state.iterations()) * kDevices;
    state.counters["devices"] = kDevices;
    state.counters["ns_per_find"] = times.work / lookups;
    state.counters["ns_per_walk"] = times.baseline / lookups;
    state.counters["ratio_vs_walk"] = times.baseline > 0 ? times.work / times.baseline : 0;
}

BENCHMARK(BM_GoToChannel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    sampledesign::UnloadProducts();
    return result;
}
