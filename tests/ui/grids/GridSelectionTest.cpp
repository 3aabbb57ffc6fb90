// The grid's selection: what a click on each kind of cell selects, Shift and
// Ctrl steps over the chain of ranges, the step onto the cell selected last,
// refused steps, repaint against scroll-into-view, what the derived view is
// told, clipping, membership, the corner hits of a range, keyboard steps into
// the fixed area of a scrolled grid, and handing the chain out for Delete.
#include "ui/grids/GridSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/ui/grids/FakeGridSelectionHost.h"

namespace {

using Cell = GridSelectionRange::Cell;

// Flat copy of one range without its link to the next. The values stay put when a later step
// changes or frees the range they came from, so a test can compare them at leisure.
struct RangeState {
    Cell anchor, movingEnd, topLeft, bottomRight;
    bool wholeRows = false;
    bool wholeColumns = false;
};

// Follows the next links from the active range, so element 0 is the range that Shift extends and
// the oldest range comes last. With no selection ActiveRange() is null, the loop never runs and
// the result is empty.
std::vector<RangeState> Chain(const GridSelection& s)
{
    std::vector<RangeState> out;
    for (const GridSelectionRange* r = s.ActiveRange(); r; r = r->next.get())
        out.push_back({r->anchor, r->movingEnd, r->topLeft, r->bottomRight, r->wholeRows, r->wholeColumns});
    return out;
}

// One click and the single range it should leave. x and y are display cells, h and v the scroll,
// fc and fr the number of header columns and rows.
struct ClickCase {
    const char* what;
    int x, y, h, v, fc, fr;
    bool transposed;
    bool wholeRows, wholeColumns;
    // The scroll is added only along an axis where the cell lies beyond the headers. Display (4,
    // 6) at scroll 2, 3 is absolute (6, 9), while display (3, 0) at scroll 4, 2 is (7, 0), because
    // row 0 is a header and does not move.
    Cell absolute;
    // A position the range covers or not, to see the flags take effect.
    Cell probe;
    bool probeSelected;
};

// The flags speak of the display, so the transposed cases expect the same ones as the plain cases.
// With several header lines only the outermost selects whole lines: with two header rows, (3, 0)
// takes column 3 but (3, 1) only itself. In the corner the second row takes its own row instead of
// the whole grid.
const ClickCase kClickCases[] = {
    {"corner selects the whole grid", 0, 0, 3, 4, 1, 1, false, true, true, {0, 0}, {9, 17}, true},
    {"first header row: whole column", 3, 0, 0, 0, 1, 1, false, false, true, {3, 0}, {3, 19}, true},
    {"first header row, scrolled", 3, 0, 4, 2, 1, 1, false, false, true, {7, 0}, {6, 5}, false},
    {"first header column: whole row", 0, 5, 2, 2, 1, 1, false, true, false, {0, 7}, {10, 7}, true},
    {"first header column: no other row", 0, 5, 2, 2, 1, 1, false, true, false, {0, 7}, {10, 8}, false},
    {"two header rows: the first selects columns", 3, 0, 0, 0, 1, 2, false, false, true, {3, 0}, {3, 15}, true},
    {"two header rows: the second only its cell", 3, 1, 0, 0, 1, 2, false, false, false, {3, 1}, {3, 2}, false},
    {"two header rows: second corner row selects rows", 0, 1, 0, 0, 1, 2, false, true, false, {0, 1}, {8, 1}, true},
    {"two header columns: the second only its cell", 1, 5, 0, 0, 2, 1, false, false, false, {1, 5}, {2, 5}, false},
    {"data cell, scrolled", 4, 6, 2, 3, 1, 1, false, false, false, {6, 9}, {6, 9}, true},
    {"transposed: header at the left selects the row", 0, 5, 0, 0, 1, 1, true, true, false, {0, 5}, {9, 5}, true},
    {"transposed: header at the top selects the column", 3, 0, 0, 0, 1, 1, true, false, true, {3, 0}, {3, 12}, true},
};

// Each case runs on a fresh host and selection, once as the very first click and once over an
// existing range, and both must end in the same state.
TEST(GridSelectionTest, AClickSelectsByTheKindOfItsCellWithOrWithoutASelection)
{
    for (const bool hadSelection : {false, true}) {
        for (const ClickCase& c : kClickCases) {
            SCOPED_TRACE(std::string(c.what) + (hadSelection ? " (after another cell)" : " (first click)"));
            FakeGridSelectionHost host;
            host.h = c.h;
            host.v = c.v;
            host.fc = c.fc;
            host.fr = c.fr;
            host.transposed = c.transposed;
            GridSelection s(host);
            if (hadSelection) {
                // Display (5, 4) is used by no entry of the table. A case that clicked it would be
                // a step onto the cell selected last, which does nothing, and the second pass
                // would then prove nothing about replacing a selection.
                ASSERT_TRUE(s.SelectCellAt(5, 4, false, false, false, 0, true));
            }
            ASSERT_TRUE(s.SelectCellAt(c.x, c.y, false, false, false, 0, true));
            const std::vector<RangeState> chain = Chain(s);
            // Without Ctrl the earlier range at (5, 4) has to be gone, not merely pushed behind
            // the new one.
            ASSERT_EQ(chain.size(), 1u);
            EXPECT_EQ(chain[0].wholeRows, c.wholeRows);
            EXPECT_EQ(chain[0].wholeColumns, c.wholeColumns);
            EXPECT_EQ(chain[0].anchor, c.absolute);
            EXPECT_EQ(chain[0].movingEnd, c.absolute);
            EXPECT_EQ(s.LastSelectedCell(), c.absolute);
            // The probe is an absolute cell, like the anchor. Whole-line cases probe away from the
            // clicked cell, for instance (3, 19) after a click on (3, 0), which the corners alone
            // would not cover.
            EXPECT_EQ(s.IsSelected(c.probe.column, c.probe.row), c.probeSelected);
        }
    }
}

// Both clicks answer true although nothing gets selected. The result tells whether the step was
// refused, so a caller that needs a range has to ask HasSelection().
TEST(GridSelectionTest, AFirstClickOutsideTheGridOrOnTheCornerOfAnEmptyGridSelectsNothing)
{
    FakeGridSelectionHost host; // 10 columns after one header column
    GridSelection s(host);
    EXPECT_TRUE(s.SelectCellAt(12, 3, false, false, false, 0, true));
    EXPECT_FALSE(s.HasSelection());

    // The same selection can be used again because the click before left it empty. With no data
    // rows the corner has no cells to span, unlike the corner click on a filled grid.
    host.nr = 0;
    EXPECT_TRUE(s.SelectCellAt(0, 0, false, false, false, 0, true));
    EXPECT_FALSE(s.HasSelection());
}

// A click and the complete chain expected after it, first range in front.
struct Step {
    int x, y;
    bool extend, add;
    std::vector<RangeState> chain;
};

TEST(GridSelectionTest, ShiftExtendsCtrlAddsInFrontCtrlShiftExtendsTheFirstRange)
{
    FakeGridSelectionHost host;
    GridSelection s(host);
    const RangeState r13{{1, 3}, {1, 3}, {1, 3}, {1, 3}};
    // The steps share one selection, so each starts from the chain the previous one left, and
    // moving or dropping one changes what the later ones should give. No step repeats the cell of
    // the step before it, since that would be ignored.
    const Step steps[] = {
        {2, 2, false, false, {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}},
        {4, 5, true, false, {{{2, 2}, {4, 5}, {2, 2}, {4, 5}}}},
        // The corners are normalised whichever way the moving end goes.
        {1, 3, true, false, {{{2, 2}, {1, 3}, {1, 2}, {2, 3}}}},
        {6, 6, false, true, {{{6, 6}, {6, 6}, {6, 6}, {6, 6}}, {{2, 2}, {1, 3}, {1, 2}, {2, 3}}}},
        {7, 8, true, true, {{{6, 6}, {7, 8}, {6, 6}, {7, 8}}, {{2, 2}, {1, 3}, {1, 2}, {2, 3}}}},
        {5, 1,
         false,
         true,
         {{{5, 1}, {5, 1}, {5, 1}, {5, 1}}, {{6, 6}, {7, 8}, {6, 6}, {7, 8}}, {{2, 2}, {1, 3}, {1, 2}, {2, 3}}}},
        // A plain click keeps only the first range.
        {1, 3, false, false, {r13}},
    };
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        ASSERT_TRUE(s.SelectCellAt(step.x, step.y, step.extend, false, step.add, 0, true));
        const std::vector<RangeState> chain = Chain(s);
        // Stops the test on a length mismatch, as the loop below indexes both chains by the size
        // of one.
        ASSERT_EQ(chain.size(), step.chain.size());
        for (size_t r = 0; r < chain.size(); ++r) {
            EXPECT_EQ(chain[r].anchor, step.chain[r].anchor) << "range " << r;
            EXPECT_EQ(chain[r].movingEnd, step.chain[r].movingEnd) << "range " << r;
            EXPECT_EQ(chain[r].topLeft, step.chain[r].topLeft) << "range " << r;
            EXPECT_EQ(chain[r].bottomRight, step.chain[r].bottomRight) << "range " << r;
        }
    }
}

