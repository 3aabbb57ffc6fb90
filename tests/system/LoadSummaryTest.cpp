// What the routers of the sample design give the load summary, and what their
// simulation switch does to their DALI lines.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/NodeData.h"
#include "settings/UserNotification.h"
#include "subnets/DaliSubnet.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/support/WaitUntil.h"

namespace {

// Compares the load summary of the sample design with numbers the tests count themselves by
// walking routers, their DALI lines and the devices on them. One test then changes two devices and
// expects exactly the matching counters to move, and another switches simulation at the routers
// and looks at the lines. The last test takes summaries while a second thread rebuilds the routing
// maps, so the locks and their order matter there.
constexpr unsigned kStatusField = 10;
constexpr uint32_t kStatusMissing = 0x4;
constexpr uint32_t kStatusBit3 = 1u << 3;
constexpr uint32_t kStatusBit26 = 1u << 26;

// Looks at the direct children of each router and skips those that are not DALI lines. The
// pointers are borrowed from the design's tree.
std::vector<CDaliSubnet*> DaliLines(const CSysXRoot& root)
{
    std::vector<CDaliSubnet*> lines;
    for (CXDomain* router : root.GetRouters()) {
        std::vector<CXNode*> children;
        router->GetChildren(children);
        for (CXNode* child : children) {
            if (auto* line = dynamic_cast<CDaliSubnet*>(child))
                lines.push_back(line);
        }
    }
    return lines;
}

std::vector<CXNode*> DevicesOf(CDaliSubnet& line)
{
    std::vector<CXNode*> devices;
    line.GetChildren(devices);
    return devices;
}

class LoadSummaryTest : public SampleDesignTest {};

TEST_F(LoadSummaryTest, TheLinesCountTheirDevicesIntoTheSummary)
{
    uint32_t devices = 0;
    uint32_t ungrouped = 0;
    uint32_t status3 = 0;
    uint32_t status26 = 0;
    CXNode* device = nullptr;
    CXNode* second = nullptr;
    for (CDaliSubnet* line : DaliLines(*design)) {
        for (CXNode* child : DevicesOf(*line)) {
            ++devices;
            ungrouped += child->IsUngrouped() ? 1 : 0;
            status3 += (child->GetNodeStatus() & kStatusBit3) != 0 ? 1 : 0;
            status26 += (child->GetNodeStatus() & kStatusBit26) != 0 ? 1 : 0;
            // The test writes a 32-bit value into this field later, so only devices with at least
            // four bytes of it qualify. The first two found are kept.
            if (child->GetFieldLength(kStatusField) < 4)
                continue;
            if (device == nullptr)
                device = child;
            else if (second == nullptr)
                second = child;
        }
    }
    // The second is filled only after the first, so this check covers both pointers.
    ASSERT_NE(second, nullptr) << "the sample has DALI devices";

    SystemStats before;
    design->GetSystemStats(before);
    EXPECT_EQ(before.Devices, devices);
    EXPECT_EQ(before.CountA, 0u) << "no device of the sample is missing";
    EXPECT_EQ(before.CountC, ungrouped);
    EXPECT_EQ(before.Status3Devices, status3);
    EXPECT_EQ(before.Status26Devices, status26);

    const uint32_t status = device->GetNodeData()->GetFieldU32(kStatusField, 0);
    // The missing flag is added to the value just read, so the device's other status bits stay as
    // they were.
    device->GetNodeData()->SetFieldU32(kStatusField, 0, status | kStatusMissing, false);
    // Both bits must be clear beforehand. A bit that was already set would leave its counter
    // unchanged, and the + 1 below would not hold.
    ASSERT_EQ(device->GetNodeStatus() & kStatusBit3, 0u);
    ASSERT_EQ(second->GetNodeStatus() & kStatusBit26, 0u);
    device->SetNodeStatus(kStatusBit3, 2);
    second->SetNodeStatus(kStatusBit26, 2);
    SystemStats after;
    design->GetSystemStats(after);
    // A missing device still counts as a device, so the total stays the same while CountA rises.
    EXPECT_EQ(after.Devices, devices);
    EXPECT_EQ(after.CountA, 1u) << "the missing device";
    EXPECT_EQ(after.CountC, ungrouped);
    EXPECT_EQ(after.Status3Devices, status3 + 1);
    EXPECT_EQ(after.Status26Devices, status26 + 1);
}

TEST_F(LoadSummaryTest, SimulationReachesEveryDaliLineOfTheRouter)
{
    const std::vector<CDaliSubnet*> lines = DaliLines(*design);
    ASSERT_FALSE(lines.empty());
    // On comes first, so the second round proves that switching off undoes it, and the lines end
    // up not simulated.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        for (CXDomain* router : design->GetRouters())
            router->Simulate(on ? 1 : 0, 0);
        for (CDaliSubnet* line : lines)
            EXPECT_EQ(line->GetSimulateDevices(), on);
    }
}

// The summary of a load is made while the routing container's thread, just
// started, rebuilds its routing maps under the global lock and its own: the
// summary reads the maps under the same locks, never while they are rebuilt.
TEST_F(LoadSummaryTest, TheSummaryReadsTheRoutingMapsWhileTheContainersThreadRebuildsThem)
{
    CXParent* routings = design->GetLocalDomain()->GetRoutingsContainer();
    ASSERT_NE(routings, nullptr);
    const auto rebuild = CSysXRoot::GetDesignServices().rebuildTriggerMaps;
    ASSERT_NE(rebuild, nullptr);
    std::atomic<bool> rebuilding{true};
    std::atomic<int> rebuilds{0};
    std::thread container([&] {
        while (rebuilding.load(std::memory_order_acquire)) {
            {
                // The global lock is taken before the container's own. The inner block frees both
                // before the round is counted, which lets the summary in between two rebuilds.
                CCSLockGuard system(&CXNode::GetGlobalLock(), "container");
                CCSLockGuard node(routings->GetLock(), "container");
                rebuild(routings);
            }
            rebuilds.fetch_add(1, std::memory_order_release);
        }
    });
    // Waits for one finished rebuild, so the thread is known to be running. The checks from here
    // to the join must not be fatal ones: leaving the test early would destroy a joinable thread,
    // and that ends the program.
    EXPECT_TRUE(WaitUntil([&] { return rebuilds.load(std::memory_order_acquire) > 0; }));
    for (int i = 0; i < 20; ++i) {
        SystemStats stats;
        design->GetSystemStats(stats);
        EXPECT_EQ(stats.CountF, 0u) << "the sample's routing entries form no circle";
    }
    rebuilding.store(false, std::memory_order_release);
    // The thread uses local variables by reference, so it has to finish before they go out of
    // scope.
    container.join();
}

} // namespace
