#include "comms/NetTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "comms/IPv6.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

IPv4Interface Iface(const char* adapter, IPv4 address, IPv4 mask = Address(255, 255, 255, 0))
{
    return IPv4Interface(adapter, address, mask, Address(10, 0, 0, 254), Address(255, 255, 255, 255));
}

size_t Asserts()
{
    return standin::AssertsIn("NetTypes");
}

TEST(NetTypesTest, InterfacesCompareWithoutTheirBroadcast)
{
    const IPv4Interface a = Iface("eth0", Address(10, 0, 0, 5));
    IPv4Interface otherBroadcast = a;
    otherBroadcast.broadcast = Address(10, 0, 0, 255);
    EXPECT_EQ(a, otherBroadcast);

    IPv4Interface otherAdapter = a;
    otherAdapter.adapterName = "eth1";
    IPv4Interface otherGateway = a;
    otherGateway.gateway = IPv4();
    IPv4Interface otherMask = a;
    otherMask.netmask = Address(255, 0, 0, 0);
    for (const IPv4Interface& other : {otherAdapter, otherGateway, otherMask}) {
        EXPECT_NE(a, other);
        EXPECT_FALSE(a == other);
    }
}

TEST(NetTypesTest, SelectionStatusAndInterfacePart)
{
    CaptureLog();
    const NetIfaceSelection unset;
    EXPECT_EQ(unset.GetStatus(), NIS_UNSET);
    EXPECT_FALSE(unset.automatic);
    EXPECT_EQ(unset.index, 4095);
    EXPECT_EQ(unset.GetInterface(), IPv4Interface());

    NetIfaceSelection selected(Iface("eth0", Address(10, 0, 0, 5)));
    selected.automatic = true;
    selected.index = 3;
    EXPECT_EQ(selected.GetStatus(), NIS_SELECTED);
    EXPECT_EQ(IPv4Interface(selected), Iface("eth0", Address(10, 0, 0, 5)));

    // A status other than selected leaves no interface; flag and index stay.
    selected.SetStatus(NIS_NONE_USABLE);
    EXPECT_EQ(selected.GetStatus(), NIS_NONE_USABLE);
    EXPECT_EQ(selected.iface, IPv4Interface());
    EXPECT_TRUE(selected.automatic);
    EXPECT_EQ(selected.index, 3);

    NetIfaceSelection missing;
    missing.SetStatus(NIS_ADAPTER_MISSING);
    EXPECT_EQ(missing.GetInterface(), IPv4Interface());
    EXPECT_EQ(Asserts(), 0u);

    // An address under another status than selected is a fault, yet given back.
    NetIfaceSelection inconsistent;
    inconsistent.iface = Iface("eth0", Address(10, 0, 0, 7));
    EXPECT_EQ(inconsistent.GetInterface().address, Address(10, 0, 0, 7));
    EXPECT_EQ(Asserts(), 1u);
}

TEST(NetTypesTest, AdapterCopyCarriesNoInterfaces)
{
    NICInfo source;
    source.macText = "00:1a:2b:3c:4d:5e";
    source.friendlyName = "eth0";
    source.adapterName = "eth0";
    source.description = "Ethernet";
    source.dhcpEnabled = true;
    for (uint8_t last : {1, 2, 3})
        source.AddInterface(Iface("eth0", Address(10, 0, 0, last)));

    const NICInfo copy(source);
    EXPECT_TRUE(copy.interfaces.empty());
    EXPECT_EQ(copy.macText, source.macText);
    EXPECT_EQ(copy.description, source.description);
    EXPECT_TRUE(copy.dhcpEnabled);
    EXPECT_NE(source, copy);

    // Assignment keeps the target's own interfaces.
    NICInfo target;
    target.AddInterface(Iface("eth9", Address(192, 168, 1, 1)));
    target = source;
    ASSERT_EQ(target.interfaces.size(), 1u);
    EXPECT_EQ(target.interfaces[0]->address, Address(192, 168, 1, 1));
    EXPECT_EQ(target.friendlyName, "eth0");
}

