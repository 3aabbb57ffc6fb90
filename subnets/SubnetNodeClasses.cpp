#include "subnets/SubnetNodeClasses.h"

#include <vector>

#include "devices/RVoxDE.h"
#include "products/NodeFactory.h"
#include "subnets/DMXSubnet.h"
#include "subnets/RVoxSubnet.h"
#include "subnets/Win32DaliSubnet.h"
#include "system/SysXRoot.h"

namespace {

void CollectInputUnitData(CXNode* subnet, std::vector<CXNode*>& inputs)
{
    if (const auto* line = dynamic_cast<const CDaliSubnet*>(subnet))
        line->CollectInputUnitData(inputs);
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
    diagnostics.collectInputUnitData = &CollectInputUnitData;
    CSysXRoot::SetDiagnosticsServices(diagnostics);
}
