#include <gtest/gtest.h>

#include "model/MaxSequenceDepth.h"
#include "settings/UserProfile.h"
#include "tests/settings/ProfileTestHome.h"

namespace {

TEST(MaxSequenceDepthSetting, IsReadOnceAtStartFromTheUserProfile)
{
    // The process-wide user profile is built before main (the diagnostics
    // writer reads its filters from it), in the test process's own home.
    EXPECT_EQ(gMaxSequenceDepth, kDefaultMaxSequenceDepth) << "nothing is read before the start-up load";

    ASSERT_TRUE(GetUserProfile().SetUInt("Max Sequence Depth", 5, false));
    LoadMaxSequenceDepth();
    EXPECT_EQ(gMaxSequenceDepth, 5u);

    // A changed entry takes effect at the next start only.
    ASSERT_TRUE(GetUserProfile().SetString("Max Sequence Depth", "0"));
    EXPECT_EQ(ReadMaxSequenceDepthSetting(), 0u);
    LoadMaxSequenceDepth();
    EXPECT_EQ(gMaxSequenceDepth, 5u);
}

TEST(MaxSequenceDepthSetting, WithoutAnEntryOneLevelOfLinkedSequencesIsFollowed)
{
    ProfileTestHome home;
    LoadMaxSequenceDepth();
    EXPECT_EQ(gMaxSequenceDepth, 2u);
}

} // namespace
