// The gear model of a DALI load: frame scripts in, the load's state out.
#include "devices/LoadIntDE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "devices/DaliFrame.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "tests/support/DaliLineTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

using dalilinetest::DaliLoadLine;
using dalilinetest::GroupArc;
using dalilinetest::GroupCommand;
using dalilinetest::kBroadcastArc;
using dalilinetest::kBroadcastCommand;
using dalilinetest::ShortArc;
using dalilinetest::ShortCommand;

namespace {

namespace cmd = DaliCommand;

// The load under test answers to short address 5. Its physical minimum is 85, as the fractions in
// LevelCommands show (85.4 is the min level plus 0.4), so an expectation of Level(kPhm) means arc
// level 85.
constexpr uint8_t kShort = 5;
constexpr uint8_t kPhm = DaliLoadLine::kPhysicalMinimum;
constexpr uint32_t kOne = CHiResDALI::kOne;
constexpr uint32_t kTopRaw = CHiResDALI::kMax;

// Levels are fixed point with eight whole bits above 24 fraction bits, so Level(100) is 0x64000000
// and half a step is kOne / 2. The argument has to stay at 255 or below, since a larger one loses
// its top bits in the shift.
constexpr uint32_t Level(uint32_t arc) { return arc << 24; }

// The fade times of IEC 62386-102 in milliseconds, fade time 0 to 15.
constexpr uint32_t kIecFadeMs[16] = {0,     707,   1000,  1414,  2000,  2828,  4000,  5657,
                                     8000,  11314, 16000, 22627, 32000, 45255, 64000, 90510};

// Each test drives one simulated load in two ways: as gear on the line, through frames, and
// directly, through the node's own setters. It then reads back the raw arc level, the image bytes
// and the timer. Starting values are planted directly so that a failure points to the frame under
// test and not to the set-up.
class LoadReceiveModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One line at a time: its tree is the application root and its clock the tick.
        line.reset();
        // make_unique builds the new test bed before the assignment destroys the old one, so
        // without the reset above two lines would exist for a moment. That matters as well for the
        // test that calls SetUp again inside its loop.
        line = std::make_unique<DaliLoadLine>();
        load = line->AddLoad(kShort);
        // Past the settling of the defaults' level change.
        line->clock.Advance(1000);
    }
    void TearDown() override
    {
        // The stand-alone mode belongs to the application state, which outlives the fixture, so a
        // test that changes it has to hand back the old value or later tests would run in the
        // wrong mode.
        GetApplicationState().SetStandAlone(savedStandAlone);
        line.reset();
    }

    // Sets the level without a frame and takes a raw value, so that a test can start between two
    // arc levels, at 85.4 for example.
    void SetActual(uint32_t raw) { load->SetArcTarget(CLoadIntDE::kArcImmediate, CHiResDALI::FromRaw(raw)); }
    uint32_t Actual() const { return load->GetActualLevel().GetRaw(); }
    uint8_t Byte(unsigned byte) const { return load->GetImageByte(byte); }
    // Writes an image byte directly, past the checks of the STORE commands. That is how a test
    // plants values those commands would change: a min level of 255 can be put here, while storing
    // 255 from the DTR ends up as 254.
    void Put(unsigned byte, uint8_t value) { load->SetImageByteValue(byte, value, false); }
    void Command(uint8_t command)
    {
        // Separates this frame from the one before. Two equal Command calls in a row would
        // otherwise look like a command sent twice and would carry out a configuration command
        // that the test means to send once.
        line->Break();
        line->Send(ShortCommand(kShort), command);
    }
    // For the commands the gear accepts after the same frame has come twice in a row, such as
    // STORE, ADD TO GROUP and RESET.
    void Configure(uint8_t command) { line->SendTwice(ShortCommand(kShort), command); }
    void StoreFadeTime(uint8_t index)
    {
        // The DTR has to be loaded first, because the STORE command carries no value of its own
        // and takes what the register holds at that time.
        line->LoadDtr(index);
        Configure(cmd::kStoreDtrAsFadeTime);
    }
    // What the load asked of the line engine.
    devicetest::FakeDaliSubnet& Engine() { return *line->line; }
    // The node's level word for an arc level, on the load's curve.
    uint16_t LevelOf(uint8_t arc) const { return static_cast<uint16_t>(load->PercentToLevel(arc)); }

    // Read when the fixture is constructed, before SetUp runs. A test that calls SetUp again
    // therefore cannot overwrite the saved value with a mode it has set itself.
    int32_t savedStandAlone = GetApplicationState().GetStandAlone();
    std::unique_ptr<DaliLoadLine> line;
    // Obtained from the test bed and never deleted here. A second SetUp replaces the bed, so the
    // pointer is fetched anew with it.
    dalilinetest::LineLoad* load = nullptr;
};

TEST_F(LoadReceiveModelTest, StartsAtTheTopWithTheGearDefaults)
{
    EXPECT_EQ(Actual(), kTopRaw);
    EXPECT_EQ(Byte(CLoadIntDE::kE2MaxLevel), 254);
    EXPECT_EQ(Byte(CLoadIntDE::kE2MinLevel), kPhm);
    EXPECT_EQ(load->GetDtr(), 0);
    EXPECT_EQ(load->GetCurrentLevel(), LevelOf(254));
}

