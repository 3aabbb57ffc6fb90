#pragma once
// The Tools menu, built at each opening: the report dialogs, the network
// interfaces from the second user level, and the options.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlTools {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
