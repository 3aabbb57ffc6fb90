/*
 * Copies the values the views' rules need out of a live entry into a plain record.
 */
#include "ui/grids/RoutingEntryRecord.h"

#include "logic/XEventBase.h"
#include "model/XNode.h"

// The header repeats these bits and so needs no include of the entry class; a change on one side
// only stops the build here.
static_assert(RoutingEntryRecord::kOptEnabled == CXEventBase::kOptEnabled);
static_assert(RoutingEntryRecord::kOptCalledAtPowerUp == CXEventBase::kOptCalledAtPowerUp);
static_assert(RoutingEntryRecord::kOptSearchFlag == CXEventBase::kOptSearchFlag);
static_assert(RoutingEntryRecord::kStatusDisabled == CXEventBase::kStatusDisabled);

bool RoutingEntryRecord::Read(const CXNode* node, RoutingEntryRecord& out)
{
    // A gone node and one of another type both give null here, before any field of out is written.
    const auto* entry = dynamic_cast<const CXEventBase*>(IsNodeAlive(node));
    if (entry == nullptr)
        return false;
    out.address = entry->GetAddress();
    out.refNumber = entry->GetRefNumber();
    out.name = entry->GetName(0);
    out.trigger = entry->GetTrigger();
    out.action = entry->GetAction();
    out.options = entry->GetOptions();
    out.conditionRef = entry->GetConditionRef();
    out.nodeStatus = entry->GetNodeStatus();
    out.family = entry->GetFamily();
    // Separate from Disabled(), which reads a bit of nodeStatus.
    out.warning = entry->IsTemporarilyDisabled();
    return true;
}