TEST_F(LoadReceiveModelTest, FramesReachOnlyTheLoadsTheyAddress)
{
    // The second load has the next short address, 6, and joins no group, so a frame for group 3
    // tells the two apart while a broadcast moves both.
    dalilinetest::LineLoad* other = line->AddLoad(kShort + 1);
    load->SetDaliGroupWord(1u << 3, false);
    struct Case {
        uint8_t address;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {ShortArc(kShort), true, false},
        {ShortArc(kShort + 1), false, true},
        {ShortArc(kShort + 2), false, false},
        {GroupArc(3), true, false},
        {GroupArc(4), false, false},
        {kBroadcastArc, true, true},
        {0xA2, false, false}, // even bytes among the special commands address nothing
        {0xC0, false, false},
        {0xFC, false, false},
    };
    for (const Case& c : cases) {
        // Both loads go back to 200 before each frame, so 100 afterwards means the frame was
        // followed and 200 that it was ignored. The 100 lies above the min level of 85 and is not
        // altered by the limits.
        SetActual(Level(200));
        other->SetArcTarget(CLoadIntDE::kArcImmediate, CHiResDALI(200u));
        line->Send(c.address, 100);
        EXPECT_EQ(Actual(), c.first ? Level(100) : Level(200)) << std::hex << int(c.address);
        EXPECT_EQ(other->GetActualLevel().GetRaw(), c.second ? Level(100) : Level(200)) << std::hex << int(c.address);
    }
    SetActual(Level(200));
    other->SetArcTarget(CLoadIntDE::kArcImmediate, CHiResDALI(200u));
    line->Send(GroupCommand(3), cmd::kOff);
    EXPECT_EQ(Actual(), 0u);
    EXPECT_EQ(other->GetActualLevel().GetRaw(), Level(200));
    // The first load is off here and the other one stands at 200, so one broadcast shows RECALL
    // MIN LEVEL both switching a load on and bringing a brighter one down to 85.
    line->Send(kBroadcastCommand, cmd::kRecallMinLevel);
    EXPECT_EQ(Actual(), Level(kPhm));
    EXPECT_EQ(other->GetActualLevel().GetRaw(), Level(kPhm));
}

TEST_F(LoadReceiveModelTest, DirectArcPowerHeldWithinTheLimits)
{
    Put(CLoadIntDE::kE2MaxLevel, 200);
    struct Case {
        uint8_t data;
        uint32_t level;
    };
    const Case cases[] = {
        {0, 0},                  // off, though the min level is higher
        {50, Level(kPhm)},       // raised to the min level
        {100, Level(100)},
        {220, Level(200)},       // cut to the max level
        {254, Level(200)},       // the top level is the max level
        {255, Level(150)},       // the mask: the level stays
    };
    for (const Case& c : cases) {
        // Starting at 150, a level no other case expects, makes the mask visible: after 255 the
        // level is still 150, whereas 254 is cut to the max level of 200.
        SetActual(Level(150));
        line->Send(ShortArc(kShort), c.data);
        EXPECT_EQ(Actual(), c.level) << int(c.data);
        // The shift drops the fraction bits and gives back the arc level, so Level(85) becomes 85
        // again. The node's own level has to follow the limited level and not the data byte of the
        // frame.
        EXPECT_EQ(load->GetCurrentLevel(), LevelOf(static_cast<uint8_t>(c.level >> 24))) << int(c.data);
    }
}

TEST_F(LoadReceiveModelTest, LevelChangesKeepTheLoadBusyForTheFadeAndASecond)
{
    // An unset fade time counts as the longest.
    line->Send(ShortArc(kShort), 100);
    EXPECT_EQ(load->GetTimerRemaining(0), kIecFadeMs[15] + 1000);
    // The timer is replaced and not extended: the first pass takes it from the longest fade down
    // to 100 ms. From the second pass on the load already stands at 120, so the loop also shows
    // that a frame for the same level starts the time again. Index 1 gives 707 + 1000 = 1707 ms.
    for (uint8_t index = 0; index <= 15; ++index) {
        StoreFadeTime(index);
        ASSERT_EQ(load->GetFadeTimeIndex(), index);
        line->Send(ShortArc(kShort), 120);
        EXPECT_EQ(load->GetTimerRemaining(0), index == 0 ? 100u : kIecFadeMs[index] + 1000) << int(index);
    }
    StoreFadeTime(200);
    EXPECT_EQ(load->GetFadeTimeIndex(), 15) << "a fade time above 15 is stored as 15";
    // Commands without a fade settle at once; UP and DOWN take their short fade.
    Command(cmd::kOff);
    EXPECT_EQ(load->GetTimerRemaining(0), 100u);
    Command(cmd::kRecallMaxLevel);
    // At the max level there is nowhere to go, so no short fade of 1707 ms is started. DOWN, sent
    // next, does have room and does start it.
    Command(cmd::kUp);
    EXPECT_EQ(load->GetTimerRemaining(0), 100u) << "UP at the max level changes nothing";
    Command(cmd::kDown);
    EXPECT_EQ(load->GetTimerRemaining(0), kIecFadeMs[1] + 1000);
    // The longest fade runs to its end and a second more.
    StoreFadeTime(15);
    line->Send(ShortArc(kShort), 100);
    // The longest fade keeps the load busy for 90510 + 1000 = 91510 ms. Stopping one millisecond
    // short of that proves the timer still runs, and the last millisecond ends it.
    line->clock.Advance(kIecFadeMs[15] + 999);
    EXPECT_EQ(load->GetTimerRemaining(0), 1u);
    line->clock.Advance(1);
    EXPECT_EQ(load->GetTimerRemaining(0), 0u);
}

