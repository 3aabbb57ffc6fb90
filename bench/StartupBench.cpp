// Start-up to the first shown window, offscreen: the application's start-up
// sequence on the program's own services, with the main frame opening the
// sample design, against a bare Qt application that shows one empty main
// window, in the same run. The counter ratio_vs_bare is the start-up's time
// over the bare window's: what the program's own start adds to Qt's.
//
// One Qt application serves both (Qt allows one per process); each iteration
// makes and shows a new window and ends it again outside the timing.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QWindow>

#include "tests/support/SampleDesign.h"
#include "ui/shell/AppStartup.h"
#include "ui/shell/CTMainFrame.h"
#include "ui/shell/ShellInterfaces.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/SystemStartupModel.h"

namespace {

using Clock = std::chrono::steady_clock;

QApplication& BenchQtApp()
{
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Left to the process's end: Qt's own exit handlers outlive a static application.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Until the window is shown and exposed, at most 5 s.
void WaitUntilShown(QWidget& window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.isVisible() && window.windowHandle() != nullptr && window.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class BenchFrameHost : public IMainFrameHost {
public:
    BenchFrameHost(const ShellServices& services, std::string file) : m_Services(services), m_File(std::move(file)) {}
    bool CreateFrame() override
    {
        frame = std::make_unique<CCTMainFrame>(m_Services);
        return true;
    }
    bool LoadFrame() override
    {
        frame->StartupOpen(m_File);
        return true;
    }
    void ShowFrame() override
    {
        frame->show();
        WaitUntilShown(*frame);
    }
    void ReleaseFrame() override
    {
        if (frame != nullptr)
            frame->Shutdown();
        frame.reset();
    }
    std::unique_ptr<CCTMainFrame> frame;

private:
    ShellServices m_Services;
    std::string m_File;
};

double BareWindowSeconds()
{
    const auto start = Clock::now();
    QMainWindow window;
    window.resize(1024, 700);
    window.show();
    WaitUntilShown(window);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return seconds;
}

void BM_BareQtWindow(benchmark::State& state)
{
    BenchQtApp();
    for (auto _ : state)
        state.SetIterationTime(BareWindowSeconds());
}
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The two services the stand-ins leave to the program's own bindings: here no
// access level is proved, and the benchmark process keeps its crash handling.
class NoPasswords : public IAccessLevelPasswords {
public:
    bool VerifyLevel(uint32_t /*level*/) override { return false; }
};
class NoCrashReports : public ICrashReporter {
public:
    void Install(const std::string& /*applicationName*/) override {}
};

class BenchServices {
public:
    ShellServices Services()
    {
        ShellServices services = m_StandIns.Services();
        services.passwords = &m_Passwords;
        services.crashReporter = &m_CrashReports;
        return services;
    }

private:
    CShellStandIns m_StandIns;
    NoPasswords m_Passwords;
    NoCrashReports m_CrashReports;
};

void BM_StartupToShownWindow(benchmark::State& state)
{
    BenchQtApp();
    BenchServices standIns;
    CSystemStartupModel model;
    const std::vector<std::string> arguments = {"tessary", sampledesign::ShippedSamplePath()};
    double startup = 0;
    double bare = 0;
    for (auto _ : state) {
        BenchFrameHost host(standIns.Services(), arguments[1]);
        CAppStartup app(model, standIns.Services(), host);
        const auto start = Clock::now();
        const bool started = app.InitInstance(arguments);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.PauseTiming();
        if (!started)
            state.SkipWithError("the start-up failed");
        app.ExitInstance();
        startup += seconds;
        bare += BareWindowSeconds();
        state.ResumeTiming();
    }
    state.counters["ratio_vs_bare"] = bare > 0 ? startup / bare : 0;
}
BENCHMARK(BM_StartupToShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
