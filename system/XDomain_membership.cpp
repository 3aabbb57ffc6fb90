// The router's side of its group membership: joining and leaving groups with
// the local domain's records and the root's cluster bookkeeping in step, the
// condition, event-base and sequence groups, and the sibling and cluster
// members of its records.
#include "system/XDomain.h"

#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/XParent.h"
#include "model/u32xMemb.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"

namespace {

constexpr const char* kModule = "XDomain_membership";

} // namespace

bool CXDomain::IsGroupMember(uint32_t group)
{
    CXParent* groups = GetGroupsContainer();
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    CCSLockGuard guard(groups->GetLock(), "CXDomain::IsGroupMember");
    const Cu32xMemb* members = GroupRouterMembers(groups->GetChild(group));
    return members != nullptr && members->IsMemberHost(GetRouterMemberId());
}

// ---- Still to be written ------------------------------------------------------------------

uint32_t CXDomain::RemoveFromGroup(uint32_t /*group*/, uint32_t /*skip*/, uint32_t /*context*/) { return 0; }
bool CXDomain::UpdateDomainGroupMembership(uint32_t /*group*/, bool /*join*/, uint32_t /*context*/) { return false; }
void CXDomain::AddRemoveRouterFromLocalDomainGroup(uint32_t /*group*/, bool /*add*/) {}
void CXDomain::OrClusterMembersFromLocalDomain(CXNode* /*record*/) {}
void CXDomain::RemoveRouterFromConditionGroups() {}
void CXDomain::AddRouterToConditionGroups() {}
void CXDomain::RemoveRouterFromEventBaseConditionGroups(const std::vector<GroupLinkRecord>& /*links*/) {}
void CXDomain::AddRouterToEventBaseConditionGroups(const std::vector<GroupLinkRecord>& /*links*/) {}
void CXDomain::RemoveRouterFromSequenceGroups(const std::vector<EventLinkSequence>& /*sequences*/) {}
void CXDomain::UpdateLRMsForSequence(const EventLinkSequence& /*sequence*/, uint8_t /*depth*/) {}
void CXDomain::UpdateLRMsForLink(const EventLinkSequence& /*sequence*/, size_t /*i*/, size_t /*j*/, uint8_t /*depth*/) {}
void CXDomain::CollectInputUnitData(std::vector<CXNode*>& /*inputs*/) {}
