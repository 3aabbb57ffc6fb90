/*
 * Keeps the selection as a linked chain of ranges whose first element is the active one, which
 * extending changes and the host is told about. Ranges hold absolute positions, while input
 * arrives in display positions; the host's HitAt resolves a display position at a given scroll,
 * and at scroll 0 the two agree, which is how stored corners are looked up. Clicks and steps on
 * cells go through SelectHit, which starts, adds or changes a range, then repaints and notifies.
 * Code that replaces or drops the chain must also reset m_lastSelected, or a later step onto that
 * cell would be ignored.
 */
#include "ui/grids/GridSelection.h"

#include <algorithm>
#include <utility>

namespace {

// The header kinds as the grid shows them: the flags of a range are in
// display terms, while a hit's kind is in model terms.
GridCellKind DisplayKind(const GridCellHit& hit)
{
    // Transposing swaps the two header kinds and leaves data and corner cells as they are.
    if (!hit.transposed)
        return hit.kind;
    if (hit.kind == GCK_ColumnHeader)
        return GCK_RowHeader;
    if (hit.kind == GCK_RowHeader)
        return GCK_ColumnHeader;
    return hit.kind;
}

} // namespace

bool GridSelection::SelectHit(const GridCellHit& hit, bool extend, bool ensureVisible, bool add,
                              int32_t notifyArgument, bool notify, bool resetScroll)
{
    const Cell a{hit.absoluteColumn, hit.absoluteRow};
    // A repeat of the last selected position ends here as a success, without repaint or
    // notification, whatever the other arguments say.
    if (a == m_lastSelected)
        return true;
    // These test display position 0, not the hit's kind, so a cell in a second fixed column does
    // not count as header here.
    const bool firstColumn = hit.displayColumn == 0;
    const bool firstRow = hit.displayRow == 0;
    const bool header = firstColumn || firstRow;
    const bool applied = m_host.CanChangeSelection(header, hit, firstColumn, firstRow);
    if (applied) {
        Cell selected = a;
        if (!m_first) {
            if (resetScroll) {
                // The hit is worked out again at scroll 0, so the anchor can differ from the
                // position passed in; the anchor is then what gets remembered.
                StartSelection(hit.displayColumn, hit.displayRow, true);
                if (m_first)
                    selected = m_first->anchor;
            } else {
                // The hit as given: a keyboard step may have built it at
                // another scroll than the bars hold yet.
                StartFromHit(hit, false, false);
            }
        } else if (add && !extend) {
            auto range = std::make_unique<GridSelectionRange>();
            UpdateRange(*range, hit, false);
            // The old chain has to move behind the new range before m_first is overwritten, or the
            // earlier ranges would be destroyed.
            range->next = std::move(m_first);
            m_first = std::move(range);
        } else {
            // Without add only the active range survives. With both add and extend the others stay
            // and the active one is extended to the hit.
            if (!add)
                m_first->next.reset();
            UpdateRange(*m_first, hit, extend);
        }
        // Set after the branches, because StartFromHit resets m_lastSelected.
        m_lastSelected = selected;
    }
    // A scroll repaints by itself; a refused step only shows the grid again.
    const bool scrolled = applied && ensureVisible && !header && m_host.EnsureVisible(hit);
    if (!scrolled)
        m_host.PaintNow();
    // Sent after a refused change too, with the selection as it still stands.
    if (notify)
        NotifySelectionChanged(notifyArgument);
    return applied;
}

bool GridSelection::SelectCellAt(int32_t displayColumn, int32_t displayRow, bool extend, bool ensureVisible, bool add,
                                 int32_t notifyArgument, bool notify)
{
    const GridCellHit hit =
        m_host.HitAt(displayColumn, displayRow, m_host.HorizontalScroll(), m_host.VerticalScroll());
    return SelectHit(hit, extend, ensureVisible, add, notifyArgument, notify);
}

