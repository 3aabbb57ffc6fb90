// The line's own short operations: a level with or without a colour, the
// physical selection, and the re-addressing that moves devices on the bus and
// then swaps them in the model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliGenericDE.h"
#include "devices/Operation.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "subnets/DaliSubnet.h"
#include "subnets/OperationPhysSelection.h"
#include "subnets/OperationReAddress.h"
#include "subnets/OperationSendLevel.h"
#include "tests/support/DeviceTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/SimLineSubnet.h"
#include "tests/support/StandInNodes.h"

using devicetest::FakeDaliSubnet;
using simdali::SimDaliGear;
using simdali::SimDaliLine;
using simdali::SimLineSubnet;

namespace {

using Frame = FakeDaliSubnet::Frame;

// One frame as the interface gets it: flags, address byte, data byte.
struct Sent {
    uint8_t flags;
    uint8_t address;
    uint8_t data;
    bool operator==(const Sent&) const = default;
};
using SentList = std::vector<Sent>;

// Comparing texts instead of vectors makes a failed expectation print every frame. A frame {0x50,
// 10, 42} becomes "(80,10,42)", and an empty list becomes an empty text.
std::string Describe(const SentList& frames)
{
    std::string text;
    for (const Sent& f : frames)
        text += "(" + std::to_string(f.flags) + "," + std::to_string(f.address) + "," + std::to_string(f.data) + ")";
    return text;
}

// The frames of every packet written after the start command, in order,
// without the interface's bit that marks a DTR1 frame.
SentList FramesOf(const std::vector<std::vector<uint8_t>>& written)
{
    SentList frames;
    for (const auto& packet : written) {
        // Only a well-formed frame packet counts: its first byte is the number of bytes that
        // follow and must be a multiple of three. {3, 0x50, 0xA1, 0x00} passes, since 3 % 3 is 0
        // and the size is 3 + 1; other packets are skipped whole.
        if (packet.empty() || packet[0] % 3 != 0 || packet.size() != packet[0] + 1u)
            continue;
        // Writing the bound as i + 2 < size keeps all three bytes of a frame inside the packet
        // without a subtraction that could wrap below zero.
        for (size_t i = 1; i + 2 < packet.size(); i += 3) {
            // The mask ignores the top bit and the low four, so 0x50, 0x54 and 0xD0 all count as
            // frames. Clearing the lowest bit afterwards turns 0x51 into 0x50, and the expected
            // lists need only one form.
            if ((packet[i] & 0x70) == 0x50)
                frames.push_back({static_cast<uint8_t>(packet[i] & 0xFE), packet[i + 1], packet[i + 2]});
        }
    }
    return frames;
}

constexpr uint8_t kFwd = 0x50;
constexpr uint8_t kQuery = 0x54;
constexpr uint8_t kTwice = 0xD0;

// A load node of the line with the random address the bus gear really has.
constexpr uint32_t kFluorescent = 78;

CXNode* MakeLoad(uint32_t subFamily, uint32_t id, bool, const CEntity* info)
{
    return new CDaliGenericDE(subFamily, id, info);
}

// The record and the constructor go in under the same kind, and both must be there before AddLoad
// asks the factory for a node.
void RegisterLoad()
{
    CNodeFactory& factory = GetNodeFactory();
    factory.AddProduct(std::make_unique<CDaliDeviceProductInfo>(
        CProductId(kFluorescent), 161, "Test load", 2.0, uint16_t{1}, 0, 0, 0.0, 85, 1, 0.0, std::vector<ColourPoint>{},
        std::nan(""), std::nan(""), 0.0));
    factory.RegisterConstructor(kFluorescent, MakeLoad);
}

// Returns null, with the failure already recorded, when the factory's node is no DALI device.
// EXPECT is used because the fatal ASSERT forms work only in functions that return void.
CXNode* AddLoad(CXParent* line, uint32_t address, uint32_t randomAddress)
{
    CXNode* node = GetNodeFactory().CreateNode(CProductId(kFluorescent), address, false);
    auto* device = dynamic_cast<CBaseDaliDE*>(node);
    EXPECT_NE(device, nullptr);
    if (device == nullptr)
        return nullptr;
    // The random address ties the node to a gear on the bus. Tests pass the gear's own value for a
    // match and a neighbouring value for a node that no gear answers to.
    device->SetRandomAddress(randomAddress, false);
    device->SetFlag(CXNode::Live, true);
    // Flags 5: at the node's own id.
    EXPECT_TRUE(line->AddSubNode(node, 5));
    return node;
}

class LineOperationsTest : public ::testing::Test {
protected:
    // Products are registered before the tree and the line exist, and discovery is switched off
    // before the line starts. The written packets are cleared last, so SentFrames holds only what
    // a test itself causes.
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        RegisterLoad();
        tree = std::make_unique<standin::StandInTree>();
        // The tree owns the line; the member is a plain pointer that is valid only until the tree
        // is reset.
        line = tree->Add(tree->router, std::make_unique<SimLineSubnet>(bus, 0));
        line->SetFlag(CXNode::Live, true);
        // The line's own discovery at start is not what these tests watch.
        line->SetDiscoverType(0);
        ASSERT_TRUE(line->Start());
        ASSERT_TRUE(line->WaitIdle());
        line->ClearWritten();
    }
    void TearDown() override
    {
        // The line's thread is stopped before the tree destroys the line. The null check matters
        // because TearDown also runs when SetUp failed before it had a line.
        if (line != nullptr)
            line->KillThreadAndEvents();
        tree.reset();
        GetNodeFactory().ClearForTests();
    }

