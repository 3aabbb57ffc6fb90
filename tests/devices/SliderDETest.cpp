// The slider control: its defaults, keys and inputs, the level of a slider
// position, the frames a move sends, the stand-alone slider level, group
// learning after physical selection and its own event 131.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "devices/SliderDE.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/LogCapture.h"

namespace {

using Bed = modeltest::ControlDeviceBed<CSliderDE>;
using Frame = devicetest::FakeDaliSubnet::Frame;
using modeltest::Same;

constexpr uint8_t kOwnCommand = Bed::kOwnCommand;
constexpr uint8_t kOwnLevel = Bed::kOwnLevel;
constexpr uint8_t kTarget0 = 21; // device 10
constexpr uint8_t kTarget1 = 23; // device 11

// Every test sees the log from its start: the reader attached before any node is built.
class SliderDETest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
};

void Move(Bed& bed, uint32_t slider, uint32_t position)
{
    bed.device->ReportControlInput(slider, position);
    bed.Service();
}

// ---- The level of a position -------------------------------------------------------------------

TEST_F(SliderDETest, APositionGivesItsLevelThroughTheTableUnlessTheRecordOrCommand134AsksForTheRawPosition)
{
    struct Case {
        uint8_t position;
        uint8_t kind;
        bool raw;
        uint8_t level;
    };
    const Case cases[] = {
        // Position 0 is 1 (58 through the table), except on a toggle record.
        {0, 0x00, false, 58}, {0, 0x01, false, 58}, {0, 0x03, false, 0}, {0, 0x83, false, 0},
        {1, 0x00, false, 58}, {2, 0x00, false, 72}, {10, 0x00, false, 134}, {50, 0x00, false, 193},
        {51, 0x00, false, 193}, {56, 0x00, false, 196}, {57, 0x00, false, 197}, {59, 0x03, false, 197},
        {60, 0x00, false, 198}, {62, 0x00, false, 198}, {63, 0x00, false, 199}, {152, 0x00, false, 228},
        {153, 0x00, false, 229}, {200, 0x00, false, 241}, {254, 0x00, false, 254}, {255, 0x00, false, 254},
        // Kind bit 7 or the 134 flag: the position itself, and never 255.
        {0, 0x80, false, 1}, {0, 0x00, true, 1}, {0, 0x03, true, 0}, {100, 0x81, false, 100},
        {100, 0x00, true, 100}, {254, 0x00, true, 254}, {255, 0x80, false, 254}, {255, 0x00, true, 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << unsigned{c.position} << " kind " << unsigned{c.kind}
                                        << " raw " << c.raw);
        EXPECT_EQ(CSliderDE::LevelForPosition(c.position, c.kind, c.raw), c.level);
    }
}

// ---- A move's frames ------------------------------------------------------------------------------

TEST_F(SliderDETest, AMoveSendsItsLevelAndTheFadeTimeFirstWhenAnotherSenderHadTheTarget)
{
    Bed bed(CSliderDE::kSubFamilySingle);
    bed.SetRecord(0, {0x00, 5, kTarget0, 0, 0, 0});

    bed.device->ReportControlInput(0, 153);
    EXPECT_NE(bed.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
    bed.Service();
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, 0xA3, 5}, {0xD0, kTarget0, 46}, {0x50, kTarget0 - 1, 229}}));
    bed.Echo();
    // The slider set its target last.
    EXPECT_EQ(bed.device->GetLitBits(), 1);
    EXPECT_EQ(bed.device->GetDeviceTypeText(), 0x100u);

    Move(bed, 0, 255);
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget0 - 1, 254}}));
    bed.Echo();
    // The same level again sends nothing.
    Move(bed, 0, 254);
    EXPECT_TRUE(bed.Sent().empty());

    // Another controller sets the target: the next move sends the fade time again.
    bed.Frame(kTarget0 - 1, 10);
    EXPECT_EQ(bed.device->GetLitBits(), 0);
    EXPECT_EQ(bed.device->GetDeviceTypeText(), 0u);
    Move(bed, 0, 60);
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, 0xA3, 5}, {0xD0, kTarget0, 46}, {0x50, kTarget0 - 1, 198}}));
    bed.Echo();

    // Without a fade time (byte 1 = 0xFF) only the level goes.
    bed.SetE2(48 + 1, 0xFF);
    bed.Frame(kTarget0 - 1, 10);
    Move(bed, 0, 100);
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget0 - 1, 211}}));
    bed.Echo();

    // After command 134 the position goes out as it is.
    bed.Frame(kOwnCommand, 134, true);
    Move(bed, 0, 100);
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget0 - 1, 100}}));
}

