#pragma once
// From a point of the grid window to the cell under it, through the same walk
// over the display columns and rows as painting; and how far the bars must
// move to bring a cell into view.
#include <cstdint>
#include <functional>

#include "ui/grids/GridCellHit.h"
#include "ui/grids/GridLayout.h"

class GridHitTest {
public:
    // Within this many pixels of a header cell's right (bottom) edge a press
    // resizes the column (row).
    static constexpr int32_t kResizeMargin = 5;

    enum Zone : int32_t { ZoneNone = 0, ZoneColumnBorder = 1, ZoneRowBorder = 2 };
    enum Beyond : int32_t { BeyondRight = 1, BeyondBottom = 2 };

    struct Result {
        int32_t displayColumn = -1;
        int32_t displayRow = -1;
        int32_t absoluteColumn = -1;
        int32_t absoluteRow = -1;
        int32_t zone = ZoneNone;
        int32_t beyond = 0; // Beyond bits
        bool found = false; // both a column and a row lie under the point
    };

    // The resize zones only count while no in-place editor is active.
    static Result HitTestPoint(const GridLayoutSizes& sizes, int32_t horizontalScroll, int32_t verticalScroll,
                               const GridRect& dataArea, bool editorActive, int32_t x, int32_t y);

    // The visible model columns and rows, inclusive.
    struct VisibleRange {
        int32_t firstColumn = 0;
        int32_t lastColumn = 0;
        int32_t firstRow = 0;
        int32_t lastRow = 0;
    };
    // From the bars' positions and the visible scrolling display columns and
    // rows of the layout; transposed, model columns run down the vertical bar.
    static VisibleRange GetVisibleRange(bool transposed, int32_t horizontalScroll, int32_t verticalScroll,
                                        int32_t visibleDisplayColumns, int32_t visibleDisplayRows);

    // Lines to scroll in model terms (positive forward); a direction that
    // needs no scroll is not requested at all.
    struct Scroll {
        bool columns = false;
        int32_t columnLines = 0;
        bool rows = false;
        int32_t rowLines = 0;
    };
    static Scroll EnsureVisibleScroll(const GridCellHit& hit, const VisibleRange& visible);
    // Runs the requests on the bars (model columns first; each call answers
    // false when its bar is not shown); the result is the answer of the last
    // call made, false when none was.
    static bool ApplyScroll(const Scroll& scroll, bool transposed,
                            const std::function<bool(int32_t)>& scrollHorizontalLines,
                            const std::function<bool(int32_t)>& scrollVerticalLines);
};
