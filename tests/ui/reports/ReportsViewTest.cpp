// The report windows: tabs made from a document and a view model, the tree of
// grouped rows, Find, the context menu, the selection reaching the frame, the
// Edit menu's node items, export through the main window's save dialog, and
// printing a report to a PDF file.
#include "ui/reports/ReportsView.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/reports/NodeListDocument.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/reports/DeviceReportDoc.h"
#include "ui/reports/DeviceReportViewModel.h"
#include "ui/reports/ReportDocumentBase.h"
#include "ui/reports/ReportExportWriter.h"
#include "ui/reports/ReportTitle.h"
#include "ui/reports/ReportViewBase.h"
#include "ui/reports/ReportViewBaseModel.h"
#include "ui/reports/ReportViewFrame.h"

using namespace standin;

namespace {

// Three columns (name, kind, place); records for every node of the document,
// grouped by the kind and, within it, by the place; both grouped columns hidden.
class NodeListModel : public CReportViewBaseModel, public IReportRecordsTarget {
public:
    struct Line {
        std::string name, kind, place;
    };
    // The grouping lists column positions, outermost first. The default {1, 2} nests kind over
    // place, while an empty list gives flat rows with no column hidden.
    explicit NodeListModel(std::vector<Line> lines, std::vector<size_t> grouping = {1, 2})
        : m_Lines(std::move(lines)), m_Grouping(std::move(grouping))
    {
    }
    void AddRecords() override
    {
        // Counting the calls lets a test prove that adding a report fills its table exactly once.
        ++added;
        // The old records go first, so a repeated fill does not double the rows. The columns are
        // added only when the table has none.
        Table().Clear();
        if (Table().GetColumns().empty()) {
            Table().AddColumn("Name", 120);
            Table().AddColumn("Kind", 80);
            Table().AddColumn("Place", 60);
        }
        for (size_t column : m_Grouping)
            Table().SetColumnHidden(column, true);
        Table().SetGroupColumns(m_Grouping);
        // Only the first item carries the line's position. The tests rely on this link: record 2
        // must answer with the node owned at position 2, wherever grouping puts its row.
        for (size_t i = 0; i < m_Lines.size(); ++i) {
            ReportRecord record;
            record.items.push_back(ReportItem::MakeText(m_Lines[i].name, static_cast<uint32_t>(i)));
            record.items.push_back(ReportItem::MakeText(m_Lines[i].kind));
            record.items.push_back(ReportItem::MakeText(m_Lines[i].place));
            Table().AddRecord(std::move(record));
        }
    }
    int added = 0;

private:
    std::vector<Line> m_Lines;
    std::vector<size_t> m_Grouping;
};

// A node standing alone, named by its own prefix, so its reference text needs no tree.
class LoneNode : public StandInNode {
public:
    explicit LoneNode(uint32_t id) : StandInNode(kDeviceKind, id) {}
    // Id 1 gives "N1" and id 4 gives "N4", so no two nodes of the fixture share a prefix.
    std::string GetAddressPrefix() const override { return "N" + std::to_string(GetID()); }
};

// What the views asked of the frame.
class RecordingFrame : public IReportViewFrame {
public:
    // Both ways of naming the source end up in one list in call order. The if-changed variant is
    // stored as not forced, so a test checks the last entry's flag to see that the change was
    // forced.
    void SetSelectionSourceWnd(CReportViewBase* view, bool force) override { sources.push_back({view, force}); }
    void SetSelectionSourceWndIfChanged(CReportViewBase* view) override { sources.push_back({view, false}); }
    // Stands in for a menu the user answers at once: the entries are recorded, then the chosen
    // command runs in the view before this returns. With 0 chosen, the menu counts as dismissed
    // and nothing runs.
    void TrackContextMenu(CReportViewBase* view, const std::vector<MenuItem>& items, int, int) override
    {
        tracked.push_back(items);
        if (chosen != 0)
            view->OnReportCommand(chosen);
    }
    void GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t) override
    {
        menuNodes.push_back(node);
        // The lock is sampled during the call, because by the time the test looks at the result
        // the caller should have released it.
        lockHeld.push_back(CXNode::GetGlobalLock().IsHeldByCurrentThread());
        if (single)
            items.emplace_back(51815, 100);
    }
    struct Source {
        CReportViewBase* view;
        bool force;
    };
    std::vector<Source> sources;
    std::vector<std::vector<MenuItem>> tracked;
    std::vector<CXNode*> menuNodes;
    std::vector<bool> lockHeld;
    // Stays in force for each later menu until a test changes it, so it is set just before the
    // right click it is meant for.
    int32_t chosen = 0;
};

