#pragma once
// The grid scroll bar's decisions, free of the window system: which scroll
// code a slider action stands for, and where each code moves the bar.
#include <optional>

enum GridScrollCode : int {
    GSC_LINE_UP = 0,
    GSC_LINE_DOWN = 1,
    GSC_PAGE_UP = 2,
    GSC_PAGE_DOWN = 3,
    GSC_THUMB_POSITION = 4,
    GSC_THUMB_TRACK = 5,
    GSC_TOP = 6,
    GSC_BOTTOM = 7,
    GSC_END_SCROLL = 8,
};

// The code of a slider action (the values of QAbstractSlider::SliderAction);
// no action ends the scrolling.
GridScrollCode GridScrollCodeOfAction(int sliderAction);

// The new position for a code, before the bar limits it to its range; none
// for the codes that leave the position to the bar.
std::optional<int> GridScrollTarget(GridScrollCode code, int current, int page, int track);