TEST_F(LoadReceiveModelTest, LevelCommands)
{
    struct Case {
        const char* name;
        uint32_t start;
        uint8_t command;
        uint32_t level;
    };
    // Steps are decided on the rounded level. 253.6 rounds to 254, which is the max level already,
    // so the step leaves even the fraction alone. 253.4 rounds to 253, so it steps to 254.4 and is
    // held at the top.
    const uint32_t kAlmostTop = 0xFD99999A;  // 253.6
    const uint32_t kBelowTop = 0xFD666666;   // 253.4
    // The same rule at the lower end. 85.4 rounds to 85, the min level, and STEP DOWN does
    // nothing. 85.6 rounds to 86, so the step goes to 84.6 and is raised to 85. Multiplying before
    // dividing keeps the fraction from becoming zero, and the product fits 32 bits.
    const uint32_t kMinAndABit = Level(kPhm) + kOne * 4 / 10; // 85.4, rounds to the min level
    const uint32_t kMinAndAHalf = Level(kPhm) + kOne * 6 / 10; // 85.6, rounds above it
    const Case cases[] = {
        {"OFF", Level(200), cmd::kOff, 0},
        {"RECALL MAX LEVEL from off", 0, cmd::kRecallMaxLevel, kTopRaw},
        {"RECALL MIN LEVEL from the top", kTopRaw, cmd::kRecallMinLevel, Level(kPhm)},
        {"ON AND STEP UP from off", 0, cmd::kOnAndStepUp, Level(kPhm)},
        {"ON AND STEP UP", Level(200), cmd::kOnAndStepUp, Level(201)},
        {"ON AND STEP UP at 253.6", kAlmostTop, cmd::kOnAndStepUp, kAlmostTop},
        {"ON AND STEP UP at 253.4", kBelowTop, cmd::kOnAndStepUp, kTopRaw},
        {"STEP UP from off", 0, cmd::kStepUp, 0},
        {"STEP UP", Level(200), cmd::kStepUp, Level(201)},
        {"STEP DOWN", Level(100), cmd::kStepDown, Level(99)},
        {"STEP DOWN at the min level", Level(kPhm), cmd::kStepDown, Level(kPhm)},
        {"STEP DOWN just above the min level", kMinAndABit, cmd::kStepDown, kMinAndABit},
        {"STEP DOWN to the min level", kMinAndAHalf, cmd::kStepDown, Level(kPhm)},
        {"STEP DOWN from off", 0, cmd::kStepDown, 0},
        {"STEP DOWN AND OFF", Level(100), cmd::kStepDownAndOff, Level(99)},
        {"STEP DOWN AND OFF at the min level", Level(kPhm), cmd::kStepDownAndOff, 0},
        {"STEP DOWN AND OFF from off", 0, cmd::kStepDownAndOff, 0},
        {"a reserved command", Level(100), 9, Level(100)},
        {"QUERY ACTUAL LEVEL", Level(100), cmd::kQueryActualLevel, Level(100)},
    };
    for (const Case& c : cases) {
        SetActual(c.start);
        // Many cases expect no change, so the start value must have been taken exactly, fraction
        // included. Otherwise a level altered by the set-up would be blamed on the command.
        ASSERT_EQ(Actual(), c.start) << c.name;
        Command(c.command);
        EXPECT_EQ(Actual(), c.level) << c.name;
    }
}

TEST_F(LoadReceiveModelTest, GoToSceneTakesTheSceneUnlessItIsMasked)
{
    // Scene 2 is an ordinary level, scene 3 holds the mask and scene 15 lies below the min level.
    // The masked scene is recalled first, while the load still stands at 150, so ignoring it can
    // be told from taking any of the others.
    Put(CLoadIntDE::kE2Scenes + 2, 120);
    Put(CLoadIntDE::kE2Scenes + 3, 255);
    Put(CLoadIntDE::kE2Scenes + 15, 30); // below the min level
    SetActual(Level(150));
    Command(cmd::kGoToScene + 3);
    EXPECT_EQ(Actual(), Level(150));
    Command(cmd::kGoToScene + 2);
    EXPECT_EQ(Actual(), Level(120));
    Command(cmd::kGoToScene + 15);
    EXPECT_EQ(Actual(), Level(kPhm));
    // Fade time 4 is 2000 ms, so recalling scene 2 now keeps the load busy for 3000 ms. It starts
    // from 85, where scene 15 left the level.
    StoreFadeTime(4);
    Command(cmd::kGoToScene + 2);
    EXPECT_EQ(load->GetTimerRemaining(0), kIecFadeMs[4] + 1000) << "a scene fades with the fade time";
}

