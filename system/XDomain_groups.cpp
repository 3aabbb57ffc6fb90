// The router's side of the group check: which groups its subnets use, whether
// its group records agree with the routers that claim a group, the removal of
// a group and the announcement of the router's groups in its discovery record.
#include "system/XDomain.h"

#include <algorithm>
#include <string>
#include <vector>

#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/BigSceneType.h"
#include "model/XParent.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"

namespace {

// Children's groups are gathered into MyGroups, which then drives both halves of the work: each
// group is checked as a claim against the router's own group records, and SetMemberOfGroup later
// announces the list one group per call. ValidateAndRepairGroups fills the list, so it must run
// before there is anything to announce, and it also reloads the pass counter GroupTxIt. The check
// and the announcement share these fields under the router's lock, while DeleteGroup and
// RemoveGroup work under the lock of the groups container.
constexpr const char* kModule = "XDomain_groups";

// The group check's lines, and those of the removal of a group.
constexpr DiagnosticsFeatureWord kCheckLog = 0x10000D;
constexpr DiagnosticsFeatureWord kRemoveLog = 0x4000D;

// The families of the subnets whose groups the router uses: DALI, RVox, DMX.
constexpr uint32_t kLastSubnetFamily = 2;

// The product identity of a group record made by a repair.
constexpr uint32_t kGroupSubFamily = 12;

// A record retired by a removal waits for its deletion in this state.
constexpr uint32_t kPendingDeletion = 2;
// DeleteChildByID's reason for a record of a removed group.
constexpr uint32_t kRemovedGroupReason = 1;
// DeleteGroup passes this reason and RemoveGroup the one above, so DeleteChildByID can tell the
// two paths apart.
constexpr uint32_t kDeletedGroupReason = 0;

// Zero is refused before the number is validated, because SetMemberOfGroup uses 0 to mean that no
// group is announced.
bool IsUsableGroup(uint32_t group)
{
    return group != 0 && ValidateGroupNumber(group);
}

} // namespace

// Returns the problems summed over the router's own groups. A problem counts even when the repair
// has just mended it, and a mere difference in the number of records is logged but not counted.
int CXDomain::ValidateAndRepairGroups(bool bRepair)
{
    const std::string self = IPv4Text(GetIPv4());
    DIAG_LOG(kCheckLog, DL_DETAIL, 0, "CXDomain::ValidateAndRepairGroups - Start for router %s", self.c_str());
    // CheckAndRepairGroupMembership takes this same lock again from inside the loop below, so the
    // lock has to allow re-entry by its owner.
    CCSLockGuard guard(GetLock(), "CXDomain::ValidateAndRepairGroups");
    int problems = 0;

    MyGroups.clear();
    LostGroups.clear();
    std::vector<CXNode*> children;
    GetChildren(children);
    for (const CXNode* child : children) {
        // Children of a family above 2 add nothing. The same vector is handed to each child, so
        // the loop depends on GetGroups appending to it.
        if (child != nullptr && child->GetFamily() <= kLastSubnetFamily)
            child->GetGroups(MyGroups);
    }
    // The order matters: unique only drops equal neighbours, so the list must be sorted first.
    // Groups 7, 0, 3, 7 become 7, 3, 7, then 3, 7, 7 and finally 3, 7.
    MyGroups.erase(std::remove(MyGroups.begin(), MyGroups.end(), 0u), MyGroups.end());
    std::sort(MyGroups.begin(), MyGroups.end());
    MyGroups.erase(std::unique(MyGroups.begin(), MyGroups.end()), MyGroups.end());

    std::string list;
    for (const uint32_t group : MyGroups) {
        if (!list.empty())
            list += ",";
        list += std::to_string(group);
    }
    DIAG_LOG(kCheckLog, DL_DETAIL, 0,
             "CXDomain::ValidateAndRepairGroups - Number of groups detected in router's children:%u",
             static_cast<unsigned>(MyGroups.size()));
    DIAG_LOG(kCheckLog, DL_DETAIL, 0, "CXDomain::ValidateAndRepairGroups - %s", list.c_str());

    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        const uint32_t records = groups->GetChildCount();
        // Only the totals are compared. Records 3 and 9 against used groups 3 and 7 pass here, and
        // it is the check of each group below that finds 7 absent.
        if (records != MyGroups.size()) {
            DIAG_LOG(kCheckLog, DL_ERROR, 0,
                     "CXDomain::ValidateAndRepairGroups - Number of groups reported by router %s is %u actual is %u",
                     self.c_str(), static_cast<unsigned>(records), static_cast<unsigned>(MyGroups.size()));
        }
        if (!MyGroups.empty()) {
            // Must come before GetRouterMemberId, whose result is the member id looked up in every
            // record.
            EnsureRouterMemberId();
            const uint32_t member = GetRouterMemberId();
            const IPv4 address = GetIPv4();
            // A repair may add records; the list itself stays as it is.
            const std::vector<uint32_t> mine = MyGroups;
            // The router acts as its own claimant here, so the claim always falls in its own
            // cluster and both the cluster and the router membership are tested.
            for (const uint32_t group : mine)
                problems += CheckAndRepairGroupMembership(member, address, group, bRepair);
        }
        // One unit for each group used, 0 when there are none; SetMemberOfGroup takes one off at
        // each wrap of the list.
        GroupTxIt = static_cast<uint32_t>(MyGroups.size());
    }

    DIAG_LOG(kCheckLog, DL_DETAIL, 0, "CXDomain::ValidateAndRepairGroups - End");
    return problems;
}

