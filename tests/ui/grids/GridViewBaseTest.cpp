// The grid window offscreen: a paint asks only the visible cells of a
// 128 x 4096 grid for their texts, a window repaint only copies the buffer,
// and the header and data cells come out in the state table's colours.
#include "ui/grids/GridViewBase.h"

#include <gtest/gtest.h>

#include <QPalette>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <QTest>

#include "tests/support/QtApp.h"
#include "ui/kit/KitColours.h"

namespace {

struct UnboundedSizes : GridLayoutSizes {
    int32_t DisplayColumnCount() const override { return 128; }
    int32_t DisplayRowCount() const override { return 4096; }
    int32_t FixedDisplayColumns() const override { return 1; }
    int32_t FixedDisplayRows() const override { return 1; }
    int32_t ColumnWidth(int32_t) const override { return 35; }
    int32_t RowHeight(int32_t) const override { return 22; }
    int32_t DisplayRowCountMode() const override { return 0; }
};

class CountingGrid : public CGridViewBase {
public:
    std::vector<std::pair<int32_t, int32_t>> asked;
    int32_t GetColumnCount() override { return 128; }
    int32_t GetRowCount() override { return 4096; }
    void GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t purpose,
                         int32_t request) override
    {
        asked.emplace_back(col, row);
        CGridViewBase::GetCellTextData(text, colour, col, row, purpose, request);
    }
};

struct GridBed {
    GridBed()
    {
        grid.SetLayoutSizes(&sizes);
        grid.SetFixedCounts(1, 1);
        grid.resize(400, 300);
        grid.RecalcLayout(false);
    }
    QApplication& app = TestQtApp(); // before the first widget
    UnboundedSizes sizes;
    CountingGrid grid;
};

TEST(GridViewBaseTest, PaintAsksOnlyTheVisibleCells)
{
    GridBed bed;
    bed.grid.SetScrollPositions(10, 2000);
    bed.grid.asked.clear();
    bed.grid.Paint(false, true);
    ASSERT_FALSE(bed.grid.asked.empty());
    const GridRect& area = bed.grid.LayoutResult().dataArea;
    const size_t columns = static_cast<size_t>((area.Width() - 35) / 35 + 2);
    const size_t rows = static_cast<size_t>((area.Height() - 22) / 22 + 2);
    EXPECT_LE(bed.grid.asked.size(), columns * rows);
    for (const auto& [col, row] : bed.grid.asked) {
        EXPECT_GE(col, 10);
        EXPECT_LT(col, 10 + static_cast<int32_t>(columns));
        EXPECT_GE(row, 2000);
        EXPECT_LT(row, 2000 + static_cast<int32_t>(rows));
    }
    const std::set<std::pair<int32_t, int32_t>> once(bed.grid.asked.begin(), bed.grid.asked.end());
    EXPECT_EQ(once.size(), bed.grid.asked.size());

    // A window repaint only shows the buffer again.
    bed.grid.asked.clear();
    bed.grid.Paint(false, false);
    bed.grid.repaint();
    EXPECT_TRUE(bed.grid.asked.empty());
}

TEST(GridViewBaseTest, CellsInTheStateTableColours)
{
    GridBed bed;
    bed.grid.Paint(false, true);
    const QImage& image = bed.grid.BackBuffer();
    ASSERT_FALSE(image.isNull());
    const QPalette& palette = bed.grid.palette();
    // The second column's header: light face fill, darker bottom edge.
    EXPECT_EQ(image.pixel(35 + 2, 2), CKitColours::Get(KitColour::A, palette).rgb());
    EXPECT_EQ(image.pixel(35 + 2, 21), CKitColours::Get(KitColour::B, palette).rgb());
    // A data cell: no fill, its grid line on the right.
    EXPECT_EQ(image.pixel(35 + 2, 22 + 2), palette.color(QPalette::Base).rgb());
    EXPECT_EQ(image.pixel(2 * 35 - 1, 22 + 2), CKitColours::Get(KitColour::A, palette).rgb());
}

TEST(GridViewBaseTest, BarsSitWhereTheLayoutPutsThemAndScrollTheGrid)
{
    GridBed bed;
    const GridLayout::Result& r = bed.grid.LayoutResult();
    ASSERT_TRUE(r.horizontal.shown);
    ASSERT_TRUE(r.vertical.shown);
    CGridScrollBar& vertical = bed.grid.VerticalBar();
    EXPECT_FALSE(vertical.isHidden());
    EXPECT_EQ(vertical.geometry(), QRect(r.vertical.rect.left, r.vertical.rect.top, 16, r.vertical.rect.Height()));
    EXPECT_EQ(vertical.maximum(), 4095);
    EXPECT_EQ(bed.grid.HorizontalBar().maximum(), 128);

    bed.grid.Paint(false, true);
    bed.grid.asked.clear();
    vertical.ScrollBy(500);
    EXPECT_EQ(bed.grid.VerticalScroll(), 500);
    // The repaint comes through the throttle, now or from its timer.
    QTRY_VERIFY_WITH_TIMEOUT(!bed.grid.asked.empty(), 10000);
    for (const auto& cell : bed.grid.asked)
        EXPECT_GE(cell.second, 500);
}

TEST(GridViewBaseTest, TruncatedFlagFollowsTheColumnWidth)
{
    QApplication& app = TestQtApp();
    (void)app;
    GridMetrics metrics;
    metrics.columnCountMode = 0;
    metrics.rowCountMode = 0;
    CGridDimensions dimensions;
    dimensions.Init(&metrics, 0, 0);
    dimensions.Allocate(40, 1920);
    CountingGrid grid;
    grid.SetDimensions(&dimensions);
    grid.resize(400, 300);
    grid.SetScrollPositions(100, 4000);
    grid.Paint(false, true);
    GridCellFormat* format = dimensions.GetCellFormat(1, 1);
    ASSERT_NE(format, nullptr);
    // "100,4000" does not fit a 35-pixel column.
    EXPECT_EQ(format->truncated, 1);

    dimensions.SetColumnWidth(1, 200);
    grid.RecalcLayout(false);
    grid.Paint(false, true);
    EXPECT_EQ(format->truncated, 0);
}

} // namespace
