/*
 * Drives the pop-up control with real windows and checks which notifications open one, where the
 * windows stack and how they close. Tests hand over notifications through SetNotification and
 * follow the result through OpenPopups. Two clocks are involved: the show time runs on manual
 * timers that a test advances itself, while opening and closing run in Qt's event loop and have to
 * be waited for. A test therefore waits for the Shown state before it measures, clicks or advances
 * the time.
 */
#include "ui/kit/BrenikPopupControl.h"
#include "ui/kit/BrenikPopupWindow.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

#include "settings/UserProfile.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QtApp.h"
#include "tests/ui/kit/NotificationStoreFixture.h"

namespace {

using Rules = CBrenikPopupRules;
using State = CBrenikPopupWindow::State;

class BrenikPopupControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user profile is shared by the tests, and one of them leaves this entry at "0", so it
        // is set again before each test.
        GetUserProfile().SetString(Rules::kShowPopupsEntry, "1");
        store.ApplyPreferencesText(""); // every type on
        // A fixed work area makes the expected positions independent of the screen the tests run
        // on.
        popups.SetWorkArea(QRect(0, 0, 1280, 770));
    }

    // isNew sets ClosesByItself: a new notification closes after its show time, any other waits
    // for the user.
    UserNotification Notification(int32_t type, int32_t severity, bool isNew = true)
    {
        UserNotification notification(std::string("message of type ") + std::to_string(type), type, severity);
        notification.ClosesByItself = isNew;
        return notification;
    }

    // Pop-ups are listed in the order they opened, so the newest is the last. Null means that none
    // is open.
    CBrenikPopupWindow* Newest() { return popups.OpenPopups().empty() ? nullptr : popups.OpenPopups().back(); }

    static bool WaitForState(CBrenikPopupWindow* popup, State state)
    {
        // The event loop runs until the state is reached. The 30 seconds are only an upper limit
        // and are used up in full only by a failing test, which then gets false.
        return QTest::qWaitFor([&] { return popup->GetState() == state; }, 30000);
    }

    bool WaitUntilGone(CBrenikPopupWindow* popup)
    {
        return QTest::qWaitFor(
            [&] {
                // Only the pointer's value is compared. The window may already have been destroyed
                // when it leaves the list, so it must not be dereferenced here.
                const auto& open = popups.OpenPopups();
                return std::find(open.begin(), open.end(), popup) == open.end();
            },
            30000);
    }

    void Click(CBrenikPopupWindow* popup, const PopupRect& item)
    {
        // The click goes to the middle of the item, in the pop-up's own coordinates, the same ones
        // the layout uses.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2));
    }

    // The order of these members matters. The application must exist before any window, and the
    // control refers to the store, so it is declared after it and destroyed before it.
    QApplication& app = TestQtApp();
    ManualTimers timers;
    CUserNotification store;
    CBrenikPopupControl popups{store};
};

