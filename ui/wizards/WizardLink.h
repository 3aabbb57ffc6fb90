#pragma once
// Which of the six configuration wizards a sheet runs, and one link of an
// event wizard: what its starter turns into a routing entry.
#include <cstdint>
#include <string>

#include "model/BigSceneType.h"

// 32 bits wide: a starter may pass any value, and one outside 0 to 5 runs no page.
enum WizardType : int32_t {
    EventGroups = 0,
    EventSensor = 1,
    EventGroupOnGroup = 2,
    RoomPartition = 3,
    Stairwell = 4,
    Corridor = 5,
};

struct WizardLink {
    // The triggering group, block, scene; the routing-entry kind in the action byte.
    BigSceneType trigger;
    // The group acted on, block, scene; the same kind in the action byte.
    BigSceneType action;
    // Id of a condition of the local conditions container; -1 none, -2 as the link page gives it.
    int32_t condition = -1;
    // Empty: the routing entry keeps its default name.
    std::string name;

    // Block 1 and scene 1 in both words (held as 0, the scene word's own
    // numbering), the kind in both action bytes, no condition, no name.
    static WizardLink Make(uint32_t triggerGroup, uint32_t actionGroup, int32_t kind);
};
