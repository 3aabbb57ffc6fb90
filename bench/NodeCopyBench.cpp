// Copying one router's 256 devices (its four DALI lines of 64 in a generated
// design of 64 routers x 4 lines x 64 devices) into four empty lines of a
// further router with the copy engine, against making the same nodes in a
// plain loop in the same run: each made by the node factory, placed in its
// line and filled by the source's CopyMatchStateEx. The copies go again after
// every run, untimed.
//
// Counters: ns_per_device (the copy engine), ns_per_device_plain (the loop)
// and ratio_vs_plain (the engine's time over the loop's). Figures to watch,
// not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/trees/NodeCopier.h"
#include "ui/trees/PasteContext.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr sampledesign::Shape kShape = sampledesign::kLargeShape;
constexpr uint32_t kLines = kShape.daliLinesPerRouter;
constexpr uint32_t kDevices = kLines * kShape.devicesPerLine;
// AddSubNode as the copy engine places a new node: defaults set, own children made.
constexpr uint32_t kAddAsCopy = 7;

struct Fixture {
    Fixture()
    {
        sampledesign::LoadBuiltInProducts(empty.path);
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, kShape)) {
            std::fprintf(stderr, "the large design could not be built\n");
            design.reset();
            return;
        }
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "NodeCopyBench");
        CXDomain* source = design->GetRouters().front();
        CXDomain* spare = sampledesign::AddRouter(*design, kShape.routers);
        if (source == nullptr || spare == nullptr) {
            design.reset();
            return;
        }
        for (uint32_t line = 0; line < kLines; ++line) {
            auto* from = dynamic_cast<CXParent*>(source->GetChild(line));
            auto* into = dynamic_cast<CXParent*>(
                sampledesign::Place(*spare, CProductId(SF_DaliSubnet, 0), line, std::string()));
            if (from == nullptr || into == nullptr) {
                design.reset();
                return;
            }
            std::vector<CXNode*> devices;
            from->GetChildren(devices);
            for (CXNode* device : devices)
                pairs.push_back({device, into});
            targets.push_back(into);
        }
    }
    ~Fixture()
    {
        design.reset();
        sampledesign::UnloadProducts();
    }

    // The copies made into the empty lines; emptied again afterwards.
    size_t CountCopies() const
    {
        size_t count = 0;
        for (const CXParent* line : targets)
            count += line->GetChildCount();
        return count;
    }
    void RemoveCopies()
    {
        for (CXParent* line : targets) {
            std::vector<CXNode*> copies;
            line->GetChildren(copies);
            for (CXNode* copy : copies)
                line->DeleteChildByID(copy->GetID(), 0);
        }
    }

    struct Pair {
        CXNode* device;
        CXParent* line;
    };
    TempFolder empty{"tessary-node-copy-bench"};
    std::unique_ptr<CSysXRoot> design;
    std::vector<Pair> pairs;
    std::vector<CXParent*> targets;
};

void CopyWithTheEngine(Fixture& fixture)
{
    bool confirmed = true;
    PasteContext context(confirmed);
    context.count = kDevices;
    for (const Fixture::Pair& pair : fixture.pairs) {
        context.replaceExisting = false;
        NodeCopier::CopyNodeInto(pair.device, pair.line, context);
    }
}

void CopyInAPlainLoop(Fixture& fixture)
{
    CNodeFactory& factory = GetNodeFactory();
    for (const Fixture::Pair& pair : fixture.pairs) {
        CXNode* node = factory.CreateNode(pair.device->GetProductId(), pair.device->GetID(), false);
        if (node == nullptr)
            continue;
        if (!pair.line->AddSubNode(node, kAddAsCopy, false)) {
            CXNode::DeleteNode(node);
            continue;
        }
        pair.device->CopyMatchStateEx(node, 0);
    }
}

void BM_CopyRoutersDevices(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.design || fixture.pairs.size() != kDevices) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "BM_CopyRoutersDevices");
    CopyWithTheEngine(fixture);
    const size_t engineCopies = fixture.CountCopies();
    fixture.RemoveCopies();
    CopyInAPlainLoop(fixture);
    const size_t plainCopies = fixture.CountCopies();
    fixture.RemoveCopies();
    if (engineCopies != kDevices || plainCopies != kDevices) {
        const std::string what = "copies made: " + std::to_string(engineCopies) + " by the engine, " +
                                 std::to_string(plainCopies) + " by the loop";
        state.SkipWithError(what.c_str());
        return;
    }

    double engine = 0, plain = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        CopyWithTheEngine(fixture);
        benchmark::ClobberMemory();
        const double run = Nanoseconds(start);
        engine += run;
        fixture.RemoveCopies();

        start = Clock::now();
        CopyInAPlainLoop(fixture);
        benchmark::ClobberMemory();
        plain += Nanoseconds(start);
        fixture.RemoveCopies();

        state.SetIterationTime(run / 1e9);
    }
    const double copies = static_cast<double>(state.iterations()) * kDevices;
    state.counters["devices"] = kDevices;
    state.counters["ns_per_device"] = engine / copies;
    state.counters["ns_per_device_plain"] = plain / copies;
    state.counters["ratio_vs_plain"] = plain > 0 ? engine / plain : 0;
}
BENCHMARK(BM_CopyRoutersDevices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
