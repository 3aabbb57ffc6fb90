#pragma once
// Where the grid's parts go in its client area: which scrolling columns and
// rows fit, whether each scroll bar shows, the bars, the gaps beside the fixed
// headers and the corner between the bars; and the walk over the display
// columns and rows that painting and hit-testing share, so that both see the
// same cell at every scroll position.
#include <cstdint>
#include <vector>

struct GridRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const GridRect&) const = default;
};

// What the layout needs of the grid's dimensions, all in display terms (the
// transposition already applied).
class GridLayoutSizes {
public:
    virtual ~GridLayoutSizes() = default;
    virtual int32_t DisplayColumnCount() const = 0;
    virtual int32_t DisplayRowCount() const = 0;
    virtual int32_t FixedDisplayColumns() const = 0;
    virtual int32_t FixedDisplayRows() const = 0;
    // The width of the display column at this table index, the height of the
    // display row at this index; an unbounded grid answers one size for every
    // scrolling index.
    virtual int32_t ColumnWidth(int32_t index) const = 0;
    virtual int32_t RowHeight(int32_t index) const = 0;
    // The count mode of the displayed rows: 1 never shows a vertical bar.
    virtual int32_t DisplayRowCountMode() const = 0;
    // y at which the first row starts.
    virtual int32_t TopOffset() const { return 0; }
    // The last column widened to the data area's right edge: the creation
    // column count of the displayed orientation, or 0 for no stretch.
    virtual int32_t StretchColumnCount() const { return 0; }
};

class GridLayout {
public:
    static constexpr int32_t kBarThickness = 16;
    static constexpr int32_t kMaxDisplayColumns = 250;
    static constexpr int32_t kMaxDisplayRows = 250;
    static constexpr int32_t kMaxPaintedRows = 200;

    struct Bar {
        bool shown = false;
        GridRect rect;
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t position = 0;
        int32_t page = 0;
    };

    struct Result {
        GridRect dataArea;
        Bar horizontal;
        Bar vertical;
        GridRect horizontalGap;
        GridRect verticalGap;
        GridRect corner;
        int32_t visibleColumns = 0;
        int32_t visibleRows = 0;
    };

    // One display column or row of a walk: its display index and its edges.
    struct Span {
        int32_t display = 0;
        int32_t begin = 0;
        int32_t end = 0;
    };

    // True when a horizontal bar is needed; count and visible as the names say.
    static bool ComputeVisibleColumns(const GridLayoutSizes& sizes, int32_t width, int32_t* count, int32_t* visible);
    static bool ComputeVisibleRows(const GridLayoutSizes& sizes, int32_t height, int32_t* count, int32_t* visible);

    // The layout over the client rectangle with the scroll positions the bars
    // held; a bar whose window does not exist is never shown. A bar that is not
    // shown reads position 0.
    static Result Layout(const GridLayoutSizes& sizes, const GridRect& client, int32_t horizontalScroll,
                         int32_t verticalScroll, bool horizontalBarExists = true, bool verticalBarExists = true);

    // Fixed positions keep their own size; a scrolling one takes the size of
    // its absolute position.
    static int32_t DisplayColumnWidth(const GridLayoutSizes& sizes, int32_t displayColumn, int32_t horizontalScroll);
    static int32_t DisplayRowHeight(const GridLayoutSizes& sizes, int32_t displayRow, int32_t verticalScroll);

    // The display columns from x 0 until one passes limitRight (at most 250),
    // the stretched last column widened to the data area's right edge.
    static std::vector<Span> ColumnSpans(const GridLayoutSizes& sizes, int32_t horizontalScroll, const GridRect& dataArea,
                                         int32_t limitRight);
    // The display rows from the top offset until one passes limitBottom (at most 250).
    static std::vector<Span> RowSpans(const GridLayoutSizes& sizes, int32_t verticalScroll, int32_t limitBottom);

    // The display cell under a point of the data area, through the same walk
    // as painting; false when no cell lies there.
    static bool DisplayCellAt(const GridLayoutSizes& sizes, int32_t horizontalScroll, int32_t verticalScroll,
                              const GridRect& dataArea, int32_t x, int32_t y, int32_t* displayColumn,
                              int32_t* displayRow);

    static int32_t FixedColumnsWidth(const GridLayoutSizes& sizes);
    static int32_t FixedRowsHeight(const GridLayoutSizes& sizes);
};
