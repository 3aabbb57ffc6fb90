// The grid's layout over sizes given as plain tables: when bars show, where
// bars, gaps and corner go, the bar ranges and positions, one size for every
// scrolling column of an unbounded grid, stretching, and that painting and
// hit-testing walk the same cells at every scroll position.
#include "ui/grids/GridLayout.h"

#include <gtest/gtest.h>

#include "tests/ui/grids/TableSizes.h"

#include <vector>

#include "ui/grids/GridCellHit.h"

namespace {

// Right and bottom are exclusive. A shown bar takes 16 pixels, which gives the 384 and 284 below.
const GridRect kClient{0, 0, 400, 300};

TEST(GridLayoutTest, NoBarsWhenAllFitsAndPositionsReadZero)
{
    TableSizes sizes; // 40 + 3 * 50 wide, 20 + 4 * 18 tall
    // The cells need only 190 by 92 pixels, so no bar shows and the requested 5 and 7 are dropped
    // for zero.
    const GridLayout::Result r = GridLayout::Layout(sizes, kClient, 5, 7);
    EXPECT_FALSE(r.horizontal.shown);
    EXPECT_FALSE(r.vertical.shown);
    EXPECT_EQ(r.horizontal.position, 0);
    EXPECT_EQ(r.vertical.position, 0);
    EXPECT_EQ(r.dataArea, kClient);
    EXPECT_TRUE(r.horizontalGap.IsEmpty());
    EXPECT_TRUE(r.verticalGap.IsEmpty());
    EXPECT_TRUE(r.corner.IsEmpty());
    EXPECT_EQ(r.vertical.rect, (GridRect{400, 0, 400, 0}));
}

TEST(GridLayoutTest, RowCountModeOneNeverShowsAVerticalBar)
{
    TableSizes sizes;
    sizes.rows = 4096;
    // 4096 rows of 18 pixels overflow the client, yet this mode keeps the bar away, even when 128
    // columns bring a horizontal bar that takes height too.
    sizes.rowMode = 1;
    for (const int32_t columns : {3, 128}) {
        sizes.columns = columns;
        const GridLayout::Result r = GridLayout::Layout(sizes, kClient, 0, 100);
        EXPECT_FALSE(r.vertical.shown) << columns;
        EXPECT_EQ(r.vertical.position, 0);
        EXPECT_EQ(r.dataArea.right, kClient.right);
    }
}

TEST(GridLayoutTest, BothBarsWithGapsCornerAndRanges)
{
    TableSizes sizes;
    sizes.columns = 128;
    sizes.rows = 4096;
    sizes.fixedRows = 2;
    sizes.heights = {20, 24, 18};
    sizes.topOffset = 6;
    const GridLayout::Result r = GridLayout::Layout(sizes, kClient, 9, 30);
    ASSERT_TRUE(r.horizontal.shown);
    ASSERT_TRUE(r.vertical.shown);
    const int32_t fixedWidth = 40;
    // The top offset counts as fixed height, so the vertical bar begins at 50 and the gap above it
    // covers the offset.
    const int32_t fixedHeight = 6 + 20 + 24;
    EXPECT_EQ(r.vertical.rect, (GridRect{384, fixedHeight, 400, 284}));
    EXPECT_EQ(r.verticalGap, (GridRect{384, 0, 400, fixedHeight}));
    EXPECT_EQ(r.horizontal.rect, (GridRect{fixedWidth, 284, 384, 300}));
    EXPECT_EQ(r.horizontalGap, (GridRect{0, 284, fixedWidth, 300}));
    EXPECT_EQ(r.corner, (GridRect{384, 284, 400, 300}));
    EXPECT_EQ(r.dataArea, (GridRect{0, 0, 384, 284}));
    EXPECT_EQ(r.horizontal.minimum, 0);
    // The ranges end differently: horizontally at the column count, vertically at the row count
    // less one.
    EXPECT_EQ(r.horizontal.maximum, 128);
    EXPECT_EQ(r.vertical.minimum, 0);
    EXPECT_EQ(r.vertical.maximum, 4095);
    EXPECT_EQ(r.horizontal.position, 9);
    EXPECT_EQ(r.vertical.position, 30);
    // 384 - 40 leaves six whole columns of 50; 300 - 6 - 16 - 44 leaves thirteen rows of 18.
    EXPECT_EQ(r.horizontal.page, 6);
    // 13 * 18 is exactly the 234 pixels left, so a row that just fits counts.
    EXPECT_EQ(r.vertical.page, 13);
}

TEST(GridLayoutTest, HorizontalBarCanBringTheVerticalOne)
{
    TableSizes sizes;
    sizes.columns = 20;
    // 20 + 15 * 18 = 290 rows fit in 300 but not above a bar.
    sizes.rows = 15;
    const GridLayout::Result r = GridLayout::Layout(sizes, kClient, 0, 0);
    EXPECT_TRUE(r.horizontal.shown);
    EXPECT_TRUE(r.vertical.shown);
    EXPECT_EQ(r.horizontal.rect.right, 384);
    EXPECT_EQ(r.corner, (GridRect{384, 284, 400, 300}));

    // 20 + 14 * 18 = 272, within the 284 above the bar; the horizontal bar then runs to the full
    // 400.
    sizes.rows = 14; // fits above the bar too
    const GridLayout::Result fits = GridLayout::Layout(sizes, kClient, 0, 0);
    EXPECT_TRUE(fits.horizontal.shown);
    EXPECT_FALSE(fits.vertical.shown);
    EXPECT_EQ(fits.horizontal.rect.right, 400);
    EXPECT_TRUE(fits.corner.IsEmpty());
}

TEST(GridLayoutTest, BarWithoutItsWindowIsNotShown)
{
    TableSizes sizes;
    sizes.columns = 128;
    sizes.rows = 4096;
    // The last two arguments tell whether the horizontal and the vertical bar have a window.
    // Without one, the bar's strip stays with the data area.
    const GridLayout::Result r = GridLayout::Layout(sizes, kClient, 3, 3, false, true);
    EXPECT_FALSE(r.horizontal.shown);
    EXPECT_TRUE(r.vertical.shown);
    EXPECT_EQ(r.dataArea.bottom, 300);
    const GridLayout::Result none = GridLayout::Layout(sizes, kClient, 3, 3, false, false);
    EXPECT_FALSE(none.vertical.shown);
    EXPECT_EQ(none.dataArea, kClient);
}

TEST(GridLayoutTest, VisibleCountsAndTheNeedForABar)
{
    // Visible is the width less the fixed column, divided by 50 and rounded down: 149 / 50 gives
    // 2, 49 / 50 gives 0. A bar needs room for one whole scrolling column and more columns than
    // fit.
    const struct {
        int32_t columns, fixed, width;
        bool bar;
        int32_t visible;
    } cases[] = {
        {3, 1, 190, false, 3}, // exactly fits
        {3, 1, 189, true, 2},
        {3, 1, 89, false, 0}, // not one scrolling column fits: no bar either
        {3, 0, 49, false, 0},
        {0, 1, 10, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TableSizes sizes;
        sizes.columns = c.columns;
        sizes.fixedColumns = c.fixed;
        sizes.widths = c.fixed ? std::vector<int32_t>{40, 50} : std::vector<int32_t>{50};
        // Starts at -1, which no case expects, so an output left unwritten fails even where 0 is
        // right.
        int32_t count = -1;
        int32_t visible = -1;
        EXPECT_EQ(GridLayout::ComputeVisibleColumns(sizes, c.width, &count, &visible), c.bar);
        EXPECT_EQ(count, c.columns);
        EXPECT_EQ(visible, c.visible);
    }
}

TEST(GridLayoutTest, UnboundedGridGivesEveryScrollingColumnOneSize)
{
    TableSizes sizes;
    sizes.columns = 128;
    sizes.widths = {40, 35};
    const GridRect area{0, 0, 1000, 300};
    for (const int32_t width : {35, 61}) {
        sizes.widths[1] = width; // one resize of a scrolling column
        for (const int32_t h : {0, 1, 57, 127}) {
            // At h 127 at most one column is left to show, yet more than two spans are required:
            // the walk fills the area and does not stop at the last column.
            const auto spans = GridLayout::ColumnSpans(sizes, h, area, area.right);
            ASSERT_GT(spans.size(), 2u);
            EXPECT_EQ(spans[0].end - spans[0].begin, 40);
            for (size_t j = 1; j < spans.size(); ++j)
                EXPECT_EQ(spans[j].end - spans[j].begin, width) << "h " << h << " column " << j;
        }
    }
}

TEST(GridLayoutTest, StretchWidensTheLastColumnOnly)
{
    TableSizes sizes;
    sizes.fixedColumns = 0;
    sizes.columns = 3;
    sizes.widths = {50, 60, 70};
    sizes.stretchCount = 3;
    const GridRect area{0, 0, 300, 200};
    // Unstretched, the columns would end at 50, 110 and 180. Only the last is drawn out to the
    // area's edge at 300.
    const auto spans = GridLayout::ColumnSpans(sizes, 0, area, area.right);
    ASSERT_GE(spans.size(), 3u);
    EXPECT_EQ(spans[1].end, 110);
    EXPECT_EQ(spans[2].begin, 110);
    EXPECT_EQ(spans[2].end, 300);

    // A last column already past the edge keeps its width.
    const GridRect narrow{0, 0, 150, 200};
    // The last column runs from 110 to 180, past the edge at 150. The 400 passed as the walk's
    // limit must not count as the edge to stretch to, or the width would become 290.
    const auto cut = GridLayout::ColumnSpans(sizes, 0, narrow, 400);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut[2].end - cut[2].begin, 70);
}

TEST(GridLayoutTest, PaintAndHitTestAgreeAtEveryScrollPosition)
{
    TableSizes sizes;
    sizes.columns = 128;
    sizes.rows = 4096;
    sizes.widths = {30, 35};
    sizes.heights = {22, 20};
    sizes.topOffset = 3;
    const GridRect client{0, 0, 333, 257};
    for (int32_t h = 0; h <= 128; h += 7) {
        for (const int32_t v : {0, 1, 99, 4000, 4095}) {
            const GridLayout::Result r = GridLayout::Layout(sizes, client, h, v);
            // The calls below take the positions Layout returns, not h and v, since it may change
            // them, as it does to zero without a bar.
            const int32_t hs = r.horizontal.position;
            const int32_t vs = r.vertical.position;
            const GridRect& d = r.dataArea;
            for (const auto& row : GridLayout::RowSpans(sizes, vs, d.bottom)) {
                for (const auto& col : GridLayout::ColumnSpans(sizes, hs, d, d.right)) {
                    const int32_t x = (col.begin + col.end) / 2;
                    const int32_t y = (row.begin + row.end) / 2;
                    // A cell cut by the edge can have its middle outside the data area. With the
                    // area ending at 317, the column from 310 to 345 has its middle at 327 and is
                    // skipped.
                    if (x >= d.right || y >= d.bottom)
                        continue;
                    int32_t hitColumn = -1;
                    int32_t hitRow = -1;
                    ASSERT_TRUE(GridLayout::DisplayCellAt(sizes, hs, vs, d, x, y, &hitColumn, &hitRow));
                    ASSERT_EQ(hitColumn, col.display) << "h " << h << " v " << v;
                    ASSERT_EQ(hitRow, row.display) << "h " << h << " v " << v;
                    const GridCellHit painted = GridCellHit::At(col.display, row.display, hs, vs, 1, 1, 128, 4096, false);
                    const GridCellHit clicked = GridCellHit::At(hitColumn, hitRow, hs, vs, 1, 1, 128, 4096, false);
                    ASSERT_EQ(painted.modelColumn, clicked.modelColumn);
                    ASSERT_EQ(painted.modelRow, clicked.modelRow);
                }
            }
        }
    }
}

TEST(GridLayoutTest, WalkVisitsAtMost250Positions)
{
    TableSizes sizes;
    sizes.columns = 4096;
    sizes.rows = 4096;
    sizes.widths = {1};
    sizes.heights = {1};
    const GridRect huge{0, 0, 1920, 1080};
    // One-pixel cells would give 1920 columns and 1080 rows in this area, but both walks stop at
    // 250.
    EXPECT_EQ(GridLayout::ColumnSpans(sizes, 0, huge, huge.right).size(), 250u);
    EXPECT_EQ(GridLayout::RowSpans(sizes, 0, huge.bottom).size(), 250u);
    // A point past the walked positions hits nothing.
    int32_t c = -1;
    int32_t r = -1;
    // Each position covers one pixel, so 249 is the last one walked. The miss at 600 is still
    // inside the area and its row is a walked one, so the column alone decides it.
    EXPECT_TRUE(GridLayout::DisplayCellAt(sizes, 0, 0, huge, 249, 249, &c, &r));
    EXPECT_FALSE(GridLayout::DisplayCellAt(sizes, 0, 0, huge, 600, 10, &c, &r));
}

} // namespace
