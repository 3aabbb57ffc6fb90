#include "ui/grids/GridScrollCodes.h"

GridScrollCode GridScrollCodeOfAction(int sliderAction)
{
    // QAbstractSlider: 1 single step add, 2 single step sub, 3 page step add,
    // 4 page step sub, 5 to minimum, 6 to maximum, 7 move.
    switch (sliderAction) {
    case 1: return GSC_LINE_DOWN;
    case 2: return GSC_LINE_UP;
    case 3: return GSC_PAGE_DOWN;
    case 4: return GSC_PAGE_UP;
    case 5: return GSC_TOP;
    case 6: return GSC_BOTTOM;
    case 7: return GSC_THUMB_TRACK;
    default: return GSC_END_SCROLL;
    }
}

std::optional<int> GridScrollTarget(GridScrollCode code, int current, int page, int track)
{
    switch (code) {
    case GSC_LINE_UP: return current - 1;
    case GSC_LINE_DOWN: return current + 1;
    case GSC_PAGE_UP: return current - page;
    case GSC_PAGE_DOWN: return current + page;
    case GSC_THUMB_TRACK: return track;
    default: return std::nullopt;
    }
}
