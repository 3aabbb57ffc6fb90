// The computer's adapters as the main frame sees them: its creation
// enumerates them before the start-up open, so the interface the user profile
// names is found and the live root goes online on it; its minute timer finds
// an adapter added later, and discovery makes that adapter's sockets. The
// whole process moves into a network namespace of its own first, with veth
// pairs of the test's, so nothing reaches the machine's networks.
#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/NetworkSettings.h"
#include "foundation/IPv4.h"
#include "foundation/ObserverNotification.h"
#include "model/PropertyDefinitions.h"
#include "system/XDomain.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "ui/shell/FrameTimerWork.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kWorkgroup = "Adapter workgroup";
// The adapter the user chose for the routers, and the router behind it.
constexpr const char* kChosenMac = "02:00:00:00:07:01";
constexpr const char* kChosen = "10.7.0.1";
constexpr const char* kRouter = "10.7.0.2";

// A veth pair in the calling thread's namespace, both ends up with their
// addresses; the first end gets the hardware address when one is given.
bool AddVethPair(const std::string& first, const std::string& firstAddress, const std::string& mac,
                 const std::string& second, const std::string& secondAddress, std::string& why)
{
    std::vector<std::string> add = {"ip", "link", "add", first};
    if (!mac.empty())
        add.insert(add.end(), {"address", mac});
    add.insert(add.end(), {"type", "veth", "peer", "name", second});
    const std::vector<std::vector<std::string>> steps = {
        add,
        {"ip", "address", "add", firstAddress, "dev", first},
        {"ip", "address", "add", secondAddress, "dev", second},
        {"ip", "link", "set", first, "up"},
        {"ip", "link", "set", second, "up"},
    };
    for (const std::vector<std::string>& step : steps) {
        std::string output;
        if (!nettest::CommandHere(step, &output)) {
            why = step[1] + " " + step[2] + " " + step[3] + ": " + output;
            return false;
        }
    }
    return true;
}

// Whether a UDP socket of this namespace is bound to the address and port
// (the kernel's socket table, /proc/net/udp, as hexadecimal address:port).
bool UdpBound(const std::string& address, uint16_t port)
{
    // The network-order bytes read as a little-endian word.
    const uint32_t stored = __builtin_bswap32(IPv4::Parse(address).Get());
    char wanted[16];
    std::snprintf(wanted, sizeof wanted, "%08X:%04X", static_cast<unsigned>(stored), static_cast<unsigned>(port));
    std::ifstream table("/proc/net/udp");
    std::string line;
    while (std::getline(table, line))
        if (line.find(std::string(" ") + wanted + " ") != std::string::npos)
            return true;
    return false;
}

class FrameAdaptersTest : public OnlineFrameTest {
protected:
    void SetUp() override
    {
        OnlineFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        std::string why;
        ASSERT_TRUE(AddVethPair("va", std::string(kChosen) + "/24", kChosenMac, "vb", std::string(kRouter) + "/24", why))
            << why;
        // The interface chosen for the routers, as the options store it:
        // the adapter's MAC text and the address as its host-order number.
        CUserProfile& profile = GetUserProfile();
        profile.SetString(CNetworkSettings::kMacAddressKey, kChosenMac);
        profile.SetUInt(CNetworkSettings::kIPAddressKey, IPv4::Parse(kChosen).Get(), false);
    }
    void TearDown() override
    {
        CUserProfile& profile = GetUserProfile();
        profile.SetString(CNetworkSettings::kMacAddressKey, "");
        profile.SetUInt(CNetworkSettings::kIPAddressKey, 0, false);
        OnlineFrameTest::TearDown();
    }

    // A router of the workgroup behind the chosen adapter.
    void StartRouter()
    {
        OnlineFrameTest::StartRouter(routersim::AnnouncingRouter(kRouter, kChosen, 60000, 0x00BEEF20, kWorkgroup));
    }
};

