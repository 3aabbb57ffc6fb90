#include "devices/NodeClasses.h"

#include "devices/DaliColourDE.h"
#include "devices/Device.h"
#include "system/XDomain.h"

void RegisterNodeClasses(CNodeFactory& factory)
{
    RegisterRouterNodeClass(factory);
    RegisterDeviceNodeClass(factory);
    // After the device and load registrations, so that the colour kinds get their own class.
    RegisterDaliColourNodeClass(factory);
}