TEST_F(BrenikPopupControlTest, WhatPopsUp)
{
    popups.SetNotification("Title", Notification(7, 1));
    EXPECT_TRUE(popups.OpenPopups().empty()) << "severity 1";

    popups.SetNotification("Title", Notification(0, 2));
    ASSERT_EQ(popups.OpenPopups().size(), 1u);
    EXPECT_FALSE(Newest()->Items().link.has_value()) << "type 0 has no link";
    EXPECT_EQ(Newest()->Content().title, "Title");

    popups.SetNotification("Title", Notification(7, 3));
    ASSERT_EQ(popups.OpenPopups().size(), 2u);
    EXPECT_TRUE(Newest()->Items().link.has_value());
    EXPECT_EQ(Newest()->LinkText().toStdString(), "Do not show notifications of this kind")
        << "the link says what it does";
    EXPECT_TRUE(Newest()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(Newest()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(Newest()->Animation().duration(), 500);

    // SetUp switched every type on, so this toggle switches type 8 off.
    store.ToggleTypeEnabled(8);
    popups.SetNotification("Title", Notification(8, 4));
    EXPECT_EQ(popups.OpenPopups().size(), 2u) << "type turned off";

    // The setting is looked at for each notification, so a change takes effect at once. The two
    // pop-ups already open are not touched.
    GetUserProfile().SetString(Rules::kShowPopupsEntry, "0");
    popups.SetNotification("Title", Notification(9, 4));
    EXPECT_EQ(popups.OpenPopups().size(), 2u) << "pop-ups off";
}

TEST_F(BrenikPopupControlTest, ThreeStackUpwardsFromTheWorkAreasCornerWithoutOverlap)
{
    for (int type : {3, 4, 5})
        popups.SetNotification("Title", Notification(type, 2));
    ASSERT_EQ(popups.OpenPopups().size(), 3u);
    // A window is still moving until it is shown, so its geometry is compared only after that.
    for (CBrenikPopupWindow* popup : popups.OpenPopups())
        ASSERT_TRUE(WaitForState(popup, State::Shown));
    const auto& open = popups.OpenPopups();
    // QRect::right() and bottom() name the last pixel inside the rectangle, hence the + 1 to get
    // the edge.
    EXPECT_EQ(open[0]->geometry().right() + 1, 1280);
    EXPECT_EQ(open[0]->geometry().bottom() + 1, 770);
    for (size_t i = 1; i < open.size(); ++i) {
        // Each pop-up ends exactly where the one below it begins, without a gap.
        EXPECT_EQ(open[i]->geometry().bottom() + 1, open[i - 1]->geometry().top()) << i;
        EXPECT_EQ(open[i]->geometry().height(), open[i]->Items().height) << i;
    }
    for (size_t i = 0; i < open.size(); ++i)
        for (size_t j = i + 1; j < open.size(); ++j)
            EXPECT_FALSE(open[i]->geometry().intersects(open[j]->geometry())) << i << " / " << j;
}

TEST_F(BrenikPopupControlTest, ANewOneClosesAfterItsShowTimeAndOneNotNewStaysUntilClose)
{
    popups.SetNotification("Title", Notification(3, 2, true));
    CBrenikPopupWindow* passing = Newest();
    popups.SetNotification("Title", Notification(4, 2, false));
    CBrenikPopupWindow* staying = Newest();
    ASSERT_TRUE(WaitForState(passing, State::Shown));
    ASSERT_TRUE(WaitForState(staying, State::Shown));

    // One millisecond short of the 8000 the pop-up must still be there. Events are processed
    // first, so that a close begun too early would show in its state.
    timers.Advance(7999);
    QCoreApplication::processEvents();
    EXPECT_EQ(passing->GetState(), State::Shown);
    timers.Advance(1);
    EXPECT_TRUE(WaitUntilGone(passing));

    // Ten minutes pass, far beyond the show time, to show that no timer runs for this one.
    timers.Advance(600000);
    QCoreApplication::processEvents();
    EXPECT_EQ(staying->GetState(), State::Shown);
    // The message is no button.
    Click(staying, staying->Items().message);
    QCoreApplication::processEvents();
    EXPECT_EQ(staying->GetState(), State::Shown);
    Click(staying, staying->Items().close);
    EXPECT_TRUE(WaitUntilGone(staying));
    EXPECT_TRUE(popups.OpenPopups().empty());
}

TEST_F(BrenikPopupControlTest, TheLinkTurnsItsTypeOffForGoodAndClosesThePopup)
{
    popups.SetNotification("Title", Notification(7, 3));
    CBrenikPopupWindow* first = Newest();
    // Both pop-ups are opened before the link is used, since no further one of type 7 would open
    // afterwards.
    popups.SetNotification("Title", Notification(7, 3));
    CBrenikPopupWindow* second = Newest();
    ASSERT_TRUE(WaitForState(first, State::Shown));
    ASSERT_TRUE(WaitForState(second, State::Shown));

    Click(first, *first->Items().link);
    EXPECT_FALSE(store.IsTypeEnabled(7));
    // The choice is also written to the profile as "7:false" at the click, before the window has
    // gone.
    EXPECT_NE(GetUserProfile().GetString("Notifications user preferences", "").find("7:false"), std::string::npos);
    EXPECT_TRUE(WaitUntilGone(first));

    // The second pop-up's link finds the type off already: it stays off.
    Click(second, *second->Items().link);
    EXPECT_FALSE(store.IsTypeEnabled(7));
    EXPECT_TRUE(WaitUntilGone(second));

    popups.SetNotification("Title", Notification(7, 3));
    EXPECT_TRUE(popups.OpenPopups().empty());
}

} // namespace
