// The charts of a file with their axis names and sample texts.
#include "tests/fuzz/ChartFuzz.h"
#include "ui/charts/ChartFileReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = chartfuzz::WriteInput(data, size);
    // Must exist before the read: its constructor installs the counting dialogs, and its
    // destructor removes them and checks that at most one message came.
    chartfuzz::Messages messages;
    ChartAxisInfoMap info;
    const int32_t status = ReadChartFileAxisInfo(path, info);
    fuzz::Check((status == 0) == (messages.Count() == 0), "a status is given exactly when a failure is said");
    fuzz::Check(status != 0 || !info.empty(), "a file read names a chart");
    if (status == 0) {
        // Relies on the check above: without a non-empty map at status 0, begin() could not be
        // dereferenced.
        const std::string& axisX = info.begin()->second.axisXName;
        for (const auto& entry : info)
            fuzz::Check(entry.second.axisXName == axisX, "every chart has the file's X-axis name");
    }
    return 0;
}
