/*
 * Guards kMaxChromaTable, a table of hue and chroma pairs, against changed or moved rows. One test
 * pins chosen rows to their values, the other checks relations across the table, so rows without a
 * pinned value are still held in order and in range.
 */
#include "foundation/MaxChromaTable.h"

#include <gtest/gtest.h>

// The pairs whose values are known keep their places in the table.
TEST(MaxChromaTable, KnownPairsAtTheirPlaces)
{
    const struct {
        size_t row;
        float hue, chroma;
    } known[] = {
        {0, 3.53695f, 190.294f},   {3, 31.7997f, 169.685f},  {4, 39.3288f, 171.527f}, {5, 24.1418f, 170.592f},
        {16, 113.891f, 409.219f},  {28, 191.228f, 158.679f}, {40, 261.497f, 1000.0f}, {41, 262.702f, 1000.0f},
        {42, 262.962f, 804.872f},  {43, 263.042f, 1000.0f},  {44, 263.334f, 1000.0f}, {51, 310.186f, 230.239f},
        {75, 358.4f, 200.299f},
    };
    for (const auto& k : known) {
        SCOPED_TRACE(k.row);
        EXPECT_FLOAT_EQ(kMaxChromaTable[k.row].hue, k.hue);
        EXPECT_FLOAT_EQ(kMaxChromaTable[k.row].chroma, k.chroma);
    }
    EXPECT_FLOAT_EQ(kMaxChromaTable[55].hue, 338.393f) << "the closely spaced run starts here";
}

TEST(MaxChromaTable, ShapeOfTheGamutLimit)
{
    // Only the sixth pair is out of hue order; 191.228 has the smallest chroma and
    // 1000 is the largest; 113.891 is a local peak.
    for (size_t i = 1; i < kMaxChromaTable.size(); ++i) {
        // Row 5 (24.1418) lies below row 4 (39.3288), so neither comparison that touches it is
        // made; the check of row 6 against row 4 after the loop closes the gap.
        if (i == 5 || i == 6)
            continue;
        EXPECT_LT(kMaxChromaTable[i - 1].hue, kMaxChromaTable[i].hue) << "row " << i;
    }
    EXPECT_GT(kMaxChromaTable[6].hue, kMaxChromaTable[4].hue);
    for (size_t i = 0; i < kMaxChromaTable.size(); ++i) {
        EXPECT_LE(kMaxChromaTable[i].chroma, 1000.0f) << "row " << i;
        // The smallest row is left out because it cannot be greater than itself.
        if (i != 28) {
            EXPECT_GT(kMaxChromaTable[i].chroma, kMaxChromaTable[28].chroma) << "row " << i;
        }
    }
    EXPECT_LT(kMaxChromaTable[15].chroma, kMaxChromaTable[16].chroma);
    EXPECT_LT(kMaxChromaTable[17].chroma, kMaxChromaTable[16].chroma);
    // Starting at 56 makes row 55 the first left-hand neighbour, so the step into the run is not
    // tested.
    for (size_t i = 56; i < kMaxChromaTable.size(); ++i)
        EXPECT_LT(kMaxChromaTable[i].hue - kMaxChromaTable[i - 1].hue, 1.1f) << "row " << i;
}
