// The router's records and its cluster: the members its siblings add, the
// members from outside the cluster it drops, the design's cluster members it
// takes, and the removal of members and clusters that are gone.
#include "system/XDomain.h"

#include <vector>

// ---- Still to be written ------------------------------------------------------------------

void CXDomain::AddRouterMemberToGroups(uint32_t /*member*/, const std::vector<uint32_t>& /*groups*/) {}
void CXDomain::RemoveNonSiblingMembers(const std::vector<uint32_t>& /*members*/, bool /*markChanged*/) {}
void CXDomain::ApplyGroupClusterMembers(CXNode* /*design*/) {}
void CXDomain::RemoveRouterMember(uint32_t /*member*/) {}
void CXDomain::RemoveClusterMember(uint32_t /*cluster*/) {}
void CXDomain::CleanUpNonSiblingMembers() {}
void CXDomain::CleanNonExistantClusters(const std::vector<uint32_t>& /*clusters*/, bool /*markChanged*/) {}
