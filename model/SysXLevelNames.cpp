#include "model/SysXLevelNames.h"

#include "foundation/Diagnostics.h"
#include "foundation/tables/TableCheck.h"

const char* const kSysXLevelNames[kSysXLevelNameCount] = TABLE_ROWS(kSysXLevelNames,
    "Brenik",
    "Router",
    "Subnet",
    "Device",
    "Subdevice",
    "Fade Time",
);

const char* GetSysXLevelName(unsigned level)
{
    if (level >= kSysXLevelNameCount) {
        ReportAssert("SysXLevelNames", __LINE__);
        return "Unknown";
    }
    return kSysXLevelNames[level];
}
