#pragma once
// What the node core needs of the node factory, which stands on a floor above
// it: new nodes of the right class for a product, and the product records. The
// factory installs itself at start-up; until then no node can be made and no
// product is known.
#include <cstdint>

class CXNode;
class CEntity;
class CProductId;

class INodeCatalogue {
public:
    // A new node of the class the product needs, with the node id, in no tree
    // yet; null when it cannot be made.
    virtual CXNode* CreateNode(const CProductId& id, uint32_t nodeId, bool live) = 0;
    virtual const CEntity* GetProductInfo(const CProductId& id) const = 0;
    virtual const CEntity* GetProductInfoBySubFamily(uint32_t subFamily) const = 0;
    virtual const CEntity* FindProductInfoByGtin(int32_t family, uint64_t gtin) const = 0;

protected:
    ~INodeCatalogue() = default;
};

// The catalogue, built on first use by the provider the factory installs.
using NodeCatalogueProvider = INodeCatalogue& (*)();
void SetNodeCatalogueProvider(NodeCatalogueProvider provider);
INodeCatalogue& GetNodeCatalogue();
