#pragma once
// One grid position resolved from display coordinates into model and absolute
// coordinates and a cell kind. Built for every click, key, paint and tooltip;
// never stored.
#include <cstdint>
#include <string>

// Kinds are in model terms: in a transposed grid a column header is drawn at
// the left.
enum GridCellKind : int32_t {
    GCK_Data = 0,
    GCK_ColumnHeader = 1,
    GCK_RowHeader = 2,
    GCK_Corner = 3,
    GCK_None = 4,
};

struct GridCellHit {
    bool transposed = false;
    int32_t displayColumn = 0;
    int32_t displayRow = 0;
    int32_t modelColumn = 0;
    int32_t modelRow = 0;
    int32_t absoluteColumn = 0;
    int32_t absoluteRow = 0;
    // Zero when the hit is built without scrolling.
    int32_t horizontalScroll = 0;
    int32_t verticalScroll = 0;
    int32_t fixedDisplayColumns = 0;
    int32_t fixedDisplayRows = 0;
    int32_t displayColumnCount = 0;
    int32_t displayRowCount = 0;
    GridCellKind kind = GCK_None;

    // Fills the outputs from the inputs.
    void Resolve();

    // Sets the inputs and resolves them.
    static GridCellHit At(int32_t displayColumn, int32_t displayRow, int32_t horizontalScroll, int32_t verticalScroll,
                          int32_t fixedDisplayColumns, int32_t fixedDisplayRows, int32_t displayColumnCount,
                          int32_t displayRowCount, bool transposed);
};

// What a view that answers only its counts shows in a cell of this kind at
// this model position; empty for kind none.
std::string GridDefaultCellText(GridCellKind kind, int32_t modelColumn, int32_t modelRow);
