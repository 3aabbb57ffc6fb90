// The node-bound grid offscreen: the selected node by the kind of selection,
// the old and new node while the other views follow, the chain prepared for
// row-wise work and the row nodes taken from it, the frame's questions, the
// context menu at every user level, the command tables as the frame and the
// window's own map route them, and dragged and dropped references.
#include "ui/grids/WorkshopGridView.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "model/ApplicationState.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/QtApp.h"
#include "tests/support/StandInNodes.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/WorkshopGridRules.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/NodeCopier.h"

namespace {

// These are model counts, without the header line. Display cells run one further: display column 0
// and row 0 are headers, so display row 2 is model row 1. SelectCell takes model cells in these
// tests, while SelectCellAt, SelectChain and CellPoint take display cells.
constexpr int32_t kColumns = 10;
constexpr int32_t kRows = 20;
// PlaceGrid sets no cell size of its own, so width and height must equal what a default
// GridMetrics gives. If they drift apart, the simulated clicks and drags land on other cells than
// the tests name.
constexpr int32_t kWidth = 35;
constexpr int32_t kHeight = 22;

// The middle of a display cell in the viewport.
QPoint CellPoint(int32_t displayColumn, int32_t displayRow)
{
    // Display cell (3, 4) gives x = 3 * 35 + 17 = 122 and y = 4 * 22 + 11 = 99. The header line
    // counts as an ordinary cell of the same size, and the grid must not be scrolled.
    return {displayColumn * kWidth + kWidth / 2, displayRow * kHeight + kHeight / 2};
}

// A plain node-bound grid with its counts only: every lookup stays the base's.
class PlainGrid : public CWorkshopGridView {
public:
    // The counts are all this class supplies. Since no lookup is overridden, the selected node
    // stays null here, and the tests use it to see the menu without any node items.
    int32_t GetColumnCount() override { return kColumns; }
    int32_t GetRowCount() override { return kRows; }
};

// One call to UpdateOtherViews. The last two fields are read from the grid during the call,
// because the old node can only be seen then: once the selection change is done, both getters
// return the same node.
struct OtherViewsCall {
    CXNode* node;
    bool silent;
    CXNode* selected;
    CXNode* previous;
};

// Answers every lookup from real model nodes and records what the base asks
// of a derived view.
class NodeGrid : public CWorkshopGridView {
public:
    std::map<int32_t, CXNode*> rowNodes; // by model row; rows without an entry have none
    CXNode* columnHeaderNode = nullptr;
    CXNode* rowHeaderNode = nullptr;
    CXNode* cornerNode = nullptr;
    // Column and row of each GetRowNode call in call order. Selecting a cell adds entries too, so
    // a test clears this just before the step it wants to observe.
    std::vector<std::pair<int32_t, int32_t>> rowNodeAsks;
    // Grows with each selection change, not only with menu calls, so tests clear it after
    // selecting and before the step under test.
    std::vector<OtherViewsCall> otherViews;
    std::vector<std::string> actions;
    // Counts RecalcLayout calls, including the one PlaceGrid makes; SetUp therefore sets it back
    // to zero.
    int layouts = 0;
    // References DropObjectRef accepts; every call recorded.
    std::vector<uint32_t> accepted;
    // The arguments of one DropObjectRef call. The apply field tells a hover, which only asks,
    // from a real drop.
    struct DropCall {
        uint32_t ref;
        uint32_t count;
        bool apply;
        uint8_t flag;
    };
    std::vector<DropCall> dropCalls;
    // The error id a refusal records for the report.
    uint32_t refusalError = 0;

    int32_t GetColumnCount() override { return kColumns; }
    int32_t GetRowCount() override { return kRows; }
    CXNode* GetRowNode(int32_t column, int32_t row) override
    {
        rowNodeAsks.emplace_back(column, row);
        // A find instead of operator[] keeps the map as the test filled it; operator[] would add a
        // null entry for each row merely asked about.
        const auto it = rowNodes.find(row);
        return it == rowNodes.end() ? nullptr : it->second;
    }
    CXNode* GetColumnHeaderNode(int32_t, int32_t) override { return columnHeaderNode; }
    CXNode* GetRowHeaderNode(int32_t, int32_t) override { return rowHeaderNode; }
    CXNode* GetCornerNode(int32_t, int32_t) override { return cornerNode; }
    void UpdateOtherViews(CXNode* node, bool silent) override
    {
        // The getters are called here, inside the notification, so the record holds the state the
        // other views would see at this moment.
        otherViews.push_back({node, silent, GetSelectedNode(), GetPreviousSelectedNode()});
    }
    bool DropObjectRef(uint32_t ref, uint32_t count, bool apply, uint8_t flag, uint8_t*) override
    {
        dropCalls.push_back({ref, count, apply, flag});
        const bool ok = std::find(accepted.begin(), accepted.end(), ref) != accepted.end();
        // The reason is recorded only for a refused drop. A refused hover leaves the last copy
        // error untouched, as nothing has been attempted yet.
        if (!ok && apply)
            NodeCopier::SetLastCopyError(refusalError);
        return ok;
    }
    void RecalcLayout(bool scrollToEnd) override
    {
        ++layouts;
        // The base still does the real layout, so counting does not change where cells are or what
        // a click hits.
        CWorkshopGridView::RecalcLayout(scrollToEnd);
    }
    // These four overrides replace the real actions with a name in the list. A command's route is
    // thus visible without a LoT view, an editor or the clipboard taking part.
    void ShowLoTView() override { actions.push_back("LoT"); }
    void EditCurrentCell() override { actions.push_back("edit"); }
    void EditCopy() override { actions.push_back("copy"); }
    void PasteObjectRefs() override { actions.push_back("paste"); }
    using CWorkshopGridView::SetViewKind;
};

// The frame's services, each call recorded.
struct RecordingFrame {
    struct SourceCall {
        QWidget* window;
        IPropertiesSelectionSource* source;
        bool notify;
    };
    std::vector<SourceCall> sources;
    std::vector<std::vector<MenuItem>> menus;
    std::vector<QWidget*> menuWindows;
    std::vector<QPoint> menuPoints;
    std::vector<std::pair<CXNode*, bool>> nodeMenuAsks;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> accessAsks;
    bool accessAnswer = true;
    int propertiesChecks = 0;
    int exportDialogs = 0;

