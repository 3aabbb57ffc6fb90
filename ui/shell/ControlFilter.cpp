/*
 * Returns one shared constant list, built at the first call and kept afterwards.
 */
#include "ui/shell/ControlFilter.h"

const std::vector<MenuItem>& CControlFilter::Items()
{
    static const std::vector<MenuItem> items{MenuItem(51631, 1971), MenuItem(51632, 1969), MenuItem(51633, 590),
                                             MenuItem(51634, 1970)};
    return items;
}
