// Reading a chart file of 64 charts of 99 points each into a container
// (ReadChartFile: the whole file read into a container of its own, the points
// built, sorted and handed over), against parsing the same file with tinyxml2
// and reading every "Pnt" element's attributes as numbers in a plain loop, in
// the same run. Before timing, the file must read back to 64 charts.
//
// Counters: us_per_read (the whole read), us_per_parse (parse and loop) and
// ratio_vs_parse, what the reader costs over touching the points once. Figures
// to watch, not limits.
#include <benchmark/benchmark.h>

#include "bench/BenchRun.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "tests/support/TempFolder.h"
#include "ui/charts/ChartContainerModel.h"
#include "ui/charts/ChartFile.h"
#include "ui/charts/ChartFileReaders.h"

namespace {

constexpr int kCharts = 64;
constexpr int kPoints = 99;

struct Fixture {
    Fixture()
    {
        CChartContainerModel container;
        container.SetContainerName("Bench");
        container.SetAxisXName("Time", false);
        Lcg random(85);
        for (int chart = 0; chart < kCharts; ++chart) {
            std::vector<ChartPoint> points;
            for (int i = 0; i < kPoints; ++i) {
                ChartPoint point(i * 14.5 + random.Next(100) / 10.0, random.Next(10001) / 100.0);
                if (chart % 2 == 0)
                    point.colour.SetXY(random.Next(8000) / 10000.0, random.Next(8000) / 10000.0);
                else
                    point.colour.SetMirek(static_cast<uint16_t>(153 + random.Next(347)));
                point.signFlag = random.Next(5) == 0;
                point.pointType = static_cast<int32_t>(random.Next(3));
                points.push_back(point);
            }
            container.AddChart(true, true, "Chart " + std::to_string(chart), "Level", 2, chart % 5, 2.0f, 0.0f,
                               0xFF000000 | random.Next(0xFFFFFF), points, false);
        }
        path = folder / "charts.xml";
        written = SaveChartFile(path, container, "", true) == 0;
    }

    size_t Read() const
    {
        CChartContainerModel container;
        if (ReadChartFile(path, container) != 0)
            return 0;
        return container.GetCharts().size();
    }

    // The points' attributes, parsed and read as numbers without a container.
    double ParseAndLoop() const
    {
        tinyxml2::XMLDocument document;
        if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
            return 0;
        double sum = 0;
        for (const tinyxml2::XMLElement* chart = document.RootElement()->FirstChildElement("Chart"); chart != nullptr;
             chart = chart->NextSiblingElement("Chart")) {
            const tinyxml2::XMLElement* data = chart->FirstChildElement("Chart_Data");
            for (const tinyxml2::XMLElement* point = data != nullptr ? data->FirstChildElement() : nullptr;
                 point != nullptr; point = point->NextSiblingElement())
                sum += point->DoubleAttribute("X") + point->DoubleAttribute("Y") +
                       point->IntAttribute("ColourType") + point->DoubleAttribute("ColourX") +
                       point->DoubleAttribute("ColourY") + point->IntAttribute("PointType");
        }
        return sum;
    }

    TempFolder folder{"chart-bench"};
    std::string path;
    bool written = false;
};

void BM_ReadChartFile(benchmark::State& state)
{
    Fixture& fixture = TheBenchFixture<Fixture>();
    if (!fixture.written || fixture.Read() != kCharts) {
        state.SkipWithError("the chart file does not read back to its charts");
        return;
    }
    const PairedTimes times = TimePairs(
        state, [&] { benchmark::DoNotOptimize(fixture.Read()); },
        [&] { benchmark::DoNotOptimize(fixture.ParseAndLoop()); });
    const double runs = static_cast<double>(state.iterations());
    state.counters["charts"] = kCharts;
    state.counters["points"] = kCharts * kPoints;
    state.counters["us_per_read"] = times.work / runs / 1000.0;
    state.counters["us_per_parse"] = times.baseline / runs / 1000.0;
    state.counters["ratio_vs_parse"] = times.baseline > 0 ? times.work / times.baseline : 0;
}

BENCHMARK(BM_ReadChartFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunBenchmarks(argc, argv);
    BenchFixtureSlot<Fixture>().reset();
    return result;
}
