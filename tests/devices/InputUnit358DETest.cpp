// The input unit of sub-family 137: its memory defaults and reset, its input
// types and the records of a re-typed input, the frames of its default
// records, threshold inputs with their hysteresis, the arc level of an analog
// input and how levels go out (fade time first after another sender, the
// own-address form, the inputs in turn), group learning after physical
// selection and its disable commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "devices/InputUnit358DE.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/records/ProductId.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

// The input unit as the bed builds it.
class Unit : public CInputUnit358DE {
public:
    Unit(uint32_t subFamily, uint32_t id, const CEntity* info) : CInputUnit358DE(CProductId(subFamily, 0), id, info) {}
};

using Bed = modeltest::ControlDeviceBed<Unit>;
using Frame = devicetest::FakeDaliSubnet::Frame;
using modeltest::Same;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kOwnCommand = Bed::kOwnCommand;
constexpr uint8_t kOwnLevel = Bed::kOwnLevel;
// The low bit is set for commands: 10 * 2 + 1 = 21. Direct levels go to the same device with that
// bit clear, so tests expect them at kTarget - 1 = 20.
constexpr uint8_t kTarget = 21; // device 10
constexpr uint32_t kSub = CInputUnit358DE::kSubFamily;

class InputUnit358DETest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
};

// The six bytes of record r as the defaults leave them, or as group learning leaves them for a
// group target. Records 0-6 recall scene r (command 16 + r), record 7 sends command 0, and records
// 8-15 are empty (kind 7).
Bytes DefaultRecord(uint32_t r, uint8_t target = 255)
{
    // A group target also sets the group's bit: 0x87 is group 3, (0x87 >> 1) & 7 = 3, so the byte
    // is 0x08. Broadcast (255) has no such bit and gives 0.
    const uint8_t low = target == 255 ? 0 : static_cast<uint8_t>(1u << ((target >> 1) & 7));
    if (r < 7)
        return {0x81, 4, target, static_cast<uint8_t>(16 + r), 0, low};
    if (r == 7)
        return {0x00, 4, target, 0, 0, low};
    return {0x07, 0, target, static_cast<uint8_t>(r == 15 ? 0 : 8 + r), 0, low};
}

// Reads byte n of the live value field; the shown value of input i is at byte 11 + i.
uint8_t LiveByte(const Bed& bed, uint32_t n)
{
    return bed.device->GetNodeData()->GetFieldData(CBaseDaliDE::kLiveValueField)[n];
}

// ---- Defaults and reset ---------------------------------------------------------------------------

TEST_F(InputUnit358DETest, TheDefaultsMakeEveryInputAContactThatRecallsAScene)
{
    Bed bed(kSub);
    // Byte 14 (255) has bit 7 set, which is what moves own-address events of openings up by 24.
    EXPECT_EQ(bed.Range(11, 5), (Bytes{10, 255, 129, 255, Bed::kId}));
    // Bytes 20-23 hold one mask per input type with bit n for input n, so 0xFF in the first makes
    // all eight inputs contacts. The thresholds follow: 76 is the lower limit, 179 the upper.
    EXPECT_EQ(bed.Range(20, 12), (Bytes{0xFF, 0, 0, 0, 76, 76, 76, 76, 179, 179, 179, 179}));
    for (uint32_t r = 0; r < CInputUnit358DE::kRecordCount; ++r)
        EXPECT_EQ(bed.Record(r), DefaultRecord(r)) << "record " << r;
    for (uint32_t input = 0; input < 8; ++input) {
        EXPECT_EQ(bed.device->GetInputType(input), 0u) << "input " << input;
        EXPECT_NE(bed.device->GetKeyNode(input), nullptr) << "input " << input;
    }
    EXPECT_EQ(bed.device->GetStatusByte(), 0u);
    EXPECT_EQ(bed.device->GetFailureStatus(), 0u);
}

