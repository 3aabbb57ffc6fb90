#include "ui/shell/ControlUpload.h"

const std::vector<MenuItem>& CControlUpload::Items()
{
    // New, open, save and save as of the upload design carry the File menu's captions.
    static const std::vector<MenuItem> items{
        MenuItem(51700, 779),  MenuItem(51701, 781),  MenuItem(51702, 785),  MenuItem(51703, 786),
        MenuItem(51705, 1948), MenuItem(51714, 1903), MenuItem(51709, 1949), MenuItem(51710, 1958),
        MenuItem(51711, 1960), MenuItem(51712, 1961), MenuItem(51713, 1959), MenuItem(51715, 1901),
        MenuItem(51716, 1902), MenuItem(51717, 1899), MenuItem(51718, 1900),
    };
    return items;
}