TEST_F(LoadReceiveModelTest, UpAndDownStepAtTheFadeRateAndHalveWhenRepeated)
{
    // The raw value is 8.94 levels: fade rate 7 is 44.7 steps a second and UP runs for 200 ms.
    // Likewise 0x47999999 is 71 whole levels and a fraction of 0.6.
    const uint32_t kRate7 = 0x8F0A3D7;  // 8.94: an unset fade rate moves as rate 7
    const uint32_t kRate0 = 0x47999999; // 71.6
    SetActual(0);
    Command(cmd::kUp);
    Command(cmd::kDown);
    EXPECT_EQ(Actual(), 0u) << "UP and DOWN do not switch on";

    SetActual(Level(100));
    Command(cmd::kUp);
    EXPECT_EQ(Actual(), Level(100) + kRate7);
    // Worked through: the first UP gives 108.94, the repeat after 499 ms adds half, 4.47, for
    // 113.41. After a pause of 500 ms DOWN takes off the full 8.94 and leaves 104.47, which is 100
    // plus half a rate.
    line->clock.Advance(499);
    Command(cmd::kUp);
    EXPECT_EQ(Actual(), Level(100) + kRate7 + kRate7 / 2) << "a repeat within 500 ms moves half";
    line->clock.Advance(500);
    Command(cmd::kDown);
    EXPECT_EQ(Actual(), Level(100) + kRate7 / 2);

    line->LoadDtr(0);
    Configure(cmd::kStoreDtrAsFadeRate);
    // Lets the earlier DOWN pass out of the 500 ms in which a repeat is halved, so the UP below
    // moves the whole 71.6 levels of rate 0.
    line->clock.Advance(500);
    SetActual(Level(100));
    Command(cmd::kUp);
    EXPECT_EQ(Actual(), Level(100) + kRate0);

    // Held within the limits.
    line->clock.Advance(500);
    Put(CLoadIntDE::kE2MaxLevel, 150);
    // From 171.6 another 71.6 would give 243.2, which the max level cuts to 150. Further down, 90
    // less 71.6 would be 18.4, and the min level raises that to 85.
    Command(cmd::kUp);
    EXPECT_EQ(Actual(), Level(150));
    line->clock.Advance(500);
    SetActual(Level(90));
    Command(cmd::kDown);
    EXPECT_EQ(Actual(), Level(kPhm));
}

TEST_F(LoadReceiveModelTest, UpAndDownMakeTheLevelTheExpectedOneAndRescaleTheProportion)
{
    SetActual(Level(100));
    // With a reference of 51200 the formula for levels below it, level * 25600 / reference, comes
    // down to half the level, which is what the proportion is checked against.
    load->SetReferenceLevel(CDevice::kLevelFull);
    Command(cmd::kUp);
    // The arc level keeps its fraction, 108.94 after one UP from 100, while the node's level word
    // is derived from the rounded one, 109 here.
    const uint8_t reached = load->GetActualLevel().Round();
    EXPECT_EQ(load->GetExpectedLevel(), load->GetActualLevel());
    EXPECT_EQ(load->GetCurrentLevel(), LevelOf(reached));
    EXPECT_EQ(load->GetProportion(), LevelOf(reached) / 2) << "against a reference at the top";

    // Against a reference in the middle: neutral there, scaled below, stretched above.
    struct Case {
        uint8_t reference;
        uint8_t arc;
    };
    for (const Case c : {Case{150, 150}, Case{150, 100}, Case{150, 200}, Case{150, 0}}) {
        const uint32_t reference = LevelOf(c.reference);
        const uint32_t level = LevelOf(c.arc);
        load->SetReferenceLevel(static_cast<uint16_t>(reference));
        load->AdoptArcLevel(CHiResDALI(c.arc));
        uint32_t expected = 0;
        // Off is a case of its own, so the expected proportion is zero whatever level word the
        // curve gives for arc level 0. The two formulas below meet at the reference: the upper one
        // gives (512 - 256) * 100 = 25600 there and 51200 at the very top. Its division is done
        // before the multiplication, so it moves in whole hundreds.
        if (c.arc == 0)
            expected = 0;
        else if (level == reference)
            expected = CDevice::kProportionNeutral;
        else if (level < reference)
            expected = level * 25600 / reference;
        else
            expected = (512 - ((51200 - level) * 256) / (51200 - reference)) * 100;
        EXPECT_EQ(load->GetProportion(), expected) << int(c.arc);
    }
    EXPECT_EQ(load->GetExpectedLevel().Round(), 0);
}

