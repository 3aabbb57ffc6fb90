#include "model/NodeServices.h"

#include <atomic>

namespace {
std::atomic<LocalNodeAddressQuery> g_localNodeAddress{nullptr};
std::atomic<LastSceneInBlockResolver> g_lastSceneInBlock{nullptr};
std::atomic<bool> g_offlineSceneEdit{false};
std::atomic<const NodeRootServices*> g_pRootServices{nullptr};
} // namespace

void SetLocalNodeAddressQuery(LocalNodeAddressQuery query)
{
    g_localNodeAddress.store(query, std::memory_order_release);
}

uint32_t GetLocalNodeAddress()
{
    const LocalNodeAddressQuery query = g_localNodeAddress.load(std::memory_order_acquire);
    return query != nullptr ? query() : 0;
}

void SetLastSceneInBlockResolver(LastSceneInBlockResolver resolver)
{
    g_lastSceneInBlock.store(resolver, std::memory_order_release);
}

uint8_t ResolveLastSceneInBlock(uint32_t sceneWord, CXNode* groupsContainer)
{
    const LastSceneInBlockResolver resolver = g_lastSceneInBlock.load(std::memory_order_acquire);
    return resolver != nullptr ? resolver(sceneWord, groupsContainer) : static_cast<uint8_t>(sceneWord >> 8);
}

bool IsOfflineSceneEditActive()
{
    return g_offlineSceneEdit.load(std::memory_order_acquire);
}

void SetOfflineSceneEditActive(bool on)
{
    g_offlineSceneEdit.store(on, std::memory_order_release);
}

void SetNodeRootServices(const NodeRootServices& services)
{
    // Installed once at start-up and kept for the life of the process.
    static NodeRootServices installed;
    installed = services;
    g_pRootServices.store(&installed, std::memory_order_release);
}

const NodeRootServices& GetNodeRootServices()
{
    static const NodeRootServices none;
    const NodeRootServices* services = g_pRootServices.load(std::memory_order_acquire);
    return services != nullptr ? *services : none;
}
