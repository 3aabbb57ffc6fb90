// How a display position resolves into model and absolute coordinates and a
// kind, scrolled and transposed, and what a view that answers only its counts
// shows.
#include "ui/grids/GridCellHit.h"

#include <gtest/gtest.h>

namespace {

struct HitCase {
    const char* what;
    int x, y, h, v, fc, fr, nc, nr;
    bool transposed;
    GridCellKind kind;
    int modelColumn, modelRow, absoluteColumn, absoluteRow;
};

const HitCase kHitCases[] = {
    // One header row and no header column, as the routers view has.
    {"no header column: column 0 is data", 0, 1, 0, 0, 0, 1, 5, 7, false, GCK_Data, 0, 0, 0, 1},
    {"no header column: its header", 0, 0, 0, 0, 0, 1, 5, 7, false, GCK_ColumnHeader, 0, 0, 0, 0},
    {"no header column, scrolled", 0, 1, 3, 5, 0, 1, 5, 7, false, GCK_Data, 3, 5, 3, 6},
    {"header scrolls with the columns", 1, 0, 3, 5, 0, 1, 5, 7, false, GCK_ColumnHeader, 4, 0, 4, 0},
    {"past the last column", 2, 1, 3, 0, 0, 1, 5, 7, false, GCK_None, 5, 0, 5, 1},
    // One header row and one header column.
    {"corner", 0, 0, 4, 4, 1, 1, 5, 7, false, GCK_Corner, 0, 0, 0, 0},
    {"row header, scrolled", 0, 3, 4, 2, 1, 1, 5, 7, false, GCK_RowHeader, 0, 4, 0, 5},
    {"column header, scrolled", 2, 0, 2, 4, 1, 1, 5, 7, false, GCK_ColumnHeader, 3, 0, 4, 0},
    {"data, scrolled", 2, 3, 2, 4, 1, 1, 5, 7, false, GCK_Data, 3, 6, 4, 7},
    {"row header below the last row", 0, 8, 0, 0, 1, 1, 5, 7, false, GCK_None, 0, 7, 0, 8},
    {"data below the last row", 1, 8, 0, 0, 1, 1, 5, 7, false, GCK_None, 0, 7, 1, 8},
    // Two header rows: the second is still header.
    {"second header row", 0, 1, 0, 0, 1, 2, 5, 7, false, GCK_Corner, 0, 1, 0, 1},
    {"second header row over data", 3, 1, 0, 0, 1, 2, 5, 7, false, GCK_ColumnHeader, 2, 1, 3, 1},
    // Transposed: model coordinates and the two header kinds swap, absolute ones stay.
    {"transposed header at the left", 0, 3, 0, 2, 1, 1, 7, 5, true, GCK_ColumnHeader, 4, 0, 0, 5},
    {"transposed header at the top", 2, 0, 3, 0, 1, 1, 7, 5, true, GCK_RowHeader, 0, 4, 5, 0},
    {"transposed data", 2, 3, 3, 1, 1, 1, 7, 5, true, GCK_Data, 3, 4, 5, 4},
    {"transposed corner", 0, 0, 3, 1, 1, 1, 7, 5, true, GCK_Corner, 0, 0, 0, 0},
};

TEST(GridCellHitTest, ResolvesEveryKindScrolledAndTransposed)
{
    for (const HitCase& c : kHitCases) {
        SCOPED_TRACE(c.what);
        const GridCellHit hit = GridCellHit::At(c.x, c.y, c.h, c.v, c.fc, c.fr, c.nc, c.nr, c.transposed);
        EXPECT_EQ(hit.kind, c.kind);
        EXPECT_EQ(hit.modelColumn, c.modelColumn);
        EXPECT_EQ(hit.modelRow, c.modelRow);
        EXPECT_EQ(hit.absoluteColumn, c.absoluteColumn);
        EXPECT_EQ(hit.absoluteRow, c.absoluteRow);
    }
}

TEST(GridCellHitTest, ViewWithOnlyCountsShowsPositions)
{
    const struct {
        GridCellKind kind;
        int column, row;
        const char* text;
    } cases[] = {
        {GCK_Data, 5, 7, "5,7"},     {GCK_ColumnHeader, 3, 0, "X3,0"}, {GCK_RowHeader, 0, 12, "Y0,12"},
        {GCK_Corner, 1, 1, "XY1,1"}, {GCK_None, 2, 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridDefaultCellText(c.kind, c.column, c.row), c.text);
}

} // namespace
