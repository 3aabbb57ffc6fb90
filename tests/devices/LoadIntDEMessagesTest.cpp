// What a DALI load asks of its line: the level messages a direct level or a
// proportion change queues (and when it needs none), the replies of the read
// operation (lamp failure, the gear's actual level, the physical minimum), the
// DALI groups it keeps in step with its system groups, and its answers to the
// load queries of the text protocol.
#include "devices/LoadIntDE.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "devices/DaliGenericDE.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/BrenikNetMsg.h"
#include "model/u32xMemb.h"
#include "tests/support/LoadTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

using loadtest::LoadTestBed;

constexpr uint16_t kNoScene = 0xFFFF;

uint8_t Byte(const CXNode& node, unsigned byte)
{
    return node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField)[byte];
}

void PutByte(CXNode& node, unsigned byte, uint8_t value)
{
    node.GetNodeData()->GetFieldData(CLoadIntDE::kImageField)[byte] = value;
}

// The part of a queued message that the tests compare as a whole. The two colour words are not in
// it and are checked on the message itself.
struct Queued {
    uint16_t kind;
    uint16_t value;
    uint32_t data;
    uint32_t levelKind;
    uint32_t mode;
    bool operator==(const Queued&) const = default;
};

// gtest finds this operator through the type's namespace and prints a failed comparison as
// numbers; without it a mismatch would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Queued& q)
{
    return out << "{" << q.kind << ", " << q.value << ", " << q.data << ", " << q.levelKind << ", " << q.mode << "}";
}

class LoadIntDEMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        load = bed.Add<CDaliGenericDE>(89, 4);
        // A node that is not live queues nothing, so the load goes online first. The queue is then
        // emptied, so that a test counts its own messages from zero.
        load->Online(true);
        bed.line->modifiers.clear();
    }
    // The application state outlives a single test, and some tests here change the start-up mode.
    // The value to restore is read when the fixture is built, before the test body runs.
    void TearDown() override { GetApplicationState().SetStartUpMode(mode); }

    std::vector<Queued> Modifiers() const
    {
        std::vector<Queued> list;
        for (const auto& m : bed.line->modifiers) {
            EXPECT_EQ(m.shortAddress, 4);
            list.push_back({m.message.kind, m.message.value, m.message.data, m.message.levelKind, m.message.mode});
        }
        return list;
    }
    // A level the lighting code hands over: it has set the target level first.
    void Direct(uint16_t level, uint32_t tag, uint32_t mode, uint16_t scene = kNoScene,
                const ColourValue& colour = ColourValue())
    {
        if (level <= CDevice::kLevelFull)
            load->SetTargetLevel(level);
        load->NativeDirectLevel(level, colour, tag, mode, scene);
    }

    const int32_t mode = GetApplicationState().GetStartUpMode();
    LoadTestBed bed;
    CDaliGenericDE* load = nullptr;
};

TEST_F(LoadIntDEMessagesTest, ADirectLevelIsSentOnlyWhenTheGearWouldNotHaveItAlready)
{
    Direct(25600, 7, 0);
    EXPECT_EQ(Modifiers(), (std::vector<Queued>{{1, 229, 7, 1, 5}}));
    EXPECT_EQ(load->GetCurrentLevel(), 25600);
    EXPECT_EQ(load->GetExpectedLevel().Round(), 229);
    EXPECT_EQ(load->GetReferenceLevel(), 25600);

    bed.line->modifiers.clear();
    Direct(25600, 7, 0);
    EXPECT_TRUE(Modifiers().empty()) << "the expected level already";

    // After a step of the line engine the gear's level is not known.
    load->RequestModifyProportion(100, 3);
    // The step queued a message of its own, which must not count. The same 25600 is then sent
    // again, as the expected level no longer tells where the gear is.
    bed.line->modifiers.clear();
    Direct(25600, 0, 0);
    EXPECT_EQ(Modifiers(), (std::vector<Queued>{{1, 229, 1, 1, 5}})) << "a tag of 0 goes out as 1";

    bed.line->modifiers.clear();
    // Mode 1 skips the comparison: 229 was sent just before, and it goes out again.
    Direct(25600, 9, 1);
    EXPECT_EQ(Modifiers(), (std::vector<Queued>{{1, 229, 9, 1, 5}})) << "the first command is always sent";
}

