#include <gtest/gtest.h>

#include "model/MaxSequenceDepth.h"
#include "settings/UserProfile.h"
#include "tests/settings/ProfileTestHome.h"

namespace {

TEST(MaxSequenceDepthSetting, IsReadOnceAtStartFromTheUserProfile)
{
    ProfileTestHome home; // before the first use of the user profile
    EXPECT_EQ(gMaxSequenceDepth, kDefaultMaxSequenceDepth) << "nothing is read before the start-up load";

    ASSERT_TRUE(GetUserProfile().SetUInt("Max Sequence Depth", 5, false));
    EXPECT_EQ(GetUserProfile().GetFilePath(), home.UserFile("CurrentUser.json"));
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