bool GridSelection::MoveTo(int32_t x, int32_t y, bool extend)
{
    int32_t h = m_host.HorizontalScroll();
    int32_t v = m_host.VerticalScroll();
    const int32_t fc = m_host.FixedDisplayColumns();
    const int32_t fr = m_host.FixedDisplayRows();
    bool adjusted = false;
    if (m_first) {
        const Cell end = m_first->movingEnd;
        // A step from a scrolling line into the fixed area scrolls back
        // instead; a step from the headers into the scrolling lines starts at
        // the first of them.
        if (h > 0) {
            if (end.column >= fc && x < fc) {
                // With 1 fixed column and scroll 5, a step from absolute column 6 to display
                // column 0 gives scroll 4 and x 1, which is absolute column 5: one column to the
                // left instead of a jump into the header.
                h = std::max(0, h - (fc - x));
                x = fc;
                adjusted = true;
            } else if (end.column <= fc && x >= fc) {
                // At scroll 5, a step from header column 0 to display column 1 would otherwise
                // land on absolute column 6; with scroll 0 it lands on column 1.
                h = 0;
                adjusted = true;
            }
        }
        if (v > 0) {
            if (end.row >= fr && y < fr) {
                v = std::max(0, v - (fr - y));
                y = fr;
                adjusted = true;
            } else if (end.row <= fr && y >= fr) {
                v = 0;
                adjusted = true;
            }
        }
    }
    // The bars do not hold the changed scrolls yet, so the hit is built from h and v here;
    // SelectCellAt would read the old ones from the host.
    if (adjusted)
        return SelectHit(m_host.HitAt(x, y, h, v), extend, true, false, 0, true);
    return SelectCellAt(x, y, extend, true, false, 0, true);
}

void GridSelection::StartSelection(int32_t displayColumn, int32_t displayRow, bool resetScroll, bool wholeRows,
                                   bool wholeColumns)
{
    const GridCellHit hit = resetScroll ? m_host.HitAt(displayColumn, displayRow, 0, 0)
                                        : m_host.HitAt(displayColumn, displayRow, m_host.HorizontalScroll(),
                                                       m_host.VerticalScroll());
    StartFromHit(hit, wholeRows, wholeColumns);
}

void GridSelection::StartFromHit(const GridCellHit& hit, bool wholeRows, bool wholeColumns)
{
    m_first.reset();
    // The new chain is no continuation of the old one: a step onto the cell
    // selected before must select it again.
    m_lastSelected = {-1, -1};
    // The chain is empty at this point, so the host hears that nothing is selected before the new
    // range exists. The early returns below leave it at that.
    NotifySelectionChanged(0);
    const Cell a{hit.absoluteColumn, hit.absoluteRow};
    // The caller's whole flags hold for data cells only. On headers the position decides: with two
    // header rows, a hit in row 0 selects whole columns and one in row 1 starts a plain range.
    switch (DisplayKind(hit)) {
    case GCK_Data:
        break;
    case GCK_ColumnHeader:
        wholeRows = false;
        wholeColumns = a.row == 0;
        break;
    case GCK_RowHeader:
        wholeRows = a.column == 0;
        wholeColumns = false;
        break;
    case GCK_Corner:
        if (m_host.DisplayColumnCount() < 1 || m_host.DisplayRowCount() < 1)
            return;
        wholeRows = a.column == 0;
        wholeColumns = a.row == 0;
        break;
    default:
        return;
    }
    m_first = std::make_unique<GridSelectionRange>();
    m_first->wholeRows = wholeRows;
    m_first->wholeColumns = wholeColumns;
    m_first->Reset(a);
}

void GridSelection::UpdateRange(GridSelectionRange& range, const GridCellHit& hit, bool extend)
{
    const Cell a{hit.absoluteColumn, hit.absoluteRow};
    // The flags follow the latest hit, so extending a whole-row range onto a data cell turns it
    // into a plain one.
    range.wholeRows = hit.displayColumn == 0;
    range.wholeColumns = hit.displayRow == 0;
    if (extend)
        range.ExtendTo(a);
    else
        range.Reset(a);
}

