#include "subnets/SubnetNodeClasses.h"

#include "products/NodeFactory.h"
#include "subnets/Win32DaliSubnet.h"

void RegisterSubnetNodeClasses(CNodeFactory& factory)
{
    RegisterNodeClassConstructor(factory, "CWin32DaliSubnet", &MakeNodeOfClass<CWin32DaliSubnet>);
}
