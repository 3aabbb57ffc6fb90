#pragma once
// The nested Development group: test and trace commands, some only for a
// selected node. An empty list: the popup shows nothing.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlDevelopment {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
