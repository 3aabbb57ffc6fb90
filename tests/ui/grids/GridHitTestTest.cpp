// From a point to the cell under it: display and absolute cells, the resize
// zones at header edges and their priority, the beyond flags, scrolled, in
// agreement with the walk painting uses at every scroll position; and how far
// the bars move to bring a cell into view, transposed or not.
#include "ui/grids/GridHitTest.h"

#include <gtest/gtest.h>

#include "tests/ui/grids/TableSizes.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A grid of 30 columns and 40 rows.
TableSizes HitSizes()
{
    TableSizes sizes;
    sizes.columns = 30;
    sizes.rows = 40;
    return sizes;
}

// Left, top, right and bottom. A point at x = 300 still counts as inside and 301 is the first one
// beyond.
const GridRect kData{0, 0, 300, 200};

TEST(GridHitTestTest, PointsResolveToCellsZonesAndBeyondFlags)
{
    // Column 0 is 40 wide, the others 50 (edges 40, 90, 140, ...); row 0 is
    // 20 high, the others 18 (edges 20, 38, 56, ...).
    const struct {
        const char* what;
        int x, y, h, v;
        bool editor;
        // A zone of 1 is a column border and 2 a row border; it covers the last five pixels before
        // an edge, so x from 35 to 39 for the edge at 40. The beyond value adds 1 for right of the
        // area and 2 for below it. Absolute cells add the scroll position except in header lines:
        // with h 3 and v 5, display cell 1,1 is 4,6, but in the row header the column stays 0.
        int displayColumn, displayRow, absoluteColumn, absoluteRow, zone, beyond;
    } cases[] = {
        {"corner", 10, 10, 0, 0, false, 0, 0, 0, 0, 0, 0},
        {"five pixels left of the corner's right edge", 35, 5, 0, 0, false, 0, 0, 0, 0, 1, 0},
        {"six pixels left of it", 34, 5, 0, 0, false, 0, 0, 0, 0, 0, 0},
        {"last pixel of a header's column", 89, 3, 0, 0, false, 1, 0, 1, 0, 1, 0},
        {"column header border", 85, 3, 0, 0, false, 1, 0, 1, 0, 1, 0},
        {"column header middle", 60, 3, 0, 0, false, 1, 0, 1, 0, 0, 0},
        {"row header border", 10, 35, 0, 0, false, 0, 1, 0, 1, 2, 0},
        {"row header, six pixels above the edge", 10, 32, 0, 0, false, 0, 1, 0, 1, 0, 0},
        {"both borders: rows win", 39, 16, 0, 0, false, 0, 0, 0, 0, 2, 0},
        {"data cell edges are no borders", 89, 37, 0, 0, false, 1, 1, 1, 1, 0, 0},
        {"an editor turns the zones off", 85, 3, 0, 0, true, 1, 0, 1, 0, 0, 0},
        {"an editor turns the row zone off", 39, 16, 0, 0, true, 0, 0, 0, 0, 0, 0},
        {"scrolled data", 60, 35, 3, 5, false, 1, 1, 4, 6, 0, 0},
        {"scrolled row header", 10, 35, 3, 5, false, 0, 1, 0, 6, 2, 0},
        {"scrolled column header", 60, 3, 3, 5, false, 1, 0, 4, 0, 0, 0},
        {"on the data area's right edge", 300, 50, 0, 0, false, 6, 2, 6, 2, 0, 0},
        {"right of the data area", 301, 50, 0, 0, false, 6, 2, 6, 2, 0, 1},
        {"below the data area", 50, 201, 0, 0, false, 1, 11, 1, 11, 0, 2},
        {"right of and below it, scrolled", 301, 201, 2, 1, false, 6, 11, 8, 12, 0, 3},
    };
    TableSizes sizes = HitSizes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GridHitTest::Result r = GridHitTest::HitTestPoint(sizes, c.h, c.v, kData, c.editor, c.x, c.y);
        // Points outside the data area resolve to a cell as well, so a caller has to look at the
        // beyond value and not at found to tell them apart.
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.displayColumn, c.displayColumn);
        EXPECT_EQ(r.displayRow, c.displayRow);
        EXPECT_EQ(r.absoluteColumn, c.absoluteColumn);
        EXPECT_EQ(r.absoluteRow, c.absoluteRow);
        EXPECT_EQ(r.zone, c.zone);
        EXPECT_EQ(r.beyond, c.beyond);
    }
}

