#include "devices/NodeClasses.h"

#include "devices/DMXDE.h"
#include "devices/DaliColourDE.h"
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
    // After the device and load registrations, so that the colour kinds get their own class.
    RegisterDaliColourNodeClass(factory);
    CRootHistoryLog::Install();
}
