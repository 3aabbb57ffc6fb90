// The properties pane offscreen: a sample router's properties shown, its
// name edited in place and applied through the worker.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>

#include <memory>
#include <thread>
#include <vector>

#include "foundation/ObserverNotification.h"
#include "model/XNode.h"
#include "settings/ProgressInfo.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/PropertiesView.h"
#include "ui/properties/XTPPropertyGridItem.h"

namespace {

using propertiespane::App;
using propertiespane::OneNodeSource;

// The first router of the sample design, named "Router A", shown in a
// properties view: the row of its name is found as the user sees it.
class RouterInPropertiesView : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        source.node = design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress)));
        ASSERT_NE(source.node, nullptr);
        source.node->SetName("Router A", false);
        view = std::make_unique<CPropertiesView>();
        view->SetChangesAppliedHook([this](CXNode*) { ++applied; });
        view->resize(400, 500);
        view->show();
        view->ScheduleRebuild(&source, true, false);
        for (QTreeWidgetItemIterator it(view->Tree()); *it != nullptr; ++it) {
            if ((*it)->text(1) == "Router A")
                nameRow = *it;
        }
        ASSERT_NE(nameRow, nullptr);
    }
    void TearDown() override
    {
        view.reset();
        design.reset();
        sampledesign::UnloadProducts();
    }

    TempFolder data{"tessary-properties-pane-data"};
    std::unique_ptr<CSysXRoot> design;
    OneNodeSource source;
    std::unique_ptr<CPropertiesView> view;
    int applied = 0;
    QTreeWidgetItem* nameRow = nullptr;
};

TEST_F(RouterInPropertiesView, EditTheNameOfARouterAndApply)
{
    QTreeWidget* tree = view->Tree();
    EXPECT_TRUE(nameRow->parent() != nullptr && nameRow->parent()->isExpanded());

    ASSERT_TRUE(propertiespane::TypeIntoRow(*tree, *nameRow, "Lobby"));
    EXPECT_TRUE(view->CheckGridItemsForChanges());

    view->OnPanePropertiesApply();
    propertiespane::WaitFor([&] { return !view->Worker().IsApplying() && applied != 0; });
    EXPECT_EQ(source.node->GetName(), "Lobby");
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(view->Worker().IsApplying());
    // The grid shows the node's new name and no pending edit.
    EXPECT_FALSE(view->CheckGridItemsForChanges());
    bool shown = false;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        shown |= (*it)->text(1) == "Lobby";
    EXPECT_TRUE(shown);
}

QTreeWidgetItem* RowShowing(QTreeWidget& tree, const QString& value)
{
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
        if ((*it)->text(1) == value)
            return *it;
    }
    return nullptr;
}

bool ShowsValue(QTreeWidget* tree, const QString& value) { return RowShowing(*tree, value) != nullptr; }

TEST(PropertiesView, AShownNodeChangedOnAModelThreadIsShownAgainAfterThePump)
{
    App();
    CaptureLog();
    TempFolder data{"tessary-properties-pane-observe"};
    sampledesign::LoadBuiltInProducts(data.path);
    {
        std::unique_ptr<CSysXRoot> design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        OneNodeSource source;
        source.node = design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress)));
        ASSERT_NE(source.node, nullptr);
        source.node->SetName("Router A", false);

        CPropertiesView view;
        view.ScheduleRebuild(&source, true, false);
        ASSERT_TRUE(ShowsValue(view.Tree(), "Router A"));

        source.node->SetName("Router B", false);
        std::thread model([&source] { source.node->NotifyObservers(ONT_UpdateNode, 0); });
        model.join();
        // The model thread only left a note; the window is untouched until the pump.
        EXPECT_TRUE(ShowsValue(view.Tree(), "Router A"));
        GetObserverNotification().DispatchPending();
        EXPECT_TRUE(ShowsValue(view.Tree(), "Router B"));
        EXPECT_FALSE(ShowsValue(view.Tree(), "Router A"));
    }
    sampledesign::UnloadProducts();
}

