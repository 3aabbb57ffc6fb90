/*
 * Decides which scroll bars a grid shows and where they stand, and walks the displayed columns and
 * rows as pixel spans. Layout counts the lines that fit, takes the bars' thickness off the data
 * area, and recounts the rows when the horizontal bar takes height from them. The span walks map a
 * display index to a stored size: fixed lines keep their index, the others are shifted by the
 * scroll position. DisplayCellAt searches those same spans, so a point resolves to the cell whose
 * span covers it.
 */
#include "ui/grids/GridLayout.h"

#include <algorithm>

// Sets *visible to the scrolling columns that fit whole and returns whether a bar is needed. With
// 10 columns and 1 fixed, all 50 wide, and a width of 220, the sum first passes the width at i = 4
// (250), so *visible is 3 and the answer true. The loop runs one index past the last column so
// that *visible can reach *count when everything fits.
bool GridLayout::ComputeVisibleColumns(const GridLayoutSizes& sizes, int32_t width, int32_t* count, int32_t* visible)
{
    *count = sizes.DisplayColumnCount();
    const int32_t fixed = sizes.FixedDisplayColumns();
    int32_t sum = 0;
    *visible = 0;
    // The widths at their table index, not shifted by the scroll position.
    for (int32_t i = 0; i <= *count + fixed; ++i) {
        *visible = i - fixed;
        sum += sizes.ColumnWidth(i);
        if (sum > width)
            break;
    }
    // When no scrolling column fits whole, no bar is requested. The row version differs: there 0
    // visible rows can still request one, and only a negative count is cut off.
    if (*visible > 0)
        return *visible < *count;
    *visible = 0;
    return false;
}

bool GridLayout::ComputeVisibleRows(const GridLayoutSizes& sizes, int32_t height, int32_t* count, int32_t* visible)
{
    *count = sizes.DisplayRowCount();
    const int32_t fixed = sizes.FixedDisplayRows();
    int32_t sum = 0;
    *visible = 0;
    for (int32_t i = 0; i <= *count + fixed; ++i) {
        *visible = i - fixed;
        sum += sizes.RowHeight(i);
        if (sum > height)
            break;
    }
    if (*visible < 0) {
        *visible = 0;
        return false;
    }
    // A count mode of 1 suppresses the request however few rows fit, but *visible is still filled
    // in.
    return *visible < *count && sizes.DisplayRowCountMode() != 1;
}

int32_t GridLayout::FixedColumnsWidth(const GridLayoutSizes& sizes)
{
    int32_t width = 0;
    for (int32_t i = 0; i < sizes.FixedDisplayColumns(); ++i)
        width += sizes.ColumnWidth(i);
    return width;
}

int32_t GridLayout::FixedRowsHeight(const GridLayoutSizes& sizes)
{
    // Starts at the top offset, as RowSpans does, so the vertical bar begins where the fixed rows
    // end.
    int32_t height = sizes.TopOffset();
    for (int32_t i = 0; i < sizes.FixedDisplayRows(); ++i)
        height += sizes.RowHeight(i);
    return height;
}

GridLayout::Result GridLayout::Layout(const GridLayoutSizes& sizes, const GridRect& client, int32_t horizontalScroll,
                                      int32_t verticalScroll, bool horizontalBarExists, bool verticalBarExists)
{
    Result r;
    r.dataArea = client;
    // An empty rectangle at the right edge: the horizontal bar ends at its left side, which is the
    // full client width while no vertical bar is shown.
    r.vertical.rect = {client.right, client.top, client.right, client.top};
    int32_t rowCount = 0;
    int32_t columnCount = 0;
    const int32_t height = r.dataArea.bottom - sizes.TopOffset() - r.dataArea.top;
    const int32_t fixedRows = FixedRowsHeight(sizes);
    const int32_t fixedColumns = FixedColumnsWidth(sizes);

    if (ComputeVisibleRows(sizes, height, &rowCount, &r.visibleRows) && verticalBarExists) {
        r.vertical.shown = true;
        r.vertical.rect = {client.right - kBarThickness, fixedRows, client.right, client.bottom};
        r.verticalGap = {client.right - kBarThickness, 0, client.right, fixedRows};
        r.dataArea.right = client.right - kBarThickness;
    }
    // The width is the one left after a vertical bar has been taken off, so the rows must be
    // measured first.
    if (ComputeVisibleColumns(sizes, r.dataArea.right - r.dataArea.left, &columnCount, &r.visibleColumns) &&
        horizontalBarExists) {
        r.horizontal.shown = true;
        r.horizontal.rect = {fixedColumns, r.dataArea.bottom - kBarThickness, r.vertical.rect.left, r.dataArea.bottom};
        r.horizontalGap = {0, r.dataArea.bottom - kBarThickness, fixedColumns, r.dataArea.bottom};
        r.dataArea.bottom -= kBarThickness;
        // The horizontal bar takes height from the rows: they may need a bar now.
        if (ComputeVisibleRows(sizes, height - kBarThickness, &rowCount, &r.visibleRows) && verticalBarExists) {
            r.vertical.shown = true;
            r.vertical.rect = {client.right - kBarThickness, fixedRows, client.right, r.dataArea.bottom};
            r.verticalGap = {client.right - kBarThickness, 0, client.right, fixedRows};
            r.horizontal.rect.right = client.right - kBarThickness;
            r.corner = {client.right - kBarThickness, r.dataArea.bottom, client.right, r.horizontal.rect.bottom};
            r.dataArea.right = client.right - kBarThickness;
        }
    }
    if (r.horizontal.shown) {
        r.horizontal.maximum = columnCount;
        // std::clamp requires an upper bound not below the lower one, hence the std::max. The two
        // ranges differ: with 10 columns and 10 rows the positions end at 10 and 9.
        r.horizontal.position = std::clamp(horizontalScroll, 0, std::max(columnCount, 0));
        r.horizontal.page = r.visibleColumns;
    }
    if (r.vertical.shown) {
        r.vertical.maximum = rowCount - 1;
        r.vertical.position = std::clamp(verticalScroll, 0, std::max(rowCount - 1, 0));
        r.vertical.page = r.visibleRows;
    }
    return r;
}

