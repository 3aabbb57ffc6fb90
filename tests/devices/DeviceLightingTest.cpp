/*
 * Delivers lighting commands to a load in a small device tree and checks what its output, scene
 * table and stored levels become. Most messages enter at the router, and the load's overrides note
 * the calls that would otherwise drive the output. The fixture gives the load neutral limits and
 * eight evenly spaced scenes, so that an expected level can be worked out from the scene number.
 * The table-driven tests that change the load build the tree again for each row, while others
 * build up state over several commands. Further tests call the level bounding and the scene table
 * directly.
 */
#include "devices/Device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "devices/ProvisionalDevice.h"
#include "model/NodeLayouts.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/u32xMemb.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MessageWords.h"
#include "tests/support/StandInNodes.h"

namespace {

// Stands for no scene in a noted output, and for a target that a row does not check.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint32_t kMemberGroup = 9;

// A DALI load that notes what the lighting code hands its output.
class RecordingLoad : public CProvisionalDevice {
public:
    explicit RecordingLoad(uint32_t id)
        : CProvisionalDevice(standin::kDeviceKind, id, nullptr, kLoadIntDELayout, "CLoadIntDE", true)
    {
    }

    // The defaulted comparison lets a test compare a whole vector of outputs at once, which checks
    // the number and order of the calls as well as their values.
    struct Output {
        uint16_t level;
        uint8_t colourKind;
        uint32_t fade;
        uint32_t first;
        uint16_t scene;
        bool operator==(const Output&) const = default;
    };
    void NativeDirectLevel(uint16_t level, const ColourValue& colour, uint32_t fade, uint32_t firstCommand,
                           uint16_t scene) override
    {
        // Of the colour just its kind is noted; it is 0 when the command carried no colour.
        outputs.push_back({level, colour.GetKind(), fade, firstCommand, scene});
    }
    bool ModifyProportion(int16_t step, uint32_t fade) override
    {
        // Noted in a 32-bit value, which holds negative steps as well as unsigned proportions
        // above 32767.
        proportionCalls.push_back({"modify", step, fade});
        return true;
    }
    bool DirectProportion(uint16_t proportion, uint32_t fade) override
    {
        proportionCalls.push_back({"direct", proportion, fade});
        return true;
    }
    // Answers with a value the test can set, so the storing of levels and proportions can be
    // checked without a real output.
    uint16_t GetProportion() const override { return proportion; }
    void HandleOtherLightingCommand(uint32_t operation) override { otherOperations.push_back(operation); }
    // As a load's physical minimum, so that the temporary limits take every level.
    uint16_t GetLevelLimit() const override { return 512; }

    void SetScene(unsigned index, uint16_t level) { SetSceneLevelLow(index, level, nullptr, false); }
    uint16_t Scene(unsigned index) const { return ReadSceneEntry(index); }
    uint16_t StoredLevel() const { return m_StoredLevel; }
    uint16_t StoredProportion() const { return m_StoredProportion; }

