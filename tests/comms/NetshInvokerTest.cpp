#include "comms/NetshInvoker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/NetworkSettings.h"
#include "comms/Win32NetworkSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/StandInNodes.h"

namespace {

using Command = std::vector<std::string>;

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

IPv4Interface Alternate(const char* adapter, IPv4 address, IPv4 mask)
{
    return IPv4Interface(adapter, address, mask, IPv4(), Address(255, 255, 255, 255));
}

struct ExposedInvoker : NetshInvoker {
    using NetshInvoker::Run;
};

TEST(NetshInvokerTest, AddressCommands)
{
    CaptureLog();
    // The adapter's name is one argument, whatever it holds.
    EXPECT_EQ(NetshInvoker::BuildAddressCommand("add", "Local Area Connection \"2\"; reboot",
                                                Alternate("x", Address(10, 1, 2, 3), Address(255, 255, 255, 0))),
              (Command{"ip", "-4", "address", "add", "10.1.2.3/24", "dev", "Local Area Connection \"2\"; reboot"}));
    EXPECT_EQ(NetshInvoker::BuildAddressCommand("del", "eth0",
                                                Alternate("x", Address(192, 168, 0, 1), Address(255, 255, 255, 255))),
              (Command{"ip", "-4", "address", "del", "192.168.0.1/32", "dev", "eth0"}));
    EXPECT_EQ(standin::AssertsIn("NetshInvoker"), 0u);

    const IPv4Interface refused[] = {
        Alternate("x", Address(10, 1, 2, 3), IPv4()),
        Alternate("x", IPv4(), Address(255, 0, 0, 0)),
        Alternate("x", Address(10, 1, 2, 3), Address(255, 0, 255, 0)),
    };
    for (const IPv4Interface& iface : refused)
        EXPECT_TRUE(NetshInvoker::BuildAddressCommand("add", "eth0", iface).empty());
    EXPECT_EQ(standin::AssertsIn("NetshInvoker"), 3u);
}

TEST(NetshInvokerTest, RunGivesTheExitCodeOnlyOfAnEndedCommand)
{
    ExposedInvoker invoker;
    EXPECT_EQ(invoker.Run({"true"}, "Set/Unset dhcp", 5000), 0);
    EXPECT_EQ(invoker.Run({"sh", "-c", "exit 3"}, "Set/Unset dhcp", 5000), 3);
    // Still running when the wait ends: no outcome, and it is left to run.
    EXPECT_EQ(invoker.Run({"sleep", "2"}, "Set/Unset dhcp", 100), NetshInvoker::kNoExitCode);
    EXPECT_EQ(invoker.Run({"/nonexistent/ip"}, "Set/Unset dhcp", 100), NetshInvoker::kNoExitCode);
}

TEST(NetshInvokerTest, AlternateAddressesInANamespace)
{
    nettest::NetNamespace ns;
    ASSERT_TRUE(ns.IsReady()) << ns.Why();
    ASSERT_TRUE(ns.AddVethPair("va", "10.1.0.1/24", "vb", "10.1.0.2/24")) << ns.Why();
    CaptureLog();

    ns.Run([&] {
        CWin32NetworkSettings settings;
        settings.SetAddSettleMs(0);
        const IPv4Interface added = Alternate("va", Address(10, 2, 0, 7), Address(255, 255, 0, 0));
        EXPECT_EQ(settings.AddAlternateIPv4Address(added), AAR_DONE);
        EXPECT_EQ(settings.AddAlternateIPv4Address(added), AAR_ALREADY_PRESENT);
        EXPECT_EQ(settings.AddAlternateIPv4Address(Alternate("va", Address(10, 3, 0, 0), Address(255, 255, 0, 0))),
                  AAR_BAD_HOST);
        IPv4Interface found;
        ASSERT_TRUE(settings.LookupInterface(added.address, found));
        EXPECT_EQ(found.adapterName, "va");

        EXPECT_EQ(settings.RemoveAlternateIPv4Address(found), AAR_DONE);
        EXPECT_FALSE(settings.IsAddressLocal(added.address));
        IPv4Interface only;
        ASSERT_TRUE(settings.LookupInterface(Address(10, 1, 0, 2), only));
        EXPECT_EQ(settings.RemoveAlternateIPv4Address(only), AAR_LAST_ADDRESS);
        EXPECT_TRUE(settings.IsAddressLocal(Address(10, 1, 0, 2)));

        // A subnet's first address goes without its further ones.
        for (const uint8_t last : {7, 9})
            ASSERT_EQ(
                settings.AddAlternateIPv4Address(Alternate("va", Address(10, 1, 0, last), Address(255, 255, 255, 0))),
                AAR_DONE);
        IPv4Interface first;
        ASSERT_TRUE(settings.LookupInterface(Address(10, 1, 0, 1), first));
        EXPECT_EQ(settings.RemoveAlternateIPv4Address(first), AAR_DONE);
        EXPECT_FALSE(settings.IsAddressLocal(Address(10, 1, 0, 1)));
        EXPECT_TRUE(settings.IsAddressLocal(Address(10, 1, 0, 7)));
        EXPECT_TRUE(settings.IsAddressLocal(Address(10, 1, 0, 9)));

        // The only address of an adapter is replaced.
        IPv4Interface moved = only;
        moved.address = Address(10, 1, 0, 3);
        EXPECT_EQ(settings.EditAlternateIPv4Address(only, moved), AAR_DONE);
        EXPECT_TRUE(settings.IsAddressLocal(Address(10, 1, 0, 3)));
        EXPECT_FALSE(settings.IsAddressLocal(Address(10, 1, 0, 2)));
    });
    EXPECT_EQ(standin::AssertsIn("NetworkSettings"), 0u);
}

} // namespace