    // The hooks capture this, so the object must stay at its address while they are installed.
    // That is why copying is deleted below, which also rules out an implicit move.
    RecordingFrame()
    {
        GridShellHooks hooks;
        hooks.setSelectionSource = [this](QWidget* window, IPropertiesSelectionSource* source, bool notify) {
            sources.push_back({window, source, notify});
        };
        hooks.trackContextMenu = [this](std::vector<MenuItem>& items, QWidget* window, int x, int y) {
            // The list is copied because the caller owns it and may refill it for the next menu; a
            // stored reference would show later contents.
            menus.push_back(items);
            menuWindows.push_back(window);
            menuPoints.emplace_back(x, y);
        };
        hooks.getNodeMenuItems = [this](CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t) {
            nodeMenuAsks.emplace_back(node, single);
            // A single recognisable item stands for whatever a node would offer. Tests find it in
            // the finished list and so know that the frame was asked.
            items.emplace_back(40960, 100);
        };
        hooks.requireAccessLevel = [this](int32_t level, int32_t flag, int32_t mode) {
            accessAsks.emplace_back(level, flag, mode);
            return accessAnswer;
        };
        // Stops Delete before it asks anything: the command got here.
        hooks.confirmPropertiesChanges = [this] {
            ++propertiesChecks;
            return true;
        };
        hooks.exportSaveDialog = [this](const FileDialogSettings&, std::string*) {
            ++exportDialogs;
            return 2u;
        };
        // The address of this object is the owner key, and the same key is given back when the
        // hooks are cleared.
        SetGridShellHooks(this, std::move(hooks));
    }
    // Some tests clear the hooks themselves to act without a frame, so this can be the second call
    // for the same owner.
    ~RecordingFrame() { ClearGridShellHooks(this); }
    RecordingFrame(const RecordingFrame&) = delete;
    RecordingFrame& operator=(const RecordingFrame&) = delete;
};

// Sets the user mode for one scope. The destructor restores the old one even when a failed ASSERT
// leaves the test early, so a changed mode does not leak into the next test.
class UserModeScope {
public:
    // The saved value is read in the initializer list, before the body overwrites the mode.
    explicit UserModeScope(uint32_t mode) : m_saved(GetApplicationState().GetUserMode())
    {
        GetApplicationState().SetUserMode(mode);
    }
    ~UserModeScope() { GetApplicationState().SetUserMode(m_saved); }
    UserModeScope(const UserModeScope&) = delete;
    UserModeScope& operator=(const UserModeScope&) = delete;

private:
    uint32_t m_saved;
};

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this function, and
// the caller carries on.
template <class Grid>
void PlaceGrid(Grid& grid)
{
    GridMetrics metrics;
    // The command table test expects command 34383 to turn the grid around, so the grid is made
    // transposable here.
    metrics.transposable = 1;
    const std::string unnamed; // nothing is stored
    ASSERT_TRUE(grid.CreateGrid(&metrics, kColumns, kRows, &unnamed, 24, nullptr));
    // The size comes before the layout, so the layout works with the final window. At 500 by 600
    // the whole grid fits: 11 columns of 35 end at 385 and 21 rows of 22 at 462, so nothing has to
    // scroll.
    grid.resize(500, 600);
    grid.RecalcLayout(false);
}

// The order of the members matters. They are built from top to bottom, so the log and the
// application exist before the first widget, and destroyed in reverse, so the grids go before the
// frame's hooks and the hooks before the nodes.
class WorkshopGridViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::RegisterStandInProducts();
        for (uint32_t i = 0; i < 4; ++i)
            nodes.push_back(std::make_unique<standin::StandInNode>(standin::kWorkgroupKind, 100 + i));
        // Model rows 0 to 9 have nodes, 10 and on have none.
        for (int32_t row = 0; row < 10; ++row)
            grid.rowNodes[row] = Node(row % 2);
        // Rows share nodes 0 and 1 in turn, while the headers have nodes of their own. The node a
        // test gets back therefore tells which lookup answered: 2 means the column header, 3 the
        // row header. The corner keeps its null.
        grid.columnHeaderNode = Node(2);
        grid.rowHeaderNode = Node(3);
        PlaceGrid(grid);
        PlaceGrid(plain);
        grid.layouts = 0;
    }

    CXNode* Node(size_t i) { return nodes[i].get(); }

    // Ctrl+clicks whose first range ends first in the chain: {display column, anchor row, moving row}.
    void SelectChain(const std::vector<std::array<int32_t, 3>>& spans)
    {
        // Each chain starts from nothing, so ranges of an earlier case cannot mix in.
        grid.ClearSelection();
        // A new Ctrl+click goes to the front of the chain, so the spans are clicked from last to
        // first. For {A, B, C} the clicks are C, B, A, and A ends up as the active range.
        for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
            ASSERT_TRUE(grid.SelectCellAt((*it)[0], (*it)[1], false, false, true, 0, true));
            // The second call, with its third argument true, stretches the range from the anchor
            // to the moving row, as a Shift+click does. The moving row may lie above the anchor.
            // For a single cell the step is left out.
            if ((*it)[2] != (*it)[1]) {
                ASSERT_TRUE(grid.SelectCellAt((*it)[0], (*it)[2], true, false, true, 0, true));
            }
        }
    }

    CaptureLogFirst log; // assertion reports are read from the log
    // A reference to the shared application, touched here because Qt needs a QApplication before
    // any widget, and both grids are widgets built further down.
    QApplication& app = TestQtApp();
    std::vector<std::unique_ptr<standin::StandInNode>> nodes;
    RecordingFrame frame;
    NodeGrid grid;
    PlainGrid plain;
};

