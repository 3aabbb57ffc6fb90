#pragma once
// The four readers of chart files (ChartFile.h). Each answers 0 when the file
// was read; a failure is reported (log and user) and gives the load's status
// for a file that cannot be loaded, 1 for any later failure.
#include <cstdint>
#include <map>
#include <string>

class CChartContainerModel;

struct ChartAxisInfo {
    std::string sampleY;
    std::string axisYName;
    std::string sampleX;
    // The file's X-axis name, the same in every record.
    std::string axisXName;

    bool operator==(const ChartAxisInfo&) const = default;
};

// By chart name; of several charts of one name the first in the file counts.
using ChartAxisInfoMap = std::map<std::string, ChartAxisInfo>;
// Chart name to ARGB line colour; the same rule.
using ChartColourMap = std::map<std::string, uint32_t>;

// The charts of a file with their axis names and sample texts.
int32_t ReadChartFileAxisInfo(const std::string& path, ChartAxisInfoMap& info);
// The charts of a file with their line colours, as ImportChartFileCharts takes them.
int32_t ReadChartFileColours(const std::string& path, ChartColourMap& colours);
// The whole file in place of the container's charts and settings. The file is
// read into a container of its own, and the container takes it over only when
// all of it read: a failure leaves the container as it was. 1 without a
// message when the last chart had no parts and was left out.
int32_t ReadChartFile(const std::string& path, CChartContainerModel& container);
// Adds the charts that the selection names, with its colours, next to the
// container's charts or, with replace, in their place (with the file's X axis
// once one is added). Nothing changes unless all of the file read. 1 at once
// for an empty selection.
int32_t ImportChartFileCharts(const std::string& path, CChartContainerModel& container,
                              const ChartColourMap& selection, bool replace);