TEST_F(LoadIntDEMessagesTest, ASceneLevelIsSentAsTheSceneUnlessATemporaryRuleBoundedIt)
{
    Direct(25600, 7, 0);
    bed.line->modifiers.clear();
    // Kind 2 carries the scene number in value, not an arc level, and leaves it to the gear to
    // recall its own level. It goes out although 229 is already expected.
    Direct(25600, 7, 0, 3);
    EXPECT_EQ(Modifiers(), (std::vector<Queued>{{2, 3, 7, 1, 5}})) << "a DALI scene is always sent";

    // With a bound of 12800 the scene's 25600 would be too bright, so the message falls back to
    // kind 1 with the bounded level, 25 percent or arc level 203.
    load->SetTemporaryAbsoluteMaxLevel(12800);
    load->SetTemporaryAbsoluteMax(true);
    bed.line->modifiers.clear();
    Direct(25600, 7, 0, 3);
    EXPECT_EQ(Modifiers(), (std::vector<Queued>{{1, 203, 7, 1, 5}})) << "bounded: the level itself";
    EXPECT_EQ(load->GetCurrentLevel(), 12800);
}

TEST_F(LoadIntDEMessagesTest, OtherModesLeaveTheGearAsItIs)
{
    Direct(12800, 7, 2);
    // Mode 2 still queues a message, but an empty one of kind 0, and the load already takes 203 as
    // its expected level.
    EXPECT_EQ(Modifiers(), (std::vector<Queued>{{0, 0, 0, 1, 5}}));
    EXPECT_EQ(load->GetExpectedLevel().Round(), 203);

    // A node that is not live changes its level and queues nothing.
    load->Online(false);
    bed.line->modifiers.clear();
    // Mode 1 is the one that sends without comparing, so an empty queue here is due to the node
    // being offline and not to a level it already had.
    Direct(512, 7, 1);
    EXPECT_TRUE(Modifiers().empty());
    EXPECT_EQ(load->GetCurrentLevel(), 512);
}