TEST(PropertiesView, HelpAndRefreshAskTheApplication)
{
    App();
    CaptureLog();
    CPropertiesView view;
    std::vector<uint32_t> topics;
    std::vector<int32_t> levels;
    view.SetShellHooks({[&topics](uint32_t topic) { topics.push_back(topic); },
                        [&levels](int32_t level) {
                            levels.push_back(level);
                            return false;
                        },
                        {}});
    for (int32_t command : {CPropertiesView::kHelpCommand, CPropertiesView::kHelpCommandB,
                            CPropertiesView::kRefreshCommand}) {
        QAction* action = view.FindToolbarControl(command);
        ASSERT_NE(action, nullptr) << command;
        // Not on the toolbar, and working all the same.
        EXPECT_FALSE(action->isVisible()) << command;
        action->trigger();
    }
    EXPECT_EQ(topics, (std::vector<uint32_t>{38, 38}));
    EXPECT_EQ(levels, (std::vector<int32_t>{3}));
    EXPECT_TRUE(view.FindToolbarControl(CPropertiesView::kApplyCommand)->isVisible());
}

// While a long operation runs, a router's pending edit cannot be applied:
// the command is disabled, Ctrl+Enter does nothing, and once the operation
// has ended the edit is applied as usual.
TEST_F(RouterInPropertiesView, ApplyWaitsForARunningLongOperation)
{
    ASSERT_TRUE(propertiespane::TypeIntoRow(*view->Tree(), *nameRow, "Lobby"));
    QCoreApplication::processEvents();
    QAction* apply = view->FindToolbarControl(CPropertiesView::kApplyCommand);
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(apply->isEnabled());

    GetProgressInfo().StartWithLimit(1496, 8);
    view->UpdateCommands();
    EXPECT_FALSE(apply->isEnabled()) << "a long operation runs";
    view->OnPanePropertiesApply();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->Worker().IsApplying());
    EXPECT_EQ(source.node->GetName(), "Router A") << "nothing applied";
    EXPECT_TRUE(view->CheckGridItemsForChanges()) << "the edit is kept";

    GetProgressInfo().Reset();
    view->UpdateCommands();
    EXPECT_TRUE(apply->isEnabled());
    view->OnPanePropertiesApply();
    propertiespane::WaitFor([&] { return applied != 0 && !view->Worker().IsApplying(); });
    EXPECT_EQ(source.node->GetName(), "Lobby");
    GetProgressInfo().Reset();
}

// The width the pane has in the main window's right dock column at start,
// and its own start width.
constexpr int kPaneWidth = 280;
constexpr int kNarrowPaneWidth = 140;
// More than a cell's text margins take.
constexpr int kSpareMargins = 12;

int Depth(const QTreeWidgetItem& row)
{
    int depth = 0;
    for (const QTreeWidgetItem* up = row.parent(); up != nullptr; up = up->parent())
        ++depth;
    return depth;
}

bool Shown(const QTreeWidgetItem& row)
{
    for (const QTreeWidgetItem* at = &row; at != nullptr; at = at->parent())
        if (at->isHidden())
            return false;
    return true;
}

// The tooltip the grid shows over the middle of the row's name, or empty.
QString NameTipOf(QTreeWidget& tree, QTreeWidgetItem& row)
{
    QToolTip::hideText();
    propertiespane::WaitFor([] { return !QToolTip::isVisible(); });
    const QRect cell = tree.visualItemRect(&row);
    const QPoint at(std::min(tree.columnWidth(0) - 2, cell.left() + 4), cell.center().y());
    QHelpEvent help(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

void DragDivider(QTreeWidget& tree, int fromX, int toX, int y)
{
    QWidget* grid = tree.viewport();
    QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(fromX, y));
    QTest::mouseMove(grid, QPoint((fromX + toX) / 2, y));
    QTest::mouseMove(grid, QPoint(toX, y));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(toX, y));
}