TEST_F(InputUnit358DETest, RESETSentTwiceRewritesTheRecordsTypesAndThresholds)
{
    Bed bed(kSub);
    bed.SetRecord(3, {0x05, 1, kTarget, 1, 0, 0});
    bed.SetRecord(15, {0x00, 1, kTarget, 1, 0, 0});
    // Junk in bytes 20-31 makes a byte that RESET skips show up in the comparison.
    for (uint32_t n = 20; n <= 31; ++n)
        bed.SetE2(n, 0x22);
    // RESET is command 32 to the broadcast address; DALI carries it out only when it arrives
    // twice.
    bed.Frame(0xFF, 32);
    bed.Frame(0xFF, 32);
    EXPECT_EQ(bed.Range(20, 12), (Bytes{0xFF, 0, 0, 0, 76, 76, 76, 76, 179, 179, 179, 179}));
    EXPECT_EQ(bed.Record(3), DefaultRecord(3));
    EXPECT_EQ(bed.Record(15), DefaultRecord(15));
}

// ---- Input types -----------------------------------------------------------------------------------

TEST_F(InputUnit358DETest, SettingAnInputsTypeMovesItsBitBetweenTheMasksAndRewritesItsOpeningRecord)
{
    struct Case {
        uint32_t input;
        uint32_t type;
        bool router;
        Bytes masks;     // bytes 20-23
        uint8_t opening; // kind byte of record input + 8
    };
    // Input 2 has bit 0x04: it leaves the first mask (0xFF becomes 0xFB) and appears in the mask
    // of its new type. Input 5 does the same with 0x20. The opening's kind byte depends on both
    // the type and the start-up mode.
    const Case cases[] = {
        {2, 1, false, {0xFB, 0x04, 0, 0}, 0x07},
        {2, 2, false, {0xFB, 0, 0x04, 0}, 0x07},
        {5, 3, false, {0xDF, 0, 0, 0x20}, 0x87},
        {2, 2, true, {0xFB, 0, 0x04, 0}, 0x10},
        {5, 3, true, {0xDF, 0, 0, 0x20}, 0x93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << c.input << " type " << c.type << " router " << c.router);
        Bed bed(kSub);
        // The mode is changed after the bed has built the device, so only the type change below
        // runs in it.
        keytest::StartUpModeGuard mode(c.router ? 5 : 0);
        bed.SetRecord(c.input + 8, {0x01, 0, kTarget, 16, 0, 0});
        EXPECT_TRUE(bed.device->SetInputType(c.input, c.type, false));
        EXPECT_EQ(bed.Range(20, 4), c.masks);
        EXPECT_EQ(bed.Record(c.input + 8)[0], c.opening);
        EXPECT_EQ(bed.device->GetInputType(c.input), c.type);
        // The closing record stays.
        EXPECT_EQ(bed.Record(c.input), DefaultRecord(c.input));
    }
}

TEST_F(InputUnit358DETest, AnUnchangedTypeWritesNothingAndATypePast3IsRefused)
{
    Bed bed(kSub);
    // Record 9 is the opening record of input 1 (1 + 8); its kind 0x01 would be lost if the type
    // change ran.
    bed.SetRecord(9, {0x01, 0, kTarget, 16, 0, 0});
    EXPECT_FALSE(bed.device->SetInputType(1, 0, false));
    EXPECT_EQ(bed.Record(9)[0], 0x01);

    const size_t asserts = LinesContaining("Assert in file InputUnit358DE").size();
    EXPECT_FALSE(bed.device->SetInputType(1, 4, false));
    EXPECT_FALSE(bed.device->SetInputType(8, 2, false));
    EXPECT_EQ(LinesContaining("Assert in file InputUnit358DE").size(), asserts + 2);
    EXPECT_EQ(bed.Range(20, 4), (Bytes{0xFF, 0, 0, 0}));
    EXPECT_EQ(bed.Record(9)[0], 0x01);

    for (uint32_t type = 0; type < 6; ++type)
        EXPECT_EQ(bed.device->IsValidInputType(type), type <= 3) << "type " << type;
    // No bit in any mask: an unused input; the first mask that has it wins.
    bed.SetE2(20, 0xFE);
    EXPECT_EQ(bed.device->GetInputType(0), 1u);
    bed.SetE2(22, 0x01);
    // With its bit in the masks of types 2 and 3, the input counts as type 2.
    bed.SetE2(23, 0x01);
    EXPECT_EQ(bed.device->GetInputType(0), 2u);
    EXPECT_EQ(bed.device->GetInputType(8), 2u);
}

