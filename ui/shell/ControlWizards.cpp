#include "ui/shell/ControlWizards.h"

std::vector<MenuItem> CControlWizards::Items(const MenuGroupState&)
{
    return {MenuItem(51916, 3213), MenuItem(51917, 3223), MenuItem(51918, 3231), MenuItem::Separator()};
}
