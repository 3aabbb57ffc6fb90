#pragma once
// The Wizards menu, built at each opening: the three configuration wizards.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlWizards {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
