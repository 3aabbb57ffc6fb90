/*
 * Keeps one selection rectangle in step with its anchor and moving end, answers membership for
 * that rectangle alone, and frees the chain behind it.
 */
#include "ui/grids/GridSelectionRange.h"

#include <algorithm>
#include <utility>

GridSelectionRange::~GridSelectionRange()
{
    std::unique_ptr<GridSelectionRange> tail = std::move(next);
    // Each node's next is emptied before the node dies, so its own destructor finds no tail.
    while (tail)
        tail = std::move(tail->next);
}

void GridSelectionRange::Reset(Cell cell)
{
    anchor = movingEnd = topLeft = bottomRight = cell;
}

void GridSelectionRange::ExtendTo(Cell cell)
{
    movingEnd = cell;
    // Anchor (5, 2) and cell (3, 4) give corners (3, 2) and (5, 4).
    topLeft = {std::min(anchor.column, cell.column), std::min(anchor.row, cell.row)};
    bottomRight = {std::max(anchor.column, cell.column), std::max(anchor.row, cell.row)};
}

bool GridSelectionRange::Contains(int32_t column, int32_t row) const
{
    if (wholeRows && wholeColumns)
        return true;
    const bool inColumns = wholeRows || (topLeft.column <= column && column <= bottomRight.column);
    const bool inRows = wholeColumns || (topLeft.row <= row && row <= bottomRight.row);
    return inColumns && inRows;
}
