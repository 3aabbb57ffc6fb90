#pragma once
// How the benchmark programs of windows run: offscreen, with the one
// application object that widgets need, made after the floors are connected.
#include <QApplication>

#include <cstdlib>
#include <functional>

#include "bench/BenchRun.h"

// atEnd runs after the benchmarks, while the application object still exists.
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& atEnd)
{
    // No display is needed: the windows are drawn offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InstallProcessServices();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    return 0;
}
