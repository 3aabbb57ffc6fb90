/*
 * Reads the transposed flag afresh on each call, so a change of orientation needs no update here.
 * The total counts are those last given to SetModelCounts, and 0 before that.
 */
#include "ui/grids/GridDimensionsSizes.h"

int32_t GridDimensionsSizes::DisplayColumnCount() const
{
    return m_dimensions.IsTransposed() ? m_rows : m_columns;
}

int32_t GridDimensionsSizes::DisplayRowCount() const
{
    return m_dimensions.IsTransposed() ? m_columns : m_rows;
}

int32_t GridDimensionsSizes::FixedDisplayColumns() const
{
    const GridMetrics& m = m_dimensions.GetMetrics();
    return m_dimensions.IsTransposed() ? m.fixedRows : m.fixedColumns;
}

int32_t GridDimensionsSizes::FixedDisplayRows() const
{
    const GridMetrics& m = m_dimensions.GetMetrics();
    return m_dimensions.IsTransposed() ? m.fixedColumns : m.fixedRows;
}

int32_t GridDimensionsSizes::ColumnWidth(int32_t index) const
{
    // The dimensions already answer in the displayed orientation.
    return m_dimensions.GetColumnWidth(index);
}

int32_t GridDimensionsSizes::RowHeight(int32_t index) const
{
    return m_dimensions.GetRowHeight(index);
}

int32_t GridDimensionsSizes::DisplayRowCountMode() const
{
    const GridMetrics& m = m_dimensions.GetMetrics();
    return m_dimensions.IsTransposed() ? m.columnCountMode : m.rowCountMode;
}

// Returns a count, not a flag: GridLayout::ColumnSpans widens the column whose scroll position
// plus display index equals this count minus one. A count of 8 picks index 7, and 0 turns
// stretching off.
int32_t GridDimensionsSizes::StretchColumnCount() const
{
    const GridMetrics& m = m_dimensions.GetMetrics();
    if (m_dimensions.IsTransposed())
        return m.stretchLastColumnTransposed ? m_dimensions.GetCreationRowCount() : 0;
    return m.stretchLastColumn ? m_dimensions.GetCreationColumnCount() : 0;
}
