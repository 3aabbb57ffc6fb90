/*
 * Checks the tree status bitmap table: sixteen slots, exactly three of them holding
 * kNoBitmapResource, and four picture numbers pinned.
 */
#include "model/TreeStatusBitmaps.h"

#include <gtest/gtest.h>

TEST(TreeStatusBitmaps, SlotsZeroTwoAndSevenStayEmpty)
{
    ASSERT_EQ(std::size(TreeStatusBitmaps), 16u);
    for (size_t slot = 0; slot < std::size(TreeStatusBitmaps); ++slot) {
        // Compared both ways: these slots must be empty and no other may be.
        const bool empty = slot == 0 || slot == 2 || slot == 7;
        EXPECT_EQ(TreeStatusBitmaps[slot] == kNoBitmapResource, empty) << slot;
    }
    EXPECT_EQ(TreeStatusBitmaps[1], 983u);
    EXPECT_EQ(TreeStatusBitmaps[3], 962u);
    EXPECT_EQ(TreeStatusBitmaps[4], 962u) << "slots 3 and 4 show the same picture";
    EXPECT_EQ(TreeStatusBitmaps[15], 1356u);
}
