// The Routing pane on the sample design: it lists the local node's three
// sample entries, Ctrl+F with a group range hides the entry outside it and
// Escape shows it again, a double-click on the name header sorts by name, a
// name typed into the grid is there after saving and opening the design
// again, and "Sample router 1" dropped from the device tree shows that
// router's own routing entries.
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/grids/GridHitTest.h"
#include "ui/grids/RoutingView.h"
#include "ui/grids/SchedulerView.h"
#include "ui/kit/DlgFilter.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/shell/PaneManager.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

using RoutingPaneFrameTest = SampleFrameTest<>;

// The names of the rows that begin with "Sample", in row order.
std::vector<std::string> SampleNames(CRoutingView& view)
{
    std::vector<std::string> names;
    for (int32_t row = 0; row < view.GetRowCount(); ++row) {
        const std::string name = view.CellText(2, row);
        if (name.rfind("Sample", 0) == 0)
            names.push_back(name);
    }
    return names;
}

int32_t RowNamed(CRoutingView& view, const std::string& name)
{
    for (int32_t row = 0; row < view.GetRowCount(); ++row)
        if (view.CellText(2, row) == name)
            return row;
    return -1;
}

// Waits for the pump to bring the view to the state.
bool Follows(const std::function<bool()>& done)
{
    return WaitUntil([&] {
        QCoreApplication::processEvents();
        return done();
    });
}

// Answers the filter dialog, once it is up, with the text.
void AnswerFilterDialog(const QString& text, bool& answered)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, text, &answered] {
        auto* dialog = dynamic_cast<CDlgFilter*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->FilterEdit()->setText(text);
        dialog->accept();
        answered = true;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(10);
}

// The middle of the header cell of a display column, in viewport coordinates.
QPoint HeaderPoint(CRoutingView& view, int32_t column)
{
    const int y = view.GetFixedRowsHeight() / 2;
    for (int x = 0; x < view.viewport()->width(); ++x) {
        const GridHitTest::Result hit = view.HitTestPoint(QPoint(x, y));
        if (hit.found && hit.displayColumn == column && hit.zone == GridHitTest::ZoneNone) {
            int right = x;
            while (right + 1 < view.viewport()->width() &&
                   view.HitTestPoint(QPoint(right + 1, y)).displayColumn == column)
                ++right;
            return QPoint((x + right) / 2, y);
        }
    }
    return QPoint(-1, -1);
}

