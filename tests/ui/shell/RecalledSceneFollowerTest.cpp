#include "ui/shell/RecalledSceneFollower.h"

#include <gtest/gtest.h>

#include "ui/kit/SceneViewFilter.h"
#include "ui/kit/ViewManager.h"

namespace {

constexpr uint32_t kRecalled = 0x00070201; // group 7, block 0, scene 2, a recall action
constexpr uint32_t kShownBefore = 0x0003FF00;

void StartFilter(bool locked)
{
    SceneViewFilter::filterFlags = 0;
    SceneViewFilter::SetSceneContext(kShownBefore);
    SceneViewFilter::groupOnly = 1;
    SceneViewFilter::filterLocked = locked ? 1 : 0;
}

// The filter is process-wide: the tests after these find it as they left it.
class RecalledSceneFollowerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SceneViewFilter::filterFlags = m_Flags;
        SceneViewFilter::SetSceneContext(m_Scene);
        SceneViewFilter::groupOnly = m_GroupOnly;
        SceneViewFilter::filterLocked = m_Locked;
    }

private:
    const uint16_t m_Flags = SceneViewFilter::filterFlags;
    const uint32_t m_Scene = SceneViewFilter::GetSceneContext();
    const uint8_t m_GroupOnly = SceneViewFilter::groupOnly;
    const uint8_t m_Locked = SceneViewFilter::filterLocked;
};

// Unlocked, the views follow every recalled scene and filter by its group;
// locked, only a scene the root forces becomes theirs, the filter flags stay
// and the views are not redisplayed.
TEST_F(RecalledSceneFollowerTest, TheViewsFollowRecalledScenesOnlyWhileUnlockedOrWhenForced)
{
    struct Case {
        bool locked;
        bool forced;
        bool taken;
        uint32_t scene;
        uint16_t flags;
        bool redisplay;
    };
    const Case cases[] = {
        {true, false, false, kShownBefore, 0, false},
        {true, true, true, 0x00070200, 0, false},
        {false, false, true, 0x00070200, SceneViewFilter::FilterByGroup, true},
        {false, true, true, 0x00070200, SceneViewFilter::FilterByGroup, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "locked " << c.locked << ", forced " << c.forced);
        StartFilter(c.locked);
        CRecalledSceneFollower follower;
        EXPECT_EQ(follower.Take(kRecalled, c.forced), c.taken);
        EXPECT_EQ(SceneViewFilter::GetSceneContext(), kShownBefore) << "nothing changes before the main thread";
        EXPECT_EQ(follower.Apply(), c.redisplay);
        EXPECT_EQ(SceneViewFilter::GetSceneContext(), c.scene) << "the action byte is dropped";
        EXPECT_EQ(SceneViewFilter::filterFlags, c.flags);
        EXPECT_EQ(SceneViewFilter::groupOnly, c.taken ? 0 : 1);
    }
}

// A scene is applied once: the user's own choice afterwards stays.
TEST_F(RecalledSceneFollowerTest, AReportIsAppliedOnce)
{
    StartFilter(false);
    CRecalledSceneFollower follower;
    ASSERT_TRUE(follower.Take(kRecalled, false));
    follower.Apply();
    CViewManager::SetCurrentScene(0x00090300, false);
    EXPECT_TRUE(follower.Apply());
    EXPECT_EQ(SceneViewFilter::GetSceneContext(), 0x00090300u);
}

} // namespace