    // Gear at the short address with a random address of its own.
    SimDaliGear& AddGear(uint32_t seed, uint8_t address)
    {
        SimDaliGear& gear = bus.AddGear(seed);
        gear.SetShortAddress(address);
        return gear;
    }
    // INITIALISE and RANDOMISE go twice because gear ignore a configuration command that is not
    // repeated; the closing TERMINATE takes the gear out of the initialising state that later
    // checks look at. The frames go straight to the bus, so they do not appear among the line's
    // written packets.
    void RandomiseAll()
    {
        bus.SendTwice(0xA5, 0x00);
        bus.SendTwice(0xA7, 0x00);
        bus.Send(0xA1, 0x00);
    }
    void Run(COperation* operation)
    {
        // The operation is started on the line's own thread, and the wait afterwards means the
        // frames and the model can be read as final.
        line->RunOnLine([&] { line->StartOperation(operation); });
        ASSERT_TRUE(line->WaitIdle());
    }
    SentList SentFrames() const { return FramesOf(line->Written()); }

    // Declared before the tree and so destroyed after it: the line inside the tree works on this
    // bus.
    SimDaliLine bus;
    std::unique_ptr<standin::StandInTree> tree;
    SimLineSubnet* line = nullptr;
};

// ---- A level with a colour -----------------------------------------------------------------------

COperationSendLevel::ColourRecord Colour(uint8_t type, uint16_t first, uint16_t second = 0)
{
    // Both values are stored high byte first. A colour temperature of 370 is 0x0172 and gives the
    // bytes 0x01 and 0x72, which the expected frames then carry in DTR1 (0xC3) and DTR (0xA3).
    return {type, 0, static_cast<uint8_t>(first >> 8), static_cast<uint8_t>(first), static_cast<uint8_t>(second >> 8),
            static_cast<uint8_t>(second), 0, 0};
}