TEST_F(LoadIntDEMessagesTest, AColourWithoutALevelAndAnIgnoreLevel)
{
    ColourValue colour;
    colour.SetXY(0.3, 0.3);
    Direct(CDevice::kLevelIgnore, 5, 0, kNoScene, colour);
    ASSERT_EQ(bed.line->modifiers.size(), 1u);
    const DaliMessage& message = bed.line->modifiers[0].message;
    EXPECT_EQ(message.kind, 1);
    EXPECT_EQ(message.value, 255) << "the mask: the level stays";
    uint32_t words[2];
    std::memcpy(words, &colour, sizeof(words));
    EXPECT_EQ(message.colour1, words[0]);
    EXPECT_EQ(message.colour2, words[1]);

    // No level and no colour: nothing to do.
    bed.line->modifiers.clear();
    const uint16_t level = load->GetCurrentLevel();
    // Even mode 1 sends nothing when there is neither a level nor a colour, and the expected level
    // stays at the 254 of the defaults.
    Direct(CDevice::kLevelIgnore, 5, 1);
    EXPECT_TRUE(Modifiers().empty());
    EXPECT_EQ(load->GetCurrentLevel(), level);
    EXPECT_EQ(load->GetExpectedLevel().Round(), 254);
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

TEST_F(LoadIntDEMessagesTest, ABlindAtAnEndPositionIsDrivenAgain)
{
    CDaliGenericDE* blind = bed.Add<CDaliGenericDE>(151, 6);
    blind->Online(true);
    bed.line->modifiers.clear();
    // Both stand at 254.0 after their defaults.
    Direct(51200, 3, 0);
    EXPECT_TRUE(Modifiers().empty()) << "a lamp at full is left alone";
    // The helper Direct drives the fixture's load, so the blind gets the same two steps by hand:
    // the target first, then the level.
    blind->SetTargetLevel(51200);
    blind->NativeDirectLevel(51200, ColourValue(), 3, 0, kNoScene);
    ASSERT_EQ(bed.line->modifiers.size(), 1u);
    EXPECT_EQ(bed.line->modifiers[0].shortAddress, 6);
    EXPECT_EQ(bed.line->modifiers[0].message.value, 254);
}

TEST_F(LoadIntDEMessagesTest, ProportionStepsStopAtOneAndAtFull)
{
    load->SetTargetLevel(25600);
    ASSERT_EQ(load->GetProportion(), CDevice::kProportionNeutral);
    // From the neutral 25600 this would reach -7168. The step stops at 1, not 0, and the upward
    // step below, 58367 by plain addition, stops at 51200.
    load->ModifyProportion(-32768, 1);
    EXPECT_EQ(load->GetProportion(), 1);
    load->SetProportion(CDevice::kProportionNeutral);
    load->ModifyProportion(32767, 1);
    EXPECT_EQ(load->GetProportion(), CDevice::kLevelFull);

    CDaliGenericDE* blind = bed.Add<CDaliGenericDE>(151, 6);
    blind->SetTargetLevel(25600);
    EXPECT_TRUE(blind->ModifyProportion(-1000, 1));
    EXPECT_EQ(blind->GetProportion(), CDevice::kProportionNeutral);
}

TEST_F(LoadIntDEMessagesTest, ADirectProportionScalesTheLevelTheGearIsSent)
{
    Direct(25600, 7, 0);
    bed.line->modifiers.clear();
    EXPECT_TRUE(load->DirectProportion(12800, 4));
    // Half the proportion: half the target level.
    EXPECT_EQ(Modifiers(), (std::vector<Queued>{{1, 203, 4, 1, 5}})) << "25 percent";
    EXPECT_EQ(load->GetCurrentLevel(), 12800);
    EXPECT_EQ(load->GetCurrentOutputLevelSysX(), 12800u);
}

TEST_F(LoadIntDEMessagesTest, AProportionStepGoesToTheLineEngineUnlessTheSubnetScalesItself)
{
    load->SetTargetLevel(25600);
    EXPECT_TRUE(load->RequestModifyProportion(-300, 2));
    EXPECT_TRUE(load->RequestModifyProportion(300, 2));
    // The sign of the step moves into the kind, 6 for down and 5 for up, and data holds its size.
    // The load's own proportion stays put, since the line engine does the stepping.
    EXPECT_EQ(Modifiers(), (std::vector<Queued>{{6, 0, 300, 1, 5}, {5, 0, 300, 1, 5}}));
    EXPECT_TRUE(load->WasLastMessageOther());
    EXPECT_EQ(load->GetProportion(), CDevice::kProportionNeutral);

    // With this setting on, the load applies the step itself: 25600 - 300 = 25300.
    bed.line->settingsBit6 = true;
    bed.line->modifiers.clear();
    load->RequestModifyProportion(-300, 2);
    EXPECT_EQ(load->GetProportion(), CDevice::kProportionNeutral - 300) << "the load steps itself";
}

TEST_F(LoadIntDEMessagesTest, ALampFailureIsReportedOnce)
{
    // The result is 1 when the reply changed the node's status and 0 when it did not, so the
    // second identical reply gives 0 and adds no event.
    EXPECT_EQ(load->QueryReplyResult(144, 0x02), 1u);
    EXPECT_NE(load->GetNodeStatus() & 0x2, 0u);
    EXPECT_EQ(load->QueryReplyResult(144, 0x02), 0u);
    ASSERT_EQ(bed.line->events.size(), 1u);
    EXPECT_EQ(bed.line->events[0].code, 774u);
    EXPECT_EQ(bed.line->events[0].parameter, 0x100 | (4 << 9));
    EXPECT_EQ(load->GetStatusFlags() & 0x100, 0x100u);
    EXPECT_EQ(load->QueryReplyResult(144, 0x00), 1u);
    EXPECT_EQ(load->GetNodeStatus() & 0x2, 0u);
}

TEST_F(LoadIntDEMessagesTest, ALampFailureWhileTheEmergencyUnitIsUnderTestIsOnlyLogged)
{
    loadtest::DetailLog detail(0x10013);
    load->SetEmergencyUnitAddress(9, false);
    bed.line->deviceInState = true;
    EXPECT_EQ(load->QueryReplyResult(144, 0x02), 0u);
    EXPECT_EQ(load->GetNodeStatus() & 0x2, 0u);
    EXPECT_TRUE(bed.line->events.empty());
    // The log counts addresses from 1: short address 4 prints as @5 and the emergency unit's 9 as
    // @10.
    EXPECT_EQ(LinesContaining("Ignoring Lamp Failure @5 due to Buddy under test @10").size(), 1u);
}

TEST_F(LoadIntDEMessagesTest, TheGearsActualLevelIsLeftAloneWhenItTellsNothingNew)
{
    Direct(25600, 7, 0);
    bed.line->modifiers.clear();
    load->SetTimer(0, 1000);
    // 229 is the expected level and 255 the mask, so neither is news. 100 does differ, but the
    // timer is running, and while it runs the reply changes nothing.
    for (const uint32_t reply : {229u, 255u, 100u}) {
        load->QueryReplyResult(160, reply);
        EXPECT_EQ(load->GetCurrentLevel(), 25600) << reply;
    }
    load->SetTimer(0, 0);
    // With the timer at 0, the lamp failure is now the reason why the 100 is not taken over.
    load->QueryReplyResult(144, 0x02);
    load->QueryReplyResult(160, 100);
    EXPECT_EQ(load->GetCurrentLevel(), 25600) << "a lamp failure keeps the levels";
    EXPECT_TRUE(Modifiers().empty());
}

TEST_F(LoadIntDEMessagesTest, ADifferentActualLevelIsCorrectedOrAdopted)
{
    struct Case {
        const char* what;
        uint32_t subFamily;
        bool correct;
        uint32_t event;
        bool requeued;
    };
    const Case cases[] = {
        {"a lamp that corrects", 89, true, 775, true},
        {"a blind that corrects", 151, true, 791, true},
        {"a lamp that follows the gear", 89, false, 789, false},
        {"a blind that follows the gear", 151, false, 790, false},
    };
    uint32_t address = 10;
    for (const Case& c : cases) {
        CDaliGenericDE* node = bed.Add<CDaliGenericDE>(c.subFamily, address++);
        node->Online(true);
        PutByte(*node, CLoadIntDE::kE2CorrectLevels, c.correct ? 255 : 0);
        node->SetTargetLevel(25600);
        node->NativeDirectLevel(25600, ColourValue(), 7, 1, kNoScene);
        bed.line->modifiers.clear();
        bed.line->events.clear();
        node->QueryReplyResult(160, 150);
        ASSERT_EQ(bed.line->events.size(), 1u) << c.what;
        EXPECT_EQ(bed.line->events[0].code, c.event) << c.what;
        // In the cases that follow the gear the expected level is 150 by now, so the event has to
        // take the old 229 before the load adopts the reply.
        EXPECT_EQ(bed.line->events[0].parameter & 0xFF, 229) << c.what << ": the expected level";
        EXPECT_EQ(node->GetActualLevel().Round(), 150) << c.what;
        if (c.requeued) {
            ASSERT_EQ(bed.line->modifiers.size(), 1u) << c.what;
            EXPECT_EQ(bed.line->modifiers[0].message.value, 229) << c.what;
            EXPECT_EQ(bed.line->modifiers[0].message.data, 200u) << c.what;
            EXPECT_EQ(node->GetTag(), 200u) << c.what;
        } else {
            EXPECT_TRUE(bed.line->modifiers.empty()) << c.what;
            EXPECT_EQ(node->GetExpectedLevel().Round(), 150) << c.what;
        }
    }
}

TEST_F(LoadIntDEMessagesTest, InStandAloneModeTheGearIsNotCorrected)
{
    const int32_t standAlone = GetApplicationState().GetStandAlone();
    GetApplicationState().SetStandAlone(1);
    PutByte(*load, CLoadIntDE::kE2CorrectLevels, 255);
    Direct(25600, 7, 1);
    bed.line->modifiers.clear();
    load->QueryReplyResult(160, 150);
    // The stand-alone flag is global and the fixture does not restore it. It is put back before
    // the checks, with no fatal check in between that could leave it set.
    GetApplicationState().SetStandAlone(standAlone);
    EXPECT_TRUE(Modifiers().empty());
    EXPECT_EQ(load->GetExpectedLevel().Round(), 150);
}

TEST_F(LoadIntDEMessagesTest, ANewPhysicalMinimumIsSentWithTheFieldsItChanged)
{
    bed.tree.Sent().clear();
    load->QueryReplyResult(154, 120);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2PhysicalMinimum), 120);
    ASSERT_EQ(bed.tree.Sent().size(), 1u);
    SysXMsgBuffer buffer = bed.tree.Sent()[0].Buffer();
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    EXPECT_EQ(msg.GetCommand(), SysXUIBrowseSet);
    EXPECT_EQ(msg.GetParameter(), 0x18) << "the image (field 3) and the scene table (field 4)";

    bed.tree.Sent().clear();
    load->QueryReplyResult(154, 120);
    EXPECT_TRUE(bed.tree.Sent().empty()) << "no change, nothing sent";
}

