#pragma once
// The nested Simulate group: the selected live system root's simulation.
// An empty list: the popup shows nothing.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlSimulate {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
