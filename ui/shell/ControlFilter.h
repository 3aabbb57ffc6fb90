#pragma once
// The View menu's filter popup, a fixed list.
#include <vector>

#include "ui/kit/MenuItem.h"

class CControlFilter {
public:
    static const std::vector<MenuItem>& Items();
};