TEST(NetTypesTest, AdapterEqualityLooksAtEveryFieldAndInterfaceOrder)
{
    auto make = [] {
        NICInfo adapter;
        adapter.macText = "00:1a:2b:3c:4d:5e";
        adapter.adapterName = "eth0";
        adapter.AddInterface(Iface("eth0", Address(10, 0, 0, 1)));
        adapter.AddInterface(Iface("eth0", Address(10, 0, 0, 2)));
        return adapter;
    };
    EXPECT_EQ(make(), make());

    NICInfo reordered = make();
    std::swap(reordered.interfaces[0], reordered.interfaces[1]);
    NICInfo description = make();
    description.description = "changed";
    NICInfo dhcp = make();
    dhcp.dhcpEnabled = true;
    NICInfo fewer = make();
    fewer.interfaces.pop_back();
    for (const NICInfo* other : {&reordered, &description, &dhcp, &fewer})
        EXPECT_NE(make(), *other);
}

TEST(NetTypesTest, HardwareAddressFromBytesAndText)
{
    CaptureLog();
    const std::array<uint8_t, 6> expected = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const MACAddress fromText(std::string("00:1a:2b:3c:4d:5e"));
    EXPECT_EQ(fromText.Bytes(), expected);
    EXPECT_EQ(fromText.Format(), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(MACAddress(expected.data(), 6), fromText);
    EXPECT_EQ(Asserts(), 0u);

    const std::array<uint8_t, 6> zero{};
    struct Refused {
        const char* what;
        MACAddress address;
    };
    const Refused refused[] = {
        {"five bytes", MACAddress(expected.data(), 5)},
        {"sixteen characters", MACAddress(std::string("00:1a:2b:3c:4d:5"))},
        {"no hexadecimal digits", MACAddress(std::string("00:1a:2b:3c:4d:zz"))},
        {"other separators", MACAddress(std::string("00-1a-2b-3c-4d-5e"))},
    };
    for (const Refused& entry : refused)
        EXPECT_EQ(entry.address.Bytes(), zero) << entry.what;
    EXPECT_EQ(Asserts(), 4u);
}

TEST(NetTypesTest, AddressFamilyOfTexts)
{
    const struct {
        const char* text;
        int family;
    } cases[] = {{"10.0.0.1", 1}, {"fe80::1", 2}, {"::ffff:10.0.0.1", 1}, {"", 0}, {"eth0", 0}};
    for (const auto& entry : cases)
        EXPECT_EQ(GetAddressFamily(entry.text), entry.family) << entry.text;
}

TEST(NetTypesTest, IPv6TextHasEveryGroup)
{
    std::array<uint8_t, 16> loopback{};
    loopback[15] = 1;
    EXPECT_EQ(IPv6Address(loopback).ToString(), "0000:0000:0000:0000:0000:0000:0000:0001");

    const struct {
        const char* text;
        const char* formatted;
    } accepted[] = {
        {"::1", "0000:0000:0000:0000:0000:0000:0000:0001"},
        {"fe80::1:ABCD", "fe80:0000:0000:0000:0000:0000:0001:abcd"},
        {"1:2:3:4:5:6:7:8", "0001:0002:0003:0004:0005:0006:0007:0008"},
        {"1::", "0001:0000:0000:0000:0000:0000:0000:0000"},
        {"::", "0000:0000:0000:0000:0000:0000:0000:0000"},
    };
    for (const auto& entry : accepted) {
        IPv6Address address;
        ASSERT_TRUE(address.Parse(entry.text)) << entry.text;
        EXPECT_EQ(address.ToString(), entry.formatted) << entry.text;
    }

    const char* refused[] = {"",          "1:2:3:4:5:6:7",   "1:2:3:4:5:6:7:8:9", "1::2::3",         ":::",
                             "12345::1", "fe80::g",        "::ffff:10.0.0.1",   "1:2:3:4:5:6:7::8", "1:"};
    IPv6Address untouched(loopback);
    for (const char* text : refused) {
        EXPECT_FALSE(untouched.Parse(text)) << text;
        EXPECT_EQ(untouched, IPv6Address(loopback)) << text;
    }
}

} // namespace
