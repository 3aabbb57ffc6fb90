#pragma once
// The Help menu, a fixed list.
#include <vector>

#include "ui/kit/MenuItem.h"

class CControlHelp {
public:
    static const std::vector<MenuItem>& Items();
};
