#pragma once
// What the grid views share with the rest of the windows and the menus read:
// whether a picker view has taken over the scene context (the main frame
// clears it again). Main thread only. The identify view's state is the
// process-wide one of ui/grids/IdentifyState.h.
#include <cstdint>

struct GridViewState {
    bool sceneContextFlag = false;
};

GridViewState& GetGridViewState();
