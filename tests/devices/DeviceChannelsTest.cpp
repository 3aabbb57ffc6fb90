/*
 * Checks which devices a channel walk from the root of a small device tree returns for a given
 * filter. The fixture builds the tree anew for each test, so deleting a subnet in one test leaves
 * the other untouched. A test fills a ChannelFilter, passes it to Walk, and compares the returned
 * text of sorted ids with the expected one. The first test runs a table of flag, scene, level,
 * node and mask combinations; the second repeats a walk after the filter's node has been deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "model/ChannelFilter.h"
#include "tests/support/DeviceTestBed.h"

using devicetest::DeviceTestBed;
using devicetest::RecordingDevice;

namespace {

constexpr uint16_t kGroup = 5;
// The upper 16 bits carry the group and the lower 16 the block and scene, so group 5 gives
// 0x00050000.
constexpr uint32_t kSceneZeroOfGroup = (uint32_t{kGroup} << 16) | 0x0000; // block 0, scene 0
constexpr uint32_t kSceneZeroUngrouped = 0x0000;
constexpr uint32_t kSceneZeroBroadcast = 0xFFFF0000; // the group of every device

// root -> router -> subnet A (ids 11-16) and subnet B (id 21): loads in group
// 5 and ungrouped, a device that is no load and a load without level
// parameters, each with a level, none or a pending level in scene 0.
class DeviceChannelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::RegisterStandInProducts();
        bed = std::make_unique<DeviceTestBed>();
        subnetA = bed->subnet;
        bed->device->PutSceneEntry(0, 51202);
        grouped = bed->device; // id 8
        grouped->SetGroupMemberEx(kGroup, true);
        grouped->PutSceneEntry(0, 1000);
        pending = bed->AddDevice(11);
        pending->SetGroupMemberEx(kGroup, true);
        pending->PutSceneEntry(0, 51202);
        // The stored 51202 alone would not count as a level, as device 21 shows; the pending scene
        // is what keeps id 11 in the level cases.
        pending->SetPendingScene(25600, ColourValue());
        ungrouped = bed->AddDevice(12);
        // 51201 is the highest stored value that still counts as a level, so this device tests the
        // boundary.
        ungrouped->PutSceneEntry(0, 51201);
        notLoad = bed->AddDevice(13, false);
        // Membership in the group leaves being no load as the reason this device is missing from
        // the group cases.
        notLoad->SetGroupMemberEx(kGroup, true);
        noParameters = bed->AddDevice(14);
        noParameters->levelParameters = false;
        noParameters->SetGroupMemberEx(kGroup, true);
        subnetB = bed->tree.Add(bed->tree.router, std::make_unique<standin::Branch>(4, standin::kDaliSubnetKind));
        other = bed->tree.Add(subnetB, std::make_unique<RecordingDevice>(21));
        other->SetGroupMemberEx(kGroup, true);
        other->PutSceneEntry(0, 51202);
    }

    std::string Walk(const CXNode& from, const ChannelFilter& filter, uint32_t mask = 0)
    {
        std::vector<CXNode*> list;
        const uint32_t count = from.GetChannels(list, filter, mask);
        EXPECT_EQ(count, list.size()) << "the answer counts what was added";
        std::vector<uint32_t> ids;
        for (const CXNode* node : list)
            ids.push_back(node->GetID());
        // Sorting the numbers before they become text makes the result independent of the walk's
        // order and puts 8 before 11.
        std::sort(ids.begin(), ids.end());
        std::string text;
        for (const uint32_t id : ids)
            text += (text.empty() ? "" : " ") + std::to_string(id);
        return text;
    }

    // The bed owns the tree; the raw pointers below only refer to nodes in it and are valid while
    // those nodes exist.
    std::unique_ptr<DeviceTestBed> bed;
    CXParent* subnetA = nullptr;
    CXParent* subnetB = nullptr;
    RecordingDevice* grouped = nullptr;
    RecordingDevice* pending = nullptr;
    RecordingDevice* ungrouped = nullptr;
    RecordingDevice* notLoad = nullptr;
    RecordingDevice* noParameters = nullptr;
    RecordingDevice* other = nullptr;
};

TEST_F(DeviceChannelsTest, TheFilterCopyChoosesTheLoadsOfTheWholeSystem)
{
    struct Case {
        const char* what;
        uint16_t flags;
        uint32_t scene;
        bool onlyWithLevel;
        bool nodeIsSubnetA;
        uint32_t mask;
        const char* ids;
    };
    const uint16_t byGroup = ChannelFilter::FilterByGroup;
    const uint16_t byNode = ChannelFilter::FilterByNode;
    const Case cases[] = {
        {"no filter: every load with level parameters", 0, kSceneZeroOfGroup, false, false, 0, "8 11 12 21"},
        {"by group: the group's loads on every subnet", byGroup, kSceneZeroOfGroup, false, false, 0, "8 11 21"},
        {"by group 0: the loads in no group", byGroup, kSceneZeroUngrouped, false, false, 0, "12"},
        {"by the broadcast group: every load", byGroup, kSceneZeroBroadcast, false, false, 0, "8 11 12 21"},
        {"by the broadcast group with a level", byGroup, kSceneZeroBroadcast, true, false, 0, "8 11 12"},
        {"by node and the broadcast group", byNode | byGroup, kSceneZeroBroadcast, false, true, 0, "8 11 12"},
        {"with a level: stored at most 51201, or pending", byGroup, kSceneZeroOfGroup, true, false, 0, "8 11"},
        {"with a level, no group filter: 51201 counts", 0, kSceneZeroOfGroup, true, false, 0, "8 11 12"},
        {"by node: the other subnet is skipped", byNode | byGroup, kSceneZeroOfGroup, false, true, 0, "8 11"},
        {"by node alone: every load below it", byNode, kSceneZeroOfGroup, true, true, 0, "8 11 12"},
        {"by node without a node: the root skips nothing", byNode, kSceneZeroOfGroup, false, false, 0,
         "8 11 12 21"},
        {"a status mask no load shares", 0, kSceneZeroOfGroup, false, false, 0x1, ""},
    };
    // For the broadcast group with a level, the four loads 8, 11, 12 and 21 shrink to three: 8
    // stores 1000, 12 stores 51201 and 11 has a pending scene, while 21 has only its stored 51202.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelFilter filter;
        filter.filterFlags = c.flags;
        filter.sceneContext = c.scene;
        filter.onlyWithLevel = c.onlyWithLevel ? 1 : 0;
        // Rows that set the node flag without subnet A pass a null node, which must not narrow the
        // walk.
        filter.filterNode = c.nodeIsSubnetA ? subnetA : nullptr;
        EXPECT_EQ(Walk(*bed->tree.root, filter, c.mask), c.ids);
    }
}

// A filter node no longer registered skips nothing: the walk never trusts
// the pointer it was given.
TEST_F(DeviceChannelsTest, AFilterNodeThatIsGoneSkipsNothing)
{
    ChannelFilter filter;
    filter.filterFlags = ChannelFilter::FilterByNode | ChannelFilter::FilterByGroup;
    filter.sceneContext = kSceneZeroOfGroup;
    filter.filterNode = subnetB;
    // With subnet B still in the tree, the node filter narrows group 5 to id 21, which proves that
    // the filter works before the deletion.
    EXPECT_EQ(Walk(*bed->tree.root, filter), "21");
    // The filter keeps the old address of subnet B on purpose. Afterwards the group filter still
    // applies, so 12 stays out, and 21 has gone with its subnet, which leaves 8 and 11.
    ASSERT_TRUE(bed->tree.router->DeleteChildByID(4, 0));
    other = nullptr;
    EXPECT_EQ(Walk(*bed->tree.root, filter), "8 11");
}

} // namespace
