#include "ui/trees/GroupAccelerators.h"

#include "foundation/Diagnostics.h"
#include "ui/kit/GroupWizards.h"

void CGroupAccelerators::RunWizardCommand(const std::vector<uint32_t>& /*selectedGroups*/)
{
    GetGroupWizards().SelectWizard(0);
}

void CGroupAccelerators::Create(CXNode* /*localNode*/, int32_t commandId, const std::vector<uint32_t>& selectedGroups,
                                bool /*shiftDown*/)
{
    DIAG_LOG(DF_UI, DL_INFO, 0, "Group accelerator %d for %u groups: not there yet", static_cast<int>(commandId),
             static_cast<unsigned>(selectedGroups.size()));
}
