#include "logic/LogicNodeClasses.h"

#include <string>

#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "products/NodeFactory.h"

namespace {

// The name of the marked routing entry whose trigger is the word.
bool RoutingEntryName(CXNode* events, uint32_t trigger, std::string& name)
{
    auto* container = dynamic_cast<CXEvents*>(events);
    if (container == nullptr)
        return false;
    const CXEventBase* entry = container->FindEntryByTrigger(trigger, true);
    if (entry == nullptr)
        return false;
    name = entry->GetName(0);
    return true;
}

CXNode* ForwardEntry(CXNode* events, uint32_t word, bool loose)
{
    auto* container = dynamic_cast<CXEvents*>(events);
    return container != nullptr ? container->FindForwardEntry(word, loose) : nullptr;
}

} // namespace

void RegisterLogicNodeClasses(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CXGroups", &MakeNodeOfClass<CXGroups>);
    RegisterNodeClassConstructor(factory, "CXGroup", &MakeNodeOfClass<CXGroup>);
    RegisterNodeClassConstructor(factory, "CXEvents", &MakeNodeOfClass<CXEvents>);
    RegisterNodeClassConstructor(factory, "CXEvent", &MakeNodeOfClass<CXEvent>);
    RegisterNodeClassConstructor(factory, "CScheduler", &MakeNodeOfClass<CScheduler>);
    RegisterNodeClassConstructor(factory, "CSchedule", &MakeNodeOfClass<CSchedule>);
    RegisterNodeClassConstructor(factory, "CConditions", &MakeNodeOfClass<CConditions>);
    RegisterNodeClassConstructor(factory, "CCondition", &MakeNodeOfClass<CCondition>);
    RegisterNodeClassConstructor(factory, "CConditionTerm", &MakeNodeOfClass<CConditionTerm>);
    // Groups are made, found and logged to through the groups containers.
    CXGroups::InstallServices();
    // Conditions are evaluated through the conditions containers.
    CConditions::InstallEvaluator();
    // The system root reads whether a router's sequences are stale.
    CXEvents::InstallSequenceServices();
    // The scene word names and finds routing entries through the containers.
    SetRoutingEntryNameQuery(&RoutingEntryName);
    SetForwardEntryQuery(&ForwardEntry);
    // The system root refreshes the routing warnings through the containers.
    CXEvents::InstallWarningsService();
}
