#pragma once
// The grid's selection and the selection steps every click, key and drag goes
// through. The selection works over a host - the grid window - which resolves
// cells, scrolls, repaints and hears about the active range.
#include <cstdint>
#include <memory>

#include "ui/grids/GridCellHit.h"
#include "ui/grids/GridLayout.h"
#include "ui/grids/GridSelectionRange.h"

// What the selection needs of the grid window. Counts, fixed lines and the
// first selectable column and row are in display terms (exchanged when the
// grid is transposed).
class GridSelectionHost {
public:
    virtual ~GridSelectionHost() = default;

    // The display cell resolved with these scroll positions (0, 0: without scrolling).
    virtual GridCellHit HitAt(int32_t displayColumn, int32_t displayRow, int32_t horizontalScroll,
                              int32_t verticalScroll) const = 0;
    // The current scroll positions; 0 for a bar that is not shown.
    virtual int32_t HorizontalScroll() const = 0;
    virtual int32_t VerticalScroll() const = 0;
    virtual int32_t FixedDisplayColumns() const = 0;
    virtual int32_t FixedDisplayRows() const = 0;
    virtual int32_t DisplayColumnCount() const = 0;
    virtual int32_t DisplayRowCount() const = 0;
    virtual int32_t FirstSelectableColumn() const = 0;
    virtual int32_t FirstSelectableRow() const = 0;

    // The derived view may refuse a step (an editor that cannot commit, for one).
    virtual bool CanChangeSelection(bool header, const GridCellHit& hit, bool firstDisplayColumn,
                                    bool firstDisplayRow) = 0;
    // Scrolls the cell into view; true when it scrolled (the scroll repaints).
    virtual bool EnsureVisible(const GridCellHit& hit) = 0;
    // Renders the grid at once.
    virtual void PaintNow() = 0;
    // The active range as the derived view sees it, in model terms.
    virtual void SelectCell(bool hasSelection, bool multiCell, int32_t modelColumn, int32_t modelRow,
                            GridCellKind kind, bool wholeRows, bool wholeColumns, int32_t argument) = 0;

    // The scroll bars as the keys drive them; a bar that is not shown ignores
    // the position requests.
    virtual void SetHorizontalPosition(int32_t position) = 0;
    virtual void SetVerticalPosition(int32_t position) = 0;
    virtual void HorizontalToMaximum() = 0;
    virtual void VerticalToMaximum() = 0;
    virtual void SendKeyToHorizontalBar(int key) = 0;
    virtual void SendKeyToVerticalBar(int key) = 0;
};

class GridSelection {
public:
    using Cell = GridSelectionRange::Cell;

    explicit GridSelection(GridSelectionHost& host) : m_host(host) {}

    // The one selection step: extend moves the active range's moving end, add
    // (Ctrl) keeps the other ranges. True when the step was applied or landed
    // on the cell selected last.
    bool SelectHit(const GridCellHit& hit, bool extend, bool ensureVisible, bool add, int32_t notifyArgument,
                   bool notify, bool resetScroll = false);
    // The step for a display cell at the current scroll.
    bool SelectCellAt(int32_t displayColumn, int32_t displayRow, bool extend, bool ensureVisible, bool add,
                      int32_t notifyArgument, bool notify);
    // A keyboard step of the moving end; a step into the fixed area of a
    // scrolled grid scrolls back instead. The result is the step's.
    bool MoveTo(int32_t displayColumn, int32_t displayRow, bool extend);
    // Replaces the chain by one range on the cell (resolved without scrolling
    // when resetScroll); headers of the first line select whole columns or rows.
    void StartSelection(int32_t displayColumn, int32_t displayRow, bool resetScroll, bool wholeRows = false,
                        bool wholeColumns = false);
    // False when there was no selection.
    bool ClearSelection();
    // Marks the whole row under a dragged object (the cell under the mouse,
    // at the current scroll) and repaints at once; a cell outside the grid's
    // rows and columns clears the selection instead. True when a row is
    // marked; the window then tells the view which cell was clicked.
    bool SelectRowAt(int32_t displayColumn, int32_t displayRow);
    void NotifySelectionChanged(int32_t argument);

    // The range as an inclusive rectangle of absolute positions clipped to the grid.
    bool GetSelectionRect(const GridSelectionRange* range, GridRect* rect) const;
    // The hits of the clipped rectangle's corners, resolved without scrolling.
    bool GetRangeHits(const GridSelectionRange* range, GridCellHit* first, GridCellHit* last) const;
    // As GetRangeHits but kept out of the fixed area; false when refused, when
    // there is no range, or when the rectangle ends inside the fixed columns.
    bool GetDataRangeHits(const GridSelectionRange* range, bool refuse, GridCellHit* first, GridCellHit* last) const;

    // Membership over every range of the chain, in absolute positions.
    bool IsSelected(int32_t absoluteColumn, int32_t absoluteRow) const;
    bool IsDisplayCellSelected(int32_t displayColumn, int32_t displayRow) const;
    bool HasSelection() const { return m_first != nullptr; }
    const GridSelectionRange* ActiveRange() const { return m_first.get(); }
    Cell LastSelectedCell() const { return m_lastSelected; }
    // The display position of the active range's moving end at the current
    // scroll; (0, 0) without a selection.
    Cell MovingEndDisplay() const;
    // Orders the chain for row-wise work: ranges whose row spans share a row
    // become one range over both spans in column 0 (its flags are the
    // first's), and the rest are ordered from the bottom of the grid to the
    // top. Spans that only touch stay apart.
    void OrderRowSpans();
    // Hands the chain out (Delete works through it): no selection remains and
    // no cell counts as selected last.
    std::unique_ptr<GridSelectionRange> Detach();

private:
    void StartFromHit(const GridCellHit& hit, bool wholeRows, bool wholeColumns);
    void UpdateRange(GridSelectionRange& range, const GridCellHit& hit, bool extend);

    GridSelectionHost& m_host;
    std::unique_ptr<GridSelectionRange> m_first;
    Cell m_lastSelected{-1, -1};
};
