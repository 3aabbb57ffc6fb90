// The automation object over a loaded system: scenes and direct levels go to
// the main window's operations, device levels and states to the device the
// cluster, router, subnet and device numbers address.
#include "opc/Brenik.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "foundation/ColourValue.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/XNode.h"
#include "opc/OpcFrame.h"
#include "tests/support/DeviceTestBed.h"
#include "tests/support/GroupsTestBed.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

// Records what the automation object asks of the main window.
class RecordingFrame final : public IOpcFrame {
public:
    // One record serves both lists. The field an operation lacks is filled with false or 0, so the
    // defaulted equality compares a whole call at once, including what has to stay unset.
    struct Call {
        uint32_t sceneWord;
        uint32_t fadeTime;
        bool routable;
        bool constantLight; // recalls only
        uint16_t value;     // direct levels only
        bool operator==(const Call&) const = default;
    };

    bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) override
    {
        recalls.push_back({sceneWord, fadeTime, routable, constantLight, 0});
        return true;
    }
    bool SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool routable, uint16_t value) override
    {
        directLevels.push_back({sceneWord, fadeTime, routable, false, value});
        return true;
    }
    void SetCurrentAccessLevel(int32_t) override {}
    std::optional<uint32_t> Ping(std::chrono::milliseconds) override { return kAcknowledge; }
    std::optional<uint32_t> ConnectToLastSystem(std::chrono::milliseconds) override { return kAcknowledge; }

    std::vector<Call> recalls;
    std::vector<Call> directLevels;
};

// The scene word of group, 0-based block and scene, and action.
constexpr uint32_t Word(uint32_t group, uint32_t block, uint32_t scene, uint32_t action)
{
    // Nothing is masked here: block and scene have one nibble each and the action the low byte, so
    // a value too wide runs into the field above it. Word(4, 1, 2, 14) is 0x0004120E.
    return (group << 16) | (block << 12) | (scene << 8) | action;
}

class BrenikFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        SetOpcFrame(&frame);
    }
    // The frame is a member and goes with the fixture, while the pointer to it is global, so the
    // pointer has to be cleared first.
    void TearDown() override { SetOpcFrame(nullptr); }

    RecordingFrame frame;
    CBrenik brenik;
};

// Callers count group, block and scene from 1, the scene word counts them from 0: 5, 2, 3 has to
// arrive as group 4, block 1, scene 2. The accepted rows include both ends of the ranges, 1, 1, 1
// and 65535, 8, 16.
TEST_F(BrenikFrameTest, CallSceneRecallsTheSceneOfTheGroupBelow)
{
    struct Case {
        int32_t group, block, scene;
        std::optional<uint32_t> word; // none: nothing is recalled
    };
    const Case cases[] = {
        {5, 2, 3, Word(4, 1, 2, 14)},
        {1, 1, 1, Word(0, 0, 0, 14)},
        {65535, 8, 16, Word(65534, 7, 15, 14)},
        // Outside the blocks and scenes, the nibbles would spill into the
        // neighbouring fields and recall another scene.
        {5, 0, 3, std::nullopt},
        {5, 9, 3, std::nullopt},
        {5, 2, 0, std::nullopt},
        {5, 2, 17, std::nullopt},
        {5, -1, 3, std::nullopt},
        // Group 0 would wrap round to all groups, 65537 to group 0.
        {0, 2, 3, std::nullopt},
        {65537, 2, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << ", " << c.block << ", " << c.scene);
        frame.recalls.clear();
        brenik.CallScene(c.group, c.block, c.scene);
        if (c.word) {
            // This check is fatal because the next line indexes the vector.
            ASSERT_EQ(frame.recalls.size(), 1u);
            EXPECT_EQ(frame.recalls[0], (RecordingFrame::Call{*c.word, 100, true, false, 0}));
        } else {
            EXPECT_TRUE(frame.recalls.empty());
        }
        EXPECT_TRUE(frame.directLevels.empty());
    }
}