TEST_F(LoadReceiveModelTest, DtrWritesAndTheSendTwiceRule)
{
    struct Case {
        const char* name;
        uint8_t command;
        unsigned byte;
        uint8_t before;
        uint8_t after;
    };
    const Case cases[] = {
        {"max level", cmd::kStoreDtrAsMaxLevel, CLoadIntDE::kE2MaxLevel, 254, 120},
        {"min level", cmd::kStoreDtrAsMinLevel, CLoadIntDE::kE2MinLevel, kPhm, 120},
        {"system failure level", cmd::kStoreDtrAsSystemFailureLevel, CLoadIntDE::kE2SystemFailLevel, 254, 120},
        {"power-on level", cmd::kStoreDtrAsPowerOnLevel, CLoadIntDE::kE2PowerOnLevel, 254, 120},
        {"scene 3", cmd::kStoreDtrAsScene + 3, CLoadIntDE::kE2Scenes + 3, 255, 120},
        {"remove from scene 4", cmd::kRemoveFromScene + 4, CLoadIntDE::kE2Scenes + 4, 77, 255},
        {"add to group 4", cmd::kAddToGroup + 4, CLoadIntDE::kE2GroupsLow, 0, 0x10},
        {"add to group 9", cmd::kAddToGroup + 9, CLoadIntDE::kE2GroupsHigh, 0, 0x02},
        {"remove from group 2", cmd::kRemoveFromGroup + 2, CLoadIntDE::kE2GroupsLow, 0x04, 0},
    };
    for (const Case& c : cases) {
        // An earlier case may have left a limit at 120, so both are opened again first. The byte
        // under test is written last so that its own starting value wins when that byte is one of
        // the limits.
        Put(CLoadIntDE::kE2MaxLevel, 254);
        Put(CLoadIntDE::kE2MinLevel, kPhm);
        Put(c.byte, c.before);
        // The Put calls above may mark the image as changed. Clearing the marks here makes the
        // later checks of bit 0x8 speak for the command alone.
        load->ClearModified();
        line->LoadDtr(120);
        EXPECT_EQ(load->GetDtr(), 120) << c.name;
        Command(c.command);
        EXPECT_EQ(Byte(c.byte), c.before) << c.name << ": once";
        // A frame between the two breaks the pair.
        line->Send({{0xA3, 120}, {ShortCommand(kShort), c.command}});
        EXPECT_EQ(Byte(c.byte), c.before) << c.name << ": not in a row";
        EXPECT_EQ(load->GetNodeData()->GetChangedMask() & 0x8, 0) << c.name;
        // Sent without a break, because it has to pair with the last frame of the sequence above.
        // Using Command here would part the two and the STORE would never be carried out.
        line->Send(ShortCommand(kShort), c.command);
        EXPECT_EQ(Byte(c.byte), c.after) << c.name << ": twice";
        EXPECT_NE(load->GetNodeData()->GetChangedMask() & 0x8, 0) << c.name << ": marked to send";
    }

    line->LoadDtr(9);
    Command(cmd::kStoreDtrAsFadeRate);
    EXPECT_EQ(load->GetFadeRateIndex(), 255);
    Configure(cmd::kStoreDtrAsFadeRate);
    EXPECT_EQ(load->GetFadeRateIndex(), 9);
    // The field holds 0 to 15, so a DTR of 16 is stored as 15 and not cut to its low four bits,
    // which would give 0.
    line->LoadDtr(16);
    Configure(cmd::kStoreDtrAsFadeRate);
    EXPECT_EQ(load->GetFadeRateIndex(), 15);

    // 133.5 rounds up, so the DTR should receive 134. The single command before it must leave the
    // 16 from the fade rate check in place.
    SetActual(Level(133) + kOne / 2);
    Command(cmd::kStoreActualLevelInDtr);
    EXPECT_EQ(load->GetDtr(), 16);
    Configure(cmd::kStoreActualLevelInDtr);
    EXPECT_EQ(load->GetDtr(), 134) << "the rounded level";
}

TEST_F(LoadReceiveModelTest, GroupCommandsChangeWhichGroupFramesTheLoadFollows)
{
    Configure(cmd::kAddToGroup + 6);
    EXPECT_EQ(load->GetDaliGroupWord(), 1u << 6);
    SetActual(Level(200));
    line->Send(GroupArc(6), 90);
    EXPECT_EQ(Actual(), Level(90));
    // After leaving the group the load no longer follows group 6. The frame below asks for 150 and
    // not 90 again, so that obeying it would show.
    Configure(cmd::kRemoveFromGroup + 6);
    EXPECT_EQ(load->GetDaliGroupWord(), 0u);
    line->Send(GroupArc(6), 150);
    EXPECT_EQ(Actual(), Level(90));
}

