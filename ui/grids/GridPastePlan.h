#pragma once
// What a paste of tab-separated text writes into the selection: the text's
// counts, the shape they make with the selection, whether the user is asked
// first, and the values in the order they are set.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/grids/GridCellHit.h"

// The selection a paste lands on: the top-left absolute position of the
// active range clipped to the grid, its size, and the grid's bounds
// (column count + fixed display columns, row count + fixed display rows).
struct GridPasteSelection {
    int32_t left = 0;
    int32_t top = 0;
    int32_t columns = 0; // N
    int32_t rows = 0;    // M
    int32_t columnLimit = 0;
    int32_t rowLimit = 0;
};

// One value set at an absolute position.
struct GridPasteAssignment {
    int32_t column = 0;
    int32_t row = 0;
    std::string value;
    bool operator==(const GridPasteAssignment&) const = default;
};

// The kind an absolute position resolves to without scrolling.
using GridPositionKind = std::function<GridCellKind(int32_t absoluteColumn, int32_t absoluteRow)>;

// The first shape that fits, in the order they are tried.
enum GridPasteShape : int32_t {
    GPS_Nothing = 0,       // the text is empty
    GPS_SingleValue,       // one value for every selected position
    GPS_ValuePerColumn,    // K = M, L = 1, N > 1: a value down each selected column
    GPS_ValuePerRow,       // L = N, K = 1, M > 1: a value across each selected row
    GPS_RowsAcross,        // K = 1, M = 1, L > 1, N > 1: a value across each of L rows
    GPS_ColumnsDown,       // L = 1, N = 1, K > 1, M > 1: a value down each of K columns
    GPS_Layout,            // the text laid out cell by cell from the top-left position
};

class GridPastePlan {
public:
    // An empty text is an inconsistency of the clipboard: it is reported and
    // the plan writes nothing.
    // The text with every line feed that follows no return given one.
    static std::string WithReturns(std::string text);
    GridPastePlan(std::string text, const GridPasteSelection& selection);

    // K: 1 + the tabs before the first carriage return.
    int32_t TextColumns() const { return m_textColumns; }
    // L: the carriage returns, or 1 for a text without one.
    int32_t TextRows() const { return m_textRows; }
    GridPasteShape Shape() const { return m_shape; }

    // The layout over a selection of more than one cell that differs in size
    // from the text asks the user first; anything but Yes ends the paste.
    bool NeedsQuestion() const;

    // The values to set, in order. Only positions inside the grid's bounds
    // are listed. A single value on a selection that mixes kinds goes only to
    // its data cells. The fill shapes give an empty value once the text has
    // no more. In the layout a carriage return without its line feed is
    // reported and the walk goes on; another control character sets the
    // value, is reported and ends the walk; what follows the last tab or line
    // end is not set.
    std::vector<GridPasteAssignment> Assignments(const GridPositionKind& kindAt) const;

private:
    bool MixesKinds(const GridPositionKind& kindAt) const;
    void Set(std::vector<GridPasteAssignment>& out, int32_t column, int32_t row, const std::string& value) const;
    void Layout(std::vector<GridPasteAssignment>& out) const;

    std::string m_text;
    GridPasteSelection m_selection;
    int32_t m_textColumns = 0;
    int32_t m_textRows = 0;
    GridPasteShape m_shape = GPS_Nothing;
};
