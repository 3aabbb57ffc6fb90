#pragma once
// CDisco: discovery, one per process (GetDisco). This form holds the master
// registry: for each cluster key (a router's address AND the local node's
// cluster mask) the address of the cluster's primary master (the lowest
// router address) and of its secondary master (the highest), in maps ordered
// by the keys' host-order values, under the node's own lock. In an offline
// design the root enters its routers here; a live system refreshes the maps
// from the records of the network.
//
// The node form - a queue node with the "Disco" thread, its sockets, the
// router nodes and the workgroups seen on the network - comes with discovery
// itself; until the local node exists, its cluster mask and master lifetime
// are set here.
#include <cstdint>
#include <map>

#include "comms/DiscoMsg.h"
#include "foundation/ExLock.h"
#include "foundation/IPv4.h"

class CCSLock;

class CDisco {
public:
    using MasterMap = std::map<IPv4, IPv4, IPv4HostOrder>;

    // What GetPrimaryMaster and GetSecondaryMaster answer for an unknown key.
    static constexpr IPv4 kNoPrimaryMaster = IPv4(NetU32::FromOctets(255, 255, 255, 255));
    static constexpr IPv4 kNoSecondaryMaster = IPv4();

    CDisco();
    ~CDisco();
    CDisco(const CDisco&) = delete;
    CDisco& operator=(const CDisco&) = delete;

    // The node lock; callers that hold another node lock take that one first.
    CCSLock* GetLock() const { return &m_Lock; }

    // The local node's cluster mask (0.0.0.0 until set) and the low byte of its
    // record's master lifetime (a new record's 5 until set).
    IPv4 GetLocalClusterMask() const;
    void SetLocalClusterMask(IPv4 mask);
    uint32_t GetLocalMasterLifetime() const;
    void SetLocalMasterLifetime(uint32_t intervals);

    // ---- Master registry -------------------------------------------------------
    // Enters a router of an offline design under its cluster key: the key's
    // primary master becomes the lower and its secondary master the higher of
    // the stored and the new address; the first address of a key is both.
    void AddOfflineRouterIPv4(IPv4 address);
    // kNoPrimaryMaster (255.255.255.255) when the key has no primary master.
    IPv4 GetPrimaryMaster(IPv4 clusterKey) const;
    // kNoSecondaryMaster (0.0.0.0) when the key has no secondary master.
    IPv4 GetSecondaryMaster(IPv4 clusterKey) const;
    // Forgets the key's primary master.
    void SetOfflinePrimaryMaster(IPv4 clusterKey);
    // Forgets the key's secondary master.
    void RemoveSecondaryMaster(IPv4 clusterKey);
    // Whether the address is the primary (secondary) master of its own cluster
    // key, made with the local cluster mask alone.
    bool IsPrimaryMaster(IPv4 address) const;
    bool IsSecondaryMaster(IPv4 address) const;
    // Log lines of the discovery feature: the caption, then "key - master" per entry.
    void TracePrimaryMasters(const char* caption) const;
    void TraceSecondaryMasters(const char* caption) const;

    // The maps themselves, for the root's recalculations and walks; only
    // while GetLock() is held.
    MasterMap& GetPrimaryMasters() { return m_PrimaryMasters; }
    MasterMap& GetSecondaryMasters() { return m_SecondaryMasters; }

private:
    IPv4 ClusterKeyOf(IPv4 address) const { return IPv4(address.Get() & m_LocalClusterMask.Get()); }
    static void TraceMasters(const MasterMap& masters);

    mutable CExLock m_Lock{"Disco"};
    // Under m_Lock.
    MasterMap m_PrimaryMasters;
    MasterMap m_SecondaryMasters;
    IPv4 m_LocalClusterMask;
    uint32_t m_LocalMasterLifetime = CDiscoMsg::kDefaultMasterLifetime;
};

// The process-wide discovery, built on first use.
CDisco& GetDisco();
