// The router's side of its group membership: joining and leaving groups with
// the local domain's records and the root's cluster bookkeeping in step, the
// condition, event-base and sequence groups, and the sibling and cluster
// members of its records.
#include "system/XDomain.h"

#include <algorithm>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/tables/ModuleContainers.h"
#include "model/ApplicationState.h"
#include "model/XParent.h"
#include "model/u32xMemb.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"

namespace {

// Keeps a router's membership of a group in step in three places: the record in the router's own
// groups container, the local domain's record of the same group, and the root's cluster
// bookkeeping. UpdateDomainGroupMembership is the central path for joins and leaves; the removals
// for condition and sequence groups go through the same stages themselves, because they decide
// differently when the cluster leaves too. UpdateLRMsForSequence and UpdateLRMsForLink call each
// other to carry router members along event chains, with a depth count that ends the recursion.
// The edits of member lists go through function pointers supplied by the root services, which are
// tested for null before use.
constexpr const char* kModule = "XDomain_membership";

// The warning of a retirement from a group the router is not in: the groups
// feature with its membership sub-feature.
constexpr DiagnosticsFeatureWord kMembershipLog = DF_GROUPS | 0x80000;

// Groups that only the router's own node joins and leaves: no record, no
// cluster bookkeeping.
constexpr uint32_t kDefaultGroup = 0;
constexpr uint32_t kBroadcastGroup = 0xFFFF;

// The families of the subnets (DALI, serial dimming, DMX).
constexpr uint32_t kLastSubnetFamily = 2;

// A record whose last member left waits for its deletion in this state.
constexpr uint32_t kPendingDeletion = 2;
constexpr uint32_t kRemovedGroupReason = 1;

// Field 3 of a group record: its router members go out with it.
constexpr uint16_t kRouterMembersField = 0x8;

// The depth stays an 8-bit value all the way down; a profile value beyond it
// would let a chain of sequences that leads back to itself recurse forever.
constexpr uint32_t kDepthLimit = 254;

// The creator is an installed hook. Without one the result is null, just as for a failed creation,
// so a caller has to test it before using the record.
CXNode* MakeGroup(CXParent* groups, uint32_t group, bool markChanged)
{
    const GroupCreator creator = GetGroupCreator();
    return creator != nullptr ? creator(groups, group, markChanged) : nullptr;
}

// A record without a router member list counts as 0, so counts taken before and after a merge can
// be compared directly.
size_t RouterMemberCount(const CXNode* record)
{
    const Cu32xMemb* members = GroupRouterMembers(record);
    return members != nullptr ? members->GetCount() : 0;
}

// The target's router members take the source's in.
void MergeRouterMembers(CXNode* target, const CXNode* source)
{
    // Both lists must exist; otherwise the target stays as it is and nothing is reported.
    Cu32xMemb* into = GroupRouterMembers(target);
    const Cu32xMemb* from = GroupRouterMembers(source);
    if (into != nullptr && from != nullptr)
        into->Merge(*from, true);
}

} // namespace

// The answer comes from the router member list in the router's own record, looked up and read
// under the container's lock. IsInGroup is a separate question, and several methods below ask
// both.
bool CXDomain::IsGroupMember(uint32_t group)
{
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    CCSLockGuard guard(groups->GetLock(), "CXDomain::IsGroupMember");
    return ListsRouterMember(groups->GetChild(group), GetRouterMemberId());
}

bool CXDomain::IsRouterMemberOfGroup(uint32_t group)
{
    // The container is tested first, so a router without one gets a plain false and not the assert
    // report that IsGroupMember would make.
    return GetGroupsContainer() != nullptr && IsGroupMember(group);
}

// Takes the subnets out of the group and then the router itself. Returns 1 only if the record
// existed and UpdateDomainGroupMembership returned true; a 0 can also mean that the router has
// left while its cluster stays in the group.
uint32_t CXDomain::RemoveFromGroup(uint32_t group, uint32_t skip, uint32_t context)
{
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        // The child named by skip is neither asked nor changed. Families 0 to 2 are handled; a
        // child of family 3 or above, such as a container, has no say in whether the group is
        // kept.
        if (child == nullptr || child->GetID() == skip || child->GetFamily() > kLastSubnetFamily)
            continue;
        // The router keeps the group while one of its subnets still uses it.
        if (child->IsInGroup(group, 1))
            return 0;
        child->LeaveGroupKeepDefault(group);
    }
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    if (groups->GetChild(group) == nullptr || !UpdateDomainGroupMembership(group, false, context))
        return 0;
    // After a successful leave the record is expected to be gone. If it is still there it is put
    // into the pending state, and a router that is not live deletes it at once; on a live router
    // it stays in that state.
    if (CXNode* still = groups->GetChild(group)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "RemoveFromGroup - Group: %u should have been deleted!",
                 static_cast<unsigned>(group));
        still->SetUnused(kPendingDeletion);
        if (!IsLive())
            groups->DeleteChildByID(group, kRemovedGroupReason);
    }
    return 1;
}

