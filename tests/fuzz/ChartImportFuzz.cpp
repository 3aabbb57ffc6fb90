// The charts of a file that its own colour list selects, imported next to a
// container's charts or, for an input of odd length, in their place. A file
// that fails leaves the container as it was.
#include "tests/fuzz/ChartFuzz.h"
#include "ui/charts/ChartFileReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = chartfuzz::WriteInput(data, size);
    ChartColourMap selection;
    {
        chartfuzz::Messages quiet;
        if (ReadChartFileColours(path, selection) != 0 || selection.empty())
            selection = {{"Kept", 0xFF00FF00}};
    }
    const bool replace = size % 2 == 1;
    chartfuzz::Messages messages;
    CChartContainerModel container;
    chartfuzz::FillKept(container);
    const int32_t status = ImportChartFileCharts(path, container, selection, replace);
    fuzz::Check((status == 0) == (messages.Count() == 0), "a status is given exactly when a failure is said");
    if (status != 0) {
        fuzz::Check(chartfuzz::IsKept(container), "a failed import changes no container");
        return 0;
    }
    for (const auto& [index, chart] : container.GetCharts())
        fuzz::Check(chart->GetIndex() == index, "every chart keeps its index");
    return 0;
}
