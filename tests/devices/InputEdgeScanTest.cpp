// The input registers of the switch-input devices and their scan: how edges
// are recorded, that releases go before presses and one edge is handled per
// transmit step, that edges of inputs that are no contacts are dropped, and
// that an edge asks the subnet to serve the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/InputEdgeScan.h"
#include "devices/MiniInputUnitDE.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

// The mini input unit as the bed builds it.
class Mini : public CMiniInputUnitDE {
public:
    Mini(uint32_t subFamily, uint32_t id, const CEntity* info) : CMiniInputUnitDE(CProductId(subFamily, 0), id, info) {}
};

using Bed = modeltest::ControlDeviceBed<Mini>;
using Frame = devicetest::FakeDaliSubnet::Frame;
using modeltest::Same;

class InputEdgeScanTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
};

// Inputs 0-3 contacts, input n's closing record GO TO SCENE n to device 10
// and its opening record GO TO SCENE 8 + n to device 11.
void MakeContacts(Bed& bed)
{
    for (uint32_t input = 0; input < 4; ++input) {
        ASSERT_TRUE(bed.device->SetInputType(input, 0, false));
        bed.SetRecord(input, {0x00, 0, 21, static_cast<uint8_t>(16 + input), 0, 0});
        bed.SetRecord(input + 8, {0x00, 0, 23, static_cast<uint8_t>(24 + input), 0, 0});
    }
}

Frame Scene(uint8_t address, uint8_t scene)
{
    return {0x50, address, static_cast<uint16_t>(16 + scene)};
}

TEST_F(InputEdgeScanTest, AnEdgeSetsItsPressedOrReleasedBitAndTheInputStateAndInputsPastEightAreRefused)
{
    struct Step {
        uint32_t input;
        uint32_t inactive;
        bool accepted;
        uint8_t pressed, released, states;
    };
    const Step steps[] = {
        {2, 0, true, 0x04, 0x00, 0x04},
        {7, 0, true, 0x84, 0x00, 0x84},
        // Any value other than 0 is an opening.
        {2, 5, true, 0x84, 0x04, 0x80},
        {2, 0, true, 0x84, 0x04, 0x84},
        {0, 1, true, 0x84, 0x05, 0x84},
        {8, 0, false, 0x84, 0x05, 0x84},
        {40, 1, false, 0x84, 0x05, 0x84},
    };
    CInputEdgeScan edges;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "input " << s.input << " inactive " << s.inactive);
        EXPECT_EQ(edges.RecordEdge(s.input, s.inactive), s.accepted);
        EXPECT_EQ(edges.GetPressedEdges(), s.pressed);
        EXPECT_EQ(edges.GetReleasedEdges(), s.released);
        EXPECT_EQ(edges.GetInputStates(), s.states);
    }
    EXPECT_TRUE(edges.IsActive(7));
    EXPECT_FALSE(edges.IsActive(0));
    EXPECT_FALSE(edges.IsActive(8));
}

TEST_F(InputEdgeScanTest, TheDisplayCodeFollowsTheTypeAndTheInputsState)
{
    CInputEdgeScan edges;
    edges.RecordEdge(1, 0);
    struct Case {
        uint32_t type;
        uint32_t input;
        uint32_t mode;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {2, 0, 4}, {2, 1, 5}, {3, 0, 3}, {3, 1, 3},
                          {1, 0, 2}, {1, 1, 2}, {4, 1, 2}, {9, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " input " << c.input);
        EXPECT_EQ(edges.GetInputMode(c.type, c.input), c.mode);
    }
}

TEST_F(InputEdgeScanTest, ReleasesGoBeforePressesAndEachTransmitStepTakesOneEdge)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    MakeContacts(bed);
    bed.device->SetInputState(0, 0);
    bed.device->SetInputState(1, 1);
    bed.device->SetInputState(3, 1);

    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {Scene(23, 9)}));
    bed.Echo();
    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {Scene(23, 11)}));
    bed.Echo();
    // The releases are done: now the press.
    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {Scene(21, 0)}));
    bed.Echo();
    EXPECT_FALSE(bed.device->ServiceTimer());
    EXPECT_EQ(bed.device->Edges().GetPressedEdges(), 0);
    EXPECT_EQ(bed.device->Edges().GetReleasedEdges(), 0);
    EXPECT_EQ(bed.device->Edges().GetInputStates(), 0x01);
}

