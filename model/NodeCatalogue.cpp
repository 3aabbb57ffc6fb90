#include "model/NodeCatalogue.h"

#include <atomic>

namespace {

// Answers before the factory is installed: nothing can be made, nothing is known.
class CEmptyCatalogue final : public INodeCatalogue {
public:
    CXNode* CreateNode(const CProductId&, uint32_t, bool) override { return nullptr; }
    const CEntity* GetProductInfo(const CProductId&) const override { return nullptr; }
    const CEntity* GetProductInfoBySubFamily(uint32_t) const override { return nullptr; }
    const CEntity* FindProductInfoByGtin(int32_t, uint64_t) const override { return nullptr; }
};

// Null means that no provider is installed.
std::atomic<NodeCatalogueProvider> g_provider{nullptr};

} // namespace

void SetNodeCatalogueProvider(NodeCatalogueProvider provider)
{
    // Pairs with the acquire load in GetNodeCatalogue: a thread that sees the provider also sees
    // everything written before this store.
    g_provider.store(provider, std::memory_order_release);
}

INodeCatalogue& GetNodeCatalogue()
{
    // The pointer is loaded once, so the tested value is the one called.
    if (NodeCatalogueProvider provider = g_provider.load(std::memory_order_acquire))
        return provider();
    static CEmptyCatalogue empty;
    return empty;
}
