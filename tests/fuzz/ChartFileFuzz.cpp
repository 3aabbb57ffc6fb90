// A chart file read whole into a container. A file that fails leaves the
// container's charts as they were; one that reads is written again and reads
// back to the same charts.
#include "tests/fuzz/ChartFuzz.h"
#include "ui/charts/ChartFile.h"
#include "ui/charts/ChartFileReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = chartfuzz::WriteInput(data, size);
    chartfuzz::Messages messages;
    CChartContainerModel container;
    chartfuzz::FillKept(container);
    const int32_t status = ReadChartFile(path, container);
    if (messages.Count() > 0) {
        fuzz::Check(status != 0, "a reported failure gives a status");
        fuzz::Check(chartfuzz::IsKept(container), "a failed read changes no container");
        return 0;
    }
    fuzz::Check(status == 0 || status == 1, "a file read gives 0, or 1 for a last chart left out");
    if (container.GetCharts().empty())
        return 0;
    const std::string again = path + ".again";
    fuzz::Check(SaveChartFile(again, container, "", true) == 0, "charts read can be written");
    CChartContainerModel reread;
    fuzz::Check(ReadChartFile(again, reread) == 0, "a written file reads");
    fuzz::Check(chartfuzz::SameCharts(container, reread), "a written file reads back the same charts");
    return 0;
}
