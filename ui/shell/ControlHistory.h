#pragma once
// The History menu: the open node history panes, or one disabled entry when
// none is open.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlHistory {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
