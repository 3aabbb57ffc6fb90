#pragma once
// The layout's view of a grid's stored dimensions: sizes, fixed headers, the
// count mode of the displayed rows and the stretched column, all turned to
// display terms when the grid is transposed. The model counts come from the
// view, which knows them.
#include <cstdint>

#include "ui/grids/GridDimensions.h"
#include "ui/grids/GridLayout.h"

class GridDimensionsSizes : public GridLayoutSizes {
public:
    explicit GridDimensionsSizes(const CGridDimensions& dimensions) : m_dimensions(dimensions) {}

    void SetModelCounts(int32_t columns, int32_t rows)
    {
        m_columns = columns;
        m_rows = rows;
    }

    int32_t DisplayColumnCount() const override;
    int32_t DisplayRowCount() const override;
    int32_t FixedDisplayColumns() const override;
    int32_t FixedDisplayRows() const override;
    int32_t ColumnWidth(int32_t index) const override;
    int32_t RowHeight(int32_t index) const override;
    int32_t DisplayRowCountMode() const override;
    int32_t TopOffset() const override { return m_topOffset; }
    int32_t StretchColumnCount() const override;

    void SetTopOffset(int32_t offset) { m_topOffset = offset; }

private:
    const CGridDimensions& m_dimensions;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    int32_t m_topOffset = 0;
};
