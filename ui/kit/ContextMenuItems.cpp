#include "ui/kit/ContextMenuItems.h"

std::vector<MenuItem>& ContextMenuItems()
{
    static std::vector<MenuItem> items;
    return items;
}