TEST_F(LineOperationsTest, ALevelGoesOutWithItsColourFirst)
{
    // Each colour value is loaded into DTR1 and DTR, then 0xC1 with 8 announces device type 8,
    // then comes the colour command. The announcement holds for one command only, so it is
    // repeated each time. Commands go to the destination with its lowest bit set (0x86 becomes
    // 0x87), while the level goes to the destination as it is.
    struct Case {
        const char* name;
        uint8_t destination;
        uint8_t level;
        COperationSendLevel::ColourRecord colour;
        uint32_t start;
        SentList frames;
    };
    // Group 3 (0x86 / 0x87) at 100 after the colour point 0x5000, 0x5400.
    const Case cases[] = {
        {"xy", 0x86, 100, Colour(0x10, 0x5000, 0x5400), COperationSendLevel::kStateColourXY,
         {{kFwd, 0xC3, 0x50}, {kFwd, 0xA3, 0x00}, {kFwd, 0xC1, 8}, {kFwd, 0x87, 0xE0},
          {kFwd, 0xC3, 0x54}, {kFwd, 0xA3, 0x00}, {kFwd, 0xC1, 8}, {kFwd, 0x87, 0xE1},
          {kFwd, 0x86, 100}}},
        {"colour temperature", 0xFE, 200, Colour(0x20, 370), COperationSendLevel::kStateColourTemperature,
         {{kFwd, 0xC3, 0x01}, {kFwd, 0xA3, 0x72}, {kFwd, 0xC1, 8}, {kFwd, 0xFF, 0xE7}, {kFwd, 0xFE, 200}}},
        // 255 keeps the level: the colour is applied by ACTIVATE, no arc power command.
        {"colour only", 10, 255, Colour(0x20, 250), COperationSendLevel::kStateColourTemperature,
         {{kFwd, 0xC3, 0x00}, {kFwd, 0xA3, 0xFA}, {kFwd, 0xC1, 8}, {kFwd, 0x0B, 0xE7}, {kFwd, 0xC1, 8},
          {kFwd, 0x0B, 0xE2}}},
        {"level only", 10, 42, Colour(0, 0), COperationSendLevel::kStateLevel, {{kFwd, 10, 42}}},
        // Nothing to send: a level step that keeps the level.
        {"nothing", 10, 255, Colour(0, 0), COperationSendLevel::kStateLevel, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this each case would also see the frames of the cases before it.
        line->ClearWritten();
        Run(new COperationSendLevel(line, c.destination, c.level, c.colour, c.start));
        EXPECT_EQ(Describe(SentFrames()), Describe(c.frames));
        // An operation with nothing to send must still end; otherwise the line would stay occupied
        // after the last case. The pointer is read on the line's thread, which is the one that
        // changes it.
        line->RunOnLine([&] { EXPECT_EQ(line->GetCurrentOperation(), nullptr); });
    }
}

// The colour is x = 20513 / 65536, about 0.313, and y = 21582 / 65536, about 0.329. Only selected
// positions of the sequence are checked.
TEST_F(LineOperationsTest, AnRgbwafColourTurnsAmberAndFreecolourOffBeforeTheWafLevels)
{
    // The D65 white point: the shares are white only.
    Run(new COperationSendLevel(line, 0xFE, 254, Colour(0x10, 20513, 21582), COperationSendLevel::kStateRgb));
    const SentList sent = SentFrames();
    // The fatal check guards the fixed indexes below, which reach up to sent[12].
    ASSERT_GE(sent.size(), 13u) << Describe(sent);
    // RGBWAF control, then red, green, blue and the RGB command.
    EXPECT_EQ(sent[0], (Sent{kFwd, 0xA3, 128}));
    EXPECT_EQ(sent[2], (Sent{kFwd, 0xFF, 0xED}));
    // The type 8 announcement has to stand directly before the RGB command, or gear would not take
    // 0xEB as a colour command.
    EXPECT_EQ(sent[6], (Sent{kFwd, 0xC1, 8}));
    EXPECT_EQ(sent[7], (Sent{kFwd, 0xFF, 0xEB}));
    // White, then DTR1 and DTR2 no longer hold green and blue.
    EXPECT_EQ(sent[8].address, 0xA3);
    EXPECT_GT(sent[8].data, 200) << "white carries the whole colour";
    // The command 0xEC takes white from DTR, amber from DTR1 and freecolour from DTR2. Left
    // uncleared, the green and blue levels would light those two channels.
    EXPECT_EQ(sent[9], (Sent{kFwd, 0xC3, 0}));
    EXPECT_EQ(sent[10], (Sent{kFwd, 0xC5, 0}));
    EXPECT_EQ(sent[12], (Sent{kFwd, 0xFF, 0xEC}));
    EXPECT_EQ(sent.back(), (Sent{kFwd, 0xFE, 254}));
}

// ---- Physical selection ----------------------------------------------------------------------

TEST_F(LineOperationsTest, PhysicalSelectionKeepsEveryLevelInScene15AndRestoresItOnLeaving)
{
    SimDaliGear& one = AddGear(1, 1);
    SimDaliGear& two = AddGear(2, 2);
    RandomiseAll();
    // An arc power frame addresses a gear by its short address shifted left by one, with the
    // lowest bit clear. Two different levels show that each gear keeps its own.
    bus.Send(2 * 1, 100);
    bus.Send(2 * 2, 200);

    line->RunOnLine([&] { line->StartPhysicalSelection(1); });
    ASSERT_TRUE(line->WaitIdle());
    // Sent once, STORE ACTUAL LEVEL IN DTR would leave DTR as it was.
    EXPECT_EQ(one.SceneLevel(15), 100);
    EXPECT_EQ(two.SceneLevel(15), 200);
    EXPECT_EQ(one.ActualLevel(), 146);
    EXPECT_EQ(two.ActualLevel(), 146);
    EXPECT_TRUE(one.IsInitialising()) << "the selection runs on after its first step";
    EXPECT_TRUE(two.IsInitialising());
    // The operation has ended and the line is idle, yet the selection itself still counts as
    // running until it is left.
    line->RunOnLine([&] { EXPECT_TRUE(line->IsPhysicalSelectionRunning()); });

    // Leaving brings back 100 and 200, the levels that the first call put into scene 15, and also
    // ends the initialising state.
    line->RunOnLine([&] { line->StartPhysicalSelection(3); });
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(one.ActualLevel(), 100);
    EXPECT_EQ(two.ActualLevel(), 200);
    EXPECT_FALSE(one.IsInitialising());
    line->RunOnLine([&] { EXPECT_FALSE(line->IsPhysicalSelectionRunning()); });
}

// A fake line without a thread lets the test play the engine by hand: create the transaction,
// supply the reply, then look at the state that follows.
TEST(PhysSelectionSteps, TheSelectedDeviceIsReportedAndTheSelectionLeft)
{
    CaptureLog();
    struct Case {
        const char* name;
        std::vector<uint32_t> replies;
        std::vector<uint8_t> selected;
        uint32_t next;
    };
    // A gear replies with its short address in address byte form, so device 5 answers 5 * 2 + 1 =
    // 11. Silence and a collision both report no device and end the operation.
    const Case cases[] = {
        {"device 5 answers", {11}, {5}, COperationPhysSelection::kStateLeave},
        {"nobody yet", {COperation::kReplyNone}, {}, COperation::kStateFinished},
        {"two at once", {COperation::kReplyCollision}, {}, COperation::kStateFinished},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDaliSubnet subnet;
        COperationPhysSelection look(&subnet, COperationPhysSelection::kStateLook);
        EXPECT_EQ(look.CreateTransaction(), COperation::kResultRunning);
        ASSERT_EQ(subnet.frames.size(), 1u);
        // 0xBB is QUERY SHORT ADDRESS, which only a selected gear answers.
        EXPECT_EQ(subnet.frames[0].address, 0xBB);
        subnet.replies = c.replies;
        look.HandleTransaction(c.replies[0]);
        EXPECT_EQ(subnet.selected, c.selected);
        EXPECT_EQ(look.GetState(), c.next);
    }
}

// ---- Re-addressing -------------------------------------------------------------------------------

TEST_F(LineOperationsTest, ASwapOnALiveLineMovesTheDevicesAndThenTheModel)
{
    SimDaliGear& three = AddGear(3, 3);
    SimDaliGear& seven = AddGear(7, 7);
    RandomiseAll();
    // With equal random addresses the two gear could not be told apart on the bus, and the result
    // would prove nothing.
    ASSERT_NE(three.RandomAddress(), seven.RandomAddress());
    CXNode* atThree = AddLoad(line, 3, three.RandomAddress());
    CXNode* atSeven = AddLoad(line, 7, seven.RandomAddress());

    line->RunOnLine([&] { line->SwapNodeIDs(3, 7, 3); });
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(three.ShortAddress(), 7);
    EXPECT_EQ(seven.ShortAddress(), 3);
    // The nodes are compared by pointer: the same objects changed places, and none was built anew.
    EXPECT_EQ(line->GetChild(7), atThree);
    EXPECT_EQ(line->GetChild(3), atSeven);
    EXPECT_FALSE(three.IsInitialising()) << "the last step ends the addressing";
}

TEST_F(LineOperationsTest, AMoveThatDoesNotTakeLeavesTheModelAsItWas)
{
    SimDaliGear& three = AddGear(3, 3);
    RandomiseAll();
    // The model's random address is not the gear's: nobody answers the new address.
    CXNode* atThree = AddLoad(line, 3, (three.RandomAddress() + 1) & 0xFFFFFF);
    // The failure message is a detail message, so its level must be let through before the swap
    // for the count at the end to find it.
    LetThrough(DF_SUBNETS, DL_DETAIL);

    line->RunOnLine([&] { line->SwapNodeIDs(3, 9, 3); });
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(three.ShortAddress(), 3);
    // The model follows the bus: the node stays at 3 because the gear was never confirmed at 9.
    EXPECT_EQ(line->GetChild(3), atThree);
    EXPECT_EQ(line->GetChild(9), nullptr);
    EXPECT_EQ(LinesContaining("Changing Address failed (Reply 256)").size(), 1u);
}

TEST_F(LineOperationsTest, AMissingDeviceIsNotMovedOnTheLineButStillSwappedInTheModel)
{
    // The device at 3 stopped answering; only the one at 7 is on the line.
    SimDaliGear& seven = AddGear(7, 7);
    RandomiseAll();
    CXNode* missing = AddLoad(line, 3, (seven.RandomAddress() + 1) & 0xFFFFFF);
    // The missing status is what separates this case from the failed move: the device is left out
    // on the bus, and its silence does not stop the swap.
    missing->SetNodeStatus(CDaliSubnet::kStatusMissing, 0);
    CXNode* atSeven = AddLoad(line, 7, seven.RandomAddress());
    LetThrough(DF_SUBNETS, DL_DETAIL);

    line->RunOnLine([&] { line->SwapNodeIDs(3, 7, 3); });
    ASSERT_TRUE(line->WaitIdle());
    EXPECT_EQ(seven.ShortAddress(), 3) << "the device that answers moves";
    EXPECT_EQ(line->GetChild(3), atSeven);
    EXPECT_EQ(line->GetChild(7), missing);
    // This check means something only because detail messages were let through above; otherwise
    // the list would be empty in any case.
    EXPECT_TRUE(LinesContaining("Changing Address failed").empty());
}

TEST_F(LineOperationsTest, MovingADeviceTo255TakesItsShortAddressAway)
{
    SimDaliGear& three = AddGear(3, 3);
    RandomiseAll();
    AddLoad(line, 3, three.RandomAddress());
    Run(new COperationReAddress(line, 3, COperationReAddress::kNoShortAddress, 3));
    // A gear without a short address reports the mask value.
    EXPECT_EQ(three.ShortAddress(), SimDaliGear::kMask);
}

// On the fake line the constructor does the whole job: the operation is finished before it is ever
// started, the swap is passed on with its three arguments in order, and no frame is sent.
TEST(ReAddressSteps, WithoutRealDevicesTheModelIsSwappedAtOnce)
{
    CaptureLog();
    FakeDaliSubnet subnet;
    COperationReAddress operation(&subnet, 2, 5, 2);
    EXPECT_TRUE(operation.IsFinished());
    ASSERT_EQ(subnet.swaps.size(), 1u);
    EXPECT_EQ(subnet.swaps[0].a, 2u);
    EXPECT_EQ(subnet.swaps[0].b, 5u);
    EXPECT_EQ(subnet.swaps[0].c, 2u);
    EXPECT_TRUE(subnet.frames.empty());
}

} // namespace
