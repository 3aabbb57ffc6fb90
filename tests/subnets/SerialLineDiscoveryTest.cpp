// A line on a serial port as the stand-alone program runs it: its thread
// starts the engine behind a pseudo-terminal with the simulated bus, the
// background poll finds fresh gear at the end of its first pass over the
// addresses, and a discovery asked for from another thread runs on the line's
// own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "foundation/CSLockGuard.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "subnets/OperationDiscover.h"
#include "subnets/Win32DaliSubnet.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/PtyDaliInterface.h"
#include "tests/support/SimDaliLine.h"
#include "tests/support/StandInNodes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using simdali::PtyDaliInterface;
using simdali::SimDaliGear;
using simdali::SimDaliLine;

// Sample data: the LED kind of the test catalogue, with the simulated gear's GTIN.
constexpr uint32_t kLedKind = 89;
constexpr uint64_t kLedGtin = 0x0123456789AB;

CXNode* MakeLoad(uint32_t subFamily, uint32_t id, bool, const CEntity* info)
{
    return new CDaliGenericDE(subFamily, id, info);
}

bool Eventually(const std::function<bool()>& condition, std::chrono::seconds within = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class SerialLineDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LetThrough(DF_SUBNETS, DL_DETAIL);
        standin::RegisterStandInProducts();
        CNodeFactory& factory = GetNodeFactory();
        factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(
            CProductId(kLedKind, kLedGtin), 161, "Test load", 2.0, uint16_t{1}, 0, 0, 0.0, 85, 1, 0.0,
            std::vector<ColourPoint>{}, std::nan(""), std::nan(""), 0.0));
        factory.RegisterConstructor(kLedKind, MakeLoad);
        tree = std::make_unique<standin::StandInTree>();
        line = tree->Add(tree->router,
                         std::make_unique<CWin32DaliSubnet>(0, CWin32DaliSubnet::kCommPort, pty.PortName()));
        ASSERT_TRUE(pty.IsOpen());
    }
    void TearDown() override
    {
        Stop();
        tree.reset();
        GetNodeFactory().ClearForTests();
    }
    void Stop()
    {
        if (line != nullptr) {
            line->KillThreadAndEvents();
            line->Disconnect();
        }
    }

    // Runs the call on the line's queue thread and waits for it.
    void OnLine(const std::function<void()>& call)
    {
        std::promise<void> done;
        ASSERT_TRUE(line->PostCall([&] {
            call();
            done.set_value();
        }));
        done.get_future().wait();
    }
    // The line has taken the interface's status and, its line powered, no longer counts as missing.
    bool ComeUp()
    {
        const Bytes start(CDaliSubnet::kStartCommand.begin(), CDaliSubnet::kStartCommand.end());
        if (!pty.WaitForPacket([&](const Bytes& packet) { return packet == start; }))
            return false;
        // The line marks itself starting just after the command is written.
        OnLine([] {});
        // The line-power message resets the driver: sent while a packet is out,
        // that packet's late answer would be taken for the next one's.
        if (!WaitIdle())
            return false;
        pty.SetLinePower(true);
        return Eventually([&] {
            uint32_t status = CDaliSubnet::kStatusMissing;
            OnLine([&] { status = line->CXNode::GetNodeStatus(); });
            return (status & CDaliSubnet::kStatusMissing) == 0;
        });
    }
    // Nothing is under way on the line: no work, no packet, the driver idle.
    bool WaitIdle()
    {
        return Eventually([&] {
            bool idle = false;
            OnLine([&] {
                idle = line->IsDriverIdle() && !line->IsPacketPending() && line->GetPendingCount() == 0 &&
                       line->GetCurrentAddress() == CDaliSubnet::kNoAddress && line->GetCurrentOperation() == nullptr &&
                       line->GetUnsentPackets() == 0;
            });
            return idle;
        });
    }
    bool AllGearAddressed()
    {
        bool addressed = true;
        pty.WithLine([&](SimDaliLine& bus) {
            for (const auto& gear : bus.Gear())
                addressed = addressed && gear->ShortAddress() != SimDaliGear::kMask;
        });
        return addressed;
    }
    uint32_t ChildCount()
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "SerialLineDiscoveryTest");
        CCSLockGuard node(line->GetLock(), "SerialLineDiscoveryTest");
        return line->GetChildCount();
    }

    CaptureLogFirst capture;
    SimDaliLine bus;
    PtyDaliInterface pty{&bus};
    std::unique_ptr<standin::StandInTree> tree;
    CWin32DaliSubnet* line = nullptr;
};

// The line's clock stands still. Time passes as the line's thread lives it:
// once the line has nothing under way, the clock moves on by the wait the
// thread asked for and the thread is woken as the end of that wait would.
TEST_F(SerialLineDiscoveryTest, FreshGearAreAddressedAtTheEndOfTheFirstPassAMinuteAfterTheStart)
{
    ManualClock clock;
    pty.WithLine([](SimDaliLine& l) {
        l.AddGear(11);
        l.AddGear(12);
    });
    ASSERT_EQ(line->OpenPort(pty.PortName()), CWin32DaliSubnet::kConnected);
    ASSERT_TRUE(ComeUp());

    // A pass steps through 64 addresses, one per poll tick of a second.
    constexpr uint64_t kGiveUpMs = 200000;
    uint64_t elapsedMs = 0;
    for (;;) {
        ASSERT_TRUE(WaitIdle()) << "at " << elapsedMs << " ms";
        if (AllGearAddressed() || elapsedMs >= kGiveUpMs)
            break;
        uint32_t timeOut = CXQueue::kNoTimeout;
        ASSERT_TRUE(Eventually([&] {
            timeOut = line->GetEventTimeOut();
            return timeOut != CXQueue::kNoTimeout;
        })) << "the line waits for its timer";
        const uint32_t waitMs = CXQueue::WaitMsFor(timeOut);
        clock.Advance(waitMs);
        elapsedMs += waitMs;
        OnLine([] {});
    }
    EXPECT_TRUE(AllGearAddressed()) << "not within " << elapsedMs << " ms";
    EXPECT_GE(elapsedMs, 64000u) << "the search waits for the end of the pass";
    EXPECT_LE(elapsedMs, 70000u);
    EXPECT_EQ(ChildCount(), 2u);
    Stop();
}

TEST_F(SerialLineDiscoveryTest, ADiscoveryAskedForFromAnotherThreadRunsOnTheLinesThread)
{
    // The interface stays silent: only the discovery asked for here starts.
    pty.SetSilent(true);
    ASSERT_EQ(line->OpenPort(pty.PortName()), CWin32DaliSubnet::kConnected);
    // While the line's thread starts its engine.
    line->DiscoverOnLine();
    ASSERT_TRUE(Eventually([&] { return !LinesContaining("Discover (Type 1)").empty(); }));
    OnLine([&] { EXPECT_NE(dynamic_cast<COperationDiscover*>(line->GetCurrentOperation()), nullptr); });
    Stop();
}

} // namespace