TEST_F(SliderDETest, TwoSlidersAreServedInTurnAndASliderThatMayNotActIsBlocked)
{
    Bed bed(CSliderDE::kSubFamilyDual);
    bed.SetRecord(0, {0x00, 0xFF, kTarget0, 0, 0, 0});
    bed.SetRecord(1, {0x00, 0xFF, kTarget1, 0, 0, 0});
    bed.device->ReportControlInput(1, 153);
    bed.device->ReportControlInput(0, 60);
    EXPECT_EQ(bed.device->GetPendingBits(), 3);
    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget0 - 1, 198}}));
    bed.Echo();
    EXPECT_TRUE(bed.device->ServiceTimer());
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget1 - 1, 229}}));
    bed.Echo();
    EXPECT_FALSE(bed.device->ServiceTimer());
    EXPECT_EQ(bed.device->GetLastServed(), 1);

    // An empty record (kind 7) may not act: its move asks for no service and,
    // when the other slider's turn comes, it is blocked.
    bed.SetE2(48, 0x07);
    bed.Drain();
    bed.device->ReportControlInput(0, 100);
    EXPECT_EQ(bed.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
    bed.device->ReportControlInput(1, 100);
    EXPECT_NE(bed.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
    bed.Service();
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, kTarget1 - 1, 211}}));
    EXPECT_EQ(bed.device->GetBlockedBits(), 1);
    EXPECT_EQ(bed.device->GetPendingBits(), 0);

    // A slider number other than 0 and 1 is refused.
    bed.Drain();
    bed.device->ReportControlInput(2, 10);
    EXPECT_FALSE(LinesContaining("Assert in file SliderDE").empty());
    EXPECT_EQ(bed.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
    EXPECT_EQ(bed.device->GetPendingBits(), 0);
}

