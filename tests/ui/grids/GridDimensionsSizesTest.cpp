// The layout fed by stored dimensions: headers, count modes and the stretched
// column in display terms, turned by transposition, and one resize of a
// scrolling column of an unbounded grid reaching every scrolling column.
#include "ui/grids/GridDimensionsSizes.h"

#include <gtest/gtest.h>

#include "ui/grids/GridCellHit.h"

namespace {

// One header row, no header column and a stretched last column over four model columns. Having no
// header column makes a swap of the two axes visible, since the fixed counts 0 and 1 differ.
CGridDimensions RoutersLike()
{
    GridMetrics metrics;
    metrics.fixedRows = 1;
    metrics.fixedColumns = 0;
    metrics.stretchLastColumn = 1;
    metrics.rowCountMode = 0;
    metrics.transposable = 1;
    CGridDimensions dimensions;
    dimensions.Init(&metrics, 4, 0);
    dimensions.Allocate(40, 1920);
    return dimensions;
}

TEST(GridDimensionsSizesTest, DisplayTermsTurnWithTransposition)
{
    CGridDimensions dimensions = RoutersLike();
    GridDimensionsSizes sizes(dimensions);
    sizes.SetModelCounts(4, 300);
    EXPECT_EQ(sizes.DisplayColumnCount(), 4);
    EXPECT_EQ(sizes.DisplayRowCount(), 300);
    EXPECT_EQ(sizes.FixedDisplayColumns(), 0);
    EXPECT_EQ(sizes.FixedDisplayRows(), 1);
    EXPECT_EQ(sizes.DisplayRowCountMode(), 0);
    EXPECT_EQ(sizes.StretchColumnCount(), 4);
    // Display column 0 is data: it resolves as such through these sizes.
    EXPECT_EQ(GridCellHit::At(0, 1, 0, 0, sizes.FixedDisplayColumns(), sizes.FixedDisplayRows(),
                              sizes.DisplayColumnCount(), sizes.DisplayRowCount(), false)
                  .kind,
              GCK_Data);

    // Turns the dimensions, not the sizes: the existing sizes object must answer from the live
    // dimensions. Counts and fixed counts trade places, 4 x 300 becoming 300 x 4, and the stretch
    // count drops to 0 because the model's columns now run as rows.
    dimensions.SetTransposed(true);
    EXPECT_EQ(sizes.DisplayColumnCount(), 300);
    EXPECT_EQ(sizes.DisplayRowCount(), 4);
    EXPECT_EQ(sizes.FixedDisplayColumns(), 1);
    EXPECT_EQ(sizes.FixedDisplayRows(), 0);
    EXPECT_EQ(sizes.DisplayRowCountMode(), 1);
    EXPECT_EQ(sizes.StretchColumnCount(), 0);
}

TEST(GridDimensionsSizesTest, LayoutOverStoredSizes)
{
    CGridDimensions dimensions = RoutersLike();
    GridDimensionsSizes sizes(dimensions);
    sizes.SetModelCounts(4, 4096);
    const GridLayout::Result r = GridLayout::Layout(sizes, {0, 0, 400, 300}, 0, 50);
    EXPECT_TRUE(r.vertical.shown);
    // The last of 4096 rows, counted from 0. The bar itself begins below the header row.
    EXPECT_EQ(r.vertical.maximum, 4095);
    EXPECT_EQ(r.vertical.rect.top, dimensions.GetRowHeight(0));
    // The stretched last column reaches the data area's edge.
    const auto spans = GridLayout::ColumnSpans(sizes, 0, r.dataArea, r.dataArea.right);
    // Stops the test before spans[3] is read. With no header column, index 3 is the last of the
    // four columns.
    ASSERT_GE(spans.size(), 4u);
    EXPECT_EQ(spans[3].end, r.dataArea.right);
}

TEST(GridDimensionsSizesTest, UnboundedGridResizesEveryScrollingColumnAtOnce)
{
    GridMetrics metrics;
    metrics.columnCountMode = 0;
    metrics.rowCountMode = 0;
    CGridDimensions dimensions;
    dimensions.Init(&metrics, 0, 0);
    dimensions.Allocate(40, 1920);
    GridDimensionsSizes sizes(dimensions);
    sizes.SetModelCounts(128, 4096);
    // Only column 3 is resized, yet every span after the first must come out 61 wide, wherever the
    // view is scrolled.
    dimensions.SetColumnWidth(3, 61);
    const GridRect area{0, 0, 1000, 300};
    // 127 is the last of the 128 columns, and more than two spans are still required there, so the
    // columns of an unbounded grid go on past the count that was set.
    for (const int32_t h : {0, 2, 64, 127}) {
        const auto spans = GridLayout::ColumnSpans(sizes, h, area, area.right);
        ASSERT_GT(spans.size(), 2u);
        // Starts at 1 because the first span is not held to the shared width.
        for (size_t j = 1; j < spans.size(); ++j)
            EXPECT_EQ(spans[j].end - spans[j].begin, 61) << "h " << h << " column " << j;
    }
}

} // namespace
