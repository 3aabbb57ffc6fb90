// The routers view's configuration messages on a network: two simulated
// routers in a network namespace of the test's own hear the discovery node's
// limited broadcasts, and each message carries its router's own record with
// the command number. A record sent last marks the end of each case: the link
// keeps the order, so once it has arrived everything sent before it has too.
#include "ui/grids/RouterOperations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "comms/Disco.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/RouterSimulator.h"
#include "tests/ui/grids/RouterOperationsBed.h"

namespace {

using namespace routerops;
using namespace std::chrono_literals;

const IPv4 kPC = IPv4(NetU32::FromOctets(10, 1, 0, 1));
constexpr uint16_t kPort = 48710;
constexpr uint32_t kSerials[] = {0x00012001, 0x00012002};
constexpr uint32_t kMarkerSerial = 0x00FFF000;
constexpr uint16_t kMarkerCommand = 200;

class RouterOperationsNetTest : public RouterOperationsBed {
protected:
    void SetUp() override
    {
        RouterOperationsBed::SetUp();
        ASSERT_TRUE(ns.IsReady()) << ns.Why();
        ASSERT_TRUE(ns.AddVethPair("va", "10.1.0.1/24", "vb", "10.1.0.2/24")) << ns.Why();
        // The limited broadcast needs a way out of the namespace's one link.
        ASSERT_TRUE(ns.Command({"ip", "route", "add", "default", "dev", "va"})) << "no default route";
        saved = GetLocalNode().GetDiscoMsg();
        wasLive = GetLocalNode().HasFlag(CXNode::Live);
        GetLocalNode().SetFlag(CXNode::Live, true);
        GetLocalNode().ChangeDiscoMsg(
            [](CDiscoMsg& record) {
                record.SetIPv4Address(kPC);
                record.SetBroadcastAddress(IPv4());
                record.GetDiscoFlags().SetMulticastDiscosDisabled(true);
                record.GetDiscoFlags().SetBroadcastDiscosDisabled(false);
                return true;
            },
            false);
        CDisco::Ports ports;
        ports.discovery = kPort;
        ports.older = kPort + 1;
        ports.multicast = kPort + 2;
        ports.nicUdp = kPort + 3;
        ports.nicOlder = kPort + 4;
        disco = std::make_unique<CDisco>();
        disco->SetPorts(ports);
        operations = std::make_unique<CRouterOperations>(host, *disco);
        for (size_t i = 0; i < 2; ++i) {
            routersim::Config config;
            // Broadcasts reach only sockets bound to any address.
            config.address = "0.0.0.0";
            config.inNamespace = true;
            config.tcpPort = 0;
            config.dataLinkPort = 0;
            config.discoPort = kPort;
            config.answerPcRecords = false;
            config.identity.serialNumber = kSerials[i];
            simulators.push_back(std::make_unique<routersim::RouterSimulator>(config));
        }
        bool made = false;
        ns.Run([&] {
            made = disco->CreateSockets(kPC, IPv4());
            for (auto& simulator : simulators)
                made = simulator->Start() && made;
        });
        ASSERT_TRUE(made) << simulators[0]->Why() << simulators[1]->Why();
        for (size_t i = 0; i < 2; ++i) {
            routersim::RouterIdentity identity;
            identity.serialNumber = kSerials[i];
            CXDomain* router = AddRouter({});
            router->SetDiscoMsg(routersim::RouterSimulator::MakeRecord(identity, "10.1.0." + std::to_string(2 + i)));
            router->SetIntegrity(4);
        }
    }
    void TearDown() override
    {
        simulators.clear();
        operations.reset();
        disco.reset();
        GetLocalNode().ChangeDiscoMsg(
            [this](CDiscoMsg& record) {
                record = saved;
                return true;
            },
            false);
        GetLocalNode().SetFlag(CXNode::Live, wasLive);
        RouterOperationsBed::TearDown();
    }

    // Sends the end mark and waits until both routers have it; then the
    // commands (other than 13 and the mark's) each heard carrying the serial.
    std::vector<std::vector<uint16_t>> HeardAfterMark()
    {
        CDiscoMsg marker;
        marker.SetSerialNumber(kMarkerSerial);
        marker.SetCommand(kMarkerCommand);
        EXPECT_TRUE(disco->SendOnTo(marker.Bytes(), CDiscoMsg::kSize, IPv4(NetU32::FromOctets(255, 255, 255, 255))));
        std::vector<std::vector<uint16_t>> heard(2);
        for (size_t i = 0; i < 2; ++i) {
            routersim::RouterSimulator& simulator = *simulators[i];
            const size_t seen = marks[i];
            auto marked = [&simulator, seen] {
                size_t count = 0;
                for (const routersim::ReceivedRecord& record : simulator.ReceivedRecords())
                    count += CDiscoMsg::View(record.bytes.data()).GetCommand() == kMarkerCommand ? 1 : 0;
                return count > seen;
            };
            EXPECT_TRUE(simulator.WaitFor(marked, 30000ms)) << "router " << i << " heard no mark";
            const std::vector<routersim::ReceivedRecord> records = simulator.ReceivedRecords();
            for (size_t r = read[i]; r < records.size(); ++r) {
                const CDiscoMsg& record = CDiscoMsg::View(records[r].bytes.data());
                if (record.GetCommand() != kMarkerCommand && record.GetSerialNumber() == kSerials[i])
                    heard[i].push_back(record.GetCommand());
            }
            marks[i] = 0;
            for (const routersim::ReceivedRecord& record : records)
                marks[i] += CDiscoMsg::View(record.bytes.data()).GetCommand() == kMarkerCommand ? 1 : 0;
            read[i] = records.size();
        }
        return heard;
    }