// With 1 fixed column and a scroll of 5, display column 0 reads width 0 of the table and display
// column 1 reads width 6.
int32_t GridLayout::DisplayColumnWidth(const GridLayoutSizes& sizes, int32_t displayColumn, int32_t horizontalScroll)
{
    const bool fixed = displayColumn < sizes.FixedDisplayColumns();
    return sizes.ColumnWidth(fixed ? displayColumn : displayColumn + horizontalScroll);
}

int32_t GridLayout::DisplayRowHeight(const GridLayoutSizes& sizes, int32_t displayRow, int32_t verticalScroll)
{
    const bool fixed = displayRow < sizes.FixedDisplayRows();
    return sizes.RowHeight(fixed ? displayRow : displayRow + verticalScroll);
}

// The walk includes the span that passes limitRight and then stops. The cap on the index ends it
// when the widths never get that far, so a caller must check that the last span really passes its
// point.
std::vector<GridLayout::Span> GridLayout::ColumnSpans(const GridLayoutSizes& sizes, int32_t horizontalScroll,
                                                      const GridRect& dataArea, int32_t limitRight)
{
    std::vector<Span> spans;
    const int32_t stretchCount = sizes.StretchColumnCount();
    int32_t x = 0;
    for (int32_t j = 0; j < kMaxDisplayColumns; ++j) {
        int32_t width = DisplayColumnWidth(sizes, j, horizontalScroll);
        // Stretching only widens: a last column already past the edge keeps its
        // width rather than turning negative.
        if (stretchCount > 0 && horizontalScroll + j == stretchCount - 1)
            width = std::max(width, dataArea.right - dataArea.left - x);
        // The end is exclusive and becomes the next begin, so spans neither overlap nor leave
        // gaps, and a zero-width column covers no point.
        spans.push_back({j, x, x + width});
        x += width;
        if (x > limitRight)
            break;
    }
    return spans;
}

std::vector<GridLayout::Span> GridLayout::RowSpans(const GridLayoutSizes& sizes, int32_t verticalScroll,
                                                   int32_t limitBottom)
{
    std::vector<Span> spans;
    // A point above the top offset lies in no span, so DisplayCellAt answers false for it.
    int32_t y = sizes.TopOffset();
    for (int32_t i = 0; i < kMaxDisplayRows; ++i) {
        const int32_t height = DisplayRowHeight(sizes, i, verticalScroll);
        spans.push_back({i, y, y + height});
        y += height;
        if (y > limitBottom)
            break;
    }
    return spans;
}

bool GridLayout::DisplayCellAt(const GridLayoutSizes& sizes, int32_t horizontalScroll, int32_t verticalScroll,
                               const GridRect& dataArea, int32_t x, int32_t y, int32_t* displayColumn,
                               int32_t* displayRow)
{
    if (x < dataArea.left || x >= dataArea.right || y < dataArea.top || y >= dataArea.bottom)
        return false;
    const auto inside = [](const std::vector<Span>& spans, int32_t at, int32_t* out) {
        for (const Span& s : spans) {
            if (at >= s.begin && at < s.end) {
                *out = s.display;
                return true;
            }
        }
        return false;
    };
    // The column is looked up first and written at once: when only the row lookup fails,
    // *displayColumn has already changed, so the outputs count only when the result is true.
    return inside(ColumnSpans(sizes, horizontalScroll, dataArea, x), x, displayColumn) &&
           inside(RowSpans(sizes, verticalScroll, y), y, displayRow);
}