// For an ordinary group the result is the root's answer about the cluster, not about the router. A
// leave that works returns false when a sibling keeps the cluster in the group, so false must not
// be read as "nothing changed".
bool CXDomain::UpdateDomainGroupMembership(uint32_t group, bool join, uint32_t context)
{
    // Any nonzero context means that the edits of the record are marked as changes.
    const bool mark = context != 0;
    // A design being loaded brings its memberships with it: nothing leaves meanwhile.
    if (!join && (GetApplicationState().GetOptionBits() & kOptionLoadingDesign) != 0)
        return false;
    if (IsLocalNode())
        return false;
    if (group == kDefaultGroup || group == kBroadcastGroup) {
        JoinGroup(group, false);
        return true;
    }
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const RootGroupServices& services = GetRootGroupServices();
    const uint32_t member = GetRouterMemberId();
    const IPv4 cluster = GetNetworkAddress();
    CSysXRoot* root = GetRoot();

    // Only a join may create the record. A leave without one ends here, before the local domain's
    // list or the root is touched.
    CXNode* record = groups->GetChild(group);
    if (record == nullptr) {
        if (!join)
            return false;
        record = MakeGroup(groups, group, mark);
        if (record == nullptr)
            return false;
        // A record made here takes the local domain's cluster members and a sibling's router
        // members before the router adds itself. A record that already existed skips this step.
        OrClusterMembersFromLocalDomain(record);
        if (root != nullptr)
            root->CopyRouterMembersFromClusterSibling(GetIPv4(), group, record);
        else
            ReportAssert(kModule, __LINE__);
    }
    // Runs for a join and a leave alike and comes before the record's own change, so the local
    // domain has been updated even if the record's service then returns false.
    AddRemoveRouterFromLocalDomainGroup(group, join);

    if (join) {
        CXDomain* local = GetLocalDomainOfRoot();
        CXParent* localGroups = local != nullptr ? local->GetGroupsContainer() : nullptr;
        if (localGroups == nullptr) {
            ReportAssert(kModule, __LINE__);
        } else {
            // The guard covers just the copying of the name. The local groups' lock is released
            // again before the root is called below.
            CCSLockGuard guard(localGroups->GetLock(), "CXDomain::UpdateDomainGroupMembership");
            if (const CXNode* design = localGroups->GetChild(group))
                record->SetName(design->GetName(1), mark);
        }
        // Takes back the pending state that RemoveFromGroup may have left on the record; a group
        // that is joined again must not be treated as waiting for deletion.
        record->SetUnused(0);
        AddChangedGroupNumber(GetChangedGroupNumbers(), group);
        RoutersToReceiveLogic.insert(GetIPv4().Stored());
        if (services.addClusterMember != nullptr)
            services.addClusterMember(record, cluster.Get(), mark);
        // If this add is refused, the join ends before the cluster groups, JoinGroup and the
        // root's update. The changed group number and the router's entry in RoutersToReceiveLogic
        // have been noted by then.
        if (services.addRouterMember == nullptr || !services.addRouterMember(record, member, mark))
            return false;
        if (root == nullptr) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        root->AddRouterToClusterGroups(this, record, mark ? 1 : 0);
        JoinGroup(group, false);
        return root->UpdateSystemClusterGroupMembership(group, cluster, true, mark, false);
    }

    // False from the service is taken as "the router was not listed". Nothing is then noted as
    // retired, and the cluster is left alone.
    if (services.retireRouterMember == nullptr || !services.retireRouterMember(record, member, mark)) {
        DIAG_LOG(kMembershipLog, DL_DETAIL, 0,
                 "WARNING: UpdateDomainGroupMembership - Retiring from group but not in it!");
        return false;
    }
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    root->RemoveRouterFromClusterGroups(this, group, mark);
    AddGroupNumberOnce(RetiredGroups, group);
    SetChangesPending(true);
    // Kept by address in its stored form, the same form that a join puts into
    // RoutersToReceiveLogic.
    RoutersToPrune.insert(GetIPv4().Stored());
    LeaveGroupKeepDefault(group);
    // The cluster stays in the group while a sibling still uses it.
    if (root->IsClusterInGroup(group, cluster))
        return false;
    return root->UpdateSystemClusterGroupMembership(group, cluster, false, mark, false);
}