TEST_F(SliderDETest, AnOwnAddressRecordSendsTheLevelOnceFromTheDevicesOwnAddressAfterNamingTheSlider)
{
    struct Case {
        const char* what;
        uint32_t subFamily;
        std::vector<Frame> first; // at once, before the paced level
        uint8_t pacedFlags;
    };
    const Case cases[] = {
        // The dual slider's last stand-alone slider is slider 1: slider 0 is named first.
        {"dual", CSliderDE::kSubFamilyDual, {{0xD8, kOwnCommand, 64}}, 0xD8},
        // The single slider's is slider 0; before any request the paced frame goes once.
        {"single", CSliderDE::kSubFamilySingle, {}, 0x58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bed bed(c.subFamily);
        bed.SetRecord(0, {0x13, 0xFF, kTarget0, 0, 0, 0});
        Move(bed, 0, 153);
        EXPECT_TRUE(Same(bed.Sent(), c.first));
        bed.Echo();
        bed.timers.Advance(100);
        bed.Service();
        EXPECT_TRUE(Same(bed.Sent(), {{c.pacedFlags, kOwnLevel, 229}}));
        bed.Echo();
        // The line carried the stand-alone level: the slider's key sends it.
        dalitest::TestKey* key = bed.Key(0);
        ASSERT_NE(key, nullptr);
        const std::pair<uint32_t, uint32_t> level{8, 229 * 200};
        EXPECT_EQ(key->specials, std::vector(c.pacedFlags & 0x80 ? 2 : 1, level));
        EXPECT_EQ(bed.device->GetLastSASlider(), 0);
        // Once only, and the next move no longer names the slider.
        bed.timers.Advance(300);
        EXPECT_EQ(bed.Service(), 0);
        Move(bed, 0, 255);
        EXPECT_TRUE(bed.Sent().empty());
        bed.timers.Advance(100);
        bed.Service();
        EXPECT_EQ(bed.Sent().size(), 1u);
        EXPECT_EQ(bed.Sent().at(0).command, 254);
        EXPECT_EQ(bed.device->GetLitBits(), 0);
    }
}

// ---- Group learning --------------------------------------------------------------------------------

TEST_F(SliderDETest, MovingASliderAfterPhysicalSelectionSelectsItAndAddToGroupTargetsItsRecordAtTheGroup)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> moved;
        uint8_t command;
        bool frameFlag;
        uint8_t group;
    };
    const Case cases[] = {
        {"slider 1, group 3", {1}, kOwnCommand, false, 3},
        {"both sliders, group 11 to the selected", {0, 1}, 0xF9, true, 11},
        {"slider 0, group 0 broadcast", {0}, 0xFF, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bed bed(CSliderDE::kSubFamilyDual);
        const std::vector<uint8_t> record0 = bed.Record(0);
        const std::vector<uint8_t> record1 = bed.Record(1);
        bed.Frame(0xBD, 0);
        uint8_t mask = 0;
        for (const uint32_t slider : c.moved) {
            Move(bed, slider, 100);
            mask |= static_cast<uint8_t>(1u << slider);
        }
        // Selected, not sent.
        EXPECT_TRUE(bed.Sent().empty());
        EXPECT_EQ(bed.device->model.GetSelectionMask(), mask);
        bed.Frame(c.command, static_cast<uint8_t>(0x60 + c.group), c.frameFlag);
        const auto address = static_cast<uint8_t>(0x81 + 2 * c.group);
        const auto low = static_cast<uint8_t>(c.group < 8 ? 1u << c.group : 0);
        const auto high = static_cast<uint8_t>(c.group < 8 ? 0 : 1u << (c.group - 8));
        const std::vector<uint8_t> learned = {0x03, 0, address, 31, high, low};
        EXPECT_EQ(bed.Record(0), (mask & 1) ? learned : record0);
        EXPECT_EQ(bed.Record(1), (mask & 2) ? learned : record1);
        // The selection stays for the next group.
        EXPECT_EQ(bed.device->model.GetSelectionMask(), mask);
    }
}

TEST_F(SliderDETest, EitherSelectedSliderAllowsDisableIRRemoteAndInitialiseEndsTheSelection)
{
    Bed bed(CSliderDE::kSubFamilyDual);
    bed.Frame(0xBD, 0);
    Move(bed, 1, 100);
    bed.Frame(kOwnCommand, 224, true);
    EXPECT_EQ(bed.E2(CBaseDaliDE::kE2EventAddress), 255);

    const std::vector<uint8_t> record1 = bed.Record(1);
    bed.Frame(0xA5, 0);
    EXPECT_EQ(bed.device->model.GetSelectionMask(), 0);
    bed.Frame(kOwnCommand, 0x65);
    EXPECT_EQ(bed.Record(1), record1);
}

// ---- Event 131 ---------------------------------------------------------------------------------------

