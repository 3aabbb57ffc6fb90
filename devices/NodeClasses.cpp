#include "devices/NodeClasses.h"

#include "devices/DaliEmergencyDE.h"
#include "devices/DaliGenericDE.h"
#include "devices/Device.h"
#include "system/XDomain.h"

void RegisterNodeClasses(CNodeFactory& factory)
{
    RegisterRouterNodeClass(factory);
    RegisterDeviceNodeClass(factory);
    RegisterDaliLoadNodeClasses(factory);
    // After the plain device and the loads: the emergency units' own class
    // replaces what they registered for its kind.
    RegisterDaliEmergencyNodeClass(factory);
}
