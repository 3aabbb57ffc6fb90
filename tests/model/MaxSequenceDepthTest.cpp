/*
 * Checks that the sequence depth limit is 2 without a profile entry.
 */
#include "model/MaxSequenceDepth.h"

#include <gtest/gtest.h>

TEST(MaxSequenceDepth, WithoutAProfileEntryTheLimitFollowsOneLevelOfLinkedSequences)
{
    EXPECT_EQ(ReadMaxSequenceDepthSetting(), 2u);
    EXPECT_EQ(gMaxSequenceDepth, 2u);
}