TEST(GridSelectionTest, MembershipCoversEveryRangeOfTheChain)
{
    FakeGridSelectionHost host;
    GridSelection s(host);
    // Four ranges are built, three of them with Ctrl, so most probes can only be answered by
    // looking past the first range. Column 9, added last, is the active one.
    s.SelectCellAt(2, 2, false, false, false, 0, true);
    s.SelectCellAt(1, 3, true, false, false, 0, true);  // columns 1-2, rows 2-3
    s.SelectCellAt(6, 6, false, false, true, 0, true);
    s.SelectCellAt(7, 8, true, false, true, 0, true);   // columns 6-7, rows 6-8
    s.SelectCellAt(0, 12, false, false, true, 0, true); // the whole of row 12
    s.SelectCellAt(9, 0, false, false, true, 0, true);  // the whole of column 9
    // The misses sit right beside a range or between two: (3, 3) is one column right of columns
    // 1-2, (6, 9) one row below rows 6-8, and (5, 11) one row above the whole row 12.
    const struct {
        int c, r;
        bool selected;
    } probes[] = {
        {1, 2, true}, {2, 3, true},  {3, 3, false}, {1, 4, false}, {6, 6, true},  {7, 8, true},
        {6, 9, false}, {8, 7, false}, {5, 12, true}, {10, 12, true}, {5, 11, false}, {9, 19, true},
        {9, 1, true}, {8, 19, false}, {4, 5, false},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(s.IsSelected(p.c, p.r), p.selected) << p.c << "," << p.r;
    }
    // Display cells are looked up through the current scroll.
    host.h = 2;
    // Header cells keep their fixed coordinate in the lookup: display (0, 8) becomes row 8 + 4 =
    // 12 in column 0, and display (7, 0) becomes column 7 + 2 = 9 in row 0.
    host.v = 4;
    EXPECT_TRUE(s.IsDisplayCellSelected(4, 2));  // absolute 6, 6
    EXPECT_FALSE(s.IsDisplayCellSelected(6, 6)); // absolute 8, 10
    EXPECT_TRUE(s.IsDisplayCellSelected(0, 8));  // the row header of row 12
    EXPECT_TRUE(s.IsDisplayCellSelected(7, 0));  // the header of column 9
}

