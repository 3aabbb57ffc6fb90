#pragma once
// Fitting a cell's text into the cell, over a measurer so that the rule runs
// without a window: the offsets from the cell's corner by the vertical
// alignment, and a text too wide for the cell cut to its widest prefix that
// leaves room for "..." (whole UTF-8 characters only), with the truncated flag.
#include <cstdint>
#include <string>

class GridTextMeasurer {
public:
    virtual ~GridTextMeasurer() = default;
    // The extent of a text in the cell font.
    virtual int32_t TextWidth(const std::string& text) const = 0;
    virtual int32_t TextHeight(const std::string& text) const = 0;
};

struct FittedCellText {
    std::string text;
    int32_t dx = 0;
    int32_t dy = 0;
    bool truncated = false;
};

// Vertical alignments 0 top, 1 centre, 2 bottom; another value is an assertion
// report and offset 0.
FittedCellText FitCellText(const GridTextMeasurer& measurer, const std::string& text, int32_t cellWidth,
                           int32_t cellHeight, int32_t verticalAlignment, int32_t ellipsisWidth);

// The angle a header text is drawn at for its stored angle: 0 none; 666 turns
// to 270 only a cell taller than wide and more than 30 pixels tall; any other
// stored value is the angle itself.
int32_t HeaderTextAngle(int32_t storedAngle, int32_t cellWidth, int32_t cellHeight);

// The top of a cell picture drawn height pixels tall in a cell from top to
// bottom: alignment 0 at the top, 1 centred, 2 at the bottom; another value
// draws it at the top.
int32_t CellBitmapTop(int32_t verticalAlignment, int32_t cellTop, int32_t cellBottom, int32_t drawnHeight);
