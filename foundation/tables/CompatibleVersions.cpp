#include "foundation/tables/CompatibleVersions.h"

#include "foundation/tables/TableCheck.h"

// Unlike the version words these rows are host-order numbers; readers convert
// a value to network order before they compare it with a stored version.
constexpr CompatibleVersionRow kCompatibleVersions[kCompatibleVersionCount] = TABLE_ROWS(kCompatibleVersions,
    {0x05050000, 0x05040000},
    {0x05050000, 0x05030000},
    {0x05050000, 0x05020000},
    {0x05040000, 0x05030000},
    {0x05040000, 0x05020000},
);
