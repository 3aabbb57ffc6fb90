// Opening a design through the main window's Open path - the old system
// closed, a new root made and loaded, the panes handed the root, the title and
// the command states brought up to date and the event loop run until the
// window is idle - against loading the same file into a fresh root with the
// design-file manager alone, in the same run. The counter ratio_vs_manager is
// the window's time over the manager's: the user interface's overhead. The
// window's time includes the second for which the status bar shows a finished
// load at its limit before the bar goes, as the user sees it.
//
// Two designs: the bundled sample (2 routers) and a generated one of 64
// routers with 4 DALI lines of 64 devices each. Windows are offscreen.
#include <benchmark/benchmark.h>

#include "bench/BenchWindows.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "model/XNode.h"
#include "settings/ProgressInfo.h"
#include "system/SysXRoot.h"
#include "system/Win32FileMngr.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/ShellServices.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
    Fixture()
    {
        if (folder.path.empty())
            return;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        paths[0] = folder / "Sample.tessary";
        if (!sampledesign::WriteSampleDesign(paths[0]))
            paths[0].clear();
        std::unique_ptr<CSysXRoot> design = sampledesign::NewDesignRoot();
        paths[1] = folder / "Generated.tessary";
        CWin32FileMngr file(paths[1]);
        if (!sampledesign::BuildDesign(*design, sampledesign::kLargeShape) || !file.Write(design.get(), false))
            paths[1].clear();
        frame = std::make_unique<CCmdHandler>(standIns.Services(), nullptr, folder / "layouts.ini");
        if (!frame->Create())
            frame.reset();
        else
            frame->StartupOpen(std::string());
    }
    ~Fixture()
    {
        if (frame)
            frame->Shutdown();
    }

    TempFolder folder{"tessary-shell-bench"};
    std::string paths[2];
    CShellStandIns standIns;
    std::unique_ptr<CCmdHandler> frame;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void RunUntilIdle(CCmdHandler& frame)
{
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (GetProgressInfo().IsBusy());
    frame.UpdateCommandStates();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_OpenDesignThroughTheWindow(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    const std::string& path = fixture.paths[state.range(0)];
    if (path.empty() || !fixture.frame) {
        state.SkipWithError("the design or the window could not be made");
        return;
    }
    CCmdHandler& frame = *fixture.frame;
    double window = 0, manager = 0;
    for (auto _ : state) {
        {
            std::unique_ptr<CSysXRoot> root = sampledesign::NewDesignRoot();
            CWin32FileMngr file(path);
            const auto start = Clock::now();
            const uint32_t loaded = file.StartThread(root.get(), false);
            manager += Seconds(start);
            if (loaded != 0) {
                state.SkipWithError("the design did not load");
                return;
            }
        }
        const auto start = Clock::now();
        const uint32_t opened = frame.FileCommands().OpenDesignFile(path, dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()));
        RunUntilIdle(frame);
        const double seconds = Seconds(start);
        if (opened != 0) {
            state.SkipWithError("the window did not open the design");
            return;
        }
        window += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio_vs_manager"] = manager > 0 ? window / manager : 0;
}
BENCHMARK(BM_OpenDesignThroughTheWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        BenchFixtureSlot<Fixture>().reset();
        sampledesign::UnloadProducts();
    });
}