TEST(GridSelectionTest, AStepOntoTheCellSelectedLastDoesNothingUntilTheSelectionIsReplaced)
{
    FakeGridSelectionHost host;
    GridSelection s(host);
    ASSERT_TRUE(s.SelectCellAt(3, 3, false, true, false, 0, true));
    host.ForgetCalls();
    // The shortcut holds for every mix of Shift and Ctrl. Ctrl in particular must not put a second
    // copy of the same cell into the chain.
    for (const bool extend : {false, true}) {
        for (const bool add : {false, true}) {
            EXPECT_TRUE(s.SelectCellAt(3, 3, extend, true, add, 0, true));
        }
    }
    // The step returns true before the host is asked for permission, and it neither paints,
    // scrolls nor notifies. Anything that needs one of these side effects cannot get it by
    // selecting the same cell again.
    EXPECT_EQ(host.canChangeCalls, 0);
    EXPECT_EQ(host.paints, 0);
    EXPECT_TRUE(host.ensureVisibleHits.empty());
    EXPECT_TRUE(host.selectCells.empty());
    EXPECT_EQ(Chain(s).size(), 1u);

    // After a clear, or a range started on another cell, the same cell selects again.
    s.ClearSelection();
    host.ForgetCalls();
    EXPECT_TRUE(s.SelectCellAt(3, 3, false, false, false, 0, true));
    EXPECT_TRUE(s.HasSelection());
    // Being asked once shows that the click went the full way. ClearSelection() has to forget the
    // last cell too, or this click would be taken for a repeat and leave the grid without a
    // selection.
    EXPECT_EQ(host.canChangeCalls, 1);
    EXPECT_FALSE(host.selectCells.empty());

    // StartSelection() replaces the range without a click, so the remembered cell (3, 3) no longer
    // describes the selection and must not swallow the next click there.
    s.StartSelection(0, 5, false, true, false);
    // Drops whatever StartSelection() reported, so the count below belongs to the click alone.
    host.ForgetCalls();
    EXPECT_TRUE(s.SelectCellAt(3, 3, false, false, false, 0, true));
    EXPECT_EQ(host.canChangeCalls, 1);
    EXPECT_TRUE(s.IsSelected(3, 3));
    EXPECT_FALSE(s.IsSelected(4, 5));
}

TEST(GridSelectionTest, ARefusedStepKeepsTheSelectionButStillRepaintsAndNotifies)
{
    FakeGridSelectionHost host;
    GridSelection s(host);
    ASSERT_TRUE(s.SelectCellAt(2, 2, false, false, false, 0, true));
    host.allowChange = false;
    // The host would report a scroll if asked. A scroll into view replaces the repaint, so the
    // single paint expected below also shows that a refused step never gets as far as scrolling.
    host.ensureScrolls = true;
    host.ForgetCalls();
    EXPECT_FALSE(s.SelectCellAt(5, 5, false, true, false, 9, true));
    ASSERT_EQ(Chain(s).size(), 1u);
    EXPECT_EQ(Chain(s)[0].anchor, (Cell{2, 2}));
    EXPECT_EQ(s.LastSelectedCell(), (Cell{2, 2}));
    EXPECT_TRUE(host.ensureVisibleHits.empty());
    EXPECT_EQ(host.paints, 1);
    ASSERT_EQ(host.selectCells.size(), 1u);
    // The notification describes the range that was kept: absolute (2, 2) is model (1, 1) after
    // one header column and one header row. The trailing 9 comes from the refused step, not from
    // the step that made the range.
    EXPECT_EQ(host.selectCells[0], (SelectCellCall{true, false, 1, 1, GCK_Data, false, false, 9}));

    // A refused first step leaves no selection.
    GridSelection empty(host);
    // This second selection shares the refusing host but has no range to fall back on, so the
    // refusal must not leave a half-started one behind.
    EXPECT_FALSE(empty.SelectCellAt(5, 5, false, false, false, 0, false));
    EXPECT_FALSE(empty.HasSelection());
}

