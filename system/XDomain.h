#pragma once
// CXDomain: the model node of one router, a queue node under the system root.
// This is its first form: the router's field store with its discovery record,
// the record's address, cluster and member words, the discovery integrity,
// and the shortcuts to the logic containers among its children - what the
// root's registry and routing rely on. Its own message handling, design side,
// properties and group bookkeeping come with the router node itself.
#include <cstdint>

#include "foundation/IPv4.h"
#include "system/XQueue.h"

class CXDomain : public CXQueue {
public:
    // The logic containers' fixed child ids.
    static constexpr uint32_t kGroupsId = 0xFFFB;
    static constexpr uint32_t kConditionsId = 0xFFFC;
    static constexpr uint32_t kRoutingsId = 0xFFFD;
    static constexpr uint32_t kSchedulerId = 0xFFFE;
    static constexpr uint16_t kQueueSize = 2048;
    // The discovery record is field 3 of the router's field store.
    static constexpr unsigned kDiscoField = 3;
    static constexpr uint32_t kRouterIdMask = 0x00FFFFFF;
    static constexpr uint32_t kUnsetSerial = 0xFFFFFE;

    CXDomain(const CProductId& productId, uint32_t id, const CEntity* productInfo);
    ~CXDomain() override;

    // ---- Node operations ---------------------------------------------------------
    // The IPv4 address in host order.
    uint32_t GetAddress() const override;
    bool IsVirtualRouter() const override;
    bool IsPhysicalRouter() const override { return !IsVirtualRouter(); }
    bool IsRouterOrRoot() const override { return true; }
    void MessageFromQ(CXMsg& msg, uint8_t* replyBuffer) override;

    // ---- The discovery record's words ----------------------------------------------
    IPv4 GetIPv4() const;
    void SetIPv4(IPv4 address);
    IPv4 GetClusterMask() const;
    void SetClusterMask(IPv4 mask);
    // The router's cluster id: address AND cluster mask.
    IPv4 GetNetworkAddress() const;
    uint32_t GetDiscoFlags() const;
    void SetDiscoFlags(uint32_t flags);
    uint32_t GetSerialNumber() const;
    void SetSerialNumber(uint32_t serial);
    // The value that stands for this router in group router-member lists: the
    // record's router member id, or the serial number when that is 0 or unset.
    uint32_t GetRouterMemberId() const;
    void SetRouterMemberId(uint32_t id);
    // The low 24 bits of the address.
    uint32_t GetRouterId() const { return GetAddress() & kRouterIdMask; }

    // The discovery integrity count.
    int GetIntegrity() const { return m_Integrity; }
    void SetIntegrity(int n) { m_Integrity = n; }

    // The logic containers among the children; null when absent.
    CXParent* GetGroupsContainer() const;
    CXParent* GetConditionsContainer() const;
    // Whether the groups container holds the group record of that number.
    bool HoldsGroup(uint32_t group) const;

private:
    uint32_t DiscoWord(unsigned offset) const;
    void SetDiscoWord(unsigned offset, uint32_t value);
    CXParent* ContainerAt(uint32_t id) const;

    int m_Integrity = 0;
};