TEST_F(LoadReceiveModelTest, StoringTheLimitsKeepsThemOrderedAndMovesTheLevel)
{
    struct Case {
        const char* name;
        uint8_t command;
        uint8_t minLevel;
        uint8_t maxLevel;
        uint8_t dtr;
        uint8_t stored;
    };
    // A stored limit is held between the physical minimum and the other limit, and the mask counts
    // as 254. A max of 50 with the min level at 100 becomes 100, and a min of 120 with the max
    // level at 110 becomes 110, so min never passes max.
    const Case cases[] = {
        {"max", cmd::kStoreDtrAsMaxLevel, kPhm, 254, 200, 200},
        {"max from the mask", cmd::kStoreDtrAsMaxLevel, kPhm, 200, 255, 254},
        {"max below the physical minimum", cmd::kStoreDtrAsMaxLevel, kPhm, 254, 10, kPhm},
        {"max below the min level", cmd::kStoreDtrAsMaxLevel, 100, 254, 50, 100},
        {"min", cmd::kStoreDtrAsMinLevel, kPhm, 254, 120, 120},
        {"min below the physical minimum", cmd::kStoreDtrAsMinLevel, 100, 254, 10, kPhm},
        {"min above the max level", cmd::kStoreDtrAsMinLevel, kPhm, 110, 120, 110},
        {"min from the mask", cmd::kStoreDtrAsMinLevel, kPhm, 254, 255, 254},
    };
    for (const Case& c : cases) {
        Put(CLoadIntDE::kE2MinLevel, c.minLevel);
        Put(CLoadIntDE::kE2MaxLevel, c.maxLevel);
        line->LoadDtr(c.dtr);
        Configure(c.command);
        const unsigned byte = c.command == cmd::kStoreDtrAsMaxLevel ? CLoadIntDE::kE2MaxLevel : CLoadIntDE::kE2MinLevel;
        EXPECT_EQ(Byte(byte), c.stored) << c.name;
    }

    // The level follows new limits at once; off stays off.
    Put(CLoadIntDE::kE2MinLevel, kPhm);
    Put(CLoadIntDE::kE2MaxLevel, 254);
    // The level is set after the limits are opened, and each step then stores a limit that
    // excludes it: 254 comes down to 200, then 90 is raised to 120. The last step shows that a
    // higher min level does not switch on a load that is off.
    SetActual(kTopRaw);
    line->LoadDtr(200);
    Configure(cmd::kStoreDtrAsMaxLevel);
    EXPECT_EQ(Actual(), Level(200));
    SetActual(Level(90));
    line->LoadDtr(120);
    Configure(cmd::kStoreDtrAsMinLevel);
    EXPECT_EQ(Actual(), Level(120));
    SetActual(0);
    line->LoadDtr(130);
    Configure(cmd::kStoreDtrAsMinLevel);
    EXPECT_EQ(Actual(), 0u);
}

TEST_F(LoadReceiveModelTest, ApplyingTheLimitsMovesOnlyALevelOutsideThem)
{
    struct Case {
        const char* name;
        uint32_t actual;
        uint8_t minLevel;
        uint8_t maxLevel;
        uint32_t after;
    };
    // The comparison uses the rounded level, so 200.25 counts as 200 and keeps its fraction. A
    // limit of 255 is read as 254: as max level it leaves 253.5 and a little more alone, and as
    // min level it pulls 100 up to the top.
    const Case cases[] = {
        {"within", Level(150), 100, 200, Level(150)},
        {"below the min level", Level(90), 120, 254, Level(120)},
        {"above the max level", Level(230), kPhm, 200, Level(200)},
        {"a fraction above the max level that rounds to it", Level(200) + kOne / 4, kPhm, 200, Level(200) + kOne / 4},
        {"off stays off", 0, 120, 254, 0},
        {"the mask as max level is the top", Level(253) + kOne / 2 + 1, kPhm, 255, Level(253) + kOne / 2 + 1},
        {"the mask as min level is the top", Level(100), 255, 255, kTopRaw},
    };
    for (const Case& c : cases) {
        // The limits are opened before the level is set, so a start such as 230 is not cut on the
        // way in. The case's own limits follow, and ApplyLevelLimits is then asked to act on a
        // level that is already outside them.
        Put(CLoadIntDE::kE2MinLevel, kPhm);
        Put(CLoadIntDE::kE2MaxLevel, 254);
        SetActual(c.actual);
        ASSERT_EQ(Actual(), c.actual) << c.name;
        Put(CLoadIntDE::kE2MinLevel, c.minLevel);
        Put(CLoadIntDE::kE2MaxLevel, c.maxLevel);
        load->ApplyLevelLimits();
        EXPECT_EQ(Actual(), c.after) << c.name;
    }
}

