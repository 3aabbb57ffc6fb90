#include "comms/Disco.h"

#include <string>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"

CDisco::CDisco() = default;

CDisco::~CDisco() = default;

IPv4 CDisco::GetLocalClusterMask() const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetLocalClusterMask");
    return m_LocalClusterMask;
}

void CDisco::SetLocalClusterMask(IPv4 mask)
{
    CCSLockGuard guard(&m_Lock, "CDisco::SetLocalClusterMask");
    m_LocalClusterMask = mask;
}

uint32_t CDisco::GetLocalMasterLifetime() const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetLocalMasterLifetime");
    return m_LocalMasterLifetime;
}

void CDisco::SetLocalMasterLifetime(uint32_t intervals)
{
    CCSLockGuard guard(&m_Lock, "CDisco::SetLocalMasterLifetime");
    m_LocalMasterLifetime = intervals;
}

// ---- Master registry ------------------------------------------------------------------

void CDisco::AddOfflineRouterIPv4(IPv4 address)
{
    CCSLockGuard guard(&m_Lock, "CDisco::AddOfflineRouterIPv4");
    const IPv4 key = ClusterKeyOf(address);
    const auto [primary, newPrimary] = m_PrimaryMasters.try_emplace(key, address);
    if (!newPrimary && address.Get() < primary->second.Get())
        primary->second = address;
    const auto [secondary, newSecondary] = m_SecondaryMasters.try_emplace(key, address);
    if (!newSecondary && address.Get() > secondary->second.Get())
        secondary->second = address;
}

IPv4 CDisco::GetPrimaryMaster(IPv4 clusterKey) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetPrimaryMaster");
    const auto it = m_PrimaryMasters.find(clusterKey);
    return it != m_PrimaryMasters.end() ? it->second : kNoPrimaryMaster;
}

// The lock is taken here too: another thread may be changing the map, and the
// lock is recursive, so callers that already hold it lose nothing.
IPv4 CDisco::GetSecondaryMaster(IPv4 clusterKey) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::GetSecondaryMaster");
    const auto it = m_SecondaryMasters.find(clusterKey);
    return it != m_SecondaryMasters.end() ? it->second : kNoSecondaryMaster;
}

void CDisco::SetOfflinePrimaryMaster(IPv4 clusterKey)
{
    CCSLockGuard guard(&m_Lock, "CDisco::SetOfflinePrimaryMaster");
    m_PrimaryMasters.erase(clusterKey);
}

void CDisco::RemoveSecondaryMaster(IPv4 clusterKey)
{
    CCSLockGuard guard(&m_Lock, "CDisco::RemoveSecondaryMaster");
    m_SecondaryMasters.erase(clusterKey);
}

bool CDisco::IsPrimaryMaster(IPv4 address) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::IsPrimaryMaster");
    const auto it = m_PrimaryMasters.find(ClusterKeyOf(address));
    return it != m_PrimaryMasters.end() && it->second == address;
}

bool CDisco::IsSecondaryMaster(IPv4 address) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::IsSecondaryMaster");
    const auto it = m_SecondaryMasters.find(ClusterKeyOf(address));
    return it != m_SecondaryMasters.end() && it->second == address;
}

void CDisco::TracePrimaryMasters(const char* caption) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::TracePrimaryMasters");
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "TracePrimaryMasters %s", caption != nullptr ? caption : "");
    TraceMasters(m_PrimaryMasters);
}

void CDisco::TraceSecondaryMasters(const char* caption) const
{
    CCSLockGuard guard(&m_Lock, "CDisco::TraceSecondaryMasters");
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "TraceSecondaryMasters: %s", caption != nullptr ? caption : "");
    TraceMasters(m_SecondaryMasters);
}

// Both maps are traced under the one heading.
void CDisco::TraceMasters(const MasterMap& masters)
{
    DIAG_LOG(DF_DISCO, DL_INFO, 0, "TracePrimaryMasters");
    for (const auto& [key, master] : masters)
        DIAG_LOG(DF_DISCO, DL_INFO, 0, "%s - %s", IPv4Text(key).c_str(), IPv4Text(master).c_str());
}

CDisco& GetDisco()
{
    static CDisco disco;
    return disco;
}
