#pragma once
// The Wizards menu, built at each opening: the three configuration wizards,
// and what its commands start.
#include <cstdint>
#include <vector>

#include "ui/shell/MenuGroupState.h"
#include "ui/kit/MenuItem.h"

class CControlWizards {
public:
    static std::vector<MenuItem> Items(const MenuGroupState& state);
    // Runs the area wizard of a Wizards menu command (51916 room partition,
    // 51917 stairwell, 51918 corridor) through the installed wizards, with no
    // selected group and under the wizard's name; the frame holds no lock
    // meanwhile. False for any other command.
    static bool RunWizardCommand(int32_t commandId);
};
