/*
 * Checks how a DMX channel turns lighting commands into an eight-bit line value over time, and how
 * it presents itself to properties, groups, queries and stored records. Commands go out as
 * messages through the test bed's router, while other tests call the device directly. Time is a
 * clock moved by hand, and the fade tests read the output after a wait, because the read brings
 * the channel up to that moment. The line's mode, held in the bed, switches the same channel
 * between output and input behaviour. Levels run from 0 to 51200 for full, and a proportion of
 * 25600 is neutral.
 */
#include "devices/DMXDE.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/NodeClasses.h"
#include "foundation/Lang.h"
#include "model/DiagnosticsRecord.h"
#include "model/NodeData.h"
#include "model/PropertyList.h"
#include "model/PropertyDefinitions.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/BrenikNetMsg.h"
#include "model/u32xMemb.h"
#include "products/NodeFactory.h"
#include "settings/UserNotification.h"
#include "tests/support/DMXTestBed.h"
#include "tests/support/LogCapture.h"

using dmxtest::DMXTestBed;

namespace {

constexpr uint32_t kFadeOneSecond = 100; // hundredths

// Every test gets a new fixture and so a new bed, which means that changed modes, groups and
// levels do not leak into the next test. Registration of the products runs once per test and has
// to bear being repeated.
class DMXDETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Capture starts before the bed is built, so lines logged during construction can be found
        // as well.
        CaptureLog();
        standin::RegisterStandInProducts();
        bed = std::make_unique<DMXTestBed>();
        channel = bed->channel;
    }
    void TearDown() override { bed.reset(); }

    // A lighting command addressed to the channel, delivered through the router.
    void Deliver(uint16_t command, uint16_t parameter, uint32_t data)
    {
        // The channel writes its own address into the buffer, the message takes the address from
        // there, and the command and its data are appended after that. A failing ASSERT_TRUE
        // leaves only this helper, so the calling test would run on without the command having
        // been delivered.
        SysXMsgBuffer buffer{};
        channel->BuildAddressEx(buffer.data(), nullptr, false);
        CXMsg msg;
        ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
        msg.AddOperation(SysXMakeOperation(command, parameter));
        msg.AddOperationData(data);
        bed->tree.router->MessageIn(msg, nullptr);
    }
    // The level travels as the parameter of the operation and the fade time, in hundredths, as its
    // data.
    void DirectLevel(uint16_t level, uint32_t fade) { Deliver(SysXDirectLevelLastTP, level, fade); }
    // Time passes in hundredths of a second.
    void Wait(uint32_t hundredths) { bed->clock.Advance(uint64_t{hundredths} * 10); }
    void PutScene(unsigned index, uint16_t level)
    {
        // Scene levels are stored high byte first: 30000 is 0x7530 and goes in as 0x75, 0x30. The
        // index counts scenes, not bytes.
        const uint8_t bytes[2] = {static_cast<uint8_t>(level >> 8), static_cast<uint8_t>(level)};
        channel->GetNodeData()->SetFieldBytes(CDevice::kSceneField, index, bytes, false, 2);
    }

    std::unique_ptr<DMXTestBed> bed;
    // Borrowed from the bed and dangling once TearDown has reset it.
    CDMXDE* channel = nullptr;
};

TEST_F(DMXDETest, PropertiesAreBuiltWithoutAnAssertion)
{
    // The list itself is not compared; a failed assertion inside BuildProperties shows up only as
    // a log line.
    CPropertyList list;
    channel->BuildProperties(list);
    EXPECT_FALSE(channel->GetRVoxMode());
    EXPECT_TRUE(LinesContaining("Assert in file").empty());
}

// ---- Levels and values -----------------------------------------------------------------------

TEST_F(DMXDETest, LevelsBecomeChannelValuesAndBack)
{
    // The value is level x 255 / 51200, cut off and not rounded: 200 gives 0.996 and so 0, 201
    // gives 1.001 and so 1, and 51199 still gives 254. Levels above 51200 are held at 255 instead
    // of wrapping in the byte.
    const std::pair<uint16_t, uint8_t> toValue[] = {{0, 0},      {199, 0},     {200, 0},   {201, 1},
                                                    {25600, 127}, {51000, 254}, {51199, 254}, {51200, 255},
                                                    {51201, 255}, {51202, 255}, {0xFFFF, 255}};
    for (const auto& [level, value] : toValue)
        EXPECT_EQ(CDMXDE::LevelToValue(level), value) << "level " << level;
    // The way back is value x 51200 / 255, also cut off: 2 gives 401.6 and so 401. The two
    // conversions are not exact inverses: value 1 becomes level 200, which becomes value 0 again.
    const std::pair<uint32_t, uint16_t> toLevel[] = {{0, 0}, {1, 200}, {2, 401}, {127, 25499}, {254, 50999},
                                                     {255, 51200}};
    for (const auto& [value, level] : toLevel) {
        EXPECT_EQ(CDMXDE::ValueToLevel(value), level) << "value " << value;
        EXPECT_EQ(channel->PercentToLevel(value), level) << "value " << value;
    }
    // The special levels are no DMX values and pass unchanged.
    EXPECT_EQ(channel->PercentToLevel(51201), 51201u);
    EXPECT_EQ(channel->PercentToLevel(51202), 51202u);
}

