#include "devices/NodeClasses.h"

#include "devices/DMXDE.h"
#include "devices/DaliGenericDE.h"
#include "devices/Device.h"
#include "devices/RootHistoryLog.h"
#include "system/XDomain.h"

void RegisterNodeClasses(CNodeFactory& factory)
{
    RegisterRouterNodeClass(factory);
    RegisterDeviceNodeClass(factory);
    RegisterDMXDENodeClass(factory);
    RegisterDaliLoadNodeClasses(factory);
    CRootHistoryLog::Install();
}