// The main window's part: the trees Find goes to, the save dialog and the message boxes.
class RecordingMainWindow : public IAppMainWindow {
public:
    void EnableMainWindow() override {}
    bool SetPaneTitle(int, const std::string&) override { return false; }
    void ShowOptionsDialog(int) override {}
    uint32_t ShowOpenFileDialog(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return 2;
    }
    // The path works both ways: it comes in holding the offered name and goes out holding the
    // chosen file. 0 reports a choice and 2 a cancelled dialog, in which case the path is left
    // alone.
    uint32_t ShowSaveFileDialog(const std::string&, const std::string& extension, const std::string& filter,
                                std::string& path) override
    {
        // Recorded before the answer overwrites the path; otherwise the offered name would be
        // lost.
        saves.push_back({extension, filter, path});
        if (!answer)
            return 2;
        path = *answer;
        return 0;
    }
    void ShowHelpTopic(uint32_t) override {}
    int32_t ShowMessageBox(const std::string&, const std::string& instruction, const std::string& text,
                           uint32_t) override
    {
        // The two texts are joined without a separator, so tests search for a part of the message
        // instead of comparing it whole.
        boxes.push_back(instruction + text);
        return 1;
    }
    bool GoToNode(CXNode*) override { return false; }
    bool EndViewEditing(bool) override { return true; }
    bool RecallScene(uint32_t, uint32_t, bool, bool) override { return false; }
    QWidget* DialogParent() override { return nullptr; }
    bool CheckAccessLevel(int32_t) override { return false; }
    void SetCurrentAccessLevel(int32_t) override {}
    void UpdateDevMenuVisibility() override {}
    // The call becomes readable text in the same list as the tree clearings, so one comparison
    // checks both the arguments and the order. With clear set, "N1" is logged as "go N1 clear".
    bool GoToReference(const std::string& reference, bool clear) override
    {
        calls.push_back("go " + reference + (clear ? " clear" : ""));
        return true;
    }
    void ClearDeviceTreeSelection() override { calls.push_back("clear devices"); }
    void ClearConditionsTreeSelection() override { calls.push_back("clear conditions"); }

    struct Save {
        std::string extension, filter, offered;
    };
    std::vector<Save> saves;
    // Empty means the user cancels. Once set, every later save dialog gets the same path until a
    // test replaces it.
    std::optional<std::string> answer;
    std::vector<std::string> boxes;
    std::vector<std::string> calls;
};

// A file that cannot be opened gives an empty string and no error. The print test relies on this
// when it tries two possible names for the page image.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The UTF-16 LE file's text (ASCII only) without its byte-order mark.
std::string AsciiOfUtf16(const std::string& bytes)
{
    std::string text;
    // Starts behind the two mark bytes and keeps the low byte of each pair: FF FE 22 00 4E 00
    // becomes "N with its leading quote. An odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += bytes[i];
    return text;
}

// Returns what the command wrote to standard output, or an empty string if it could not be
// started. The exit status is not looked at, so callers must check the output or the files made.
std::string CommandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, read);
    // Waits for the command to end, so files it writes are complete when the caller opens them.
    pclose(pipe);
    return output;
}

