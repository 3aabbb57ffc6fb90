/*
 * Checks that the twelve upload state bitmaps are distinct and nonzero, and pins three of them.
 */
#include "model/UploadStateBitmaps.h"

#include <gtest/gtest.h>

#include <set>

TEST(UploadStateBitmaps, EveryStateHasAPictureOfItsOwn)
{
    ASSERT_EQ(std::size(UploadStateBitmaps), 12u);
    // The set drops duplicates, so a repeated picture would leave fewer than 12 entries.
    const std::set<uint32_t> distinct(std::begin(UploadStateBitmaps), std::end(UploadStateBitmaps));
    EXPECT_EQ(distinct.size(), 12u);
    EXPECT_EQ(distinct.count(0u), 0u) << "no slot is empty";
    EXPECT_EQ(UploadStateBitmaps[0], 967u);
    EXPECT_EQ(UploadStateBitmaps[5], 964u);
    EXPECT_EQ(UploadStateBitmaps[11], 1109u);
}
