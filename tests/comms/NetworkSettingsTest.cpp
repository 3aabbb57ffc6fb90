/*
 * Drives the network settings through a fake adapter list and a fake command runner, so that no
 * test reads or changes the machine's own network. The command runner applies each address command
 * to the same adapter list that the settings read, which lets an add, a delete or an edit be
 * checked by its effect after the next reading as well as by the command words. The fixture joins
 * the two fakes, clears the stored choice before each test and records the notifications sent to
 * observers. A change to the fake list reaches the settings only when they read the adapters
 * again, so tests either go through the fixture's enumeration helper or refresh by themselves.
 * Expected faults are counted through the captured log, and those counts add up within a test.
 */
#include "comms/NetworkSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "comms/NetshInvoker.h"
#include "comms/Win32NetworkSettings.h"
#include "comms/Workgroup.h"
#include "foundation/StringUtils.h"
#include "model/XNode.h"
#include "settings/UserProfile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

using platform::NetworkAdapter;

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

// An adapter as the system would report it; addresses as "address/mask".
NetworkAdapter Adapter(const std::string& name, uint8_t macLast, const std::vector<std::string>& addresses,
                       const std::vector<std::string>& gateways = {})
{
    // The name serves as friendly name too, and the hardware address differs between adapters by
    // its last byte alone. A macLast of 1 gives 00:1a:2b:3c:4d:01, the text that the stored choice
    // is matched against further down.
    NetworkAdapter adapter;
    adapter.name = name;
    adapter.friendlyName = name;
    adapter.description = name + " adapter";
    adapter.hardwareAddress = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, macLast};
    for (const std::string& entry : addresses) {
        const size_t slash = entry.find('/');
        adapter.addresses.push_back({entry.substr(0, slash), entry.substr(slash + 1)});
    }
    adapter.gateways = gateways;
    return adapter;
}

// Stands in for the system's adapter list. Tests edit the public vector directly, and the fake
// invoker edits it through Find, so both work on the state that the next Read hands out.
class FakeAdapters : public platform::NetworkAdapters {
public:
    bool Read(std::vector<NetworkAdapter>& out, int& error) override
    {
        // A failing read leaves the output list as it was and reports EIO. This lets a test tell a
        // read that failed from a read that succeeded and found no adapters.
        if (fail) {
            error = EIO;
            return false;
        }
        out = adapters;
        return true;
    }

    // The pointer goes into the vector itself, so that a caller can change the adapter in place.
    // It holds until the vector is assigned or resized; an unknown name gives nullptr.
    NetworkAdapter* Find(const std::string& name)
    {
        for (NetworkAdapter& adapter : adapters) {
            if (adapter.name == name)
                return &adapter;
        }
        return nullptr;
    }

    std::vector<NetworkAdapter> adapters;
    bool fail = false;
};

// Carries the address commands out on the fake adapters instead of the system.
class FakeInvoker : public NetshInvoker {
public:
    // Keeps a reference to the adapters, which must therefore outlive the invoker.
    explicit FakeInvoker(FakeAdapters& adapters) : m_Adapters(adapters) {}

    // Every command in the order it was run, including those that were refused, ignored or aimed
    // at an unknown adapter. Tests clear it between steps when they want to count the commands of
    // one step.
    std::vector<std::vector<std::string>> commands;
    // An "add" that the system ignores.
    bool ignoreAdds = false;
    // The "address/prefix" of an add that the system refuses.
    std::string refused;
    // Decides what HasProgram answers for "nmcli"; other program names are answered with false in
    // either case.
    bool hasNmcli = false;
    // What Run returns when no earlier branch has returned. An add or delete still changes the
    // adapter when this is not zero, so a test that wants a command without effect needs
    // ignoreAdds or refused instead.
    int exitCode = 0;

protected:
    int Run(const std::vector<std::string>& arguments, const char* /*title*/, uint32_t /*timeoutMs*/) override
    {
        // Recorded before anything can return, so a test sees the attempt even when the command
        // fails.
        commands.push_back(arguments);
        // The words stand at fixed places: "ip", "-4", "address", the verb, the address with its
        // prefix, "dev", the adapter. A flush has no address and so has six words, the least this
        // branch accepts; the adapter comes last in both forms. Commands of other programs skip
        // the branch and just return exitCode.
        if (arguments.size() >= 6 && arguments[0] == "ip") {
            NetworkAdapter* adapter = m_Adapters.Find(arguments.back());
            if (adapter == nullptr)
                return 1;
            const std::string& verb = arguments[3];
            if (verb == "flush") {
                // A flush must return here, because the next step reads word 4 as an address with
                // a prefix, and in a flush that word is "dev".
                adapter->addresses.clear();
                return 0;
            }
            const std::string& prefixed = arguments[4];
            const std::string address = prefixed.substr(0, prefixed.find('/'));
            const int bits = std::stoi(prefixed.substr(prefixed.find('/') + 1));
            // Turns the prefix length back into a mask, as the adapter list holds masks: 16 gives
            // 0xFFFF0000, or 255.255.0.0. Zero is handled apart because shifting a 32-bit value by
            // 32 is undefined in C++.
            const uint32_t mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
            std::string maskText;
            IPv4ToString(IPv4(mask).Stored(), maskText);
            // A refusal is visible in the exit code and leaves the adapter unchanged. An ignored
            // add differs from it: it also changes nothing, but falls through and returns
            // exitCode, which is zero by default, so the caller can notice it just by reading the
            // adapters again.
            if (verb == "add" && prefixed == refused)
                return 2;
            if (verb == "add" && !ignoreAdds)
                adapter->addresses.push_back({address, maskText});
            // Matches by address alone and disregards the prefix. Deleting an address that is not
            // there changes nothing and still returns exitCode.
            if (verb == "del")
                std::erase_if(adapter->addresses,
                              [&](const platform::AdapterAddressText& entry) { return entry.address == address; });
        }
        return exitCode;
    }
    bool HasProgram(const std::string& name) override { return hasNmcli && name == "nmcli"; }

private:
    FakeAdapters& m_Adapters;
};

