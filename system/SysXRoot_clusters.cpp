// The root's side of the clusters: which routers form a cluster, the
// workgroup-wide cluster membership of a group, the sibling operations, the
// cross-router consistency check of the cluster members, and the condition
// and sequence groups that logic edits make routers members of.
#include "system/SysXRoot.h"

#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/XParent.h"
#include "model/u32xMemb.h"
#include "system/RootServices.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "SysXRoot_clusters";

// A new design record goes to the routers whole: fields 0, 1 and 13.
constexpr uint16_t kRecordFields = 0x2003;

} // namespace

bool CSysXRoot::UpdateSystemClusterGroupMembership(uint32_t group, IPv4 clusterId, bool add, bool markChanged,
                                                   bool force)
{
    if (m_pLocalDomain == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    CXParent* local = m_pLocalDomain->GetGroupsContainer();
    if (local == nullptr)
        return false;
    const RootGroupServices& services = GetRootGroupServices();
    CCSLockGuard guard(local->GetLock(), "CSysXRoot::UpdateSystemClusterGroupMembership");
    CXNode* record = local->GetChild(group);
    if (record == nullptr) {
        if (!add)
            return true;
        record = GetGroupCreator() != nullptr ? GetGroupCreator()(local, group, true) : nullptr;
        if (record == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
    }
    if (add) {
        record->SetUnused(0);
        const bool added =
            services.addClusterMember != nullptr && services.addClusterMember(record, clusterId.Get(), markChanged);
        if (!added && !force)
            return false;
        if (force) {
            if (Cu32xMemb* clusters = GroupClusterMembers(record))
                clusters->CheckAndAddFieldsChanged(clusters->MarkChanged(true));
        }
        record->MarkFieldsChanged(kRecordFields);
        record->MarkNameChanged();
        AddClusterToGroupInAllRouters(group, clusterId, markChanged ? 1 : 0);
        return true;
    }
    const bool retired =
        services.retireClusterMember != nullptr && services.retireClusterMember(record, clusterId.Get(), markChanged);
    if (!retired)
        return false;
    RetireClusterFromGroupInAllRouters(group, clusterId, markChanged ? 1 : 0);
    return true;
}

bool CSysXRoot::IsClusterInGroup(uint32_t group, IPv4 clusterId)
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::IsClusterInGroup");
    for (CXDomain* router : GetClusterRouters(clusterId)) {
        if (router != nullptr && router->IsInGroup(group, 0))
            return true;
    }
    return false;
}

void CSysXRoot::UpdateLRMsForSequence(const EventLinkSequence& sequence)
{
    for (CXDomain* router : GetRouters()) {
        if (router != nullptr && !router->IsMissing())
            router->UpdateLRMsForSequence(sequence, 0);
    }
}

std::vector<uint32_t> CSysXRoot::GetClusterMembers(IPv4 clusterId) const
{
    std::vector<uint32_t> members;
    for (CXDomain* router : GetClusterRouters(clusterId)) {
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        members.push_back(router->GetRouterMemberId());
    }
    return members;
}

IPv4 CSysXRoot::GetSystemCluster() const
{
    const std::vector<CXDomain*> routers = GetRouters();
    return routers.empty() ? IPv4() : routers.front()->GetNetworkAddress();
}

IPv4 CSysXRoot::GetLastRouterCluster() const
{
    const std::vector<CXDomain*> routers = GetRouters();
    return routers.empty() ? IPv4() : routers.back()->GetNetworkAddress();
}

void CSysXRoot::GetListOfRouterIDs(std::vector<uint32_t>& ids) const
{
    ids.clear();
    for (const CXDomain* router : GetRouters())
        ids.push_back(router->GetID());
}

// ---- Still to be written ------------------------------------------------------------------

void CSysXRoot::AddSiblingGroups() {}
void CSysXRoot::CleanUpNonSiblingMembers() {}
void CSysXRoot::CleanNonExistantClusters(const std::vector<uint32_t>& /*clusters*/, bool /*markChanged*/) {}
bool CSysXRoot::ValidateGroupsClusterMembers() { return true; }
void CSysXRoot::ValidateGroupClusterMembers(uint32_t /*group*/) {}
bool CSysXRoot::EnsureClusterMemberships() { return false; }
bool CSysXRoot::CheckAndRepairClusterMemberships(bool /*repair*/) { return true; }
uint32_t CSysXRoot::GetInconsistentGroupsText(std::string& /*text*/) const { return 0; }
bool CSysXRoot::HasGroupClusterConflict(uint32_t /*group*/) const { return false; }
void CSysXRoot::ClearNodeMap() { m_mGroupClusterMembership.clear(); }
CSysXRoot::GroupClusterVariants& CSysXRoot::LookupNodeMap(uint32_t group) { return m_mGroupClusterMembership[group]; }
