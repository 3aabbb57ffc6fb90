// The generated logic at work: once applied, a recall on an area's target
// group (what the area's moved keys send) is routed by the local router to
// the groups the area model joins, under the partition's condition for rooms.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <rapidjson/document.h>

#include "logic/Conditions.h"
#include "logic/XEventBase.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMsg.h"
#include "system/XDomain.h"
#include "model/WfmAction.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MessageWords.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"
#include "ui/wizards/Wizard.h"

namespace {

// A key's scene recall: action code 14.
constexpr uint8_t kCallScene = 14;
// The group whose last scene the completed partition condition reads.
constexpr uint16_t kPartitionSensor = 50;

class WizardLogicRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        routingtest::LastScenes().clear();
        SetGroupLastSceneQuery(&routingtest::LastSceneStandIn);
        bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
        routings = bed.Routings();
        // This program runs the router: its container routes.
        routings->SetFlag(CXNode::Design, true);
        CXEventBase::SetNextWakeUp(CXEventBase::kNoWakeUp);
    }
    void TearDown() override { SetGroupLastSceneQuery(nullptr); }

    // The groups whose lights a recall of scene 1 on the group calls, through
    // the routing entries (the tell-back messages left aside).
    std::set<uint32_t> Reached(uint16_t group)
    {
        bed.ClearSent();
        WfmAction record;
        record.SetScene(BigSceneType(group, 0, 0, kCallScene).Word());
        record.SetRoutable(true);
        NodeMessage message(*routings, SysXAction, 14, record.Bytes(), WfmAction::kSize);
        EXPECT_TRUE(message.ok);
        if (message.ok)
            routings->MessageFromQ(message.msg, nullptr);
        std::set<uint32_t> groups;
        for (const standin::CapturedMessage& sent : bed.tree.root->sent) {
            routingtest::DecodedMessage decoded;
            if (sent.queued && routingtest::Decode(sent, decoded) && decoded.hasOperation &&
                decoded.command == SysXCallSceneLastTP && decoded.group)
                groups.insert(decoded.groupNumber);
        }
        return groups;
    }

    CaptureLogFirst logFirst;
    ManualClock clock;
    conditionstest::ConditionsBed bed;
    CXEvents* routings = nullptr;
};

TEST_F(WizardLogicRunTest, AStairwellFloorsKeyReachesTheFloorsBesideIt)
{
    CWizard wizard("stairwell");
    wizard.m_AreaModel.m_Kind = AreaStairwell;
    wizard.m_AreaModel.m_StartingGroup = 10;
    wizard.m_AreaModel.m_Prefix = "P";
    wizard.m_AreaModel.AddLink(1, 2, -1, false);
    wizard.m_AreaModel.AddLink(2, 3, -1, false);
    wizard.Generate();
    wizard.Apply(false);
    const std::set<uint32_t> fromFloor2 = Reached(12);
    EXPECT_EQ(fromFloor2.count(1), 1u);
    EXPECT_EQ(fromFloor2.count(2), 1u);
    EXPECT_EQ(fromFloor2.count(3), 1u);
    const std::set<uint32_t> fromFloor1 = Reached(11);
    EXPECT_EQ(fromFloor1.count(1), 1u);
    EXPECT_EQ(fromFloor1.count(2), 1u);
    EXPECT_EQ(fromFloor1.count(3), 0u);
}

TEST_F(WizardLogicRunTest, ARoomsKeyReachesTheNextRoomOnlyWhileThePartitionIsOpen)
{
    CWizard wizard("rooms");
    wizard.m_AreaModel.m_Kind = AreaRoomPartition;
    wizard.m_AreaModel.m_StartingGroup = 100;
    wizard.m_AreaModel.m_Prefix = "P";
    wizard.m_AreaModel.AddLink(11, 12, -1, false);
    wizard.Generate();
    // The user completes the partition condition: open while the partition
    // sensor's group last recalled scene 1.
    rapidjson::Value& term = wizard.m_ConditionsDocument["operations"][0]["children"][0];
    term["action"]["G"].SetUint(kPartitionSensor);
    wizard.Apply(false);
    ASSERT_EQ(bed.conditions->GetChildCount(), 1u);

    routingtest::LastScenes()[{kPartitionSensor, 0}] = 0;
    const std::set<uint32_t> open = Reached(111);
    EXPECT_EQ(open.count(11), 1u);
    EXPECT_EQ(open.count(12), 1u);

    routingtest::LastScenes()[{kPartitionSensor, 0}] = 3;
    const std::set<uint32_t> closed = Reached(111);
    EXPECT_EQ(closed.count(11), 1u);
    EXPECT_EQ(closed.count(12), 0u);
}

} // namespace
