#pragma once
// The twenty columns of the routers view: header texts, the cell texts of a
// router's record, the red rows, the status dot and integrity bar colours, and
// the warning tooltip. Colours are COLORREF words (0x00BBGGRR).
#include <cstdint>
#include <string>

#include "ui/grids/RoutersViewRecord.h"

class RoutersViewColumns {
public:
    static constexpr int32_t kColumnCount = 20;
    static constexpr uint32_t kGrey = 0x646464;
    static constexpr uint32_t kRed = 0x0000FF;
    static constexpr uint32_t kGreen = 0x00CC00;
    static constexpr uint32_t kYellow = 0x00FFFF;
    static constexpr uint32_t kOrange = 0x0080FF;
    // Versions at which the record's meaning changes.
    static constexpr uint32_t kVersion4 = 0x04000000;
    static constexpr uint32_t kVersion5 = 0x05000000;

    // The language text of a column's header; 0 for a column out of range.
    static uint32_t HeaderTextId(int32_t column);
    // The header's text, with " +" or " -" on the sort column while sorted.
    static std::string HeaderText(int32_t column, int32_t sortColumn, int32_t sortDirection);

    // The cell text of a column (empty out of range). ownVersion is this
    // application's version word: a fourth part shows the firmware's build time.
    static std::string CellText(const RoutersViewRecord& router, int32_t column, uint32_t ownVersion);

    // Red text for a whole row: firmware below 5.0.0.0 or the warning flag.
    static bool IsRowRed(const RoutersViewRecord& router);

    // The status dot (column 0) and integrity bar (column 6): true with the
    // colour written; an integrity of 0 or less answers true and leaves the
    // colour as it was. False for every other column.
    static bool CellColour(const RoutersViewRecord& router, int32_t column, uint32_t& colour);

    // The tooltip of every cell of a row: the texts of its warning word.
    static std::string ToolTipText(const RoutersViewRecord& router);
};
