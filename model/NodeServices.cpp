#include "model/NodeServices.h"

#include <atomic>

#include "foundation/InstalledService.h"

namespace {
std::atomic<LocalNodeAddressQuery> g_localNodeAddress{nullptr};
std::atomic<bool> g_offlineSceneEdit{false};
InstalledRecord<NodeRootServices> g_RootServices;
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
    g_RootServices.Set(services);
}

const NodeRootServices& GetNodeRootServices()
{
    return g_RootServices.Get();
}
