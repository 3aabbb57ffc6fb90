#pragma once
// How one display position of a grid is painted: header or data, marks set
// while painting, alignment and rotation.
#include <cstdint>

struct GridCellFormat {
    uint8_t header = 0;    // in a fixed row or column
    uint8_t highlight = 0; // painted with the highlight pens and brushes
    uint8_t selected = 0;  // set by the painter for the cell being painted
    uint8_t truncated = 0; // the text was shortened with "..."
    uint8_t valid = 1;     // the last lookup lay inside the table
    uint8_t drawnCentred = 0;
    uint8_t rotationSet = 0;    // set explicitly, so transposing turns it
    int32_t verticalAlign = 2;  // 0 top, 1 centre, 2 bottom
    int32_t rotation = 0;       // 0, 90, 180, 270, or 666 for automatic
};
