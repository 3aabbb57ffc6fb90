#pragma once
// The Window menu: the layout commands and the toolbar and status bar switches,
// whose check marks show what is visible now.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlWindow {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