TEST_F(WorkshopGridViewTest, TheSelectedNodeFollowsTheKindOfSelection)
{
    struct Case {
        const char* what;
        bool multiCell;
        int32_t column, row;
        GridCellKind kind;
        bool wholeRows, wholeColumns;
        int expected; // index of the node, -1: none
    };
    // The flags matter as much as the kind. A column header alone gives its node, but with the
    // whole column selected it gives none; a whole row gives the row header's node, but not when
    // several cells are selected. The corner expects none because cornerNode stays null.
    const Case cases[] = {
        {"data cell with a node", false, 3, 1, GCK_Data, false, false, 1},
        {"data cell without a node", false, 3, 12, GCK_Data, false, false, -1},
        {"column header", false, 3, 0, GCK_ColumnHeader, false, false, 2},
        {"whole row through its header", false, 0, 4, GCK_RowHeader, true, false, 3},
        {"corner", false, 0, 0, GCK_Corner, false, false, -1},
        {"two cells", true, 3, 1, GCK_Data, false, false, -1},
        {"two rows through their header", true, 0, 4, GCK_RowHeader, true, false, -1},
        {"whole column", false, 3, 0, GCK_ColumnHeader, false, true, -1},
        {"whole grid", false, 0, 0, GCK_Corner, true, true, -1},
        {"no cell", false, 0, 0, GCK_None, false, false, -1},
    };
    for (const Case& c : cases) {
        grid.SelectCell(true, false, 0, 0, GCK_Data, false, false, 0); // a node before
        // Each case starts from a real node, so an expected null shows that the selection took the
        // node away and is not just left over from the case before.
        ASSERT_NE(grid.GetSelectedNode(), nullptr);
        grid.SelectCell(true, c.multiCell, c.column, c.row, c.kind, c.wholeRows, c.wholeColumns, 0);
        EXPECT_EQ(grid.GetSelectedNode(), c.expected < 0 ? nullptr : Node(static_cast<size_t>(c.expected)))
            << c.what;
    }
    // No selection at all gives none, whatever the cell.
    grid.SelectCell(false, false, 3, 1, GCK_Data, false, false, 0);
    EXPECT_EQ(grid.GetSelectedNode(), nullptr);
}

TEST_F(WorkshopGridViewTest, ClicksResolveTheirNodesAndASelectionWithoutACellIsLogged)
{
    // Display cells: data (2, 2) is model row 1, the row header (0, 5) model row 4.
    ASSERT_TRUE(grid.SelectCellAt(2, 2, false, false, false, 0, true));
    EXPECT_EQ(grid.GetSelectedNode(), Node(1));
    ASSERT_TRUE(grid.SelectCellAt(3, 2, true, false, false, 0, true));
    EXPECT_EQ(grid.GetSelectedNode(), nullptr) << "two cells";
    ASSERT_TRUE(grid.SelectCellAt(0, 5, false, false, false, 0, true));
    // Model row 4 has node 0 in the map, so node 3 shows that a whole row is resolved through the
    // row header and not through its cells.
    EXPECT_EQ(grid.GetSelectedNode(), Node(3)) << "a whole row";
    ASSERT_TRUE(grid.SelectCellAt(3, 0, false, false, false, 0, true));
    EXPECT_EQ(grid.GetSelectedNode(), nullptr) << "a whole column";

    CaptureLog();
    // Without this the detail line of the UI would be filtered out and the search below would find
    // nothing.
    LetThrough(DF_UI, DL_DETAIL);
    grid.SelectCell(true, false, 0, 0, GCK_None, false, false, 0);
    EXPECT_EQ(LinesContaining("CWorkshopGridView::SetSelectedNode() m_pSelectedNode =: 0x00000000").size(), 1u);
    // Not for a cell that resolves, with or without a node.
    grid.SelectCell(true, false, 3, 12, GCK_Data, false, false, 0);
    // The search text is now only the prefix, so a line for any node value would count. The total
    // staying at one shows that the second selection wrote none, although model row 12 has no node
    // either.
    EXPECT_EQ(LinesContaining("CWorkshopGridView::SetSelectedNode()").size(), 1u);
}

TEST_F(WorkshopGridViewTest, TheOtherViewsSeeTheNewAndTheOldNodeAndBothAreEqualAfterwards)
{
    grid.SelectCell(true, false, 3, 0, GCK_Data, false, false, 0);
    // The last argument is the silent flag. The 1 here comes back as silent in the record, and the
    // two calls with 0 come back as not silent.
    grid.SelectCell(true, false, 3, 1, GCK_Data, false, false, 1);
    grid.SelectCell(true, true, 3, 1, GCK_Data, false, false, 0);
    ASSERT_EQ(grid.otherViews.size(), 3u);
    const OtherViewsCall& first = grid.otherViews[0];
    EXPECT_EQ(first.node, Node(0));
    EXPECT_EQ(first.selected, Node(0));
    // The first selection has no predecessor. After that, each call sees the node of the one
    // before: 0 when 1 is selected, then 1 when the node is dropped.
    EXPECT_EQ(first.previous, nullptr);
    const OtherViewsCall& second = grid.otherViews[1];
    EXPECT_EQ(second.node, Node(1));
    EXPECT_EQ(second.selected, Node(1));
    EXPECT_EQ(second.previous, Node(0));
    EXPECT_TRUE(second.silent);
    const OtherViewsCall& third = grid.otherViews[2];
    EXPECT_EQ(third.node, nullptr);
    EXPECT_EQ(third.previous, Node(1));
    EXPECT_FALSE(third.silent);
    EXPECT_EQ(grid.GetSelectedNode(), nullptr);
    EXPECT_EQ(grid.GetPreviousSelectedNode(), nullptr);

    grid.SelectCell(true, false, 3, 1, GCK_Data, false, false, 0);
    EXPECT_EQ(grid.GetSelectedNode(), Node(1));
    // Once the other views have been told, the previous node catches up with the selected one.
    // Code that needs the old node has to read it inside UpdateOtherViews.
    EXPECT_EQ(grid.GetPreviousSelectedNode(), Node(1));
}

