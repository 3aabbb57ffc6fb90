/*
 * Drives the whole notifications pane, from toolbar button or mouse click to the store, the
 * profile and the rows on screen. Each test gets its own store and a shown frame, with a fake main
 * window that records the dialogs, help topics and option pages it is asked for. A push alone does
 * not change the report: the tests either trigger button 51949 for a refresh or run
 * DispatchPending for the incremental one. Rows are read through the sort model, so row numbers
 * mean the order on screen.
 */
#include "ui/kit/UserNotificationsView.h"
#include "ui/kit/UserNotificationsViewDockingFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <thread>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "settings/UserProfile.h"
#include "tests/support/QtApp.h"
#include "tests/ui/kit/FakeMainWindow.h"
#include "tests/ui/kit/NotificationStoreFixture.h"

namespace {

using Record = CUserNotificationRecord;
using Frame = CUserNotificationsViewDockingFrame;

class UserNotificationsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile is shared between tests and the pane reads this word when it is shown, so it
        // is cleared before the frame exists.
        GetUserProfile().SetUInt("User notification filter", 0, false);
        store.EnableNotifications();
        frame = std::make_unique<Frame>(store);
        frame->resize(900, 400);
        frame->show();
        // Clicks are aimed at cell rectangles, which need a window that is laid out on screen. A
        // failed assertion here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    // The frame goes first, while the store and the main window it uses are still there.
    void TearDown() override { frame.reset(); }

    CUserNotificationsView& View() { return *frame->GetView(); }
    QTreeView& Report() { return *View().Report(); }

    // The messages in the order the report shows them.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        // Walks the sorted rows, not the order of the underlying model.
        for (int row = 0; row < View().SortModel()->rowCount(); ++row)
            shown.push_back(View().RecordAt(row)->Text(Record::kMessage));
        return shown;
    }

    QString Cell(int row, int column)
    {
        return View().SortModel()->index(row, column).data().toString();
    }

    void ClickCell(int row, int column, bool twice = false)
    {
        const QModelIndex index = View().SortModel()->index(row, column);
        // visualRect gives viewport coordinates, so the events go to the viewport and not to the
        // view itself.
        const QPoint at = Report().visualRect(index).center();
        // A double click is a click, then a press that the window takes as the second.
        QTest::mouseClick(Report().viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(Report().viewport(), Qt::LeftButton, {}, at);
    }

    // Finds a button by the command number kept in its action's data, so tests do not depend on
    // its position. It returns null for an unknown command, and callers use the result unchecked.
    QAction* Button(int32_t command)
    {
        for (QAction* action : frame->Toolbar()->actions())
            if (!action->isSeparator() && action->data().toInt() == command)
                return action;
        return nullptr;
    }

    // The members are built in this order: the application before any widget, and the store before
    // the frame that reads it.
    QApplication& app = TestQtApp();
    MainWindowScope mainWindow;
    TempFolder folder{"notif-pane"};
    CUserNotification store;
    std::unique_ptr<Frame> frame;
};

TEST_F(UserNotificationsViewTest, TheToolbarHasItsButtonsInOrderWithTheirPicturesAndTexts)
{
    const int32_t order[] = {51950, 51949, 51951, 51957, 51953, 51954, 51955, 51956, 51952};
    // Runs parallel to the commands above: entry i is the text number of the tip for button i.
    const uint32_t tips[] = {2865, 2864, 2866, 2877, 2881, 2878, 2879, 2880, 2867};
    std::vector<int32_t> commands;
    int separators = 0;
    for (QAction* action : frame->Toolbar()->actions()) {
        // Separators are counted apart, since they carry neither a command nor a picture.
        if (action->isSeparator()) {
            ++separators;
            continue;
        }
        commands.push_back(action->data().toInt());
        EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
    }
    EXPECT_EQ(commands, std::vector<int32_t>(std::begin(order), std::end(order)));
    EXPECT_EQ(separators, 2);
    for (size_t i = 0; i < std::size(order); ++i) {
        std::string caption;
        EXPECT_EQ(Button(order[i])->toolTip().toStdString(), GetLang().GetTextTitle(caption, tips[i])) << order[i];
    }
    ASSERT_FALSE(mainWindow.window.paneTitles.empty());
    EXPECT_EQ(mainWindow.window.paneTitles.back(), std::make_pair(51473, GetLang().GetText(2841)));
    EXPECT_EQ(Frame::kToolbarName, frame->Toolbar()->objectName().toStdString());
}

