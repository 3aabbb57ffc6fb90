// One repaint of the Light-over-Time chart container at 1920 x 400, offscreen:
// a day's curve of 99 xy points, every segment in the colours between its two
// points, the markers, the axes' labels, the legend and the point label at the
// mouse, against drawing the same polyline with each segment in its first
// point's colour, and the markers, into a picture of that size in a plain loop.
//
// Counters: us_per_repaint, us_per_plain_loop and ratio_vs_plain_loop, what
// the container's painting costs over the bare drawing; picture is 1 when the
// colour diagram (and so the gradients' colours) was loaded. Figures to
// watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchWindows.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <memory>
#include <vector>

#include "ui/charts/ChartPlot.h"
#include "ui/charts/LoTChartContainer.h"
#include "ui/colour/CieDiagram.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/ProgramPictureResources.h"

namespace {

constexpr int kPoints = 99;
constexpr int kWidth = 1920;
constexpr int kHeight = 400;

bool LoadDiagram()
{
    static const bool loaded = [] {
        const std::string folder = ProgramPictureResources::ProgramFolder();
        if (folder.empty())
            return false;
        ProgramPictureResources resources(folder);
        SetPictureResources(&resources);
        const bool valid = GetCieDiagram().GetPicture().IsValid();
        SetPictureResources(nullptr);
        return valid;
    }();
    return loaded;
}

// A day of points, their colours wandering over the diagram's inner part.
std::vector<ChartPoint> DayOfPoints()
{
    Lcg random(86);
    std::vector<ChartPoint> points;
    for (int i = 0; i < kPoints; ++i) {
        ChartPoint point(i * 1440.0 / (kPoints - 1), 5.0 + random.Next(9001) / 100.0);
        ColourValue colour;
        colour.SetXY(0.15 + random.Next(5000) / 10000.0, 0.08 + random.Next(5500) / 10000.0);
        point.SetColour(colour);
        points.push_back(point);
    }
    return points;
}

// The bare drawing: the polyline's segments in their first point's colour and the markers.
void PlainLoop(QImage& image, const std::vector<PlotPoint>& line, const std::vector<ChartPoint>& points)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        QPen pen(QColor::fromRgba(points[i].displayColour));
        pen.setWidthF(2.0);
        painter.setPen(pen);
        painter.drawLine(QPointF(line[i].x, line[i].y), QPointF(line[i + 1].x, line[i + 1].y));
    }
    painter.setPen(QColor(64, 64, 64));
    for (size_t i = 0; i < line.size(); ++i) {
        painter.setBrush(QColor::fromRgba(points[i].displayColour));
        painter.drawEllipse(QPointF(line[i].x, line[i].y), 3.5, 3.5);
    }
}

void BM_RepaintAgainstPlainLoop(benchmark::State& state)
{
    const bool picture = LoadDiagram();
    auto container = std::make_unique<CLoTChartContainer>();
    container->resize(kWidth, kHeight);
    container->show();
    QApplication::processEvents();
    const std::vector<ChartPoint> points = DayOfPoints();
    const int32_t chart =
        container->AddChart(true, false, "LoT", "Level", 3, 0, 2.0f, 0.0f, 0xFF708090, points, true);
    container->SetCurrentChart(chart);
    container->SelectPoint(kPoints / 2);
    // The mouse over the middle: the point label shows.
    const QPointF middle(kWidth / 2.0, kHeight / 2.0);
    QMouseEvent move(QEvent::MouseMove, middle, container->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(container.get(), &move);
    QApplication::processEvents();

    const std::vector<PlotPoint> line = container->MakePlot(kWidth, kHeight).Line(*container->GetChart(chart));
    QImage plain(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const PairedTimes times = TimePairs(
        state, [&] { container->repaint(); }, [&] { PlainLoop(plain, line, points); });

    if (container->Image().size() != QSize(kWidth, kHeight) || line.size() != static_cast<size_t>(kPoints))
        state.SkipWithError("the chart was not painted");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["picture"] = picture ? 1 : 0;
    state.counters["us_per_repaint"] = iterations > 0 ? times.work / iterations / 1e3 : 0;
    state.counters["us_per_plain_loop"] = iterations > 0 ? times.baseline / iterations / 1e3 : 0;
    state.counters["ratio_vs_plain_loop"] = times.baseline > 0 ? times.work / times.baseline : 0;
}
BENCHMARK(BM_RepaintAgainstPlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}
