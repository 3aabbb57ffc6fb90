#pragma once
// One line of a chart's data label: the line sample and the texts of one chart.
#include <cstdint>
#include <string>

struct DataLabelRow {
    float lineWidth = 2.0f;
    // The pen's dash style; 5 draws plus-sign markers instead of a line.
    uint32_t dashStyle = 0;
    // ARGB of the line sample and of every text of the row.
    uint32_t colour = 0xFF000000;
    std::string valueY;
    // May be empty.
    std::string axisNameY;
    std::string valueX;
    // May be empty.
    std::string axisNameX;
    std::string name;

    bool operator==(const DataLabelRow&) const = default;
};