TEST_F(DMXDETest, ChannelValueIsTheBoundScaledTarget)
{
    struct Case {
        uint16_t target;
        uint16_t proportion;
        uint16_t level;
        uint8_t value;
    };
    // The level is target x proportion / 25600 in the plain rows: 51200 x 12800 / 25600 = 25600,
    // which is value 127. A target of 0 stays 0 and is not lifted to the minimum, so off remains
    // off. At proportion 51200 the result is full, where the plain product would give only 20000
    // for a target of 10000.
    const Case cases[] = {
        {25600, 25600, 25600, 127}, {51200, 25600, 51200, 255}, {51200, 12800, 25600, 127},
        {100, 25600, 200, 0},     // the minimum of one DMX step (SetDefaults) lifts it
        {0, 25600, 0, 0},         {10000, 51200, 51200, 255},
    };
    for (const Case& c : cases) {
        // No command is sent here, so the results have to come from the stored target and
        // proportion and not from a fade.
        channel->SetTargetLevel(c.target);
        channel->SetProportion(c.proportion);
        EXPECT_EQ(channel->GetCurrentOutputLevelSysX(), c.level) << c.target << " x " << c.proportion;
        EXPECT_EQ(channel->GetDMXValue(), c.value) << c.target << " x " << c.proportion;
    }
}

// ---- Fades -----------------------------------------------------------------------------------

