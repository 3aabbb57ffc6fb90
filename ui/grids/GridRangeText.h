#pragma once
// The text of a rectangle of grid positions, for the clipboard and for the
// exported files: tab-separated rows, or comma-separated quoted cells, the
// latter optionally in a form that spreadsheets read as formulas.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/grids/GridLayout.h"

// The three forms of the text.
enum GridRangeTextMode : int32_t {
    GRTM_Tsv = 0,        // tab between cells, LF (CR LF with crlf) after each row
    GRTM_Csv = 1,        // every cell quoted, comma between cells, LF after each row
    GRTM_CsvFormula = 2, // as GRTM_Csv, with the formula form of cells
};

// The text the view shows at an absolute position, asked with purpose 1 and
// the caller's request.
using GridPositionText = std::function<std::string(int32_t absoluteColumn, int32_t absoluteRow, int32_t request)>;

class GridRangeText {
public:
    // The rectangle holds absolute positions half-open, as GridRect's Width
    // and IsEmpty read it: columns left .. right - 1, rows top .. bottom - 1.
    // The selection's inclusive corners give {left, top, right + 1, bottom + 1}.
    // Rows are outer, columns inner; headers inside the rectangle are cells
    // like the others. crlf ends the rows of GRTM_Tsv with CR LF; the other
    // modes always end them with LF. An empty rectangle gives "".
    static std::string BuildRangeText(int32_t mode, const GridRect& rectangle, int32_t request, bool crlf,
                                      const GridPositionText& textAt);

    // What a copy puts on the clipboard: tab-separated rows ended by CR LF,
    // with the leading spaces of the whole text removed. Nothing without a
    // selection or when its rectangle holds no position.
    static std::optional<std::string> ClipboardText(const std::optional<GridRect>& selection, int32_t request,
                                                    const GridPositionText& textAt);

    // The rectangle of the whole grid for the export: the first fixed display
    // column is left out when there is more than one of them, and the same
    // for rows, unless the grid keeps that column or row (its header holds
    // texts rather than pictures). Counts are display counts (transposition applied).
    static GridRect WholeGridRect(int32_t columnCount, int32_t fixedColumns, int32_t rowCount, int32_t fixedRows,
                                  bool keepFirstColumn = false, bool keepFirstRow = false);
};
