#pragma once
// The identify view's two process-wide values, read by every window that
// offers to identify or to stop identifying. IdentifyState: 0 idle, 1 and 2
// the two phases of toggling, 3, 4, 5, 7, 8 and 9 a steady style.
// IdentifyKind: what is being identified (0 none, 1 not identifiable,
// 2 a router, 3 a device identified by message, 4 a load, 5 to 7 a node of
// family 0 to 2, 8 an emergency unit). Any thread may read or write them.
#include <cstdint>

uint32_t GetIdentifyState();
void SetIdentifyState(uint32_t state);
uint32_t GetIdentifyKind();
void SetIdentifyKind(uint32_t kind);

// Whether the identify view is toggling its subject (state 1 or 2).
inline bool IsIdentifyToggling(uint32_t state)
{
    return state == 1 || state == 2;
}