TEST_F(LoadIntDEMessagesTest, OtherRepliesAreKeptOrLogged)
{
    loadtest::DetailLog detail(0x10013);
    load->QueryReplyResult(151, 8);
    load->QueryReplyResult(152, 77);
    // The upper half of the byte is the fade time, so 0x4A gives index 4; the lower half, 0xA, has
    // no part in it.
    load->QueryReplyResult(165, 0x4A);
    EXPECT_EQ(load->GetVersionReply(), 8);
    EXPECT_EQ(load->GetDtr(), 77);
    EXPECT_EQ(load->GetFadeTimeIndex(), 4);
    EXPECT_EQ(load->QueryReplyResult(199, 3), 0u);
    EXPECT_EQ(LinesContaining("What is QueryReplyResult(199, 0x03) ?").size(), 1u);
}

TEST_F(LoadIntDEMessagesTest, OutsideTheRouterModeGroupsAreTheGearsDaliGroups)
{
    GetApplicationState().SetStartUpMode(0);
    load->SetGroupMemberEx(3, false);
    load->SetGroupMemberEx(12, false);
    EXPECT_EQ(load->GetDaliGroupWord(), (1 << 3) | (1 << 12));
    // Groups 8 to 15 are in the high byte, so group 12 is bit 4 there.
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2GroupsHigh), 0x10);
    EXPECT_EQ(Byte(*load, CLoadIntDE::kE2GroupsLow), 0x08);
    // Here false is the membership itself and takes the load out of group 3. In SetGroupMemberEx
    // the false is a different argument, and the group is added.
    load->SetGroupMember(3, false);
    EXPECT_EQ(load->GetDaliGroupWord(), 1 << 12);
    EXPECT_FALSE(load->SetGroupMemberEx(16, false));
    EXPECT_FALSE(LinesContaining("Assert in file LoadIntDE.cpp").empty());
    EXPECT_EQ(load->GetGroupMembership()->GetCount(), 0u);
}

