// Going online from the menu: File > Connect (51506) with 64 simulated
// routers (127.0.0.2 to 127.0.0.65) announcing one workgroup, timed from the
// Connect button until all 64 stand under the root in the device tree;
// against the root factory's connecting root alone, timed until it has
// registered the 64, in the same run. The counter ratio_vs_root is the
// window's time over the root's: what the dialog, the panes and the tree add.
// Each round goes offline again (51513) outside the timing. The process runs in
// a network namespace of its own; windows are offscreen. A figure to watch,
// not a limit.
#include <benchmark/benchmark.h>

#include "bench/BenchWindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/UserDialogs.h"
#include "model/XNode.h"
#include "platform/Thread.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/DlgGoOnline.h"
#include "ui/shell/FrameOnlineHost.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/SystemRootModel.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kWorkgroup = "Bench workgroup";
constexpr int kRouters = 64;
// Each WaitFor call gets this limit for itself. A round makes up to three such waits, so a failing
// one can take minutes.
constexpr int kWaitMs = 60000;

// The dialog's questions answered yes; nothing shown.
struct YesPrompts : CDlgGoOnlineState::IPrompts {
    void Tell(uint32_t, const std::string&) override {}
    bool Ask(uint32_t, const std::string&) override { return true; }
    void Notify(uint32_t, const std::string&) override {}
};

// Polls the condition on the calling thread and runs the event loop between tests, so queued work
// can make it come true. The condition is tested before the clock, so one that already holds
// succeeds without processing events.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        // Returns as soon as nothing is pending and takes at most about 10 ms of events, so a
        // change is noticed soon after it happens.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A failed step returns early from the constructor and leaves frame null, which the benchmark
// tests before using anything else.
struct Fixture {
    Fixture()
    {
        std::string why;
        // Comes before the routers and the window, since a socket stays in the namespace it was
        // created in.
        if (!nettest::EnterOwnNetNamespace(why) || folder.path.empty())
            return;
        SetMainThreadID(platform::CurrentThreadId());
        SetUserDialogs(&dialogs);
        dialogs.answer = DA_No;
        std::filesystem::create_directory(folder / "data");
        sampledesign::LoadBuiltInProducts(folder / "data");
        SetRootsStartDiscovery(true);
        for (int i = 0; i < kRouters; ++i) {
            routersim::Config config = routersim::AnnouncingRouter("127.0.0." + std::to_string(2 + i), "127.0.0.1",
                                                                   60000, 0x00BE0000u + static_cast<uint32_t>(i),
                                                                   kWorkgroup);
            config.inNamespace = true;
            config.tcpPort = 60002;
            auto simulator = std::make_unique<routersim::RouterSimulator>(config);
            if (!simulator->Start())
                return;
            routers.push_back(std::move(simulator));
        }
        frame = std::make_unique<CCmdHandler>(standIns.Services(), nullptr, folder / "layouts.ini");
        if (!frame->Create()) {
            // Dropping the frame marks the failure and keeps the destructor from calling Shutdown
            // on a window that was not created.
            frame.reset();
            return;
        }
        frame->StartupOpen(std::string());
        frame->OnlineHost().SetConnectPrompts(&prompts);
        frame->OnCommand(51440);
    }
    ~Fixture()
    {
        if (frame)
            frame->Shutdown();
        frame.reset();
        routers.clear();
        SetRootsStartDiscovery(false);
        SetUserDialogs(nullptr);
    }

    int RoutersInTree() const
    {
        CDeviceTreeDockingFrame* pane = frame->DeviceTreeFrame();
        QTreeWidgetItem* top = pane != nullptr ? pane->Tree().topLevelItem(0) : nullptr;
        if (top == nullptr)
            return 0;
        // Expanding changes the tree on every poll, and its cost falls inside the timed window.
        // Only direct children of the first top-level item are counted.
        top->setExpanded(true);
        return top->childCount();
    }

    TempFolder folder{"tessary-connect-bench"};
    RecordingDialogs dialogs;
    YesPrompts prompts;
    CShellStandIns standIns;
    std::vector<std::unique_ptr<routersim::RouterSimulator>> routers;
    std::unique_ptr<CCmdHandler> frame;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ConnectFromTheMenu(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.frame || fixture.routers.size() != kRouters) {
        state.SkipWithError("the namespace, the routers or the window could not be made");
        return;
    }
    CCmdHandler& frame = *fixture.frame;
    double window = 0, root = 0;
    for (auto _ : state) {
        Clock::time_point start;
        bool listed = false;
        // Queued before the command because OnCommand does not return while the modal dialog is
        // open; the dialog's own event loop fires the timer. The lambda can therefore capture this
        // round's locals by reference.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CDlgGoOnline*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            // The user connects once the list shows every router.
            listed = WaitFor([&] {
                const auto rows = dialog->List()->findItems(kWorkgroup, Qt::MatchExactly);
                return !rows.isEmpty() && rows.front()->text(1) == QString::number(kRouters);
            });
            dialog->NameEdit()->setText(kWorkgroup);
            // Taken after the wait for the list and the typing of the name, so discovery time
            // stays out of the figure.
            start = Clock::now();
            // Without the rejection the dialog would stay open and OnCommand would not return, so
            // a missing router would hang the run instead of reporting an error.
            if (listed)
                dialog->ConnectButton()->click();
            else
                dialog->reject();
        });
        frame.OnCommand(51506);
        if (!listed || !WaitFor([&] { return fixture.RoutersInTree() == kRouters; })) {
            state.SkipWithError("the routers did not all reach the device tree");
            return;
        }
        const double seconds = Seconds(start);
        window += seconds;
        // Only the menu path is reported as iteration time; the root's time shows in the counter
        // alone.
        state.SetIterationTime(seconds);
        frame.OnCommand(51513);

        // The same connection made by the root factory alone, with the dialog's record.
        const IPv4Interface pc;
        frame.Roots().CloseSystem();
        CSystemRootModel model(nullptr);
        const auto made = Clock::now();
        CSysXRoot* connecting = model.CreateConnectingRoot(kWorkgroup, pc);
        const bool registered = connecting != nullptr && WaitFor([&] {
            // The guard lives for one count only. It is released before WaitFor processes events
            // again, so other threads can take the lock between polls.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "BM_ConnectFromTheMenu");
            return connecting->GetRouters().size() == kRouters;
        });
        root += Seconds(made);
        // Clean-up runs before registered is tested, so a failed round also deletes its root and
        // gives the panes a new one.
        frame.Roots().DeleteRootNode(connecting);
        frame.Roots().SetRootInPanes(frame.Roots().CreateRoot(false, false, std::string(), true));
        if (!registered) {
            state.SkipWithError("the root factory's root did not register the routers");
            return;
        }
    }
    // A ratio of sums, not a mean of ratios: windows of 300, 300 and 600 ms against roots of 200
    // ms each give 1200 / 600 = 2.
    state.counters["ratio_vs_root"] = root > 0 ? window / root : 0;
}
BENCHMARK(BM_ConnectFromTheMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] {
        // The fixture goes first, so its window is torn down while the products its constructor
        // loaded are still there.
        BenchFixtureSlot<Fixture>().reset();
        sampledesign::UnloadProducts();
    });
}
