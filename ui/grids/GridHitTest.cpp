#include "ui/grids/GridHitTest.h"

#include <vector>

GridHitTest::Result GridHitTest::HitTestPoint(const GridLayoutSizes& sizes, int32_t horizontalScroll,
                                              int32_t verticalScroll, const GridRect& dataArea, bool editorActive,
                                              int32_t x, int32_t y)
{
    Result r;
    // The walks stop at the first span whose far edge passes the point, so
    // the last span is the one under it when it passes at all.
    const std::vector<GridLayout::Span> columns = GridLayout::ColumnSpans(sizes, horizontalScroll, dataArea, x);
    const std::vector<GridLayout::Span> rows = GridLayout::RowSpans(sizes, verticalScroll, y);
    const bool columnFound = !columns.empty() && columns.back().end > x;
    const bool rowFound = !rows.empty() && rows.back().end > y;
    if (columnFound) {
        r.displayColumn = columns.back().display;
        r.absoluteColumn = r.displayColumn < sizes.FixedDisplayColumns() ? r.displayColumn
                                                                         : r.displayColumn + horizontalScroll;
    }
    if (rowFound) {
        r.displayRow = rows.back().display;
        r.absoluteRow = r.displayRow < sizes.FixedDisplayRows() ? r.displayRow : r.displayRow + verticalScroll;
    }
    r.found = columnFound && rowFound;
    if (r.found && !editorActive) {
        // A border is dragged in any header line, not only the first: a grid
        // with several header rows (or columns) is grabbed where its names are.
        if ((r.displayRow == 0 || r.displayRow < sizes.FixedDisplayRows()) && columns.back().end - x <= kResizeMargin)
            r.zone = ZoneColumnBorder;
        if ((r.displayColumn == 0 || r.displayColumn < sizes.FixedDisplayColumns()) &&
            rows.back().end - y <= kResizeMargin)
            r.zone = ZoneRowBorder;
    }
    if (x > dataArea.right)
        r.beyond |= BeyondRight;
    if (y > dataArea.bottom)
        r.beyond |= BeyondBottom;
    return r;
}

GridHitTest::VisibleRange GridHitTest::GetVisibleRange(bool transposed, int32_t horizontalScroll,
                                                       int32_t verticalScroll, int32_t visibleDisplayColumns,
                                                       int32_t visibleDisplayRows)
{
    const int32_t columnFirst = transposed ? verticalScroll : horizontalScroll;
    const int32_t columnCount = transposed ? visibleDisplayRows : visibleDisplayColumns;
    const int32_t rowFirst = transposed ? horizontalScroll : verticalScroll;
    const int32_t rowCount = transposed ? visibleDisplayColumns : visibleDisplayRows;
    return {columnFirst, columnFirst + columnCount - 1, rowFirst, rowFirst + rowCount - 1};
}

GridHitTest::Scroll GridHitTest::EnsureVisibleScroll(const GridCellHit& hit, const VisibleRange& visible)
{
    Scroll s;
    if (hit.kind == GCK_Corner)
        return s;
    // A header's other index is its header line, not a position to scroll to;
    // with one line visible or none, scrolling would only chase the cell.
    if (hit.kind != GCK_RowHeader && visible.lastColumn > visible.firstColumn) {
        if (hit.modelColumn > visible.lastColumn) {
            s.columns = true;
            s.columnLines = hit.modelColumn - visible.lastColumn;
        } else if (hit.modelColumn < visible.firstColumn) {
            s.columns = true;
            s.columnLines = hit.modelColumn - visible.firstColumn;
        }
    }
    if (hit.kind != GCK_ColumnHeader && visible.lastRow > visible.firstRow) {
        if (hit.modelRow > visible.lastRow) {
            s.rows = true;
            s.rowLines = hit.modelRow - visible.lastRow;
        } else if (hit.modelRow < visible.firstRow) {
            s.rows = true;
            s.rowLines = hit.modelRow - visible.firstRow;
        }
    }
    return s;
}

bool GridHitTest::ApplyScroll(const Scroll& scroll, bool transposed,
                              const std::function<bool(int32_t)>& scrollHorizontalLines,
                              const std::function<bool(int32_t)>& scrollVerticalLines)
{
    bool answer = false;
    if (scroll.columns)
        answer = transposed ? scrollVerticalLines(scroll.columnLines) : scrollHorizontalLines(scroll.columnLines);
    if (scroll.rows)
        answer = transposed ? scrollHorizontalLines(scroll.rowLines) : scrollVerticalLines(scroll.rowLines);
    return answer;
}