TEST_F(SliderDETest, Event131WhileInitialisedSwitchesTheSlidersBetweenToggleAndPlain)
{
    Bed bed(CSliderDE::kSubFamilyDual);
    auto kinds = [&] { return std::make_pair(bed.E2(48), bed.E2(54)); };
    ASSERT_EQ(kinds(), std::make_pair(uint8_t{3}, uint8_t{3}));
    // Not initialised: no switch.
    bed.device->StopKeyTimer(131, false);
    bed.Service();
    EXPECT_EQ(kinds(), std::make_pair(uint8_t{3}, uint8_t{3}));

    bed.Frame(0xA5, 0);
    ASSERT_TRUE(bed.device->model.IsInitialised());
    bed.device->StopKeyTimer(131, false);
    bed.Service();
    EXPECT_EQ(kinds(), std::make_pair(uint8_t{0}, uint8_t{0}));
    // A hold switches too; record 0 decides for both.
    bed.SetE2(54, 0x81);
    bed.device->ExecuteKeyActionEx(131);
    bed.Service();
    EXPECT_EQ(kinds(), std::make_pair(uint8_t{3}, uint8_t{3}));
    bed.SetE2(48, 0x85);
    bed.device->StopKeyTimer(131, false);
    bed.Service();
    EXPECT_EQ(kinds(), std::make_pair(uint8_t{3}, uint8_t{3}));
    EXPECT_TRUE(bed.Sent().empty());
}

TEST_F(SliderDETest, GroupDimmingStepsAndDimsTheGroupsFromTheEventAddress)
{
    Bed bed(CSliderDE::kSubFamilyDual);
    bed.device->StopKeyTimer(33, false);
    bed.Service();
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, 0x83, 8}}));
    bed.Echo();
    bed.device->ExecuteKeyActionEx(49);
    bed.Service();
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, 0x83, 7}}));
    bed.Echo();
    for (int i = 0; i < 2; ++i) {
        bed.timers.Advance(100);
        bed.Service();
        EXPECT_TRUE(Same(bed.Sent(), {{0xD0, 0x83, 2}}));
        bed.Echo();
    }
    // The release after the hold.
    bed.device->StopKeyTimer(49, true);
    bed.timers.Advance(300);
    EXPECT_EQ(bed.Service(), 0);
}