// A scroll paints the grid anyway, so a step paints by itself only if no scroll took place. Asking
// for the scroll is not enough: with the cell already in view the host is called once and the step
// still has to paint.
TEST(GridSelectionTest, AStepThatScrollsADataCellIntoViewLeavesTheRepaintToTheScroll)
{
    const struct {
        const char* what;
        int x, y;
        bool ensureVisible, scrolls;
        size_t ensureCalls;
        int paints;
    } cases[] = {
        {"data cell scrolled into view", 4, 4, true, true, 1, 0},
        {"data cell already in view", 4, 4, true, false, 1, 1},
        {"no scrolling asked", 4, 4, false, true, 0, 1},
        {"row header never scrolls", 0, 4, true, true, 0, 1},
        {"column header never scrolls", 4, 0, true, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGridSelectionHost host;
        host.ensureScrolls = c.scrolls;
        GridSelection s(host);
        // The last argument turns the notification off, which leaves only the call made when a new
        // range starts.
        EXPECT_TRUE(s.SelectCellAt(c.x, c.y, false, c.ensureVisible, false, 0, false));
        EXPECT_EQ(host.ensureVisibleHits.size(), c.ensureCalls);
        EXPECT_EQ(host.paints, c.paints);
        EXPECT_TRUE(host.selectCells.size() <= 1u) << "only the start's clearing call, no notification";
    }
}

TEST(GridSelectionTest, TheViewHearsTheTopLeftModelCellOfTheActiveRange)
{
    // What the view is told when the selection goes away, both on ClearSelection() and just before
    // a new range replaces the old one.
    const SelectCellCall none{false, false, 0, 0, GCK_None, false, false, 0};
    for (const bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "transposed" : "plain");
        FakeGridSelectionHost host;
        host.transposed = transposed;
        host.h = 2;
        host.v = 1;
        GridSelection s(host);
        // Display (3, 6) at this scroll is absolute (5, 7), display model (4, 6).
        ASSERT_TRUE(s.SelectCellAt(3, 6, false, false, false, 7, true));
        // Order matters to a view that tracks one state: the clearing call comes first and the new
        // cell second, otherwise the view would end up with nothing selected.
        ASSERT_EQ(host.selectCells.size(), 2u);
        EXPECT_EQ(host.selectCells[0], none) << "the old chain goes first";
        // Absolute (5, 7) less one header column and one header row is (4, 6). A transposed grid
        // swaps the two, so the view hears (6, 4). The 7 at the end is the sixth argument of
        // SelectCellAt, passed on as given.
        const SelectCellCall single = transposed ? SelectCellCall{true, false, 6, 4, GCK_Data, false, false, 7}
                                                 : SelectCellCall{true, false, 4, 6, GCK_Data, false, false, 7};
        EXPECT_EQ(host.selectCells[1], single);

        // Extending towards the top-left: the corner is the new top-left.
        ASSERT_TRUE(s.SelectCellAt(2, 4, true, false, false, 3, true));
        // Display (2, 4) is absolute (4, 5), up and left of the anchor (5, 7), so the reported
        // corner is the moving end: model (3, 4), or (4, 3) transposed. The second field is now
        // true because the range spans more than one cell.
        const SelectCellCall multi = transposed ? SelectCellCall{true, true, 4, 3, GCK_Data, false, false, 3}
                                                : SelectCellCall{true, true, 3, 4, GCK_Data, false, false, 3};
        EXPECT_EQ(host.selectCells.back(), multi);

        // A row header of the display: kinds are told in model terms, flags in display terms.
        ASSERT_TRUE(s.SelectCellAt(0, 4, false, false, false, 0, true));
        const SelectCellCall header = transposed ? SelectCellCall{true, false, 4, 0, GCK_ColumnHeader, true, false, 0}
                                                 : SelectCellCall{true, false, 0, 4, GCK_RowHeader, true, false, 0};
        EXPECT_EQ(host.selectCells.back(), header);

        host.ForgetCalls();
        EXPECT_TRUE(s.ClearSelection());
        ASSERT_EQ(host.selectCells.size(), 1u);
        EXPECT_EQ(host.selectCells[0], none);
        // True means there was something to clear, so the second call answers false. The last cell
        // is back at (-1, -1), the state in which the next click on any cell counts as new.
        EXPECT_FALSE(s.ClearSelection());
        EXPECT_EQ(s.LastSelectedCell(), (Cell{-1, -1}));
    }
}

struct RangeShape {
    Cell topLeft, bottomRight;
    bool wholeRows = false;
    bool wholeColumns = false;
};