TEST_F(RoutingPaneFrameTest, TheRoutingPaneListsFiltersSortsRenamesAndFollowsADroppedRouter)
{
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->resize(1400, 900);
    ASSERT_TRUE(frame->ShowPane(CRoutingView::kPaneId));
    CRoutingView* view = frame->RoutingView();
    ASSERT_NE(view, nullptr) << "a routing view, not a placeholder";
    QDockWidget* pane = frame->Panes().FindPane(CRoutingView::kPaneId);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->widget(), view);

    const std::vector<std::string> all = {"Sample corridor follows offices", "Sample offices off to corridor",
                                          "Sample corridor fixed light", "Sample corridor day curve"};
    ASSERT_TRUE(Follows([&] { return SampleNames(*view).size() == all.size(); }));
    std::vector<std::string> shown = SampleNames(*view);
    std::vector<std::string> sortedAll = all;
    std::sort(shown.begin(), shown.end());
    std::sort(sortedAll.begin(), sortedAll.end());
    EXPECT_EQ(shown, sortedAll);

    // Ctrl+F "G:1:1": the fixed light and the day curve of the corridor (group 2) go; Escape brings them back.
    bool answered = false;
    AnswerFilterDialog(QStringLiteral("G:1:1"), answered);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(answered);
    EXPECT_EQ(view->LastFilterText(), "G:1:1");
    EXPECT_EQ(RowNamed(*view, "Sample corridor fixed light"), -1);
    EXPECT_EQ(RowNamed(*view, "Sample corridor day curve"), -1);
    EXPECT_NE(RowNamed(*view, "Sample corridor follows offices"), -1);
    EXPECT_NE(RowNamed(*view, "Sample offices off to corridor"), -1);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(SampleNames(*view).size(), all.size());

    // A double-click on the name header sorts by name.
    const QPoint header = HeaderPoint(*view, 2);
    ASSERT_GE(header.x(), 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, header);
    std::string headerText;
    view->GetColumnHeaderText(&headerText, 2, 0, 0);
    EXPECT_EQ(headerText.substr(headerText.size() - 2), " +");
    shown = SampleNames(*view);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << shown.front();

    // A name typed into the name cell is stored, saved and opened again.
    const int32_t row = RowNamed(*view, "Sample corridor fixed light");
    ASSERT_GE(row, 0);
    view->setFocus();
    view->Selection().SelectCellAt(2, row + 1, false, true, false, 0, true);
    view->OnGridCommand(CRoutingEntryView::kRenameCommand, 1);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(Follows([&] { return (editor = view->viewport()->findChild<QLineEdit*>()) != nullptr && editor->isVisible(); }));
    editor->setText(QStringLiteral("Sample corridor night light"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(Follows([&] { return RowNamed(*view, "Sample corridor night light") != -1; }));

    auto* app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    frame->OnCommand(51504);
    ASSERT_EQ(frame->FileCommands().OpenDesignFile(sample, app), 0u);
    app = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(frame->RoutingView(), view);
    EXPECT_EQ(view->ObservedNode(), app->GetLocalDomain()->GetRoutingsContainer()) << "the new root's entries";
    EXPECT_TRUE(Follows([&] { return RowNamed(*view, "Sample corridor night light") != -1; }));
    EXPECT_EQ(RowNamed(*view, "Sample corridor fixed light"), -1);

    // "Sample router 1" dragged from the device tree and dropped on the grid.
    CXDomain* router = nullptr;
    uint32_t reference = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "RoutingPaneFrameTest");
        // The sample's first router, 192.0.2.10, is the one its discovery names "Sample router 1".
        ASSERT_FALSE(app->GetRouters().empty());
        router = app->GetRouters()[0];
        ASSERT_NE(router->GetFullName().find("192.0.2.10"), std::string::npos) << router->GetFullName();
        reference = ObjectRefs::RefFor(router);
    }
    ASSERT_TRUE(frame->ShowPane(51440));
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    std::unique_ptr<QMimeData> data = CClipboardDataWrapper::Get().AttachObjectRefList(
        {reference}, CClipboardDataWrapper::SourceIdOf(&frame->DeviceTreeFrame()->Tree()));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(view->DropObjectRefs(data.get(), QPoint(10, 40)));
    CXNode* container = router->GetRoutingsContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(view->ObservedNode(), container);
    size_t children = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "RoutingPaneFrameTest");
        std::vector<CXNode*> nodes;
        children = dynamic_cast<CXParent*>(container)->GetChildren(nodes);
    }
    EXPECT_TRUE(Follows([&] {
        return static_cast<size_t>(view->GetRowCount()) == children &&
               (children == 0 || view->GetRowNode(0, 0)->GetParent() == container);
    }));

    // A reference to a routing entry selects its row.
    EXPECT_TRUE(frame->GoToReference("R.1", true));
    frame->CloseFrame();
}

// The routing and scheduler panes keep their column widths when their windows
// are made again: a width the user set and the built-in ones survive Restore
// Default Layout (their stored text was read back as broken, which left every
// column at the grid's narrow default width).
TEST_F(RoutingPaneFrameTest, ColumnWidthsSurviveRestoreDefaultLayout)
{
    auto frame = OpenSample();
    ASSERT_TRUE(frame);
    frame->resize(1400, 900);
    struct Pane {
        int32_t id;
        std::function<CGridViewBase*()> view;
    };
    const Pane panes[] = {
        {CRoutingView::kPaneId, [&frame]() -> CGridViewBase* { return frame->RoutingView(); }},
        {CSchedulerView::kPaneId, [&frame]() -> CGridViewBase* { return frame->SchedulerView(); }},
    };
    std::vector<std::vector<int32_t>> before;
    for (const Pane& pane : panes) {
        ASSERT_TRUE(frame->ShowPane(pane.id));
        CGridViewBase* view = pane.view();
        ASSERT_NE(view, nullptr);
        view->SetColumnWidth(1, 250); // as a drag of the column's border does
        std::vector<int32_t> widths;
        for (int column = 0; column < 8; ++column)
            widths.push_back(view->OwnDimensions().GetColumnWidth(column));
        EXPECT_EQ(widths[1], 250);
        EXPECT_GT(widths[2], 40) << "the built-in width, not the grid's default";
        before.push_back(widths);
    }

    dialogs.answer = DA_Yes;
    frame->OnCommand(51861);
    for (size_t i = 0; i < std::size(panes); ++i) {
        SCOPED_TRACE(panes[i].id);
        ASSERT_TRUE(frame->ShowPane(panes[i].id));
        CGridViewBase* view = panes[i].view();
        ASSERT_NE(view, nullptr);
        std::vector<int32_t> widths;
        for (int column = 0; column < 8; ++column)
            widths.push_back(view->OwnDimensions().GetColumnWidth(column));
        EXPECT_EQ(widths, before[i]);
    }
    frame->CloseFrame();
}

} // namespace