TEST_F(SliderDETest, SpecialFunction131ProgramsTheFiveScenesOfRecord2sTargetOrResetsAllAfterCommand134)
{
    struct Case {
        const char* what;
        bool command134;
        std::vector<Frame> sent;
    };
    const Case cases[] = {
        {"scenes",
         false,
         {{0x50, 0xA3, 254}, {0xD0, 0x85, 64}, {0x50, 0xA3, 243}, {0xD0, 0x85, 65}, {0x50, 0xA3, 229},
          {0xD0, 0x85, 66}, {0x50, 0xA3, 203}, {0xD0, 0x85, 67}, {0x50, 0xA3, 254}, {0xD0, 0x85, 79}}},
        {"after command 134", true, {{0xD0, 0xFF, 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bed bed(CSliderDE::kSubFamilyDual);
        // Byte 14 bit 6 (default 0xFF) asks for scene programming; the slider has no minimum-level step.
        bed.SetRecord(2, {0x81, 4, 0x85, 16, 0, 0x04});
        bed.SetE2(CBaseDaliDE::kE2State, 0x4A);
        if (c.command134)
            bed.Frame(kOwnCommand, 134, true);
        // A short press is no special function.
        bed.device->StopKeyTimer(131, false);
        EXPECT_EQ(bed.Service(), 0);
        bed.device->ExecuteKeyActionEx(131);
        std::vector<Frame> sent;
        for (int step = 0; step < 12 && bed.device->ServiceTimer(); ++step) {
            sent.insert(sent.end(), bed.Sent().begin(), bed.Sent().end());
            bed.Sent().clear();
        }
        EXPECT_TRUE(Same(sent, c.sent));
    }
}

TEST_F(SliderDETest, ATerminateFromAnotherSenderEndsTheSlidersCommissioningSequence)
{
    Bed bed(CSliderDE::kSubFamilyDual);
    bed.device->ExecuteKeyActionEx(26);
    bed.Service();
    EXPECT_TRUE(Same(bed.Sent(), {{0x50, 0x81, 145}}));
    bed.Echo();
    EXPECT_NE(bed.device->model.GetCommissioningState(), CDaliControlModel::kCommissionIdle);
    bed.Frame(0xA1, 0);
    EXPECT_EQ(bed.device->model.GetCommissioningState(), CDaliControlModel::kCommissionIdle);
}

// ---- Defaults, keys and inputs ---------------------------------------------------------------------

TEST_F(SliderDETest, DefaultImageHoldsTheClassRecordsAndAResetBringsThemBack)
{
    Bed bed(CSliderDE::kSubFamilySingle);
    const std::vector<std::vector<uint8_t>> records = {
        {0x03, 0, 0xFF, 31, 0, 0}, {0x03, 0, 0xFF, 31, 0, 0}, {0x81, 4, 0xFF, 16, 0, 0},
        {0x81, 4, 0xFF, 17, 0, 0}, {0x81, 4, 0xFF, 18, 0, 0}, {0x81, 4, 0xFF, 19, 0, 0},
        {0x03, 0, 0xFF, 31, 0, 0}, {0x85, 0, 0xFF, 1, 0, 0},  {0x85, 0, 0xFF, 2, 0, 0},
    };
    for (uint32_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(bed.Record(i), records[i]) << "record " << i;
    const std::vector<std::pair<uint32_t, uint8_t>> bytes = {{11, 10}, {12, 0xFF}, {13, 0x81}, {14, 0xFF}, {24, 0}};
    for (const auto& [n, value] : bytes)
        EXPECT_EQ(bed.E2(n), value) << "byte " << n;

    bed.SetRecord(8, {0x00, 9, 0x21, 5, 1, 2});
    bed.SetE2(24, 2);
    bed.SetE2(11, 0x1F);
    bed.Frame(0xFF, 32);
    bed.Frame(0xFF, 32);
    EXPECT_EQ(bed.Record(8), records[8]);
    EXPECT_EQ(bed.E2(24), 0);
    EXPECT_EQ(bed.E2(11), 0x1F);
}

TEST_F(SliderDETest, TheSingleSliderHasOneSliderKeyAndTheDualSliderTwo)
{
    struct Case {
        uint32_t subFamily;
        std::vector<uint32_t> ids;
        uint32_t input1Type;
        uint8_t lastStandAlone;
    };
    const Case cases[] = {
        {CSliderDE::kSubFamilySingle, {0, 2, 3, 4, 5, 6, 7, 8}, 4, 0},
        {CSliderDE::kSubFamilyDual, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subFamily);
        Bed bed(c.subFamily);
        std::vector<CXNode*> children;
        bed.device->GetChildren(children);
        std::vector<uint32_t> ids;
        for (CXNode* child : children)
            ids.push_back(child->GetID());
        EXPECT_EQ(ids, c.ids);
        for (uint32_t key = 0; key < 2; ++key) {
            dalitest::TestKey* k = bed.Key(key);
            if (key == 1 && c.subFamily == CSliderDE::kSubFamilySingle) {
                EXPECT_EQ(k, nullptr);
                continue;
            }
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->Word(CBaseDaliDE::kKeyKindWord), 2u);
            EXPECT_EQ(k->labelText, 1105u);
            EXPECT_EQ(k->labelNumber, static_cast<int32_t>(key + 1));
        }
        EXPECT_EQ(bed.device->GetInputType(0), 3u);
        EXPECT_EQ(bed.device->GetInputType(1), c.input1Type);
        EXPECT_EQ(bed.device->GetInputType(2), 1u);
        EXPECT_EQ(bed.device->GetLastSASlider(), c.lastStandAlone);
    }
}

TEST_F(SliderDETest, FirmwareBeforeItsTwoKeyVersionAnswersOneKey)
{
    Bed bed(CSliderDE::kSubFamilyDual);
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 2}, {0x1000000, 1}, {0x21DFFFF, 1}, {0x21E0000, 2}, {0x3000000, 2},
    };
    for (const auto& [version, keys] : cases) {
        bed.device->SetSoftwareVersion(version);
        EXPECT_EQ(bed.device->GetKeyCount(), keys) << std::hex << version;
    }
}

} // namespace
