#pragma once
// One rectangle of a grid's selection, in absolute display coordinates so that
// it stays on its cells while the grid scrolls. The ranges form a chain; the
// first one is the active range.
#include <cstdint>
#include <memory>

class GridSelectionRange {
public:
    struct Cell {
        int32_t column = 0;
        int32_t row = 0;
        bool operator==(const Cell&) const = default;
    };

    // Null at the end of the chain.
    std::unique_ptr<GridSelectionRange> next;
    // The range spans every column; whole columns: every row.
    bool wholeRows = false;
    bool wholeColumns = false;
    // Where the range was started; stays until the range is replaced.
    Cell anchor;
    // Follows Shift+click, Shift+arrow and drag-selecting.
    Cell movingEnd;
    // Componentwise minimum and maximum of anchor and moving end.
    Cell topLeft;
    Cell bottomRight;

    GridSelectionRange() = default;
    // Frees the tail one range at a time: a long Ctrl+click chain must not
    // recurse once per range.
    ~GridSelectionRange();
    GridSelectionRange(const GridSelectionRange&) = delete;
    GridSelectionRange& operator=(const GridSelectionRange&) = delete;

    // Anchor, moving end and both corners become the cell.
    void Reset(Cell cell);
    // The moving end becomes the cell and the corners follow.
    void ExtendTo(Cell cell);
    bool IsSingle() const { return anchor == movingEnd; }
    // This range alone covers the position.
    bool Contains(int32_t column, int32_t row) const;
};
