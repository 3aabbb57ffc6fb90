#include "model/SysXMessageNames.h"

#include "foundation/tables/TableCheck.h"

#define SYSX_COMMAND_NAME(id, name) name,
const char* const kSysXMessageNames[kSysXCommandCount] = TABLE_ROWS(kSysXMessageNames,
    SYSX_COMMAND_LIST(SYSX_COMMAND_NAME)
);
#undef SYSX_COMMAND_NAME

#define SYSX_COMMAND_COUNT(id, name) +1
static_assert(0 SYSX_COMMAND_LIST(SYSX_COMMAND_COUNT) == kSysXCommandCount, "one identifier per command number");
#undef SYSX_COMMAND_COUNT
