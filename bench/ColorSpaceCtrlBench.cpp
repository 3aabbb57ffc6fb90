// One drag step of the colour-space control beyond a six-primary gamut (the
// point kept on the gamut's edge, the marker squares repainted from the
// cache) against one full repaint that draws the diagram again, offscreen, at
// a pane's size and at full-screen size (the counter ratio_vs_full_repaint is
// the drag step's time over the full repaint's).
#include <benchmark/benchmark.h>

#include "bench/BenchWindows.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>

#include "ui/colour/CieDiagram.h"
#include "ui/colour/ColorSpaceCtrl.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"

namespace {

// Six primaries around white (x, y), as a six-channel luminaire has them.
DevicePrimaries SixPrimaries()
{
    constexpr double kPrimaries[6][2] = {{0.68, 0.31}, {0.55, 0.43}, {0.30, 0.60},
                                         {0.17, 0.40}, {0.15, 0.07}, {0.40, 0.18}};
    DevicePrimaries primaries;
    for (size_t i = 0; i < 6; ++i) {
        for (size_t k = 0; k < 2; ++k) {
            const auto word = static_cast<uint16_t>(kPrimaries[i][k] * 65536);
            primaries.bytes[4 * i + 2 * k] = static_cast<uint8_t>(word >> 8);
            primaries.bytes[4 * i + 2 * k + 1] = static_cast<uint8_t>(word & 0xFF);
        }
    }
    primaries.bytes[25] = 6;
    return primaries;
}

void SendMouse(CColorSpaceCtrl& ctrl, QEvent::Type type, ClientPixel at, Qt::MouseButtons buttons)
{
    const QPointF position(at.x, at.y);
    QMouseEvent event(type, position, ctrl.mapToGlobal(position), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(&ctrl, &event);
}

void BM_DragStepAgainstFullRepaint(benchmark::State& state)
{
    static const bool pictureLoaded = [] {
        const std::string folder = ProgramPictureResources::ProgramFolder();
        if (folder.empty())
            return false;
        ProgramPictureResources resources(folder);
        SetPictureResources(&resources);
        const bool valid = GetCieDiagram().GetPicture().IsValid();
        SetPictureResources(nullptr);
        return valid;
    }();

    auto ctrl = std::make_unique<CColorSpaceCtrl>(CColorSpaceCtrl::kColourPickedMessage);
    ctrl->resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ctrl->show();
    QApplication::processEvents();
    const CColorSpaceCtrlModel& model = ctrl->Model();
    ctrl->SetColour(ChromaPoint{0.33, 0.31});
    ctrl->SetDeviceGamut(SixPrimaries());
    ctrl->repaint();

    // Two points beyond the gamut, the drag going back and forth between them.
    const ClientPixel beyond[2] = {model.PixelOf(ChromaPoint{0.75, 0.10}), model.PixelOf(ChromaPoint{0.05, 0.62})};
    SendMouse(*ctrl, QEvent::MouseButtonPress, model.PixelOf(ChromaPoint{0.33, 0.31}), Qt::LeftButton);
    QApplication::processEvents();
    int next = 0;
    const PairedTimes times = TimePairs(
        state,
        [&] {
            SendMouse(*ctrl, QEvent::MouseMove, beyond[next], Qt::LeftButton);
            QApplication::processEvents();
            next = 1 - next;
        },
        [&] {
            // The diagram drawn again, as without the cache every paint would.
            ctrl->SetShowGrid(true);
            ctrl->repaint();
        });
    SendMouse(*ctrl, QEvent::MouseButtonRelease, beyond[next], Qt::NoButton);
    if (model.Boundaries().empty() || model.Boundaries()[0].Hull().Count() < 3)
        state.SkipWithError("the gamut was not narrowed");
    state.counters["picture"] = pictureLoaded ? 1 : 0;
    state.counters["ratio_vs_full_repaint"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_DragStepAgainstFullRepaint)
    ->Args({300, 250})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}
