/*
 * Drives the pane manager on a real main window and looks at the dock widgets that result: where
 * they go, whether they are tabs, and what window they hold. The manager asks a factory for the
 * content of a pane, and the counting factory here tells a reused window from a new one. Closing
 * comes in several forms that the tests keep apart: hiding the dock, closing it by its title bar,
 * and ClosePane, which destroys it.
 */
#include "ui/shell/PaneManager.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTabBar>

#include <map>

#include "tests/support/QtApp.h"
#include "ui/shell/PanePlaceholder.h"
#include "ui/shell/PaneTable.h"

namespace {
// Counts the windows it makes, per pane id.
struct CountingFactory {
    // Reading a count with [] adds a zero entry for that id, so a test that expects the map to be
    // empty must not index it first.
    std::map<int, int> made;
    CPaneManager::WindowFactory Factory()
    {
        // The lambda keeps a pointer to this object, so the factory must stay in place for as long
        // as the manager may ask for windows. Frame declares it before panes, which means it is
        // also destroyed after them.
        return [this](int id) -> QWidget* {
            ++made[id];
            return new QLabel(QString::number(id));
        };
    }
};

struct Frame {
    QApplication& app = TestQtApp();
    CountingFactory factory;
    QMainWindow window;
    CPaneManager panes{window, factory.Factory()};
    Frame()
    {
        window.setCentralWidget(new QWidget);
        window.resize(800, 600);
    }
};
} // namespace