// Gives each test its own adapters, settings, invoker and recorder. The order of the members
// matters: settings and invoker take a reference to adapters in their constructors, so adapters
// has to be declared before both.
class NetworkSettingsTest : public ::testing::Test {
protected:
    NetworkSettingsTest() : settings(adapters), invoker(adapters)
    {
        settings.SetNetshInvoker(&invoker);
        // The fake carries out an add before Run returns, so there is nothing to wait for and the
        // tests need no settle time.
        settings.SetAddSettleMs(0);
        settings.GetSubject().AttachObserver(&recorder);
    }
    void SetUp() override
    {
        // The user profile is reached through a global function and outlives a single test.
        // Without this reset, a choice written by one test would steer the interface selection in
        // the next.
        GetUserProfile().SetString(CNetworkSettings::kMacAddressKey, "");
        GetUserProfile().SetUInt(CNetworkSettings::kIPAddressKey, 0, false);
    }

    void Enumerate(std::vector<NetworkAdapter> list)
    {
        // Replaces the whole list and has the settings read it. A failed assertion here ends just
        // this helper and not the calling test, so the test goes on with whatever the settings
        // held before.
        adapters.adapters = std::move(list);
        ASSERT_TRUE(settings.ReEnumerateAdaptersAndInterfaces());
    }
    std::vector<IPv4> InterfaceAddresses()
    {
        // Lists the addresses by interface index, so comparisons with the result check the order
        // as well as the content.
        std::vector<IPv4> addresses;
        for (uint16_t i = 0; i < settings.GetInterfaceCount(); ++i)
            addresses.push_back(settings.GetInterface(i).address);
        return addresses;
    }
    // Counts the asserts logged under this name since the capture began. The count grows through a
    // test, which is why later checks expect 2 where one new assert was added to an earlier one.
    size_t Asserts() { return standin::AssertsIn("NetworkSettings"); }

    // Declared first, so it is constructed before the settings and destroyed after them.
    CaptureLogFirst capture;
    FakeAdapters adapters;
    CWin32NetworkSettings settings;
    FakeInvoker invoker;
    standin::NodeEventRecorder recorder;
};

// ---- Enumeration ---------------------------------------------------------------------

TEST_F(NetworkSettingsTest, EnumerationListsAdaptersWithHardwareAddressesInOrder)
{
    // Four kinds of adapter in one reading: no hardware address, an ordinary one, one with 8
    // hardware bytes instead of 6, and one whose address is 0.0.0.0. The first and third are left
    // out of the list altogether, while the last is listed but contributes no interface.
    NetworkAdapter loopback = Adapter("lo", 0, {"127.0.0.1/255.0.0.0"});
    loopback.hardwareAddress.clear();
    NetworkAdapter longHardware = Adapter("ib0", 9, {"172.16.0.1/255.255.0.0"});
    longHardware.hardwareAddress.resize(8);
    NetworkAdapter disconnected = Adapter("eth1", 2, {"0.0.0.0/0.0.0.0"});
    Enumerate({loopback,
               Adapter("eth0", 1,
                       {"10.0.0.1/255.255.255.0", "fe80::1/64", "10.0.0.9/255.255.255.0", "10.0.0.5/255.255.255.0"},
                       {"fe80::fe", "192.168.1.1", "192.168.1.254"}),
               longHardware, disconnected});

    // The interface list keeps the order of reading; IPv6 entries are not IPv4 interfaces.
    EXPECT_EQ(InterfaceAddresses(),
              (std::vector<IPv4>{Address(10, 0, 0, 1), Address(10, 0, 0, 9), Address(10, 0, 0, 5)}));
    for (uint16_t i = 0; i < 3; ++i) {
        const IPv4Interface iface = settings.GetInterface(i);
        EXPECT_EQ(iface.gateway, Address(192, 168, 1, 1));
        EXPECT_EQ(iface.broadcast, Address(255, 255, 255, 255));
        EXPECT_EQ(iface.adapterName, "eth0");
    }
    NICInfo eth0;
    ASSERT_TRUE(settings.LookupNIC("eth0", &eth0));
    EXPECT_EQ(eth0.macText, "00:1a:2b:3c:4d:01");
    EXPECT_EQ(eth0.description, "eth0 adapter");
    // The adapter has three interfaces, yet the looked-up record comes back without them. Callers
    // who need the interfaces have to go through the indexed access or the address lookup.
    EXPECT_TRUE(eth0.interfaces.empty());
    // Passing nullptr asks just whether the adapter is known. eth1 is found although it has no
    // usable address.
    EXPECT_TRUE(settings.LookupNIC("eth1", nullptr));
    EXPECT_FALSE(settings.LookupNIC("lo", nullptr));
    EXPECT_FALSE(settings.LookupNIC("ib0", nullptr));
    // The four adapters together cause a single assert, so at least one of the two that are left
    // out goes without a complaint.
    EXPECT_EQ(standin::AssertsIn("Win32NetworkSettings"), 1u);

    // The adapter's highest address is its primary one; eth1 has none.
    std::vector<IPv4> primaries;
    settings.GetPrimaryNICIPv4Addresses(primaries);
    EXPECT_EQ(primaries, std::vector<IPv4>{Address(10, 0, 0, 9)});
}

