/*
 * Runs three shell commands through a real frame and checks both the static filter state in
 * CViewManager and the marks on the matching actions. The steps build on each other, so each
 * expected value depends on the commands before it.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/kit/ViewManager.h"
#include "ui/shell/CmdHandler.h"

namespace {

class SceneViewFilterCommandsTest : public SampleFrameTest<> {};

struct Marks {
    bool valueEnabled;
    bool byValue;
    bool bySelection;
    bool locked;
    bool operator==(const Marks&) const = default;
};

// GoogleTest uses this operator to print both values when an EXPECT_EQ on Marks fails.
std::ostream& operator<<(std::ostream& out, const Marks& m)
{
    return out << "{enabled " << m.valueEnabled << ", value " << m.byValue << ", selection " << m.bySelection
               << ", locked " << m.locked << "}";
}

Marks Read(CCmdHandler& frame)
{
    CCommandRegistry& registry = frame.Registry();
    QAction* byValue = registry.Action(51632);
    QAction* bySelection = registry.Action(51633);
    QAction* lock = registry.Action(51634);
    // Must run before the marks are read, since OnCommand's effect is checked here through
    // refreshed action states.
    frame.UpdateCommandStates();
    return {byValue->isEnabled(), byValue->isChecked(), bySelection->isChecked(), lock->isChecked()};
}

// The filter commands change the shared filter even while it is locked (they
// force it), the lock command flips the lock, and the marks follow.
TEST_F(SceneViewFilterCommandsTest, TheFilterCommandsForceTheirChangeAndShowTheFilter)
{
    auto frame = std::make_unique<CCmdHandler>(services.Services(), &fileDialog, settings);
    ASSERT_TRUE(frame->Create());
    SceneViewFilter::SetSceneContext(SceneViewFilter::kNoScene);
    ASSERT_TRUE(CViewManager::IsFilterLocked()) << "the filter starts locked";
    EXPECT_EQ(Read(*frame), (Marks{false, false, false, true})) << "no group yet: filter by value is off";

    // Calling OnCommand directly runs the command even though its action was just read as
    // disabled.
    frame->OnCommand(51632);
    EXPECT_EQ(CViewManager::GetFilterFlags(), SceneViewFilter::FilterByGroup);
    frame->OnCommand(51633);
    EXPECT_EQ(CViewManager::GetFilterFlags(), SceneViewFilter::FilterByGroup | SceneViewFilter::FilterByNode);
    CViewManager::SetGroupToFilterBy(9, true);
    EXPECT_EQ(Read(*frame), (Marks{true, true, true, true}));

    frame->OnCommand(51634);
    EXPECT_FALSE(CViewManager::IsFilterLocked());
    // A second run clears the group flag, while group 9 stays set, so the action remains enabled
    // but unchecked.
    frame->OnCommand(51632);
    EXPECT_EQ(Read(*frame), (Marks{true, false, true, false}));
    frame->OnCommand(51634);
    EXPECT_TRUE(CViewManager::IsFilterLocked());
    frame->CloseFrame();
}

} // namespace