bool GridSelection::SelectRowAt(int32_t displayColumn, int32_t displayRow)
{
    const int32_t h = m_host.HorizontalScroll();
    const int32_t v = m_host.VerticalScroll();
    const int32_t fc = m_host.FixedDisplayColumns();
    const int32_t fr = m_host.FixedDisplayRows();
    // The display positions that hold a column of the grid and a data row.
    const bool inside = displayColumn >= 0 && displayColumn < m_host.DisplayColumnCount() + fc - h &&
                        displayRow >= fr && displayRow < m_host.DisplayRowCount() + fr - v;
    // Keeps the current scroll and asks for whole rows, so a hit on a data cell selects its entire
    // row.
    if (inside)
        StartSelection(displayColumn, displayRow, false, true, false);
    else if (m_first)
        ClearSelection();
    m_host.PaintNow();
    // m_first can still be null for a position inside, as StartFromHit makes no range for a kind
    // it does not handle.
    return inside && m_first;
}

bool GridSelection::ClearSelection()
{
    const bool had = m_first != nullptr;
    m_first.reset();
    m_lastSelected = {-1, -1};
    // Sent even when there was nothing to clear; the return value tells the two cases apart.
    NotifySelectionChanged(0);
    return had;
}

void GridSelection::NotifySelectionChanged(int32_t argument)
{
    if (!m_first) {
        m_host.SelectCell(false, false, 0, 0, GCK_None, false, false, argument);
        return;
    }
    const GridSelectionRange& r = *m_first;
    // Only the active range is reported, by the model position of its top-left cell.
    const GridCellHit hit = m_host.HitAt(r.topLeft.column, r.topLeft.row, 0, 0);
    m_host.SelectCell(true, !(r.topLeft == r.bottomRight), hit.modelColumn, hit.modelRow, hit.kind, r.wholeRows,
                      r.wholeColumns, argument);
}

bool GridSelection::GetSelectionRect(const GridSelectionRange* range, GridRect* rect) const
{
    if (!range)
        return false;
    // Fixed lines come first in the absolute numbering, so 10 columns and 1 fixed one end at index
    // 10.
    const int32_t lastColumn = m_host.DisplayColumnCount() + m_host.FixedDisplayColumns() - 1;
    const int32_t lastRow = m_host.DisplayRowCount() + m_host.FixedDisplayRows() - 1;
    // The corners are inclusive here, so a single cell has left equal to right and GridRect's
    // Width and IsEmpty do not apply. A whole-row range reaches the last column whatever end it
    // stores, so it follows a change in the column count.
    rect->left = std::max(range->topLeft.column, m_host.FirstSelectableColumn());
    rect->top = std::max(range->topLeft.row, m_host.FirstSelectableRow());
    rect->right =
        range->wholeRows || range->bottomRight.column > lastColumn ? lastColumn : range->bottomRight.column;
    rect->bottom =
        range->wholeColumns || range->bottomRight.row > lastRow ? lastRow : range->bottomRight.row;
    return true;
}

bool GridSelection::GetRangeHits(const GridSelectionRange* range, GridCellHit* first, GridCellHit* last) const
{
    GridRect rect;
    if (!GetSelectionRect(range, &rect))
        return false;
    *first = m_host.HitAt(rect.left, rect.top, 0, 0);
    *last = m_host.HitAt(rect.right, rect.bottom, 0, 0);
    return true;
}

bool GridSelection::GetDataRangeHits(const GridSelectionRange* range, bool refuse, GridCellHit* first,
                                     GridCellHit* last) const
{
    GridRect rect;
    if (refuse || !GetSelectionRect(range, &rect))
        return false;
    const int32_t fc = m_host.FixedDisplayColumns();
    const int32_t fr = m_host.FixedDisplayRows();
    // A range that lies entirely in the fixed columns covers no data.
    if (rect.right < fc)
        return false;
    rect.left = std::max(rect.left, fc);
    rect.top = std::max(rect.top, fr);
    // Raising left and top can carry them past the far corner; this pulls it along so that the two
    // hits stay in order.
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    *first = m_host.HitAt(rect.left, rect.top, 0, 0);
    *last = m_host.HitAt(rect.right, rect.bottom, 0, 0);
    return true;
}

