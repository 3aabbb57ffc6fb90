// What the routers of the sample design give the load summary, and what their
// simulation switch does to their DALI lines.
#include <gtest/gtest.h>

#include <vector>

#include "model/NodeData.h"
#include "settings/UserNotification.h"
#include "subnets/DaliSubnet.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/SampleDesignTest.h"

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

} // namespace