TEST_F(UserNotificationsViewTest, FilterButtonsShowTheirKindAndAToggleIsSaved)
{
    store.Push(MakeNotification("info", 1));
    store.Push(MakeNotification("warning", 3));
    store.Push(MakeNotification("handled", 4));
    // The argument is a sequence; 2 is the third push, "handled".
    store.ToggleHandledFlag(2);
    Button(51949)->trigger();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"info", "warning", "handled"}));
    // A checked button means that its kind is shown, so with the word 0 all of them are checked.
    for (int32_t command : {51953, 51954, 51955, 51956, 51957})
        EXPECT_TRUE(Button(command)->isChecked()) << command;

    // Hides the handled row whatever its severity, and sets bit 0x1.
    Button(51957)->trigger();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"info", "warning"}));
    EXPECT_FALSE(Button(51957)->isChecked());
    EXPECT_EQ(GetUserProfile().GetUInt("User notification filter", 0), 0x1u);

    Button(51953)->trigger();
    EXPECT_EQ(Shown(), std::vector<std::string>{"warning"});
    EXPECT_FALSE(Button(51953)->isChecked());
    EXPECT_TRUE(Button(51955)->isChecked());
    // 0x1 for handled and 0x2 for the information row just hidden make 0x3.
    EXPECT_EQ(GetUserProfile().GetUInt("User notification filter", 0), 0x3u);

    Button(51957)->trigger();
    // Showing handled rows again clears only 0x1, so "info" stays hidden.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"warning", "handled"}));
    EXPECT_TRUE(Button(51957)->isChecked());

    // Shown again, the pane reads the word the profile holds.
    GetUserProfile().SetUInt("User notification filter", 0x8, false);
    // Hiding and showing makes the pane read the profile again. The word 0x8 replaces the old one
    // instead of being added to it, so button 51953 is checked once more.
    frame->hide();
    frame->show();
    EXPECT_FALSE(Button(51955)->isChecked());
    EXPECT_TRUE(Button(51953)->isChecked());
    Button(51949)->trigger();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"info", "handled"}));
}

