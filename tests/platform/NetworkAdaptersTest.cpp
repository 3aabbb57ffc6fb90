#include "platform/NetworkAdapters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/NetNamespace.h"

namespace {

using platform::NetworkAdapter;

const NetworkAdapter* Find(const std::vector<NetworkAdapter>& adapters, const std::string& name)
{
    for (const NetworkAdapter& adapter : adapters) {
        if (adapter.name == name)
            return &adapter;
    }
    return nullptr;
}

std::vector<std::string> Addresses(const NetworkAdapter& adapter)
{
    std::vector<std::string> texts;
    for (const platform::AdapterAddressText& entry : adapter.addresses)
        texts.push_back(entry.address + "/" + entry.mask);
    return texts;
}

TEST(NetworkAdaptersTest, DefaultRoutesGiveTheGateways)
{
    std::vector<NetworkAdapter> adapters(2);
    adapters[0].name = "eth0";
    adapters[1].name = "eth1";
    // Words in the table's own (memory) order: 0101A8C0 is 192.168.1.1.
    const std::string table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
        "eth0\t00000000\tFE01A8C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
        "eth1\t00000000\t0100000A\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth1\t0000000A\t0100000A\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n"
        "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "garbage\n";
    platform::NetworkAdapters::AddGateways(table, adapters);
    EXPECT_EQ(adapters[0].gateways, (std::vector<std::string>{"192.168.1.1", "192.168.1.254"}));
    // A route without the gateway flag, or to a network, is no default gateway.
    EXPECT_TRUE(adapters[1].gateways.empty());
}

TEST(NetworkAdaptersTest, ReadsTheNamespacesAdapters)
{
    nettest::NetNamespace ns;
    ASSERT_TRUE(ns.IsReady()) << ns.Why();
    ASSERT_TRUE(ns.AddVethPair("va", "10.1.0.1/24", "vb", "10.1.0.2/24")) << ns.Why();
    ASSERT_TRUE(ns.Command({"ip", "link", "add", "d0", "type", "veth", "peer", "name", "d1"}));
    ASSERT_TRUE(ns.Command({"ip", "link", "set", "d0", "up"}));
    ASSERT_TRUE(ns.Command({"ip", "link", "set", "d1", "up"}));
    for (const char* address : {"10.0.0.1/24", "10.0.0.9/24", "10.0.0.5/24"})
        ASSERT_TRUE(ns.Command({"ip", "address", "add", address, "dev", "d0"}));
    ASSERT_TRUE(ns.Command({"ip", "address", "add", "172.16.0.1/16", "dev", "d0", "label", "d0:alt"}));
    ASSERT_TRUE(ns.Command({"ip", "route", "add", "default", "via", "10.0.0.254", "dev", "d0"}));
    // As a DHCP client leases it.
    ASSERT_TRUE(
        ns.Command({"ip", "address", "add", "10.9.0.1/24", "dev", "vb", "valid_lft", "600", "preferred_lft", "600"}));

    std::vector<NetworkAdapter> adapters;
    int error = 0;
    bool read = false;
    ns.Run([&] { read = platform::NetworkAdapters().Read(adapters, error); });
    ASSERT_TRUE(read) << error;

    std::vector<std::string> names;
    for (const NetworkAdapter& adapter : adapters)
        names.push_back(adapter.name);
    // In interface-index order: a veth pair's peer is made first.
    EXPECT_EQ(names, (std::vector<std::string>{"lo", "vb", "va", "d1", "d0"}));

    const NetworkAdapter* loopback = Find(adapters, "lo");
    ASSERT_NE(loopback, nullptr);
    EXPECT_TRUE(loopback->hardwareAddress.empty());

    const NetworkAdapter* d0 = Find(adapters, "d0");
    ASSERT_NE(d0, nullptr);
    EXPECT_EQ(d0->hardwareAddress.size(), 6u);
    // The labelled address belongs to its device; secondaries follow in the order added.
    EXPECT_EQ(Addresses(*d0), (std::vector<std::string>{"10.0.0.1/255.255.255.0", "172.16.0.1/255.255.0.0",
                                                        "10.0.0.9/255.255.255.0", "10.0.0.5/255.255.255.0"}));
    EXPECT_EQ(d0->gateways, std::vector<std::string>{"10.0.0.254"});
    EXPECT_FALSE(d0->dhcpEnabled);
    const NetworkAdapter* vb = Find(adapters, "vb");
    ASSERT_NE(vb, nullptr);
    EXPECT_TRUE(vb->dhcpEnabled);

    const NetworkAdapter* d1 = Find(adapters, "d1");
    ASSERT_NE(d1, nullptr);
    EXPECT_TRUE(d1->addresses.empty());
    const NetworkAdapter* va = Find(adapters, "va");
    ASSERT_NE(va, nullptr);
    EXPECT_EQ(Addresses(*va), std::vector<std::string>{"10.1.0.1/255.255.255.0"});
    EXPECT_TRUE(va->gateways.empty());
}

} // namespace
