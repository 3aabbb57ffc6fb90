#include "devices/NodeClasses.h"

#include "devices/DaliEmergencyDE.h"
#include "devices/Device.h"
#include "system/XDomain.h"

void RegisterNodeClasses(CNodeFactory& factory)
{
    RegisterRouterNodeClass(factory);
    RegisterDeviceNodeClass(factory);
    // After the plain device: the emergency units' own class replaces it.
    RegisterDaliEmergencyNodeClass(factory);
}
