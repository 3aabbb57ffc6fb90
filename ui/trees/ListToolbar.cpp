#include "ui/trees/ListToolbar.h"

const std::array<CListToolbar::Row, CListToolbar::kRowCount>& CListToolbar::Rows()
{
    static constexpr std::array<Row, kRowCount> rows = {{
        {52911, 1311, true, 779},   // New group
        {52912, 10023, false, 934}, // Back
        {52920, 1310, true, 931},   // Refresh
        {52913, 1303, true, 1012},  // report view
        {52914, 1306, false, 929},  // list view
        {52915, 1308, false, 932},  // icons, 16 pixels
        {52916, 1307, false, 930},  // icons, 32 pixels
        {52917, 1305, false, 928},  // icons, 64 pixels
        {52918, 1304, false, 926},  // icons, 128 pixels
        {52921, 1313, true, 927},   // Show keys
        {52922, 1324, false, 925},  // Change cluster
        {52923, 1366, false, 3245}, // Wizards
    }};
    return rows;
}