TEST_F(LoadIntDEMessagesTest, DaliGroupsAreAllocatedFromTheSystemGroupsOfTheLoad)
{
    GetApplicationState().SetStartUpMode(5);
    load->SetGroupMemberEx(20, false);
    load->SetGroupMemberEx(30, false);
    ASSERT_TRUE(load->IsInGroup(20, 0));
    // The fields are enabled, DALI group, system group and frame flags. One entry of the four gets
    // through: it sets bit 2 of the word and has its frame flags filled in.
    std::vector<DaliGroupAllocation> entries = {
        {true, 2, 20, 0},
        {true, 16, 30, 0},  // no DALI group
        {false, 5, 30, 0},  // not enabled
        {true, 7, 99, 0},   // not a member
    };
    bed.tree.Sent().clear();
    EXPECT_TRUE(load->AllocateDaliGroups(entries));
    EXPECT_EQ(load->GetDaliGroupWord(), 1 << 2);
    EXPECT_EQ(entries[0].frameFlags, 0x14000000u) << "kind 1 and the log curve";
    EXPECT_EQ(entries[3].frameFlags, 0u);
    EXPECT_NE(load->GetPendingWork() & CBaseDaliDE::kWorkWriteImage, 0u);
    EXPECT_EQ(bed.tree.Sent().size(), 1u);
    // The result tells whether the group word changed, so repeating the same allocation gives
    // false.
    EXPECT_FALSE(load->AllocateDaliGroups(entries)) << "the same word again";

    // Counts are added to what the map already holds: 20 rises from 4 to 5 and 30 is created at 1.
    // So one map can be passed from load to load.
    std::map<uint32_t, uint16_t> counts{{20, 4}};
    load->CountLoadsPerGroup(counts);
    EXPECT_EQ(counts, (std::map<uint32_t, uint16_t>{{20, 5}, {30, 1}}));

    bed.line->accelerationStored = true;
    EXPECT_TRUE(load->CancelGroupAccelerations(bed.line));
    EXPECT_EQ(bed.line->cancelledGroups, (std::vector<uint32_t>{20, 30}));
    EXPECT_FALSE(load->CancelGroupAccelerations(nullptr));
}