// Each test makes its own reports window as a local, which is destroyed at the end of the test
// body. The nodes, frame and main window live in the fixture and therefore outlast the views that
// refer to them.
class ReportsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        RegisterStandInProducts();
        // Ids start at 1 and positions at 0, so the node at position 3 has id 4.
        for (uint32_t id = 1; id <= 4; ++id)
            owned.push_back(std::make_unique<LoneNode>(id));
        SetAppMainWindow(&main);
    }
    // The main window is a member of this fixture and dies with it, so it must be deregistered
    // before the next test brings its own.
    void TearDown() override { ClearAppMainWindow(&main); }

    // A tab over the owned nodes: a document of the kind and the lines.
    CReportViewBase* Add(CReportsView& reports, int kind, const std::vector<NodeListModel::Line>& lines,
                         std::vector<size_t> grouping = {1, 2})
    {
        // The document gets plain pointers; ownership stays with the fixture. A slot emptied by an
        // earlier deletion would be passed on as null.
        auto document = std::make_unique<NodeListDocument>(kind);
        for (const auto& node : owned)
            document->nodes.push_back(node.get());
        // Taken before the document is moved away. The pointer is good only while that report's
        // tab is open, and the next added report replaces it.
        lastDocument = document.get();
        // 1526 is the text id of the report's name, which the title test looks up again. The
        // callback is the gathering step: here it only tells the views to update, which makes the
        // model add its records.
        return reports.AddReport(std::move(document), std::make_unique<NodeListModel>(lines, std::move(grouping)),
                                 1526, [](CReportDocumentBase& gathered) { gathered.UpdateViews(); });
    }

    // Destroys the node under the global node lock and leaves a null in its slot, so the positions
    // of the other nodes do not shift.
    void Delete(size_t position)
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        owned[position].reset();
    }

    // Selects the record rows (positions among the records), one selection.
    static void Select(CReportViewBase& view, const std::vector<size_t>& records)
    {
        // All rows are collected first and applied in one call, so the view sees one change of
        // selection and not one per row. Each range runs from the first to the last column, to
        // cover the whole row.
        QItemSelection selection;
        for (size_t record : records) {
            const QModelIndex index = view.IndexOfRecord(record);
            selection.select(index, index.siblingAtColumn(view.model()->columnCount() - 1));
        }
        view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Sends the event straight to the viewport, so the view's handler has finished, including any
    // command the frame chose, when this returns.
    static void RightClick(CReportViewBase& view, const QModelIndex& index)
    {
        // The row has to be scrolled into view first, since the click point is taken from its
        // rectangle on screen.
        view.scrollTo(index);
        const QPoint point = view.visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(view.viewport(), &event);
    }

    // Kinds and places are interleaved on purpose: lamp a and lamp c share a group but are not
    // neighbours, so added order and display order differ.
    const std::vector<NodeListModel::Line> lines = {
        {"lamp a", "Luminaire", "hall"}, {"button", "Panel", "hall"},
        {"lamp b", "Luminaire", "office"}, {"lamp c", "Luminaire", "hall"}};
    std::vector<std::unique_ptr<CXNode>> owned;
    NodeListDocument* lastDocument = nullptr;
    RecordingFrame frame;
    RecordingMainWindow main;
};

// Keeps the order of the entries and any whose command is 0, so tests compare the arrangement of a
// menu as well as its contents.
std::vector<int32_t> Commands(const std::vector<MenuItem>& items)
{
    std::vector<int32_t> commands;
    for (const MenuItem& item : items)
        commands.push_back(item.commandId);
    return commands;
}

} // namespace

