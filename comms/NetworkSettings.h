#pragma once
// The PC's network adapters and their IPv4 interfaces as last enumerated,
// lookups on them, and the choice of the interface through which the
// application reaches the routers of a workgroup. The platform half fills the
// lists (Enumerate); a re-enumeration that changes anything swaps them in and
// tells the observers ONT_NetworkAdaptersChanged, still under the lock.
//
// m_csNICs serialises every operation and is recursive, so the alternate-address
// commands may re-enumerate and look up while they hold it, also through the
// command waits. Addresses are network-order words.
#include <cstdint>
#include <string>
#include <vector>

#include "comms/NetTypes.h"
#include "foundation/ExLock.h"
#include "foundation/Subject.h"

class CWorkgroup;
class NetshInvoker;

// A re-enumeration changed the adapters; no payload.
constexpr uint32_t ONT_NetworkAdaptersChanged = 0x400000;

// The outcome of adding, removing or changing an alternate address.
enum AltAddrResult : uint32_t {
    AAR_FAILED = 0,
    AAR_UNCHANGED = 1,
    AAR_ALREADY_PRESENT = 2,
    AAR_OLD_MISSING = 3,
    AAR_NEW_PRESENT = 4,
    AAR_LAST_ADDRESS = 5,
    AAR_BAD_MASK = 6,
    AAR_BAD_HOST = 7,
    AAR_DONE = 9,
};

class CNetworkSettings {
public:
    // The profile values of the chosen interface.
    static constexpr const char* kMacAddressKey = "Ethernet Adapter MAC Address";
    static constexpr const char* kIPAddressKey = "Ethernet Adapter IP Address";
    // How long an added address is given to settle before it is looked for.
    static constexpr uint32_t kAddSettleMs = 5000;

    CNetworkSettings();
    // Fills the scratch lists; false when the adapters could not be read.
    virtual bool Enumerate() = 0;
    virtual ~CNetworkSettings();
    CNetworkSettings(const CNetworkSettings&) = delete;
    CNetworkSettings& operator=(const CNetworkSettings&) = delete;

    CSubject& GetSubject() { return m_Subject; }

    static IPv4 MaskAddress(IPv4 address, IPv4 mask) { return IPv4(address.Get() & mask.Get()); }
    // No zero bit above a one bit; 0.0.0.0 and 255.255.255.255 pass.
    static bool IsContiguousMask(IPv4 mask);

    // ---- Enumeration -------------------------------------------------------------
    // False when the enumeration failed; the lists then stay as they were.
    bool ReEnumerateAdaptersAndInterfaces();
    bool Refresh() { return ReEnumerateAdaptersAndInterfaces(); }

    // ---- Lookups (false leaves the out values untouched) ---------------------
    // The first adapter of that name, without its interfaces; out may be null.
    bool LookupNIC(const std::string& adapterName, NICInfo* out);
    bool LookupNICForInterface(const IPv4Interface& iface, NICInfo* out);
    bool LookupInterface(IPv4 address, IPv4Interface& out);
    bool HasInterfaceFor(IPv4 address);
    bool IsAddressLocal(IPv4 address);
    // An equal interface; without exactOnly also one of the same adapter with the same address.
    bool DoesInterfaceExist(const IPv4Interface& iface, bool exactOnly);
    uint16_t GetInterfaceCount();
    // The adapters in enumeration order, their texts and DHCP flags (no interfaces).
    std::vector<NICInfo> GetAdapters();
    // The zero interface (an assertion report) beyond the list.
    IPv4Interface GetInterface(uint16_t index);
    // For each adapter whose first interface has an address, that address.
    void GetPrimaryNICIPv4Addresses(std::vector<IPv4>& addresses);
    // Whether the address lies in the subnet of the interface that has interfaceAddress.
    bool isIPv4AddressInNetIfacesSubnet(IPv4 address, IPv4 interfaceAddress);

    // ---- Choosing the interface ------------------------------------------------
    // The interface with that address and its position; NIS_UNSET when none has it.
    NetIfaceSelection GetNetIfaceSel(IPv4 address);
    // The stored choice, or an automatic one when none is stored or forceAutomatic;
    // it becomes the current selection.
    NetIfaceSelection SelectCompatibleInterface(bool forceAutomatic);
    void WriteNetworkInterfaceSelectionToRegistry(const NetIfaceSelection& selection);
    // The local address in the subnet of a router; false when none qualifies.
    bool GetNetIfaceAddressForRouterIPv4Address(IPv4 routerAddress, IPv4& localAddress);
    // Gives the workgroup the interface that reaches its first member.
    bool SelectInterfaceForWorkgroup(CWorkgroup* workgroup);

    // ---- Alternate addresses ---------------------------------------------------
    AltAddrResult AddAlternateIPv4Address(const IPv4Interface& iface);
    AltAddrResult RemoveAlternateIPv4Address(const IPv4Interface& iface);
    AltAddrResult EditAlternateIPv4Address(const IPv4Interface& oldIface, const IPv4Interface& newIface);
    // Switches the adapter to DHCP or to the static address.
    bool NetshInvoke(const NICInfo& adapter, bool dhcp, IPv4 address);

    // The commands' runner (null: the real one) and the settle time after an
    // add, for tests.
    void SetNetshInvoker(NetshInvoker* invoker);
    void SetAddSettleMs(uint32_t ms) { m_AddSettleMs = ms; }

protected:
    // What Enumerate fills: adapters, and every interface in enumeration order
    // (pointing into the adapters).
    std::vector<NICInfo> m_ScratchAdapters;
    std::vector<IPv4Interface*> m_ScratchInterfaces;

private:
    const NICInfo* FindNIC(const std::string& adapterName) const;
    const IPv4Interface* FindInterface(IPv4 address) const;
    bool IsPresent(const IPv4Interface& iface) const;
    size_t CountAdapterInterfaces(const std::string& adapterName) const;
    // Copies the adapter's current interfaces into a looked-up record.
    void AddAdapterInterfaces(NICInfo& adapter) const;
    NetshInvoker& Invoker();
    AltAddrResult Failed(int line);

    CSubject m_Subject;
    std::vector<NICInfo> m_Adapters;
    std::vector<IPv4Interface*> m_Interfaces;
    NetIfaceSelection m_CurrentSelection;
    // Bit 0: the text on a router without a compatible interface has been logged.
    uint32_t m_WarnedOnce = 0;
    NetshInvoker* m_pInvoker = nullptr;
    uint32_t m_AddSettleMs = kAddSettleMs;
    mutable CExLock m_csNICs{"m_csNICs"};
};

// The process-wide settings, made on first use.
CNetworkSettings& NetworkSettings();