TEST_F(DMXDETest, FadesStepOnTheTickClock)
{
    // Waits add up within a row: the 49 of the first row is read 99 hundredths after the start. A
    // fade ends only when its time is exceeded, so the short rise already holds 153 at 100 but
    // counts as fading until 101.
    struct Read {
        uint32_t after; // hundredths since the previous read
        uint8_t value;
        bool fading;
    };
    struct Case {
        const char* what;
        uint16_t from;
        uint16_t to;
        uint32_t fade;
        std::vector<Read> reads;
    };
    // The distance covered is difference x time / fade, cut off. Going up, 255 x 10 / 100 = 25.5
    // gives 25; going down, 127.5 is cut to 127 and leaves 255 - 127 = 128. In the long fade a
    // step takes 25000 / 255 = 98 hundredths. With 0.8 of it already done, the first step falls
    // due after 19.6 and the second after 117.6, between the reads at 117 and 118.
    const Case cases[] = {
        {"up over one second", 0, 51200, kFadeOneSecond,
         {{0, 0, true}, {10, 25, true}, {40, 127, true}, {49, 252, true}, {2, 255, false}}},
        {"down over one second", 51200, 0, kFadeOneSecond, {{50, 128, true}, {51, 0, false}}},
        {"a short rise", 25600, 30720, kFadeOneSecond, {{50, 140, true}, {50, 153, true}, {1, 153, false}}},
        // A fade longer than 240 s starts 0.8 of a step ahead: its first step comes after 20 hundredths.
        {"a long fade", 0, 51200, 25000, {{20, 1, true}, {97, 1, true}, {1, 2, true}}},
        {"a late read jumps to the end", 0, 51200, kFadeOneSecond, {{500, 255, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fade begins at the value the line holds, so each row first settles the channel on its
        // start level. Waiting 2 is enough to exceed the fade of 1.
        DirectLevel(c.from, 1);
        Wait(2);
        ASSERT_EQ(channel->ReadOutputValue(), CDMXDE::LevelToValue(c.from));
        ASSERT_FALSE(channel->IsFading());
        DirectLevel(c.to, c.fade);
        EXPECT_EQ(channel->GetCurrentLevel(), c.to); // the level the fade goes to
        for (const Read& read : c.reads) {
            Wait(read.after);
            // The read has to come before IsFading, because it is what carries the fade to the
            // present moment and ends it.
            EXPECT_EQ(channel->ReadOutputValue(), read.value) << "after " << read.after;
            EXPECT_EQ(channel->IsFading(), read.fading) << "after " << read.after;
        }
    }
}

// GetCurrentLevel changes its meaning during a fade. Until the first step it is the level the fade
// goes to; after a read it is worked back from the value on the line, here 25 x 51200 / 255 =
// 5019.
TEST_F(DMXDETest, CurrentLevelFollowsTheSteppedValue)
{
    DirectLevel(51200, kFadeOneSecond);
    Wait(10);
    ASSERT_EQ(channel->ReadOutputValue(), 25);
    EXPECT_EQ(channel->GetCurrentLevel(), CDMXDE::ValueToLevel(25));
    EXPECT_DOUBLE_EQ(channel->GetLoadPower(), 0.0); // no rating
    channel->SetLoadRating(400);
    // The rating counts in quarter watts, so 400 is 100 W, and 25 of 255 parts of it are about 9.8
    // W. The stepped value decides, not the goal of the fade.
    EXPECT_DOUBLE_EQ(channel->GetLoadPower(), 400.0 * 25 / 255 * 0.25);
}

// The second fade gets its own full time and starts from 127, not from the 255 the first was
// heading for. After 50 hundredths 127 x 50 / 100 = 63.5 is cut to 63, which leaves 64.
TEST_F(DMXDETest, ANewLevelFreezesTheRunningFadeAndStartsWhereItIs)
{
    DirectLevel(51200, kFadeOneSecond);
    Wait(50);
    ASSERT_EQ(channel->ReadOutputValue(), 127);
    DirectLevel(0, kFadeOneSecond);
    EXPECT_EQ(channel->GetPresentValue(), 127);
    EXPECT_EQ(channel->ReadOutputValue(), 127);
    Wait(50);
    EXPECT_EQ(channel->ReadOutputValue(), 64);
    Wait(51);
    EXPECT_EQ(channel->ReadOutputValue(), 0);
    EXPECT_FALSE(channel->IsFading());
}

// No read comes before RefreshOutput, so it has to bring the fade up to the clock itself, 255 x 40
// / 100 = 102, before it stops it. The return value tells whether a fade was running, hence false
// on the second call. The output level afterwards belongs to the value where the fade stopped and
// no longer to its goal.
TEST_F(DMXDETest, RefreshOutputStopsAFadeWhereItIs)
{
    EXPECT_FALSE(channel->RefreshOutput()); // nothing running
    DirectLevel(51200, kFadeOneSecond);
    Wait(40);
    EXPECT_TRUE(channel->RefreshOutput());
    EXPECT_FALSE(channel->IsFading());
    EXPECT_EQ(channel->GetPresentValue(), 102);
    EXPECT_EQ(channel->GetOutputLevel(), CDMXDE::ValueToLevel(102));
    EXPECT_FALSE(channel->RefreshOutput());
}

TEST_F(DMXDETest, SameValueAgainStartsNoFadeUnlessItIsTheFirstCommand)
{
    // The first command of a device always drives the line, even to the value it holds.
    DirectLevel(0, kFadeOneSecond);
    // The channel already holds value 0, so this fade can only come from the rule for the first
    // command.
    EXPECT_TRUE(channel->IsDriven());
    EXPECT_TRUE(channel->IsFading());
    // The first fade must be over and read, or IsFading below would still speak of it and not of
    // the second command.
    Wait(101);
    channel->ReadOutputValue();
    DirectLevel(100, kFadeOneSecond); // still value 0 (lifted to the minimum 200)
    EXPECT_FALSE(channel->IsFading());
}

// A fade of time 0 would divide by it at every step: the value is there at once.
TEST_F(DMXDETest, FadeOfTimeZeroJumpsToTheValue)
{
    DirectLevel(51200, 1);
    Wait(2);
    ASSERT_EQ(channel->ReadOutputValue(), 255);

    EXPECT_TRUE(channel->DirectProportion(12800, 0));
    EXPECT_FALSE(channel->IsFading());
    EXPECT_EQ(channel->GetPresentValue(), 127);
    EXPECT_EQ(channel->ReadOutputValue(), 127);
    // No step was taken, so the level is still the exact 25600; worked back from value 127 it
    // would be 25499.
    EXPECT_EQ(channel->GetCurrentLevel(), 25600);

    // The step is added to the stored proportion: 12800 - 6400 = 6400, a quarter of neutral. Level
    // 12800 gives 63.75, cut to 63.
    EXPECT_TRUE(channel->ModifyProportion(-6400, 0));
    EXPECT_EQ(channel->GetPresentValue(), 63); // 51200 x 25 / 100 = 12800
    EXPECT_EQ(channel->ReadOutputValue(), 63);

    // A direct level of fade 0 takes the shortest fade, one hundredth.
    DirectLevel(0, 0);
    Wait(2);
    EXPECT_EQ(channel->ReadOutputValue(), 0);
    EXPECT_FALSE(channel->IsFading());
}

// ---- Proportions and the last level ------------------------------------------------------------

TEST_F(DMXDETest, ADirectLevelResetsTheProportionFirst)
{
    DirectLevel(51200, 1);
    // If the new level were scaled before the proportion is reset, the 30000 would still act on it
    // and the output would not be 127.
    channel->SetProportion(30000);
    DirectLevel(25600, 1);
    EXPECT_EQ(channel->GetProportion(), CDevice::kProportionNeutral);
    Wait(2);
    EXPECT_EQ(channel->ReadOutputValue(), 127);
}

TEST_F(DMXDETest, ProportionStepsStayWithinTheirRange)
{
    struct Case {
        uint16_t proportion;
        uint16_t target;
        int16_t step;
        bool result;
        uint16_t after;
    };
    // The sum is held between 1 and 51200: 25600 + 30000 = 55600 ends at 51200, and 25600 - 30000
    // ends at 1. Stepping down never reaches 0, but a proportion that is already 0 stays there.
    // The result does not tell whether the number moved: 51200 + 100 returns true and changes
    // nothing, while a step of 0 or a target of 0 returns false.
    const Case cases[] = {
        {25600, 51200, 30000, true, 51200},  {25600, 51200, -30000, true, 1},
        {51200, 51200, 100, true, 51200},    {0, 51200, -5, true, 0},
        {100, 51200, -99, true, 1},          {25600, 0, 3000, false, 25600}, // no target: nothing to apply
        {25600, 51200, 0, false, 25600},
    };
    for (const Case& c : cases) {
        // The previous row's fade has ended.
        Wait(2);
        channel->ReadOutputValue();
        channel->SetTargetLevel(c.target);
        channel->SetProportion(c.proportion);
        EXPECT_EQ(channel->ModifyProportion(c.step, 1), c.result) << c.proportion << " + " << c.step;
        EXPECT_EQ(channel->GetProportion(), c.after) << c.proportion << " + " << c.step;
    }
}

// The stored proportion and the current level take the goal at once, while the line fades over the
// 128 values from 255 to 127. At half time 64 of them are gone, which leaves 191.
TEST_F(DMXDETest, ProportionCommandsFadeToTheScaledLevel)
{
    DirectLevel(51200, 1);
    Wait(2);
    ASSERT_EQ(channel->ReadOutputValue(), 255);
    Deliver(SysXDirectProportion, 12800, kFadeOneSecond);
    EXPECT_EQ(channel->GetProportion(), 12800);
    EXPECT_EQ(channel->GetCurrentLevel(), 25600);
    Wait(50);
    EXPECT_EQ(channel->ReadOutputValue(), 191);
    Wait(51);
    EXPECT_EQ(channel->ReadOutputValue(), 127);
    // The same proportion again with nothing running changes nothing.
    EXPECT_FALSE(channel->DirectProportion(12800, kFadeOneSecond));
    EXPECT_FALSE(channel->IsFading());
}

// The order of the calls carries the test: scene 0 sets the target, the proportion halves it, and
// the call of scene 12 has to keep both before it goes to full at neutral proportion. The recall
// then gives 30000 x 12800 / 25600 = 15000, which is 74.7 and so value 74.
TEST_F(DMXDETest, LastLevelAfterATemporaryScenePutsBackLevelAndProportion)
{
    PutScene(0, 30000);
    PutScene(12, 51200);
    Deliver(SysXCallSceneLastTP, 0, 1);
    Deliver(SysXDirectProportion, 12800, 1);
    Deliver(SysXCallSceneLastTP, 12, 1); // scene 13 of block 1: keeps 30000 and 12800
    EXPECT_EQ(channel->GetProportion(), CDevice::kProportionNeutral);
    Wait(2);
    ASSERT_EQ(channel->ReadOutputValue(), 255);

    Deliver(SysXCallSceneLastTP, CDevice::kSceneLastLevel2, kFadeOneSecond);
    EXPECT_EQ(channel->GetTargetLevel(), 30000);
    EXPECT_EQ(channel->GetProportion(), 12800);
    EXPECT_EQ(channel->GetCurrentLevel(), 15000);
    Wait(101);
    EXPECT_EQ(channel->ReadOutputValue(), 74);
}

// A power-on entry naming a scene is no level: it never reaches the line as a wrapped value.
TEST_F(DMXDETest, ASpecialLevelLeavesTheOutput)
{
    DirectLevel(25600, 1);
    Wait(2);
    ASSERT_EQ(channel->ReadOutputValue(), 127);
    // Noted after the fade has been read, so that the scene call below is the only thing that
    // could change it.
    const uint16_t current = channel->GetCurrentLevel();
    PutScene(CDevice::kScenePowerOn, CDevice::kPowerOnSceneBase + 3);
    Deliver(SysXCallSceneLastTP, CDevice::kScenePowerOn, 1);
    Wait(2);
    EXPECT_EQ(channel->GetPresentValue(), 127);
    EXPECT_FALSE(channel->IsFading());
    EXPECT_EQ(channel->GetCurrentLevel(), current);
}

// ---- Modes, defaults and status --------------------------------------------------------------

TEST_F(DMXDETest, TheLineModeDecidesOutputAndInput)
{
    struct Case {
        int mode; // -1: no DMX subnet
        bool output;
        bool input;
        bool onlineHardware;
        uint32_t deviceType;
    };
    // Output and input are not opposites: modes 1 and 2 drive the line, 0 and 6 take input, 3 and
    // 5 do neither. A channel without a subnet behaves as in mode 1. Mode 2 is the row where
    // output and online hardware part. The device type follows output alone, 520 when driving and
    // 264 otherwise.
    const Case cases[] = {
        {-1, true, false, true, 520}, {0, false, true, false, 264}, {1, true, false, true, 520},
        {2, true, false, false, 520}, {3, false, false, false, 264}, {5, false, false, false, 264},
        {6, false, true, false, 264},
    };
    for (const Case& c : cases) {
        CDMXDE* device = channel;
        // Owns the device without a subnet for this one row; in the other rows the device belongs
        // to the bed and must not be deleted here.
        std::unique_ptr<CDMXDE> alone;
        if (c.mode < 0) {
            alone = std::make_unique<CDMXDE>(standin::kDmxDeviceKind, 1, nullptr);
            device = alone.get();
        } else {
            // The channel is not told of the change, so its answers have to come from the line's
            // mode at the time of asking.
            bed->line->mode = static_cast<uint32_t>(c.mode);
        }
        EXPECT_EQ(device->IsOutputMode(), c.output) << c.mode;
        EXPECT_EQ(device->HasLevelParameters(), c.output) << c.mode;
        EXPECT_EQ(device->IsInputMode(), c.input) << c.mode;
        EXPECT_EQ(device->IsOnlineHardware(), c.onlineHardware) << c.mode;
        EXPECT_EQ(device->GetBrenikNetDeviceType(), c.deviceType) << c.mode;
    }
}

TEST_F(DMXDETest, DefaultsOfANewChannel)
{
    // Name, fade and proportion are moved off their defaults first, so the checks below prove that
    // SetDefaults resets them. The fade is still running at that point and has to be ended too,
    // with the value back at 0.
    channel->SetName("Spot", false);
    DirectLevel(51200, kFadeOneSecond);
    channel->SetProportion(1000);
    channel->SetDefaults(0);
    EXPECT_EQ(channel->GetMinLevel(), CDMXDE::kLevelLimit);
    EXPECT_EQ(channel->ReadSystemFailLevel(), CDevice::kLevelFull);
    EXPECT_EQ(channel->GetInputTarget(), 2);
    EXPECT_EQ(channel->GetTargetDevice(), DMXTestBed::kChannelId);
    EXPECT_EQ(channel->GetGroupFadeTime(), 10u);
    EXPECT_EQ(channel->GetProportion(), CDevice::kProportionNeutral);
    EXPECT_FALSE(channel->IsFading());
    EXPECT_EQ(channel->GetPresentValue(), 0);
    EXPECT_EQ(channel->GetOutputLevel(), 0);
    EXPECT_TRUE(channel->GetName(1).empty());

    // Ids above 251 name no device of their own number.
    CDMXDE* high = bed->AddChannel(252);
    EXPECT_EQ(high->GetTargetDevice(), 255);
    // 251 is the last id that still targets the device of its own number; 252 above already falls
    // back to 255.
    CDMXDE* last = bed->AddChannel(251);
    EXPECT_EQ(last->GetTargetDevice(), 251);
}

// An unused scene must read as kLevelIgnore: a stored 0 would be a real level, and calling the
// scene would switch the load off. The device is built without a subnet, so nothing from the bed
// can have filled its scenes.
TEST_F(DMXDETest, ANewChannelHoldsNoSceneLevels)
{
    CDMXDE fresh(standin::kDmxDeviceKind, 1, nullptr);
    for (unsigned index : {0u, 15u, 127u, 129u, 130u, 135u}) {
        uint16_t level = 0;
        ColourValue colour;
        fresh.GetSceneLevel(level, index, colour);
        EXPECT_EQ(level, CDevice::kLevelIgnore) << index;
    }
    EXPECT_NE(fresh.GetGroupMembership(), nullptr);
    EXPECT_TRUE(fresh.IsLoadDevice());
    EXPECT_TRUE(fresh.IsDMXDevice());
}

TEST_F(DMXDETest, StatusNeverSaysMissingAndBitZeroEndsTheLoad)
{
    // Both bits are sent together: 0x4 is dropped and 0x10 is kept, so the masked status reads
    // 0x10.
    channel->SetNodeStatus(0x4 | 0x10, 0);
    EXPECT_EQ(channel->GetNodeStatus() & 0x14, 0x10u);
    EXPECT_FALSE(channel->IsMissing());
    EXPECT_TRUE(channel->IsLoadDevice());
    channel->SetNodeStatus(0x1, 0);
    EXPECT_FALSE(channel->IsLoadDevice());
}

// The ungrouped-load check of the diagnostics report reaches a DMX load only
// while its line drives its loads (DMX out or RDM).
TEST_F(DMXDETest, AnUngroupedLoadIsReportedOnlyOnALineThatDrivesIt)
{
    struct Case {
        uint32_t mode;
        bool grouped;
        uint32_t mask;
        bool reported;
    };
    // The mask picks the checks to run. The last row asks for 0x100 and not for 0x20, so the load
    // goes unreported although it is ungrouped and its line drives it.
    const Case cases[] = {
        {1, false, 0x20, true},  {2, false, 0x20, true},   {0, false, 0x20, false}, {3, false, 0x20, false},
        {1, true, 0x20, false},  {1, false, 0x100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.grouped ? ", grouped" : ""));
        bed->line->mode = c.mode;
        if (c.grouped)
            channel->AddToGroup(DMXTestBed::kGroup, 0);
        std::vector<DiagnosticsRecord> records;
        std::vector<uint32_t> counters;
        channel->GetDiagnosticsData(records, c.mask, counters);
        // A record counts only if it belongs to this channel and the ungrouped-load check is the
        // sole one it failed.
        const bool reported = std::any_of(records.begin(), records.end(), [&](const DiagnosticsRecord& r) {
            return r.node == channel && r.failedChecks == 0x20;
        });
        EXPECT_EQ(reported, c.reported);
        EXPECT_LE(records.size(), 1u);
        // The rows share one channel, so the group has to be taken away again or the next
        // ungrouped row would still find it.
        if (c.grouped)
            channel->RemoveGroup(DMXTestBed::kGroup);
    }
}

// ---- Groups and names in input mode ------------------------------------------------------------

TEST_F(DMXDETest, AnInputChannelIsInItsTargetGroupOnly)
{
    // AddMemberNet takes the group number in network byte order, hence htonl. The channel now has
    // two sources for its group, 8 in the groups field and kGroup as its input target, and the
    // line mode decides which one is asked.
    channel->GetGroupMembership()->AddMemberNet(htonl(8), false);
    DMXTestBed::SetInput(*channel, CDMXDE::kTargetGroup, 0, DMXTestBed::kGroup);
    // Output: the groups field counts.
    EXPECT_TRUE(channel->IsInGroup(8, 0));
    EXPECT_FALSE(channel->IsInGroup(DMXTestBed::kGroup, 0));

    // The stored data stays as it is and is only read the other way. Group 8 is still in the
    // groups field but can no longer be removed, while removing the target group sets it to 0.
    bed->line->mode = 0;
    EXPECT_FALSE(channel->IsInGroup(8, 0));
    EXPECT_TRUE(channel->IsInGroup(DMXTestBed::kGroup, 0));
    EXPECT_FALSE(channel->RemoveGroup(8));
    EXPECT_TRUE(channel->RemoveGroup(DMXTestBed::kGroup));
    EXPECT_EQ(channel->GetTargetGroup(), 0u);
    EXPECT_FALSE(channel->IsInGroup(DMXTestBed::kGroup, 0));
    EXPECT_FALSE(channel->RemoveGroup(0)); // no target group left

    // Another target is in no group.
    DMXTestBed::SetInput(*channel, 0, DMXTestBed::kTargetId, DMXTestBed::kGroup);
    EXPECT_FALSE(channel->IsInGroup(DMXTestBed::kGroup, 0));
}

// In output mode the name is just name and id. In input mode a suffix tells the target: text 566
// filled with the name of the device or group, text 567 if there is no such device, as for 99, and
// text 568 if there is no such group, as for 77.
TEST_F(DMXDETest, AnInputChannelNamesItsTarget)
{
    channel->SetName("Desk", false);
    EXPECT_EQ(channel->GetFullName(), "Desk @ 5");
    const std::string& format = GetLang().GetText(566);
    ASSERT_FALSE(format.empty());
    bed->line->mode = 0;
    struct Case {
        uint8_t target;
        uint8_t device;
        uint32_t group;
        std::string suffix;
    };
    const Case cases[] = {
        {0, DMXTestBed::kTargetId, 0, FillTextFormat(format, "Lamp")},
        {0, 99, 0, GetLang().GetText(567)},
        {1, DMXTestBed::kTargetId, 0, GetLang().GetText(567)}, // the router has no subnet 1
        {CDMXDE::kTargetGroup, 0, DMXTestBed::kGroup, FillTextFormat(format, "Hall")},
        {CDMXDE::kTargetGroup, 0, 77, GetLang().GetText(568)},
    };
    for (const Case& c : cases) {
        DMXTestBed::SetInput(*channel, c.target, c.device, c.group);
        EXPECT_EQ(channel->GetFullName(), "Desk @ 5 " + c.suffix) << int(c.target) << "/" << int(c.device);
    }
    EXPECT_EQ(channel->GetTypeName(), GetLang().GetText(582));
}

// ---- Protocol queries ------------------------------------------------------------------------

TEST_F(DMXDETest, ProtocolAnswers)
{
    struct Answer {
        bool answered;
        uint32_t word;
        float real;
        uint32_t length;
    };
    // The reply buffer works in both directions: it carries a start value in, and the channel adds
    // its share to it. For 160 and 161 the four bytes are a float, for the other commands a whole
    // number, so the start value is copied in to match.
    const auto ask = [this](uint16_t command, uint32_t group, uint32_t startWord, float startReal) {
        BrenikNetMsg query(command);
        query.SetGroup(group);
        uint8_t reply[4];
        if (command == 160 || command == 161)
            std::memcpy(reply, &startReal, 4);
        else
            std::memcpy(reply, &startWord, 4);
        uint32_t length = sizeof(reply);
        // A braced list is evaluated from left to right, so length is read after the query has
        // run.
        Answer answer{channel->ServiceBrenikNetQuery(query, reply, length), 0, 0, length};
        // The same bytes are kept in both readings; only the one that fits the command has a
        // meaning.
        std::memcpy(&answer.word, reply, 4);
        std::memcpy(&answer.real, reply, 4);
        return answer;
    };
    channel->GetGroupMembership()->AddMemberNet(htonl(8), false);
    channel->SetLoadRating(400); // 100 W
    DirectLevel(51200, 1);
    Wait(2);
    channel->ReadOutputValue();

    EXPECT_EQ(ask(104, 0, 0, 0).word, 520u);
    // 160 adds the power of the channel, 5 + 100 = 105. 161 does so only for a group the channel
    // is in; for 0 and 7 the 5 comes back unchanged, and group 7 still counts as answered. 162 and
    // 163 count devices, 3 + 1 = 4, but 163 gives no answer at all for a group without the
    // channel.
    EXPECT_FLOAT_EQ(ask(160, 0, 0, 5.0f).real, 105.0f);
    EXPECT_FLOAT_EQ(ask(161, 8, 0, 5.0f).real, 105.0f);
    EXPECT_FLOAT_EQ(ask(161, 0, 0, 5.0f).real, 5.0f);
    EXPECT_TRUE(ask(161, 7, 0, 5.0f).answered);
    EXPECT_FLOAT_EQ(ask(161, 7, 0, 5.0f).real, 5.0f);
    EXPECT_EQ(ask(162, 0, 3, 0).word, 4u);
    EXPECT_EQ(ask(163, 8, 3, 0).word, 4u);
    EXPECT_FALSE(ask(163, 0, 3, 0).answered);
    EXPECT_FALSE(ask(163, 7, 3, 0).answered);

    // The load level rounds to the nearest percent: a level below half a percent is 0.
    for (const auto& [level, percent] : {std::pair<uint16_t, uint32_t>{200, 0}, {256, 1}, {767, 1}, {768, 2},
                                         {51200, 100}}) {
        // Nothing waits for the fade, so the answer comes from the level it goes to. One percent
        // is 512 levels: 256 is exactly half and rounds up to 1, 767 is 1.498 and gives 1, 768 is
        // 1.5 and gives 2.
        DirectLevel(level, 1);
        const Answer answer = ask(152, 0, 0, 0);
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.word, percent) << level;
        EXPECT_EQ(answer.length, 4u);
    }

    // An input channel is no power consumer, but answers.
    bed->line->mode = 0;
    EXPECT_EQ(ask(104, 0, 0, 0).word, 264u);
    const Answer power = ask(160, 0, 0, 5.0f);
    EXPECT_TRUE(power.answered);
    EXPECT_FLOAT_EQ(power.real, 5.0f);
}

// The estimate scales by the level and not by the coarser DMX value, and cuts off: 400 x 1000 /
// 51200 = 7.8 gives 7. Through the value, which is 4 here, it would be 6.
TEST_F(DMXDETest, EstimatedPowerScalesTheRatingByTheOutputLevel)
{
    channel->SetLoadRating(400);
    struct Case {
        uint16_t target;
        uint16_t proportion;
        uint32_t quarterWatts;
    };
    for (const Case c : {Case{51200, 25600, 400}, Case{25600, 25600, 200}, Case{51200, 12800, 200},
                         Case{1000, 25600, 7}, Case{0, 25600, 0}}) {
        channel->SetTargetLevel(c.target);
        channel->SetProportion(c.proportion);
        EXPECT_EQ(channel->EstimatePowerQuarterWatts(), c.quarterWatts) << c.target << " x " << c.proportion;
    }
}

// ---- Limits, records and the factory -----------------------------------------------------------

TEST_F(DMXDETest, LimitsGoDownToOneDMXStep)
{
    // A single DMX step is worth level 200, so 199 is refused with 0x10000 and 200 is the first
    // limit taken. The temporary minimum below refuses 199 as well.
    uint32_t word = 199;
    EXPECT_EQ(channel->SetProperty(120, &word, GetPropertyDefinition(120)), 0x10000u);
    word = 200;
    EXPECT_EQ(channel->SetProperty(120, &word, GetPropertyDefinition(120)), 1u);
    EXPECT_EQ(channel->GetMinLevel(), 200);
    EXPECT_FALSE(channel->SetTemporaryAbsoluteMinLevel(199));
    EXPECT_TRUE(channel->SetTemporaryAbsoluteMinLevel(300));

    // JSON gives levels in percent, 512 to each. 0.25 comes to 128, below one DMX step, and the
    // minimum still reads 200; 0.5 comes to 256 and is taken.
    rapidjson::Document document;
    document.Parse(R"({"Levels": {"Min Level": 0.25}})"); // 128
    channel->Deserialize(document, false);
    EXPECT_EQ(channel->GetMinLevel(), 200);
    document.Parse(R"({"Levels": {"Min Level": 0.5}})");
    channel->Deserialize(document, false);
    EXPECT_EQ(channel->GetMinLevel(), 256);
}

// The lowest limit a channel takes comes back from its JSON form as it went.
TEST_F(DMXDETest, LevelsOfOneDMXStepSurviveTheJSONForm)
{
    channel->SetMinLevel(200, false);
    channel->SetTemporaryAbsoluteMinLevel(200);
    rapidjson::Document document;
    // The object gets its memory from the document's allocator, so the document must outlive it.
    rapidjson::Value object(rapidjson::kObjectType);
    channel->Serialize(object, document.GetAllocator(), {});
    ASSERT_TRUE(object.HasMember("Levels"));
    // 200 / 512 = 0.390625 is exact in binary, so it reads back as 200 and cannot slip to 199,
    // which would be refused.
    EXPECT_DOUBLE_EQ(object["Levels"]["Min Level"].GetDouble(), 200.0 / 512);

    CDMXDE* copy = bed->AddChannel(30);
    // A new channel already starts with the minimum 200, so it is moved away first to show that
    // the 200 below comes from the record.
    copy->SetMinLevel(5000, false);
    copy->Deserialize(object, false);
    EXPECT_EQ(copy->GetMinLevel(), 200);
    EXPECT_EQ(copy->GetTemporaryAbsoluteMinLevel(), 200u);
}

// A record carrying a value no channel can hold: that member is refused with
// a log line, the rest of the record is taken.
TEST_F(DMXDETest, ARecordsBadMembersAreRefusedOneByOne)
{
    channel->SetTargetLevel(25600);
    // Field 3 takes the first 32 bytes and field 9 the 4 after them, in order of their numbers;
    // the mask 0x0208 names them by bits 3 and 9. Numbers lie high byte first: 0x3200 is 12800,
    // and 0xEA60 is 60000, above the 51200 a level can reach.
    uint8_t payload[32 + 4] = {};
    payload[0] = CDMXDE::kTargetGroup;          // field 3: target
    payload[1] = 12;                              //          device
    payload[4] = 0x00, payload[5] = 0x01;         //          group 0x10000: no group number
    payload[11] = 50;                             //          group fade
    payload[32] = 0x32, payload[33] = 0x00;       // field 9: proportion 12800
    payload[34] = 0xEA, payload[35] = 0x60;       //          target 60000: no level

    SysXMsgBuffer buffer{};
    channel->BuildAddressEx(buffer.data(), nullptr, false);
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    msg.AddOperation(SysXMakeOperation(SysXUIBrowseSet, 0x0208));
    msg.SetPayload(payload, sizeof(payload));
    bed->tree.router->MessageIn(msg, nullptr);

    EXPECT_EQ(channel->GetInputTarget(), CDMXDE::kTargetGroup);
    EXPECT_EQ(channel->GetTargetDevice(), 12);
    EXPECT_EQ(channel->GetGroupFadeTime(), 50u);
    EXPECT_EQ(channel->GetTargetGroup(), 0u);
    EXPECT_EQ(channel->GetProportion(), 12800);
    // The proportion from the same field was taken, while the target keeps the 25600 set at the
    // start.
    EXPECT_EQ(channel->GetTargetLevel(), 25600);
    EXPECT_EQ(LinesContaining("target level 60000").size(), 1u);
    EXPECT_EQ(LinesContaining("target group 65536").size(), 1u);
}

TEST_F(DMXDETest, TheFactoryBuildsTheDMXKindAsThisClass)
{
    CNodeFactory& factory = GetNodeFactory();
    RegisterNodeClasses(factory);
    // The factory hands back a plain node pointer, which the unique_ptr takes over. The cast gives
    // null for any other class and so proves which one was built.
    std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(standin::kDmxDeviceKind, 3, false));
    auto* dmx = dynamic_cast<CDMXDE*>(node.get());
    ASSERT_NE(dmx, nullptr);
    EXPECT_EQ(dmx->GetID(), 3u);
    EXPECT_EQ(dmx->GetDataSize(), 868);
    // Asks for these field bits to be present and lets further ones pass.
    EXPECT_EQ(dmx->GetFieldMask() & 0xF79B, 0xF79B);
}

} // namespace
