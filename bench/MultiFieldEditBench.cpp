// 10,000 keystrokes through the time control (hours to hundredths) and the
// IPv4 control in their offscreen line edit, against setting the same texts
// and selections on a bare QLineEdit in the same run: the counter
// ratio_vs_bare_line_edit is the controls' time over the bare edit's.
#include <benchmark/benchmark.h>

#include "bench/BenchWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <string>
#include <vector>

#include "ui/properties/GCColorEdit.h"
#include "ui/properties/MFEIPAddressCtrl.h"
#include "ui/properties/TimeCtrl.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeystrokes = 10000;

struct Keystroke {
    Qt::Key key;
    const char* text;
};

// Digits, moves and steps in turn, as a user edits a value.
const std::vector<Keystroke> kTimeKeys{{Qt::Key_1, "1"},     {Qt::Key_2, "2"},   {Qt::Key_Space, " "},
                                       {Qt::Key_3, "3"},     {Qt::Key_Up, ""},   {Qt::Key_Right, ""},
                                       {Qt::Key_Down, ""},   {Qt::Key_5, "5"},   {Qt::Key_9, "9"},
                                       {Qt::Key_Left, ""}};
const std::vector<Keystroke> kAddressKeys{{Qt::Key_1, "1"},      {Qt::Key_9, "9"},   {Qt::Key_2, "2"},
                                          {Qt::Key_Period, "."}, {Qt::Key_1, "1"},   {Qt::Key_6, "6"},
                                          {Qt::Key_Up, ""},      {Qt::Key_Right, ""}, {Qt::Key_Backspace, "\b"},
                                          {Qt::Key_Left, ""}};

struct Shown {
    QString text;
    int start;
    int length;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void RunKeystrokes(benchmark::State& state, CGCMultiFieldEdit& control, const std::vector<Keystroke>& keys)
{
    CGCColorEdit edit;
    edit.SetControl(&control);
    edit.resize(300, 24);
    edit.show();
    QLineEdit bare;
    bare.resize(300, 24);
    bare.show();
    double controlTime = 0;
    double bareTime = 0;
    std::vector<Shown> shown;
    shown.reserve(kKeystrokes);
    for (auto _ : state) {
        shown.clear();
        const auto start = Clock::now();
        for (int i = 0; i < kKeystrokes; ++i) {
            const Keystroke& k = keys[static_cast<size_t>(i) % keys.size()];
            QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
            QApplication::sendEvent(&edit, &press);
            shown.push_back(Shown{edit.text(), edit.selectionStart(), edit.selectionLength()});
        }
        const double seconds = Seconds(start);
        controlTime += seconds;
        state.SetIterationTime(seconds);

        const auto bareStart = Clock::now();
        for (const Shown& s : shown) {
            bare.setText(s.text);
            bare.setSelection(s.start, s.length);
        }
        bareTime += Seconds(bareStart);
        benchmark::DoNotOptimize(bare.text());
    }
    edit.SetControl(nullptr);
    state.counters["keystrokes"] = kKeystrokes;
    state.counters["ratio_vs_bare_line_edit"] = bareTime > 0 ? controlTime / bareTime : 0;
}

void BM_TimeCtrlKeystrokes(benchmark::State& state)
{
    CTimeCtrl time(15, {{0, 23, 1}, {0, 59, 1}, {0, 59, 1}, {0, 99, 1}});
    RunKeystrokes(state, time, kTimeKeys);
}
BENCHMARK(BM_TimeCtrlKeystrokes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IPv4CtrlKeystrokes(benchmark::State& state)
{
    CMFEIPv4Ctrl address;
    RunKeystrokes(state, address, kAddressKeys);
}
BENCHMARK(BM_IPv4CtrlKeystrokes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}