// Tests one claim that a router uses the group, and returns the problems found: up to 3 for a
// claimant in the same cluster, at most 1 for another cluster. An unusable group or an absent
// container also gives 0.
int CXDomain::CheckAndRepairGroupMembership(uint32_t memberId, const IPv4& claimIPv4, uint32_t group, bool bRepair)
{
    DIAG_LOG(kCheckLog, DL_DETAIL, 0, "CXDomain::CheckAndRepairGroupMembership - group=%u bRepair=%u",
             static_cast<unsigned>(group), bRepair ? 1u : 0u);
    if (!IsUsableGroup(group))
        return 0;
    CCSLockGuard guard(GetLock(), "CXDomain::CheckAndRepairGroupMembership");
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // A router judges every claim with its own cluster mask.
    const uint32_t mask = GetClusterMask().Get();
    // With mask 0xFF00, an own address ending in 0x1203 and a claim from 0x1207 both reduce to
    // 0x1200 and share a cluster; a claim from 0x1303 reduces to 0x1300 and does not.
    const uint32_t own = GetIPv4().Get() & mask;
    const uint32_t cluster = claimIPv4.Get() & mask;
    // The texts are made only for a problem: most claims are sound.
    const auto self = [this] { return IPv4Text(GetIPv4()); };
    const auto claimant = [&claimIPv4] { return IPv4Text(claimIPv4); };
    const RootGroupServices& services = GetRootGroupServices();
    int problems = 0;

    CXNode* record = groups->GetChild(group);
    if (record == nullptr) {
        // A router of another cluster need not hold the group.
        if (cluster != own)
            return 0;
        DIAG_LOG(kCheckLog, DL_ERROR, 0,
                 "CXDomain::CheckAndRepairGroupMembership - %s is missing a record for group %u which %s says is "
                 "should have",
                 self().c_str(), static_cast<unsigned>(group), claimant().c_str());
        // Noted whether or not a repair follows. The list is emptied only by
        // ValidateAndRepairGroups, so claims checked in between add to it and may repeat a group.
        LostGroups.push_back(group);
        if (bRepair)
            record = groups->InsertNodeAtAddress(group, CProductId(kGroupSubFamily, 0), std::string());
        problems = 1;
        // Without a repair, or when the insertion fails, there is no record whose memberships
        // could be tested. A new record goes on through both tests below, so its memberships are
        // filled in the same call.
        if (record == nullptr)
            return problems;
    }

    const bool clusterListed = services.hasClusterMember != nullptr && services.hasClusterMember(record, cluster);
    if (!clusterListed) {
        const std::string clusterText = IPv4Text(IPv4(cluster));
        DIAG_LOG(kCheckLog, DL_ERROR, 0,
                 "CXDomain::CheckAndRepairGroupMembership - %s is missing Cluster Membership %s for group %u which %s "
                 "says it should have",
                 self().c_str(), clusterText.c_str(), static_cast<unsigned>(group), claimant().c_str());
        // The record is changed first and the root told afterwards, if there is one. The problem
        // is counted in either case.
        if (bRepair) {
            if (services.addClusterMember != nullptr)
                services.addClusterMember(record, cluster, true);
            // Forced, so that the design's record and every router's are
            // sent again even when the design already lists the cluster.
            if (CSysXRoot* root = GetRoot())
                root->UpdateSystemClusterGroupMembership(group, IPv4(cluster), true, true, true);
        }
        ++problems;
    }

    const bool memberListed = services.hasRouterMember != nullptr && services.hasRouterMember(record, memberId);
    // A claimant of another cluster is represented in the record by its cluster alone, so its
    // member id is not asked for.
    if (cluster == own && !memberListed) {
        DIAG_LOG(kCheckLog, DL_ERROR, 0,
                 "CXDomain::CheckAndRepairGroupMembership - %s is missing Router Membership for group %u for router "
                 "serial number %u @ %s",
                 self().c_str(), static_cast<unsigned>(group), static_cast<unsigned>(memberId), claimant().c_str());
        if (bRepair && services.addRouterMember != nullptr)
            services.addRouterMember(record, memberId, true);
        ++problems;
    }
    return problems;
}

