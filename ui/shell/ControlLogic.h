#pragma once
// The nested Logic group: adding, pruning, cleaning and copying the logic of the
// selected root or router. An empty list: the popup shows nothing.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlLogic {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