// The level sent is the percentage times 512, so 50 gives 25600 and 100 gives 51200. Both ends of
// 0 to 100 are sent, their outer neighbours -1 and 101 are not.
TEST_F(BrenikFrameTest, DirectLevelSendsThePercentageToTheGroupBelow)
{
    struct Case {
        int32_t group, level;
        // The optional keeps level 0, which is a real order to send, apart from sending nothing.
        std::optional<uint16_t> value; // none: nothing is sent
    };
    const Case cases[] = {
        {5, 50, 25600},
        {5, 0, 0},
        {5, 100, 51200},
        {1, 1, 512},
        // Level x 512 in 16 bits: 128 per cent would have sent level 0.
        {5, 101, std::nullopt},
        {5, 128, std::nullopt},
        {5, -1, std::nullopt},
        {0, 50, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << ", " << c.level);
        frame.directLevels.clear();
        brenik.DirectLevel(c.group, c.level);
        if (c.value) {
            ASSERT_EQ(frame.directLevels.size(), 1u);
            // Block and scene stay 0 and the action is 36; the level travels beside the word, not
            // in it. The subtraction cannot wrap, since the rows that carry a value have a group
            // of at least 1.
            EXPECT_EQ(frame.directLevels[0],
                      (RecordingFrame::Call{Word(static_cast<uint32_t>(c.group - 1), 0, 0, 36), 100, true, false,
                                            *c.value}));
        } else {
            EXPECT_TRUE(frame.directLevels.empty());
        }
        EXPECT_TRUE(frame.recalls.empty());
    }
}

// The arguments are ones the frame tests see accepted, which leaves the absent window as the
// reason for the failed checks: one for each call, two in all.
TEST(BrenikWithoutFrameTest, SceneAndDirectLevelReportAFailedCheckAndSendNothing)
{
    CaptureLog();
    SetOpcFrame(nullptr);
    CBrenik brenik;
    brenik.CallScene(5, 2, 3);
    brenik.DirectLevel(5, 50);
    EXPECT_EQ(standin::AssertsIn("Brenik.cpp"), 2u);
}

TEST(BrenikAnswersTest, FixedAnswersAndVersionText)
{
    CaptureLog();
    CBrenik brenik;
    EXPECT_EQ(brenik.GoOnline("any workgroup"), 0);
    EXPECT_EQ(brenik.GoLive(), 1);
    const std::string version = brenik.GetVersionString();
    // The build time differs from build to build, so just its shape is matched. The class of blank
    // or digit admits a day below 10 padded with a blank, as __DATE__ writes it.
    EXPECT_TRUE(std::regex_match(version, std::regex(R"(5\.5\.7\.2 built \d\d:\d\d:\d\d [A-Z][a-z]{2} [ \d]\d \d{4})")))
        << version;
}

// A group container in the design of the application root, with group 5.
class BrenikLastSceneTest : public ::testing::Test {
protected:
    groupstest::GroupsBed bed;
    // The initializer reads bed, so bed has to stay declared above this member.
    CXGroup* group5 = groupstest::Record(bed.localGroups, 5, {}, {});
    CBrenik brenik;
};

// The code is stored under a 0-based block and asked for by a 1-based one, so block 2 reads what
// was recalled in block 1. The answer is the low four bits plus 1: 0x13 gives 4, 0x72 gives 3.
TEST_F(BrenikLastSceneTest, LastSceneInBlockReadsTheGroupItself)
{
    ASSERT_NE(group5, nullptr);
    struct Case {
        uint32_t recalledBlock;   // 0-based
        uint32_t recalledCode;    // the block's scene code, 0-based
        int32_t group, block;
        int32_t scene;
    };
    // The two kinds of miss answer differently. A group that is not found gives 16, the same
    // number as code 0x1F, while a block outside 1 to 8 gives 0, which low four bits plus 1 can
    // never produce.
    const Case cases[] = {
        {1, 0x13, 5, 2, 4},   // scene 3 of block 2 (0-based) gives 4
        {1, 0x10, 5, 2, 1},
        {1, 0x1F, 5, 2, 16},
        {1, 0x81, 5, 2, 2},   // a special code: its low four bits + 1
        {7, 0x72, 5, 8, 3},
        {1, 0x13, 0, 2, 16},  // group 0
        {1, 0x13, 6, 2, 16},  // a group the system lacks
        {1, 0x13, 70000, 2, 16},
        // Blocks outside 1-8 name no block.
        {1, 0x13, 5, 0, 0},
        {1, 0x13, 5, 9, 0},
        {1, 0x13, 5, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << ", " << c.block << " after " << c.recalledCode);
        group5->SetLastSceneInBlock(c.recalledBlock, c.recalledCode);
        EXPECT_EQ(brenik.LastSceneInBlock(c.group, c.block), c.scene);
    }
}

