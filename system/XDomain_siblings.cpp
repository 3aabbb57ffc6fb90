// The router's records and its cluster: the members its siblings add, the
// members from outside the cluster it drops, the design's cluster members it
// takes, and the removal of members and clusters that are gone.
#include "system/XDomain.h"

#include <algorithm>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/NetValues.h"
#include "foundation/Observer.h"
#include "model/XParent.h"
#include "model/u32xMemb.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"

namespace {

constexpr const char* kModule = "XDomain_siblings";

bool Contains(const std::vector<uint32_t>& values, uint32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

void CXDomain::AddRouterMemberToGroups(uint32_t member, const std::vector<uint32_t>& groups)
{
    CXParent* container = GetGroupsContainer();
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const auto add = GetRootGroupServices().addRouterMember;
    if (add == nullptr)
        return;
    for (const uint32_t group : groups) {
        // The service ignores a child that is no group record.
        if (CXNode* record = container->GetChild(group))
            add(record, member, true);
    }
}

void CXDomain::RemoveNonSiblingMembers(const std::vector<uint32_t>& members, bool markChanged)
{
    CXParent* container = GetGroupsContainer();
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::vector<uint32_t> held;
    GetGroups(held);
    for (const uint32_t group : held) {
        Cu32xMemb* list = GroupRouterMembers(container->GetChild(group));
        if (list == nullptr)
            continue;
        std::vector<uint32_t> values = list->GetValues();
        bool dropped = false;
        for (uint32_t& value : values) {
            if (value != 0 && !Contains(members, NetU32::FromStored(value).Get())) {
                value = 0;
                dropped = true;
            }
        }
        if (!dropped)
            continue;
        // Written without marking, so that only the removal of the zeros
        // decides whether the list goes to the router.
        list->SetFromPacked(static_cast<uint32_t>(values.size()), values.data(), nullptr);
        list->RemoveZeros(markChanged);
    }
}

void CXDomain::CleanUpNonSiblingMembers()
{
    if (!IsLive())
        return;
    CSysXRoot* root = GetRoot();
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    RemoveNonSiblingMembers(root->GetClusterMembers(GetNetworkAddress()), true);
}

void CXDomain::ApplyGroupClusterMembers(CXNode* design)
{
    if (design == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXParent* container = GetGroupsContainer();
    CXNode* record = container != nullptr ? container->GetChild(design->GetID()) : nullptr;
    if (record == nullptr)
        return;
    DIAG_LOG(DF_GROUPS, DL_WARNING, 0, "%s --> %s", design->GetNameAtAddress().c_str(),
             record->GetNameAtAddress().c_str());
    // The record takes the design's set as it is: a union would keep a
    // cluster the design no longer has, and the groups would stay apart.
    const Cu32xMemb* wanted = GroupClusterMembers(static_cast<const CXNode*>(design));
    Cu32xMemb* own = GroupClusterMembers(record);
    if (wanted != nullptr && own != nullptr && own->AssignIfDifferent(*wanted, true) && own->GetCount() != 0)
        record->SetUnused(0);
    // The design's set goes out again, so that the routers take it whole.
    if (Cu32xMemb* clusters = GroupClusterMembers(design))
        clusters->CheckAndAddFieldsChanged(clusters->MarkChanged(true));
    design->UpdateHardware(true, true);
}

void CXDomain::RemoveRouterMember(uint32_t member)
{
    CCSLockGuard guard(GetLock(), "CXDomain::RemoveRouterMember");
    if (CXParent* container = GetGroupsContainer())
        container->RemoveRouterMember(member);
}

void CXDomain::RemoveClusterMember(uint32_t cluster)
{
    CCSLockGuard guard(GetLock(), "CXDomain::RemoveClusterMember");
    if (CXParent* container = GetGroupsContainer())
        container->RemoveClusterMember(cluster);
}

void CXDomain::CleanNonExistantClusters(const std::vector<uint32_t>& clusters, bool markChanged)
{
    CXParent* container = GetGroupsContainer();
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The records' own form of this operation takes its mark from whether the
    // record is live; here the caller decides (an upload tree marks nothing).
    CCSLockGuard guard(container->GetLock(), "CXDomain::CleanNonExistantClusters");
    std::vector<CXNode*> records;
    container->GetChildren(records);
    for (CXNode* record : records) {
        Cu32xMemb* list = GroupClusterMembers(record);
        if (list == nullptr)
            continue;
        bool removed = false;
        const std::vector<uint32_t> values = list->GetValues();
        for (const uint32_t value : values) {
            if (Contains(clusters, NetU32::FromStored(value).Get()))
                continue;
            // A clean-up, not a retirement: no removal is noted on the record.
            list->Cu32xMemb::RemoveMember(value, markChanged);
            removed = true;
        }
        if (removed)
            record->NotifyObservers(ONT_UpdateNode, 0);
    }
}
