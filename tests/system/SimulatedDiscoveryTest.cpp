// Discovery against a simulated router, end to end: the router's records
// travel over UDP to discovery's own socket, its thread takes them in and the
// router's node appears, is refreshed and goes again. Everything runs in a
// network namespace of the test's own, so that discovery's broadcasts reach
// nothing but the namespace's loopback.
#include "comms/Disco.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "comms/DiscoMsg.h"
#include "foundation/CSLockGuard.h"
#include "model/records/ProductDataFolders.h"
#include "products/NodeFactory.h"
#include "settings/UserProfile.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

IPv4 Loopback(uint8_t last)
{
    return IPv4(NetU32::FromOctets(127, 0, 0, last));
}

constexpr uint16_t kDiscoPort = 47410;
constexpr uint32_t kWorkgroupId = 0x00C0FFEE;

class SimulatedDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ns.IsReady()) << ns.Why();
        setenv(kCommonDataFolderVariable, products.path.c_str(), 1);
        CaptureLog();
        factory.ClearForTests();
        factory.LoadProducts();
        RegisterRouterNodeClass(factory);
        GetUserProfile().SetUInt("Discovery Tolerance", 5, false);

        CXDomain& local = GetLocalNode();
        savedLocal = local.GetDiscoMsg();
        local.ChangeDiscoMsg(
            [](CDiscoMsg& record) {
                record.SetIPv4Address(Loopback(3));
                record.SetWorkgroupName("Sim workgroup");
                record.SetWorkgroupID(kWorkgroupId);
                return true;
            },
            false);
        local.SetFlag(CXNode::Live, true);
        local.SetRouterFlags(IDiscoRouterHost::kLocalClusterBookkeeping, true);

        disco = std::make_unique<CDisco>();
        CDisco::Ports ports;
        ports.discovery = kDiscoPort;
        ports.older = kDiscoPort + 1;
        ports.multicast = kDiscoPort + 2;
        ports.nicUdp = kDiscoPort + 3;
        ports.nicOlder = kDiscoPort + 4;
        disco->SetPorts(ports);
    }
    void TearDown() override
    {
        if (disco != nullptr)
            disco->KillThreadAndEvents();
        simulator.reset();
        disco.reset();
        factory.ClearForTests();
        unsetenv(kCommonDataFolderVariable);
        CXDomain& local = GetLocalNode();
        local.SetDiscoMsg(savedLocal);
        local.SetFlag(CXNode::Live, false);
        local.SetRouterFlags(IDiscoRouterHost::kLocalClusterBookkeeping, false);
    }

    // A router at 127.0.0.<last> announcing itself every 100 ms to discovery's socket.
    void StartRouter(uint8_t last, uint32_t serial, const std::string& workgroup = "Sim workgroup",
                     uint32_t workgroupId = kWorkgroupId)
    {
        routersim::Config config = routersim::AnnouncingRouter("127.0.0." + std::to_string(last), "127.0.0.3",
                                                               kDiscoPort, serial, workgroup);
        config.inNamespace = true;
        config.identity.workgroupId = workgroupId;
        simulator = std::make_unique<routersim::RouterSimulator>(config);
        bool started = false;
        ns.Run([&] {
            started = simulator->Start();
            ASSERT_TRUE(disco->CreateSockets(Loopback(3), IPv4()));
            // The thread is made here so that what it opens stays in the namespace.
            disco->StartThreads(0);
        });
        ASSERT_TRUE(started) << simulator->Why();
    }

    // Whether discovery knows the router, and its record when it does.
    bool Known(uint32_t serial, CDiscoMsg* record = nullptr)
    {
        CCSLockGuard guard(disco->GetLock(), "SimulatedDiscoveryTest");
        auto* router = dynamic_cast<CXDomain*>(disco->FindRouterById(serial));
        if (router != nullptr && record != nullptr)
            *record = router->CopyDiscoMsg();
        return router != nullptr;
    }

    nettest::NetNamespace ns;
    TempFolder products{"tessary-simdisco-products"};
    CNodeFactory& factory = GetNodeFactory();
    CDiscoMsg savedLocal;
    std::unique_ptr<CDisco> disco;
    std::unique_ptr<routersim::RouterSimulator> simulator;
};

TEST_F(SimulatedDiscoveryTest, TheRoutersRecordsMakeItsNodeAndKeepItCurrent)
{
    StartRouter(2, 0x00BEEF01);
    ASSERT_TRUE(WaitUntil([&] { return Known(0x00BEEF01); }, 30s)) << "the router's records made its node";
    CDiscoMsg record;
    ASSERT_TRUE(Known(0x00BEEF01, &record));
    EXPECT_EQ(record.GetIPv4Address(), Loopback(2));
    EXPECT_EQ(record.GetRouterName(), "Sim router");

    // A renamed router's next records carry the new name into its node.
    simulator->ChangeRecord([](CDiscoMsg& changed) { changed.SetRouterName("Renamed router"); });
    EXPECT_TRUE(WaitUntil([&] { return Known(0x00BEEF01, &record) && record.GetRouterName() == "Renamed router"; }, 30s));
}

TEST_F(SimulatedDiscoveryTest, ARouterGoingOfflineLeavesAtOnce)
{
    StartRouter(2, 0x00BEEF02);
    ASSERT_TRUE(WaitUntil([&] { return Known(0x00BEEF02); }, 30s));
    simulator->ChangeRecord([](CDiscoMsg& changed) { changed.GetDiscoFlags().SetBit(DiscoFlags::kOffline); });
    EXPECT_TRUE(WaitUntil([&] { return !Known(0x00BEEF02); }, 30s)) << "its offline record removed the node";
}

TEST_F(SimulatedDiscoveryTest, ARecordOfAnotherWorkgroupMakesNoRouter)
{
    StartRouter(2, 0x00BEEF03, "Other", 0x1234);
    ASSERT_TRUE(simulator->WaitFor([&] { return simulator->RecordsSent() > 5; }, 30s));
    // A router of the workgroup announces itself to the same socket after
    // them: once its node is there, the other records have been taken in too.
    routersim::Config config =
        routersim::AnnouncingRouter("127.0.0.4", "127.0.0.3", kDiscoPort, 0x00BEEF04, "Sim workgroup");
    config.inNamespace = true;
    config.identity.workgroupId = kWorkgroupId;
    routersim::RouterSimulator member(config);
    bool started = false;
    ns.Run([&] { started = member.Start(); });
    ASSERT_TRUE(started) << member.Why();
    ASSERT_TRUE(WaitUntil([&] { return Known(0x00BEEF04); }, 30s));
    EXPECT_FALSE(Known(0x00BEEF03));
}

} // namespace