TEST_F(WorkshopGridViewTest, EverySelectionChangeHandsTheGridToTheFrameUnlessSilent)
{
    // Starts the count at zero, whatever placing the two grids has already handed over.
    frame.sources.clear();
    grid.SelectCell(true, false, 3, 1, GCK_Data, false, false, 0);
    grid.SelectCell(false, false, 0, 0, GCK_None, false, false, 1);
    ASSERT_EQ(frame.sources.size(), 2u);
    EXPECT_EQ(frame.sources[0].window, &grid);
    EXPECT_EQ(frame.sources[0].source, static_cast<IPropertiesSelectionSource*>(&grid));
    EXPECT_TRUE(frame.sources[0].notify);
    // The frame gets the opposite of the silent flag: SelectCell was called with 1, so notify is
    // false. The source itself is handed over in both cases.
    EXPECT_FALSE(frame.sources[1].notify);

    // Without a frame nothing is handed over and nothing breaks.
    ClearGridShellHooks(&frame);
    grid.SelectCell(true, false, 3, 1, GCK_Data, false, false, 0);
    EXPECT_EQ(frame.sources.size(), 2u);
    EXPECT_EQ(grid.GetSelectedNode(), Node(1));
}

TEST_F(WorkshopGridViewTest, ValidateSelectionLeavesDisjointSpansFromTheBottomUpAndNoNode)
{
    // Display rows: model rows 0-1, 5-7 and 6-8 (overlapping), 9 (touching 8).
    SelectChain({{2, 1, 2}, {3, 6, 8}, {4, 7, 9}, {5, 10, 10}});
    // This sets the node through the current cell and leaves the chain alone, so validation has
    // both a node to drop and four ranges to tidy.
    grid.SelectCell(true, false, 3, 1, GCK_Data, false, false, 0);
    ASSERT_NE(grid.GetSelectedNode(), nullptr);
    EXPECT_TRUE(grid.ValidateSelection());
    EXPECT_EQ(grid.GetSelectedNode(), nullptr);
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (const GridSelectionRange* r = grid.Selection().ActiveRange(); r != nullptr; r = r->next.get())
        spans.emplace_back(r->topLeft.row, r->bottomRight.row);
    // In display rows, 6-8 and 7-9 overlap and become 6-9. Row 10 only touches row 9 and stays a
    // range of its own. The lowest span comes first, which lets row-wise work such as deleting run
    // upwards without shifting the rows still to come.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{10, 10}, {6, 9}, {1, 2}};
    EXPECT_EQ(spans, expected);

    // The row nodes after validation follow that order, duplicates kept, and
    // are appended to what the vector held.
    std::vector<CXNode*> collected = {Node(2)};
    // The chain is built again because the validation above has rewritten it, and this part has to
    // see validation triggered through the second argument.
    SelectChain({{2, 1, 2}, {3, 6, 8}, {4, 7, 9}, {5, 10, 10}});
    grid.AppendSelectedRowNodes(&collected, true);
    // Model rows 9, then 5-8, then 0-1; a row without a node adds nothing.
    const std::vector<CXNode*> validated = {Node(2), Node(1), Node(1), Node(0), Node(1), Node(0), Node(0),
                                            Node(1)};
    // Traced by hand: the old entry 2, then row 9 gives 1, rows 5-8 give 1, 0, 1, 0, and rows 0-1
    // give 0, 1. Eight entries in total.
    EXPECT_EQ(collected, validated);
}

TEST_F(WorkshopGridViewTest, RowNodesComeInChainOrderWithoutValidating)
{
    SelectChain({{2, 1, 2}, {3, 2, 3}, {4, 11, 13}});
    // Selecting has already asked for row nodes, in the clicked columns; only the asks made while
    // collecting are of interest.
    grid.rowNodeAsks.clear();
    std::vector<CXNode*> collected;
    grid.AppendSelectedRowNodes(&collected, false);
    // Model rows 0-1, then 1-2 again, then 10-12 which have no nodes.
    const std::vector<CXNode*> expected = {Node(0), Node(1), Node(1), Node(0)};
    EXPECT_EQ(collected, expected);
    EXPECT_EQ(grid.GetSelection(), expected);
    std::vector<CXNode*> viaMessage;
    // The return value is 0 although four nodes were delivered, so callers have to look at the
    // list and not at the result.
    EXPECT_EQ(grid.GetSelectedNodes(&viaMessage), 0);
    EXPECT_EQ(viaMessage, expected);
    // The chain is left as it was.
    EXPECT_EQ(grid.Selection().ActiveRange()->topLeft.row, 1);
    // Each row is asked for in column 0.
    for (const auto& [column, row] : grid.rowNodeAsks)
        EXPECT_EQ(column, 0) << row;
    // A null list has to be accepted, even when validation is asked for.
    grid.AppendSelectedRowNodes(nullptr, true);
}

