#pragma once
// The grid's pens and brushes, which kit colour each takes, and which of them
// frame and fill a cell in each state. Qt-free: the window turns the kit
// colours into QPen and QBrush objects once per colour scheme.
#include <cstdint>

#include "ui/kit/KitColour.h"

// Data-cell pens P0-P5 and brushes B0-B3, header pens P6-P12 and brushes
// B4-B7, in creation order; None draws nothing.
enum class GridGdi : int32_t {
    None = -1,
    P0, P1, P2, P3, P4, P5,
    B0, B1, B2, B3,
    P6, P7, P8, P9, P10, P11, P12,
    B4, B5, B6, B7,
    Count,
};

struct GridCellPens {
    GridGdi fill = GridGdi::None;
    GridGdi border = GridGdi::None;
    GridGdi leftTop = GridGdi::None;
    GridGdi rightBottom = GridGdi::None;

    // A selected cell wins over a highlighted one.
    static GridCellPens Choose(bool header, bool highlighted, bool selected, bool focused);
    // The kit colour a pen or brush is made of.
    static KitColour ColourOf(GridGdi object);
    // The colour of a cell's text before the view may change it.
    static KitColour TextColour(bool selected, bool focused);
};