TEST_F(NetworkSettingsTest, AdapterKeepsItsHighestAddressFirst)
{
    NICInfo adapter;
    adapter.adapterName = "eth0";
    settings.AddIPv4Interfaces(adapter,
                               {{"10.0.0.1", "255.0.0.0"}, {"10.0.0.9", "255.0.0.0"}, {"10.0.0.5", "255.0.0.0"}});
    ASSERT_EQ(adapter.interfaces.size(), 3u);
    EXPECT_EQ(adapter.interfaces[0]->address, Address(10, 0, 0, 9));
    EXPECT_EQ(adapter.interfaces[1]->address, Address(10, 0, 0, 1));
    EXPECT_EQ(adapter.interfaces[2]->address, Address(10, 0, 0, 5));
}

TEST_F(NetworkSettingsTest, ObserversHearOnlyOfChangedAdapters)
{
    const std::vector<NetworkAdapter> first = {Adapter("eth0", 1, {"10.0.0.1/255.0.0.0"})};
    Enumerate(first);
    // The second reading brings the same adapters, so the count stays at the one notification
    // caused by going from no adapters to eth0.
    Enumerate(first);
    EXPECT_EQ(recorder.Count(ONT_NetworkAdaptersChanged), 1u);

    std::vector<NetworkAdapter> description = first;
    // Neither the description nor the DHCP flag touches an address, yet a change in either counts
    // as a changed adapter. Each step builds on the one before, so that just one property differs
    // per reading.
    description[0].description = "renamed";
    Enumerate(description);
    EXPECT_EQ(recorder.Count(ONT_NetworkAdaptersChanged), 2u);
    std::vector<NetworkAdapter> dhcp = description;
    dhcp[0].dhcpEnabled = true;
    Enumerate(dhcp);
    EXPECT_EQ(recorder.Count(ONT_NetworkAdaptersChanged), 3u);

    // A failed read keeps what was there and tells nobody.
    adapters.fail = true;
    adapters.adapters.clear();
    EXPECT_FALSE(settings.Refresh());
    EXPECT_EQ(recorder.Count(ONT_NetworkAdaptersChanged), 3u);
    EXPECT_TRUE(settings.IsAddressLocal(Address(10, 0, 0, 1)));
}

TEST_F(NetworkSettingsTest, LookupsAndIndexedAccess)
{
    Enumerate({Adapter("eth0", 1, {"10.0.0.1/255.0.0.0", "10.1.0.1/255.255.0.0"}, {"10.0.0.254"}),
               Adapter("eth1", 2, {"192.168.1.10/255.255.255.0"})});

    IPv4Interface found;
    ASSERT_TRUE(settings.LookupInterface(Address(192, 168, 1, 10), found));
    EXPECT_EQ(found.adapterName, "eth1");
    EXPECT_TRUE(settings.HasInterfaceFor(Address(10, 1, 0, 1)));
    EXPECT_FALSE(settings.IsAddressLocal(Address(10, 1, 0, 2)));
    NICInfo nic;
    ASSERT_TRUE(settings.LookupNICForInterface(found, &nic));
    EXPECT_EQ(nic.macText, "00:1a:2b:3c:4d:02");

    // Exact: all of address, mask, gateway and adapter; loose: adapter and address.
    IPv4Interface otherMask = settings.GetInterface(0);
    otherMask.netmask = Address(255, 255, 255, 0);
    EXPECT_TRUE(settings.DoesInterfaceExist(settings.GetInterface(0), true));
    EXPECT_FALSE(settings.DoesInterfaceExist(otherMask, true));
    EXPECT_TRUE(settings.DoesInterfaceExist(otherMask, false));
    otherMask.adapterName = "eth1";
    EXPECT_FALSE(settings.DoesInterfaceExist(otherMask, false));

    EXPECT_TRUE(settings.isIPv4AddressInNetIfacesSubnet(Address(10, 200, 3, 4), Address(10, 0, 0, 1)));
    EXPECT_FALSE(settings.isIPv4AddressInNetIfacesSubnet(Address(10, 200, 3, 4), Address(10, 1, 0, 1)));
    EXPECT_EQ(Asserts(), 0u);
    // Index 3 is one past the end. The caller gets an empty interface and one assert is logged.
    EXPECT_EQ(settings.GetInterface(3), IPv4Interface());
    EXPECT_EQ(Asserts(), 1u);
    settings.isIPv4AddressInNetIfacesSubnet(Address(10, 200, 3, 4), Address(10, 9, 9, 9));
    EXPECT_EQ(Asserts(), 2u);

    // A selection found by address carries the interface's index and is not automatic. An address
    // that is not local gives an unset selection with index 4095, which stands for having no
    // index.
    const NetIfaceSelection third = settings.GetNetIfaceSel(Address(192, 168, 1, 10));
    EXPECT_EQ(third.status, NIS_SELECTED);
    EXPECT_EQ(third.index, 2);
    EXPECT_FALSE(third.automatic);
    const NetIfaceSelection unknown = settings.GetNetIfaceSel(Address(172, 16, 0, 1));
    EXPECT_EQ(unknown.status, NIS_UNSET);
    EXPECT_EQ(unknown.index, 4095);
}

