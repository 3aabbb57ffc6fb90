// The identify pane offscreen: its style buttons follow the subject and the
// state, a click on one starts or stops the identification, the settings rows
// reach the model, and a step timer's run reaches the window's thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "settings/UserProfile.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QtApp.h"
#include "ui/grids/IdentifyRules.h"
#include "ui/grids/IdentifyView.h"
#include "ui/kit/GridViewState.h"

namespace {

using Rules = CIdentifyRules;

// The high half of an operation is its kind and the low half its value: 0x00010081 has kind 1 and
// gives scene 129. Messages of other kinds are skipped, but the whole list is emptied, so the next
// call sees just what was sent since this one.
std::vector<uint32_t> Scenes(std::vector<standin::CapturedMessage>& sent)
{
    std::vector<uint32_t> scenes;
    for (const standin::CapturedMessage& message : sent) {
        if ((message.Operation() >> 16) == 1)
            scenes.push_back(message.Operation() & 0xFFFF);
    }
    sent.clear();
    return scenes;
}

class IdentifyViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // The rate lives in the shared user profile. It is pinned to 1000 so that one advance of
        // the timers by 1000 gives one step, and TearDown puts the saved value back.
        savedRate = GetUserProfile().GetUInt("Identify update rate", 1000);
        GetUserProfile().SetUInt("Identify update rate", 1000, false);
        load = bed.Add<CDaliGenericDE>(89, 4);
        view = std::make_unique<CIdentifyView>();
        view->resize(400, 600);
        view->show();
        // Messages sent while the bed and the view were being set up must not count as scenes of
        // the test.
        bed.tree.Sent().clear();
    }
    void TearDown() override
    {
        view.reset();
        GetUserProfile().SetUInt("Identify update rate", savedRate, false);
    }

    QPushButton* ButtonOf(uint32_t id) { return view->Model().Button(id)->Button(); }
    // isVisible() is true only when the parents are shown too, so this relies on the show() in
    // SetUp. A button that does not exist counts as hidden.
    bool Shown(uint32_t id)
    {
        QPushButton* button = ButtonOf(id);
        return button != nullptr && button->isVisible();
    }
    void Click(uint32_t id)
    {
        // A failed assertion leaves just this helper; the calling test goes on to its next check.
        ASSERT_TRUE(Shown(id)) << id;
        QTest::mouseClick(ButtonOf(id), Qt::LeftButton);
    }

    uint32_t savedRate = 1000;
    ManualTimers timers;
    loadtest::LoadTestBed bed;
    CDaliGenericDE* load = nullptr;
    std::unique_ptr<CIdentifyView> view;
};

TEST_F(IdentifyViewTest, TheButtonsFollowTheSubjectAndTheClicksDriveIt)
{
    EXPECT_TRUE(view->Tree()->geometry().top() == CIdentifyView::kPictureHeight);
    EXPECT_TRUE(view->RowOf(view->Model().StyleCategory())->isHidden()) << "no subject, no styles";

    view->SetNode(load, false);
    for (const uint32_t id : {3u, 4u, 1u, 5u, 12u})
        EXPECT_TRUE(Shown(id)) << id;
    for (const uint32_t id : {6u, 7u, 8u, 9u})
        EXPECT_FALSE(Shown(id)) << id;

    Click(Rules::kStartToggling);
    EXPECT_EQ(GetGridViewState().identifyState, 2u);
    EXPECT_EQ(Scenes(bed.tree.Sent()), (std::vector<uint32_t>{129}));
    EXPECT_TRUE(Shown(Rules::kStopToggling));
    EXPECT_FALSE(Shown(Rules::kStartToggling));

    // The step comes from the timers' thread in the program: it reaches the window's thread by a post.
    timers.Advance(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return GetGridViewState().identifyState == 1; }, 30000));
    EXPECT_EQ(Scenes(bed.tree.Sent()), (std::vector<uint32_t>{130}));

    Click(Rules::kStopToggling);
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    EXPECT_TRUE(Shown(Rules::kStartToggling));
    timers.Advance(5000);
    QCoreApplication::processEvents();
    // The list was last emptied before the stop click, so this covers the click itself as well as
    // the five periods after it. The events are processed first, or a step already posted would go
    // unnoticed.
    EXPECT_TRUE(Scenes(bed.tree.Sent()).empty());
}

TEST_F(IdentifyViewTest, TheSettingsRowsReachTheModel)
{
    view->SetNode(load, false);
    QTreeWidgetItem* name = view->RowOf(view->Model().NameItem());
    QTreeWidgetItem* relays = view->RowOf(view->Model().RelaysItem());
    ASSERT_NE(name, nullptr);
    ASSERT_NE(relays, nullptr);
    ASSERT_FALSE(name->isHidden());
    name->setText(1, "Hall spot");
    relays->setCheckState(1, Qt::Checked);
    EXPECT_TRUE(view->Model().GetRelays());
    Click(Rules::kApplyGroupAndName);
    EXPECT_EQ(load->GetName(), "Hall spot");
}

TEST_F(IdentifyViewTest, ClosingWhileTogglingLeavesTheStateIdle)
{
    // With true the toggling starts at once: the state is 2 without a click.
    view->SetNode(load, true);
    EXPECT_EQ(GetGridViewState().identifyState, 2u);
    // The view goes in the middle of a run, so its destruction has to reset the shared state and
    // leave no timer pending.
    view.reset();
    EXPECT_EQ(GetGridViewState().identifyState, 0u);
    timers.Advance(5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(timers.PendingCount(), 0u);
}

} // namespace
