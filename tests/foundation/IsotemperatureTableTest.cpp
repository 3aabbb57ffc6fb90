#include "foundation/IsotemperatureTable.h"

#include <gtest/gtest.h>

TEST(IsotemperatureTable, RowsAndMirekValues)
{
    EXPECT_EQ(kIsotemperatureMirek.front(), 0.0);
    EXPECT_EQ(kIsotemperatureMirek[10], 100.0);
    EXPECT_EQ(kIsotemperatureMirek[11], 125.0);
    EXPECT_EQ(kIsotemperatureMirek[30], 600.0);
    EXPECT_EQ(kIsotemperatureMirek[31], 600.1);
    for (size_t i = 1; i < kIsotemperatureMirek.size(); ++i)
        EXPECT_GT(kIsotemperatureMirek[i], kIsotemperatureMirek[i - 1]);

    const IsotemperatureRow& last = kIsotemperatureTable[31];
    EXPECT_EQ(last.u, 0.33725);
    EXPECT_EQ(last.v, 0.36052);
    EXPECT_EQ(last.t, -120.0);
    EXPECT_EQ(kIsotemperatureTable[0].x, 0.0);
    EXPECT_EQ(kIsotemperatureTable[0].y, 0.0);
}

// The x, y columns are points of the Planckian locus: compare with CIE
// illuminant A and with Kim et al.'s fit of the locus (good to about 5e-4).
TEST(IsotemperatureTable, PlanckianChromaticities)
{
    const struct {
        size_t row;
        double x, y;
    } cases[] = {
        {20, 0.44757, 0.40745}, // 350 mirek, 2857 K (CIE illuminant A: 2856 K)
        {14, 0.34499, 0.35159}, // 200 mirek, 5000 K
        {10, 0.28070, 0.28831}, // 100 mirek, 10000 K
        {30, 0.56468, 0.40287}, // 600 mirek, 1667 K
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_NEAR(kIsotemperatureTable[c.row].x, c.x, 6e-4);
        EXPECT_NEAR(kIsotemperatureTable[c.row].y, c.y, 6e-4);
    }
}
