#include "devices/NodeClasses.h"

#include "devices/DaliGenericDE.h"
#include "devices/Device.h"
#include "system/XDomain.h"

void RegisterNodeClasses(CNodeFactory& factory)
{
    RegisterRouterNodeClass(factory);
    RegisterDeviceNodeClass(factory);
    RegisterDaliLoadNodeClasses(factory);
}
