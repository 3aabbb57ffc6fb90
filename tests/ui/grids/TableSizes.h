#pragma once
// Grid sizes given as plain tables for the layout and hit-test tests; an
// index beyond a table takes its last entry, so a table with one scrolling
// entry is an unbounded grid.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/grids/GridLayout.h"

struct TableSizes : GridLayoutSizes {
    int32_t columns = 3;
    int32_t rows = 4;
    int32_t fixedColumns = 1;
    int32_t fixedRows = 1;
    int32_t rowMode = 0;
    int32_t topOffset = 0;
    int32_t stretchCount = 0;
    std::vector<int32_t> widths{40, 50};
    std::vector<int32_t> heights{20, 18};

    int32_t DisplayColumnCount() const override { return columns; }
    int32_t DisplayRowCount() const override { return rows; }
    int32_t FixedDisplayColumns() const override { return fixedColumns; }
    int32_t FixedDisplayRows() const override { return fixedRows; }
    int32_t ColumnWidth(int32_t i) const override { return widths[std::min<size_t>(i, widths.size() - 1)]; }
    int32_t RowHeight(int32_t i) const override { return heights[std::min<size_t>(i, heights.size() - 1)]; }
    int32_t DisplayRowCountMode() const override { return rowMode; }
    int32_t TopOffset() const override { return topOffset; }
    int32_t StretchColumnCount() const override { return stretchCount; }
};