TEST_F(NetworkSettingsTest, ContiguousMasks)
{
    const struct {
        IPv4 mask;
        bool contiguous;
    } cases[] = {
        {IPv4(), true},
        {Address(255, 255, 255, 255), true},
        {Address(255, 255, 255, 0), true},
        {Address(255, 255, 254, 0), true},
        {Address(128, 0, 0, 0), true},
        {Address(255, 0, 255, 0), false},
        {Address(0, 255, 255, 255), false},
        {Address(255, 255, 255, 1), false},
    };
    for (const auto& entry : cases) {
        std::string text;
        EXPECT_EQ(CNetworkSettings::IsContiguousMask(entry.mask), entry.contiguous)
            << IPv4ToString(entry.mask.Stored(), text);
    }
    EXPECT_EQ(CNetworkSettings::MaskAddress(Address(10, 1, 2, 3), Address(255, 255, 0, 0)), Address(10, 1, 0, 0));
}

TEST_F(NetworkSettingsTest, InterfacesCanBeReadWhileAnotherThreadReEnumerates)
{
    // Each round changes the adapters, so every re-enumeration frees the old interfaces.
    Enumerate({Adapter("eth0", 1, {"10.0.0.1/255.0.0.0"})});
    // Atomic because one thread writes it while the other polls it. The adapter list itself has no
    // such protection: after the thread starts, only that thread touches it, and this one reads
    // through the settings alone.
    std::atomic<bool> stop{false};
    std::thread enumerating([&] {
        for (int round = 2; round < 200; ++round) {
            // The address changes each round while the name stays the same. The reader can
            // therefore expect "eth0" at any moment, and a list that was briefly empty during a
            // refresh would show up as an empty name.
            adapters.adapters = {Adapter("eth0", 1, {"10.0.0." + std::to_string(round) + "/255.0.0.0"})};
            settings.Refresh();
        }
        stop = true;
    });
    while (!stop)
        EXPECT_EQ(settings.GetInterface(0).adapterName, "eth0");
    enumerating.join();
    // The loop ends after round 199. Joining first makes sure that the last refresh is complete
    // before its address is expected.
    EXPECT_EQ(settings.GetInterface(0).address, Address(10, 0, 0, 199));
}

// ---- The local address for a router -----------------------------------------------------

TEST_F(NetworkSettingsTest, LocalAddressForRouter)
{
    const struct {
        const char* what;
        std::vector<std::string> addresses;
        IPv4 router;
        IPv4 local;
        size_t severalLines;
    } cases[] = {
        {"one subnet matches", {"192.168.1.10/255.255.255.0", "10.0.0.5/255.0.0.0"}, Address(10, 1, 2, 3),
         Address(10, 0, 0, 5), 0},
        {"two match, the first wins", {"10.0.0.5/255.0.0.0", "10.1.0.5/255.255.0.0"}, Address(10, 1, 2, 3),
         Address(10, 0, 0, 5), 1},
        {"a zero mask never qualifies", {"10.0.0.5/0.0.0.0"}, Address(10, 1, 2, 3), IPv4(), 0},
        {"no router address", {"10.0.0.5/255.0.0.0"}, IPv4(), IPv4(), 0},
    };
    CWorkgroup root;
    // The warning about missing interfaces is logged only while an application root is set, so the
    // cases that count it need one.
    CXNode::SetAppRoot(&root);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        CaptureLog();
        // A new object for each case, because the warning is given once per object and an earlier
        // case would use it up for a later one.
        CWin32NetworkSettings fresh(adapters);
        adapters.adapters = {Adapter("eth0", 1, entry.addresses)};
        ASSERT_TRUE(fresh.Refresh());
        // Starts from a value that is no expected result. When nothing is found the address must
        // come back empty, and a call that left its output alone would be noticed here.
        IPv4 local = Address(1, 2, 3, 4);
        const bool found = fresh.GetNetIfaceAddressForRouterIPv4Address(entry.router, local);
        EXPECT_EQ(found, entry.local != IPv4());
        EXPECT_EQ(local, entry.local);
        EXPECT_EQ(LinesContaining("found more than one network interface").size(), entry.severalLines);
        // The warning belongs to a router address that was given and could not be matched. Without
        // a router address the call fails quietly.
        const bool warned = entry.local == IPv4() && entry.router != IPv4();
        EXPECT_EQ(LinesContaining("No network interfaces have compatible").size(), warned ? 1u : 0u);
    }
    // The root is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    CXNode::SetAppRoot(nullptr);
}

TEST_F(NetworkSettingsTest, MissingCompatibleInterfaceIsToldOnceAndOnlyWithAnApplication)
{
    Enumerate({Adapter("eth0", 1, {"192.168.1.10/255.255.255.0"})});
    IPv4 local;
    // Without an application nothing is logged; the one warning is then spent.
    EXPECT_FALSE(settings.GetNetIfaceAddressForRouterIPv4Address(Address(10, 1, 2, 3), local));
    EXPECT_TRUE(LinesContaining("No network interfaces have compatible").empty());

    CWin32NetworkSettings fresh(adapters);
    ASSERT_TRUE(fresh.Refresh());
    CWorkgroup root;
    CXNode::SetAppRoot(&root);
    // Four different routers fail on the same object and lead to one line, so the warning is not
    // repeated for a new router address.
    for (uint8_t router = 1; router < 5; ++router)
        EXPECT_FALSE(fresh.GetNetIfaceAddressForRouterIPv4Address(Address(10, 1, 2, router), local));
    // This object used up its warning earlier, while there was no application to log it. It stays
    // quiet now, which leaves the total at the one line from the other object.
    EXPECT_FALSE(settings.GetNetIfaceAddressForRouterIPv4Address(Address(10, 1, 2, 3), local));
    CXNode::SetAppRoot(nullptr);
    EXPECT_EQ(LinesContaining("No network interfaces have compatible").size(), 1u);
}