TEST_F(LoadIntDEMessagesTest, LoadQueriesOfTheTextProtocol)
{
    GetApplicationState().SetStartUpMode(5);
    load->SetGroupMemberEx(20, false);
    struct Case {
        uint16_t command;
        uint32_t group;
        bool answered;
        uint32_t word;
        uint32_t error;
    };
    const Case cases[] = {
        {162, 0, true, 42, 0},  // counted
        {163, 20, true, 42, 0}, // counted: a member
        {163, 21, true, 41, 0}, // not a member
        {163, 0, true, 41, 0},  // no group
        {151, 0, false, 41, 12},
    };
    for (const Case& c : cases) {
        BrenikNetMsg query(c.command);
        query.SetGroup(c.group);
        // The reply comes in holding a running count. A load that matches raises it in place, from
        // 41 to 42; one that does not match leaves it, yet still reports the query as answered.
        uint32_t word = 41;
        uint8_t reply[8] = {};
        std::memcpy(reply, &word, sizeof(word));
        uint32_t length = sizeof(reply);
        EXPECT_EQ(load->ServiceBrenikNetQuery(query, reply, length), c.answered) << c.command << "/" << c.group;
        std::memcpy(&word, reply, sizeof(word));
        EXPECT_EQ(word, c.word) << c.command << "/" << c.group;
        EXPECT_EQ(query.GetErrorCode(), c.error) << c.command;
    }
}

TEST_F(LoadIntDEMessagesTest, AGenericLoadReportsItsFirstDeviceType)
{
    EXPECT_EQ(load->GetBrenikNetDeviceType(), 6u * 256 + 1);
    // A gear without a device type has no first one: the DALI device's own code is given.
    CDaliGenericDE* colourless = bed.Add<CDaliGenericDE>(91, 5);
    ASSERT_TRUE(colourless->GetDeviceTypes().empty());
    // The qualified name skips any override and gives the base class's own answer to compare with.
    EXPECT_EQ(colourless->GetBrenikNetDeviceType(), colourless->CBaseDaliDE::GetBrenikNetDeviceType());
}

} // namespace

namespace {

TEST_F(LoadIntDEMessagesTest, TheLoadsWorkIsTheDeviceTypeEightActivate)
{
    // The call returns false although one frame goes out, so the result does not tell whether
    // anything was sent.
    EXPECT_FALSE(load->BuildDaliMessage(CBaseDaliDE::kWorkLoad));
    ASSERT_EQ(bed.line->frames.size(), 1u);
    EXPECT_EQ(bed.line->frames[0].flags, 0x50);
    // Short address 4 becomes 4 * 2 + 1 = 9: the address sits one bit up, and the low bit marks a
    // command instead of a direct level.
    EXPECT_EQ(bed.line->frames[0].address, 9) << "the gear's own command address";
    EXPECT_EQ(bed.line->frames[0].command, 0x08E2) << "device type 8, command 226";
}

TEST_F(LoadIntDEMessagesTest, ASceneMessageWithoutASceneHasNoLevel)
{
    ColourValue colour;
    load->SetSceneLevelLow(4, 12800, nullptr, false);
    // The scene number is in bits 8 to 15 of the first argument. 4 finds the level stored above;
    // 0xFF means no scene and gives 0xFFFF, which lies above full and so cannot be taken for a
    // level.
    EXPECT_EQ(load->GetSceneLevelForMessage((0xFFFFu << 16) | (4 << 8), colour), 12800);
    EXPECT_EQ(load->GetSceneLevelForMessage((0xFFFFu << 16) | (0xFF << 8), colour), 0xFFFF);
}

} // namespace
