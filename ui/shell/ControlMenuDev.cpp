/*
 * Builds the list once, at the first call, and returns the same vector by reference afterwards.
 * Captions are written out as literals, except for 51914, which carries the text id 421.
 */
#include "ui/shell/ControlMenuDev.h"

#include <string>

const std::vector<MenuItem>& CControlMenuDev::Items()
{
    static const std::vector<MenuItem> items{
        MenuItem(51540, std::string("Extract Filing System Image")),
        MenuItem(51832, std::string("Ethernet Test...")),
        MenuItem(51891, std::string("Ethernet AV Test...")),
        MenuItem(51870, std::string("Simulate Net Int Poll")),
        MenuItem(51914, 421),
        MenuItem(51915, std::string("Simulate Emergency Tests")),
        MenuItem(51946, std::string("Dump products to file")),
        MenuItem(51947, std::string("MessageBox Test")),
    };
    return items;
}
