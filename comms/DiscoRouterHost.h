#pragma once
// IDiscoRouterHost: what discovery needs of the router nodes and of the local
// node, which live on a floor above it. The system installs its answer at
// start-up; without one discovery keeps a local record of its own, counts
// itself offline and makes no router nodes.
//
// Router nodes are handled as CXNode*; every call answers safely (false, 0,
// nothing) for a node that is not a router node.
#include <cstdint>

#include "comms/DiscoMsg.h"
#include "foundation/IPv4.h"

class CXNode;

class IDiscoRouterHost {
public:
    // Bits of the local node's state word that discovery reads.
    static constexpr uint32_t kLocalClusterBookkeeping = 0x1; // bit 0
    static constexpr uint32_t kLocalOlderRouters = 0x8000;    // bit 15

    // What a re-addressing applies to a router.
    struct NetworkSettings {
        IPv4 address;
        IPv4 subnetMask;
        IPv4 clusterMask;
        uint16_t clusterPort = 0;
        uint32_t second = 0;
        char workgroupName[CDiscoMsg::kWorkgroupNameSize] = {};
    };

    virtual ~IDiscoRouterHost() = default;

    // ---- The local node --------------------------------------------------------
    virtual CDiscoMsg GetLocalRecord() const = 0;
    // The address and subnet mask of the interface the PC adopts.
    virtual void SetLocalInterface(IPv4 address, IPv4 subnetMask) = 0;
    virtual bool IsLocalOnline() const = 0;
    virtual uint32_t GetLocalStateBits() const = 0;
    virtual void TraceLocalLostGroups() = 0;

    // ---- Router nodes ----------------------------------------------------------
    // A new router node (a PC client's domain when the record's DiscoFlags bit
    // 1 is set) from the node factory at that address, marked as made from a
    // record and carrying the record's address; null when none could be made.
    // It is not placed anywhere yet.
    virtual CXNode* MakeRouter(const CDiscoMsg& record, uint32_t address) = 0;
    // The router's record; false for a node that is not a router node.
    virtual bool GetRecord(const CXNode* router, CDiscoMsg& out) const = 0;
    virtual int GetIntegrity(const CXNode* router) const = 0;
    virtual void SetIntegrity(CXNode* router, int count) = 0;
    // Takes a received record into the router node.
    virtual void TakeRecord(CXNode* router, const CDiscoMsg& record) = 0;
    // A bit of the warning word of the router's record.
    virtual void SetWarningBit(CXNode* router, unsigned bit, bool on) = 0;
    // Router state bits (a same-address conflict reported and so on).
    virtual bool HasStateBits(const CXNode* router, uint32_t bits) const = 0;
    virtual void SetStateBits(CXNode* router, uint32_t bits) = 0;
    // Points the router's system-root members at the application root.
    virtual void PointAtAppRoot(CXNode* router) = 0;
    // The seconds between the router's clock and the PC's.
    virtual int GetRouterClockOffset(const CXNode* router) const = 0;
    // Sends new network settings to the router.
    virtual void ApplyNetworkSettings(CXNode* router, const NetworkSettings& settings) = 0;
};

// The router state bit of a same-address conflict already reported.
constexpr uint32_t kDiscoSameAddressReported = 0x100;

// The installed host; null until the start-up installs one.
void SetDiscoRouterHost(IDiscoRouterHost* host);
IDiscoRouterHost* GetDiscoRouterHost();
