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

constexpr unsigned kStatusField = 10;
constexpr uint32_t kStatusMissing = 0x4;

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
    uint32_t ungrouped = 0;
    CXNode* device = nullptr;
    for (CDaliSubnet* line : DaliLines(*design)) {
        for (CXNode* child : DevicesOf(*line)) {
            ungrouped += child->IsUngrouped() ? 1 : 0;
            if (device == nullptr && child->GetFieldLength(kStatusField) >= 4)
                device = child;
        }
    }
    ASSERT_NE(device, nullptr) << "the sample has DALI devices";

    SystemStats before;
    design->GetSystemStats(before);
    EXPECT_EQ(before.CountA, 0u) << "no device of the sample is missing";
    EXPECT_EQ(before.CountC, ungrouped);

    const uint32_t status = device->GetNodeData()->GetFieldU32(kStatusField, 0);
    device->GetNodeData()->SetFieldU32(kStatusField, 0, status | kStatusMissing, false);
    SystemStats after;
    design->GetSystemStats(after);
    EXPECT_EQ(after.CountA, 1u) << "the missing device";
    EXPECT_EQ(after.CountC, ungrouped);
}

TEST_F(LoadSummaryTest, SimulationReachesEveryDaliLineOfTheRouter)
{
    const std::vector<CDaliSubnet*> lines = DaliLines(*design);
    ASSERT_FALSE(lines.empty());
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
                CCSLockGuard system(&CXNode::GetGlobalLock(), "container");
                CCSLockGuard node(routings->GetLock(), "container");
                rebuild(routings);
            }
            rebuilds.fetch_add(1, std::memory_order_release);
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return rebuilds.load(std::memory_order_acquire) > 0; }));
    for (int i = 0; i < 20; ++i) {
        SystemStats stats;
        design->GetSystemStats(stats);
        EXPECT_EQ(stats.CountF, 0u) << "the sample's routing entries form no circle";
    }
    rebuilding.store(false, std::memory_order_release);
    container.join();
}

} // namespace
