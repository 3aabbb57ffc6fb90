#include "logic/LogicNodeClasses.h"

#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "products/NodeFactory.h"

void RegisterLogicNodeClasses(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CXEvents", &MakeNodeOfClass<CXEvents>);
    RegisterNodeClassConstructor(factory, "CXEvent", &MakeNodeOfClass<CXEvent>);
}