TEST_F(ReportsViewTest, AReportBecomesTheLastTabTitledAndFilledOnce)
{
    CReportsView reports(&frame);
    EXPECT_TRUE(reports.tabsClosable());
    EXPECT_TRUE(reports.usesScrollButtons());
    CReportViewBase* first = Add(reports, RDT_DEVICES, lines);
    CReportViewBase* second = Add(reports, RDT_GROUPING, lines);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.ReportAt(1), second);
    EXPECT_EQ(reports.ReportAt(2), nullptr);
    const std::string title = second->Document()->GetTitle();
    // No application root: the time, a blank, a blank and the report's name.
    const std::string name = GetLang().GetText(1526);
    ASSERT_GE(title.size(), name.size());
    EXPECT_EQ(title.substr(title.size() - name.size()), name);
    // The time changes from run to run, so only its length is checked: 17 characters for date,
    // time and blank, one more blank, then the name.
    EXPECT_EQ(title.size(), std::string("2024-03-05 14-07 ").size() + 1 + name.size()) << title;
    EXPECT_EQ(reports.tabText(1).toStdString(), title);
    EXPECT_EQ(dynamic_cast<NodeListModel&>(second->Model()).added, 1);
    EXPECT_EQ(second->model()->rowCount(), 2) << "the two kinds at the top";
}

TEST_F(ReportsViewTest, ClosingATabTakesItsViewAndDocumentAndLeavesTheOthers)
{
    CReportsView reports(&frame);
    // Weak pointers watch the documents without keeping them alive; a shared one here would stop
    // them from ever expiring.
    std::vector<std::weak_ptr<CReportDocumentBase>> documents;
    std::vector<QPointer<CReportViewBase>> views;
    for (int i = 0; i < 3; ++i) {
        CReportViewBase* view = Add(reports, RDT_DEVICES, lines);
        documents.push_back(view->SharedDocument());
        views.emplace_back(view);
    }
    // The close button of the middle tab.
    emit reports.tabCloseRequested(1);
    ASSERT_EQ(reports.count(), 2);
    // Checked right after the signal with no event loop in between, so the view must be destroyed
    // during the close itself. A deferred deletion would fail here.
    EXPECT_TRUE(views[1].isNull());
    EXPECT_TRUE(documents[1].expired());
    EXPECT_EQ(reports.ReportAt(0), views[0].data());
    EXPECT_EQ(reports.ReportAt(1), views[2].data());
    EXPECT_FALSE(documents[0].expired());
    EXPECT_FALSE(documents[2].expired());
    // The others still answer for their rows.
    Select(*views[2], {2});
    EXPECT_EQ(views[2]->GetSelectedNode(), owned[2].get());

    // Closing the window must empty the tabs while the window object itself still exists, as the
    // count asked for next shows.
    reports.close();
    EXPECT_EQ(reports.count(), 0);
    EXPECT_TRUE(documents[0].expired());
    EXPECT_TRUE(documents[2].expired());
}

