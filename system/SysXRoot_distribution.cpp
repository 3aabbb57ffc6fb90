// The root hands the design's logic (routing entries, schedules, conditions)
// to the routers it concerns: rebuilt, added, copied and pruned.
#include "system/SysXRoot.h"

#include "system/XDomain.h"

// ---- Still to be written ------------------------------------------------------------------

void CSysXRoot::AddRoutingEntryToRouters(CXNode* /*entry*/) {}
void CSysXRoot::DistributeRoutingEntry(CXNode* /*entry*/) {}
void CSysXRoot::CleanRoutingEntries() {}
void CSysXRoot::CleanSchedules() {}
void CSysXRoot::CleanConditions() {}
void CSysXRoot::CleanAllLogic() {}
void CSysXRoot::AddRoutingEntriesToRouter(CXDomain* /*router*/) {}
void CSysXRoot::AddSchedulesToRouter(CXDomain* /*router*/) {}
void CSysXRoot::AddConditionsToRouter(CXDomain* /*router*/) {}
void CSysXRoot::AddLogicToRouter(CXDomain* /*router*/) {}
void CSysXRoot::AddRoutingEntriesToAllRouters() {}
void CSysXRoot::AddSchedulesToAllRouters() {}
void CSysXRoot::AddConditionsToAllRouters() {}
void CSysXRoot::AddLogicToAllRouters() {}
void CSysXRoot::CollectRoutersOfChangedGroups() {}
void CSysXRoot::AddRoutingEntriesToRouters() {}
void CSysXRoot::AddSchedulesToRouters() {}
void CSysXRoot::AddConditionsToRouters() {}
void CSysXRoot::AddLogicToRouters() {}
void CSysXRoot::CopyAllRoutingEntriesToAllRouters() {}
void CSysXRoot::CopyAllSchedulesToAllRouters() {}
void CSysXRoot::CopyAllConditionsToAllRouters() {}
void CSysXRoot::CopyAllRoutingEntriesToRouter(CXDomain* /*router*/) {}
void CSysXRoot::CopyAllSchedulesToRouter(CXDomain* /*router*/) {}
void CSysXRoot::CopyAllConditionsToRouter(CXDomain* /*router*/) {}
void CSysXRoot::PruneRoutingEntries() {}
void CSysXRoot::PruneSchedules() {}
void CSysXRoot::PruneConditions() {}
void CSysXRoot::PruneAllLogic() {}
void CSysXRoot::PruneRoutingEntriesFromRouters() {}
void CSysXRoot::PruneSchedulesFromRouters() {}
void CSysXRoot::PruneConditionsFromRouters() {}
void CSysXRoot::PruneChangedLogic() {}
void CSysXRoot::AddRoutingEntryToRouterIfMissing(CXDomain* /*router*/, CXNode* /*entry*/) {}
void CSysXRoot::WakeUpAllRouterThreads() {}
void CSysXRoot::RestartTransport() {}
