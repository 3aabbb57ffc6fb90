// The root's side of the clusters: which routers form a cluster, the
// workgroup-wide cluster membership of a group, the sibling operations, the
// cross-router consistency check of the cluster members, and the condition
// and sequence groups that logic edits make routers members of.
#include "system/SysXRoot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/XParent.h"
#include "model/u32xMemb.h"
#include "settings/UserNotification.h"
#include "system/RootServices.h"
#include "system/XDomain.h"

namespace {

constexpr const char* kModule = "SysXRoot_clusters";

// A new design record goes to the routers whole: fields 0, 1 and 13.
constexpr uint16_t kRecordFields = 0x2003;

// The notification of groups whose routers disagree on the cluster members,
// and its texts (each takes the list of the groups' names).
constexpr uint32_t kClusterNotification = 41;
// Used when CheckAndRepairClusterMemberships only checks; the text below is used when it has also
// run the repair.
constexpr uint32_t kInconsistentText = 3163;
constexpr uint32_t kRepairedText = 3169;

// A record's cluster members as the set stores them; none without a set.
std::vector<uint32_t> ClusterValues(const CXNode* record)
{
    const Cu32xMemb* clusters = GroupClusterMembers(record);
    return clusters != nullptr ? clusters->GetValues() : std::vector<uint32_t>{};
}

// Stored (network-order) values as dotted texts joined by ",".
std::string JoinStored(const std::vector<uint32_t>& values)
{
    std::string text;
    for (const uint32_t value : values) {
        if (!text.empty())
            text += ",";
        text += IPv4Text(IPv4::FromStored(value));
    }
    return text;
}

// Takes addresses that are already IPv4, so unlike JoinStored it does no conversion from the
// stored order. An empty list gives an empty text.
std::string JoinAddresses(const std::vector<IPv4>& addresses)
{
    std::string text;
    for (const IPv4& address : addresses) {
        if (!text.empty())
            text += ",";
        text += IPv4Text(address);
    }
    return text;
}

} // namespace

// Changes the design record in the local domain first and passes the change on to the routers only
// once that step has succeeded, or when force is set on an add. A false result therefore means
// that this call told no router anything.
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
    // Held until the method returns, so the calls that pass the change to the routers also run
    // under the container's lock.
    CCSLockGuard guard(local->GetLock(), "CSysXRoot::UpdateSystemClusterGroupMembership");
    CXNode* record = local->GetChild(group);
    if (record == nullptr) {
        // Removing a cluster from a group that has no design record counts as done: true is
        // returned, and the routers are not called.
        if (!add)
            return true;
        record = GetGroupCreator() != nullptr ? GetGroupCreator()(local, group, true) : nullptr;
        if (record == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
    }
    if (add) {
        // Runs before the outcome of the add is known, so the record keeps this setting even when
        // the method then returns false.
        record->SetUnused(0);
        const bool added =
            services.addClusterMember != nullptr && services.addClusterMember(record, clusterId.Get(), markChanged);
        // With force, a refused add or an absent service does not stop the method: the record is
        // still marked and the routers are still told.
        if (!added && !force)
            return false;
        // The add may have changed nothing and so marked nothing; a forced update marks the set
        // itself, so that it counts as changed all the same.
        if (force) {
            if (Cu32xMemb* clusters = GroupClusterMembers(record))
                clusters->CheckAndAddFieldsChanged(clusters->MarkChanged(true));
        }
        // The mask 0x2003 is 0x2000 + 2 + 1, that is bits 13, 1 and 0. The marking here does not
        // depend on markChanged.
        record->MarkFieldsChanged(kRecordFields);
        record->MarkNameChanged();
        AddClusterToGroupInAllRouters(group, clusterId, markChanged ? 1 : 0);
        return true;
    }
    const bool retired =
        services.retireClusterMember != nullptr && services.retireClusterMember(record, clusterId.Get(), markChanged);
    // There is no counterpart to force here: a failed retirement ends the call, whatever force
    // says.
    if (!retired)
        return false;
    RetireClusterFromGroupInAllRouters(group, clusterId, markChanged ? 1 : 0);
    return true;
}

// One router of the cluster in the group is enough for true. A cluster without routers gives
// false.
bool CSysXRoot::IsClusterInGroup(uint32_t group, IPv4 clusterId)
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::IsClusterInGroup");
    for (CXDomain* router : GetClusterRouters(clusterId)) {
        if (router != nullptr && router->IsInGroup(group, 0))
            return true;
    }
    return false;
}

// Routers reported as missing are passed over and do not get the sequence from this call.
void CSysXRoot::UpdateLRMsForSequence(const EventLinkSequence& sequence)
{
    for (CXDomain* router : GetRouters()) {
        if (router != nullptr && !router->IsMissing())
            router->UpdateLRMsForSequence(sequence, 0);
    }
}

// Null entries are reported and left out, so the result can be shorter than the cluster's router
// list.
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