TEST_F(ReportsViewTest, TheTreeNestsGroupsOuterFirstWithTheRecordsInAddedOrder)
{
    CReportsView reports(&frame);
    CReportViewBase* view = Add(reports, RDT_DEVICES, lines);
    const QAbstractItemModel& tree = *view->model();
    EXPECT_EQ(tree.columnCount(), 3);
    EXPECT_FALSE(view->isColumnHidden(0));
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_TRUE(view->isColumnHidden(2));
    // A record two groups deep still has its column's full width beside the indentation.
    view->resize(600, 400);
    // Record 0 is lamp a, below hall and Luminaire. Its rectangle must keep the 120 given to the
    // Name column in spite of two levels of indentation.
    const QModelIndex deepest = view->IndexOfRecord(0);
    ASSERT_TRUE(deepest.isValid());
    ASSERT_TRUE(deepest.parent().parent().isValid());
    EXPECT_GE(view->visualRect(deepest).width(), 120);
    EXPECT_GT(view->visualRect(deepest).left(), view->visualRect(deepest.parent().parent()).left());
    EXPECT_EQ(tree.headerData(0, Qt::Horizontal).toString(), "Name");

    // Luminaire > hall: lamp a, lamp c; Luminaire > office: lamp b; Panel > hall: button.
    struct Group {
        std::string heading;
        std::vector<std::pair<std::string, std::vector<std::string>>> inner;
    };
    const std::vector<Group> expected = {
        {"Luminaire", {{"hall", {"lamp a", "lamp c"}}, {"office", {"lamp b"}}}},
        {"Panel", {{"hall", {"button"}}}},
    };
    // The counts are asserted before each loop because the loops index the expected lists by the
    // tree's rows; a surplus row would read past their end.
    ASSERT_EQ(tree.rowCount(), static_cast<int>(expected.size()));
    for (int g = 0; g < tree.rowCount(); ++g) {
        const QModelIndex outer = tree.index(g, 0);
        EXPECT_EQ(tree.data(outer).toString().toStdString(), expected[g].heading);
        EXPECT_TRUE(view->isFirstColumnSpanned(g, QModelIndex())) << "a heading spans the hidden columns";
        ASSERT_EQ(tree.rowCount(outer), static_cast<int>(expected[g].inner.size()));
        for (int i = 0; i < tree.rowCount(outer); ++i) {
            const QModelIndex inner = tree.index(i, 0, outer);
            EXPECT_EQ(tree.data(inner).toString().toStdString(), expected[g].inner[i].first);
            const auto& names = expected[g].inner[i].second;
            ASSERT_EQ(tree.rowCount(inner), static_cast<int>(names.size()));
            for (int r = 0; r < tree.rowCount(inner); ++r) {
                EXPECT_EQ(tree.data(tree.index(r, 0, inner)).toString().toStdString(), names[r]);
                EXPECT_FALSE(tree.hasChildren(tree.index(r, 0, inner)));
            }
            EXPECT_TRUE(view->isExpanded(inner));
        }
    }
}

TEST_F(ReportsViewTest, FindGoesToEveryLiveSelectedNodeInRowOrderAfterClearingTheTrees)
{
    CReportsView reports(&frame);
    // Without grouping the rows stand in added order, so row order is simply the order of the
    // positions.
    CReportViewBase* view = Add(reports, RDT_DEVICES, lines, {});
    Delete(1);
    // Chosen out of order, with the deleted node among them. The row of a dead node stays
    // selectable, hence three rows, but Find must visit only positions 0 and 3, in that order.
    Select(*view, {3, 0, 1});
    ASSERT_EQ(view->SelectedRows().size(), 3u);
    main.calls.clear();
    ASSERT_TRUE(view->OnReportCommand(CReportViewBaseModel::kFindCommand));
    // Node 2 is gone: skipped without a word; node 4 is the last one shown.
    EXPECT_EQ(main.calls, (std::vector<std::string>{"clear devices", "clear conditions",
                                                    "go " + owned[0]->GetIdentifierText() + " clear",
                                                    "go " + owned[3]->GetIdentifierText() + " clear"}));
    EXPECT_TRUE(main.boxes.empty());
}

