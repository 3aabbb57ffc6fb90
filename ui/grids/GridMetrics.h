#pragma once
// The record a grid view fills and hands to the grid when it is created:
// its header counts, selection limits, count modes and sort state.
#include <cstdint>

struct GridMetrics {
    int32_t fixedRows = 1;             // header rows of the model (column headers)
    int32_t fixedColumns = 1;          // header columns of the model (row headers)
    int32_t firstSelectableRow = 0;    // lowest absolute row a selection may cover
    int32_t firstSelectableColumn = 0; // lowest absolute column a selection may cover
    int32_t minimumColumnWidth = 24;   // divisor for the capacity of unbounded grids
    uint8_t stretchLastColumn = 0;
    uint8_t stretchLastColumnTransposed = 0;
    uint8_t keyboardEditing = 0;
    uint8_t transposable = 0; // the transposed sizes and status are stored too
    int32_t columnCountMode = 1; // 1: the column count given at creation is fixed; 0: unbounded
    int32_t rowCountMode = 1;    // the same for rows
    int32_t sortDirection = 0;
    int32_t sortColumn = 0;
};