TEST_F(FrameAdaptersTest, TheStartGoesOnlineOnTheChosenInterfaceAndTheMinuteTimerFindsANewAdapter)
{
    StartRouter();
    // As an earlier frame's close left it: the frame's creation attaches discovery's rebuild again.
    CSubject& adapters = NetworkSettings().GetSubject();
    adapters.DetachObserver(GetDisco().GetNetworkObserver());
    {
        CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
        ASSERT_TRUE(frame.Create());
        CSysXRoot* root = StartOnline(frame, kWorkgroup);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->IsLive());

        // The computer's record declares the chosen interface, not 0.0.0.0.
        const CDiscoMsg own = GetLocalNode().CopyDiscoMsg();
        EXPECT_EQ(IPv4Text(own.GetIPv4Address()), kChosen);
        EXPECT_EQ(IPv4Text(own.GetSubnetMask()), "255.255.255.0");
        EXPECT_TRUE(LinesContaining("no interface has the address").empty());
        // And so does the record the router gets when the root connects to it.
        ASSERT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 30s))
            << "the live root connected to the router behind the chosen interface";
        const std::optional<CDiscoMsg> pc = simulator->PcRecord();
        ASSERT_TRUE(pc.has_value());
        EXPECT_EQ(IPv4Text(pc->GetIPv4Address()), kChosen);
        EXPECT_EQ(IPv4Text(pc->GetSubnetMask()), "255.255.255.0");

        // An adapter added while the program runs: the next tick of the
        // minute timer finds it, and discovery gives it a socket of its own.
        ASSERT_TRUE(frame.Timers().IsActive(CFrameTimerWork::kAdapterTimer));
        EXPECT_EQ(frame.Timers().Interval(CFrameTimerWork::kAdapterTimer), 60000);
        const size_t socketsBefore = GetDisco().GetNICSocketCount();
        std::string why;
        ASSERT_TRUE(AddVethPair("vc", "10.8.0.1/24", "", "vd", "10.8.0.2/24", why)) << why;
        EXPECT_FALSE(NetworkSettings().HasInterfaceFor(IPv4::Parse("10.8.0.1")));
        frame.TimerWork().ProcessTimer(CFrameTimerWork::kAdapterTimer);
        EXPECT_TRUE(NetworkSettings().HasInterfaceFor(IPv4::Parse("10.8.0.1")));
        EXPECT_TRUE(NetworkSettings().HasInterfaceFor(IPv4::Parse("10.8.0.2")));
        EXPECT_EQ(GetDisco().GetNICSocketCount(), socketsBefore + 2);
        dialogs.answer = DA_No; // what the live root read is not saved
        EXPECT_TRUE(frame.CloseFrame());
        EXPECT_FALSE(adapters.IsAttached(GetDisco().GetNetworkObserver())) << "the close detaches it";
    }
    EXPECT_EQ(CXNode::GetAppRoot(), nullptr);
}

// Another address of the chosen adapter picked in the root's properties: the
// frame starts discovery and the root's transport again on it, so discovery's
// records and the router link come from the new address.
TEST_F(FrameAdaptersTest, AnAddressChosenForTheRoutersRestartsDiscoveryAndTheTransportOnIt)
{
    StartRouter();
    CCmdHandler frame(services.Services(), &fileDialog, folder / "layouts.ini");
    ASSERT_TRUE(frame.Create());
    CSysXRoot* root = StartOnline(frame, kWorkgroup);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 30s));

    constexpr const char* kSecond = "10.7.0.5";
    std::string output;
    ASSERT_TRUE(nettest::CommandHere({"ip", "address", "add", std::string(kSecond) + "/24", "dev", "va"}, &output))
        << output;
    frame.TimerWork().ProcessTimer(CFrameTimerWork::kAdapterTimer);
    ASSERT_TRUE(NetworkSettings().HasInterfaceFor(IPv4::Parse(kSecond)));
    const unsigned connections = simulator->ConnectionsAccepted();
    const auto discoveryOnSecond = [&] { return UdpBound(kSecond, GetDisco().GetPorts().discovery); };
    ASSERT_FALSE(discoveryOnSecond());

    // The notification pump of the running program, until done or a generous bound.
    const auto pumped = [&](const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < until) {
            GetObserverNotification().DispatchPending();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return done();
    };
    const uint32_t word = IPv4::Parse(kSecond).Get();
    EXPECT_EQ(root->SetProperty(19, &word, GetPropertyDefinition(19)), 1u);
    EXPECT_EQ(IPv4Text(GetLocalNode().CopyDiscoMsg().GetIPv4Address()), kSecond);
    // The router hears of the move and announces itself to the new address.
    ASSERT_TRUE(simulator->SetDiscoTarget(kSecond));
    EXPECT_TRUE(pumped(discoveryOnSecond)) << "discovery listens and sends on the address chosen";
    EXPECT_TRUE(pumped([&] {
        const std::optional<CDiscoMsg> pc = simulator->PcRecord();
        return simulator->ConnectionsAccepted() > connections && pc.has_value() &&
               IPv4Text(pc->GetIPv4Address()) == kSecond;
    })) << "the root's transport connected again, declaring the new address: " << connections << " -> "
        << simulator->ConnectionsAccepted() << " connections, open " << simulator->OpenConnections() << ", record "
        << (simulator->PcRecord() ? IPv4Text(simulator->PcRecord()->GetIPv4Address()) : std::string("none"));

    dialogs.answer = DA_No;
    EXPECT_TRUE(frame.CloseFrame());
}

} // namespace