TEST_F(ReportsViewTest, TheContextMenuFollowsTheRowUnderTheCursor)
{
    CReportsView reports(&frame);
    // The clicks are aimed by row rectangles, so the window gets a fixed size and is shown before
    // the report is added.
    reports.resize(600, 400);
    reports.show();
    CReportViewBase* view = Add(reports, RDT_DIAGNOSTIC, lines);
    // Entries go by record position: only record 2 (lamp b) has an associated node, the one at
    // position 3.
    lastDocument->associated = {nullptr, nullptr, owned[3].get(), nullptr};

    RightClick(*view, view->IndexOfGroup("Luminaire"));
    RightClick(*view, view->IndexOfGroup("office"));
    RightClick(*view, view->IndexOfRecord(0));
    // A diagnostic row with an associated node: only now the condition can be found.
    Select(*view, {2});
    std::vector<CXNode*> nodes;
    view->CollectSelectedNodes(nodes);
    RightClick(*view, view->IndexOfRecord(0));
    ASSERT_EQ(frame.tracked.size(), 4u);
    // A heading of either level offers just the one command that needs no record; a record row
    // adds Find and, when an associated node is known, 51892.
    EXPECT_EQ(Commands(frame.tracked[0]), std::vector<int32_t>{51616});
    EXPECT_EQ(Commands(frame.tracked[1]), std::vector<int32_t>{51616});
    EXPECT_EQ(Commands(frame.tracked[2]), (std::vector<int32_t>{51841, 0, 51616}));
    EXPECT_EQ(Commands(frame.tracked[3]), (std::vector<int32_t>{51841, 51892, 0, 51616}));

    // Below the last row nothing is offered.
    QContextMenuEvent below(QContextMenuEvent::Mouse, QPoint(5, view->viewport()->height() - 2),
                            view->viewport()->mapToGlobal(QPoint(5, view->viewport()->height() - 2)));
    QCoreApplication::sendEvent(view->viewport(), &below);
    EXPECT_EQ(frame.tracked.size(), 4u);

    // The chosen entry runs in the view: the associated condition is found.
    main.calls.clear();
    frame.chosen = CReportViewBaseModel::kFindAssociatedCommand;
    // Record 2 leads to its associated node, not to its own. Only the conditions tree is cleared
    // this time, unlike plain Find, which clears both trees.
    RightClick(*view, view->IndexOfRecord(2));
    EXPECT_EQ(main.calls, (std::vector<std::string>{"clear conditions",
                                                    "go " + owned[3]->GetIdentifierText() + " clear"}));
}