TEST_F(WorkshopGridViewTest, TheFirstRangesFirstRowDecidesWhetherARowNodeIsSelected)
{
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 3>> chain;
        bool expected;
    };
    // What counts is the top row of the first range, not the row clicked first. Anchored at
    // display row 12 and stretched up to 10, the range starts at model row 9, which has a node.
    // Display row 12 alone is model row 11, which has none.
    const Case cases[] = {
        {"one cell on a row with a node", {{2, 3, 3}}, true},
        {"a span starting on a row with a node", {{2, 10, 12}}, true},
        {"a span ending on a row with a node", {{2, 12, 10}}, true},
        {"a row without a node", {{2, 12, 12}}, false},
        {"only the first range counts", {{2, 12, 12}, {3, 2, 2}}, false},
        {"the first range counts even before others", {{2, 2, 2}, {3, 12, 12}}, true},
        {"a whole row with a node", {{0, 4, 4}}, true},
    };
    for (const Case& c : cases) {
        SelectChain(c.chain);
        EXPECT_EQ(grid.HasSelectedRowNode(), c.expected) << c.what;
    }
    grid.ClearSelection();
    EXPECT_FALSE(grid.HasSelectedRowNode());
}

TEST_F(WorkshopGridViewTest, TheHelpQuestionAnswersTheKindWordAndTheNode)
{
    struct Case {
        uint16_t viewKind;
        bool node;
        uint32_t expected;
    };
    // Kinds 0 and 5 answer 1 as soon as a node is selected and their own number otherwise. Kind 30
    // answers 30 either way, yet the node is still handed out.
    const Case cases[] = {{0, true, 1}, {0, false, 0}, {5, true, 1}, {5, false, 5}, {30, true, 30}, {30, false, 30}};
    for (const Case& c : cases) {
        grid.SetViewKind(c.viewKind);
        grid.SelectCell(true, false, 3, c.node ? 1 : 12, GCK_Data, false, false, 0);
        // Starts with an address that is no node, so a call that forgot to write the result would
        // show up even where null is expected.
        const void* node = &grid;
        IPaneCommandTarget& target = grid;
        EXPECT_EQ(target.GetViewType(node), c.expected) << c.viewKind << " " << c.node;
        EXPECT_EQ(node, c.node ? Node(1) : nullptr);
        EXPECT_EQ(target.GetSelectedNode(), c.node ? Node(1) : nullptr);
        EXPECT_EQ(grid.QuerySelectedNode(true), grid.QuerySelectedNode(false));
    }
}

TEST_F(WorkshopGridViewTest, APlainViewsMenuHoldsOnlyTheAccessItemsAndOnlyAtTheTwoTopLevels)
{
    const std::vector<MenuItem> access = {MenuItem::Separator(), MenuItem(51675, 3069), MenuItem(51676, 3070)};
    struct Case {
        uint32_t userMode;
        bool shown;
    };
    const Case cases[] = {
        {0x1000000, false}, {0x2000000, false}, {0x4000000, false}, {0x8000000, true}, {0x10000000, true},
    };
    plain.show();
    // The click is sent to a real window, so the test waits until it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    for (const Case& c : cases) {
        // Built inside the loop, so each case puts the old mode back before the next one sets its
        // own.
        const UserModeScope mode(c.userMode);
        ContextMenuItems().assign(3, MenuItem(1, 1)); // an earlier menu's items go
        frame.menus.clear();
        QTest::mouseClick(plain.viewport(), Qt::RightButton, {}, CellPoint(3, 4));
        ASSERT_EQ(frame.menus.size(), 1u) << std::hex << c.userMode;
        EXPECT_EQ(frame.menus[0], c.shown ? access : std::vector<MenuItem>{}) << std::hex << c.userMode;
        EXPECT_EQ(frame.menuWindows[0], plain.viewport());
        // The point arrives in viewport coordinates, exactly as clicked; turning it into a screen
        // position is left to the frame.
        EXPECT_EQ(frame.menuPoints[0], CellPoint(3, 4));
        EXPECT_TRUE(frame.nodeMenuAsks.empty());
    }
    // The right button selected the cell under it first.
    EXPECT_TRUE(plain.Selection().IsDisplayCellSelected(3, 4));
}

TEST_F(WorkshopGridViewTest, TheMenuStartsWithTheSelectedNodesItemsOrDeleteForARowNode)
{
    // At this level the access items are left out, so the lists below hold nothing but the node's
    // items or Delete.
    const UserModeScope mode(0x1000000);
    // One cell with a node: its items, asked for a single selection.
    SelectChain({{2, 2, 2}});
    ASSERT_EQ(grid.GetSelectedNode(), Node(1));
    std::vector<MenuItem> items;
    grid.GetContextMenuItems(items);
    EXPECT_EQ(items, (std::vector<MenuItem>{MenuItem(40960, 100)}));
    ASSERT_EQ(frame.nodeMenuAsks.size(), 1u);
    EXPECT_EQ(frame.nodeMenuAsks[0], std::make_pair(Node(1), true));

    // Two ranges: the node of the active range, asked for several.
    SelectChain({{2, 2, 2}, {3, 5, 5}});
    items.clear();
    grid.GetContextMenuItems(items);
    ASSERT_EQ(frame.nodeMenuAsks.size(), 2u);
    // The second range lies on model row 4, whose node is 0. Getting node 1 shows that the active
    // range decides, and false tells the frame that more than one range is selected.
    EXPECT_EQ(frame.nodeMenuAsks[1], std::make_pair(Node(1), false));

    // Two cells of a row with a node: no node, so Delete.
    SelectChain({{2, 2, 2}});
    ASSERT_TRUE(grid.SelectCellAt(3, 2, true, false, false, 0, true));
    ASSERT_EQ(grid.GetSelectedNode(), nullptr);
    items.clear();
    grid.GetContextMenuItems(items);
    // Two cells leave no selected node, but the range still starts on a row that has one, so
    // Delete is offered and the frame is not asked.
    EXPECT_EQ(items, (std::vector<MenuItem>{MenuItem(51815, 1248)}));

    // The Edit menu asks for the same node items; without a list, nothing.
    SelectChain({{2, 2, 2}});
    items.clear();
    EXPECT_TRUE(grid.GetEditMenuItems(&items));
    EXPECT_EQ(items, (std::vector<MenuItem>{MenuItem(40960, 100)}));
    EXPECT_FALSE(grid.GetEditMenuItems(nullptr));
    items.clear();
    static_cast<IPaneCommandTarget&>(grid).GetEditMenuItems(items);
    EXPECT_EQ(items.size(), 1u);
}

