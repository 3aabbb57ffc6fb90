// The cluster masters of the system root's routers and the change of a
// router's address. The routers of one cluster follow each other in the child
// list (their RouterIds are their addresses), from the primary master to the
// secondary master; in an offline design the root keeps the masters itself,
// in discovery's maps and in every member's discovery record.
#include "system/SysXRoot.h"

#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "system/RootServices.h"
#include "system/XDomain.h"

namespace {
constexpr const char* kModule = "SysXRoot_masters";
// Observer code of a changed workgroup layout.
constexpr uint32_t kNotifyLayoutChanged = 0x4;

IPv4 KeyOf(IPv4 address, IPv4 mask)
{
    return IPv4(address.Get() & mask.Get());
}

void WriteMasters(CXDomain& router, const IPv4* primary, const IPv4* secondary)
{
    router.ChangeDiscoMsg(
        [primary, secondary](CDiscoMsg& record) {
            bool changed = false;
            if (primary != nullptr)
                changed = record.SetPrimaryMasterAddress(*primary) || changed;
            if (secondary != nullptr)
                changed = record.SetSecondaryMasterAddress(*secondary) || changed;
            return changed;
        },
        false);
}
} // namespace

void CSysXRoot::AddSubNodeRecalculateOfflineMasters(IPv4 clusterKey)
{
    if (IsLive()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CCSLockGuard guard(GetLock(), "CSysXRoot::AddSubNodeRecalculateOfflineMasters");
    const std::vector<CXDomain*> cluster = GetClusterRouters(clusterKey);
    const IPv4 primary = GetDisco().GetPrimaryMaster(clusterKey);
    const IPv4 secondary = GetDisco().GetSecondaryMaster(clusterKey);
    for (CXDomain* router : cluster) {
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        WriteMasters(*router, &primary, &secondary);
    }
}

void CSysXRoot::RemoveSubNodeRecalculateMasters(IPv4 address)
{
    const IPv4 key =
        m_pLocalDomain != nullptr ? KeyOf(address, m_pLocalDomain->GetClusterMask()) : IPv4(CXParent::kNoAddress);
    CDisco& disco = GetDisco();
    const bool primary = disco.GetPrimaryMaster(key) == address;
    const bool secondary = disco.GetSecondaryMaster(key) == address;
    if (primary && secondary) {
        // The cluster's only router has gone.
        if (m_pLocalDomain == nullptr || m_pLocalDomain->GetGroupsContainer() == nullptr)
            ReportAssert(kModule, __LINE__);
        if (IsLive())
            return;
        CCSLockGuard guard(disco.GetLock(), "CSysXRoot::RemoveSubNodeRecalculateMasters:Disco");
        disco.SetOfflinePrimaryMaster(key);
        disco.RemoveSecondaryMaster(key);
        return;
    }
    if ((primary || secondary) && !IsLive())
        RemoveSubNodeRecalculateOfflineMasters(key);
    if (!ClusterExists(key, false))
        return;
    CCSLockGuard guard(GetLock(), "CSysXRoot::RemoveSubNodeRecalculateMasters");
    for (CXDomain* router : GetClusterRouters(key)) {
        if (router == nullptr || router->GetGroupsContainer() == nullptr)
            ReportAssert(kModule, __LINE__);
    }
}

void CSysXRoot::RemoveSubNodeRecalculateOfflineMasters(IPv4 clusterKey)
{
    if (IsLive()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    IPv4 primary;
    IPv4 secondary;
    {
        CCSLockGuard guard(GetLock(), "CSysXRoot::RemoveSubNodeRecalculateOfflineMasters");
        // A router judges membership by its own cluster mask; the members are one run of the list.
        std::vector<CXDomain*> members;
        for (CXDomain* router : GetRouters()) {
            if (router == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            if (KeyOf(router->GetIPv4(), router->GetClusterMask()) != clusterKey) {
                if (!members.empty())
                    break;
                continue;
            }
            if (members.empty())
                primary = router->GetIPv4();
            members.push_back(router);
            WriteMasters(*router, &primary, nullptr);
        }
        if (!members.empty())
            secondary = members.back()->GetIPv4();
        for (CXDomain* router : members)
            WriteMasters(*router, nullptr, &secondary);
    }
    CDisco& disco = GetDisco();
    CCSLockGuard guard(disco.GetLock(), "CSysXRoot::RemoveSubNodeRecalculateOfflineMasters:Disco");
    disco.GetPrimaryMasters()[clusterKey] = primary;
    disco.GetSecondaryMasters()[clusterKey] = secondary;
}

namespace {
// Whether a router of the cluster, other than the one moving, is still in the group.
bool ClusterHasRouterInGroup(const std::vector<CXDomain*>& cluster, uint32_t group)
{
    for (const CXDomain* router : cluster) {
        if (router != nullptr && router->IsInGroup(group, 0))
            return true;
    }
    return false;
}
} // namespace

bool CSysXRoot::ChangeRouterIPv4(CXDomain* router, IPv4 address, IPv4 old)
{
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    CCSLockGuard guard(GetLock(), "CSysXRoot::ChangeRouterIPv4");
    if (GetChildList() == nullptr || GetChild(RouterIdOf(old)) != router)
        return false;
    // Refused before anything moves: a router taken out that cannot be placed
    // again would leave the design with its whole subtree.
    const CXNode* holder = GetChild(RouterIdOf(address));
    if (holder != nullptr && holder != router) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "CSysXRoot::ChangeRouterIPv4 - %s cannot move to %s: %s holds that RouterId",
                 router->GetName().c_str(), IPv4Text(address).c_str(), holder->GetName().c_str());
        return false;
    }

    std::vector<uint32_t> groups;
    router->GetGroups(groups);
    const uint32_t member = router->GetRouterMemberId();
    const IPv4 mask = router->GetClusterMask();
    const IPv4 oldKey = KeyOf(old, mask);
    const IPv4 newKey = KeyOf(address, mask);
    const uint32_t oldId = router->GetID();
    if (!RemoveRouter(router)) {
        ReportAssert(kModule, __LINE__);
        return false;
    }

    const RootGroupServices& services = GetRootGroupServices();
    if (oldKey != newKey) {
        CXParent* localGroups = m_pLocalDomain != nullptr ? m_pLocalDomain->GetGroupsContainer() : nullptr;
        if (localGroups == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            const std::vector<CXDomain*> oldCluster = GetClusterRouters(oldKey);
            for (const uint32_t number : groups) {
                CXNode* record = localGroups->GetChild(number);
                if (record == nullptr) {
                    ReportAssert(kModule, __LINE__);
                    continue;
                }
                // The old cluster stays a member while another of its routers is
                // in the group; the new one becomes a member either way, or the
                // group's messages would pass the moved router by.
                if (!ClusterHasRouterInGroup(oldCluster, number) && services.retireClusterMember != nullptr)
                    services.retireClusterMember(record, oldKey.Get(), true);
                if (services.addClusterMember != nullptr)
                    services.addClusterMember(record, newKey.Get(), true);
            }
        }
    }
    if (oldKey != newKey || address != old) {
        for (CXDomain* sibling : GetClusterRouters(newKey)) {
            CXParent* siblingGroups = sibling != nullptr ? sibling->GetGroupsContainer() : nullptr;
            if (siblingGroups == nullptr)
                continue;
            for (const uint32_t number : groups) {
                CXNode* record = siblingGroups->GetChild(number);
                if (record != nullptr && services.addRouterMember != nullptr)
                    services.addRouterMember(record, member, true);
            }
        }
    }

    router->SetIPv4(address);
    router->SetID(RouterIdOf(address));
    if (AddRouter(router))
        return true;
    // Checked above, so only a refusal of another kind: the router goes back where it was.
    ReportAssert(kModule, __LINE__);
    router->SetIPv4(old);
    router->SetID(oldId);
    if (!AddRouter(router))
        ReportAssert(kModule, __LINE__);
    return false;
}

void CSysXRoot::SwapNodeIDs(uint32_t a, uint32_t b, uint32_t c)
{
    // Each move is a whole address change, which stores the new address itself;
    // a refused move leaves that router's record as it was.
    if (c != a) {
        if (CXDomain* router = GetDomain(IPv4(b)))
            ChangeRouterIPv4(router, IPv4(c), IPv4(b));
        else
            ReportAssert(kModule, __LINE__);
    }
    if (CXDomain* router = GetDomain(IPv4(a)))
        ChangeRouterIPv4(router, IPv4(b), IPv4(a));
    else
        ReportAssert(kModule, __LINE__);
    NotifyObservers(kNotifyLayoutChanged, 0);
}