// At the pane's widths the name column is as wide as the widest name needs,
// but takes no more than half the grid: the captions are no longer cut to a
// few letters while there is room, and the values keep half.
TEST_F(RouterInPropertiesView, TheNameColumnFitsTheNamesUpToHalfTheGrid)
{
    QTreeWidget* tree = view->Tree();
    for (int paneWidth : {kPaneWidth, kNarrowPaneWidth}) {
        view->resize(paneWidth, 500);
        QCoreApplication::processEvents();
        const int gridWidth = tree->viewport()->width();
        int widestText = 0;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            if (Shown(**it))
                widestText = std::max(widestText, tree->indentation() * (Depth(**it) + 1) +
                                                      tree->fontMetrics().horizontalAdvance((*it)->text(0)));
        }
        const int nameWidth = tree->columnWidth(0);
        EXPECT_LE(nameWidth, gridWidth / 2) << paneWidth;
        EXPECT_GE(nameWidth, std::min(gridWidth / 2, widestText)) << paneWidth;
        EXPECT_GE(tree->columnWidth(1), gridWidth - nameWidth) << paneWidth << ": the values take the rest";
        // A name with room to spare is shown whole, without a tooltip of its
        // caption; one wider than its room has that tooltip.
        const int room = nameWidth - tree->indentation() * (Depth(*nameRow) + 1);
        const int text = tree->fontMetrics().horizontalAdvance(nameRow->text(0));
        if (text + kSpareMargins <= room) {
            EXPECT_NE(NameTipOf(*tree, *nameRow), QStringLiteral("Name")) << paneWidth;
        } else if (text > room) {
            EXPECT_EQ(NameTipOf(*tree, *nameRow), QStringLiteral("Name")) << paneWidth;
        }
    }
}

// The divider follows the mouse and stays where the user left it, through a
// rebuild; a name it cuts shows its whole caption as a tooltip.
TEST_F(RouterInPropertiesView, TheDividerIsDraggedAndACutNameShowsItsWholeText)
{
    view->resize(kPaneWidth, 500);
    QCoreApplication::processEvents();
    QTreeWidget* tree = view->Tree();
    QTreeWidgetItem* before = tree->currentItem();
    const int y = tree->visualItemRect(nameRow).center().y();
    const int fitted = tree->columnWidth(0);
    // Leaves the caption of the name row a few pixels.
    const int narrow = tree->indentation() * (Depth(*nameRow) + 1) + 8;
    ASSERT_LT(narrow, fitted);

    DragDivider(*tree, fitted + 1, narrow + 1, y);
    EXPECT_EQ(tree->columnWidth(0), narrow);
    EXPECT_FALSE(view->GridLayout().IsDragging());
    EXPECT_EQ(tree->currentItem(), before) << "a press on the divider is not a click on the row";
    EXPECT_EQ(NameTipOf(*tree, *nameRow), QStringLiteral("Name"));

    view->ScheduleRebuild(&source, true, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->columnWidth(0), narrow) << "a rebuild keeps the user's divider";
    // The rebuild made the rows anew.
    nameRow = RowShowing(*tree, QStringLiteral("Router A"));
    ASSERT_NE(nameRow, nullptr);

    // Dragged wide again, past the half that the fitting stops at.
    const int wide = tree->viewport()->width() / 2 + 30;
    DragDivider(*tree, narrow, wide, y);
    EXPECT_EQ(tree->columnWidth(0), wide);
    EXPECT_NE(NameTipOf(*tree, *nameRow), QStringLiteral("Name"));

    // A press away from the divider is the row's as ever.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, QPoint(wide / 2, y));
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, QPoint(wide / 2, y));
    EXPECT_EQ(tree->currentItem(), nameRow);
    EXPECT_EQ(tree->columnWidth(0), wide);
}

// The program ships without the makers' pictures: the apply, revert and copy
// buttons then show their captions, whole, within the pane's toolbar.
TEST_F(RouterInPropertiesView, TheShownButtonsShowAPictureOrTheirCaption)
{
    view->resize(kPaneWidth, 500);
    QCoreApplication::processEvents();
    QToolBar* toolbar = view->Toolbar();
    for (int32_t command :
         {CPropertiesView::kApplyCommand, CPropertiesView::kRevertCommand, CPropertiesView::kCopyCommand}) {
        QAction* action = view->FindToolbarControl(command);
        ASSERT_NE(action, nullptr) << command;
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << command;
        EXPECT_TRUE(button->isVisible()) << command;
        EXPECT_LE(button->geometry().right(), toolbar->width()) << command;
        if (!action->icon().isNull())
            continue;
        EXPECT_FALSE(button->text().isEmpty()) << command;
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << command;
    }
}

} // namespace
