// The main window on the sample design with its notifications: the pane lists
// what the load raised, and a notification pushed from a model thread comes
// as a row and as a pop-up once the pump runs on the main thread.
#include "ui/shell/CmdHandler.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <thread>

#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "tests/support/QtApp.h"
#include "tests/support/ManualTimers.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/BrenikPopupControl.h"
#include "ui/kit/BrenikPopupWindow.h"
#include "ui/kit/UserNotificationsView.h"
#include "ui/kit/UserNotificationsViewDockingFrame.h"
#include "ui/shell/PaneManager.h"

namespace {

using Record = CUserNotificationRecord;

// Adds notification settings and manual timers to the sample frame. The pop-up control and the
// user profile are process-wide, so the set-up fixes the settings the test relies on and the
// tear-down leaves no pop-up open for a later test.
class CmdHandlerNotificationsTest : public SampleFrameTest<> {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only leaves the base's function; without this wrapper the
        // set-up would go on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(SampleFrameTest::SetUp());
        GetUserProfile().SetUInt("User notification filter", 0, false);
        GetUserProfile().SetString("Show notification popups", "1");
    }
    void TearDown() override
    {
        for (CBrenikPopupWindow* popup : GetBrenikPopupControl().OpenPopups())
            popup->Close();
        // A closed pop-up may stay listed for a while, so the events are pumped until the list is
        // empty, for at most 30 seconds, before the base is torn down.
        EXPECT_TRUE(QTest::qWaitFor([] { return GetBrenikPopupControl().OpenPopups().empty(); }, 30000));
        SampleFrameTest::TearDown();
    }

    // The messages the pane shows, in its order.
    static std::vector<std::string> Rows(CUserNotificationsView& view)
    {
        // Read through the sort model, so rows that are filtered out are missing and the order is
        // the one on screen.
        std::vector<std::string> rows;
        for (int row = 0; row < view.SortModel()->rowCount(); ++row)
            rows.push_back(view.RecordAt(row)->Text(Record::kMessage));
        return rows;
    }

    static std::vector<std::string> PoppedMessages()
    {
        std::vector<std::string> messages;
        for (const CBrenikPopupWindow* popup : GetBrenikPopupControl().OpenPopups())
            messages.push_back(popup->Content().message);
        return messages;
    }


    ManualTimers timers; // the pop-ups stay while the test looks at them
};

