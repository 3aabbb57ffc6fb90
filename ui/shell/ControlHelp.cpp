/*
 * Returns one shared constant list of four commands, each set apart by a separator.
 */
#include "ui/shell/ControlHelp.h"

const std::vector<MenuItem>& CControlHelp::Items()
{
    static const std::vector<MenuItem> items{
        MenuItem(51533, 945), MenuItem::Separator(), MenuItem(51641, 946), MenuItem::Separator(),
        MenuItem(51655, 2818), MenuItem::Separator(), MenuItem(51534, 944),
    };
    return items;
}
