#pragma once
// The Help menu, a fixed list.
#include <vector>

#include "ui/shell/MenuItem.h"

class CControlHelp {
public:
    static const std::vector<MenuItem>& Items();
};
