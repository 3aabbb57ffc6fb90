// The groups that the routers' conditions, routing sequences and the
// conditions of their routing entries and schedules make them members of,
// recomputed after logic edits.
#include "system/SysXRoot.h"

#include "system/XDomain.h"

// ---- Still to be written ------------------------------------------------------------------

void CSysXRoot::CleanGroups() {}
void CSysXRoot::RemoveRoutersFromConditionGroups() {}
void CSysXRoot::RemoveRoutersFromSequenceGroups() {}
void CSysXRoot::AddRoutersToConditionGroups() {}
void CSysXRoot::AddRoutersToSequenceGroups() {}
void CSysXRoot::CalculateRoutersConditionGroups() {}
void CSysXRoot::RemoveRoutersFromEventBaseConditionGroups(const std::vector<GroupLinkRecord>& /*links*/) {}
void CSysXRoot::AddRoutersToEventBaseConditionGroups(const std::vector<GroupLinkRecord>& /*links*/) {}
uint32_t CSysXRoot::AreRoutersConditionsGroupsChanged() const { return 0; }
uint32_t CSysXRoot::GetMaxSequenceDepth() { return 2; }