TEST_F(WorkshopGridViewTest, AGoneNodeOffersNoItemsAndASequencerEntryUpdatesTheOtherViews)
{
    const UserModeScope mode(0x1000000);
    auto sequencer = std::make_unique<standin::StandInNode>(WorkshopGridRules::kColourSequencerSubFamily, 200);
    ASSERT_EQ(sequencer->GetSubFamily(), WorkshopGridRules::kColourSequencerSubFamily);
    grid.rowNodes[1] = sequencer.get();
    SelectChain({{2, 2, 2}});
    ASSERT_EQ(grid.GetSelectedNode(), sequencer.get());
    // Selecting the node has already told the other views once. Cleared here, the list shows only
    // the call that building the menu makes.
    grid.otherViews.clear();
    std::vector<MenuItem> items;
    EXPECT_TRUE(grid.AddSelectedNodeMenuItems(&items));
    ASSERT_EQ(grid.otherViews.size(), 1u);
    EXPECT_EQ(grid.otherViews[0].node, sequencer.get());
    EXPECT_FALSE(grid.otherViews[0].silent);

    // An ordinary node does not.
    grid.otherViews.clear();
    SelectChain({{2, 3, 3}});
    grid.otherViews.clear();
    EXPECT_TRUE(grid.AddSelectedNodeMenuItems(&items));
    EXPECT_TRUE(grid.otherViews.empty());

    // The node goes while the grid still holds it: no items, no use.
    SelectChain({{2, 2, 2}});
    ASSERT_EQ(grid.GetSelectedNode(), sequencer.get());
    // The row loses its entry before the node is destroyed, so a later lookup cannot return the
    // dead pointer. Only the grid's own selected node still refers to it.
    grid.rowNodes.erase(1);
    sequencer.reset();
    // The grid has to notice that its node is gone before handing it to the frame. The unchanged
    // number of asks shows that the frame did not get the stale pointer.
    const size_t asks = frame.nodeMenuAsks.size();
    items.clear();
    EXPECT_FALSE(grid.AddSelectedNodeMenuItems(&items));
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(frame.nodeMenuAsks.size(), asks);
}

TEST_F(WorkshopGridViewTest, TheGridCommandsRouteByTheTableWhenExecuted)
{
    SelectChain({{2, 2, 2}});
    struct Case {
        int32_t command;
        std::vector<std::string> actions;
        int propertiesChecks; // Delete and Cut reach the frame's check
        int exportDialogs;
        bool transposes;
    };
    // Cut (51836, 57635) copies and then goes through the delete check, while Copy (51837, 57634)
    // only copies. 52011 does nothing on this route, though the window's own map exports with it.
    // 34383 stands last because transposing clears the selection the others work on.
    const Case cases[] = {
        {34384, {}, 0, 1, false},
        {51516, {"LoT"}, 0, 0, false},
        {52957, {"LoT"}, 0, 0, false},
        {51815, {}, 1, 0, false},
        {51817, {"edit"}, 0, 0, false},
        {51836, {"copy"}, 1, 0, false},
        {57635, {"copy"}, 1, 0, false},
        {51837, {"copy"}, 0, 0, false},
        {57634, {"copy"}, 0, 0, false},
        {51839, {"paste"}, 0, 0, false},
        {57637, {"paste"}, 0, 0, false},
        {52011, {}, 0, 0, false},
        {12345, {}, 0, 0, false},
        {34383, {}, 0, 0, true},
    };
    for (const Case& c : cases) {
        grid.actions.clear();
        frame.propertiesChecks = 0;
        frame.exportDialogs = 0;
        // Read for each case, as the expected state is relative to it: only 34383 may flip it.
        const bool transposed = grid.IsTransposed();
        // Asking runs nothing.
        EXPECT_EQ(grid.OnGridCommand(c.command, 0), 0) << c.command;
        EXPECT_TRUE(grid.actions.empty()) << c.command;
        EXPECT_EQ(grid.IsTransposed(), transposed) << c.command;
        // The second argument decides: 0 above only asked, 1 executes.
        grid.OnGridCommand(c.command, 1);
        EXPECT_EQ(grid.actions, c.actions) << c.command;
        EXPECT_EQ(frame.propertiesChecks, c.propertiesChecks) << c.command;
        EXPECT_EQ(frame.exportDialogs, c.exportDialogs) << c.command;
        EXPECT_EQ(grid.IsTransposed(), c.transposes ? !transposed : transposed) << c.command;
    }
    // The frame's forwarded commands execute.
    grid.actions.clear();
    // Here the 0 does not mean asking, as it does for OnGridCommand; the copy is carried out.
    grid.OnForwardCommand(51837, 0);
    EXPECT_EQ(grid.actions, (std::vector<std::string>{"copy"}));

    // The context menu at the current cell (transposing cleared the selection).
    SelectChain({{2, 2, 2}});
    frame.menus.clear();
    grid.OnGridCommand(52885, 1);
    EXPECT_EQ(frame.menus.size(), 1u);
}