// ---- The interface of a workgroup -------------------------------------------------------

CDiscoMsg Router(IPv4 address, IPv4 subnetMask, IPv4 clusterMask)
{
    // The client flag is not set, which is what marks the record as a router's. The two masks are
    // the values that the choice of an interface is tried with.
    CDiscoMsg record;
    record.SetIPv4Address(address);
    record.SetSubnetMask(subnetMask);
    record.SetClusterMask(clusterMask);
    record.SetWorkgroupName("Site");
    return record;
}

TEST_F(NetworkSettingsTest, WorkgroupInterfaceByTheRoutersMasks)
{
    const struct {
        const char* what;
        std::vector<std::string> addresses;
        IPv4 clusterMask;
        IPv4 expected;
    } cases[] = {
        // 10.0.0.2 is the member's own address, so the cluster pass takes 10.5.0.1.
        {"cluster mask, member's address skipped", {"10.0.0.2/255.0.0.0", "10.5.0.1/255.255.0.0"},
         Address(255, 0, 0, 0), Address(10, 5, 0, 1)},
        {"subnet mask when the cluster mask finds none", {"192.168.1.10/255.255.255.0", "10.0.0.77/255.0.0.0"},
         Address(255, 255, 255, 255), Address(10, 0, 0, 77)},
        {"a zero cluster mask takes the first non-member", {"192.168.1.10/255.255.255.0", "10.0.0.77/255.0.0.0"},
         IPv4(), Address(192, 168, 1, 10)},
        {"the first interface when nothing matches", {"192.168.1.10/255.255.255.0", "172.16.0.1/255.255.0.0"},
         Address(255, 255, 255, 255), Address(192, 168, 1, 10)},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        Enumerate({Adapter("eth0", 1, entry.addresses)});
        CWorkgroup workgroup;
        workgroup.AddOrUpdateMember(Router(Address(10, 0, 0, 2), Address(255, 255, 255, 0), entry.clusterMask));
        EXPECT_TRUE(settings.SelectInterfaceForWorkgroup(&workgroup));
        EXPECT_EQ(workgroup.GetInterface().address, entry.expected);
        EXPECT_EQ(workgroup.GetInterface().adapterName, "eth0");
    }
}

TEST_F(NetworkSettingsTest, WorkgroupWithoutMembersOrInterfaces)
{
    CWorkgroup workgroup;
    // An interface on an adapter that is not in the list, so any overwriting by the settings is
    // visible in the comparisons below.
    const IPv4Interface before("eth7", Address(10, 9, 9, 9), Address(255, 0, 0, 0), IPv4(), IPv4());
    workgroup.SetInterface(before);
    Enumerate({Adapter("eth0", 1, {"10.0.0.5/255.0.0.0"})});
    // Without a member there are no masks to try. The call reports false and the workgroup keeps
    // its interface; a null workgroup gives false as well, and in addition an assert.
    EXPECT_FALSE(settings.SelectInterfaceForWorkgroup(&workgroup));
    EXPECT_EQ(workgroup.GetInterface(), before);
    EXPECT_FALSE(settings.SelectInterfaceForWorkgroup(nullptr));
    EXPECT_EQ(Asserts(), 1u);

    Enumerate({});
    workgroup.AddOrUpdateMember(Router(Address(10, 0, 0, 2), Address(255, 255, 255, 0), Address(255, 0, 0, 0)));
    // With a member but no interfaces the result is true, although nothing was assigned. A true
    // result is therefore no proof that the workgroup's interface was replaced.
    EXPECT_TRUE(settings.SelectInterfaceForWorkgroup(&workgroup));
    EXPECT_EQ(workgroup.GetInterface(), before);
}

// ---- The stored choice --------------------------------------------------------------------

TEST_F(NetworkSettingsTest, StoredChoiceRoundTripsThroughTheProfile)
{
    Enumerate({Adapter("eth0", 1, {"10.0.0.5/255.0.0.0"}), Adapter("eth1", 2, {"192.168.1.10/255.255.255.0"})});
    NetIfaceSelection chosen = settings.GetNetIfaceSel(Address(10, 0, 0, 5));
    settings.WriteNetworkInterfaceSelectionToRegistry(chosen);
    EXPECT_EQ(GetUserProfile().GetString(CNetworkSettings::kMacAddressKey), "00:1a:2b:3c:4d:01");
    // The address is stored as a decimal number with its first part highest: 10 * 16777216 + 5 =
    // 167772165. The MAC text names the adapter, and both values are needed to find the interface
    // again.
    EXPECT_EQ(GetUserProfile().GetString(CNetworkSettings::kIPAddressKey), "167772165");

    const NetIfaceSelection stored = settings.SelectCompatibleInterface(false);
    EXPECT_EQ(stored.status, NIS_SELECTED);
    EXPECT_FALSE(stored.automatic);
    // A choice restored from the profile is identified by its interface and has no list index,
    // unlike the selection it was made from.
    EXPECT_EQ(stored.index, 4095);
    EXPECT_EQ(stored.GetInterface(), chosen.iface);

    // Forced: the automatic choice, which takes the last interface with an address.
    const NetIfaceSelection forced = settings.SelectCompatibleInterface(true);
    EXPECT_EQ(forced.status, NIS_SELECTED);
    EXPECT_EQ(forced.iface.address, Address(192, 168, 1, 10));

    // An unset selection writes nothing; an automatic one clears the choice.
    settings.WriteNetworkInterfaceSelectionToRegistry(NetIfaceSelection());
    EXPECT_EQ(GetUserProfile().GetString(CNetworkSettings::kMacAddressKey), "00:1a:2b:3c:4d:01");
    chosen.automatic = true;
    settings.WriteNetworkInterfaceSelectionToRegistry(chosen);
    EXPECT_EQ(GetUserProfile().GetString(CNetworkSettings::kMacAddressKey), "");
    EXPECT_EQ(GetUserProfile().GetString(CNetworkSettings::kIPAddressKey), "0");
    const NetIfaceSelection automatic = settings.SelectCompatibleInterface(false);
    EXPECT_TRUE(automatic.automatic);
    EXPECT_EQ(automatic.iface.address, Address(192, 168, 1, 10));
}

