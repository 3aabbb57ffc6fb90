// Dropping all 16384 devices of a generated design of 64 routers with 4 DALI
// lines of 64 devices each on a group, through the drop rules (their quick
// test and action for every reference, the one question of a large drop
// answered Yes), against AddToGroup on the same nodes in a plain loop in the
// same run. The devices leave the group again before each of the two, untimed.
//
// Counters: ns_per_device (the drop), ns_per_device_plain (the loop) and
// ratio_vs_plain (the drop's time over the loop's). Figures to watch, not
// limits.
#include <benchmark/benchmark.h>

#include "bench/BenchGroupDesign.h"
#include "bench/BenchWindows.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <QMimeData>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "platform/Thread.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DragAndDropHelper.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kDevices = BenchGroupDesign::kDevices;
constexpr uint32_t kDropGroup = BenchGroupDesign::kGroup;

struct Fixture : BenchGroupDesign {
    Fixture() : BenchGroupDesign("tessary-group-drop-bench", "Dropped on")
    {
        // As an ordinary start leaves it: a load keeps its groups in the system's membership list.
        GetApplicationState().SetStartUpMode(5);
        if (group == nullptr)
            return;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
        devices = sampledesign::LineDevices(design.get());
        std::vector<uint32_t> refs;
        refs.reserve(devices.size());
        for (CXNode* device : devices)
            refs.push_back(ObjectRefs::RefFor(device));
        data = CClipboardDataWrapper::Get().AttachObjectRefList(refs, 0);
        groupRef = ObjectRefs::RefFor(group);
    }

    size_t CountMembers() const
    {
        size_t members = 0;
        for (const CXNode* device : devices)
            members += device->IsInGroup(kDropGroup, 0) ? 1 : 0;
        return members;
    }
    void LeaveGroup()
    {
        for (CXNode* device : devices)
            device->RemoveFromGroup(kDropGroup, 0, 0);
    }

    std::vector<CXNode*> devices;
    std::unique_ptr<QMimeData> data;
    uint32_t groupRef = 0;
};

void BM_DropAllDevicesOnGroup(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (fixture.group == nullptr || fixture.devices.size() != kDevices || fixture.data == nullptr) {
        state.SkipWithError("the design could not be generated");
        return;
    }
    // The drop asks once whether so many nodes are meant; the bench says Yes.
    RecordingDialogs dialogs;
    dialogs.answer = DA_Yes;
    SetUserDialogs(&dialogs);
    SetMainThreadID(platform::CurrentThreadId());

    double dropTime = 0;
    double plainTime = 0;
    size_t droppedMembers = 0;
    size_t plainMembers = 0;
    for (auto _ : state) {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "bench");
        fixture.LeaveGroup();
        auto start = Clock::now();
        DropObjectRefs(fixture.data.get(), fixture.groupRef, true, false);
        const double run = Nanoseconds(start);
        dropTime += run;
        droppedMembers = fixture.CountMembers();

        fixture.LeaveGroup();
        start = Clock::now();
        for (CXNode* device : fixture.devices)
            device->AddToGroup(kDropGroup, true);
        plainTime += Nanoseconds(start);
        plainMembers = fixture.CountMembers();
        state.SetIterationTime(run / 1e9);
    }
    SetUserDialogs(nullptr);
    if (droppedMembers != kDevices || plainMembers != kDevices) {
        std::fprintf(stderr, "members after the drop %zu, after the loop %zu\n", droppedMembers, plainMembers);
        state.SkipWithError("the drop did not put every device in the group");
        return;
    }
    const double devices = static_cast<double>(state.iterations()) * kDevices;
    state.counters["ns_per_device"] = dropTime / devices;
    state.counters["ns_per_device_plain"] = plainTime / devices;
    state.counters["ratio_vs_plain"] = plainTime > 0 ? dropTime / plainTime : 0;
}
BENCHMARK(BM_DropAllDevicesOnGroup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        BenchFixtureSlot<Fixture>().reset();
        sampledesign::UnloadProducts();
    });
}
