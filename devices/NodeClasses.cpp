#include "devices/NodeClasses.h"

#include "devices/ButtonDE.h"
#include "devices/C617DE.h"
#include "devices/CorvantisDE.h"
#include "devices/DMXDE.h"
#include "devices/DaliColourDE.h"
#include "devices/DaliEmergencyDE.h"
#include "devices/DaliGenericDE.h"
#include "devices/Device.h"
#include "devices/EnOceanControlDE.h"
#include "devices/EnOceanGatewayDE.h"
#include "devices/InputUnit358DE.h"
#include "devices/LumivexControlDE.h"
#include "devices/LumivexControlDE_DDP.h"
#include "devices/KeyBase.h"
#include "devices/LumivexKey.h"
#include "devices/MSensorDE.h"
#include "devices/MiniInputUnitDE.h"
#include "devices/RavikDE.h"
#include "devices/RootHistoryLog.h"
#include "devices/RotaryDE.h"
#include "devices/SliderDE.h"
#include "devices/TravlDE.h"
#include "foundation/CSLockGuard.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

#include <vector>

namespace {

void CollectEmergencyReport(CSysXRoot& root, uint32_t options, std::vector<CSysXRoot::EmergencyReportItem>& report)
{
    std::vector<EmergencyReportEntry> lines;
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CollectEmergencyReport");
        root.CheckEmergencyTestTimes(lines, options);
    }
    for (const EmergencyReportEntry& line : lines)
        report.push_back({line.device, line.code});
}

} // namespace

void RegisterNodeClasses(CNodeFactory& factory)
{
    RegisterRouterNodeClass(factory);
    RegisterDeviceNodeClass(factory);
    RegisterDMXDENodeClass(factory);
    RegisterDaliLoadNodeClasses(factory);
    // After the plain device and the loads: the colour and emergency kinds'
    // own classes replace what those registered for them.
    RegisterDaliColourNodeClass(factory);
    RegisterDaliEmergencyNodeClass(factory);
    RegisterKeyNodeClass(factory);
    // The control devices.
    RegisterMSensorNodeClass(factory);
    RegisterRotaryDENodeClass(factory);
    RegisterSliderDENodeClass(factory);
    RegisterC617DENodeClass(factory);
    RegisterLumivexControlDDPNodeClass(factory);
    RegisterCorvantisDENodeClass(factory);
    RegisterButtonDENodeClass(factory);
    RegisterLumivexControlDENodeClass(factory);
    RegisterInputUnit358DENodeClass(factory);
    RegisterMiniInputUnitDENodeClass(factory);
    RegisterRavikDENodeClass(factory);
    RegisterTravlDENodeClass(factory);
    RegisterEnOceanGatewayDENodeClass(factory);
    RegisterEnOceanControlDENodeClass(factory);
    CRootHistoryLog::Install();
    CSysXRoot::SetEmergencyReportCollector(&CollectEmergencyReport);
    // The root's diagnostics ask the keys whether an input's group and polling input are shared.
    CSysXRoot::DiagnosticsServices diagnostics = CSysXRoot::GetDiagnosticsServices();
    diagnostics.isGroupAndPollingInputUnique = &CKeyBase::IsGroupAndPollingInputUnique;
    CSysXRoot::SetDiagnosticsServices(diagnostics);
}
