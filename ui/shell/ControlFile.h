#pragma once
// The File menu, built at each opening: the design-file commands, going online or
// offline with the live switches, the recent files and exit.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlFile {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