// Prints without clearing, and stays silent when nothing was lost. The separator follows each
// group, so 4 and 9 give "4, 9, ".
void CXDomain::TraceLostGroups()
{
    CCSLockGuard guard(GetLock(), "CXDomain::TraceLostGroups");
    if (LostGroups.empty())
        return;
    std::string text;
    for (const uint32_t group : LostGroups)
        text += std::to_string(group) + ", ";
    DIAG_LOG(kCheckLog, DL_DETAIL, 0, "Lost Groups: %s", text.c_str());
}

void CXDomain::SetMemberOfGroup()
{
    CCSLockGuard guard(GetLock(), "CXDomain::SetMemberOfGroup");
    DIAG_LOG(kCheckLog, DL_DETAIL, 0, "SetMemberOfGroup: MyGroups.empty:%u, MyGroupIdxTx:%u, GroupTxIt:%u",
             MyGroups.empty() ? 1u : 0u, static_cast<unsigned>(MyGroupIdxTx), static_cast<unsigned>(GroupTxIt));
    uint32_t announced = 0;
    // With a countdown of 2 the first call announces nothing, and the second reaches 0 and
    // announces a group at once. From then on it stays at 0 and no call waits.
    if (m_GroupTxCountdown != 0)
        --m_GroupTxCountdown;
    if (m_GroupTxCountdown == 0 && !MyGroups.empty()) {
        // Groups 3 and 7 are announced in two calls; the third finds the index at 2, wraps to 0,
        // lowers GroupTxIt from 2 to 1 and announces 3 again. The test also covers a list that has
        // become shorter since the last call. Announcing goes on when GroupTxIt is 0.
        if (MyGroupIdxTx >= MyGroups.size()) {
            MyGroupIdxTx = 0;
            if (GroupTxIt != 0)
                --GroupTxIt;
        }
        const uint32_t group = MyGroups[MyGroupIdxTx++];
        if (IsUsableGroup(group))
            announced = group;
    }
    // Done on every call, also with 0, so a group set by an earlier call does not linger in the
    // record.
    ChangeDiscoMsg([announced](CDiscoMsg& record) { return record.SetMemberOfGroup(announced); }, false);
}

// Deletes the record alone and leaves the logic that uses the group, unlike RemoveGroup. True
// means that the container exists, not that a record was found.
bool CXDomain::DeleteGroup(uint32_t group)
{
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    CCSLockGuard guard(groups->GetLock(), "CXDomain::DeleteGroup");
    const std::string self = IPv4Text(GetIPv4());
    DIAG_LOG(kRemoveLog, DL_INFO, 0, "@CSysXDomain::DeleteGroup - Delete Group %u from %s",
             static_cast<unsigned>(group), self.c_str());
    groups->DeleteChildByID(group, kDeletedGroupReason);
    return true;
}

// False only for group 0; an absent container or record still gives true.
bool CXDomain::RemoveGroup(uint32_t group)
{
    const std::string self = IPv4Text(GetIPv4());
    DIAG_LOG(kRemoveLog, DL_INFO, 0, "@CSysXDomain::RemoveGroup - Removing Group %u from %s",
             static_cast<unsigned>(group), self.c_str());
    if (group == 0)
        return false;
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    CCSLockGuard guard(groups->GetLock(), "CXDomain::RemoveGroup");
    CXNode* record = groups->GetChild(group);
    if (record != nullptr)
        record->SetUnused(kPendingDeletion);

    bool wasMember = false;
    if (IsLocalNode()) {
        if (!IsLive() && record != nullptr)
            groups->DeleteChildByID(record->GetID(), kRemovedGroupReason);
    } else if (record != nullptr) {
        const auto listed = GetRootGroupServices().hasRouterMember;
        // Membership has to be read now, while the record surely still exists, since it also
        // decides below whether the logic is cleared.
        wasMember = listed != nullptr && listed(record, GetRouterMemberId());
        // Only a router that used the group has children that refer to it.
        if (wasMember)
            CXQueue::RemoveGroup(group);
        // Looked up again because the removal in the base class may have run in between, so the
        // earlier pointer is not relied on.
        if (CXNode* still = groups->GetChild(group)) {
            still->SetUnused(kPendingDeletion);
            if (!IsLive())
                groups->DeleteChildByID(still->GetID(), kRemovedGroupReason);
        }
    }

    // The local node clears its logic even when it had no record of the group; another router does
    // so only if it was a member.
    if (IsLocalNode() || wasMember) {
        for (CXParent* logic : {GetRoutingsContainer(), GetConditionsContainer(), GetSchedulerContainer()}) {
            if (logic != nullptr)
                logic->RemoveGroup(group);
        }
    }
    return true;
}

void CXDomain::SetGroupsNeedValidation()
{
    CCSLockGuard guard(GetLock(), "CXDomain::SetGroupsNeedValidation");
    // Set rather than added to, so repeated requests leave the same value.
    m_GroupsNeedValidation = 2;
}

uint32_t CXDomain::GetGroupsNeedValidation() const
{
    CCSLockGuard guard(GetLock(), "CXDomain::GetGroupsNeedValidation");
    return m_GroupsNeedValidation;
}