// The network address of the first router in the list stands for the system; without routers a
// default IPv4 is returned.
IPv4 CSysXRoot::GetSystemCluster() const
{
    const std::vector<CXDomain*> routers = GetRouters();
    return routers.empty() ? IPv4() : routers.front()->GetNetworkAddress();
}

// With a single router this gives the same address as GetSystemCluster.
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

// Each router's member id is added, for the groups that router is in, to the other routers of its
// cluster. With A in groups 1 and 2 and B in group 3, A's turn adds A's id to B for 1 and 2, and
// B's turn adds B's id to A for the groups B then reports.
void CSysXRoot::AddSiblingGroups()
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::AddSiblingGroups");
    for (CXDomain* router : GetRouters()) {
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        std::vector<uint32_t> groups;
        router->GetGroups(groups);
        if (DiagShouldLog(DF_GROUPS, DL_DETAIL)) {
            std::string list;
            for (const uint32_t group : groups)
                list += std::to_string(group) + ", ";
            DiagLog(DF_GROUPS, DL_DETAIL, 0, "AddSiblingGroups - %s - %s", router->GetNameAtAddress().c_str(),
                    list.c_str());
        }
        const uint32_t member = router->GetRouterMemberId();
        for (CXDomain* sibling : GetClusterRouters(router->GetNetworkAddress())) {
            if (sibling == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            if (sibling != router)
                sibling->AddRouterMemberToGroups(member, groups);
        }
    }
}

