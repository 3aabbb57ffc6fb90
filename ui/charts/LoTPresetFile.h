#pragma once
// The Light-over-Time preset: a JSON file of charts under the chart file's
// names. The root object holds "Charts": an object with "Container"
// ("Cont_Name", "Name_X", "Precision_X"), the array "Chart" and "ChartNmb"
// ("Total", the number of charts). Each chart has "Name", "Name_Y",
// "Precision_Y", "Chart_Colors" ("Alpha", "Red", "Green", "Blue"),
// "Chart_Visuals" ("Visibility", "DashStyle", "PenWidth", "Tension") and
// "Chart_Data" ("DataPnts_Nmb", "MinX", "MaxX", "MinY", "MaxY" and the array
// "Pnt"). A point has "Idx", "X", "Y", "ColourType", "ColourX", "ColourY" and
// "PointType"; as in the chart file a point that keeps the previous level is
// written with its X negated (-0 for time 0), and a colour temperature as
// its kelvin in "ColourX".
#include <cstdint>
#include <string>

class CChartContainerModel;

// Why a preset did not read; 0 when it did.
enum LoTPresetReason : uint32_t {
    kPresetRead = 0,
    kPresetNoFile = 1,      // cannot be opened or read
    kPresetTooLarge = 2,    // over kMaxPresetBytes
    kPresetNotJson = 3,     // does not parse
    kPresetLayout = 4,      // a member missing or of the wrong type
    kPresetValue = 5,       // a value outside its range
    kPresetCount = 6,       // a count or index that disagrees with the file
    kPresetOrder = 7,       // points out of time order, or outside the chart's range
    kPresetPointCount = 8,  // a chart with fewer than 2 or more than 99 points
    kPresetNoChart = 9,     // no chart at all
};

class CLoTPresetFile {
public:
    static constexpr size_t kMaxPresetBytes = 1 << 20;

    // Adds the file's charts to an empty container and sets its name, X axis
    // and X precision; the reason the file is refused otherwise, with the
    // container then holding anything partly read (read into a container of
    // your own).
    static uint32_t Read(const std::string& path, CChartContainerModel& container);
    // Writes the charts: chartIndex's alone, or every visible chart for -1.
    // False when the file could not be written.
    static bool Write(const std::string& path, const CChartContainerModel& container, int32_t chartIndex);
};