TEST_F(CmdHandlerNotificationsTest, ThePaneListsTheSampleDesignsNotificationsAndANewOneAlsoPopsUp)
{
    auto frame = std::make_unique<CCmdHandler>(services.Services(), &fileDialog, settings);
    ASSERT_TRUE(frame->Create());
    // As the program's start does: the store tells its observers from now on.
    GetUserNotifications().EnableNotifications();
    // The design is opened after the store was enabled, so that the notifications raised by the
    // load are announced; DispatchPending below then delivers those still waiting.
    frame->StartupOpen(sample);
    frame->resize(1280, 800);
    frame->show();
    GetObserverNotification().DispatchPending();

    CUserNotification& store = GetUserNotifications();
    std::vector<std::string> expected;
    std::vector<std::string> popped;
    // Row and pop-up follow separate rules. A row needs a type that is not hidden and shows the
    // message on one line; a pop-up needs a severity other than 1 and an enabled type, and keeps
    // the message as it is. One notification can therefore appear in both lists, in one or in
    // neither.
    for (const UserNotification& notification : store.GetNotifications()) {
        if (!store.IsHiddenType(static_cast<uint32_t>(notification.Type)))
            expected.push_back(CUserNotificationRecord::OneLine(notification.Message));
        if (notification.Severity != 1 && store.IsTypeEnabled(static_cast<uint32_t>(notification.Type)))
            popped.push_back(notification.Message);
    }
    // With an empty list the comparisons below would pass without showing anything.
    ASSERT_FALSE(expected.empty()) << "the load of the sample raises notifications";
    // Each was announced once, with the application's title.
    EXPECT_EQ(PoppedMessages(), popped);
    for (const CBrenikPopupWindow* popup : GetBrenikPopupControl().OpenPopups())
        EXPECT_EQ(popup->Content().title, GetLang().GetText(792));

    frame->OnCommand(51473);
    // The command that opens the pane is also the number it is found by.
    QDockWidget* dock = frame->Panes().FindPane(51473);
    ASSERT_NE(dock, nullptr);
    auto* pane = dynamic_cast<CUserNotificationsViewDockingFrame*>(dock->widget());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(dock->windowTitle().toStdString(), GetLang().GetText(2841));
    CUserNotificationsView& view = *pane->GetView();
    EXPECT_EQ(Rows(view), expected);

    // From a model thread: nothing moves until the pump runs on this thread.
    std::thread model([&store] {
        UserNotification pushed("Router <R&1> lost its line", 36, 4);
        store.Push(pushed);
    });
    // Joined before the check, so the push is complete and an unchanged pane shows that the row is
    // waiting for the pump, not for the thread. The join also ends the thread's use of the
    // captured store.
    model.join();
    EXPECT_EQ(Rows(view).size(), expected.size());
    GetObserverNotification().DispatchPending();
    expected.push_back("Router <R&1> lost its line");
    EXPECT_EQ(Rows(view), expected);
    ASSERT_FALSE(GetBrenikPopupControl().OpenPopups().empty());
    CBrenikPopupWindow* newest = GetBrenikPopupControl().OpenPopups().back();
    EXPECT_EQ(newest->Content().message, "Router <R&1> lost its line");
    // The position is checked once the pop-up has reached its shown state, not while it is still
    // on its way there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return newest->GetState() == CBrenikPopupWindow::State::Shown; }, 30000));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(newest->geometry())) << "inside the work area";

    // Its handled cell marks it in the store.
    const int row = static_cast<int>(expected.size()) - 1;
    QTreeView& report = *view.Report();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // The click needs a point inside the viewport, and a row that is scrolled out of view has
    // none.
    report.scrollTo(view.SortModel()->index(row, Record::kHandled));
    QTest::mouseClick(report.viewport(), Qt::LeftButton, {},
                      report.visualRect(view.SortModel()->index(row, Record::kHandled)).center());
    // The row number cannot serve as the store's index, because hidden types take a place in the
    // store but no row. The record's sequence number leads back to its entry.
    const size_t index = static_cast<size_t>(view.RecordAt(row)->Sequence());
    UserNotification marked;
    ASSERT_TRUE(store.GetNotification(index, marked));
    EXPECT_EQ(marked.Handled, 1u);
    EXPECT_EQ(view.SortModel()->index(row, Record::kHandled).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // 51957 hides the handled rows.
    QAction* handled = nullptr;
    // The toolbar's actions carry their command number as data, so the button is found by number
    // and not by its text or place.
    for (QAction* action : pane->Toolbar()->actions())
        if (action->data().toInt() == 51957)
            handled = action;
    ASSERT_NE(handled, nullptr);
    handled->trigger();
    // The row marked above is the last one and the only one expected to go, so the loaded
    // notifications have to be unhandled still.
    expected.pop_back();
    EXPECT_EQ(Rows(view), expected);

    // Without pop-ups, or with the type turned off, the row still comes.
    const size_t popups = GetBrenikPopupControl().OpenPopups().size();
    // The setting is put back after the dispatch and before the next push, so each of the two
    // notifications has a single reason to stay without a pop-up.
    GetUserProfile().SetString("Show notification popups", "0");
    store.Push(UserNotification("no pop-up: all off", 36, 3));
    GetObserverNotification().DispatchPending();
    GetUserProfile().SetString("Show notification popups", "1");
    store.ToggleTypeEnabled(37);
    store.Push(UserNotification("no pop-up: type off", 37, 3));
    GetObserverNotification().DispatchPending();
    // Toggling twice restores the type's state; this one too waits until the notification has been
    // dispatched.
    store.ToggleTypeEnabled(37);
    expected.push_back("no pop-up: all off");
    expected.push_back("no pop-up: type off");
    // Both rows appear although the handled filter is still on, since a new notification starts
    // unhandled.
    EXPECT_EQ(Rows(view), expected);
    EXPECT_EQ(GetBrenikPopupControl().OpenPopups().size(), popups);
    // At least one pop-up has to be open here, or the check after CloseFrame would hold without
    // the frame closing anything.
    ASSERT_GT(popups, 0u);
    frame->CloseFrame();
    EXPECT_TRUE(GetBrenikPopupControl().OpenPopups().empty()) << "the pop-ups go with the window";
}

} // namespace