TEST_F(WorkshopGridViewTest, TheWindowsCommandMapRoutesItsCommands)
{
    SelectChain({{2, 2, 2}});
    struct Case {
        int32_t command;
        std::vector<std::string> actions;
        int propertiesChecks;
        int exportDialogs;
    };
    // This table differs from the frame's. 52011 exports here, while 34383 and 57634 run nothing,
    // although the frame's route transposes and copies with them.
    const Case cases[] = {
        {51815, {}, 1, 0},       {51817, {"edit"}, 0, 0}, {51836, {"copy"}, 1, 0}, {51837, {"copy"}, 0, 0},
        {51839, {"paste"}, 0, 0}, {52957, {"LoT"}, 0, 0},  {52011, {}, 0, 1},       {34383, {}, 0, 0},
        {57634, {}, 0, 0},
    };
    for (const Case& c : cases) {
        grid.actions.clear();
        frame.propertiesChecks = 0;
        frame.exportDialogs = 0;
        grid.OnPaneCommand(c.command);
        EXPECT_EQ(grid.actions, c.actions) << c.command;
        EXPECT_EQ(frame.propertiesChecks, c.propertiesChecks) << c.command;
        EXPECT_EQ(frame.exportDialogs, c.exportDialogs) << c.command;
    }
    // Checked once at the end, which is enough because 34383 is the only transposing command in
    // the list and appears once.
    EXPECT_FALSE(grid.IsTransposed());
}

TEST_F(WorkshopGridViewTest, TheDisplayModeChangesOnlyThroughItsCommandsAndLaysOutOnlyOnAChange)
{
    struct Step {
        int32_t command;
        int32_t modeAfter;
        int layouts;
    };
    // Each step builds on the mode the one before left behind, so the order is part of the test: 0
    // stays 0, goes to 1, stays 1, and returns to 0.
    const Step steps[] = {
        {35000, 0, 0}, // already 0: nothing, no layout
        {35001, 1, 1},
        {35001, 1, 0},
        {35000, 0, 1},
    };
    EXPECT_EQ(grid.DisplayMode(), 0);
    for (const Step& s : steps) {
        grid.layouts = 0;
        // Taken before the command, because each executed mode command adds exactly one assertion
        // report, even when the mode stays as it is.
        const size_t asserts = AllAsserts();
        EXPECT_EQ(grid.OnGridCommand(s.command, 1), 1);
        EXPECT_EQ(AllAsserts(), asserts + 1) << s.command;
        EXPECT_EQ(grid.DisplayMode(), s.modeAfter) << s.command;
        EXPECT_EQ(grid.layouts, s.layouts) << s.command;
        // Asking answers the checked state and changes nothing.
        EXPECT_EQ(grid.OnGridCommand(35000, 0), s.modeAfter == 0 ? 1 : 0);
        // The 2 changes nothing either; like 0 it only returns the checked state. Among the values
        // used here, 1 alone executes.
        EXPECT_EQ(grid.OnGridCommand(35001, 2), s.modeAfter == 1 ? 1 : 0);
        EXPECT_EQ(grid.IsGridCommandChecked(35000, 0), s.modeAfter == 0 ? 1 : 0);
        EXPECT_EQ(grid.IsGridCommandChecked(35001, 0), s.modeAfter == 1 ? 1 : 0);
        EXPECT_EQ(grid.IsGridCommandChecked(34383, 0), 0);
        EXPECT_EQ(grid.DisplayMode(), s.modeAfter);
    }
}

TEST_F(WorkshopGridViewTest, TheAccessLevelPromptIsTheFramesAndRefusedWithoutOne)
{
    frame.accessAnswer = true;
    EXPECT_TRUE(grid.RequireAccessLevel(4, 1, 7));
    frame.accessAnswer = false;
    EXPECT_FALSE(grid.RequireAccessLevel(3, 0, 1));
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> expected = {{4, 1, 7}, {3, 0, 1}};
    EXPECT_EQ(frame.accessAsks, expected);

    ClearGridShellHooks(&frame);
    const size_t asserts = AllAsserts();
    // Without a frame nobody can be asked, so the answer is a refusal, and one assertion report is
    // written.
    EXPECT_FALSE(grid.RequireAccessLevel(1, 0, 0));
    EXPECT_EQ(AllAsserts(), asserts + 1);
}

TEST_F(WorkshopGridViewTest, ThePropertiesSourceAnswerIsNoForThePlainView)
{
    // NodeGrid overrides neither question, so both answers come from the base class. A view that
    // can supply a selection has to say so itself.
    EXPECT_FALSE(grid.CanSupplySelection());
    EXPECT_FALSE(grid.IsPropertiesSource());
}

std::unique_ptr<QMimeData> RefsData(const std::vector<uint32_t>& refs)
{
    // The data goes through the real clipboard wrapper, so the grid reads back what a drag in the
    // program would carry. The caller owns the result and checks it for null before use.
    return CClipboardDataWrapper::Get().AttachObjectRefList(refs, 0);
}

