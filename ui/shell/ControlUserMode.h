#pragma once
// The User Mode menu, built at each opening: the user levels; the upper two
// only on machines the user profile names as development (or Brenik) machines.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlUserMode {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
