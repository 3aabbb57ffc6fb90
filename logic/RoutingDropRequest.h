#pragma once
// RoutingDropRequest: what the event wizard fills when the user drops a group
// or a presence sensor on a group, and what the tree's drag-and-drop rules hand
// to the routing-entry container. The container reads the action code and the
// group of the trigger word and the group of the action word.
#include <cstdint>
#include <string>

#include "model/BigSceneType.h"

struct RoutingDropRequest {
    BigSceneType trigger;
    BigSceneType action;
    uint32_t conditionRef = 0xFFFFFFFF; // -1: none
    std::string name;                   // empty: none
};
