/*
 * Ties the line classes to code that handles only general nodes. One function gives the factory a
 * maker for each line class under its name and hands the root and the domain pointers to the
 * helpers above it. Those helpers find the line by dynamic_cast, so a node of another class is
 * passed over without an error.
 */
#include "subnets/SubnetNodeClasses.h"

#include <vector>

#include "devices/RVoxDE.h"
#include "products/NodeFactory.h"
#include "subnets/DMXSubnet.h"
#include "subnets/RVoxSubnet.h"
#include "subnets/Win32DaliSubnet.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

namespace {

void CollectInputUnitData(CXNode* subnet, std::vector<CXNode*>& inputs)
{
    if (const auto* line = dynamic_cast<const CDaliSubnet*>(subnet))
        line->CollectInputUnitData(inputs);
}

// A router's share of the load summary: the line's device counts.
void AddSubnetDeviceStats(const CXNode* subnet, SystemStats& stats)
{
    // The cast is to CXSubNet, not CDaliSubnet as in the other helpers, so an RVox bus adds its
    // counts too.
    const auto* line = dynamic_cast<const CXSubNet*>(subnet);
    if (line == nullptr)
        return;
    DeviceStatistics devices;
    line->GetDevicesStats(devices);
    // The counts are added to what is there, so the totals run over several lines and the caller
    // must supply the starting values.
    stats.Devices += devices.devices;
    stats.CountA += devices.missing;
    stats.CountB += devices.repeatedSerials;
    stats.CountC += devices.ungrouped;
    stats.Status26Devices += devices.status26;
    stats.Status3Devices += devices.status3;
    stats.CountD += devices.status25;
    stats.CountE += devices.panelsWithoutFascia;
}

void SetSubnetSimulation(CXNode* subnet, bool on)
{
    if (auto* line = dynamic_cast<CDaliSubnet*>(subnet))
        line->SetSimulationFlag(on);
}

} // namespace

void RegisterSubnetNodeClasses(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CWin32DaliSubnet", &MakeNodeOfClass<CWin32DaliSubnet>);
    RegisterNodeClassConstructor(factory, "CDMXSubnet", &MakeNodeOfClass<CDMXSubnet>);
    RegisterNodeClassConstructor(factory, "CRVoxSubnet", &MakeNodeOfClass<CRVoxSubnet>);
    RegisterRVoxDENodeClass(factory);
    // The root's diagnostics gather the inputs of the lines' input units.
    CSysXRoot::DiagnosticsServices diagnostics = CSysXRoot::GetDiagnosticsServices();
    // Only this pointer changes in the copy that is then set back, so services installed earlier
    // stay in place. The domain's services below are handled the same way.
    diagnostics.collectInputUnitData = &CollectInputUnitData;
    CSysXRoot::SetDiagnosticsServices(diagnostics);
    CXDomain::DesignServices design = CXDomain::GetDesignServices();
    design.addSubnetDeviceStats = &AddSubnetDeviceStats;
    design.setSubnetSimulation = &SetSubnetSimulation;
    CXDomain::SetDesignServices(design);
}
