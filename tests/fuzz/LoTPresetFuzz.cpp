// A Light-over-Time preset loaded into a container that shows a chart. A
// preset that is refused leaves the chart shown; one that loads is saved
// again and loads back to the same charts.
#include "tests/fuzz/ChartFuzz.h"
#include "ui/charts/LoTPresetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = chartfuzz::WriteInput(data, size);
    chartfuzz::Messages messages;
    CChartContainerModel container;
    chartfuzz::FillKept(container);
    container.SetCurrentChart(0);
    const uint32_t reason = container.LoadCharts(path);
    fuzz::Check(messages.Count() == 0, "a preset is read without a word to the user");
    if (reason != kPresetRead) {
        fuzz::Check(chartfuzz::IsKept(container), "a refused preset leaves the chart shown");
        fuzz::Check(container.GetCurrentChartIndex() == 0, "a refused preset keeps the current chart");
        return 0;
    }
    fuzz::Check(!container.GetCharts().empty(), "a preset read holds a chart");
    fuzz::Check(container.GetCurrentChart() == &*container.GetCharts().begin()->second,
                "the first chart read is the current one");
    for (const auto& entry : container.GetCharts()) {
        const size_t points = entry.second->GetPoints().size();
        fuzz::Check(points >= CChartContainerModel::kMinPoints && points <= CChartContainerModel::kMaxPoints,
                    "a chart read holds 2 to 99 points");
        // Saving all takes the visible charts: every chart read is saved.
        entry.second->SetVisible(true);
    }
    const std::string again = fuzz::HomeFolder() + "/fuzz-preset-again.json";
    fuzz::Check(container.SaveCharts(again, true) == CChartContainerModel::kSaveWritten, "a preset read can be saved");
    CChartContainerModel reread;
    fuzz::Check(reread.LoadCharts(again) == kPresetRead, "a saved preset loads");
    fuzz::Check(chartfuzz::SameCharts(container, reread), "a saved preset loads back the same charts");
    return 0;
}
