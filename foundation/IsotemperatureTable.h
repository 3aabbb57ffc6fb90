#pragma once
// Robertson's isotemperature lines: the CIE 1960 u, v of the Planckian locus and
// the slope t of the isotemperature line at each of the listed mirek values,
// with the Planckian x, y of the same temperature (0, 0 for 0 mirek). The last
// row, at 600.1 mirek, closes the warm end.
#include <array>
#include <cstddef>

struct IsotemperatureRow {
    double x;
    double y;
    double u;
    double v;
    double t;
};

constexpr size_t kIsotemperatureRowCount = 32;

extern const std::array<IsotemperatureRow, kIsotemperatureRowCount> kIsotemperatureTable;
// The mirek value of each row.
extern const std::array<double, kIsotemperatureRowCount> kIsotemperatureMirek;
