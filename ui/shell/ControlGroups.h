#pragma once
// The nested Groups group: the group tools of the selected system root, router,
// groups container or group. An empty list: the popup shows nothing.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlGroups {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
