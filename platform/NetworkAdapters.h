#pragma once
// The PC's network adapters as the system reports them: for each, its
// hardware address, its IPv4 addresses with their masks and the gateways of
// its default routes, all as texts. The addresses come from getifaddrs, the
// gateways from the routing table of the calling thread's network namespace;
// an adapter counts as taking its address from DHCP when one of its IPv4
// addresses has a limited lifetime, as every leased address has.
// Tests derive from the reader to hand in adapters of their own.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One IPv4 address of an adapter, dotted texts.
struct AdapterAddressText {
    std::string address;
    std::string mask;
};

struct NetworkAdapter {
    // The kernel's interface name: identifier and the name commands take.
    std::string name;
    std::string friendlyName;
    std::string description;
    // Empty for loopback and for links without one (tunnels).
    std::vector<uint8_t> hardwareAddress;
    // An address of the adapter has a limited lifetime, as a DHCP lease has.
    bool dhcpEnabled = false;
    // In the kernel's order: the first address of each subnet before the others.
    std::vector<AdapterAddressText> addresses;
    // Gateways of the adapter's default routes, in the routing table's order.
    std::vector<std::string> gateways;
};

class NetworkAdapters {
public:
    virtual ~NetworkAdapters() = default;

    // The adapters in interface-index order. False, with the errno value in
    // error and adapters untouched, when the system cannot be read; a missing
    // routing table only leaves the gateways empty.
    virtual bool Read(std::vector<NetworkAdapter>& adapters, int& error);

    // The default routes' gateways of a routing table's text (the
    // /proc/net/route form), appended to the adapters they name.
    static void AddGateways(const std::string& routeTable, std::vector<NetworkAdapter>& adapters);
};

} // namespace platform
