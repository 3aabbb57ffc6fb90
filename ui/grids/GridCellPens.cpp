/*
 * Maps a cell's state to the pens and brushes that paint it, and those to kit colours, from fixed
 * tables without state. Choose tests header first, then selection, then highlight; focus matters
 * only for a selected cell.
 */
#include "ui/grids/GridCellPens.h"

GridCellPens GridCellPens::Choose(bool header, bool highlighted, bool selected, bool focused)
{
    using G = GridGdi;
    if (header) {
        if (selected)
            return focused ? GridCellPens{G::B4, G::P6, G::P10, G::P12} : GridCellPens{G::B5, G::P6, G::P11, G::P12};
        if (highlighted)
            return {G::B6, G::P7, G::P9, G::P12};
        return {G::B7, G::P8, G::P9, G::P12};
    }
    if (selected)
        return focused ? GridCellPens{G::B0, G::P0, G::None, G::P3} : GridCellPens{G::B1, G::P1, G::None, G::P3};
    if (highlighted)
        return {G::B2, G::P2, G::None, G::P5};
    return {G::None, G::None, G::None, G::P5};
}

KitColour GridCellPens::ColourOf(GridGdi object)
{
    using G = GridGdi;
    using K = KitColour;
    switch (object) {
    case G::P0: case G::B0: case G::P6: case G::P10: case G::B4: return K::C50;
    case G::B3: return K::C31;
    case G::P11: case G::B5: return K::C33;
    case G::P12: return K::B;
    // None and Count land here too, so a caller has to test for None before asking for a colour.
    default: return K::A;
    }
}

KitColour GridCellPens::TextColour(bool selected, bool focused)
{
    return selected && focused ? KitColour::HighlightText : KitColour::WindowText;
}