TEST_F(InputUnit358DETest, TheDisplayCodeFollowsTheTypeAndState)
{
    Bed bed(kSub);
    ASSERT_TRUE(bed.device->SetInputType(1, 1, false));
    ASSERT_TRUE(bed.device->SetInputType(2, 2, false));
    ASSERT_TRUE(bed.device->SetInputType(3, 3, false));
    // The inputs are still open here. Closing adds 1 to the code of a contact (0 to 1) and of a
    // threshold input (4 to 5); unused and analog inputs keep 2 and 3.
    EXPECT_EQ(bed.device->GetInputMode(0), 0u);
    EXPECT_EQ(bed.device->GetInputMode(1), 2u);
    EXPECT_EQ(bed.device->GetInputMode(2), 4u);
    EXPECT_EQ(bed.device->GetInputMode(3), 3u);
    for (uint32_t input = 0; input < 4; ++input)
        bed.device->SetInputState(input, 0);
    EXPECT_EQ(bed.device->GetInputMode(0), 1u);
    EXPECT_EQ(bed.device->GetInputMode(1), 2u);
    EXPECT_EQ(bed.device->GetInputMode(2), 5u);
    EXPECT_EQ(bed.device->GetInputMode(3), 3u);
}

// ---- Contacts ---------------------------------------------------------------------------------------

TEST_F(InputUnit358DETest, ClosingAContactOfANewUnitRecallsItsSceneWithTheFadeTimeAndOpeningSendsNothing)
{
    Bed bed(kSub);
    bed.device->SetInputState(2, 0);
    // Record 2 holds fade byte 4: 0xA3 puts 4 into the data transfer register, command 46 takes it
    // from there as the fade time, then 18 (16 + 2) recalls scene 2. The order matters, since the
    // fade time has to be in place before the scene is recalled.
    EXPECT_TRUE(Same(bed.Run(), {{0x50, 0xA3, 4}, {0xD0, 0xFF, 46}, {0x50, 0xFF, 18}}));
    bed.device->SetInputState(2, 1);
    EXPECT_TRUE(bed.Run().empty());
    // Input 7 switches everything off.
    bed.device->SetInputState(7, 0);
    // Record 7 has fade byte 4 too, but with kind 0x00 no fade time goes ahead of the command.
    EXPECT_TRUE(Same(bed.Run(), {{0x50, 0xFF, 0}}));
}

TEST_F(InputUnit358DETest, AnalogInputsLoseTheirEdges)
{
    Bed bed(kSub);
    ASSERT_TRUE(bed.device->SetInputType(0, 3, false));
    // Input 0 closes first, yet only scene 1 (17) of input 1 goes out; the edge of input 0 is
    // dropped, not kept for later.
    bed.device->SetInputState(0, 0);
    bed.device->SetInputState(1, 0);
    EXPECT_TRUE(Same(bed.Run(), {{0x50, 0xA3, 4}, {0xD0, 0xFF, 46}, {0x50, 0xFF, 17}}));
    EXPECT_EQ(bed.device->Edges().GetPressedEdges(), 0);
}

TEST_F(InputUnit358DETest, OwnAddressEventsOfTheOpeningsGoOut24HigherWhileByte14Bit7IsSet)
{
    Bed bed(kSub);
    // Kind 0x10 sends an event from the own address: 64 plus the record number. Opening record 9
    // gives 64 + 9 = 73, or 97 with the 24 added; closing record 7 stays at 71.
    bed.SetRecord(9, {0x10, 0, 255, 0, 0, 0});
    bed.SetRecord(7, {0x10, 0, 255, 0, 0, 0});
    bed.device->SetInputState(1, 1);
    EXPECT_TRUE(Same(bed.Run(), {{0x58, kOwnCommand, 97}}));
    bed.device->SetInputState(7, 0);
    EXPECT_TRUE(Same(bed.Run(), {{0x58, kOwnCommand, 71}}));
    bed.SetE2(CBaseDaliDE::kE2Enable, 0x7F);
    bed.device->SetInputState(1, 1);
    EXPECT_TRUE(Same(bed.Run(), {{0x58, kOwnCommand, 73}}));
}

