// Reading "<output level>" of every device of a generated design of 64
// routers with 4 DALI lines of 64 devices each through the address space's
// queued reads (each read resolved from its item ID, entered into the request
// list and served by the I/O thread), against reading the same properties
// directly, already bound to their nodes, in the same run. The counter
// ratio_vs_direct is the queued reads' time over the direct reads'. Figures to
// watch, not limits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/BenchLargeDesign.h"
#include "bench/BenchRun.h"
#include "model/OpcItemCaptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "opc/OpcCodes.h"
#include "opc/OpcItem.h"
#include "opc/OpcRequest.h"
#include "opc/OpcServerApp.h"
#include "opc/Property.h"
#include "opc/Server.h"
#include "tests/support/SampleDesign.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kOutputLevel = 5000;

std::string ItemIdOf(const CXNode& node)
{
    if (node.GetParent() == nullptr)
        return CServer::GetItemName(node);
    return ItemIdOf(*static_cast<const CXNode*>(node.GetParent())) + "\\" + CServer::GetItemName(node);
}

struct Fixture : BenchLargeDesign {
    Fixture() : BenchLargeDesign("tessary-opc-read-bench")
    {
        if (design == nullptr)
            return;
        CXNode::SetAppRoot(design.get());
        for (CXNode* device : sampledesign::LineDevices(design.get())) {
            const std::string id = ItemIdOf(*device);
            itemIds.push_back(id + "\\<output level>");
            CNodeAccess node;
            node.BindToNode(*device);
            properties.push_back(std::make_unique<CProperty>(*FindOpcItemById(kOutputLevel), id, node));
        }
        COpcServerApp& app = GetOpcServerApp();
        app.CreateRequestList();
        app.Start();
        app.SetAddressSpaceChanged();
    }
    ~Fixture()
    {
        GetOpcServerApp().Stop();
        GetOpcServerApp().RemovePublicGroups();
        if (design)
            CXNode::SetAppRoot(nullptr);
    }

    std::vector<std::string> itemIds;
    std::vector<std::unique_ptr<CProperty>> properties;
};

// Every item read through the request list; the number of good answers.
size_t ReadQueued(Fixture& fixture)
{
    CServer server;
    std::mutex mutex;
    std::condition_variable done;
    size_t answered = 0;
    size_t good = 0;
    size_t queued = 0;
    for (const std::string& id : fixture.itemIds) {
        const uint32_t result = server.Read(id, [&](const COpcRequest& request) {
            std::lock_guard<std::mutex> guard(mutex);
            ++answered;
            good += request.GetQuality() == kOpcQualityGood ? 1 : 0;
            done.notify_all();
        });
        queued += result == kOpcOk ? 1 : 0;
    }
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return answered == queued; });
    return good;
}

size_t ReadDirectly(Fixture& fixture)
{
    size_t good = 0;
    for (const auto& property : fixture.properties) {
        OpcValue value;
        uint16_t quality = 0;
        if (property->Read(value, quality) && quality == kOpcQualityGood)
            ++good;
        benchmark::DoNotOptimize(value);
    }
    return good;
}

void BM_OpcOutputLevelReads(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    const size_t devices = fixture.itemIds.size();
    if (!fixture.design || devices == 0) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    if (ReadQueued(fixture) != devices || ReadDirectly(fixture) != devices) {
        state.SkipWithError("not every device read a good level");
        return;
    }
    double queued = 0, direct = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        ReadQueued(fixture);
        const double run = Nanoseconds(start);
        queued += run;
        start = Clock::now();
        ReadDirectly(fixture);
        direct += Nanoseconds(start);
        state.SetIterationTime(run / 1e9);
    }
    const double reads = static_cast<double>(state.iterations()) * static_cast<double>(devices);
    state.counters["devices"] = static_cast<double>(devices);
    state.counters["ns_per_read"] = queued / reads;
    state.counters["ns_per_read_direct"] = direct / reads;
    state.counters["ratio_vs_direct"] = direct > 0 ? queued / direct : 0;
}
BENCHMARK(BM_OpcOutputLevelReads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    sampledesign::UnloadProducts();
    return result;
}
