#include "system/RootServices.h"

#include <atomic>

namespace {
std::atomic<RootLogMaker> g_logMaker{nullptr};

RootGroupServices& Services()
{
    static RootGroupServices services;
    return services;
}
} // namespace

void SetRootLogMaker(RootLogMaker maker)
{
    g_logMaker.store(maker);
}

RootLogMaker GetRootLogMaker()
{
    return g_logMaker.load();
}

void SetRootGroupServices(const RootGroupServices& services)
{
    // Installed during start-up (or by a test) before any root walks its routers.
    Services() = services;
}

const RootGroupServices& GetRootGroupServices()
{
    return Services();
}