TEST_F(LoadReceiveModelTest, PowerOnLevelKeepsOffAndLastLevelExceptOnTheOldestGear)
{
    struct Case {
        uint8_t version;
        uint8_t versionByte13;
        uint8_t dtr;
        uint8_t stored;
    };
    // In the oldest gear, where both version bytes are zero, 0 and 255 have no special meaning as
    // a power-on level and become the nearest real levels, 1 and 254. An ordinary value such as
    // 100 is stored unchanged by every version tried.
    const Case cases[] = {
        {8, 0, 0, 0},     {8, 0, 255, 255},   {8, 0, 100, 100},
        {0, 1, 0, 0},     {0, 1, 255, 255},   // first generation, not the oldest
        {0, 0, 0, 1},     {0, 0, 255, 254},   {0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        Put(CLoadIntDE::kE2DaliVersion, c.version);
        Put(CLoadIntDE::kE2VersionByte13, c.versionByte13);
        line->LoadDtr(c.dtr);
        Configure(cmd::kStoreDtrAsPowerOnLevel);
        EXPECT_EQ(Byte(CLoadIntDE::kE2PowerOnLevel), c.stored)
            << int(c.version) << "/" << int(c.versionByte13) << " dtr " << int(c.dtr);
    }
}

TEST_F(LoadReceiveModelTest, ResetTakesTheGearBackToItsResetValues)
{
    // Moves the scene, failure level, max level, group and fade settings away from their reset
    // values first. Without that the checks after RESET would pass on gear that ignores the
    // command.
    line->LoadDtr(120);
    Configure(cmd::kStoreDtrAsScene + 3);
    Configure(cmd::kStoreDtrAsSystemFailureLevel);
    Configure(cmd::kStoreDtrAsMaxLevel);
    Configure(cmd::kAddToGroup + 2);
    line->LoadDtr(6);
    Configure(cmd::kStoreDtrAsFadeTime);
    Configure(cmd::kStoreDtrAsFadeRate);
    line->Send(ShortArc(kShort), 100);
    standin::NodeEventRecorder recorder;
    // A subject tells its observers under its lock.
    load->GetSubject()->CreateLock("LineLoad subject");
    load->AttachObserver(&recorder);

    Command(cmd::kReset);
    EXPECT_EQ(Byte(CLoadIntDE::kE2MaxLevel), 120) << "RESET sent once";
    EXPECT_TRUE(recorder.events.empty());
    Configure(cmd::kReset);
    EXPECT_EQ(Byte(CLoadIntDE::kE2MaxLevel), 254);
    EXPECT_EQ(Byte(CLoadIntDE::kE2MinLevel), kPhm);
    EXPECT_EQ(Byte(CLoadIntDE::kE2PowerOnLevel), 254);
    EXPECT_EQ(Byte(CLoadIntDE::kE2SystemFailLevel), 254);
    EXPECT_EQ(Byte(CLoadIntDE::kE2Scenes + 3), 255);
    EXPECT_EQ(load->GetDaliGroupWord(), 0u);
    EXPECT_EQ(load->GetDtr(), 0);
    EXPECT_EQ(Actual(), kTopRaw);
    // RESET writes real values here. A load that was never configured holds 255 as its fade rate,
    // which is only treated as rate 7, and its unset fade time counts as the longest rather than
    // as 0.
    EXPECT_EQ(load->GetFadeTimeIndex(), 0);
    EXPECT_EQ(load->GetFadeRateIndex(), 7);
    const std::vector<CXNode*> justTheLoad{load};
    // Other notices may be recorded as well and their order does not matter, so the test looks for
    // one output notice that names exactly this load.
    EXPECT_TRUE(std::any_of(recorder.events.begin(), recorder.events.end(), [&](const auto& event) {
        return event.low == CDevice::kNotifyOutput && event.nodes == justTheLoad;
    })) << "the views show the node afresh";
    // The recorder is a local and dies at the end of the test, before the load does, so it has to
    // be detached while both still exist.
    load->DetachObserver(&recorder);

    // Nothing of the old configuration is followed any more.
    Command(cmd::kGoToScene + 3);
    EXPECT_EQ(Actual(), kTopRaw);
    line->Send(GroupArc(2), 90);
    EXPECT_EQ(Actual(), kTopRaw);
}

TEST_F(LoadReceiveModelTest, QueriesAndOtherSpecialCommandsChangeNothing)
{
    line->LoadDtr(42);
    SetActual(Level(100));
    const NodeData* data = load->GetNodeData();
    // Field 3 is copied byte by byte, since comparing through the live pointer later would only
    // compare the image with itself.
    const std::vector<uint8_t> image(data->GetFieldData(3), data->GetFieldData(3) + data->GetFieldLength(3));
    load->ClearModified();
    // The frames go out in pairs so that a number wrongly taken for a configuration command would
    // really be carried out and show up in the image.
    for (unsigned query = 144; query <= 196; ++query)
        Configure(static_cast<uint8_t>(query));
    // Steps by two because the special commands sit on odd address bytes. The one that loads the
    // DTR is left out, since changing the register is its purpose and the check for 42 would fail.
    for (unsigned special = 0xA1; special <= 0xBD; special += 2) {
        if (special != DaliSpecial::kDataTransferRegister)
            line->SendTwice(static_cast<uint8_t>(special), 7);
    }
    line->SendTwice(0xC1, 6); // ENABLE DEVICE TYPE
    for (unsigned extended = 224; extended <= 255; ++extended)
        Configure(static_cast<uint8_t>(extended));
    EXPECT_EQ(std::vector<uint8_t>(data->GetFieldData(3), data->GetFieldData(3) + data->GetFieldLength(3)), image);
    EXPECT_EQ(load->GetNodeData()->GetChangedMask(), 0);
    EXPECT_EQ(load->GetDtr(), 42);
    EXPECT_EQ(Actual(), Level(100));
    EXPECT_EQ(load->DaliRx(1), 0u) << "a load never answers";
}

TEST_F(LoadReceiveModelTest, ALevelChangeOfTheGearReleasesTheLevelLock)
{
    SetActual(Level(200));
    load->SetLevelLock(true);
    // The lock does not stop a frame seen on the line: the gear has already obeyed it, so the
    // model follows and gives up the lock.
    line->Send(ShortArc(kShort), 100);
    EXPECT_FALSE(load->IsLevelLocked());
    EXPECT_EQ(load->GetCurrentLevel(), LevelOf(100));
}

// The level the gear reports (QUERY ACTUAL LEVEL) against what the model holds.
class LoadLevelQueryTest : public LoadReceiveModelTest {
protected:
    static constexpr uint8_t kAsked = 150;

    void SetUp() override
    {
        LoadReceiveModelTest::SetUp();
        load->Online(true);
        GetApplicationState().SetStandAlone(0);
        // Fade time 10 keeps the load busy for 16000 + 1000 = 17000 ms after the level is sent,
        // long enough to place replies both inside and after the fade.
        StoreFadeTime(10); // 16 s
        // The node asks for a level; the line engine sends it and the model sees it.
        load->NativeDirectLevel(LevelOf(kAsked), ColourValue(), 1, 1, 16);
        line->Send(ShortArc(kShort), kAsked);
        ASSERT_EQ(load->GetExpectedLevel().Round(), kAsked);
        ASSERT_EQ(Actual(), Level(kAsked));
        // The level request has left its own traces in the engine's records. They are dropped so
        // that the tests count what a reply alone brings about.
        Engine().modifiers.clear();
        Engine().events.clear();
    }
    void FadeEnds() { line->clock.Advance(kIecFadeMs[10] + 1000); }
    void Reply(uint32_t level) { load->QueryReplyResult(cmd::kQueryActualLevel, level); }
    // The parameter packs the level into the low byte and the short address from bit 9 up. For
    // level 150 and address 5 that is 150 + 256 + 2560 = 2966.
    uint16_t EventParameter(uint8_t value) const { return static_cast<uint16_t>(value | 0x100 | (kShort << 9)); }
};

TEST_F(LoadLevelQueryTest, RepliesThatAgreeOrSayNothingChangeNothing)
{
    FadeEnds();
    // 150 is the level the load already expects, and 255 carries no level at all. Neither may
    // raise an event or a message, even though the fade is over and replies count again.
    for (const uint32_t reply : {uint32_t{kAsked}, 255u}) {
        Reply(reply);
        EXPECT_EQ(Actual(), Level(kAsked)) << reply;
        EXPECT_TRUE(Engine().events.empty()) << reply;
        EXPECT_TRUE(Engine().modifiers.empty()) << reply;
    }
}

TEST_F(LoadLevelQueryTest, AReplyDuringTheFadeIsNotTakenForAWrongLevel)
{
    // Five seconds into a fade of sixteen the gear is still on its way.
    line->clock.Advance(5000);
    Reply(200);
    EXPECT_EQ(Actual(), Level(kAsked));
    EXPECT_TRUE(Engine().events.empty());
    EXPECT_TRUE(Engine().modifiers.empty());
    // With the 5000 ms above this makes 16999, one millisecond before the load stops being busy,
    // so the reply of 200 is still put down to the fade.
    line->clock.Advance(kIecFadeMs[10] + 1000 - 5000 - 1);
    Reply(200);
    EXPECT_TRUE(Engine().events.empty()) << "the second after the fade";
}

TEST_F(LoadLevelQueryTest, ADifferentLevelIsCorrectedWhenTheLoadCorrectsLevels)
{
    Put(CLoadIntDE::kE2CorrectLevels, 1);
    FadeEnds();
    Reply(90);
    EXPECT_EQ(Actual(), Level(90));
    ASSERT_EQ(Engine().events.size(), 1u);
    EXPECT_EQ(Engine().events[0].code, CLoadIntDE::kEventLevelCorrected);
    // The event carries the level that was asked for, 150, and not the 90 the gear reported.
    EXPECT_EQ(Engine().events[0].parameter, EventParameter(kAsked));
    ASSERT_EQ(Engine().modifiers.size(), 1u);
    const DaliMessage& message = Engine().modifiers[0].message;
    EXPECT_EQ(Engine().modifiers[0].shortAddress, kShort);
    EXPECT_EQ(message.kind, CLoadIntDE::kMsgArcLevel);
    EXPECT_EQ(message.value, kAsked);
    EXPECT_EQ(message.data, CLoadIntDE::kTagCorrection);
    // After a correction the two levels differ on purpose: the actual level is the reported 90,
    // and the expected level stays at 150, which the queued message sends out again.
    EXPECT_EQ(load->GetExpectedLevel().Round(), kAsked) << "the gear is driven back";
}

TEST_F(LoadLevelQueryTest, ADifferentLevelIsAdoptedOtherwise)
{
    struct Case {
        const char* name;
        uint8_t correctLevels;
        int32_t standAlone;
    };
    for (const Case c : {Case{"without Correct Levels", 0, 0}, Case{"stand-alone", 1, 1}}) {
        // The first pass ends with 90 adopted as the expected level, so each case needs a fresh
        // load. The stand-alone mode is set after this call because SetUp puts it back to 0.
        SetUp();
        Put(CLoadIntDE::kE2CorrectLevels, c.correctLevels);
        GetApplicationState().SetStandAlone(c.standAlone);
        FadeEnds();
        Reply(90);
        ASSERT_EQ(Engine().events.size(), 1u) << c.name;
        EXPECT_EQ(Engine().events[0].code, CLoadIntDE::kEventLevelUpdate) << c.name;
        EXPECT_EQ(Engine().events[0].parameter, EventParameter(kAsked)) << c.name;
        EXPECT_TRUE(Engine().modifiers.empty()) << c.name;
        EXPECT_EQ(Actual(), Level(90)) << c.name;
        EXPECT_EQ(load->GetExpectedLevel().Round(), 90) << c.name;
        EXPECT_EQ(load->GetCurrentLevel(), LevelOf(90)) << c.name;
        // The busy time starts anew at 707 + 1000 = 1707 ms, although the configured fade time is
        // 16 seconds.
        EXPECT_EQ(load->GetTimerRemaining(0), kIecFadeMs[1] + 1000) << c.name << ": the short fade of a step";
    }
}

} // namespace