TEST(PaneManager, AViewCommandCreatesThePaneAndShowingAgainReusesIt)
{
    Frame frame;
    frame.window.show();
    QDockWidget* dock = frame.panes.ShowPane(51471);
    ASSERT_NE(dock, nullptr);
    // Qt's saveState and restoreState match docks by object name, so the name must be unique and
    // stay the same from one run to the next.
    EXPECT_EQ(dock->objectName(), "Pane51471");
    EXPECT_EQ(frame.window.dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    ASSERT_NE(dock->widget(), nullptr);
    EXPECT_FALSE(frame.panes.IsPaneClosed(51471));

    // A hidden pane counts as closed although its dock lives on. Showing it again must hand back
    // the same dock, with one factory call and one dock in the window at the end.
    dock->hide();
    EXPECT_TRUE(frame.panes.IsPaneClosed(51471));
    EXPECT_EQ(frame.panes.ShowPane(51471), dock);
    EXPECT_FALSE(frame.panes.IsPaneClosed(51471));
    EXPECT_EQ(frame.factory.made[51471], 1);
    EXPECT_EQ(frame.window.findChildren<QDockWidget*>().size(), 1);
}

TEST(PaneManager, NotificationCommandsShowOnePaneAndPopupButtonsNone)
{
    Frame frame;
    // The commands 51473, 51474 and 51475 share pane 51473. So the first call makes 51473, the
    // second finds it, and the factory count is kept under 51473, not under the command's id.
    QDockWidget* dock = frame.panes.ShowPane(51474);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(frame.panes.ShowPane(51475), dock);
    EXPECT_EQ(frame.panes.PaneIds(), std::vector<int>{51473});
    EXPECT_EQ(frame.panes.ShowPane(51403), nullptr);
    EXPECT_EQ(frame.panes.ShowPane(51470), nullptr);
    EXPECT_EQ(frame.factory.made[51473], 1);
}

TEST(PaneManager, StandAlonePanesGetNoWindow)
{
    Frame frame;
    // Set before the first show, because ShowPane decides there whether to ask the factory. The
    // dock is still made and returned; it just holds no widget.
    frame.panes.SetStandAlone(true);
    for (int id : {51443, 51444, 51445, 51452}) {
        QDockWidget* dock = frame.panes.ShowPane(id);
        ASSERT_NE(dock, nullptr) << id;
        EXPECT_EQ(dock->widget(), nullptr) << id;
    }
    EXPECT_TRUE(frame.factory.made.empty());
}

TEST(PaneManager, PanesGoBesideTheirNeighbourOrAsTabsOfTheirSide)
{
    Frame frame;
    frame.window.show();
    QDockWidget* graph = frame.panes.ShowPane(51441);
    // PaneTable gives this pane the side Bottom and the neighbour 51441. Bottom is then meant
    // relative to the neighbour, so the pane is split off below the graph and its dock area is the
    // graph's, Right. The graph has to be shown first for this.
    QDockWidget* picker = frame.panes.ShowPane(51448);
    QDockWidget* scenes = frame.panes.ShowPane(51442);
    QDockWidget* identify = frame.panes.ShowPane(51458);
    // The picker is split off below the graph, not a tab of it.
    EXPECT_EQ(frame.window.dockWidgetArea(picker), Qt::RightDockWidgetArea);
    EXPECT_FALSE(frame.window.tabifiedDockWidgets(graph).contains(picker));
    EXPECT_TRUE(frame.window.tabifiedDockWidgets(graph).contains(scenes));
    EXPECT_TRUE(frame.window.tabifiedDockWidgets(identify).isEmpty());
}

TEST(PaneManager, ClosingDestroysThePaneAndALaterShowMakesItAfresh)
{
    Frame frame;
    frame.panes.ShowPane(51446);
    // ClosePane removes the dock itself. A pane that does not exist also reports as closed, so
    // IsPaneClosed alone cannot tell a hidden pane from a destroyed one; PaneExists can.
    // SetPaneTitle returns false until the pane is made again.
    frame.panes.ClosePane(51446);
    EXPECT_FALSE(frame.panes.PaneExists(51446));
    EXPECT_TRUE(frame.panes.IsPaneClosed(51446));
    EXPECT_FALSE(frame.panes.SetPaneTitle(51446, "Properties"));
    ASSERT_NE(frame.panes.ShowPane(51446), nullptr);
    EXPECT_TRUE(frame.panes.SetPaneTitle(51446, "Properties"));
    EXPECT_EQ(frame.panes.FindPane(51446)->windowTitle(), "Properties");
    EXPECT_EQ(frame.factory.made[51446], 2);
}

TEST(PaneManager, StartDropsPanesOutsideTheViewRangeAndClosedOnes)
{
    Frame frame;
    // Two of the five stay. 55003 and 51501 lie outside the range 51402 to 51500, and 51446 is
    // dropped because it is hidden. 51465 is hidden too, but it is the exception that is kept even
    // when closed.
    frame.panes.CreatePane(55003);
    frame.panes.CreatePane(51501);
    frame.panes.CreatePane(51440);
    frame.panes.CreatePane(51446)->hide();
    frame.panes.CreatePane(51465)->hide();
    frame.panes.DropPanesAtStart();
    EXPECT_EQ(frame.panes.PaneIds(), (std::vector<int>{51440, 51465}));
}

// Closed by its title bar, a pane loses its window but keeps its place: shown
// again it is where it was, beside or tabbed with the same panes, with a new
// window. A node history pane goes with its node; the console keeps its window.
TEST(PaneManager, APaneClosedByItsTitleBarComesBackWhereItWas)
{
    Frame frame;
    frame.panes.CreateStartPanes();
    frame.window.show();
    std::vector<int> told;
    frame.panes.SetPaneClosedHandler([&](int id) { told.push_back(id); });
    QDockWidget* graph = frame.panes.FindPane(51441);
    ASSERT_NE(graph, nullptr);

    struct Case {
        int id;
        bool tabbedWithGraph;
    };
    for (const Case& c : {Case{51446, false}, Case{51442, true}}) {
        SCOPED_TRACE(c.id);
        // A QPointer turns null when its object is deleted, so it can be asked safely after the
        // close whether the dock and its window still exist.
        QPointer<QDockWidget> dock = frame.panes.ShowPane(c.id);
        ASSERT_NE(dock, nullptr);
        ASSERT_EQ(frame.window.tabifiedDockWidgets(graph).contains(dock), c.tabbedWithGraph);
        const Qt::DockWidgetArea area = frame.window.dockWidgetArea(dock);
        QPointer<QWidget> window = dock->widget();
        const int made = frame.factory.made[c.id];
        // Showing panes and the earlier case may have left entries; after this, told holds just
        // the notices of the close below.
        told.clear();

        dock->close();
        // Qt carries out deleteLater when the DeferredDelete event is delivered. No event loop
        // runs in the test, so it delivers these events itself; otherwise the window would still
        // exist at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "its window went";
        ASSERT_FALSE(dock.isNull());
        EXPECT_TRUE(frame.panes.IsPaneClosed(c.id));
        EXPECT_EQ(told, std::vector<int>{c.id});

        EXPECT_EQ(frame.panes.ShowPane(c.id), dock.data());
        EXPECT_FALSE(frame.panes.IsPaneClosed(c.id));
        EXPECT_EQ(frame.window.dockWidgetArea(dock), area);
        EXPECT_EQ(frame.window.tabifiedDockWidgets(graph).contains(dock), c.tabbedWithGraph);
        EXPECT_NE(dock->widget(), nullptr);
        EXPECT_EQ(frame.factory.made[c.id], made + 1) << "a new window";
    }

    // For a node history pane the title bar's close takes the dock as well, so both the QPointer
    // and PaneExists must report it gone.
    QPointer<QDockWidget> history = frame.panes.CreatePane(55003);
    history->show();
    history->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(history.isNull());
    EXPECT_FALSE(frame.panes.PaneExists(55003));

    QDockWidget* console = frame.panes.ShowPane(51471);
    QWidget* consoleWindow = console->widget();
    console->close();
    // The same pointer shows that the console's widget outlived the close. Other panes get a new
    // widget here.
    EXPECT_EQ(frame.panes.ShowPane(51471)->widget(), consoleWindow);
}

TEST(PaneManager, ThePlaceholderIsTheWindowUntilTheViewsExist)
{
    Frame frame;
    // A second manager on the same window, with the placeholder's Make as its factory in place of
    // the counting one.
    CPaneManager panes(frame.window, &CPanePlaceholder::Make);
    QDockWidget* dock = panes.ShowPane(51440);
    ASSERT_NE(dock, nullptr);
    EXPECT_NE(qobject_cast<QLabel*>(dock->widget()), nullptr);
}

TEST(PaneManager, TitleCommandsFloatDockAndClose)
{
    Frame frame;
    frame.window.show();
    QDockWidget* dock = frame.panes.ShowPane(51452);
    ASSERT_NE(dock, nullptr);
    // RunTitleCommand is static and gets just the dock. Its close must still reach the manager
    // that made the dock, which then reports the pane closed and drops its widget.
    CPaneManager::RunTitleCommand(*dock, PaneTable::kFloatCommand);
    EXPECT_TRUE(dock->isFloating());
    CPaneManager::RunTitleCommand(*dock, PaneTable::kDockCommand);
    EXPECT_FALSE(dock->isFloating());
    CPaneManager::RunTitleCommand(*dock, PaneTable::kCloseCommand);
    EXPECT_TRUE(frame.panes.IsPaneClosed(51452)) << "closed from its title bar like from its button";
    EXPECT_EQ(dock->widget(), nullptr) << "its window went with it";
}