TEST_F(ReportsViewTest, TheSelectionMakesTheViewTheSourceAndGivesItsNodes)
{
    CReportsView reports(&frame);
    CReportViewBase* view = Add(reports, RDT_DEVICES, lines);
    EXPECT_FALSE(view->HasSelection());
    EXPECT_TRUE(frame.sources.empty()) << "filling the tree is no selection";
    Select(*view, {2, 0});
    ASSERT_FALSE(frame.sources.empty());
    EXPECT_EQ(frame.sources.back().view, view);
    EXPECT_TRUE(frame.sources.back().force);
    EXPECT_TRUE(view->HasSelection());
    EXPECT_EQ(view->IsSelectionSource(), 1);
    EXPECT_EQ(view->GetViewKind(), 0);
    // In display order: lamp a (record 0) before lamp b (record 2).
    EXPECT_EQ(view->GetSelection(), (std::vector<CXNode*>{owned[0].get(), owned[2].get()}));
    // The single node is the first in display order, although record 2 was named first when
    // selecting.
    EXPECT_EQ(view->GetSelectedNode(), owned[0].get());
    // A group row alone yields no node.
    const QModelIndex group = view->IndexOfGroup("Panel");
    // Replaces the earlier record selection, so an empty result shows that a heading does not
    // stand for the records below it.
    view->selectionModel()->select(group, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(view->GetSelection().empty());
    EXPECT_EQ(view->GetSelectedNode(), nullptr);
}

TEST_F(ReportsViewTest, TheEditMenuHasTheLiveSelectedNodesItemsUnderTheLock)
{
    CReportsView reports(&frame);
    CReportViewBase* view = Add(reports, RDT_DEVICES, lines);
    std::vector<MenuItem> items;
    EXPECT_FALSE(view->OnGetEditMenuItems(nullptr));
    EXPECT_FALSE(view->OnGetEditMenuItems(&items)) << "no selection";
    Select(*view, {1});
    // Goes through the window's pane target, which has to pass the request on to the report's
    // view.
    reports.GetPaneTarget().GetEditMenuItems(items);
    EXPECT_EQ(Commands(items), std::vector<int32_t>{51815});
    EXPECT_EQ(frame.menuNodes, std::vector<CXNode*>{owned[1].get()});
    // The lock must be held while the frame handles the node, so it cannot be deleted meanwhile,
    // and be free again once the items are returned.
    EXPECT_EQ(frame.lockHeld, std::vector<bool>{true});
    EXPECT_FALSE(CXNode::GetGlobalLock().IsHeldByCurrentThread());
    Delete(1);
    items.clear();
    // The row is still selected but its node is gone, so the answer is the same as for no
    // selection and the list stays empty.
    EXPECT_FALSE(view->OnGetEditMenuItems(&items));
    EXPECT_TRUE(items.empty());
}

TEST_F(ReportsViewTest, ExportOffersTheSafeTitleAndWritesTheChosenFile)
{
    TempFolder folder{"tessary-report-export"};
    CReportsView reports(&frame);
    CReportViewBase* view = Add(reports, RDT_DEVICES, lines);
    // The slashes would split the offered name into folders. Each becomes a dash while the dots
    // stay: "Plant/../etc" turns into "Plant-..-etc".
    view->Document()->SetTitle("2024-03-05 14-07 Plant/../etc Devices");

    // Cancelled: nothing written.
    view->OnReportCommand(CReportViewBaseModel::kExportCommand);
    ASSERT_EQ(main.saves.size(), 1u);
    EXPECT_EQ(main.saves[0].offered, "2024-03-05 14-07 Plant-..-etc Devices");
    EXPECT_EQ(main.saves[0].extension, "csv");
    const std::string& csv = GetLang().GetText(840);
    const std::string& tsv = GetLang().GetText(2903);
    EXPECT_EQ(main.saves[0].filter, csv + " (*.csv)|*.csv|" + tsv + " (*.tsv)|*.tsv||");

    // The ending of the chosen path picks the separator, and its case matters: only a lower-case
    // .tsv gives tabs, so x.TSV is written with commas. The columns hidden by grouping are
    // exported too.
    const struct {
        std::string name;
        std::string firstLine;
    } cases[] = {
        {"x.tsv", "\"Name\"\t\"Kind\"\t\"Place\"\r\n"},
        {"x.TSV", "\"Name\",\"Kind\",\"Place\"\r\n"},
        {"x.csv", "\"Name\",\"Kind\",\"Place\"\r\n"},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        main.answer = path;
        view->OnReportCommand(CReportViewBaseModel::kExportCommand);
        const std::string text = AsciiOfUtf16(ReadFile(path));
        EXPECT_EQ(text.substr(0, c.firstLine.size()), c.firstLine) << c.name;
        // The records in added order, not as grouped.
        const std::string sep = c.firstLine.substr(6, 1);
        // Button following lamp a proves the added order; in the tree lamp c would come next.
        EXPECT_NE(text.find("\"lamp a\"" + sep + "\"Luminaire\"" + sep + "\"hall\"\r\n\"button\""), std::string::npos)
            << c.name << ": " << text;
    }
    EXPECT_TRUE(main.boxes.empty());
}

TEST_F(ReportsViewTest, AFileThatCannotBeMadeIsToldWithItsPathAndReason)
{
    TempFolder folder{"tessary-report-export"};
    CReportsView reports(&frame);
    CReportViewBase* view = Add(reports, RDT_DEVICES, lines);
    // The subfolder is never created, so opening the file for writing fails with the system's
    // reason expected below.
    const std::string path = folder / "missing/x.csv";
    main.answer = path;
    view->OnExport();
    ASSERT_EQ(main.boxes.size(), 1u);
    EXPECT_NE(main.boxes[0].find(path), std::string::npos) << main.boxes[0];
    EXPECT_NE(main.boxes[0].find("No such file or directory"), std::string::npos) << main.boxes[0];
}

TEST_F(ReportsViewTest, OnlyGroupingAndDeviceRowsAreDraggable)
{
    CReportsView reports(&frame);
    CReportViewBase* plain = Add(reports, RDT_DEVICES, lines);
    EXPECT_FALSE(plain->dragEnabled());
    auto document = std::make_unique<CDeviceReportDoc>();
    // Taken before the move, because the model needs the document that the view is about to own.
    auto* doc = document.get();
    CReportViewBase* devices =
        reports.AddReport(std::move(document), std::make_unique<CDeviceReportViewModel>(doc), 1526, {});
    EXPECT_TRUE(devices->dragEnabled());
    EXPECT_EQ(devices->Model().DragFormat(), "DeviceReportView");
}

// The sample design's device report, printed to a PDF file.
class ReportPrintTest : public ::testing::Test {
protected:
    // Products are loaded before the design is built from them, and the finished design becomes
    // the application root last. If building fails, the root is not set, but the teardown still
    // runs.
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        CXNode::SetAppRoot(design.get());
    }
    // Undoes the setup in reverse: the root is withdrawn before the design it points to is
    // destroyed, and the products go last.
    void TearDown() override
    {
        CXNode::SetAppRoot(nullptr);
        design.reset();
        sampledesign::UnloadProducts();
    }
    TempFolder data{"tessary-report-print"};
    std::unique_ptr<CSysXRoot> design;
};