// With several header lines a border is taken in each of them, never in the data.
TEST(GridHitTestTest, EveryHeaderLineHasTheResizeZones)
{
    // x = 127 is within five pixels of the column edge at 130 and y = 55 within five of the row
    // edge at 58, so the cases differ only in whether the point lies in a header line.
    TableSizes sizes = HitSizes();
    sizes.fixedColumns = 2;
    sizes.fixedRows = 2;
    // Columns 0 and 1 are 40 wide, the others 50 (edges 40, 80, 130, 180);
    // rows 0 and 1 are 20 high, the others 18 (edges 20, 40, 58, 76).
    sizes.widths = {40, 40, 50};
    sizes.heights = {20, 20, 18};
    const struct {
        const char* what;
        int x, y, zone;
    } cases[] = {
        {"a column border in the first header row", 127, 5, 1},
        {"a column border in the second header row", 127, 30, 1},
        {"a column border in the data", 127, 50, 0},
        {"a row border in the first header column", 10, 55, 2},
        {"a row border in the second header column", 60, 55, 2},
        {"a row border in the data", 100, 55, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GridHitTest::HitTestPoint(sizes, 0, 0, kData, false, c.x, c.y).zone, c.zone);
    }
}

TEST(GridHitTestTest, NothingIsFoundPastTheLastColumnTheWalkReaches)
{
    TableSizes sizes = HitSizes(); // 250 columns end at 40 + 249 * 50
    // The area is made far wider than the columns, so it is the end of the walk and not the edge
    // of the area that stops the search.
    const GridRect wide{0, 0, 20000, 200};
    // The last column ends at 40 + 249 * 50 = 12490. That pixel is the first one past it, and
    // 12489, tested below, is the last one inside.
    const GridHitTest::Result r = GridHitTest::HitTestPoint(sizes, 0, 0, wide, false, 12490, 50);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.zone, 0);
    EXPECT_EQ(r.displayRow, 2) << "the row is still resolved";
    EXPECT_TRUE(GridHitTest::HitTestPoint(sizes, 0, 0, wide, false, 12489, 50).found);
}

TEST(GridHitTestTest, AgreesWithThePaintingWalkAtEveryScrollPosition)
{
    struct Grid {
        const char* what;
        // Each grid starts from the common sizes, and the lines below change just what its case is
        // about.
        TableSizes sizes = HitSizes();
    };
    std::vector<Grid> grids(3);
    grids[0].what = "one header line each";
    // Uneven sizes make the edges move with the scroll position. With equal ones, a walk starting
    // at the wrong column would still find the same edges.
    grids[0].sizes.widths = {40, 50, 30, 70, 20, 55, 45};
    grids[0].sizes.heights = {20, 18, 25, 15, 30};
    grids[1].what = "two header lines, no header column";
    grids[1].sizes.fixedColumns = 0;
    grids[1].sizes.fixedRows = 2;
    grids[1].sizes.widths = {33, 61, 17, 44};
    grids[1].sizes.heights = {22, 19, 17, 23};
    grids[2].what = "stretched last column";
    grids[2].sizes.columns = 4;
    grids[2].sizes.stretchCount = 4;
    grids[2].sizes.widths = {40, 30, 25};
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.what);
        // Every pixel across the area on a few rows, and down it on a few columns.
        std::vector<std::pair<int, int>> points;
        for (int x = kData.left; x < kData.right; ++x) {
            for (const int y : {1, 57, 190})
                points.emplace_back(x, y);
        }
        for (int y = kData.top; y < kData.bottom; ++y) {
            for (const int x : {2, 91, 288})
                points.emplace_back(x, y);
        }
        for (int h = 0; h <= 4; ++h) {
            for (int v = 0; v <= 4; ++v) {
                for (const auto& [x, y] : points) {
                    int column = -1;
                    int row = -1;
                    const bool painted = GridLayout::DisplayCellAt(g.sizes, h, v, kData, x, y, &column, &row);
                    const GridHitTest::Result r = GridHitTest::HitTestPoint(g.sizes, h, v, kData, false, x, y);
                    // ASSERT ends the test at the first disagreement, which keeps one wrong edge
                    // from reporting thousands of points.
                    ASSERT_EQ(r.found, painted) << h << " " << v << " " << x << " " << y;
                    // Where the walk reaches no cell, its column and row mean nothing, so agreeing
                    // on found is enough.
                    if (!painted)
                        continue;
                    ASSERT_EQ(r.displayColumn, column) << h << " " << v << " " << x << " " << y;
                    ASSERT_EQ(r.displayRow, row) << h << " " << v << " " << x << " " << y;
                    // Header lines do not scroll, so their index is the same in both terms; the
                    // other cells are offset by the scroll position.
                    ASSERT_EQ(r.absoluteColumn, column < g.sizes.fixedColumns ? column : column + h);
                    ASSERT_EQ(r.absoluteRow, row < g.sizes.fixedRows ? row : row + v);
                }
            }
        }
    }
}