    struct ProportionCall {
        const char* kind;
        int32_t value;
        uint32_t fade;
    };
    std::vector<Output> outputs;
    std::vector<ProportionCall> proportionCalls;
    std::vector<uint32_t> otherOperations;
    uint16_t proportion = CDevice::kProportionNeutral;
};

class DeviceLightingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        standin::RegisterStandInProducts();
        tree = std::make_unique<standin::StandInTree>();
        // The tree takes ownership; load is a plain pointer that is valid until the tree is reset.
        load = tree->Add(tree->router, std::make_unique<RecordingLoad>(3));
        load->Online(true);
        // Full maximum, temporary limits and scaling leave the fixture's levels unchanged until a
        // test lowers or activates one of them.
        load->SetScene(CDevice::kSceneMin, 512);
        load->SetScene(CDevice::kSceneMax, 51200);
        load->SetTemporaryAbsoluteMinLevel(51200);
        load->SetTemporaryAbsoluteMaxLevel(51200);
        load->SetTemporaryScalingPercentage(51200);
        load->SetTemporaryScalingLowerBound(10240);
        // Scene i holds 51200 - 6400 * i, so scene 1 has 44800, scene 2 has 38400 and scene 3 has
        // 32000. The tests use higher scenes such as 12, 20 and 40 as ignored ones.
        for (unsigned i = 0; i < 8; ++i)
            load->SetScene(i, static_cast<uint16_t>(51200 - 6400 * i));
        // Clears the traces of the setup, so that a test sees just the changes and messages its
        // own commands cause.
        load->ClearModified();
        tree->Sent().clear();
    }
    // Destroys the load with the tree. Some tests call this and SetUp themselves for each row;
    // gtest's own call at the end then resets the last tree.
    void TearDown() override { tree.reset(); }

    // A lighting command addressed to the load, delivered through the router.
    void Deliver(uint16_t command, uint16_t parameter, uint32_t data, const ColourValue* colour = nullptr)
    {
        SysXMsgBuffer buffer{};
        load->BuildAddressEx(buffer.data(), nullptr, false);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(command, parameter));
        msg.AddOperationData(data);
        if (colour != nullptr)
            msg.SetPayload(colour, sizeof *colour);
        // Goes in at the router, so the addressing of the load is exercised as well as its
        // handling of the command.
        tree->router->MessageIn(msg, nullptr);
    }

    std::unique_ptr<standin::StandInTree> tree;
    RecordingLoad* load = nullptr;
};

ColourValue XYColour()
{
    ColourValue colour;
    colour.SetXY(0.3, 0.3);
    return colour;
}

using Output = RecordingLoad::Output;