// ---- Threshold inputs -----------------------------------------------------------------------------------

TEST_F(InputUnit358DETest, AThresholdInputSwitchesWithHysteresisAndEachValueIsShownInField9)
{
    Bed bed(kSub);
    ASSERT_TRUE(bed.device->SetInputType(0, 2, false));
    struct Step {
        uint32_t value;
        bool active;
        uint8_t pressed, released;
    };
    // With limits 76 and 179, 180 presses, 150 and 77 lie between and keep the state, and 76
    // releases. The recorded edges stay set from step to step because nothing is sent until Run
    // below.
    const Step steps[] = {{100, false, 0, 0}, {180, true, 1, 0}, {150, true, 1, 0},
                          {77, true, 1, 0},   {76, false, 1, 1}, {20, false, 1, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "value " << s.value);
        bed.device->SetInputValue(0, s.value);
        EXPECT_EQ(bed.device->Edges().IsActive(0), s.active);
        EXPECT_EQ(bed.device->Edges().GetPressedEdges(), s.pressed);
        EXPECT_EQ(bed.device->Edges().GetReleasedEdges(), s.released);
        EXPECT_EQ(LiveByte(bed, 11), s.value);
        EXPECT_EQ(bed.device->GetRawValue(0), s.value);
    }
    // A threshold input's edges run its records: the opening (empty) first, then the closing.
    EXPECT_TRUE(Same(bed.Run(), {{0x50, 0xA3, 4}, {0xD0, 0xFF, 46}, {0x50, 0xFF, 16}}));

    // A value past 8 bits is the top of the range; a contact only shows its value.
    bed.device->SetInputValue(0, 1000);
    // The value is limited, not cut to its low byte, which would show 1000 as 232.
    EXPECT_EQ(LiveByte(bed, 11), 255);
    EXPECT_TRUE(bed.device->Edges().IsActive(0));
    bed.device->SetInputValue(1, 200);
    EXPECT_EQ(LiveByte(bed, 12), 200);
    EXPECT_FALSE(bed.device->Edges().IsActive(1));
    bed.device->SetInputValue(8, 10);
    EXPECT_FALSE(LinesContaining("input 8 is no input of the device").empty());
}

// ---- Analog inputs --------------------------------------------------------------------------------------

TEST_F(InputUnit358DETest, AnAnalogValueGivesItsArcLevelThroughTheTableUnlessTheRecordHasKindBit7)
{
    struct Case {
        uint8_t kind;
        uint32_t value;
        uint8_t level;
    };
    // Kind 0x00 goes through a table that takes 0 to 58 and 255 to 254. Kind 0x81 uses the value
    // itself, but 0 becomes 1 and 255 becomes 254, as 255 is no level in DALI. With kind 0x03 the
    // value 0 gives level 0.
    const Case cases[] = {
        {0x00, 0, 58},  {0x00, 56, 196}, {0x00, 59, 197}, {0x00, 60, 198}, {0x00, 152, 228}, {0x00, 153, 229},
        {0x00, 255, 254}, {0x03, 0, 0}, {0x81, 0, 1}, {0x81, 200, 200}, {0x81, 255, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << unsigned{c.kind} << " value " << c.value);
        Bed bed(kSub);
        ASSERT_TRUE(bed.device->SetInputType(1, 3, false));
        // Fade byte 0xFF means no fade time, so the level is the only frame to expect.
        bed.SetRecord(1, {c.kind, 0xFF, kTarget, 0, 0, 0});
        // From another level, so that every case is a change.
        bed.device->SetInputValue(1, c.value == 100 ? 101 : 100);
        bed.Run();
        bed.device->SetInputValue(1, c.value);
        EXPECT_EQ(bed.device->GetAnalogLevel(1), c.level);
        EXPECT_EQ(bed.device->GetAnalogChangedMask(), 0x02);
        EXPECT_TRUE(Same(bed.Run(), {{0x50, kTarget - 1, c.level}}));
    }
}