// Changes the router's entry in the local domain's record of the group. A missing record is made
// first, for a removal as well as for an addition. The method takes the local groups' lock itself,
// and the result of the service is not passed back.
void CXDomain::AddRemoveRouterFromLocalDomainGroup(uint32_t group, bool add)
{
    CXDomain* local = GetLocalDomainOfRoot();
    CXParent* localGroups = local != nullptr ? local->GetGroupsContainer() : nullptr;
    if (localGroups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const RootGroupServices& services = GetRootGroupServices();
    CCSLockGuard guard(localGroups->GetLock(), "CXDomain::AddRemoveRouterFromLocalDomainGroup");
    CXNode* design = localGroups->GetChild(group);
    if (design == nullptr)
        design = MakeGroup(localGroups, group, true);
    if (design == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t member = GetRouterMemberId();
    if (add) {
        // The member edit is made with its mark off, in contrast to the creation of the record
        // above.
        if (services.addRouterMember != nullptr)
            services.addRouterMember(design, member, false);
    } else if (services.retireRouterMember != nullptr) {
        services.retireRouterMember(design, member, false);
    }
}

// The local domain's record is the source and the given record the target. If the local domain
// does not know the group, or the service is absent, the given record stays as it is.
void CXDomain::OrClusterMembersFromLocalDomain(CXNode* record)
{
    if (record == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXDomain* local = GetLocalDomainOfRoot();
    CXParent* localGroups = local != nullptr ? local->GetGroupsContainer() : nullptr;
    if (localGroups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const auto apply = GetRootGroupServices().applyClusterMembersTo;
    CCSLockGuard guard(localGroups->GetLock(), "CXDomain::OrClusterMembersFromLocalDomain");
    const CXNode* design = localGroups->GetChild(record->GetID());
    if (design != nullptr && apply != nullptr)
        apply(design, record);
}

// Takes the router out of the groups its conditions refer to, unless IsInGroup says it uses them
// itself. It does not go through UpdateDomainGroupMembership: here the cluster leaves when the
// record has no router members left, whatever IsClusterInGroup would say.
void CXDomain::RemoveRouterFromConditionGroups()
{
    CXParent* groups = GetGroupsContainer();
    CSysXRoot* root = GetRoot();
    if (groups == nullptr || root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    groups->SetParent(this);
    const RootGroupServices& services = GetRootGroupServices();
    const uint32_t member = GetRouterMemberId();
    const IPv4 cluster = GetNetworkAddress();
    // The walk below may refresh nothing, but it joins and leaves: it keeps its own copy.
    const std::vector<uint32_t> referenced = m_ReferencedGroups;
    for (const uint32_t group : referenced) {
        if (group == 0 || IsInGroup(group, 1))
            continue;
        // The retirement comes first, so a router that was not listed leaves the local domain's
        // list and the cluster groups untouched.
        CXNode* record = groups->GetChild(group);
        if (record == nullptr || services.retireRouterMember == nullptr ||
            !services.retireRouterMember(record, member, true))
            continue;
        AddRemoveRouterFromLocalDomainGroup(group, false);
        root->RemoveRouterFromClusterGroups(this, group, true);
        // The record may have gone with the cluster walk.
        record = groups->GetChild(group);
        if (record == nullptr)
            continue;
        // Without the service the record counts as having no router members, and the cluster is
        // taken out.
        if (services.hasRouterMembers == nullptr || !services.hasRouterMembers(record)) {
            root->UpdateSystemClusterGroupMembership(group, cluster, false, true, false);
            if (services.retireClusterMember != nullptr)
                services.retireClusterMember(record, cluster.Get(), true);
        }
    }
}

void CXDomain::AddRouterToConditionGroups()
{
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    groups->SetParent(this);
    const std::vector<uint32_t> referenced = m_ReferencedGroups;
    for (const uint32_t group : referenced) {
        if (group == 0)
            continue;
        // The record exists by the time UpdateDomainGroupMembership runs, so that method takes its
        // path for existing records. If the record can't be made, the group is passed over and the
        // walk goes on.
        if (groups->GetChild(group) != nullptr || MakeGroup(groups, group, true) != nullptr)
            UpdateDomainGroupMembership(group, true, 1);
    }
}

void CXDomain::RemoveRouterFromEventBaseConditionGroups(const std::vector<GroupLinkRecord>& links)
{
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const GroupLinkRecord& link : links) {
        for (const uint32_t group : link.linked) {
            // A group the router uses itself is kept. The link's own group is not consulted here,
            // in contrast to the adding method below.
            if (!IsInGroup(group, 1) && groups->GetChild(group) != nullptr)
                UpdateDomainGroupMembership(group, false, 1);
        }
    }
}

void CXDomain::AddRouterToEventBaseConditionGroups(const std::vector<GroupLinkRecord>& links)
{
    if (GetGroupsContainer() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (const GroupLinkRecord& link : links) {
        // A link counts only if the router is already in the link's own group. Membership is asked
        // afresh for each link, so order matters: with 5 leading to 6 and then 6 leading to 7, a
        // router in 5 joins 6 and so also 7.
        if (link.group == 0 || !IsGroupMember(link.group))
            continue;
        for (const uint32_t group : link.linked)
            UpdateDomainGroupMembership(group, true, 1);
    }
}

void CXDomain::RemoveRouterFromSequenceGroups(const std::vector<EventLinkSequence>& sequences)
{
    CSysXRoot* root = GetRoot();
    CXDomain* local = GetLocalDomainOfRoot();
    CXParent* conditions = local != nullptr ? local->GetConditionsContainer() : nullptr;
    CXParent* groups = GetGroupsContainer();
    if (root == nullptr || conditions == nullptr || groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const RootGroupServices& services = GetRootGroupServices();
    const uint32_t member = GetRouterMemberId();
    const IPv4 cluster = GetNetworkAddress();
    for (const EventLinkSequence& sequence : sequences) {
        for (const EventLink& link : sequence) {
            const uint32_t group = link.Group();
            // Group 0 in a link means that it names no group. The null test below covers that case
            // together with a group the router has no record of.
            CXNode* record = group != 0 ? groups->GetChild(group) : nullptr;
            if (record == nullptr)
                continue;
            // A router that uses the group itself stays in it.
            if (IsGroupMember(group) && IsInGroup(group, 0))
                continue;
            if (services.retireRouterMember == nullptr || !services.retireRouterMember(record, member, true))
                continue;
            AddRemoveRouterFromLocalDomainGroup(group, false);
            root->RemoveRouterFromClusterGroups(this, group, true);
            // The root is asked after the router has been taken out, so the answer depends on the
            // other users in the cluster. While one remains, the cluster's membership stands.
            if (!root->IsClusterInGroup(group, cluster))
                root->UpdateSystemClusterGroupMembership(group, cluster, false, true, false);
        }
    }
}

// depth is the caller's level, and this call works at one more. The sum is formed in 32 bits, so
// 255 becomes 256 and is refused where an 8-bit value would wrap to 0. With a limit of 3, calls
// with depth 0, 1 and 2 do their work and one with 3 returns.
void CXDomain::UpdateLRMsForSequence(const EventLinkSequence& sequence, uint8_t depth)
{
    const uint32_t next = uint32_t{depth} + 1;
    if (next > std::min(CSysXRoot::GetMaxSequenceDepth(), kDepthLimit))
        return;
    const auto d = static_cast<uint8_t>(next);
    // With three links the backward loop handles the pair 1 and 2 first, then 0 and 1. What link 1
    // takes from link 2 is therefore already there when link 0 takes from link 1, and one pass
    // covers the chain.
    const size_t n = sequence.size();
    if (n < 2)
        return;
    // Members spread backwards along the chain, from each action to its trigger.
    for (size_t i = n - 1; i-- > 0;)
        UpdateLRMsForLink(sequence, i, i + 1, d);
    // A chain that runs back into itself spreads forwards too.
    if (sequence.m_Loop != 0) {
        for (size_t i = 0; i + 1 < n; ++i)
            UpdateLRMsForLink(sequence, i, i + 1, d);
    }
}

// Merges the router members of link j's group into link i's, then passes them to the condition
// groups of link j and follows the sequences that those groups lead to.
void CXDomain::UpdateLRMsForLink(const EventLinkSequence& sequence, size_t i, size_t j, uint8_t depth)
{
    CSysXRoot* root = GetRoot();
    CXParent* groups = GetGroupsContainer();
    CXDomain* local = GetLocalDomainOfRoot();
    CXParent* localGroups = local != nullptr ? local->GetGroupsContainer() : nullptr;
    if (root == nullptr || groups == nullptr || localGroups == nullptr || i >= sequence.size())
        return;
    groups->SetParent(this);
    const RootGroupServices& services = GetRootGroupServices();
    const IPv4 cluster = GetNetworkAddress();
    // An index past the chain (0xFFFF among them) names no link: nothing follows from it.
    const bool hasNext = j < sequence.size();
    const EventLink& from = sequence[i];
    const uint32_t a = from.Group();
    const uint32_t b = hasNext ? sequence[j].Group() : 0;
    CXNode* recordA = groups->GetChild(a);
    CXNode* recordB = hasNext ? groups->GetChild(b) : nullptr;
    const bool nextInUse = recordB != nullptr && b != 0;

    // Turns false only when a record for link i was needed and could not be made. The merge is
    // then skipped, but the condition groups of link j are still served from its own record.
    bool created = true;
    if (nextInUse && RouterMemberCount(recordB) != 0 && recordA == nullptr && a != 0) {
        recordA = MakeGroup(groups, a, true);
        created = recordA != nullptr;
        if (recordA != nullptr) {
            CCSLockGuard guard(localGroups->GetLock(), "CXDomain::UpdateLRMsForLink");
            if (const CXNode* design = localGroups->GetChild(a))
                recordA->SetName(design->GetName(1), true);
            else
                ReportAssert(kModule, __LINE__);
        }
    }
    if (created) {
        if (nextInUse && recordA != nullptr) {
            // The count shows whether the merge brought in anything: from 2 members to 3 the
            // cluster joins the group, while 2 and 2 leaves its membership alone.
            const size_t before = RouterMemberCount(recordA);
            MergeRouterMembers(recordA, recordB);
            // The router may have come into the list through the merge itself, so the local domain
            // is told only now.
            if (ListsRouterMember(recordA, GetRouterMemberId()))
                AddRemoveRouterFromLocalDomainGroup(a, true);
            if (RouterMemberCount(recordA) > before) {
                if (services.addClusterMember != nullptr)
                    services.addClusterMember(recordA, cluster.Get(), true);
                root->UpdateSystemClusterGroupMembership(a, cluster, true, true, false);
            }
            OrClusterMembersFromLocalDomain(recordA);
        }
        // With no usable next group, the condition groups are followed only from a link that has a
        // record and a nonzero terminal.
        if (!nextInUse && (recordA == nullptr || from.terminal == 0))
            return;
    }
    if (!hasNext)
        return;

    // The next link's members are preferred; those of this link stand in when the next one has no
    // record.
    const CXNode* source = recordB != nullptr ? recordB : recordA;
    CXParent* conditions = local->GetConditionsContainer();
    const auto sequencesOf = GetRootLogicServices().conditionSequencesOfGroup;
    for (const uint32_t group : sequence[j].conditionGroups) {
        CXNode* record = groups->GetChild(group);
        if (record == nullptr)
            record = MakeGroup(groups, group, true);
        if (record == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        if (source != nullptr)
            MergeRouterMembers(record, source);
        // Marked even if the merge changed nothing, and before UpdateHardware, so that the router
        // member field is among the changed ones when the update starts.
        record->MarkFieldsChanged(kRouterMembersField);
        if (services.addClusterMember != nullptr)
            services.addClusterMember(record, cluster.Get(), false);
        record->UpdateHardware(true, true);
        root->UpdateSystemClusterGroupMembership(group, cluster, true, true, false);
        OrClusterMembersFromLocalDomain(record);
        if (conditions == nullptr || sequencesOf == nullptr)
            continue;
        // The depth is handed on unchanged, since UpdateLRMsForSequence adds the one. Each hop
        // through a condition group thus costs one level, which ends a circle of sequences.
        std::vector<EventLinkSequence> further;
        sequencesOf(conditions, group, further);
        for (const EventLinkSequence& next : further)
            UpdateLRMsForSequence(next, depth);
    }
}

void CXDomain::CollectInputUnitData(std::vector<CXNode*>& inputs)
{
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The collecting is done by a service of the root; without it the list stays as it was. The
    // list is not emptied here, so what the caller put in beforehand is still there when the first
    // subnet is handled.
    const auto collect = CSysXRoot::GetDiagnosticsServices().collectInputUnitData;
    if (collect == nullptr)
        return;
    std::vector<CXNode*> children;
    GetChildren(children);
    for (CXNode* child : children) {
        if (child != nullptr && child->GetSubFamily() == kDaliSubnetKind)
            collect(child, inputs);
    }
}
