#include "system/42xSysXGroups.h"

#include "system/42xSysXMessageWrapper.h"

void C42xSysXGroups::ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags)
{
    if (!record.HasOperation())
        return;
    if (record.CarriesFields() && GetId() != k42xGlobalGroupsId && GetId() != k42xLocalGroupsId)
        return;
    ApplyParentRecord(record, flags);
}