TEST_F(InputEdgeScanTest, AnEdgeOfAnInputThatIsNoContactIsDroppedAndTheScanGoesOnInTheSameStep)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    MakeContacts(bed);
    // Input 1 unused (type 1), input 4 not present (type 4).
    ASSERT_TRUE(bed.device->SetInputType(1, 1, false));
    bed.SetRecord(1, {0x00, 0, 21, 17, 0, 0});
    ASSERT_EQ(bed.device->GetInputType(1), 1u);
    ASSERT_EQ(bed.device->GetInputType(4), 4u);
    bed.device->SetInputState(1, 0);
    bed.device->SetInputState(4, 0);
    bed.device->SetInputState(2, 0);

    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {Scene(21, 2)}));
    EXPECT_EQ(bed.device->Edges().GetPressedEdges(), 0x10);
    bed.Echo();
    EXPECT_FALSE(bed.device->ServiceTimer());
    EXPECT_TRUE(bed.Sent().empty());
    EXPECT_EQ(bed.device->Edges().GetPressedEdges(), 0);
}

TEST_F(InputEdgeScanTest, ARefusedEdgeIsLostAndTheScanGoesOnToTheNextEvenPastTheReleases)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    MakeContacts(bed);
    // An empty record, and a record whose target the maker's disable command disabled.
    bed.SetRecord(0, {0x07, 0, 21, 16, 0, 0});
    bed.SetRecord(1, {0x00, 0, 0x83, 17, 0, 0x02});
    bed.SetRecord(11, {0x07, 0, 23, 27, 0, 0});
    bed.Frame(0x83, 0x8A, true);
    ASSERT_FALSE(bed.device->ExecuteKeyAction(1));
    bed.device->SetInputState(0, 0);
    bed.device->SetInputState(1, 0);
    bed.device->SetInputState(2, 0);
    bed.device->SetInputState(3, 1);

    // The release of input 3 and the presses of inputs 0 and 1 send nothing:
    // the first step sends the press of input 2.
    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {Scene(21, 2)}));
    EXPECT_EQ(bed.device->Edges().GetPressedEdges(), 0);
    EXPECT_EQ(bed.device->Edges().GetReleasedEdges(), 0);
    bed.Echo();
    EXPECT_FALSE(bed.device->ServiceTimer());

    // Enabled again, the input acts on its next edge.
    bed.Frame(0x83, 0x8B, true);
    bed.device->SetInputState(1, 0);
    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {Scene(0x83, 1)}));
}

TEST_F(InputEdgeScanTest, EdgesThatSendNothingLeaveNoEdgeBehindForTheLineEngine)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    MakeContacts(bed);
    ASSERT_TRUE(bed.device->SetInputType(1, 1, false));
    // The opening of an unused input, then a closing: the line engine's turn sends the closing.
    bed.device->SetInputState(1, 1);
    bed.device->SetInputState(2, 0);
    EXPECT_TRUE(bed.device->CreateNextTransaction());
    EXPECT_TRUE(Same(bed.Sent(), {Scene(21, 2)}));
    bed.Drain();
    EXPECT_EQ(bed.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
}

TEST_F(InputEdgeScanTest, AnEdgeAsksTheSubnetOnceAndWithoutASubnetOrForAnInputPastEightNothingIsQueued)
{
    Bed bed(CMiniInputUnitDE::kSubFamily);
    bed.device->SetInputState(0, 0);
    bed.device->SetInputState(1, 0);
    ASSERT_EQ(bed.Subnet().queued.size(), 1u);
    EXPECT_EQ(bed.Subnet().queued[0].shortAddress, Bed::kId);
    EXPECT_NE(bed.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);

    bed.device->SetInputState(9, 0);
    EXPECT_EQ(bed.Subnet().queued.size(), 1u);
    EXPECT_FALSE(LinesContaining("input 9 is no input of the device").empty());

    Mini lone(CMiniInputUnitDE::kSubFamily, 7, GetNodeFactory().GetProductInfoBySubFamily(CMiniInputUnitDE::kSubFamily));
    const size_t asserts = LinesContaining("Assert in file BaseDaliDE").size();
    lone.SetInputState(3, 0);
    EXPECT_EQ(LinesContaining("Assert in file BaseDaliDE").size(), asserts + 1);
    EXPECT_TRUE(lone.Edges().IsActive(3));
    EXPECT_EQ(lone.GetPendingWork(), 0u);
}

} // namespace
