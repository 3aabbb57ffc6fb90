#pragma once
// The Dev menu: development test commands, a fixed list.
#include <vector>

#include "ui/kit/MenuItem.h"

class CControlMenuDev {
public:
    static const std::vector<MenuItem>& Items();
};
