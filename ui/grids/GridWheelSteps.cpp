/*
 * Splits summed wheel deltas into lines and a rest: 180 gives -1 and keeps 60.
 */
#include "ui/grids/GridWheelSteps.h"

int32_t GridWheelSteps::Add(int32_t delta)
{
    m_rest += delta;
    const int32_t lines = m_rest / -kNotch;
    m_rest += lines * kNotch;
    return lines;
}
