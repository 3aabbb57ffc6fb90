/*
 * Stands in for the grid behind a selection: tests set the counts, scroll positions and answers as
 * plain fields, and the overrides hand them out. Requests coming back from the selection are
 * appended to counters and lists that a test then compares. Setting a scroll position also feeds
 * back into the state, so later queries return it. ForgetCalls separates the calls made during
 * setup from those under test.
 */
#pragma once
// A grid window for the selection to work over: plain counts and scroll
// positions, cells resolved as the grid resolves them, and every request the
// selection makes recorded.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/grids/GridCellHit.h"
#include "ui/grids/GridSelection.h"

// The fields follow the parameter order of SelectCell, which fills them by position. Reordering
// them would mix up the flags without a compile error.
struct SelectCellCall {
    bool hasSelection = false;
    bool multiCell = false;
    int32_t modelColumn = 0;
    int32_t modelRow = 0;
    GridCellKind kind = GCK_None;
    bool wholeRows = false;
    bool wholeColumns = false;
    int32_t argument = 0;
    bool operator==(const SelectCellCall&) const = default;
};

struct FakeGridSelectionHost : GridSelectionHost {
    bool transposed = false;
    int32_t h = 0;
    int32_t v = 0;
    int32_t fc = 1;
    int32_t fr = 1;
    int32_t nc = 10;
    int32_t nr = 20;
    int32_t firstSelectableColumn = 0;
    int32_t firstSelectableRow = 0;
    bool allowChange = true;
    // Only the answer EnsureVisible gives: setting it does not move h or v.
    bool ensureScrolls = false;

    int canChangeCalls = 0;
    std::vector<GridCellHit> ensureVisibleHits;
    int paints = 0;
    std::vector<SelectCellCall> selectCells;
    std::vector<std::string> barRequests;

    // The scroll position comes from the arguments, not from h and v, so the selection can resolve
    // a cell at a position the bars do not have. With one fixed row and column, (2, 3) at scroll
    // (2, 4) is model cell (3, 6).
    GridCellHit HitAt(int32_t x, int32_t y, int32_t hs, int32_t vs) const override
    {
        return GridCellHit::At(x, y, hs, vs, fc, fr, nc, nr, transposed);
    }
    int32_t HorizontalScroll() const override { return h; }
    int32_t VerticalScroll() const override { return v; }
    int32_t FixedDisplayColumns() const override { return fc; }
    int32_t FixedDisplayRows() const override { return fr; }
    int32_t DisplayColumnCount() const override { return nc; }
    int32_t DisplayRowCount() const override { return nr; }
    int32_t FirstSelectableColumn() const override { return firstSelectableColumn; }
    int32_t FirstSelectableRow() const override { return firstSelectableRow; }
    bool CanChangeSelection(bool, const GridCellHit&, bool, bool) override
    {
        // Counted before the answer, so refused changes show up too.
        ++canChangeCalls;
        return allowChange;
    }
    bool EnsureVisible(const GridCellHit& hit) override
    {
        ensureVisibleHits.push_back(hit);
        return ensureScrolls;
    }
    void PaintNow() override { ++paints; }
    void SelectCell(bool hasSelection, bool multiCell, int32_t modelColumn, int32_t modelRow, GridCellKind kind,
                    bool wholeRows, bool wholeColumns, int32_t argument) override
    {
        selectCells.push_back({hasSelection, multiCell, modelColumn, modelRow, kind, wholeRows, wholeColumns, argument});
    }
    // The bars move as the grid's do, so a later step sees the new position.
    void SetHorizontalPosition(int32_t p) override
    {
        barRequests.push_back("h=" + std::to_string(p));
        h = p;
    }
    void SetVerticalPosition(int32_t p) override
    {
        barRequests.push_back("v=" + std::to_string(p));
        v = p;
    }
    // Records the request only: h and v keep their values, unlike with the two position setters.
    void HorizontalToMaximum() override { barRequests.push_back("h=max"); }
    void VerticalToMaximum() override { barRequests.push_back("v=max"); }
    void SendKeyToHorizontalBar(int key) override { barRequests.push_back("h key " + std::to_string(key)); }
    void SendKeyToVerticalBar(int key) override { barRequests.push_back("v key " + std::to_string(key)); }

    // Clears the records but keeps scroll positions, counts and answers, so a test can go on from
    // the state it has reached.
    void ForgetCalls()
    {
        canChangeCalls = 0;
        ensureVisibleHits.clear();
        paints = 0;
        selectCells.clear();
        barRequests.clear();
    }
};