// Takes the root's lock before the discovery's and holds both to the end.
void CSysXRoot::CleanUpNonSiblingMembers()
{
    const char* hint = "CSysXRoot::CleanUpNonSiblingMembers";
    CCSLockGuard root(GetLock(), hint);
    CDisco& disco = GetDisco();
    CCSLockGuard discovery(disco.GetLock(), hint);
    // The upload tree keeps its records as they are sent: nothing is marked there.
    const bool markChanged = !HasFlag(DesignOnly);
    // The cluster keys are gathered into a separate list before any router is changed. Clusters
    // whose entry says there is no primary master are left out, so their routers are not cleaned.
    std::vector<IPv4> clusters;
    for (const auto& [key, master] : disco.GetPrimaryMasters()) {
        if (master != CDisco::kNoPrimaryMaster)
            clusters.push_back(key);
    }
    for (const IPv4 cluster : clusters) {
        // Built once per cluster, so that all its routers are cleaned against the same list of
        // siblings.
        const std::vector<uint32_t> members = GetClusterMembers(cluster);
        for (CXDomain* router : GetClusterRouters(cluster)) {
            if (router == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            router->RemoveNonSiblingMembers(members, markChanged);
        }
    }
}

void CSysXRoot::CleanNonExistantClusters(const std::vector<uint32_t>& clusters, bool markChanged)
{
    CCSLockGuard guard(GetLock(), "CSysXRoot::CleanNonExistantClusters");
    for (CXDomain* router : GetRouters()) {
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        router->CleanNonExistantClusters(clusters, markChanged);
    }
    if (m_pLocalDomain == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pLocalDomain->CleanNonExistantClusters(clusters, markChanged);
}

// Rebuilds the membership map from scratch and returns true when no group has more than one
// variant. The map stays filled afterwards; EnsureClusterMemberships, GetInconsistentGroupsText
// and HasGroupClusterConflict read it.
bool CSysXRoot::ValidateGroupsClusterMembers()
{
    const char* hint = "CSysXRoot::ValidateGroupsClusterMembers";
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard root(GetLock(), hint);
    m_mGroupClusterMembership.clear();
    std::vector<uint32_t> groups;
    GetGroups(groups);
    for (const uint32_t group : groups)
        ValidateGroupClusterMembers(group);

    bool consistent = true;
    // The design is the first variant of each group, so a single variant means that every router
    // holding the group agrees with the design.
    for (const auto& [group, variants] : m_mGroupClusterMembership) {
        if (variants.size() < 2)
            continue;
        consistent = false;
        DIAG_LOG(DF_GROUPS, DL_WARNING, 0, "Group %u", group);
        for (const GroupClusterVariant& variant : variants) {
            DIAG_LOG(DF_GROUPS, DL_WARNING, 0, "\tcluster(s): %s in router(s): %s",
                     JoinStored(variant.clusterMembers).c_str(), JoinAddresses(variant.routers).c_str());
        }
    }
    return consistent;
}

// Sorts the routers by the cluster members they hold for the group. If the design and R1 hold {A}
// and R2 holds {B}, the first variant lists the design and R1, the second lists R2, and the size
// of 2 marks a conflict. A group without a design record gets no entry.
void CSysXRoot::ValidateGroupClusterMembers(uint32_t group)
{
    const char* hint = "CSysXRoot::ValidateGroupClusterMembers";
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard root(GetLock(), hint);
    CXParent* local = m_pLocalDomain != nullptr ? m_pLocalDomain->GetGroupsContainer() : nullptr;
    const CXNode* design = local != nullptr ? local->GetChild(group) : nullptr;
    if (design == nullptr)
        return;
    // Started afresh, so that validating a group again never counts the
    // design twice (which would make any group look inconsistent).
    GroupClusterVariants& variants = m_mGroupClusterMembership[group];
    variants.clear();
    // The default address in the router list stands for the design itself.
    variants.push_back(GroupClusterVariant{{IPv4()}, ClusterValues(design)});
    for (CXDomain* router : GetRouters()) {
        if (router == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const CXParent* groups = router->GetGroupsContainer();
        const CXNode* record = groups != nullptr ? groups->GetChild(group) : nullptr;
        // A router that lacks the group is not counted as disagreeing.
        if (record == nullptr)
            continue;
        std::vector<uint32_t> clusters = ClusterValues(record);
        // Whole vectors are compared, so the order of the values matters. A record without a set
        // matches one with an empty set, since ClusterValues returns an empty vector for both.
        auto same = std::find_if(variants.begin(), variants.end(),
                                 [&clusters](const GroupClusterVariant& v) { return v.clusterMembers == clusters; });
        if (same != variants.end())
            same->routers.push_back(router->GetIPv4());
        else
            variants.push_back(GroupClusterVariant{{router->GetIPv4()}, std::move(clusters)});
    }
}

// Copies the design's cluster members to the routers for each conflicting group. False means that
// nothing was applied, which is also the result when all groups agree. The map is not rebuilt
// afterwards and still shows the conflicts found before.
bool CSysXRoot::EnsureClusterMemberships()
{
    if (ValidateGroupsClusterMembers())
        return false;
    const char* hint = "CSysXRoot::EnsureClusterMemberships";
    CCSLockGuard system(&GetGlobalLock(), hint);
    CCSLockGuard root(GetLock(), hint);
    CXParent* local = m_pLocalDomain != nullptr ? m_pLocalDomain->GetGroupsContainer() : nullptr;
    if (local == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Taken last, after the global lock and the root's lock.
    CCSLockGuard groups(local->GetLock(), hint);
    bool applied = false;
    for (const auto& [group, variants] : m_mGroupClusterMembership) {
        if (variants.size() < 2)
            continue;
        CXNode* design = local->GetChild(group);
        if (design == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // The design goes to every router, including those that already agree with it.
        for (CXDomain* router : GetRouters()) {
            if (router == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            router->ApplyGroupClusterMembers(design);
        }
        applied = true;
    }
    return applied;
}

// The result tells whether the groups agreed on entry, so it is false even after a repair.
bool CSysXRoot::CheckAndRepairClusterMemberships(bool repair)
{
    const char* hint = "CSysXRoot::CheckAndRepairClusterMemberships";
    std::string groups;
    {
        CCSLockGuard system(&GetGlobalLock(), hint);
        CCSLockGuard root(GetLock(), hint);
        if (ValidateGroupsClusterMembers()) {
            m_mGroupClusterMembership.clear();
            return true;
        }
        // The names are collected before the repair, because EnsureClusterMemberships validates
        // again and so replaces the map they come from.
        GetInconsistentGroupsText(groups);
    }
    // The clean-up runs without these locks held: it waits on the root's
    // queue, which the queue thread must be free to drain.
    std::string text;
    if (repair) {
        CleanGroups();
        EnsureClusterMemberships();
        text = FillTextFormat(GetLang().GetText(kRepairedText), groups);
    } else {
        text = FillTextFormat(GetLang().GetText(kInconsistentText), groups);
    }
    GetUserNotifications().Notify(kClusterNotification, text.c_str());
    return false;
}

// Reads the map as the last validation left it and takes no lock itself;
// CheckAndRepairClusterMemberships calls it with the global and root locks held.
uint32_t CSysXRoot::GetInconsistentGroupsText(std::string& text) const
{
    text.clear();
    const CXParent* local = m_pLocalDomain != nullptr ? m_pLocalDomain->GetGroupsContainer() : nullptr;
    uint32_t count = 0;
    for (const auto& [group, variants] : m_mGroupClusterMembership) {
        if (variants.size() < 2)
            continue;
        // Counted before the design record is looked up, so the count can exceed the number of
        // names: two conflicting groups, one without a record, give 2 and a single name.
        ++count;
        const CXNode* design = local != nullptr ? local->GetChild(group) : nullptr;
        if (design == nullptr)
            continue;
        if (!text.empty())
            text += ", ";
        text += design->GetName(0);
    }
    return count;
}

// Answers from the last validation without running a new one. A group without an entry gives
// false, and find avoids creating one.
bool CSysXRoot::HasGroupClusterConflict(uint32_t group) const
{
    const auto found = m_mGroupClusterMembership.find(group);
    return found != m_mGroupClusterMembership.end() && found->second.size() >= 2;
}

void CSysXRoot::ClearNodeMap()
{
    m_mGroupClusterMembership.clear();
}

// Creates an empty entry for an unknown group, which HasGroupClusterConflict still reads as no
// conflict. The reference ends with the entry, so it must not be kept across ClearNodeMap or a new
// validation of all groups.
CSysXRoot::GroupClusterVariants& CSysXRoot::LookupNodeMap(uint32_t group)
{
    return m_mGroupClusterMembership[group];
}