TEST_F(NetworkSettingsTest, StoredChoiceThatIsGone)
{
    // The adapter is looked for by its MAC before the address is. A known MAC with another address
    // gives NIS_ADDRESS_MISSING and an unknown MAC NIS_ADAPTER_MISSING. An adapter with the right
    // MAC but no address at all also counts as missing. A choice counts as stored only if it has
    // an address; otherwise the automatic choice runs and finds nothing usable.
    const struct {
        const char* what;
        std::string mac;
        IPv4 address;
        std::vector<NetworkAdapter> adapters;
        uint32_t status;
        bool automatic;
    } cases[] = {
        {"address gone from the adapter", "00:1a:2b:3c:4d:01", Address(10, 0, 0, 9),
         {Adapter("eth0", 1, {"10.0.0.5/255.0.0.0"})}, NIS_ADDRESS_MISSING, false},
        {"adapter gone", "00:1a:2b:3c:4d:07", Address(10, 0, 0, 5), {Adapter("eth0", 1, {"10.0.0.5/255.0.0.0"})},
         NIS_ADAPTER_MISSING, false},
        {"no interface at all", "00:1a:2b:3c:4d:01", Address(10, 0, 0, 5), {Adapter("eth0", 1, {})},
         NIS_ADAPTER_MISSING, false},
        {"nothing stored, no address", "", IPv4(), {Adapter("eth0", 1, {"0.0.0.0/0.0.0.0"})}, NIS_NONE_USABLE, true},
        {"a MAC text without an address counts as nothing", "00:1a:2b:3c:4d:01", IPv4(),
         {Adapter("eth0", 1, {})}, NIS_NONE_USABLE, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        GetUserProfile().SetString(CNetworkSettings::kMacAddressKey, entry.mac);
        GetUserProfile().SetUInt(CNetworkSettings::kIPAddressKey, entry.address.Get(), false);
        Enumerate(entry.adapters);
        const NetIfaceSelection selection = settings.SelectCompatibleInterface(false);
        EXPECT_EQ(selection.status, entry.status);
        EXPECT_EQ(selection.automatic, entry.automatic);
        EXPECT_EQ(selection.iface, IPv4Interface());
    }
}

// ---- Alternate addresses --------------------------------------------------------------------

using Command = std::vector<std::string>;

IPv4Interface Alternate(const char* adapter, IPv4 address, IPv4 mask)
{
    // No gateway and an all-ones broadcast address, the latter being the value that enumeration
    // gives its interfaces too.
    return IPv4Interface(adapter, address, mask, IPv4(), Address(255, 255, 255, 255));
}

TEST_F(NetworkSettingsTest, AddRefusesWithoutRunningACommand)
{
    adapters.adapters = {Adapter("eth0", 1, {"10.0.0.5/255.0.0.0"})};
    const struct {
        const char* what;
        IPv4Interface iface;
        AltAddrResult result;
    } cases[] = {
        {"network address", Alternate("eth0", Address(10, 0, 0, 0), Address(255, 0, 0, 0)), AAR_BAD_HOST},
        {"broadcast address", Alternate("eth0", Address(10, 255, 255, 255), Address(255, 0, 0, 0)), AAR_BAD_HOST},
        {"broken mask", Alternate("eth0", Address(10, 2, 0, 5), Address(255, 0, 255, 0)), AAR_BAD_MASK},
        {"same address, other mask", Alternate("eth0", Address(10, 0, 0, 5), Address(255, 255, 0, 0)),
         AAR_ALREADY_PRESENT},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(settings.AddAlternateIPv4Address(entry.iface), entry.result) << entry.what;
    EXPECT_TRUE(invoker.commands.empty());
}

TEST_F(NetworkSettingsTest, AddRunsIpAndFindsTheAddress)
{
    // The adapter has a gateway that the dialog's interface does not carry.
    adapters.adapters = {Adapter("eth0 (main); x", 1, {"10.0.0.5/255.0.0.0"}, {"10.0.0.254"})};
    EXPECT_EQ(
        settings.AddAlternateIPv4Address(Alternate("eth0 (main); x", Address(172, 16, 4, 2), Address(255, 255, 0, 0))),
        AAR_DONE);
    EXPECT_EQ(invoker.commands,
              (std::vector<Command>{{"ip", "-4", "address", "add", "172.16.4.2/16", "dev", "eth0 (main); x"}}));
    EXPECT_TRUE(settings.IsAddressLocal(Address(172, 16, 4, 2)));
    EXPECT_EQ(Asserts(), 0u);

    // The command now returns 0 without any effect. Success is decided by finding the address in a
    // new reading, so this still counts as failed.
    invoker.ignoreAdds = true;
    EXPECT_EQ(
        settings.AddAlternateIPv4Address(Alternate("eth0 (main); x", Address(172, 17, 4, 2), Address(255, 255, 0, 0))),
        AAR_FAILED);
    EXPECT_EQ(LinesContaining("Is the interface were we want to add this address enabled?").size(), 1u);
    EXPECT_EQ(Asserts(), 1u);

    // If the adapters cannot be read, the outcome of an add cannot be confirmed, and the result is
    // a failure.
    adapters.fail = true;
    EXPECT_EQ(
        settings.AddAlternateIPv4Address(Alternate("eth0 (main); x", Address(172, 18, 4, 2), Address(255, 255, 0, 0))),
        AAR_FAILED);
}

TEST_F(NetworkSettingsTest, RemoveKeepsTheLastAddress)
{
    Enumerate({Adapter("eth0", 1, {"10.0.0.5/255.0.0.0"}), Adapter("eth1", 2, {"192.168.1.10/255.255.255.0"})});
    // The limit holds per adapter: eth1 still has an address, but this is the last one on eth0, so
    // the removal is refused before any command is run.
    EXPECT_EQ(settings.RemoveAlternateIPv4Address(settings.GetInterface(0)), AAR_LAST_ADDRESS);
    EXPECT_TRUE(invoker.commands.empty());

    adapters.adapters[0].addresses.push_back({"10.7.0.1", "255.255.0.0"});
    ASSERT_TRUE(settings.Refresh());
    IPv4Interface second;
    ASSERT_TRUE(settings.LookupInterface(Address(10, 7, 0, 1), second));
    EXPECT_EQ(settings.RemoveAlternateIPv4Address(second), AAR_DONE);
    EXPECT_EQ(invoker.commands, (std::vector<Command>{{"ip", "-4", "address", "del", "10.7.0.1/16", "dev", "eth0"}}));
    EXPECT_FALSE(settings.IsAddressLocal(Address(10, 7, 0, 1)));

    // One that is not there is a fault, yet the delete runs all the same.
    adapters.adapters[0].addresses.push_back({"10.7.0.1", "255.255.0.0"});
    ASSERT_TRUE(settings.Refresh());
    invoker.commands.clear();
    EXPECT_EQ(settings.RemoveAlternateIPv4Address(Alternate("eth0", Address(10, 9, 0, 1), Address(255, 255, 0, 0))),
              AAR_DONE);
    EXPECT_EQ(invoker.commands.size(), 1u);
    EXPECT_EQ(Asserts(), 1u);
}

TEST_F(NetworkSettingsTest, EditRefusals)
{
    Enumerate({Adapter("eth0", 1, {"10.0.0.5/255.0.0.0", "10.7.0.1/255.255.0.0"})});
    const IPv4Interface first = settings.GetInterface(0);
    const IPv4Interface second = settings.GetInterface(1);
    IPv4Interface missing = first;
    missing.address = Address(10, 99, 0, 1);
    IPv4Interface badMask = first;
    badMask.address = Address(10, 3, 0, 1);
    badMask.netmask = Address(255, 0, 255, 0);
    IPv4Interface badHost = first;
    badHost.address = Address(10, 3, 0, 0);
    badHost.netmask = Address(255, 255, 0, 0);
    // The third case is wrong in two ways, with an old interface that does not exist and a new one
    // that is no host address. The expected AAR_OLD_MISSING fixes the order: the old interface is
    // checked before the new address.
    const struct {
        const char* what;
        IPv4Interface oldIface;
        IPv4Interface newIface;
        AltAddrResult result;
    } cases[] = {
        {"identical", first, first, AAR_UNCHANGED},
        {"new one exists", first, second, AAR_NEW_PRESENT},
        {"old one missing", missing, badHost, AAR_OLD_MISSING},
        {"broken mask", first, badMask, AAR_BAD_MASK},
        {"not a host", first, badHost, AAR_BAD_HOST},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(settings.EditAlternateIPv4Address(entry.oldIface, entry.newIface), entry.result) << entry.what;
    EXPECT_TRUE(invoker.commands.empty());
}

TEST_F(NetworkSettingsTest, EditReplacesAnAddress)
{
    // The only address: set, not delete and add.
    Enumerate({Adapter("eth0", 1, {"10.0.0.5/255.0.0.0"}, {"10.0.0.254"})});
    IPv4Interface oldIface = settings.GetInterface(0);
    IPv4Interface newIface = oldIface;
    newIface.address = Address(10, 0, 0, 6);
    // Editing may replace an adapter's only address, which removing refuses to delete. The old
    // address goes first and the new one follows, with the prefix 8 taken from the unchanged mask
    // 255.0.0.0.
    EXPECT_EQ(settings.EditAlternateIPv4Address(oldIface, newIface), AAR_DONE);
    EXPECT_EQ(invoker.commands, (std::vector<Command>{{"ip", "-4", "address", "del", "10.0.0.5/8", "dev", "eth0"},
                                                      {"ip", "-4", "address", "add", "10.0.0.6/8", "dev", "eth0"}}));
    EXPECT_EQ(InterfaceAddresses(), std::vector<IPv4>{Address(10, 0, 0, 6)});

    // A refused new address leaves the adapter its old one.
    invoker.commands.clear();
    invoker.refused = "10.0.0.7/8";
    oldIface = settings.GetInterface(0);
    newIface = oldIface;
    newIface.address = Address(10, 0, 0, 7);
    EXPECT_EQ(settings.EditAlternateIPv4Address(oldIface, newIface), AAR_FAILED);
    EXPECT_EQ(invoker.commands.size(), 3u);
    EXPECT_EQ(invoker.commands.back(), (Command{"ip", "-4", "address", "add", "10.0.0.6/8", "dev", "eth0"}));
    EXPECT_EQ(InterfaceAddresses(), std::vector<IPv4>{Address(10, 0, 0, 6)});
    EXPECT_EQ(Asserts(), 1u);
    invoker.refused.clear();

    // One of several: delete, then add.
    adapters.adapters[0].addresses.push_back({"10.7.0.1", "255.255.0.0"});
    ASSERT_TRUE(settings.Refresh());
    invoker.commands.clear();
    oldIface = settings.GetInterface(1);
    newIface = oldIface;
    newIface.address = Address(10, 8, 0, 1);
    EXPECT_EQ(settings.EditAlternateIPv4Address(oldIface, newIface), AAR_DONE);
    EXPECT_EQ(invoker.commands, (std::vector<Command>{{"ip", "-4", "address", "del", "10.7.0.1/16", "dev", "eth0"},
                                                      {"ip", "-4", "address", "add", "10.8.0.1/16", "dev", "eth0"}}));
    // The replacement is appended behind the remaining address, as the fake adds at the end of the
    // list.
    EXPECT_EQ(InterfaceAddresses(), (std::vector<IPv4>{Address(10, 0, 0, 6), Address(10, 8, 0, 1)}));
}

TEST_F(NetworkSettingsTest, EditPutsTheOldAddressBackWhenTheNewOneDoesNotAppear)
{
    Enumerate({Adapter("eth0", 1, {"10.0.0.5/255.0.0.0", "10.7.0.1/255.255.0.0"})});
    const IPv4Interface oldIface = settings.GetInterface(1);
    IPv4Interface newIface = oldIface;
    newIface.address = Address(10, 8, 0, 1);
    // The new address is refused; the old one comes back.
    int adds = 0;
    // Ignores the first add and lets later ones through. Both return 0, so the edit can learn of
    // the missing address only by reading the adapters again, unlike the refusal by exit code
    // tested before.
    struct OnlySecondAdd : FakeInvoker {
        using FakeInvoker::FakeInvoker;
        int* adds = nullptr;
        int Run(const std::vector<std::string>& arguments, const char* title, uint32_t timeoutMs) override
        {
            // The counter is raised before the comparison, so ignoreAdds is true for add number
            // one and false again from number two on. A delete leaves both alone.
            if (arguments[3] == "add")
                ignoreAdds = ++*adds == 1;
            return FakeInvoker::Run(arguments, title, timeoutMs);
        }
    } picky(adapters);
    // Must point to the counter before the first add runs, since Run writes through it without a
    // check.
    picky.adds = &adds;
    settings.SetNetshInvoker(&picky);
    EXPECT_EQ(settings.EditAlternateIPv4Address(oldIface, newIface), AAR_FAILED);
    ASSERT_EQ(picky.commands.size(), 3u);
    EXPECT_EQ(picky.commands[2], (Command{"ip", "-4", "address", "add", "10.7.0.1/16", "dev", "eth0"}));
    // The exact comparison shows that the old address came back with its mask, gateway and adapter
    // and not merely as an address.
    EXPECT_TRUE(settings.DoesInterfaceExist(oldIface, true));
    EXPECT_EQ(Asserts(), 1u);
    // The settings belong to the fixture and outlive the local invoker, so their pointer is set
    // back before that invoker is destroyed.
    settings.SetNetshInvoker(&invoker);
}

TEST_F(NetworkSettingsTest, SwitchingToDhcpNeedsNmcli)
{
    NICInfo adapter;
    adapter.adapterName = adapter.friendlyName = "eth0";
    // Without nmcli the switch is refused before any command is tried, which the empty command
    // list confirms.
    EXPECT_FALSE(settings.NetshInvoke(adapter, true, IPv4()));
    EXPECT_TRUE(invoker.commands.empty());

    invoker.hasNmcli = true;
    EXPECT_TRUE(settings.NetshInvoke(adapter, true, IPv4()));
    // The second argument chooses between DHCP and a fixed address. For the fixed one the command
    // carries the prefix 24, although the call passes no mask and the adapter record has no
    // interfaces.
    EXPECT_TRUE(settings.NetshInvoke(adapter, false, Address(192, 168, 1, 10)));
    EXPECT_EQ(invoker.commands,
              (std::vector<Command>{{"nmcli", "device", "modify", "eth0", "ipv4.method", "auto"},
                                    {"nmcli", "device", "modify", "eth0", "ipv4.method", "manual", "ipv4.addresses",
                                     "192.168.1.10/24"}}));
    // Still running or failed: not done.
    invoker.exitCode = NetshInvoker::kNoExitCode;
    EXPECT_FALSE(settings.NetshInvoke(adapter, true, IPv4()));
    invoker.exitCode = 10;
    EXPECT_FALSE(settings.NetshInvoke(adapter, true, IPv4()));
}

} // namespace
