#pragma once
// The View menu: the pane toggles, with the filter popup. The diagnostics
// console follows the current user level; the router-file tree the level the
// main menu was built at.
#include <cstdint>
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlView {
public:
    static constexpr int32_t kFilterPopup = 51461;

    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
