#pragma once
// The Language menu: one entry per language of the language table, by id.
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlLanguage {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
};