// One row per command: what the load is given before, the command, and what
// reaches its output and its scene table.
TEST_F(DeviceLightingTest, EachLightingCommandActsOnTheLoad)
{
    struct Case {
        const char* what;
        std::function<void(RecordingLoad&)> before;
        uint16_t command;
        uint16_t parameter;
        uint32_t data;
        bool withColour;
        std::vector<Output> outputs;
        uint16_t target; // kNone: not checked
        std::function<void(RecordingLoad&)> check;
    };
    // An empty function instead of a null one, because the loop calls before and check without
    // testing them.
    const auto nothing = [](RecordingLoad&) {};
    // In a data word the low 24 bits are the fade, and for the masked commands the top byte is the
    // mask scene: 2 << 24 | 7 means scene 2 with fade 7. Scene 40 is ignored, so commands masked
    // by it do nothing. An expected output lists level, colour kind, fade, first-command flag and
    // scene, with kNone as the scene when a level did not come from one.
    const Case cases[] = {
        {"a direct level with its fade", nothing, SysXDirectLevelLastTP, 25600, 30, false,
         {{25600, 0, 30, 1, kNone}}, 25600, nothing},
        {"a special level without colour does nothing", nothing, SysXDirectLevelLastTP, 51202, 0, false, {}, kNone,
         nothing},
        {"a special level with a colour applies the colour", nothing, SysXDirectLevelLastTP, 51202, 0, true,
         {{51202, kColourXY, 0, 1, kNone}}, kNone, nothing},
        {"the fade is the low 24 bits of the data word", nothing, SysXDirectLevelLastTP, 512, 0xAB000010, false,
         {{512, 0, 0x10, 1, kNone}}, 512, nothing},
        {"a scene call applies the scene's level", nothing, SysXCallSceneLastTP, 3, 5, false,
         {{32000, 0, 5, 1, 3}}, 32000, [](RecordingLoad& d) { EXPECT_EQ(d.GetLastCalledScene(), 3); }},
        {"an ignored scene leaves the load", nothing, SysXCallSceneLastTP, 40, 0, false, {}, kNone, nothing},
        {"the off scene", nothing, SysXCallSceneLastTP, CDevice::kSceneOff, 0, false, {{0, 0, 0, 1, 128}}, 0,
         nothing},
        {"a direct percentage scene", nothing, SysXCallSceneLastTP, 140, 0, false, {{1536, 0, 0, 1, 140}}, 1536,
         nothing},
        {"a masked direct level with an ignored mask scene", nothing, SysXDirectLevelSceneMask, 1024, 40u << 24,
         false, {}, kNone, nothing},
        {"a masked direct level with a mask scene in use", nothing, SysXDirectLevelSceneMask, 1024, 2u << 24 | 7,
         false, {{1024, 0, 7, 1, kNone}}, 1024, nothing},
        {"a modify proportion step", nothing, SysXModifyProportion, 0xFF00, 9, false, {}, kNone,
         [](RecordingLoad& d) {
             // The parameter is read as a signed 16-bit number, so 0xFF00 is a step of -256.
             ASSERT_EQ(d.proportionCalls.size(), 1u);
             EXPECT_STREQ(d.proportionCalls[0].kind, "modify");
             EXPECT_EQ(d.proportionCalls[0].value, -256);
             EXPECT_EQ(d.proportionCalls[0].fade, 9u);
         }},
        {"a direct proportion", nothing, SysXDirectProportion, 30000, 4, false, {}, kNone,
         [](RecordingLoad& d) {
             ASSERT_EQ(d.proportionCalls.size(), 1u);
             EXPECT_STREQ(d.proportionCalls[0].kind, "direct");
             EXPECT_EQ(d.proportionCalls[0].value, 30000);
         }},
        {"a masked proportion with an ignored mask scene", nothing, SysXDirectProportionWithSceneMask, 30000,
         40u << 24, false, {}, kNone, [](RecordingLoad& d) { EXPECT_TRUE(d.proportionCalls.empty()); }},
        {"a masked modify with a mask scene in use", nothing, SysXModifyProportionWithSceneMask, 10, 1u << 24,
         false, {}, kNone, [](RecordingLoad& d) { EXPECT_EQ(d.proportionCalls.size(), 1u); }},
        {"the temporary maximum re-applies the target at once", [](RecordingLoad& d) { d.SetTargetLevel(20000); },
         45, 1, 6, false, {{20000, 0, 6, 1, kNone}}, 20000,
         [](RecordingLoad& d) { EXPECT_TRUE(d.IsTemporaryAbsoluteMaxActive()); }},
        {"the temporary minimum off while off changes nothing", nothing, 46, 0, 6, false, {}, kNone,
         [](RecordingLoad& d) { EXPECT_FALSE(d.IsTemporaryAbsoluteMinActive()); }},
        {"temporary scaling re-applies even when unchanged", [](RecordingLoad& d) { d.SetTargetLevel(10000); }, 50,
         0, 2, false, {{10000, 0, 2, 1, kNone}}, 10000, nothing},
        {"an alternate block moves the last scene into it", 
         [](RecordingLoad& d) {
             // Scene 3 moves into block 2 as 0x23, which needs a level of its own or nothing would
             // be driven.
             d.SetLastCalledScene(3);
             d.SetScene(0x23, 9000);
         },
         52, 0x21, 0, false, {{9000, 0, 0, 1, 0x23}}, 9000, nothing},
        {"an alternate block ended re-applies the last scene in its own block",
         [](RecordingLoad& d) { d.SetLastCalledScene(2); }, 52, 0, 8, false, {{38400, 0, 8, 1, 2}}, 38400,
         nothing},
        {"store a level into an ignored scene keeps it ignored", nothing, SysXStoreScene, 20, 20000, false, {},
         kNone, [](RecordingLoad& d) { EXPECT_EQ(d.Scene(20), CDevice::kLevelIgnore); }},
        {"store a level with the force bit", nothing, SysXStoreScene, 0x8000 | 20, 20000, false, {}, kNone,
         [](RecordingLoad& d) { EXPECT_EQ(d.Scene(20), 20000); }},
        {"store a level into a scene in use", nothing, SysXStoreScene, 4, 777, false, {}, kNone,
         [](RecordingLoad& d) { EXPECT_EQ(d.Scene(4), 777); }},
        {"store the current level scaled by the proportion",
         [](RecordingLoad& d) {
             // The high byte of the proportion is a percentage, so the entry receives 25600 * 50 /
             // 100 = 12800.
             d.SetTargetLevel(25600);
             d.proportion = 12800; // high byte 50
         },
         SysXStoreSceneCurrentLevel, 1, 0, false, {}, kNone, [](RecordingLoad& d) { EXPECT_EQ(d.Scene(1), 12800); }},
        {"a store into an index past the table is dropped", nothing, SysXStoreScene, 0x8000 | 136, 100, false, {},
         kNone, nothing},
        {"store the pending scene level", [](RecordingLoad& d) { d.SetPendingScene(15000, ColourValue()); },
         SysXStoreSceneFromTempLevels, 6, 0, false, {}, kNone,
         [](RecordingLoad& d) {
             // The store takes the pending level and also uses it up.
             EXPECT_EQ(d.Scene(6), 15000);
             EXPECT_FALSE(d.HasPendingScene());
         }},
        {"another command goes to the class's own handler", nothing, SysXStartEmergencyFT, 2, 0, false, {}, kNone,
         [](RecordingLoad& d) {
             ASSERT_EQ(d.otherOperations.size(), 1u);
             EXPECT_EQ(d.otherOperations[0], SysXMakeOperation(SysXStartEmergencyFT, 2));
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new tree for each row, because the rows change scenes, targets and temporary rules
        // that would carry over.
        TearDown();
        SetUp();
        test.before(*load);
        // The preparation may already have driven the output; those calls do not belong to the
        // command under test.
        load->outputs.clear();
        const ColourValue colour = XYColour();
        Deliver(test.command, test.parameter, test.data, test.withColour ? &colour : nullptr);
        // An empty list in a row demands that nothing at all reached the output.
        EXPECT_EQ(load->outputs, test.outputs);
        if (test.target != kNone) {
            EXPECT_EQ(load->GetTargetLevel(), test.target);
        }
        test.check(*load);
        // Holds for dropped commands too: a store to index 136 is ignored without an assertion.
        EXPECT_EQ(standin::AssertsIn("Device.cpp"), 0u);
    }
}

// The flag belongs to the load and not to the kind of command: it is used up by the first level
// applied, and a later scene call or direct level gets 0.
TEST_F(DeviceLightingTest, OnlyTheFirstLevelAppliedIsTheFirstCommand)
{
    Deliver(SysXCallSceneLastTP, 0, 0);
    Deliver(SysXDirectLevelLastTP, 100, 0);
    Deliver(SysXCallSceneLastTP, 0, 0);
    ASSERT_EQ(load->outputs.size(), 3u);
    EXPECT_EQ(load->outputs[0].first, 1u);
    EXPECT_EQ(load->outputs[1].first, 0u);
    EXPECT_EQ(load->outputs[2].first, 0u);
    // The temporary overrides always pass 1.
    Deliver(50, 1, 0);
    EXPECT_EQ(load->outputs.back().first, 1u);
}

TEST_F(DeviceLightingTest, TheLevelBeforeARunOfTemporaryScenesIsKept)
{
    Deliver(SysXCallSceneLastTP, 0, 0); // ordinary: target 51200
    load->proportion = 20000;
    // Scene 12 has no level here, yet calling it still saves the target of 51200 and the
    // proportion that were in force.
    Deliver(SysXCallSceneLastTP, 12, 0); // the first of a run stores
    EXPECT_EQ(load->StoredLevel(), 51200);
    EXPECT_EQ(load->StoredProportion(), 20000);

    // Gives scene 12 a level of its own, so that a second save within the run would store 3000 and
    // fail the check below.
    load->SetScene(12, 3000);
    Deliver(SysXCallSceneLastTP, 12, 0);
    Deliver(SysXCallSceneLastTP, 13, 0); // still in the run: nothing more stored
    EXPECT_EQ(load->StoredLevel(), 51200);

    // After this call the next temporary scene saves again. Scene 1 first sets the target to 51200
    // - 6400 = 44800, and scene 14 then stores it.
    Deliver(SysXCallSceneLastTP, CDevice::kSceneLastLevel2, 0); // re-arms
    Deliver(SysXCallSceneLastTP, 1, 0);
    Deliver(SysXCallSceneLastTP, 14, 0);
    EXPECT_EQ(load->StoredLevel(), 44800);
}

TEST_F(DeviceLightingTest, AnAlternateBlockMovesOnlyTheScenesOfTheBlocks)
{
    // Without a level in 0x23 the redirected call would drive nothing.
    load->SetScene(0x23, 9000);
    load->SetTemporaryAlternateBlock(0x21);
    struct Case {
        const char* what;
        uint16_t called;
        uint16_t applied;
    };
    const Case cases[] = {
        {"scene 3 becomes the same scene in block 2", 3, 0x23},
        {"off stays off", CDevice::kSceneOff, CDevice::kSceneOff},
        {"a direct percentage stays", 150, 150},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        load->outputs.clear();
        Deliver(SysXCallSceneLastTP, test.called, 0);
        ASSERT_EQ(load->outputs.size(), 1u);
        EXPECT_EQ(load->outputs[0].scene, test.applied);
    }
    // A block the table does not have leaves the scene in its own block.
    load->SetTemporaryAlternateBlock(0x91);
    load->outputs.clear();
    Deliver(SysXCallSceneLastTP, 3, 0);
    ASSERT_EQ(load->outputs.size(), 1u);
    EXPECT_EQ(load->outputs[0].scene, 3);
}

TEST_F(DeviceLightingTest, AStoreFromPendingLevelsIsSentToTheRouter)
{
    load->SetPendingScene(15000, ColourValue());
    Deliver(SysXStoreSceneFromTempLevels, 6, 0);
    ASSERT_FALSE(tree->Sent().empty());
    // The upper half of an operation is its command and the lower half its parameter, so the shift
    // leaves the command to compare.
    EXPECT_EQ(tree->Sent().back().Operation() >> 16, SysXUIBrowseSet);
}

// A lighting command needs a data word for its fade or mask. Without one the load drives nothing
// and reports a single assertion, while a command of another kind passes in silence.
TEST_F(DeviceLightingTest, AMessageWithoutDataWordIsReportedOnlyForALightingCommand)
{
    struct Case {
        const char* what;
        uint16_t command;
        size_t reports;
    };
    const Case cases[] = {
        {"a scene call", SysXCallSceneLastTP, 1},
        {"a refresh request", SysXUIRefreshNode, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Started again for each row, so that the report of the first does not count in the
        // second.
        CaptureLog();
        SysXMsgBuffer buffer{};
        load->BuildAddressEx(buffer.data(), nullptr, false);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(test.command, 1));
        load->outputs.clear();
        // Called on the load directly, so the result does not depend on what the router does with
        // such a message.
        load->HandleLightingMessage(msg, 1);
        EXPECT_TRUE(load->outputs.empty());
        EXPECT_EQ(standin::AssertsIn("Device.cpp"), test.reports);
    }
}

TEST_F(DeviceLightingTest, AGroupSceneRecallReachesTheMembersOnly)
{
    auto* other = tree->Add(tree->router, std::make_unique<RecordingLoad>(4));
    // Gives the second load a level for the same scene, so that it would show an output if the
    // message reached it too.
    other->SetScene(2, 1000);
    ASSERT_TRUE(load->SetGroupMemberEx(kMemberGroup, false));
    SysXMsgBuffer buffer = Buffer({Hdr(20, kChain | kOp | kData | kGroup), kMemberGroup,
                                   SysXMakeOperation(SysXCallSceneLastTP, 2), 0});
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    tree->router->MessageIn(msg, nullptr);
    ASSERT_EQ(load->outputs.size(), 1u);
    // The member applies its own scene 2: 51200 - 6400 * 2 = 38400.
    EXPECT_EQ(load->outputs[0].level, 38400);
    EXPECT_TRUE(other->outputs.empty());
}

TEST_F(DeviceLightingTest, BoundSceneLevelMeetsTheLimitsInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(RecordingLoad&)> setUp;
        uint16_t level;
        uint16_t bounded;
        // The expected return value of BoundSceneLevel: true when a temporary limit or the scaling
        // has acted on the level.
        bool temporaryRule;
    };
    const Case cases[] = {
        {"a special level is left alone", [](RecordingLoad&) {}, 51201, 51201, false},
        {"the temporary minimum lifts 0", [](RecordingLoad& d) { d.SetTemporaryAbsoluteMin(true); }, 0, 51200,
         true},
        {"scaling halves a full level",
         [](RecordingLoad& d) {
             // Scaling multiplies by the percentage over full: 51200 * 25600 / 51200 = 25600.
             d.SetTemporaryScalingPercentage(25600);
             d.SetTemporaryScaling(true);
         },
         51200, 25600, true},
        {"scaling stops at the lower bound",
         [](RecordingLoad& d) {
             // 15000 halves to 7500, which is under the bound of 10240, so the result stops at the
             // bound.
             d.SetTemporaryScalingPercentage(25600);
             d.SetTemporaryScaling(true);
         },
         15000, 10240, true},
        {"scaling leaves a level below the bound",
         [](RecordingLoad& d) {
             // 8000 already lies under 10240 and is not scaled, but the temporary rule still
             // counts as applied.
             d.SetTemporaryScalingPercentage(25600);
             d.SetTemporaryScaling(true);
         },
         8000, 8000, true},
        {"above the maximum: cut, no temporary rule",
         [](RecordingLoad& d) {
             // The ordinary maximum comes first: 45000 is cut to 40000 and not further to 30000,
             // although the temporary maximum is on.
             d.SetScene(CDevice::kSceneMax, 40000);
             d.SetTemporaryAbsoluteMaxLevel(30000);
             d.SetTemporaryAbsoluteMax(true);
         },
         45000, 40000, false},
        {"the temporary maximum", [](RecordingLoad& d) {
             d.SetTemporaryAbsoluteMaxLevel(30000);
             d.SetTemporaryAbsoluteMax(true);
         },
         35000, 30000, true},
        {"the minimum raises a level when no temporary rule applied",
         [](RecordingLoad& d) { d.SetScene(CDevice::kSceneMin, 5000); }, 100, 5000, false},
        {"the minimum does not apply under a temporary rule",
         [](RecordingLoad& d) {
             // The temporary maximum is still at full and does not cut 100. Being active is enough
             // to keep the minimum of 5000 from raising it.
             d.SetScene(CDevice::kSceneMin, 5000);
             d.SetTemporaryAbsoluteMax(true);
         },
         100, 100, true},
        {"an unset minimum entry is no limit", [](RecordingLoad& d) { d.SetScene(CDevice::kSceneMin, 51202); }, 100,
         100, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TearDown();
        SetUp();
        test.setUp(*load);
        // A copy, because BoundSceneLevel changes the level in place.
        uint16_t level = test.level;
        EXPECT_EQ(load->BoundSceneLevel(level), test.temporaryRule);
        EXPECT_EQ(level, test.bounded);
    }
}

TEST_F(DeviceLightingTest, TheSceneTableTakesOnlyLevelsItCanHold)
{
    struct Case {
        const char* what;
        unsigned index;
        uint16_t level;
        bool written;
    };
    // 51843 is 51712 + 131, the level of entry 131, which the power-on entry can hold and the
    // maximum cannot. The table has 136 entries, so 135 is the last valid index.
    const Case cases[] = {
        {"a plain level", 10, 1234, true},
        {"ignore", 11, 51202, true},
        {"power on to a scene's level", CDevice::kScenePowerOn, 51843, true},
        {"power on to a scene's level is no maximum", CDevice::kSceneMax, 51843, false},
        {"a level past the special values", 12, 51203, false},
        {"an index past the table", 136, 100, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CaptureLog();
        // The old value is read just for an index inside the table; index 136 has none to compare.
        const uint16_t before = test.index < 136 ? load->Scene(test.index) : 0;
        load->SetSceneLevelLow(test.index, test.level, nullptr, true);
        if (test.index < 136) {
            EXPECT_EQ(load->Scene(test.index), test.written ? test.level : before);
        }
        // A refused write reports exactly one assertion besides leaving the entry alone.
        EXPECT_EQ(standin::AssertsIn("Device.cpp"), test.written ? 0u : 1u);
    }
    // Scenes 0-7 of the fixture and scene 10 above hold levels; scene 11 is ignored.
    EXPECT_EQ(load->CountScenesInUse(), 9);
}

} // namespace
