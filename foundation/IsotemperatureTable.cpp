#include "foundation/IsotemperatureTable.h"

#include <iterator>

namespace {

struct UvtRow {
    double u;
    double v;
    double t;
};

// Robertson (1968), as published by Wyszecki and Stiles, and the closing row.
constexpr UvtRow kUvtRows[] = {
    {0.18006, 0.26352, -0.24341}, // 0 mirek
    {0.18066, 0.26589, -0.25479}, // 10
    {0.18133, 0.26846, -0.26876}, // 20
    {0.18208, 0.27119, -0.28539}, // 30
    {0.18293, 0.27407, -0.30470}, // 40
    {0.18388, 0.27709, -0.32675}, // 50
    {0.18494, 0.28021, -0.35156}, // 60
    {0.18611, 0.28342, -0.37915}, // 70
    {0.18740, 0.28668, -0.40955}, // 80
    {0.18880, 0.28997, -0.44278}, // 90
    {0.19032, 0.29326, -0.47888}, // 100
    {0.19462, 0.30141, -0.58204}, // 125
    {0.19962, 0.30921, -0.70471}, // 150
    {0.20525, 0.31647, -0.84901}, // 175
    {0.21142, 0.32312, -1.0182},  // 200
    {0.21807, 0.32909, -1.2168},  // 225
    {0.22511, 0.33439, -1.4512},  // 250
    {0.23247, 0.33904, -1.7298},  // 275
    {0.24010, 0.34308, -2.0637},  // 300
    {0.24792, 0.34655, -2.4681},  // 325
    {0.25591, 0.34951, -2.9641},  // 350
    {0.26400, 0.35200, -3.5814},  // 375
    {0.27218, 0.35407, -4.3633},  // 400
    {0.28039, 0.35577, -5.3762},  // 425
    {0.28863, 0.35714, -6.7262},  // 450
    {0.29685, 0.35823, -8.5955},  // 475
    {0.30505, 0.35907, -11.324},  // 500
    {0.31320, 0.35968, -15.628},  // 525
    {0.32129, 0.36011, -23.325},  // 550
    {0.32931, 0.36038, -40.770},  // 575
    {0.33724, 0.36051, -116.45},  // 600
    {0.33725, 0.36052, -120.0},   // 600.1
};
static_assert(std::size(kUvtRows) == kIsotemperatureRowCount, "one row per line");

constexpr double kMirekRows[] = {
    0,   10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 125, 150, 175, 200, 225,
    250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500, 525, 550, 575, 600, 600.1,
};
static_assert(std::size(kMirekRows) == kIsotemperatureRowCount, "one value per line");

// x, y of the locus point follow from its u, v; the 0-mirek row has none.
constexpr std::array<IsotemperatureRow, kIsotemperatureRowCount> BuildRows()
{
    std::array<IsotemperatureRow, kIsotemperatureRowCount> rows{};
    for (size_t i = 0; i < kIsotemperatureRowCount; ++i) {
        const UvtRow& r = kUvtRows[i];
        const double d = 2 * r.u - 8 * r.v + 4;
        rows[i] = {kMirekRows[i] == 0 ? 0.0 : 3 * r.u / d, kMirekRows[i] == 0 ? 0.0 : 2 * r.v / d, r.u, r.v, r.t};
    }
    return rows;
}

constexpr std::array<double, kIsotemperatureRowCount> CopyMirek()
{
    std::array<double, kIsotemperatureRowCount> mirek{};
    for (size_t i = 0; i < kIsotemperatureRowCount; ++i)
        mirek[i] = kMirekRows[i];
    return mirek;
}

} // namespace

constexpr std::array<IsotemperatureRow, kIsotemperatureRowCount> kIsotemperatureTable = BuildRows();
constexpr std::array<double, kIsotemperatureRowCount> kIsotemperatureMirek = CopyMirek();
