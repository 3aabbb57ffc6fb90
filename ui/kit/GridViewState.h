#pragma once
// What the grid views share with the rest of the windows and the menus read:
// whether a picker view has taken over the scene context (the main frame
// clears it again), and the identify view's two values. identifyState: 0
// idle, 1 and 2 the two phases of toggling, 3, 4, 5, 7, 8 and 9 a steady
// style. identifyKind: what is being identified (0 none, 1 not
// identifiable, 2 a router, 3 a device identified by message, 4 a load, 5 to
// 7 a node of family 0 to 2, 8 an emergency unit). Main thread only.
#include <cstdint>

struct GridViewState {
    bool sceneContextFlag = false;
    uint32_t identifyState = 0;
    uint32_t identifyKind = 0;
};

GridViewState& GetGridViewState();

// Whether the identify view is toggling its subject (state 1 or 2).
inline bool IsIdentifyToggling(uint32_t state)
{
    return state == 1 || state == 2;
}
