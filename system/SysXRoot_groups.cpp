// The root's side of the group check: every router checks its own groups,
// then every other router judges each router's claims, so that a router holds
// a record of each group its cluster uses and every record lists each cluster
// of the workgroup that uses the group. Also the deletion of unused groups.
#include "system/SysXRoot.h"

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "model/XParent.h"
#include "settings/UserNotification.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "SysXRoot_groups";

constexpr DiagnosticsFeatureWord kCheckLog = 0x10000D;
constexpr DiagnosticsFeatureWord kDeleteLog = 0x4000D;

// The result texts: a repair, a check; each takes the problem count.
constexpr uint32_t kRepairResultText = 3284;
constexpr uint32_t kCheckResultText = 3285;
constexpr uint32_t kCheckNotification = 42;
constexpr uint32_t kRepairNotification = 43;

// The pass-through argument of the group removal (an unused group).
constexpr uint32_t kUnusedGroupReason = 1;
constexpr uint32_t kPendingDeletion = 2;

} // namespace

int CSysXRoot::ValidateAndRepairGroups(bool bRepair)
{
    const char* hint = "CSysXRoot::ValidateAndRepairGroups";
    int problems = 0;
    {
        CCSLockGuard system(&GetGlobalLock(), hint);
        CCSLockGuard root(GetLock(), hint);
        const unsigned phases = bRepair ? 2 : 1;
        const unsigned repair = bRepair ? 1 : 0;
        const std::vector<CXDomain*> routers = GetRouters();
        for (unsigned phase = 1; phase <= phases; ++phase) {
            DIAG_LOG(kCheckLog, DL_ERROR, 0, "CSysXRoot::ValidateAndRepairGroups - bRepair=%u phase %u of %u step 1",
                     repair, phase, phases);
            for (CXDomain* router : routers) {
                problems += router->ValidateAndRepairGroups(bRepair);
                router->TraceLostGroups();
            }
            DIAG_LOG(kCheckLog, DL_ERROR, 0, "CSysXRoot::ValidateAndRepairGroups - bRepair=%u phase %u of %u step 2",
                     repair, phase, phases);
            for (CXDomain* claimant : routers) {
                const uint32_t member = claimant->GetRouterMemberId();
                const IPv4 address = claimant->GetIPv4();
                const std::vector<uint32_t> groups = claimant->GetMyGroups();
                for (const uint32_t group : groups) {
                    for (CXDomain* judge : routers) {
                        if (judge != claimant)
                            problems += judge->CheckAndRepairGroupMembership(member, address, group, bRepair);
                    }
                }
            }
        }
        NotifyChangesHaveBeenApplied(false);

        const std::string& format = GetLang().GetText(bRepair ? kRepairResultText : kCheckResultText);
        const std::string result = FillTextFormat(format, std::to_string(problems));
        if (bRepair || GetApplicationState().GetUserMode() >= kUserLevelHighest)
            GetUserNotifications().Notify(bRepair ? kRepairNotification : kCheckNotification, result.c_str());
        DIAG_LOG(kCheckLog, DL_ERROR, 0, "CSysXRoot::ValidateAndRepairGroups - %s", result.c_str());
    }
    return problems;
}

void CSysXRoot::DeleteEmptyGroups()
{
    const char* hint = "CSysXRoot::DeleteEmptyGroups";
    CXParent* local = m_pLocalDomain != nullptr ? m_pLocalDomain->GetGroupsContainer() : nullptr;
    if (local == nullptr)
        return;
    // The limit is read again after every group: deletions may lower it.
    for (uint32_t group = 1; group <= local->GetChildAddressLimit(); ++group) {
        CXNode* record = local->GetChild(group);
        if (record == nullptr || !record->GetAssociatedNodes().empty())
            continue;
        CCSLockGuard system(&GetGlobalLock(), hint);
        CCSLockGuard root(GetLock(), hint);
        for (CXDomain* router : GetRouters()) {
            CXParent* groups = router->GetGroupsContainer();
            CXNode* copy = groups != nullptr ? groups->GetChild(group) : nullptr;
            if (copy == nullptr)
                continue;
            copy->SyncToRouter();
            groups->RemoveGroup(group);
            // Dropping the references leaves the record itself; it goes as
            // the removal of a group lets records go.
            if (CXNode* still = groups->GetChild(group)) {
                still->SetUnused(kPendingDeletion);
                if (!IsLive())
                    groups->DeleteChildByID(group, kUnusedGroupReason);
            }
            DIAG_LOG(kDeleteLog, DL_DETAIL, 0, "DeleteEmptyGroups - Group:%u", static_cast<unsigned>(group));
        }
        local->RemoveGroup(group);
        if (CXNode* still = local->GetChild(group)) {
            still->SetUnused(kPendingDeletion);
            if (!IsLive())
                local->DeleteChildByID(group, kUnusedGroupReason);
        }
    }
}
