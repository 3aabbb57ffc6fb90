/*
 * Turns a display position plus scroll offsets into a cell kind and two sets of coordinates, and
 * builds a plain text from a kind and a model position. At copies its arguments into a fresh hit
 * and calls Resolve, which reads just those inputs, so Resolve has to run again after an input
 * changes.
 */
#include "ui/grids/GridCellHit.h"

#include <utility>

void GridCellHit::Resolve()
{
    const int32_t x = displayColumn;
    const int32_t y = displayRow;
    const int32_t h = horizontalScroll;
    const int32_t v = verticalScroll;
    const int32_t fc = fixedDisplayColumns;
    const int32_t fr = fixedDisplayRows;
    // The counts are display counts: compare display-oriented positions with
    // them before the transposition swaps the model coordinates.
    kind = GCK_None;
    // These raw positions stand for the corner; the other branches overwrite what scrolling
    // changes. A row header keeps its display column here.
    modelColumn = absoluteColumn = x;
    modelRow = absoluteRow = y;
    if (x < fc && y < fr) {
        kind = GCK_Corner;
    } else if (x < fc) {
        modelRow = y + v - fr;
        absoluteRow = y + v;
        if (modelRow >= 0 && modelRow < displayRowCount)
            kind = GCK_RowHeader;
    } else if (y >= fr) {
        // Model positions count from the first cell after the fixed ones, absolute positions
        // include them. With x 3, scroll 5 and one fixed column, modelColumn is 7 and
        // absoluteColumn 8.
        modelColumn = x + h - fc;
        modelRow = y + v - fr;
        absoluteColumn = x + h;
        absoluteRow = y + v;
        if (modelColumn >= 0 && modelColumn < displayColumnCount && modelRow >= 0 && modelRow < displayRowCount)
            kind = GCK_Data;
    } else {
        modelColumn = x + h - fc;
        absoluteColumn = x + h;
        if (modelColumn >= 0 && modelColumn < displayColumnCount)
            kind = GCK_ColumnHeader;
    }
    if (transposed) {
        // Only the model pair is swapped; the absolute pair stays in display order.
        std::swap(modelColumn, modelRow);
        if (kind == GCK_ColumnHeader)
            kind = GCK_RowHeader;
        else if (kind == GCK_RowHeader)
            kind = GCK_ColumnHeader;
    }
}

GridCellHit GridCellHit::At(int32_t displayColumn, int32_t displayRow, int32_t horizontalScroll, int32_t verticalScroll,
                            int32_t fixedDisplayColumns, int32_t fixedDisplayRows, int32_t displayColumnCount,
                            int32_t displayRowCount, bool transposed)
{
    GridCellHit hit;
    hit.transposed = transposed;
    hit.displayColumn = displayColumn;
    hit.displayRow = displayRow;
    hit.horizontalScroll = horizontalScroll;
    hit.verticalScroll = verticalScroll;
    hit.fixedDisplayColumns = fixedDisplayColumns;
    hit.fixedDisplayRows = fixedDisplayRows;
    hit.displayColumnCount = displayColumnCount;
    hit.displayRowCount = displayRowCount;
    hit.Resolve();
    return hit;
}

std::string GridDefaultCellText(GridCellKind kind, int32_t modelColumn, int32_t modelRow)
{
    const char* prefix = nullptr;
    switch (kind) {
    case GCK_Data: prefix = ""; break;
    case GCK_ColumnHeader: prefix = "X"; break;
    case GCK_RowHeader: prefix = "Y"; break;
    case GCK_Corner: prefix = "XY"; break;
    default: return {};
    }
    // A column header at model column 7, row 0 reads "X7,0".
    return prefix + std::to_string(modelColumn) + "," + std::to_string(modelRow);
}