TEST_F(WorkshopGridViewTest, TheDragOverEffectKeepsAnEarlierAcceptedReference)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> refs;
        std::vector<uint32_t> accepted;
        Qt::KeyboardModifiers modifiers;
        QPoint point;
        Qt::DropAction expected;
        bool marked; // the row under the point is marked and its node selected
    };
    const QPoint overRow = CellPoint(3, 3); // model row 2
    // One accepted reference is enough for an effect, wherever it stands in the list, and Shift
    // turns the move into a copy. The last point is at y = 23 * 22 + 11 = 517, below the last row
    // but still inside the 600 high window.
    const Case cases[] = {
        {"accepted", {11}, {11}, Qt::NoModifier, overRow, Qt::MoveAction, true},
        {"accepted with Shift", {11}, {11}, Qt::ShiftModifier, overRow, Qt::CopyAction, true},
        {"refused", {11}, {}, Qt::NoModifier, overRow, Qt::IgnoreAction, false},
        {"accepted, then refused", {11, 12}, {11}, Qt::NoModifier, overRow, Qt::MoveAction, true},
        {"refused, then accepted", {12, 11}, {11}, Qt::ShiftModifier, overRow, Qt::CopyAction, true},
        // Below the last row the grid marks nothing; the view decides on the drop.
        {"below the rows", {11}, {11}, Qt::NoModifier, CellPoint(3, kRows + 3), Qt::MoveAction, false},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QMimeData> data = RefsData(c.refs);
        ASSERT_TRUE(data) << c.what;
        grid.accepted = c.accepted;
        grid.dropCalls.clear();
        grid.ClearSelection();
        // Clearing the ranges alone would leave the node of the case before; this call, with no
        // selection, takes the node away too.
        grid.SelectCell(false, false, 0, 0, GCK_None, false, false, 0);
        EXPECT_EQ(grid.DragOverObjectRefs(data.get(), c.point, c.modifiers), c.expected) << c.what;
        // While hovering, each reference is asked about, even after a refusal. A real drop stops
        // at the first one refused.
        ASSERT_EQ(grid.dropCalls.size(), c.refs.size()) << c.what;
        for (size_t i = 0; i < c.refs.size(); ++i) {
            EXPECT_EQ(grid.dropCalls[i].ref, c.refs[i]) << c.what;
            EXPECT_EQ(grid.dropCalls[i].count, c.refs.size()) << c.what;
            EXPECT_FALSE(grid.dropCalls[i].apply) << c.what;
            EXPECT_EQ(grid.dropCalls[i].flag, 0) << c.what;
        }
        // The hovered row is marked, and its node selected, only for an accepted reference.
        EXPECT_EQ(grid.Selection().IsDisplayCellSelected(5, 3), c.marked) << c.what;
        EXPECT_EQ(grid.Selection().HasSelection(), c.marked) << c.what;
        // Display row 3 is model row 2 with node 0. The mark covers the whole row, yet the node is
        // the row's own and not the row header's node 3 that a click on the header would give.
        EXPECT_EQ(grid.GetSelectedNode(), c.marked ? Node(0) : nullptr) << c.what;
    }
    // References of no run, or no references at all: nothing is asked.
    QMimeData foreign;
    foreign.setData(QStringLiteral("ObjectRefs"), QByteArray(16, '\0'));
    grid.dropCalls.clear();
    EXPECT_EQ(grid.DragOverObjectRefs(&foreign, overRow, Qt::NoModifier), Qt::IgnoreAction);
    EXPECT_TRUE(grid.dropCalls.empty());
}

TEST_F(WorkshopGridViewTest, ADropStopsAtTheFirstRefusedReferenceAndReportsIt)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> refs;
        std::vector<uint32_t> accepted;
        bool result;
        std::vector<uint32_t> asked;
    };
    // In the second case 13 would be accepted but is not asked for, because 12 before it was
    // refused. The references handled up to then have already been applied.
    const Case cases[] = {
        {"all accepted", {11, 12, 13}, {11, 12, 13}, true, {11, 12, 13}},
        {"second refused", {11, 12, 13}, {11, 13}, false, {11, 12}},
        {"first refused", {12, 11}, {11}, false, {12}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QMimeData> data = RefsData(c.refs);
        ASSERT_TRUE(data) << c.what;
        grid.accepted = c.accepted;
        // DropObjectRef stores this number when it refuses, so there is a reason for the drop to
        // report.
        grid.refusalError = 964;
        grid.dropCalls.clear();
        NodeCopier::SetLastCopyError(0);
        EXPECT_EQ(grid.DropObjectRefs(data.get(), CellPoint(3, 3)), c.result) << c.what;
        std::vector<uint32_t> asked;
        for (const NodeGrid::DropCall& call : grid.dropCalls) {
            asked.push_back(call.ref);
            EXPECT_TRUE(call.apply) << c.what;
            EXPECT_EQ(call.count, c.refs.size()) << c.what;
        }
        EXPECT_EQ(asked, c.asked) << c.what;
        // The refusal's reason was reported, which clears it.
        EXPECT_EQ(NodeCopier::LastCopyError(), 0u) << c.what;
    }
    // Dropping ends with no reason left over only when it was reported.
    grid.accepted = {11};
    grid.refusalError = 0;
    // The counterpart of the loop: with nothing refused there is no report, so a number stored
    // beforehand survives. This shows that the zero above comes from reporting and not from a
    // general reset in each drop.
    NodeCopier::SetLastCopyError(964);
    const std::unique_ptr<QMimeData> accepted = RefsData({11});
    EXPECT_TRUE(grid.DropObjectRefs(accepted.get(), CellPoint(3, 3)));
    EXPECT_EQ(NodeCopier::LastCopyError(), 964u);
    // The last copy error is shared beyond this fixture, so it is put back for the tests that
    // follow.
    NodeCopier::SetLastCopyError(0);
}

TEST_F(WorkshopGridViewTest, DragLeaveTakesTheMarkFromTheHoveredRow)
{
    const std::unique_ptr<QMimeData> data = RefsData({11});
    grid.accepted = {11};
    ASSERT_EQ(grid.DragOverObjectRefs(data.get(), CellPoint(4, 4), Qt::NoModifier), Qt::MoveAction);
    EXPECT_EQ(grid.GetSelectedNode(), Node(1));
    // The pointer is over column 4, so finding column 2 marked shows that the mark spans the row
    // and not just one cell.
    EXPECT_TRUE(grid.Selection().IsDisplayCellSelected(2, 4));
    grid.DragLeaveObjectRefs();
    EXPECT_FALSE(grid.Selection().HasSelection());
}

} // namespace
