#pragma once
// The wheel's turns as lines to scroll: a notch of 120 turned away from the
// user scrolls one line up. Touchpads send small deltas, so the rest of a
// notch is kept and summed with the next ones instead of being dropped.
#include <cstdint>

class GridWheelSteps {
public:
    static constexpr int32_t kNotch = 120;

    // The lines to scroll now (negative: up).
    int32_t Add(int32_t delta);

private:
    int32_t m_rest = 0;
};