bool GridSelection::IsSelected(int32_t absoluteColumn, int32_t absoluteRow) const
{
    for (const GridSelectionRange* r = m_first.get(); r; r = r->next.get()) {
        if (r->Contains(absoluteColumn, absoluteRow))
            return true;
    }
    return false;
}

bool GridSelection::IsDisplayCellSelected(int32_t displayColumn, int32_t displayRow) const
{
    // Only scrolling positions are shifted: with 1 fixed column and scroll 5, display column 3 is
    // absolute column 8, while column 0 stays 0.
    const int32_t column =
        displayColumn >= m_host.FixedDisplayColumns() ? displayColumn + m_host.HorizontalScroll() : displayColumn;
    const int32_t row = displayRow >= m_host.FixedDisplayRows() ? displayRow + m_host.VerticalScroll() : displayRow;
    return IsSelected(column, row);
}

GridSelection::Cell GridSelection::MovingEndDisplay() const
{
    if (!m_first)
        return {0, 0};
    const Cell end = m_first->movingEnd;
    const int32_t fc = m_host.FixedDisplayColumns();
    const int32_t fr = m_host.FixedDisplayRows();
    // The result is not clamped: absolute column 3 at scroll 5 with 1 fixed column gives -2, an
    // end that is scrolled out of view.
    return {end.column >= fc ? end.column - m_host.HorizontalScroll() : end.column,
            end.row >= fr ? end.row - m_host.VerticalScroll() : end.row};
}

std::unique_ptr<GridSelectionRange> GridSelection::Detach()
{
    // The chain passes to the caller and the selection is left empty, without a notification. The
    // reset lets the same cell be selected again.
    m_lastSelected = {-1, -1};
    return std::move(m_first);
}

namespace {

struct RowSpan {
    int32_t first;
    int32_t last;
};

RowSpan RowSpanOf(const GridSelectionRange& range)
{
    // The moving end can lie above the anchor, hence the minimum and maximum; both rows belong to
    // the span.
    return {std::min(range.anchor.row, range.movingEnd.row), std::max(range.anchor.row, range.movingEnd.row)};
}

// The two ranges change places in the chain; their links stay.
void SwapContents(GridSelectionRange& a, GridSelectionRange& b)
{
    // Swapping values instead of nodes leaves m_first and the links alone. A field added to the
    // range has to be swapped here as well.
    std::swap(a.wholeRows, b.wholeRows);
    std::swap(a.wholeColumns, b.wholeColumns);
    std::swap(a.anchor, b.anchor);
    std::swap(a.movingEnd, b.movingEnd);
    std::swap(a.topLeft, b.topLeft);
    std::swap(a.bottomRight, b.bottomRight);
}

} // namespace

void GridSelection::OrderRowSpans()
{
    // Sorts the chain by rows from bottom to top and merges spans that overlap, in passes until
    // one changes nothing. Spans 2-3, 7-9 and 8-12 become 7-9, 8-12, 2-3 after the first pass and
    // 7-12, 2-3 after the second.
    bool changed = true;
    while (changed) {
        changed = false;
        GridSelectionRange* range = m_first.get();
        while (range != nullptr && range->next != nullptr) {
            GridSelectionRange& other = *range->next;
            const RowSpan a = RowSpanOf(*range);
            const RowSpan b = RowSpanOf(other);
            // Spans that merely touch, such as 2-3 and 4-5, count as separate: they are swapped,
            // not merged.
            if (a.last < b.first) {
                SwapContents(*range, other);
                changed = true;
            } else if (a.first <= b.last && b.first <= a.last) {
                // The merged range is rebuilt on column 0, so only its rows carry over; its whole
                // flags are not assigned here.
                range->Reset({0, std::min(a.first, b.first)});
                range->ExtendTo({0, std::max(a.last, b.last)});
                // The merged range is compared with its new neighbour next.
                std::unique_ptr<GridSelectionRange> removed = std::move(range->next);
                // The merged node is destroyed when this block ends, and other refers to it, so
                // nothing may use other afterwards.
                range->next = std::move(removed->next);
                changed = true;
                continue;
            }
            range = range->next.get();
        }
    }
}
