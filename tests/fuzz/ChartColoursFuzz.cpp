// The chart colours of a file, as the import's selection is made.
#include "tests/fuzz/ChartFuzz.h"
#include "ui/charts/ChartFileReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = chartfuzz::WriteInput(data, size);
    chartfuzz::Messages messages;
    ChartColourMap colours;
    const int32_t status = ReadChartFileColours(path, colours);
    fuzz::Check((status == 0) == (messages.Count() == 0), "a status is given exactly when a failure is said");
    fuzz::Check(status != 0 || !colours.empty(), "a file read names a chart");
    return 0;
}