TEST(GridHitTestTest, TheVisibleRangeIsInModelTerms)
{
    // The arguments after the flag are the two scroll positions and the numbers of visible columns
    // and rows. The last line is included in the range: 3 + 4 - 1 = 6 and 5 + 6 - 1 = 10.
    const GridHitTest::VisibleRange plain = GridHitTest::GetVisibleRange(false, 3, 5, 4, 6);
    EXPECT_EQ(plain.firstColumn, 3);
    EXPECT_EQ(plain.lastColumn, 6);
    EXPECT_EQ(plain.firstRow, 5);
    EXPECT_EQ(plain.lastRow, 10);
    // Transposed, model columns run down the grid.
    const GridHitTest::VisibleRange turned = GridHitTest::GetVisibleRange(true, 3, 5, 4, 6);
    EXPECT_EQ(turned.firstColumn, 5);
    EXPECT_EQ(turned.lastColumn, 10);
    EXPECT_EQ(turned.firstRow, 3);
    EXPECT_EQ(turned.lastRow, 6);
}

GridCellHit Hit(GridCellKind kind, int modelColumn, int modelRow)
{
    GridCellHit hit;
    hit.kind = kind;
    hit.modelColumn = modelColumn;
    hit.modelRow = modelRow;
    return hit;
}

TEST(GridHitTestTest, EnsureVisibleScrollsForwardAndBackAndNeverForTheCorner)
{
    // Columns 3 to 6 and rows 5 to 10 are in view. A cell outside is brought just to the nearer
    // edge: column 9 needs 9 - 6 = 3 lines forward, column 1 needs 1 - 3 = -2, row 12 needs 2 and
    // row 2 needs -3.
    const GridHitTest::VisibleRange range{3, 6, 5, 10};
    const struct {
        const char* what;
        // A header cell is fixed in one direction, so its index there must not cause a scroll. The
        // row header's column 0 lies left of the range and still leaves the columns alone.
        GridCellHit hit;
        GridHitTest::VisibleRange visible;
        // When the first and last visible line are the same, that direction does not scroll even
        // for a cell outside it, while the other direction still does.
        bool columns;
        int columnLines;
        bool rows;
        int rowLines;
    } cases[] = {
        {"in view", Hit(GCK_Data, 4, 7), range, false, 0, false, 0},
        {"at the visible edges", Hit(GCK_Data, 6, 10), range, false, 0, false, 0},
        {"right of the view", Hit(GCK_Data, 9, 7), range, true, 3, false, 0},
        {"left of the view", Hit(GCK_Data, 1, 7), range, true, -2, false, 0},
        {"below the view", Hit(GCK_Data, 4, 12), range, false, 0, true, 2},
        {"above the view", Hit(GCK_Data, 4, 2), range, false, 0, true, -3},
        {"beyond both", Hit(GCK_Data, 9, 12), range, true, 3, true, 2},
        {"the corner never scrolls", Hit(GCK_Corner, 0, 0), range, false, 0, false, 0},
        {"a row header scrolls only rows", Hit(GCK_RowHeader, 0, 12), range, false, 0, true, 2},
        {"a column header scrolls only columns", Hit(GCK_ColumnHeader, 9, 0), range, true, 3, false, 0},
        {"one visible column does not scroll", Hit(GCK_Data, 9, 12), {3, 3, 5, 10}, false, 0, true, 2},
        {"one visible row does not scroll", Hit(GCK_Data, 9, 12), {3, 6, 5, 5}, true, 3, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GridHitTest::Scroll s = GridHitTest::EnsureVisibleScroll(c.hit, c.visible);
        EXPECT_EQ(s.columns, c.columns);
        EXPECT_EQ(s.columnLines, c.columnLines);
        EXPECT_EQ(s.rows, c.rows);
        EXPECT_EQ(s.rowLines, c.rowLines);
    }
}

TEST(GridHitTestTest, TheScrollGoesToTheBarOfItsOrientationAndAnswersWithTheLastCall)
{
    const struct {
        const char* what;
        GridHitTest::Scroll scroll;
        bool transposed;
        // The order of the calls is checked as well as their targets. Columns are handled before
        // rows, so transposed the vertical bar is moved first.
        std::vector<std::string> calls;
        // With both directions to scroll, the second call's result replaces the first one's. With
        // nothing to scroll no bar is called and the answer is false.
        bool answer;
    } cases[] = {
        {"columns on the horizontal bar", {true, 3, false, 0}, false, {"h 3"}, false},
        {"rows on the vertical bar", {false, 0, true, -2}, false, {"v -2"}, true},
        {"both: the rows answer", {true, 3, true, -2}, false, {"h 3", "v -2"}, true},
        {"transposed columns on the vertical bar", {true, 3, false, 0}, true, {"v 3"}, true},
        {"transposed: the horizontal bar answers last", {true, 3, true, -2}, true, {"v 3", "h -2"}, false},
        {"nothing to scroll", {}, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two callbacks return different values, so the answer tells which bar was called
        // last.
        std::vector<std::string> calls;
        // The horizontal bar is hidden here, the vertical one shown.
        const bool answer = GridHitTest::ApplyScroll(
            c.scroll, c.transposed,
            [&](int32_t lines) {
                calls.push_back("h " + std::to_string(lines));
                return false;
            },
            [&](int32_t lines) {
                calls.push_back("v " + std::to_string(lines));
                return true;
            });
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(answer, c.answer);
    }
}

} // namespace
