// The live root as the root factory makes it for an online workgroup, with
// discovery started on it, against a simulated router: the router's records
// make its node under the root, the root connects to it over TCP and the two
// exchange their records; closing the root stops every thread. The process
// moves into a network namespace of its own first, so that all the threads
// the root and discovery start stay in it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "system/RootFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/RouterSimulator.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kWorkgroup = "Sim workgroup";

class OnlineRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(nettest::EnterOwnNetNamespace(why)) << why;
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        SetRootsStartDiscovery(true);
    }
    void TearDown() override
    {
        if (root != nullptr)
            Close();
        SetRootsStartDiscovery(false);
        simulator.reset();
        sampledesign::UnloadProducts();
    }

    void StartRouter(uint32_t serial)
    {
        routersim::Config config = routersim::AnnouncingRouter("127.0.0.2", "127.0.0.1", 60000, serial, kWorkgroup);
        config.inNamespace = true;
        config.tcpPort = 60002; // the transport port the root connects to
        simulator = std::make_unique<routersim::RouterSimulator>(config);
        ASSERT_TRUE(simulator->Start()) << simulator->Why();
    }

    void Connect()
    {
        CWorkgroup record;
        record.SetOnline(true);
        record.SetName(kWorkgroup, false);
        root = ::CreateSysXRoot(record, nullptr, true);
        ASSERT_NE(root, nullptr);
    }

    // The order the main frame closes the application root in.
    void Close()
    {
        GetDisco().KillThreadAndEvents();
        root->KillThreadAndEvents();
        root->DestructorHelper(false);
        CXNode::SetAppRoot(nullptr);
        delete root;
        root = nullptr;
    }

    CXDomain* RouterAt(uint8_t last) const
    {
        CCSLockGuard guard(root->GetLock(), "OnlineRootTest");
        return root->GetDomain(IPv4(NetU32::FromOctets(127, 0, 0, last)));
    }

    TempFolder data{"tessary-onlineroot-data"};
    std::unique_ptr<routersim::RouterSimulator> simulator;
    CSysXRoot* root = nullptr;
};

TEST_F(OnlineRootTest, TheRoutersRecordsConnectTheLiveRootToIt)
{
    StartRouter(0x00BEEF20);
    Connect();
    ASSERT_TRUE(root->IsLive());
    ASSERT_TRUE(WaitUntil([&] { return RouterAt(2) != nullptr; }, 30s)) << "discovery's record made the router's node";
    ASSERT_TRUE(simulator->WaitFor([&] { return simulator->HandshakeDone(); }, 30s))
        << "the root connected and sent the computer's record";
    const std::optional<CDiscoMsg> pc = simulator->PcRecord();
    ASSERT_TRUE(pc.has_value());
    EXPECT_EQ(pc->GetWorkgroupName(), kWorkgroup);
    EXPECT_TRUE(pc->GetDiscoFlags().IsClient());
    {
        CCSLockGuard guard(root->GetLock(), "OnlineRootTest");
        CXDomain* router = RouterAt(2);
        ASSERT_NE(router, nullptr);
        EXPECT_EQ(router->GetSerialNumber(), 0x00BEEF20u);
    }

    Close();
    EXPECT_TRUE(simulator->WaitFor([&] { return simulator->OpenConnections() == 0; }, 30s))
        << "closing the root closed its link";
}

TEST_F(OnlineRootTest, TheRootThreadRestartsDiscoveryOnTheComputersInterface)
{
    StartRouter(0x00BEEF21);
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return RouterAt(2) != nullptr; }, 30s));
    // Each of the router's records that discovery takes in refills its integrity.
    const auto integrity = [&] {
        CCSLockGuard guard(root->GetLock(), "OnlineRootTest");
        CXDomain* router = RouterAt(2);
        return router != nullptr ? router->GetIntegrity() : -1;
    };
    GetDisco().KillThreadAndEvents();
    {
        CCSLockGuard guard(root->GetLock(), "OnlineRootTest");
        RouterAt(2)->SetIntegrity(1);
    }
    // The router goes on announcing itself: a few records come to nothing.
    const uint32_t sent = simulator->RecordsSent();
    ASSERT_TRUE(simulator->WaitFor([&] { return simulator->RecordsSent() >= sent + 5; }, 30s));
    ASSERT_EQ(integrity(), 1) << "no record is taken in while discovery is stopped";

    ASSERT_TRUE(root->SetRootEvent(CSysXRoot::RE_RestartDisco));
    EXPECT_TRUE(WaitUntil([&] { return integrity() > 1; }, 30s)) << "discovery takes the router's records again";
}

} // namespace