TEST_F(UserNotificationsViewTest, AStoredFileShowsFirstAndClearingItLeavesTheLiveRows)
{
    store.Push(MakeNotification("live", 2));
    Button(51949)->trigger();
    const std::string path = WriteStoredFile(folder, {{"old a", 3, 0}, {"old b", 4, 1}});

    // A cancelled file dialog must load nothing, though the request itself is recorded and can be
    // examined.
    mainWindow.window.dialogAnswer = 2; // cancelled
    Button(51951)->trigger();
    EXPECT_EQ(Shown(), std::vector<std::string>{"live"});
    ASSERT_EQ(mainWindow.window.dialogs.size(), 1u);
    EXPECT_EQ(mainWindow.window.dialogs[0].title, GetLang().GetText(2862));
    EXPECT_EQ(mainWindow.window.dialogs[0].extension, "json");
    // The filter text is pairs of label and pattern, each part closed by a bar.
    EXPECT_EQ(mainWindow.window.dialogs[0].filter, GetLang().GetText(2863) + " (*.json)|*.json|");

    mainWindow.window.dialogAnswer = 0;
    mainWindow.window.dialogPath = path;
    Button(51951)->trigger();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"old a", "old b", "live"}));
    EXPECT_FALSE(View().RecordAt(0)->IsEditable());
    // "old b" was stored as handled, so its box comes up checked.
    EXPECT_EQ(View().SortModel()->index(1, Record::kHandled).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // A stored row's handled box changes nothing.
    ClickCell(0, Record::kHandled);
    EXPECT_EQ(store.GetLoadedNotifications()[0].Handled, 0u);
    EXPECT_EQ(View().SortModel()->index(0, Record::kHandled).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // Forgets the loaded file and leaves the live rows in place.
    Button(51950)->trigger();
    EXPECT_EQ(Shown(), std::vector<std::string>{"live"});
    EXPECT_TRUE(store.GetLoadedNotifications().empty());
}

TEST_F(UserNotificationsViewTest, ClickingTheHandledCellMarksTheRowAndKeepsTheFocus)
{
    for (const char* message : {"a", "b", "c"})
        store.Push(MakeNotification(message, 2));
    Button(51949)->trigger();
    // Makes row 1 current before the click, so that losing it in the update would be noticed
    // below. Rows match sequences here, because nothing is stored or sorted.
    Report().setCurrentIndex(View().SortModel()->index(1, Record::kMessage));

    ClickCell(1, Record::kHandled);
    UserNotification b;
    ASSERT_TRUE(store.GetNotification(1, b));
    EXPECT_EQ(b.Handled, 1u);
    EXPECT_EQ(View().SortModel()->index(1, Record::kHandled).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(Cell(1, Record::kHandledTime).toStdString(), Record::TimeText(b.HandledTimestamp));
    EXPECT_EQ(Report().currentIndex().row(), 1);

    ClickCell(1, Record::kHandled);
    // Fetched again, because the first result holds the state before the second click.
    ASSERT_TRUE(store.GetNotification(1, b));
    EXPECT_EQ(b.Handled, 0u);
    EXPECT_EQ(View().SortModel()->index(1, Record::kHandled).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The second click's time, not "never handled".
    EXPECT_EQ(Cell(1, Record::kHandledTime).toStdString(), Record::TimeText(b.HandledTimestamp));
    EXPECT_EQ(Report().currentIndex().row(), 1);

    // Another cell of the row does not touch the flag.
    ClickCell(2, Record::kMessage);
    UserNotification c;
    ASSERT_TRUE(store.GetNotification(2, c));
    EXPECT_EQ(c.Handled, 0u);
}

TEST_F(UserNotificationsViewTest, ADoubleClickOpensTheRowsHelpTopic)
{
    UserNotification withHelp = MakeNotification("with help", 4);
    withHelp.HelpTopic = 5;
    store.Push(withHelp);
    store.Push(MakeNotification("without", 2));
    Button(51949)->trigger();
    ClickCell(0, Record::kMessage, true);
    EXPECT_EQ(mainWindow.window.helpTopics, std::vector<uint32_t>{5});
    ClickCell(1, Record::kMessage, true);
    // The list still holds the single 5: a row without a topic asks for no help at all.
    EXPECT_EQ(mainWindow.window.helpTopics, std::vector<uint32_t>{5});

    Button(51952)->trigger();
    EXPECT_EQ(mainWindow.window.optionModes, std::vector<int>{1});
}

TEST_F(UserNotificationsViewTest, PushesFromAModelThreadArriveInOneIncrementalRefresh)
{
    store.Push(MakeNotification("before", 2));
    Button(51949)->trigger();
    // Pushing from another thread must not touch the widgets. Joining right away means both pushes
    // are finished before anything is checked.
    std::thread model([this] {
        store.Push(MakeNotification("first", 3));
        store.Push(MakeNotification("second", 4));
    });
    model.join();
    // Nothing moves before the pump runs on this thread.
    EXPECT_EQ(Shown(), std::vector<std::string>{"before"});
    int inserts = 0;
    // Connected after the first refresh, so the counter sees only what the dispatch inserts.
    QObject::connect(&View().Model(), &QAbstractItemModel::rowsInserted, [&inserts] { ++inserts; });
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"before", "first", "second"}));
    // Two pushes give one insertion of two rows, not an insertion for each push.
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(View().RecordAt(1)->Sequence(), 1);
    EXPECT_EQ(View().RecordAt(2)->Sequence(), 2);
}

TEST_F(UserNotificationsViewTest, RowsKeepTheirOrderUntilAColumnIsPickedAndTheMostSevereSortFirst)
{
    store.Push(MakeNotification("two", 2));
    store.Push(MakeNotification("Router <R&1>\nlost", 4));
    store.Push(MakeNotification("three", 3));
    Button(51949)->trigger();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"two", "Router <R&1> lost", "three"}));
    // The severity-4 message is bold and shown as it stands.
    EXPECT_EQ(Cell(1, Record::kMessage), QString("Router <R&1> lost"));
    // Bold comes through the font role, so the message text needs no markup for it.
    EXPECT_TRUE(View().SortModel()->index(1, Record::kMessage).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(View().SortModel()->index(0, Record::kMessage).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(Cell(0, Record::kHandledTime).toStdString(), GetLang().GetText(1261));

    // Ascending order puts severity 4 on top, because the sort key falls as the severity rises.
    Report().sortByColumn(Record::kSeverity, Qt::AscendingOrder);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Router <R&1> lost", "three", "two"}));
    // New rows take their sorted place.
    store.Push(MakeNotification("four", 4));
    GetObserverNotification().DispatchPending();
    // "four" has the same severity as the router message and arrives later, so it stands below it.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Router <R&1> lost", "four", "three", "two"}));
}

} // namespace