TEST_F(InputUnit358DETest, ALevelGoesWithTheFadeTimeFirstAndAgainOnlyAfterAnotherSenderHadTheTarget)
{
    Bed bed(kSub);
    ASSERT_TRUE(bed.device->SetInputType(0, 3, false));
    bed.SetRecord(0, {0x80, 5, kTarget, 0, 0, 0});
    const std::vector<Frame> withFade = {{0x50, 0xA3, 5}, {0xD0, kTarget, 46}, {0x50, kTarget - 1, 100}};

    bed.device->SetInputValue(0, 100);
    EXPECT_NE(bed.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
    EXPECT_TRUE(Same(bed.Run(), withFade));
    // Bit 0 records that the fade time for input 0 is out; while it is set, later levels go alone.
    EXPECT_EQ(bed.device->GetFadePreambleMask(), 0x01);
    bed.device->SetInputValue(0, 120);
    EXPECT_TRUE(Same(bed.Run(), {{0x50, kTarget - 1, 120}}));
    // The same level again sends nothing.
    bed.device->SetInputValue(0, 120);
    EXPECT_TRUE(bed.Run().empty());

    // Another sender on the target: the fade time again.
    bed.Frame(kTarget - 1, 10);
    // The foreign frame cleared the bit, which brings the fade time back with the next level.
    EXPECT_EQ(bed.device->GetFadePreambleMask(), 0);
    bed.device->SetInputValue(0, 100);
    EXPECT_TRUE(Same(bed.Run(), withFade));

    // A frame that is not plain leaves it; without a fade time (255) only the level goes.
    bed.Frame(kTarget, 33);
    bed.SetE2(CInputUnit358DE::kRecordBase + 1, 0xFF);
    bed.device->SetInputValue(0, 90);
    EXPECT_TRUE(Same(bed.Run(), {{0x50, kTarget - 1, 90}}));
    bed.Frame(kTarget - 1, 10);
    bed.device->SetInputValue(0, 80);
    EXPECT_TRUE(Same(bed.Run(), {{0x50, kTarget - 1, 80}}));
}

TEST_F(InputUnit358DETest, ChangedAnalogInputsAreServedInTurnAndARefusedOneLosesItsLevel)
{
    Bed bed(kSub);
    for (uint32_t input = 0; input < 3; ++input) {
        ASSERT_TRUE(bed.device->SetInputType(input, 3, false));
        bed.SetRecord(input, {0x80, 0xFF, static_cast<uint8_t>(kTarget + 2 * input), 0, 0, 0});
    }
    // Input 1's record is empty: its level is dropped.
    bed.SetE2(CInputUnit358DE::kRecordBase + 6, 0x07);
    // The values arrive in the order 2, 1, 0 but are served by input number, so the order below
    // comes from the turn and not from the changes.
    bed.device->SetInputValue(2, 30);
    bed.device->SetInputValue(1, 20);
    bed.device->SetInputValue(0, 10);
    EXPECT_EQ(bed.device->GetAnalogChangedMask(), 0x07);
    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget - 1, 10}}));
    bed.Echo();
    EXPECT_TRUE(bed.device->ServiceTimer());
    // Input 1 was passed over in this same step; kTarget + 3 = 24 is the level address of input 2
    // (target 25).
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget + 3, 30}}));
    bed.Echo();
    EXPECT_FALSE(bed.device->ServiceTimer());
    EXPECT_EQ(bed.device->GetAnalogChangedMask(), 0);
    // The turn goes on after input 2.
    bed.device->SetInputValue(2, 31);
    bed.device->SetInputValue(0, 11);
    EXPECT_TRUE(bed.device->ServiceTimer());
    // Input 2 changed first again, but the turn stands behind it and wraps round to input 0.
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget - 1, 11}}));
}

