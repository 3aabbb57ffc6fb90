// A group scene recall delivered to 4096 devices of a generated design (16
// routers, 4 DALI lines of 64 devices each, every device a member of the one
// group, every router holding the group's record), entered at the root as a
// message from inside the program, so that it takes the root's group routing,
// the routers, the lines and the devices' lighting handling. Against it, in the
// same run, a loop that sets each device's target level and output directly,
// as the scene call ends in.
//
// The membership of the design's cluster in the group comes from the group
// records, which do not answer it yet: the benchmark installs a stand-in that
// names the design's one cluster as a member, so that the root's routing
// reaches the routers. The same recall handed to each router in turn is
// measured as well, for the root's share.
//
// Counters: ns_per_device (through the root), ns_per_device_via_routers,
// ratio_vs_direct and ratio_routers_vs_direct (each over the direct loop's time
// per device). Figures to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/MessageWords.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr sampledesign::Shape kShape{16, 16, 4, 64, false};
constexpr uint32_t kDevices = kShape.routersWithLines * kShape.daliLinesPerRouter * kShape.devicesPerLine;
constexpr uint32_t kRecallGroup = 7;
constexpr uint16_t kScene = 2;
constexpr uint16_t kSceneLevel = 38400; // 75 percent
constexpr uint32_t kFade = 0;
constexpr int kRecallsPerRun = 20;

// A group record in the groups container of the domain, as the design-file loader places it.
bool PlaceGroupRecord(CXDomain& domain, uint32_t group)
{
    CXParent* groups = domain.GetGroupsContainer();
    if (groups == nullptr)
        return false;
    return sampledesign::Place(*groups, CProductId(SF_Group, 0), group, "") != nullptr;
}

bool DesignClusterIsMember(const CXNode* /*group*/, uint32_t cluster)
{
    return cluster == (sampledesign::kFirstRouterAddress & sampledesign::kNetmask);
}

// The recall as a message from inside the program, to the root's routing.
SysXMsgBuffer RecallWords()
{
    return Buffer({Hdr(20, kChain | kOp | kData | ::kGroup), kRecallGroup, SysXMakeOperation(SysXCallSceneLastTP, kScene),
                   kFade});
}

struct Fixture {
    Fixture()
    {
        // As an ordinary start leaves it: a load keeps its groups in the system's membership list.
        GetApplicationState().SetStartUpMode(5);
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*design, kShape) || !PlaceGroupRecord(*design->GetLocalDomain(), kRecallGroup)) {
            design.reset();
            return;
        }
        routers = design->GetRouters();
        for (CXDomain* router : routers) {
            if (!PlaceGroupRecord(*router, kRecallGroup)) {
                design.reset();
                return;
            }
        }
        for (CXNode* node : sampledesign::LineDevices(design.get())) {
            if (auto* device = dynamic_cast<CDevice*>(node))
                devices.push_back(device);
        }
        for (CDevice* device : devices) {
            device->AddToGroup(kRecallGroup, 0);
            device->SetSceneLevelLow(kScene, kSceneLevel, nullptr, false);
        }
        savedServices = GetRootGroupServices();
        RootGroupServices services = savedServices;
        services.hasClusterMember = &DesignClusterIsMember;
        SetRootGroupServices(services);
    }
    ~Fixture()
    {
        SetRootGroupServices(savedServices);
        design.reset();
    }

    TempFolder folder{"tessary-group-recall-bench"};
    std::unique_ptr<CSysXRoot> design;
    std::vector<CXDomain*> routers;
    std::vector<CDevice*> devices;
    RootGroupServices savedServices;
};

void RecallThroughRoot(CSysXRoot& root)
{
    SysXMsgBuffer words = RecallWords();
    CXMsg msg;
    msg.ChangeTree(words.data(), false);
    msg.SetDestinations(Send_Internal);
    msg.SetLocallyOriginated(true);
    root.MessageIn(msg, nullptr);
}

void RecallThroughRouters(const std::vector<CXDomain*>& routers)
{
    for (CXDomain* router : routers) {
        SysXMsgBuffer words = RecallWords();
        CXMsg msg;
        msg.ChangeTree(words.data(), false);
        router->MessageIn(msg, nullptr);
    }
}

// What the scene call ends in for each device.
void SetLevelsDirectly(const std::vector<CDevice*>& devices, uint16_t level)
{
    const ColourValue none;
    for (CDevice* device : devices) {
        device->SetTargetLevel(level);
        device->NativeDirectLevel(level, none, kFade, 1, kScene);
    }
}

void ClearLevels(const std::vector<CDevice*>& devices)
{
    for (CDevice* device : devices)
        device->SetTargetLevel(0);
}

size_t CountAtTheScene(const std::vector<CDevice*>& devices)
{
    size_t count = 0;
    for (const CDevice* device : devices)
        count += device->GetTargetLevel() == kSceneLevel ? 1 : 0;
    return count;
}

void BM_GroupSceneRecall(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.design || fixture.devices.size() != kDevices) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    ClearLevels(fixture.devices);
    RecallThroughRoot(*fixture.design);
    const size_t reachedFromRoot = CountAtTheScene(fixture.devices);
    ClearLevels(fixture.devices);
    RecallThroughRouters(fixture.routers);
    const size_t reachedFromRouters = CountAtTheScene(fixture.devices);
    if (reachedFromRoot != kDevices || reachedFromRouters != kDevices) {
        const std::string what = "devices at the scene's level: " + std::to_string(reachedFromRoot) +
                                 " through the root, " + std::to_string(reachedFromRouters) + " through the routers";
        state.SkipWithError(what.c_str());
        return;
    }

    double root = 0, routers = 0, direct = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kRecallsPerRun; ++i)
            RecallThroughRoot(*fixture.design);
        const double run = Nanoseconds(start);
        root += run;

        start = Clock::now();
        for (int i = 0; i < kRecallsPerRun; ++i)
            RecallThroughRouters(fixture.routers);
        routers += Nanoseconds(start);

        start = Clock::now();
        for (int i = 0; i < kRecallsPerRun; ++i) {
            SetLevelsDirectly(fixture.devices, kSceneLevel);
            benchmark::ClobberMemory();
        }
        direct += Nanoseconds(start);

        state.SetIterationTime(run / 1e9);
    }
    const double deliveries = static_cast<double>(state.iterations()) * kRecallsPerRun * kDevices;
    state.counters["devices"] = kDevices;
    state.counters["ns_per_device"] = root / deliveries;
    state.counters["ns_per_device_via_routers"] = routers / deliveries;
    state.counters["ns_per_device_direct"] = direct / deliveries;
    state.counters["ratio_vs_direct"] = direct > 0 ? root / direct : 0;
    state.counters["ratio_routers_vs_direct"] = direct > 0 ? routers / direct : 0;
}
BENCHMARK(BM_GroupSceneRecall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    sampledesign::UnloadProducts();
    return result;
}