// Builds a range that belongs to no selection; the caller owns it and passes a plain pointer to
// the queries. The anchor is set before ExtendTo(), because the corners come from both ends.
std::unique_ptr<GridSelectionRange> Range(const RangeShape& shape)
{
    auto r = std::make_unique<GridSelectionRange>();
    r->anchor = shape.topLeft;
    r->ExtendTo(shape.bottomRight);
    r->wholeRows = shape.wholeRows;
    r->wholeColumns = shape.wholeColumns;
    return r;
}

// Clipping works on the corners and the flags together: a whole-line flag first stretches the
// range over the grid, then the bounds cut it. Rows 4-6 with first selectable column 1 give
// columns 1 to 10, though both corners lie in column 0.
TEST(GridSelectionTest, TheSelectionRectangleIsClippedToTheGridAndItsSelectableLines)
{
    const struct {
        const char* what;
        Cell topLeft, bottomRight;
        bool wholeRows, wholeColumns;
        int firstColumn, firstRow;
        // Left, top, right, bottom, with the last column and row included: the full grid ends at
        // 10, 20, not one past it.
        GridRect rect;
    } cases[] = {
        {"inside the grid", {2, 3}, {5, 7}, false, false, 0, 0, {2, 3, 5, 7}},
        {"whole rows reach the last column", {0, 4}, {0, 6}, true, false, 0, 0, {0, 4, 10, 6}},
        {"whole rows from the first selectable column", {0, 4}, {0, 6}, true, false, 1, 0, {1, 4, 10, 6}},
        {"whole columns reach the last row", {3, 0}, {3, 0}, false, true, 0, 1, {3, 1, 3, 20}},
        {"the whole grid", {0, 0}, {0, 0}, true, true, 0, 0, {0, 0, 10, 20}},
        {"the whole grid without headers", {0, 0}, {0, 0}, true, true, 1, 1, {1, 1, 10, 20}},
        {"past the last column and row", {4, 5}, {14, 25}, false, false, 0, 0, {4, 5, 10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGridSelectionHost host; // last display column 10, last display row 20
        host.firstSelectableColumn = c.firstColumn;
        host.firstSelectableRow = c.firstRow;
        GridSelection s(host);
        const auto range = Range({c.topLeft, c.bottomRight, c.wholeRows, c.wholeColumns});
        GridRect rect;
        ASSERT_TRUE(s.GetSelectionRect(range.get(), &rect));
        EXPECT_EQ(rect, c.rect);
    }
    FakeGridSelectionHost host;
    GridSelection s(host);
    GridRect rect;
    // With nothing selected ActiveRange() is null, and the query answers false instead of giving
    // an empty rectangle.
    EXPECT_FALSE(s.GetSelectionRect(s.ActiveRange(), &rect));
}

TEST(GridSelectionTest, RangeHitsAreResolvedWithoutScrollingAndDataHitsStayOutOfTheHeaders)
{
    FakeGridSelectionHost host;
    // The scroll is set away from zero on purpose: hits that picked up the current scroll would
    // show 5 and 3 where the checks below expect 0.
    host.h = 5;
    host.v = 3;
    GridSelection s(host);
    GridCellHit first, last;

    const auto rows = Range({{0, 4}, {0, 6}, true, false});
    ASSERT_TRUE(s.GetRangeHits(rows.get(), &first, &last));
    EXPECT_EQ(first.kind, GCK_RowHeader);
    EXPECT_EQ(first.horizontalScroll, 0);
    // Absolute row 4 less one header row is model row 3. The far end is stretched to column 10 by
    // the whole-rows flag, giving model column 9.
    EXPECT_EQ(first.modelRow, 3);
    EXPECT_EQ(last.kind, GCK_Data);
    EXPECT_EQ(last.modelColumn, 9);
    EXPECT_EQ(last.modelRow, 5);
    EXPECT_FALSE(s.GetRangeHits(nullptr, &first, &last));

    // Header lines are cut off at the start of the range, so whole row 4 begins at (1, 4). The far
    // end differs by axis: a range ending in the header column has no data hits at all, while one
    // ending in the header rows is raised, rows 0-1 becoming row 2 when two rows are headers.
    const struct {
        const char* what;
        int fc, fr;
        RangeShape range;
        bool refuse;
        bool ok;
        Cell first, last;
    } cases[] = {
        {"refused", 1, 1, {{2, 2}, {3, 3}, false, false}, true, false, {}, {}},
        {"ends inside the header column", 1, 1, {{0, 4}, {0, 6}, false, false}, false, false, {}, {}},
        {"whole rows start at the first data column", 1, 1, {{0, 4}, {0, 6}, true, false}, false, true,
         {1, 4}, {10, 6}},
        {"whole columns start at the first data row", 1, 1, {{3, 0}, {3, 0}, false, true}, false, true,
         {3, 1}, {3, 20}},
        {"the whole grid", 1, 1, {{0, 0}, {0, 0}, true, true}, false, true, {1, 1}, {10, 20}},
        {"a header row alone is raised to the first data row", 1, 2, {{3, 0}, {4, 1}, false, false}, false,
         true, {3, 2}, {4, 2}},
        {"data already", 2, 1, {{3, 3}, {4, 5}, false, false}, false, true, {3, 3}, {4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.fc = c.fc;
        host.fr = c.fr;
        const auto range = Range(c.range);
        ASSERT_EQ(s.GetDataRangeHits(range.get(), c.refuse, &first, &last), c.ok);
        // After a false answer the hits mean nothing here; the two variables are shared by all
        // cases and may still hold the previous one's values.
        if (!c.ok)
            continue;
        EXPECT_EQ((Cell{first.absoluteColumn, first.absoluteRow}), c.first);
        EXPECT_EQ((Cell{last.absoluteColumn, last.absoluteRow}), c.last);
        EXPECT_EQ(first.kind, GCK_Data);
        EXPECT_EQ(first.horizontalScroll, 0);
        EXPECT_EQ(first.verticalScroll, 0);
    }
    // Puts back one header line each way, so the last check fails for lack of a range and not
    // because of the final case's header counts.
    host.fc = host.fr = 1;
    EXPECT_FALSE(s.GetDataRangeHits(s.ActiveRange(), false, &first, &last)) << "no selection";
}

TEST(GridSelectionTest, AKeyboardStepIntoTheFixedAreaOfAScrolledGridScrollsBackInstead)
{
    // Click (1, 5) at scroll 3 selects absolute column 4. A step left would land on the header at
    // display 0, so it goes to column 3 instead, with a hit built for scroll 2, where column 3 is
    // display 1. Going right from the header would reach column 4 at the old scroll; it starts at
    // column 1 with scroll 0.
    const struct {
        const char* what;
        int h, v;
        Cell click; // display cell selected first, at this scroll
        Cell to;    // the step
        bool extend;
        Cell anchor, movingEnd;
        int hitH, hitV; // the scroll the step's hit was built with
    } cases[] = {
        {"left from the first scrolling column", 3, 0, {1, 5}, {0, 5}, false, {3, 5}, {3, 5}, 2, 0},
        {"left, extending", 3, 0, {1, 5}, {0, 5}, true, {4, 5}, {3, 5}, 2, 0},
        {"right from the row header starts at column 1", 3, 0, {0, 5}, {1, 5}, false, {1, 5}, {1, 5}, 0, 0},
        {"up from the first scrolling row", 0, 4, {2, 1}, {2, 0}, false, {2, 4}, {2, 4}, 0, 3},
        {"down from the column header starts at row 1", 0, 4, {2, 0}, {2, 1}, false, {2, 1}, {2, 1}, 0, 0},
        {"not scrolled: the header is selected", 0, 0, {1, 5}, {0, 5}, false, {0, 5}, {0, 5}, 0, 0},
        {"within the scrolling columns", 3, 0, {3, 5}, {2, 5}, false, {5, 5}, {5, 5}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGridSelectionHost host;
        host.h = c.h;
        host.v = c.v;
        GridSelection s(host);
        ASSERT_TRUE(s.SelectCellAt(c.click.column, c.click.row, false, false, false, 0, true));
        // Forgets the opening click, so the scroll requests and notifications checked below come
        // from MoveTo() alone.
        host.ForgetCalls();
        EXPECT_TRUE(s.MoveTo(c.to.column, c.to.row, c.extend));
        ASSERT_TRUE(s.HasSelection());
        EXPECT_EQ(s.ActiveRange()->anchor, c.anchor);
        EXPECT_EQ(s.ActiveRange()->movingEnd, c.movingEnd);
        const bool header = c.movingEnd.column == 0 || c.movingEnd.row == 0;
        // A header cell is never scrolled into view, so only steps that end on data have a hit to
        // compare. The unscrolled case, which ends in column 0, is left out here.
        if (!header) {
            ASSERT_EQ(host.ensureVisibleHits.size(), 1u);
            EXPECT_EQ(host.ensureVisibleHits[0].horizontalScroll, c.hitH);
            EXPECT_EQ(host.ensureVisibleHits[0].verticalScroll, c.hitV);
        }
        EXPECT_FALSE(host.selectCells.empty()) << "keyboard steps notify";
    }
}

TEST(GridSelectionTest, AStepFromAMovingEndScrolledOutOfViewLandsOnTheFirstScrollingColumn)
{
    FakeGridSelectionHost host;
    GridSelection s(host);
    ASSERT_TRUE(s.SelectCellAt(1, 5, false, false, false, 0, true)); // absolute column 1
    host.h = 3;
    // Absolute column 1 less scroll 3 gives -2. The display position of a moving end can therefore
    // be negative, and callers that step from it pass such a value on to MoveTo().
    const Cell end = s.MovingEndDisplay();
    EXPECT_EQ(end, (Cell{-2, 5}));
    EXPECT_TRUE(s.MoveTo(end.column, end.row + 1, false));
    EXPECT_EQ(s.ActiveRange()->anchor, (Cell{1, 6}));
    // A negative display column must not pass for the row header, which would turn the step into a
    // whole-row selection.
    EXPECT_EQ(s.ActiveRange()->wholeRows, false);
}

TEST(GridSelectionTest, ADraggedObjectMarksTheWholeRowUnderItOrClearsOutsideTheGrid)
{
    // Bounds are tested after adding the scroll: display column 8 would fit, but at scroll 3 it is
    // column 11, past the last column 10. Display (7, 18) at scroll 3, 2 is exactly the last cell
    // (10, 20) and still counts.
    const struct {
        const char* what;
        int x, y, h, v;
        bool marked;
        Cell anchor;
    } cases[] = {
        {"a data cell marks its row", 4, 6, 0, 0, true, {4, 6}},
        {"scrolled", 4, 6, 3, 2, true, {7, 8}},
        {"the row header marks its row", 0, 6, 0, 0, true, {0, 6}},
        {"the last column and row", 10, 20, 0, 0, true, {10, 20}},
        {"the last column and row, scrolled", 7, 18, 3, 2, true, {10, 20}},
        {"past the last column", 11, 6, 0, 0, false, {}},
        {"past the last column, scrolled", 8, 6, 3, 0, false, {}},
        {"past the last row, scrolled", 4, 19, 0, 2, false, {}},
        {"on a header row", 4, 0, 0, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGridSelectionHost host; // 10 data columns, 20 data rows
        host.h = c.h;
        host.v = c.v;
        GridSelection s(host);
        s.SelectCellAt(2, 2, false, false, false, 0, true);
        // Two ranges are in place beforehand, so marking a row has to replace the whole chain, and
        // a position off the data rows has to clear all of it.
        s.SelectCellAt(3, 3, false, false, true, 0, true);
        host.ForgetCalls();
        EXPECT_EQ(s.SelectRowAt(c.x, c.y), c.marked);
        // One repaint either way, since dropping the old mark changes the picture as much as
        // setting a new one.
        EXPECT_EQ(host.paints, 1);
        if (!c.marked) {
            EXPECT_FALSE(s.HasSelection());
            continue;
        }
        const std::vector<RangeState> chain = Chain(s);
        ASSERT_EQ(chain.size(), 1u);
        // The anchor keeps the column under the pointer; it is the flag, not a move to column 0,
        // that makes the range cover the row.
        EXPECT_EQ(chain[0].anchor, c.anchor);
        EXPECT_TRUE(chain[0].wholeRows);
        EXPECT_FALSE(chain[0].wholeColumns);
        EXPECT_TRUE(s.IsSelected(1, c.anchor.row));
        EXPECT_FALSE(s.IsSelected(1, c.anchor.row + 1));
    }
}

TEST(GridSelectionTest, DetachHandsOutTheWholeChainAndLeavesNoSelection)
{
    FakeGridSelectionHost host;
    GridSelection s(host);
    s.SelectCellAt(2, 2, false, false, false, 0, true);
    s.SelectCellAt(4, 4, false, false, true, 0, true);
    host.ForgetCalls();
    // Ownership of all ranges moves to the caller, the range added last in front. The selection is
    // empty from here on and has forgotten its last cell, so the caller can work through the chain
    // while new clicks build another.
    std::unique_ptr<GridSelectionRange> chain = s.Detach();
    ASSERT_TRUE(chain);
    ASSERT_TRUE(chain->next);
    EXPECT_EQ(chain->anchor, (Cell{4, 4}));
    EXPECT_EQ(chain->next->anchor, (Cell{2, 2}));
    EXPECT_FALSE(chain->next->next);
    EXPECT_FALSE(s.HasSelection());
    EXPECT_FALSE(s.IsSelected(2, 2));
    EXPECT_EQ(s.LastSelectedCell(), (Cell{-1, -1}));
    // The same cell selects again at once.
    EXPECT_TRUE(s.SelectCellAt(4, 4, false, false, false, 0, true));
    EXPECT_TRUE(s.HasSelection());
}

// A chain of owning pointers destroyed the default way nests one destructor call per range, and
// 200000 levels can exhaust the stack. Clearing must take the links apart one by one.
TEST(GridSelectionTest, ALongChainOfRangesIsFreedWithoutDeepRecursion)
{
    FakeGridSelectionHost host;
    host.nc = 1000;
    host.nr = 1000;
    GridSelection s(host);
    // Columns run through 1 to 900 and rows through 1 to 223, inside the 1000 by 1000 grid. No
    // cell comes up twice, so each Ctrl step really adds a range.
    for (int i = 1; i <= 200000; ++i)
        ASSERT_TRUE(s.SelectCellAt(1 + i % 900, 1 + i / 900, false, false, true, 0, false));
    EXPECT_TRUE(s.ClearSelection());
    EXPECT_FALSE(s.HasSelection());
}

// A chain as Ctrl+click and Ctrl+Shift+click build it, the first range of the
// list becoming the first of the chain.
struct SpanStep {
    int32_t column;
    int32_t anchorRow;
    int32_t movingRow;
};

void BuildChain(GridSelection& s, const std::vector<SpanStep>& spans)
{
    // Ctrl puts each new range in front, so the list is replayed from its end to make its first
    // entry the first range of the chain.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        ASSERT_TRUE(s.SelectCellAt(it->column, it->anchorRow, false, false, true, 0, false));
        // A span of one row is complete after the first click; extending it to the same cell would
        // be ignored anyway.
        if (it->movingRow != it->anchorRow) {
            ASSERT_TRUE(s.SelectCellAt(it->column, it->movingRow, true, false, true, 0, false));
        }
    }
}

// Bottom-up order means that taking out the rows of one span leaves the row numbers of the spans
// still to come valid. Merging spans that share a row keeps that row from being handled twice.
TEST(GridSelectionTest, RowSpansAreMergedWhereTheyShareARowAndOrderedFromTheBottomUp)
{
    struct Expected {
        Cell anchor;
        Cell movingEnd;
        bool wholeRows;
    };
    struct Case {
        const char* what;
        std::vector<SpanStep> chain;
        std::vector<Expected> expected;
    };
    // Only a shared row merges: 1-3 and 4-6 stay two ranges. A merged range runs downwards in
    // column 0, whatever the direction of its parts, while an unmerged one keeps its ends. In the
    // cascade 10-12 and 3-10 share row 10 and make 3-12, which shares row 3 with 1-3 and ends as
    // 1-12.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one range stays", {{3, 2, 6}}, {{{3, 2}, {3, 6}, false}}},
        {"already bottom up", {{1, 8, 9}, {2, 4, 5}, {3, 1, 2}},
         {{{1, 8}, {1, 9}, false}, {{2, 4}, {2, 5}, false}, {{3, 1}, {3, 2}, false}}},
        {"top down is reversed", {{1, 1, 2}, {2, 4, 5}, {3, 8, 9}},
         {{{3, 8}, {3, 9}, false}, {{2, 4}, {2, 5}, false}, {{1, 1}, {1, 2}, false}}},
        {"touching spans stay apart", {{1, 1, 3}, {2, 4, 6}}, {{{2, 4}, {2, 6}, false}, {{1, 1}, {1, 3}, false}}},
        {"a moving end above its anchor keeps both", {{1, 5, 2}, {2, 9, 7}},
         {{{2, 9}, {2, 7}, false}, {{1, 5}, {1, 2}, false}}},
        {"overlap merges into column 0", {{2, 2, 5}, {3, 4, 8}}, {{{0, 2}, {0, 8}, false}}},
        {"a nested span merges", {{2, 3, 4}, {3, 9, 1}}, {{{0, 1}, {0, 9}, false}}},
        {"a shared single row merges", {{2, 6, 6}, {3, 6, 9}}, {{{0, 6}, {0, 9}, false}}},
        // The overlap only meets once the first swap has run.
        {"overlap found on a later pass", {{1, 1, 2}, {2, 8, 9}, {3, 2, 3}},
         {{{2, 8}, {2, 9}, false}, {{0, 1}, {0, 3}, false}}},
        // A merge makes a span that meets the one before it.
        {"merges cascade", {{1, 1, 3}, {2, 10, 12}, {3, 3, 10}}, {{{0, 1}, {0, 12}, false}}},
        {"the first range's flags survive a merge", {{0, 3, 5}, {2, 4, 8}}, {{{0, 3}, {0, 8}, true}}},
        {"the second range's flags go with it", {{2, 4, 8}, {0, 3, 5}}, {{{0, 3}, {0, 8}, false}}},
    };
    for (const Case& c : cases) {
        FakeGridSelectionHost host;
        GridSelection s(host);
        BuildChain(s, c.chain);
        // Reorders the selection's own chain in place. The flags of a merged range are those of
        // the part nearer the front, so column 0 rows 3-5 merged behind rows 4-8 yields a range in
        // column 0 without the whole-rows flag.
        s.OrderRowSpans();
        const std::vector<RangeState> chain = Chain(s);
        ASSERT_EQ(chain.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < chain.size(); ++i) {
            const Expected& e = c.expected[i];
            EXPECT_EQ(chain[i].anchor, e.anchor) << c.what << " range " << i;
            EXPECT_EQ(chain[i].movingEnd, e.movingEnd) << c.what << " range " << i;
            EXPECT_EQ(chain[i].wholeRows, e.wholeRows) << c.what << " range " << i;
            EXPECT_FALSE(chain[i].wholeColumns) << c.what << " range " << i;
            // The corners follow the ends, so membership covers the new span.
            EXPECT_EQ(chain[i].topLeft, (Cell{std::min(e.anchor.column, e.movingEnd.column),
                                              std::min(e.anchor.row, e.movingEnd.row)}))
                << c.what << " range " << i;
            EXPECT_EQ(chain[i].bottomRight, (Cell{std::max(e.anchor.column, e.movingEnd.column),
                                                  std::max(e.anchor.row, e.movingEnd.row)}))
                << c.what << " range " << i;
        }
    }
}

} // namespace
