// Matching and uploading a design of 64 routers, each with 4 DALI lines of 64
// devices (16 384 devices), into an application root that holds its copy:
// through the upload pane's operations (51714 match the roots, 51719 match
// the whole design, 51712 upload it, the worker run until it is idle) against
// the same model calls made directly in the same order, in the same run. The
// counter ratio_vs_direct is the operations' time over the direct calls':
// what the pane's tests, questions, locking and worker add.
//
// The pause before each router of an upload is set to 0 for the run, so that
// the upload, not the wait, is measured.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/CSLockGuard.h"
#include "foundation/TickClock.h"
#include "logic/XEvents.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/shell/UploadOperations.h"

namespace {

using Clock = std::chrono::steady_clock;

// The window's part: every question answered as the user who uploads would.
class AnsweringFrame : public IUploadFrame {
public:
    int32_t ShowTask(const TaskDialogSpec& spec) override
    {
        for (const TaskButton& button : spec.buttons)
            if (button.id == 1000)
                return 1000;
        return spec.defaultId;
    }
    void ShowNodeInTree(CXNode*, bool, bool) override {}
    void Repaint() override {}
    void SetWaitCursor(bool) override {}
    void ClearDeviceTreeSelection() override {}
    bool IsLocalNodeLive() override { return false; }
    void* OwnerWindow() override { return nullptr; }
};

struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        GetUserProfile().SetUInt(CSysXRoot::kUploadPauseKey, 0, false);
        live = sampledesign::NewDesignRoot();
        design = sampledesign::NewDesignRoot();
        if (!sampledesign::BuildDesign(*live, sampledesign::kLargeShape) ||
            !sampledesign::BuildDesign(*design, sampledesign::kLargeShape))
            return;
        design->SetFlag(CXNode::DesignOnly | CXNode::Design, true);
        CXNode::SetAppRoot(live.get());
        CXNode::SetUploadRoot(design.get());
        built = true;
    }
    ~Fixture()
    {
        CXNode::SetUploadRoot(nullptr);
        CXNode::SetAppRoot(nullptr);
        design.reset();
        live.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    TempFolder folder{"tessary-upload-bench"};
    std::unique_ptr<CSysXRoot> live;
    std::unique_ptr<CSysXRoot> design;
    bool built = false;
};

// The same steps without the pane: the roots matched and their stored
// matches restored, the whole design matched, then the uploads and the reset.
void UploadDirectly(CSysXRoot& live, CSysXRoot& design)
{
    CExLock& global = CXNode::GetGlobalLock();
    {
        CCSLockGuard guard(&global, "UploadDesignBench");
        design.MatchWith(&live, true, nullptr);
        design.RestoreMatch(&live);
        live.MergeMatchState(&design);
        live.MatchLocalDomains(&design);
    }
    SetUploadTimeStamp(NowSeconds());
    CXDomain* local = live.GetLocalDomain();
    {
        CCSLockGuard guard(&global, "UploadDesignBench");
        local->GetConditionsContainer()->Upload(false);
    }
    live.Upload(live.IsLive());
    {
        CCSLockGuard guard(&global, "UploadDesignBench");
        local->GetSchedulerContainer()->Upload(false);
        local->GetRoutingsContainer()->Upload(false);
        if (auto* events = dynamic_cast<CXEvents*>(local->GetRoutingsContainer()))
            events->RebuildTriggerMaps();
        local->GetGroupsContainer()->Upload(false);
    }
    live.NotifyChangesHaveBeenApplied(false);
    {
        CCSLockGuard guard(&global, "UploadDesignBench");
        design.RecurseUploadState(0);
        design.ClearMatchAddress();
        live.RecurseUploadState(0);
        live.RecalculateSequences();
    }
    SetUploadTimeStamp(0);
}

void BM_UploadWholeDesign(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.built) {
        state.SkipWithError("the designs could not be generated");
        return;
    }
    AnsweringFrame frame;
    CUploadOperations operations(frame);
    double pane = 0, direct = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        operations.MatchRoots(fixture.live.get(), fixture.design.get());
        operations.UploadRoots(fixture.live.get(), fixture.design.get());
        if (!operations.StartWholeDesignWorker(fixture.live.get(), fixture.design.get())) {
            state.SkipWithError("the worker did not start");
            return;
        }
        operations.JoinWorker();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        pane += seconds;
        state.SetIterationTime(seconds);

        const auto directStart = Clock::now();
        UploadDirectly(*fixture.live, *fixture.design);
        direct += std::chrono::duration<double>(Clock::now() - directStart).count();
    }
    state.counters["ratio_vs_direct"] = direct > 0 ? pane / direct : 0;
    state.counters["devices"] = static_cast<double>(sampledesign::kLargeShape.routers *
                                                    sampledesign::kLargeShape.daliLinesPerRouter *
                                                    sampledesign::kLargeShape.devicesPerLine);
}
BENCHMARK(BM_UploadWholeDesign)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