TEST_F(InputUnit358DETest, AnOwnAddressAnalogRecordNamesTheInputThenSendsTheLevelOnceFromTheOwnAddress)
{
    Bed bed(kSub);
    ASSERT_TRUE(bed.device->SetInputType(0, 3, false));
    bed.SetRecord(0, {0x90, 0xFF, kTarget, 0, 0, 0});
    bed.device->SetInputValue(0, 150);
    // 64 plus input 0 names the sender; the level itself has to wait for the timer.
    EXPECT_TRUE(Same(bed.Run(), {{0xD8, kOwnCommand, 64}}));
    bed.timers.Advance(100);
    EXPECT_TRUE(Same(bed.Run(), {{0xD8, kOwnLevel, 150}}));
    // Once only.
    bed.timers.Advance(300);
    EXPECT_TRUE(bed.Run().empty());

    // An empty own-address record sends nothing.
    bed.SetRecord(0, {0x97, 0xFF, kTarget, 0, 0, 0});
    bed.device->SetInputValue(0, 160);
    // Kind 0x97 is the own-address kind 0x90 with the low bits at 7, the empty mark.
    EXPECT_TRUE(bed.Run().empty());
    bed.timers.Advance(300);
    EXPECT_TRUE(bed.Run().empty());
}

// ---- Group learning and the per-input step -----------------------------------------------------------------

TEST_F(InputUnit358DETest, MovingAnalogInput0AfterPhysicalSelectionLetsAddToGroupTargetRecords0To14AtTheGroup)
{
    Bed bed(kSub);
    ASSERT_TRUE(bed.device->SetInputType(0, 3, false));
    bed.SetRecord(15, {0x01, 0, kTarget, 17, 0, 0});
    // 0xBD starts physical selection: the next analog change selects the device and is not sent as
    // a level.
    bed.Frame(0xBD, 0);
    bed.device->SetInputValue(0, 100);
    EXPECT_EQ(bed.device->model.GetSelectionMask(), 0x01);
    EXPECT_EQ(bed.device->GetAnalogChangedMask(), 0);
    EXPECT_TRUE(bed.Run().empty());

    // 0x63 is ADD TO GROUP 3 (96 + 3), whose target byte is 0x80 + 3 * 2 + 1 = 0x87.
    bed.Frame(kOwnCommand, 0x63);
    for (uint32_t r = 0; r < 15; ++r)
        EXPECT_EQ(bed.Record(r), DefaultRecord(r, 0x87)) << "record " << r;
    EXPECT_EQ(bed.Record(15), (Bytes{0x01, 0, kTarget, 17, 0, 0}));
}

TEST_F(InputUnit358DETest, WithoutSelectingInput0AddToGroupChangesNoRecord)
{
    Bed bed(kSub);
    ASSERT_TRUE(bed.device->SetInputType(1, 3, false));
    bed.Frame(0xBD, 0);
    bed.device->SetInputValue(1, 100);
    // The device is selected, but by input 1 (bit 1), and that is not enough to learn.
    ASSERT_EQ(bed.device->model.GetSelectionMask(), 0x02);
    const Bytes record0 = bed.Record(0);
    bed.Frame(kOwnCommand, 0x63);
    EXPECT_EQ(bed.Record(0), record0);
}

TEST_F(InputUnit358DETest, DisableCommandsReachEveryRecordThroughDataBit1AndTheSensorsCommandsDoNothing)
{
    Bed bed(kSub);
    // 0x83 is group 1, and data bit 1 (0x02) marks the record as reached by that group's commands.
    for (uint32_t r : {1u, 3u, 12u})
        bed.SetRecord(r, {0x01, 0, 0x83, 17, 0, 0x02});
    bed.Frame(0x83, 0x30, true);
    bed.Frame(0x83, 0x32, true);
    // The commands 0x30 and 0x32, and 0x8C below, leave the records enabled; 0x8A disables all
    // three at once.
    EXPECT_TRUE(bed.device->ExecuteKeyAction(1));
    EXPECT_TRUE(bed.device->ExecuteKeyAction(3));
    bed.Frame(0x83, 0x8C, true);
    EXPECT_TRUE(bed.device->ExecuteKeyAction(12));
    bed.Frame(0x83, 0x8A, true);
    for (uint32_t r : {1u, 3u, 12u})
        EXPECT_FALSE(bed.device->ExecuteKeyAction(r)) << "record " << r;
    // A code past the records is always accepted.
    EXPECT_TRUE(bed.device->ExecuteKeyAction(16));
    bed.Frame(0x83, 0x8B, true);
    EXPECT_TRUE(bed.device->ExecuteKeyAction(12 | CBaseDaliDE::kPressBit));
}

} // namespace
