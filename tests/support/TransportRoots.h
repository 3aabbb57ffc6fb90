#pragma once
// What the tests and fuzz targets of the router transport share: the router
// products of the built-in table, and this computer's client node as the
// local domain of a transport root made by the test.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/IPv4.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "system/EthDR.h"
#include "system/XDomain.h"

namespace transportroots {

// The built-in products alone (the data folder is empty) and the router node class.
inline void LoadRouterProducts(const std::string& emptyDataFolder)
{
    setenv(kCommonDataFolderVariable, emptyDataFolder.c_str(), 1);
    CNodeFactory& factory = GetNodeFactory();
    factory.ClearForTests();
    factory.LoadProducts();
    RegisterRouterNodeClass(factory);
}

// This computer's node (a client of the workgroup) at the address, placed as
// the root's local domain; null when the factory made none.
inline CXDomain* PlaceLocalClient(CEthDR& root, IPv4 address, uint32_t id)
{
    auto* local = dynamic_cast<CXDomain*>(GetNodeFactory().CreateNode(CProductId(SF_Domain_Tessary), id, false));
    if (local == nullptr)
        return nullptr;
    local->SetFlag(CXNode::Design, true);
    local->SetIPv4(address);
    local->SetDiscoFlags(local->GetDiscoFlags() | (1u << DiscoFlags::kClient));
    root.SetLocalDomain(local, true);
    local->SetParent(&root);
    return local;
}

} // namespace transportroots