// Block 9 is refused with 0 in the test above, yet its call has to write the line too, hence two
// lines for two calls.
TEST_F(BrenikLastSceneTest, EveryCallWritesTheWarningWhenDetailIsLogged)
{
    loadtest::DetailLog detail(DF_INFO);
    CaptureLog();
    brenik.LastSceneInBlock(5, 2);
    brenik.LastSceneInBlock(5, 9);
    EXPECT_EQ(LinesContaining("WARNING: Confusion with the meaning of the return value of "
                              "GetLastSceneInBlockAsBigScene")
                  .size(),
              2u);
}

TEST_F(BrenikLastSceneTest, NoSystemGivesNoScene)
{
    CXNode::SetAppRoot(nullptr);
    EXPECT_EQ(brenik.LastSceneInBlock(5, 2), 0);
    EXPECT_EQ(brenik.GoOffline(), 0);
    // With the root back, the same call answers 1, which shows that the 0 before it came from the
    // absent system.
    CXNode::SetAppRoot(bed.root);
    EXPECT_EQ(brenik.GoOffline(), 1);
}

// Router 258 (cluster 1, router 2) with its first subnet: device 1 no load,
// device 2 a load whose level the test sets, device 3 a DALI load.
class BrenikDeviceTest : public ::testing::Test {
protected:
    // The line is added before the devices because they hang below it. Constructors count from 0
    // and the automation calls from 1, so positions 0, 1 and 2 become devices 1, 2 and 3 of subnet
    // 1.
    void SetUp() override
    {
        line = tree.Add(tree.router, std::make_unique<loadtest::RecordingDaliLine>(0));
        control = tree.Add(line, std::make_unique<devicetest::RecordingDevice>(0, false));
        level = tree.Add(line, std::make_unique<devicetest::RecordingDevice>(1, true));
        product = loadtest::MakeLoadProduct(86);
        dali = tree.Add(line, std::make_unique<CDaliGenericDE>(86, 2, product.get()));
        dali->SetDefaults(0);
        // Whatever the set-up itself sent is dropped, so the tests can count messages from zero.
        tree.Sent().clear();
    }

    // The message the device itself sends for the level.
    std::vector<SysXMsg> OwnLevelMessage(CDevice& device, uint16_t value)
    {
        tree.Sent().clear();
        EXPECT_TRUE(device.SendLevel(value, ColourValue(), 15));
        EXPECT_EQ(tree.Sent().size(), 1u);
        // The words are copied out because the next line empties the list. The empty case needs
        // its own branch: a failed EXPECT does not leave the function, and a fatal check cannot be
        // used in one that returns a value.
        std::vector<SysXMsg> words = tree.Sent().empty() ? std::vector<SysXMsg>{} : tree.Sent()[0].words;
        tree.Sent().clear();
        return words;
    }

    bool logCaptured = (CaptureLog(), true);
    // The comma expression runs the call while the members are being built. Declared above tree,
    // it has the products registered before the tree is constructed.
    bool productsRegistered = (standin::RegisterStandInProducts(), true);
    // Declared above tree, the product is destroyed after it and so outlives the device that was
    // made from it.
    std::unique_ptr<CDaliDeviceProductInfo> product;
    standin::StandInTree tree{true, 258};
    loadtest::RecordingDaliLine* line = nullptr;
    devicetest::RecordingDevice* control = nullptr;
    devicetest::RecordingDevice* level = nullptr;
    CDaliGenericDE* dali = nullptr;
    CBrenik brenik;
};

// The expected words come from the device's own send at 20480, which is 40 times 512, so the test
// holds whatever form the message has.
TEST_F(BrenikDeviceTest, SetOutputLevelSendsTheLevelToTheAddressedLoad)
{
    const std::vector<SysXMsg> expected = OwnLevelMessage(*dali, 20480);
    brenik.SetOutputLevel(1, 2, 1, 3, 40);
    ASSERT_EQ(tree.Sent().size(), 1u);
    EXPECT_EQ(tree.Sent()[0].Operation(), 20480u);
    EXPECT_EQ(tree.Sent()[0].words, expected);

    // Only the low byte of cluster and router counts.
    tree.Sent().clear();
    // 0x101 and 0x7702 have the low bytes 1 and 2, so they address the same router 258 as plain 1
    // and 2.
    brenik.SetOutputLevel(0x101, 0x7702, 1, 3, 100);
    ASSERT_EQ(tree.Sent().size(), 1u);
    EXPECT_EQ(tree.Sent()[0].Operation(), 51200u);
}