TEST_F(ReportPrintTest, TheDeviceReportPrintsItsRowsToAPdfFile)
{
    using Model = CDeviceReportViewModel;
    // No frame is given, so adding and printing a report must work without one.
    CReportsView reports(nullptr);
    auto document = std::make_unique<CDeviceReportDoc>();
    auto* doc = document.get();
    const uint32_t options = Model::kNotationV5 | Model::kKindBits | Model::kGroupByRouter;
    // The callback fills the document with the chosen options. They are captured by value, so it
    // does not depend on this function's local variable.
    CReportViewBase* view = reports.AddReport(std::move(document), std::make_unique<Model>(doc), 1526,
                                              [options](CReportDocumentBase& gathered) {
                                                  static_cast<CDeviceReportDoc&>(gathered).Generate(options);
                                              });
    ASSERT_NE(view, nullptr);
    // The first device on the first router serves as the sample whose name must turn up on paper.
    const std::vector<CXNode*> devices = sampledesign::LineDevices(design->GetRouters().front());
    ASSERT_FALSE(devices.empty());
    const std::string firstName = devices.front()->GetName(0);
    ASSERT_FALSE(firstName.empty());

    const std::string pdf = data / "devices.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    view->PrintTo(printer);

    // The final dash sends the extracted text to standard output, where it can be captured without
    // a temporary file.
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find(firstName), std::string::npos) << text;
    const std::string& nameCaption = GetLang().GetText(433);
    ASSERT_FALSE(nameCaption.empty());
    EXPECT_NE(text.find(nameCaption), std::string::npos) << "the name column's caption";
    // Page 1 as a grey image: some pixel is not white.
    const std::string page = data / "page";
    // Thirty dots per inch is coarse but enough to tell ink from blank paper, and it keeps the
    // image small.
    CommandOutput("pdftoppm -f 1 -l 1 -r 30 -gray '" + pdf + "' '" + page + "'");
    std::string image;
    // The tool pads the page number to the width of the last one: a report of up to 9 pages gives
    // "-1", one of 10 to 99 gives "-01".
    for (const char* suffix : {"-1.pgm", "-01.pgm"}) {
        image = ReadFile(page + suffix);
        if (!image.empty())
            break;
    }
    ASSERT_FALSE(image.empty()) << "pdftoppm made no page image";
    // P5 header: magic, width, height, maximum, then the pixels.
    size_t pixels = 0;
    // Each of the four fields ends in one blank or line break, and the count stops just behind the
    // fourth. For "P5\n10 20\n255\n" the pixels start at byte 13. A cut-off header ends the loop
    // at the image's end.
    for (int fields = 0; fields < 4 && pixels < image.size(); ++pixels) {
        if (image[pixels] == '\n' || image[pixels] == ' ')
            ++fields;
    }
    bool ink = false;
    // The cast matters where char is signed: white, 255, would read as -1 and pass for ink. Below
    // 128 means darker than middle grey, so faint shading alone is not enough.
    for (size_t i = pixels; i < image.size() && !ink; ++i)
        ink = static_cast<unsigned char>(image[i]) < 128;
    EXPECT_TRUE(ink);
}
