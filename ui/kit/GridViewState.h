#pragma once
// What the grid views share with the rest of the windows and the menus read:
// whether a picker view has taken over the scene context (the main frame
// clears it again), and the identify view's state (0 idle, 1 or 2 while a
// node is being identified). Main thread only.
#include <cstdint>

struct GridViewState {
    bool sceneContextFlag = false;
    uint32_t identifyState = 0;
};

GridViewState& GetGridViewState();
