// The router's share of the design's logic: the routing entries, schedules
// and conditions that concern it are added, the rest pruned, and a copied
// design's router takes its share from the local domain.
#include "system/XDomain.h"

// ---- Still to be written ------------------------------------------------------------------

void CXDomain::AddRoutingEntry(CXNode* /*entry*/, bool /*collect*/) {}
void CXDomain::AddSchedule(CXNode* /*schedule*/, bool /*collect*/) {}
void CXDomain::AddCondition(CXNode* /*condition*/) {}
void CXDomain::AddConditions(CXNode* /*source*/, const std::vector<uint32_t>& /*ids*/, bool /*onlyMissing*/) {}
void CXDomain::CollectGroupMembership(CXNode* /*entry*/) {}
void CXDomain::AddRoutingEntryIfConcerned(CXNode* /*entry*/) {}
void CXDomain::AddScheduleIfConcerned(CXNode* /*schedule*/) {}
void CXDomain::AddScheduleForGroup(CXNode* /*schedule*/, uint32_t /*group*/) {}
void CXDomain::PruneAll() {}
void CXDomain::PruneRoutingEntries() {}
void CXDomain::PruneSchedules() {}
void CXDomain::PruneConditions() {}
void CXDomain::CopyRoutingEntriesFromLocalDomain() {}
void CXDomain::CopySchedulesFromLocalDomain() {}
void CXDomain::CopyConditionsFromLocalDomain() {}