TEST_F(BrenikDeviceTest, NoTargetOrNoPercentageChangesNothing)
{
    struct Case {
        int32_t cluster, router, subnet, device, level;
    };
    // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit an
    // int. It covers a device number from which 1 cannot be taken without overflow.
    const Case cases[] = {
        {1, 3, 1, 3, 40},   // no such router
        {2, 2, 1, 3, 40},
        {1, 2, 2, 3, 40},   // no such subnet
        {1, 2, 0, 3, 40},
        {1, 2, 1, 4, 40},   // no such device
        {1, 2, 1, 0, 40},
        {1, 2, 1, -2147483647 - 1, 40},
        {1, 2, 1, 1, 40},   // not a load
        // Level x 512 in 16 bits: 128 per cent would have sent level 0.
        {1, 2, 1, 3, 101},
        {1, 2, 1, 3, 128},
        {1, 2, 1, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cluster << ", " << c.router << ", " << c.subnet << ", " << c.device
                                        << ", " << c.level);
        brenik.SetOutputLevel(c.cluster, c.router, c.subnet, c.device, c.level);
        EXPECT_TRUE(tree.Sent().empty());
        // Device 1 exists but is no load, so its own record is checked besides the messages sent.
        EXPECT_TRUE(control->driven.empty());
    }
}

TEST_F(BrenikDeviceTest, GetOutputLevelReadsPercentOrTheSpecialLevel)
{
    struct Case {
        uint16_t current;
        int32_t percent;
    };
    // Division by 512 drops the remainder, so 511 reads as 0 and 1024 as 2. Above 51200, which is
    // 100 per cent, the raw level comes back unchanged.
    const Case cases[] = {{25600, 50}, {51200, 100}, {511, 0}, {1024, 2}, {51201, 51201}, {51202, 51202}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        level->SetCurrentLevelForTest(c.current);
        EXPECT_EQ(brenik.GetOutputLevel(1, 2, 1, 2), c.percent);
    }
    level->SetCurrentLevelForTest(25600);
    // The device that is no load holds 50 per cent as well, so a 0 from it cannot be just its
    // stored level.
    control->SetCurrentLevelForTest(25600);
    EXPECT_EQ(brenik.GetOutputLevel(1, 2, 1, 1), 0) << "not a load";
    EXPECT_EQ(brenik.GetOutputLevel(1, 3, 1, 2), 0) << "no such router";
    EXPECT_EQ(brenik.GetOutputLevel(1, 2, 1, 9), 0) << "no such device";
}

TEST_F(BrenikDeviceTest, GetStatusAddsTheMissingBit)
{
    EXPECT_EQ(brenik.GetStatus(1, 2, 1, 3), 0) << "present, no lamp failure";
    dali->SetNodeStatus(4, 0);
    ASSERT_TRUE(dali->IsMissing());
    // The result is signed and its top bit is set here, so it is cast to compare with the unsigned
    // constant.
    EXPECT_EQ(static_cast<uint32_t>(brenik.GetStatus(1, 2, 1, 3)), 0x80000008u);
    // Device 1 is given the same node status, so its 0 comes from not being a load rather than
    // from being present.
    control->SetNodeStatus(4, 0);
    EXPECT_EQ(brenik.GetStatus(1, 2, 1, 1), 0) << "not a load";
    EXPECT_EQ(brenik.GetStatus(1, 2, 2, 3), 0) << "no such subnet";
}

TEST_F(BrenikDeviceTest, NoSystemAddressesNothing)
{
    CXNode::SetAppRoot(nullptr);
    // The devices still exist in the tree; a lookup that did not start at the root would answer 50
    // here.
    level->SetCurrentLevelForTest(25600);
    brenik.SetOutputLevel(1, 2, 1, 3, 40);
    EXPECT_TRUE(tree.Sent().empty());
    EXPECT_EQ(brenik.GetOutputLevel(1, 2, 1, 2), 0);
    EXPECT_EQ(brenik.GetStatus(1, 2, 1, 3), 0);
    CXNode::SetAppRoot(tree.root);
}

} // namespace