    nettest::NetNamespace ns;
    CDiscoMsg saved;
    bool wasLive = false;
    std::unique_ptr<CDisco> disco;
    std::unique_ptr<CRouterOperations> operations;
    std::vector<std::unique_ptr<routersim::RouterSimulator>> simulators;
    size_t marks[2] = {0, 0};
    size_t read[2] = {0, 0};
};

TEST_F(RouterOperationsNetTest, EachRouterHearsItsOwnRecordWithTheCommandOnce)
{
    struct Case {
        const char* name;
        int32_t command;
        uint16_t number;
        bool offline;
        bool mainFrame;
    };
    const Case cases[] = {
        {"restart with the boot loader", 51862, 62, true, true},
        {"erase the data flash", 51863, 25, true, true},
        {"erase the filing system", 51864, 53, true, true},
        {"switch the firmware bank", 51869, 64, true, true},
        {"start profiling", 51925, 113, true, true},
        {"stop identifying", 51602, 88, false, true},
        {"identify without a main frame", 51605, 27, false, false},
    };
    GetApplicationState().SetUserMode(CRouterOperations::kBankSwitchLevel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& router : routers)
            router->SetIntegrity(4);
        host = FakeRouterOperationsHost();
        host.mainFrame = c.mainFrame;
        std::vector<CXNode*> selected = Nodes();
        operations->OnRoutersCommand(selected, c.command);
        const std::vector<std::vector<uint16_t>> heard = HeardAfterMark();
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(heard[i], std::vector<uint16_t>{c.number}) << "router " << i;
            EXPECT_EQ(routers[i]->GetIntegrity(), c.offline ? 0 : 4) << "router " << i;
        }
    }
}

TEST_F(RouterOperationsNetTest, TheEraseIsAnnouncedAndARouterWithBit4IsFollowedByThePause)
{
    GetApplicationState().SetUserMode(CRouterOperations::kEraseLevel);
    routers[0]->ChangeDiscoMsg([](CDiscoMsg& record) { return record.GetBSPFlags().SetBit4(true); }, false);
    std::vector<CXNode*> selected = Nodes();
    operations->OnRoutersCommand(selected, 51863);
    const std::vector<std::vector<uint16_t>> heard = HeardAfterMark();
    EXPECT_EQ(heard[0], std::vector<uint16_t>{25});
    EXPECT_EQ(heard[1], std::vector<uint16_t>{25});
    EXPECT_EQ(Notified(25), 2);
    EXPECT_EQ(host.waits, std::vector<uint32_t>{300});
}

TEST_F(RouterOperationsNetTest, ARefusedLevelOrANoSendsNothing)
{
    struct Case {
        const char* name;
        int32_t command;
        uint32_t userMode;
        bool grant;
        int32_t answer;
    };
    const Case cases[] = {
        {"erase, access refused", 51863, CRouterOperations::kEraseLevel, false, 6},
        {"erase, No", 51863, CRouterOperations::kEraseLevel, true, 7},
        {"restart below the level", 51862, CRouterOperations::kEraseLevel - 1, true, 6},
        {"bank switch below the level", 51869, CRouterOperations::kBankSwitchLevel - 1, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = FakeRouterOperationsHost();
        host.grant = c.grant;
        host.answers = {c.answer};
        GetApplicationState().SetUserMode(c.userMode);
        std::vector<CXNode*> selected = Nodes();
        operations->OnRoutersCommand(selected, c.command);
        const std::vector<std::vector<uint16_t>> heard = HeardAfterMark();
        EXPECT_TRUE(heard[0].empty());
        EXPECT_TRUE(heard[1].empty());
        EXPECT_EQ(routers[0]->GetIntegrity(), 4);
        EXPECT_EQ(Notified(25), 0);
    }
}

TEST_F(RouterOperationsNetTest, AFailedSendIsLoggedAndMarksNone)
{
    GetApplicationState().SetUserMode(CRouterOperations::kEraseLevel);
    CDisco unopened; // its sockets were never made
    CRouterOperations failing(host, unopened);
    const size_t before = LinesContaining("Failed to send disco configuration message").size();
    std::vector<CXNode*> selected = Nodes();
    failing.OnRoutersCommand(selected, 51864);
    EXPECT_EQ(LinesContaining("Failed to send disco configuration message").size() - before, 2u);
    const std::vector<std::vector<uint16_t>> heard = HeardAfterMark();
    EXPECT_TRUE(heard[0].empty());
    EXPECT_TRUE(heard[1].empty());
    EXPECT_EQ(routers[0]->GetIntegrity(), 4);
    EXPECT_EQ(routers[1]->GetIntegrity(), 4);
}

} // namespace
