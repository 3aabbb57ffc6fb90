#pragma once
// The Edit menu: the active pane's edit commands, or one disabled entry when
// there is no pane or it offers none.
#include <optional>
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlEdit {
public:
    // None while busy: the menu keeps the controls of its last rebuild.
    static std::optional<std::vector<MenuItem>> Items(const MenuGroupState& state);
};
