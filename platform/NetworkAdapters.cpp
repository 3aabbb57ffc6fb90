#include "platform/NetworkAdapters.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_addr.h>
#include <linux/if_packet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// An address labelled "eth0:1" belongs to eth0.
std::string DeviceOf(const char* label)
{
    std::string name = label != nullptr ? label : "";
    const size_t colon = name.find(':');
    if (colon != std::string::npos)
        name.resize(colon);
    return name;
}

NetworkAdapter& FindOrAdd(std::vector<NetworkAdapter>& adapters, const std::string& name)
{
    for (NetworkAdapter& adapter : adapters) {
        if (adapter.name == name)
            return adapter;
    }
    NetworkAdapter& added = adapters.emplace_back();
    added.name = name;
    added.friendlyName = name;
    added.description = name;
    return added;
}

std::string DottedText(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return "0.0.0.0";
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr)
        return "0.0.0.0";
    return text;
}

// The table of the calling thread's namespace: a thread may have entered
// another namespace than the rest of the process.
std::string ReadRouteTable()
{
    for (const char* path : {"/proc/thread-self/net/route", "/proc/net/route"}) {
        std::ifstream file(path);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            return text.str();
        }
    }
    return {};
}

// The interfaces that hold an IPv4 address with a limited lifetime: an address
// that a DHCP client leased, where a static one is permanent. Empty when the
// kernel cannot be asked.
std::set<std::string> LeasedInterfaces()
{
    std::set<std::string> leased;
    const int link = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (link < 0)
        return leased;
    struct {
        nlmsghdr header;
        ifaddrmsg body;
    } request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETADDR;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.ifa_family = AF_INET;
    if (::send(link, &request, sizeof request, 0) < 0) {
        ::close(link);
        return leased;
    }
    alignas(nlmsghdr) char buffer[16384];
    bool done = false;
    while (!done) {
        const ssize_t got = ::recv(link, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        unsigned int left = static_cast<unsigned int>(got);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, left);
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            if (message->nlmsg_type != RTM_NEWADDR)
                continue;
            const auto* address = static_cast<const ifaddrmsg*>(NLMSG_DATA(message));
            uint32_t flags = address->ifa_flags;
            int length = static_cast<int>(IFA_PAYLOAD(message));
            for (const rtattr* attribute = IFA_RTA(address); RTA_OK(attribute, length);
                 attribute = RTA_NEXT(attribute, length)) {
                if (attribute->rta_type == IFA_FLAGS && RTA_PAYLOAD(attribute) >= sizeof(uint32_t))
                    flags = *static_cast<const uint32_t*>(RTA_DATA(attribute));
            }
            char name[IF_NAMESIZE] = {};
            if ((flags & IFA_F_PERMANENT) == 0 && ::if_indextoname(address->ifa_index, name) != nullptr)
                leased.insert(name);
        }
    }
    ::close(link);
    return leased;
}

} // namespace

void NetworkAdapters::AddGateways(const std::string& routeTable, std::vector<NetworkAdapter>& adapters)
{
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line); // the column heads
    while (std::getline(lines, line)) {
        char name[IFNAMSIZ + 1] = {};
        unsigned destination = 0;
        unsigned gateway = 0;
        unsigned flags = 0;
        unsigned refCount = 0;
        unsigned use = 0;
        unsigned metric = 0;
        unsigned mask = 0;
        // The words are in the table's own byte order, the same as in memory.
        if (std::sscanf(line.c_str(), "%16s %x %x %x %u %u %u %x", name, &destination, &gateway, &flags, &refCount,
                        &use, &metric, &mask) != 8)
            continue;
        if (destination != 0 || mask != 0 || (flags & RTF_GATEWAY) == 0 || (flags & RTF_UP) == 0)
            continue;
        for (NetworkAdapter& adapter : adapters) {
            if (adapter.name != name)
                continue;
            in_addr address{};
            address.s_addr = gateway;
            char text[INET_ADDRSTRLEN] = {};
            if (::inet_ntop(AF_INET, &address, text, sizeof text) != nullptr)
                adapter.gateways.emplace_back(text);
        }
    }
}

bool NetworkAdapters::Read(std::vector<NetworkAdapter>& adapters, int& error)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        error = errno;
        return false;
    }
    std::vector<NetworkAdapter> found;
    // The link entries come first, one per interface in index order.
    for (const ifaddrs* at = list; at != nullptr; at = at->ifa_next) {
        if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_PACKET)
            continue;
        NetworkAdapter& adapter = FindOrAdd(found, DeviceOf(at->ifa_name));
        const auto* link = reinterpret_cast<const sockaddr_ll*>(at->ifa_addr);
        // Loopback reports six zero bytes; it has no hardware address.
        if ((at->ifa_flags & IFF_LOOPBACK) == 0) {
            const size_t length = link->sll_halen <= sizeof link->sll_addr ? link->sll_halen : sizeof link->sll_addr;
            adapter.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
        }
    }
    for (const ifaddrs* at = list; at != nullptr; at = at->ifa_next) {
        if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET)
            continue;
        NetworkAdapter& adapter = FindOrAdd(found, DeviceOf(at->ifa_name));
        adapter.addresses.push_back({DottedText(at->ifa_addr), DottedText(at->ifa_netmask)});
    }
    ::freeifaddrs(list);
    AddGateways(ReadRouteTable(), found);
    const std::set<std::string> leased = LeasedInterfaces();
    for (NetworkAdapter& adapter : found)
        adapter.dhcpEnabled = leased.count(adapter.name) != 0;
    adapters = std::move(found);
    return true;
}

} // namespace platform
