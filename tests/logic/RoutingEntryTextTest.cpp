// The texts that describe routing and schedule entries: the time left as
// words, the entry's kind, what it does, and how its engine stands.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/ColourValue.h"
#include "foundation/HundredthsDuration.h"
#include "foundation/Lang.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "model/ApplicationState.h"
#include "platform/TimeZone.h"
#include "tests/logic/EngineTestFixture.h"
#include "tests/platform/TestZone.h"
#include "tests/support/SchedulerTestBed.h"
#include "tests/support/TempFolder.h"

namespace {

using enginetest::Word;

// Drives routing and schedule entries through tables of kinds, action words, options, states and
// timers, and compares the texts they give with exact strings. An expected string is either
// spelled out in English or looked up by id through this helper, so it follows the language file
// in use. The start-up mode, the user level and the language are shared by the whole process, so
// the fixtures save what they change and put it back. The routing tests mostly rewrite one entry
// in place, which is why their loops set each input again on every pass.
std::string Text(uint32_t id) { return GetLang().GetTextA(id); }

// ---- Durations -------------------------------------------------------------------------------

TEST(RoutingEntryDurationText, RoundsUpToTheLargestUnitThatIsThere)
{
    // The rows stand in pairs on either side of a border, so a change in rounding shows up at the
    // exact value where it happens.
    struct Case {
        // Hundredths of a second: 6'000 make a minute, 360'000 an hour and 8'640'000 a day.
        uint32_t hundredths;
        const char* text;
    };
    // Seconds are cut to whole ones first and then raised to a multiple of five: 1'100 is 11 s and
    // reads 15, 200 is 2 s and reads 5. Below two seconds the text stays at "1 second", even for
    // 0. An exact minute keeps its "0 seconds", while 2 min 56 s is carried over to "3 minutes"
    // with no seconds part.
    const Case cases[] = {
        {3'600'000, "10 hours"},          // exactly ten hours
        {3'606'000, "11 hours"},          // ten hours and a minute round up
        {3'600'500, "10 hours"},          // seconds alone do not round hours up
        {360'000, "1 hour"},
        {6'100, "1 minute 5 seconds"},    // 61 s: seconds up to a multiple of five
        {6'000, "1 minute 0 seconds"},
        {12'000 + 5'600, "3 minutes"},    // 2 min 56 s: 60 seconds are the next minute
        {12'000 + 5'500, "2 minutes 55 seconds"},
        {8'640'000, "1 day"},
        {8'640'000 + 6'000, "1 day"},     // minutes do not round days up
        {8'640'000 + 360'000, "2 days"},  // an hour does
        {2 * 8'640'000, "2 days"},
        {1'100, "15 seconds"},
        {1'000, "10 seconds"},
        {200, "5 seconds"},
        {199, "1 second"},
        {0, "1 second"},
    };
    for (const Case& c : cases) {
        // The rows share one expectation, so the trace is what tells which duration failed.
        SCOPED_TRACE(c.hundredths);
        EXPECT_EQ(CXEventBase::GetDurationText(c.hundredths), c.text);
    }
}

// ---- Routing entries ------------------------------------------------------------------------------

class RoutingEntryTextTest : public enginetest::EngineTest {
protected:
    // The modes are read before anything is changed, and start-up mode 5 is set before the base
    // fixture runs, so what the base sets up is already set up under that mode.
    void SetUp() override
    {
        m_SavedMode = GetApplicationState().GetStartUpMode();
        m_SavedUserMode = GetApplicationState().GetUserMode();
        GetApplicationState().SetStartUpMode(5); // the router layout the scene words are named in
        EngineTest::SetUp();
    }
    // The reverse of SetUp: the base fixture is taken down while mode 5 still holds, and the saved
    // modes come back after it. The user level is restored here because some tests raise or lower
    // it and may leave early on a failed assertion.
    void TearDown() override
    {
        EngineTest::TearDown();
        GetApplicationState().SetStartUpMode(m_SavedMode);
        GetApplicationState().SetUserMode(m_SavedUserMode);
    }

    // An entry of the kind with the action word and options given.
    CXEvent* Make(uint32_t kind, uint32_t action, uint32_t options = routingtest::RoutingBed::kDefaultOptions,
                  uint32_t trigger = Word(3, 0, 1, 14))
    {
        // Entry takes the trigger before the action, the other way round from Make.
        CXEvent* entry = Entry(kind, trigger, action, options);
        // Leaves the entry with no timer running, so a status text shows time left only if the
        // test arms the timer itself. A null entry is handed on for the caller's ASSERT_NE to
        // report.
        if (entry != nullptr)
            entry->DisarmTimer();
        return entry;
    }

private:
    // Start-up mode found by SetUp; without it later tests in the process would go on in mode 5.
    int32_t m_SavedMode = 0;
    uint32_t m_SavedUserMode = 0;
};

// The entry stays of the fixed light kind throughout while the code in its action word changes, so
// the names compared here can come from the code and not from the kind.
TEST_F(RoutingEntryTextTest, TheTypeNameFollowsTheActionCode)
{
    CXEvent* entry = Make(RE_FixedLight, Word(7, 1, 2, 14), 0x100);
    ASSERT_NE(entry, nullptr);
    struct Case {
        uint8_t code;
        // Value of the search flag option. In this table it matters for code 14 alone, where it
        // turns "Fixed Light" into "Scene Condition".
        bool searchFlag;
        std::string name;
    };
    // Codes 12 and 13 are named by two language texts joined with a space. Codes 33 and 50 have no
    // name and give the fallback text instead of an empty string.
    const Case cases[] = {
        {0, false, "Scene Redirect"},
        {1, false, "Block Redirect"},
        {2, false, "Group Redirect"},
        {3, false, "Hold Redirect"},
        {4, false, "Presence Redirect"},
        {5, false, "Light Sensor"},
        {6, false, "Scene Link"},
        {7, false, "Block Link"},
        {8, false, "Group Link"},
        {9, false, "Scheduled Scene Recall"},
        {10, false, "Scene Enable"},
        {11, false, "Scene Disable"},
        {12, false, Text(10) + " " + Text(1252)},
        {13, false, Text(10) + " " + Text(1250)},
        {14, false, "Fixed Light"},
        {14, true, "Scene Condition"},
        {19, false, "Action StoreSceneTL"},
        {20, false, "Action ModifyProportion"},
        {26, false, "Action SysXDirectProportion"},
        {27, false, "Action StoreSceneCL"},
        {71, false, Text(31)},
        {72, false, Text(30)},
        {80, false, Text(26)},
        {81, false, Text(34)},
        {82, false, Text(2071)},
        {84, false, Text(15)},
        {85, false, Text(4)},
        {86, false, Text(17)},
        {96, false, Text(2105)},
        {97, false, Text(2106)},
        {98, false, Text(2161)},
        {105, false, Text(2623)},
        {33, false, "Invalid default description"},
        {50, false, "Invalid default description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Group, block and scene stay the same on every pass; just the code in the low byte
        // changes.
        entry->SetRecordWord(CXEventBase::kWordAction, Word(7, 1, 2, c.code), false);
        // Written on every pass, also when false, or the flag set for the second row of code 14
        // would still be there for code 19.
        entry->SetOptionBit(CXEventBase::kOptSearchFlag, c.searchFlag, false);
        EXPECT_EQ(entry->GetTypeName(), c.name);
    }
}

TEST_F(RoutingEntryTextTest, TheDescriptionSaysWhatTheEntryDoes)
{
    const uint32_t action = Word(7, 1, 2, 0); // group 7, block 2, scene 3
    // One word gives three names of different reach, and a description uses the one that fits what
    // the entry acts on: a scene redirect the scene, a block redirect the block, a group redirect
    // the group.
    const BigSceneType word(action);
    const std::string scene = word.GetDescription();
    const std::string block = word.GetGroupBlockDescription();
    const std::string group = word.GetGroupDescription();
    // The table below only tells the three apart when they differ.
    ASSERT_NE(scene, block);
    ASSERT_NE(block, group);
    // Group 3, not the action's group 7, so the fixed light rows show that their text names the
    // trigger's scene and not the action's.
    const uint32_t trigger = Word(3, 0, 1, 14);
    const std::string triggerScene = BigSceneType(trigger).GetDescription();
    // The ending of the link rows, for 150 hundredths or 1.5 s. It is made with the shared
    // formatter, so these rows check where the duration stands and which value is used, not how a
    // duration is spelled.
    const std::string link = " after " + FormatHundredthsDuration(150, true);
    constexpr uint32_t kOnward = 0x10100;  // enabled, further routing allowed
    constexpr uint32_t kConsumed = 0x500;  // enabled, the trigger cancelled, no further routing
    // Bit 8 alone. Without bit 16 the redirects, apart from the hold redirect, and the links add
    // "(no further routing)"; without bit 10 no text says that the trigger is cancelled.
    constexpr uint32_t kPlain = 0x100;

    struct Case {
        const char* name;
        uint32_t kind;
        // Replaces the low byte of the action word. It is given apart from the kind because the
        // last rows pair a fixed light with codes that are not its own.
        uint8_t code;
        uint32_t options;
        std::string text;
    };
    // The additions have a fixed order: "(no further routing)" comes before "(trigger cancelled)"
    // and before the link's duration. Code 33 gives an empty text. Code 50 gives a line ending in
    // a line break, and the cancelled trigger is still added after that break.
    const Case cases[] = {
        {"scene redirect", RE_SceneRedirect, 0, kConsumed,
         "Scene Redirect to " + scene + " (no further routing) (trigger cancelled)"},
        {"block redirect", RE_BlockRedirect, 1, kOnward, "Block Redirect to " + block},
        {"group redirect", RE_GroupRedirect, 2, kOnward, "Group Redirect to " + group},
        // A hold redirect always lets the message on, whatever bit 16 says.
        {"hold redirect", RE_HoldRedirect, 3, kPlain, "Hold Redirect to " + block},
        {"blinds redirect", RE_BlindsControl571, 105, kPlain,
         Text(2623) + " to " + scene + " (no further routing)"},
        {"scene link", RE_SceneLink, 6, kOnward, "Scene Link to " + scene + link},
        {"block link", RE_BlockLink, 7, kOnward, "Block Link to " + block + link},
        {"group link", RE_GroupLink, 8, kPlain, "Group Link to " + group + " (no further routing)" + link},
        {"presence", RE_PresenceRedirect, 4, kOnward, "Presence detection, recalls scene 3"},
        {"constant light", RE_ConstantLight, 5, kOnward, "Constant light on " + group},
        {"fixed light", RE_FixedLight, 14, kPlain, "Scene recall on " + triggerScene},
        {"fixed light consuming its trigger", RE_FixedLight, 14, kConsumed,
         "Scene recall on " + triggerScene + " (trigger cancelled)"},
        {"enable", RE_SceneEnable, 10, kPlain, "Enables routing"},
        {"disable", RE_SceneDisable, 11, kPlain, "Disables routing"},
        {"ethernet output", RE_SceneEIO, 80, kPlain, "Sends an Ethernet message"},
        {"sun tracking", RE_SunTracking, 82, kOnward, "Scene recall on " + block + " following the sun"},
        {"open-loop recall", RE_LoopSceneRecall, 86, kOnward,
         "Scene recall on " + block + " following the light level"},
        {"open-loop constant light", RE_OLoopConstantLight, 84, kOnward, "Open loop constant light on " + group},
        {"somfy", RE_BlindsControlSomfy, 85, kPlain, Text(4)},
        {"qmotion", RE_BlindsControlQMotion, 96, kPlain, Text(2105)},
        {"rs485", RE_BlindsControlRS485, 97, kPlain, Text(2106)},
        {"light over time", RE_ColourTempSequencer, 98, kOnward,
         "Light over time on " + group + "\nLevels follow the Light over Time curve through the day"},
        {"unused code 33", RE_FixedLight, 33, kPlain, ""},
        {"unknown code", RE_FixedLight, 50, kPlain, "GetActionDescription 50 ???\n"},
        {"unknown code consuming its trigger", RE_FixedLight, 50, kConsumed,
         "GetActionDescription 50 ???\n (trigger cancelled)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mask keeps the upper 24 bits with group, block and scene and clears the byte for the
        // code. A new entry is made for each row because the kind differs as well.
        CXEvent* entry = Make(c.kind, (action & 0xFFFFFF00u) | c.code, c.options, trigger);
        ASSERT_NE(entry, nullptr);
        // Only the low 24 bits of the link word are its duration.
        entry->SetLinkDuration(0x01000000u | 150u, false);
        EXPECT_EQ(entry->GetActionDescription(), c.text);
    }
}

// Follows one entry through three states: timer running, disabled with the timer still running,
// and enabled again with the timer stopped.
TEST_F(RoutingEntryTextTest, ATemporarilyDisabledEntrySaysSoWhateverItsTimer)
{
    CXEvent* entry = Make(RE_SceneLink, Word(7, 1, 2, 6));
    ASSERT_NE(entry, nullptr);
    // 61 s, which the duration text raises to 1 minute 5 seconds. Make left the timer disarmed, so
    // it has to be armed here.
    entry->ArmTimer(6'100);
    EXPECT_EQ(entry->GetStatusText(), "1 minute 5 seconds remaining");
    // The timer is left running on purpose: the disabled text has to replace the time left, not be
    // added to it.
    entry->SetTemporarilyDisabled(true);
    EXPECT_EQ(entry->GetStatusText(), "Temporarily disabled");
    entry->SetTemporarilyDisabled(false);
    // The disabled mark is already off at this point, so stopping the timer is what leads to
    // "Idle".
    entry->DisarmTimer();
    EXPECT_EQ(entry->GetStatusText(), "Idle");
}

// Three inputs decide the text: the state, whether the timer runs, and options bit 20.
TEST_F(RoutingEntryTextTest, PresenceStatusFollowsTheStateAndTheTimer)
{
    CXEvent* entry = Make(RE_PresenceRedirect, Word(5, 1, 2, 4), routingtest::RoutingBed::kDefaultOptions,
                          Word(5, 1, 0, 4));
    ASSERT_NE(entry, nullptr);
    struct Case {
        uint8_t state;
        bool armed;
        bool searchFlag;
        const char* text;
    };
    // With the timer running, states 5, 9 and 2 follow the time left, while 1 and 11 replace it.
    // State 3 has no words, so the bare time remains, or nothing once the timer is stopped. Bit 20
    // makes state 5 read just as state 3 does. The state is worded differently on its own: "in
    // transition" becomes "Transition".
    const Case cases[] = {
        {5, true, false, "10 hours remaining, occupied"},
        {9, true, false, "10 hours remaining, in transition"},
        {2, true, false, "10 hours remaining, exit delay"},
        {1, true, false, "Unoccupied"},
        {11, true, false, "Leave lights on"},
        {3, true, false, "10 hours"},
        {5, true, true, "10 hours"}, // options bit 20 keeps the state out
        {1, false, false, "Unoccupied"},
        {2, false, false, "Exit delay"},
        {5, false, false, "Occupied"},
        {9, false, false, "Transition"},
        {11, false, false, "Leave lights on"},
        {3, false, false, ""},
        {5, false, true, ""},
    };
    for (const Case& c : cases) {
        // The state is a uint8_t, which a stream would print as a character, hence the int.
        SCOPED_TRACE(testing::Message() << int(c.state) << (c.armed ? " armed" : "") << (c.searchFlag ? " bit 20" : ""));
        entry->SetState(c.state, false);
        entry->SetOptionBit(CXEventBase::kOptSearchFlag, c.searchFlag, false);
        // Arms for ten hours or stops the timer, so no row inherits the timer of the row before
        // it.
        if (c.armed)
            entry->ArmTimer(3'600'000);
        else
            entry->DisarmTimer();
        EXPECT_EQ(entry->GetStatusText(), c.text);
    }
}

// Gives a closed-loop and an open-loop entry the same values and compares both texts, because the
// two kinds word state 5 differently.
TEST_F(RoutingEntryTextTest, ConstantLightStatusFollowsTheRegulation)
{
    CXEvent* closed = Make(RE_ConstantLight, Word(7, 1, 2, 5));
    CXEvent* open = Make(RE_OLoopConstantLight, Word(7, 1, 2, 84));
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(open, nullptr);
    struct Case {
        const char* name;
        uint8_t state;
        // The light level; 255 means that no reading has come in yet.
        uint8_t reading;
        uint8_t lightsOff;   // at the last scene call
        // -25600 is the value that counts as being at minimum; 0 is used for the other rows.
        int32_t proportion;
        const char* closedText;
        const char* openText;
    };
    // In state 5 the closed loop names its target and the open loop does not; in state 6 both do.
    // "Brighter" needs a reading above the lights-off level, as 80 is above 60 and 50 is not. The
    // minimum is added only to a text that already says brighter, so a reading of 50 at minimum
    // says neither. The reading 255 is above 200 and still does not count as too bright.
    const Case cases[] = {
        {"inactive", 0, 80, 200, 0, "Inactive", "Inactive"},
        {"after in call", 1, 80, 200, 0, "Delay after in group call scene", "Delay after in group call scene"},
        {"after in modifier", 2, 80, 200, 0, "Delay after in group modifier", "Delay after in group modifier"},
        {"after out call", 3, 80, 200, 0, "Delay after out group call scene", "Delay after out group call scene"},
        {"after out modifier", 4, 80, 200, 0, "Delay after out group modifier", "Delay after out group modifier"},
        {"regulating", 5, 80, 200, 0, "Regulating, light level 80, target 100", "Regulating, light level 80"},
        {"too bright", 5, 80, 60, 0, "Regulating, light level 80, target 100, brighter than the lights-off level",
         "Regulating, light level 80, brighter than the lights-off level"},
        {"too bright at minimum", 5, 80, 60, -25600,
         "Regulating, light level 80, target 100, brighter than the lights-off level, at minimum for 30 seconds",
         "Regulating, light level 80, brighter than the lights-off level, at minimum for 30 seconds"},
        {"at minimum, not too bright", 5, 50, 60, -25600, "Regulating, light level 50, target 100",
         "Regulating, light level 50"},
        // No reading yet: nothing says the room is too bright.
        {"no reading", 5, 255, 200, -25600, "Regulating, light level 255, target 100",
         "Regulating, light level 255"},
        {"lights off", 6, 150, 200, -25600, "Lights off, light level 150, target 100",
         "Lights off, light level 150, target 100"},
        {"unknown", 7, 80, 200, 0, "Unknown state", "Unknown state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both entries get all six values on every pass, so nothing is left over from the previous
        // row.
        for (CXEvent* entry : {closed, open}) {
            entry->SetTransientByte(CXEventBase::kTrEngineState, c.state, false);
            entry->SetTransientByte(CXEventBase::kTrLightReading, c.reading, false);
            entry->SetTransientByte(CXEventBase::kTrCLTarget, 100, false);
            entry->SetTransientByte(CXEventBase::kTrCLLightsOffAtCall, c.lightsOff, false);
            // The transient word is unsigned, so the negative proportion is stored as its two's
            // complement: -25600 becomes 0xFFFF9C00.
            entry->SetTransientWord(CXEventBase::kTrCLDirectProportion, static_cast<uint32_t>(c.proportion), false);
            // Puts the end of settling 3'000 ticks back, which is the source of "for 30 seconds"
            // in the rows at minimum.
            entry->SetTransientWord(CXEventBase::kTrSettlingEnd, NowTicks() - 3'000, false);
        }
        EXPECT_EQ(closed->GetStatusText(), c.closedText);
        EXPECT_EQ(open->GetStatusText(), c.openText);
    }
}

// The same entries are read at the lowest and at the highest user level; their state and addresses
// do not change in between, so the added address comes from the level.
TEST_F(RoutingEntryTextTest, TheHighestUserLevelAlsoSeesTheReportingAddresses)
{
    CXEvent* light = Make(RE_ConstantLight, Word(7, 1, 2, 5));
    CXEvent* presence = Make(RE_PresenceRedirect, Word(5, 1, 2, 4), routingtest::RoutingBed::kDefaultOptions,
                             Word(5, 1, 0, 4));
    CXEvent* fixed = Make(RE_FixedLight, Word(7, 1, 2, 14));
    ASSERT_NE(light, nullptr);
    ASSERT_NE(presence, nullptr);
    ASSERT_NE(fixed, nullptr);
    light->SetTransientByte(CXEventBase::kTrEngineState, 0, false);
    presence->SetState(5, false);
    // The address is packed with its first octet in the top byte: 0x0A is 10 and the last byte is
    // 5.
    for (CXEvent* entry : {light, presence, fixed})
        entry->GetSensorSources().push_back(0x0A000005); // 10.0.0.5

    // Set explicitly, since SetUp saves the user level but does not choose one.
    GetApplicationState().SetUserMode(kUserLevelLowest);
    EXPECT_EQ(light->GetStatusText(), "Inactive");
    EXPECT_EQ(presence->GetStatusText(), "Occupied");

    GetApplicationState().SetUserMode(kUserLevelHighest);
    EXPECT_EQ(light->GetStatusText(), "Inactive (sensor 10.0.0.5)");
    EXPECT_EQ(presence->GetStatusText(), "Occupied (source 10.0.0.5)");
    EXPECT_EQ(fixed->GetStatusText(), ""); // the kinds without an address in their status
    light->GetSensorSources().push_back(0x0A000009);
    EXPECT_EQ(light->GetStatusText(), "Inactive (sensor 10.0.0.5), several sensors");
}

TEST_F(RoutingEntryTextTest, SceneRecallAndBlindsStatus)
{
    CXEvent* sun = Make(RE_SunTracking, Word(7, 1, 2, 82));
    CXEvent* recall = Make(RE_LoopSceneRecall, Word(7, 1, 2, 86));
    CXEvent* blinds = Make(RE_BlindsControlSomfy, Word(7, 1, 2, 85));
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(recall, nullptr);
    ASSERT_NE(blinds, nullptr);
    // Both recall kinds word the last scene alike, so they share the checks.
    for (CXEvent* entry : {sun, recall}) {
        // 255 stands for no scene called yet and gives a text of its own, not "Last scene 256".
        entry->SetTransientByte(CXEventBase::kTrLastScene, 255, false);
        EXPECT_EQ(entry->GetStatusText(), Text(1267));
        // Scenes are stored from 0 and shown from 1, so 4 reads as 5.
        entry->SetTransientByte(CXEventBase::kTrLastScene, 4, false);
        EXPECT_EQ(entry->GetStatusText(), "Last scene 5");
    }
    // State 1 is the one with words here; state 0 gives an empty status.
    blinds->SetTransientByte(CXEventBase::kTrEngineState, 1, false);
    EXPECT_EQ(blinds->GetStatusText(), "Local control");
    blinds->SetTransientByte(CXEventBase::kTrEngineState, 0, false);
    EXPECT_EQ(blinds->GetStatusText(), "");
}

TEST_F(RoutingEntryTextTest, LightOverTimeStatusGivesTheStateLevelAndColour)
{
    CXEvent* entry = Make(RE_ColourTempSequencer, Word(7, 1, 2, 98));
    ASSERT_NE(entry, nullptr);
    ColourValue temperature;
    temperature.SetMirek(250); // 4000 K
    ColourValue xy;
    xy.SetXY(0.35, 0.30);
    ColourValue none;
    none.SetWord(kColourNone);
    ColourValue primaries;
    primaries.SetWord(kColourPrimaryN);
    const std::string noChange = Text(1256);
    // What a level beyond full scale reads as: two language texts joined with a space.
    const std::string lastLevelNoChange = Text(1259) + " " + noChange;
    struct Case {
        uint8_t state;
        uint32_t level;
        uint64_t colour;
        std::string text;
    };
    // The level counts 512 to the percent: 25'600 is 50% and 51'200 is 100%, while 51'202 reads as
    // the last level, no change. States 1 and 3 leave the level out. Both the none word and the
    // ignore word read as no colour change, but a colour given as primaries adds no colour part at
    // all. State 0 shows neither value, and state 7 has no text.
    const Case cases[] = {
        {0, 25'600, temperature.GetWord(), "Idle"},
        {1, 25'600, temperature.GetWord(), "Colour only, Colour temperature 4000K"},
        {3, 25'600, xy.GetWord(), "Colour only in transition, Colour x = 0.35, y = 0.30"},
        {2, 25'600, xy.GetWord(), "Intensity and colour, Level 50%, Colour x = 0.35, y = 0.30"},
        {2, 51'202, none.GetWord(), "Intensity and colour, " + lastLevelNoChange + ", Colour " + noChange},
        {2, 51'200, kColourIgnore, "Intensity and colour, Level 100%, Colour " + noChange},
        {1, 25'600, primaries.GetWord(), "Colour only"},
        {7, 25'600, temperature.GetWord(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        entry->SetState(c.state, false);
        entry->SetTransientWord(CXEventBase::kTrLoTLevel, c.level, false);
        // The 64-bit colour word is spread over eight transient bytes with the lowest first: byte
        // 0 takes bits 0 to 7 and byte 7 takes bits 56 to 63.
        for (uint16_t i = 0; i < 8; ++i)
            entry->SetTransientByte(static_cast<uint16_t>(CXEventBase::kTrLoTColour + i),
                                    static_cast<uint8_t>(c.colour >> (8 * i)), false);
        EXPECT_EQ(entry->GetStatusText(), c.text);
    }
}

// A translation whose conversions do not match the values given: the texts
// still come out, with the stray conversions left as they stand.
TEST_F(RoutingEntryTextTest, ALanguageTextWithStrayConversionsCannotBreakTheTexts)
{
    struct Line {
        // The id is not written to the file; it decides on which line the text stands.
        uint32_t id;
        const char* text;
    };
    // In increasing id order, as the file is written.
    const Line lines[] = {
        {2024, "%n scene %.999999f"},     // conversions printf could never take safely
        {2039, "Regulating %s"},          // fewer conversions than values
        {2049, "%s hours %s %n"},         // a text where one number is given
        {2060, "source %d%d%d"},
        {2612, "%s%s%s minute"},          // three conversions, two values
    };
    TempFolder folder;
    const std::string file = folder / "stray.LNG";
    {
        // The inner block closes the stream, so the whole file is on disk before it is read.
        std::ofstream out(file, std::ios::binary);
        // A byte order mark and a title line, which does not count as a text: id 0 is the line
        // after it.
        out << "\xEF\xBB\xBF" << "Test\r\n";
        uint32_t id = 0;
        for (const Line& line : lines) {
            // Writes blank lines up to the wanted id. Ids 0 to 2023 are blank, 2024 gets its text,
            // and the next run fills 2025 to 2038. An id out of order would find the counter
            // already past it and land on a later line.
            for (; id < line.id; ++id)
                out << "\r\n";
            out << line.text << "\r\n";
            ++id;
        }
    }
    // Works as a guard: the destructor runs on each way out of the test, also when an ASSERT
    // returns early. It is declared after the folder, so English is read back before the folder
    // object is destroyed.
    struct RestoreEnglish {
        ~RestoreEnglish()
        {
            // At the highest level an empty line would read as untranslated.
            GetApplicationState().SetUserMode(kUserLevelLowest);
            GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG");
        }
    } restore;
    ASSERT_TRUE(GetLang().ReadLanguageFile(file));
    // Proves that the line count put the text at its id and that reading leaves the percent signs
    // as they are.
    ASSERT_EQ(Text(2049), "%s hours %s %n");

    // One value is given, so the first conversion takes the 10 and the other two are left
    // standing.
    EXPECT_EQ(CXEventBase::GetDurationText(3'600'000), "10 hours %s %n");
    // Not fifteen: the first conversion takes 1 minute, the second takes 5 seconds, and the third
    // stays.
    EXPECT_EQ(CXEventBase::GetDurationText(6'100), "15%s minute");

    CXEvent* presence = Make(RE_PresenceRedirect, Word(5, 1, 2, 4), routingtest::RoutingBed::kDefaultOptions,
                             Word(5, 1, 0, 4));
    ASSERT_NE(presence, nullptr);
    // The stray first conversion takes the scene number 3 whatever its letter is, and the second
    // stays as text.
    EXPECT_EQ(presence->GetActionDescription(), "3 scene %.999999f");
    presence->SetState(5, false);
    presence->GetSensorSources().push_back(0x0A000005);
    GetApplicationState().SetUserMode(kUserLevelHighest);
    // The state's text is looked up after the user level is raised, because the level can change
    // what a blank line reads as. The address takes the first of three conversions.
    EXPECT_EQ(presence->GetStatusText(), Text(2061) + " (source 10.0.0.5%d%d)");

    CXEvent* light = Make(RE_ConstantLight, Word(7, 1, 2, 5));
    ASSERT_NE(light, nullptr);
    light->SetTransientByte(CXEventBase::kTrEngineState, 5, false);
    light->SetTransientByte(CXEventBase::kTrLightReading, 80, false);
    // Well above the reading of 80, so no "brighter" part is added to the text under test.
    light->SetTransientByte(CXEventBase::kTrCLLightsOffAtCall, 200, false);
    // The text has one conversion for two values: the reading is used and the target is dropped.
    EXPECT_EQ(light->GetStatusText(), "Regulating 80");
}

// ---- Schedule entries --------------------------------------------------------------------------------

class ScheduleTextTest : public ::testing::Test {
protected:
    // The zone is checked, chosen and then refreshed, in that order, so that the platform takes up
    // UTC before any schedule time is worked out. The bed is a member and therefore already exists
    // when the design node gets its groups branch.
    void SetUp() override
    {
        ASSERT_TRUE(test_zone::ZoneInstalled(test_zone::kUtc));
        test_zone::UseZone(test_zone::kUtc);
        platform::RefreshZone();
        m_SavedMode = GetApplicationState().GetStartUpMode();
        GetApplicationState().SetStartUpMode(5);
        bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
    }
    void TearDown() override
    {
        // Turns any assertion line in the log into a failure, so a test fails on it even if all
        // its texts were right.
        for (const std::string& line : LinesContaining("Assert in file"))
            ADD_FAILURE() << line;
        GetApplicationState().SetStartUpMode(m_SavedMode);
    }

    // Has to stay above the bed: members are built in the order they are declared, so this one is
    // in place before the bed is built.
    CaptureLogFirst logFirst;
    // Starts the bed at 06:00:00 UTC on 21 June 2024; the countdown test counts its times from
    // there.
    schedtest::SchedulerBed bed{schedtest::UtcSeconds(2024, 6, 21, 6, 0, 0)};

private:
    int32_t m_SavedMode = 0;
};

// A schedule's enable and disable are named differently from the routing entries' "Scene Enable"
// and "Scene Disable", while the daylight saving pair uses the same joined texts as codes 12 and
// 13.
TEST_F(ScheduleTextTest, SchedulesHaveTheirOwnEnableAndDisableNames)
{
    struct Case {
        uint32_t kind;
        std::string name;
    };
    const Case cases[] = {
        {SK_Schedule, "Scheduled Scene Recall"},
        {SK_Enable, "Scheduled Enable"},
        {SK_Disable, "Scheduled Disable"},
        {SK_DaylightSavingEnable, Text(10) + " " + Text(1252)},
        {SK_DaylightSavingDisable, Text(10) + " " + Text(1250)},
        {SK_EmergencyFunctionTest, "Emergency Function Test"},
        {SK_EmergencyDurationTest, "Emergency Duration Test"},
        {SK_EIO, "Scheduled Ethernet Output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Built on the stack and not added to the bed's tree; the name needs just the kind and its
        // product information.
        CSchedule entry(CProductId(c.kind), 3, GetNodeFactory().GetProductInfoBySubFamily(c.kind));
        EXPECT_EQ(entry.GetTypeName(), c.name);
    }
}

TEST_F(ScheduleTextTest, AScheduledRecallNamesWhatItsKindRecalls)
{
    CSchedule entry(CProductId(SK_Schedule), 3, GetNodeFactory().GetProductInfoBySubFamily(SK_Schedule));
    // Group 7, block 2, scene 3, with code 9 for a scheduled recall.
    const BigSceneType action(7, 1, 2, 9);
    entry.SetRecordWord(CXEventBase::kWordAction, action.Word(), false);
    // Keeps the row for kind 112 meaningful: if block and group had the same name, it could not be
    // told from 113.
    ASSERT_NE(action.GetGroupBlockDescription(), action.GetGroupDescription());
    struct Case {
        uint8_t kind;
        std::string what;
    };
    const Case cases[] = {
        {112, action.GetGroupBlockDescription()}, // the alternate block: group and block
        {113, action.GetGroupDescription()},
        {108, action.GetGroupDescription()},      // a temporary minimum: the group only
        {106, action.GetGroupDescription()},
        {14, action.GetDescription()},
        {15, action.GetDescription()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // A false return is accepted if the entry is already of that kind. The setter stands
        // first, so it has run before the kind is read.
        ASSERT_TRUE(entry.SetScheduledRecallKind(c.kind, false) || entry.GetScheduledRecallKind() == c.kind);
        ASSERT_EQ(entry.GetScheduledRecallKind(), c.kind);
        // Kind 108 lives in options bit 10, which here is no cancelled trigger.
        EXPECT_EQ(entry.GetActionDescription(), GetActionName(c.kind) + " " + c.what);
    }
    const struct {
        uint8_t code;
        std::string text;
    } others[] = {
        {12, "Daylight saving starts"},
        {13, "Daylight saving ends"},
        {71, "Emergency function test of " + action.GetGroupDescription()},
        {72, "Emergency duration test of " + action.GetGroupDescription()},
        {81, "Sends an Ethernet message"},
    };
    // Recall kinds are kept in options bits, so the options go back to bit 8 alone before the
    // other codes are tried.
    entry.SetOptions(0x100, false);
    for (const auto& c : others) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // Swaps the code in the low byte and keeps group 7, which the two emergency texts name.
        entry.SetRecordWord(CXEventBase::kWordAction, (action.Word() & 0xFFFFFF00u) | c.code, false);
        EXPECT_EQ(entry.GetActionDescription(), c.text);
    }
}

TEST_F(ScheduleTextTest, AnArmedScheduleCountsDownInSecondsAndAnIdleOneGivesItsTime)
{
    ASSERT_TRUE(bed.Start());
    // Times are seconds since midnight: 7 * 3600 is 07:00, an hour after the bed's clock.
    schedtest::RecordingSchedule* soon = bed.AddEntry(SK_Schedule, 7 * 3600, 10);       // in one hour
    schedtest::RecordingSchedule* passed = bed.AddEntry(SK_Schedule, 5 * 3600, 11);     // earlier today
    // 06:01:05, so 65 s are left, which is already a multiple of five and is not raised.
    schedtest::RecordingSchedule* test = bed.AddEntry(SK_EmergencyFunctionTest, 6 * 3600 + 65, 12);
    ASSERT_NE(soon, nullptr);
    ASSERT_NE(passed, nullptr);
    ASSERT_NE(test, nullptr);
    // An ASSERT that fails in here ends the lambda and not the test, so code added after this call
    // would still run.
    bed.Locked([&] {
        ASSERT_TRUE(soon->IsArmed());
        ASSERT_FALSE(passed->IsArmed());
        EXPECT_EQ(soon->GetStatusText(), "1 hour remaining");
        EXPECT_EQ(test->GetStatusText(), "1 minute 5 seconds remaining");
        EXPECT_EQ(passed->GetStatusText(), passed->GetSummaryText());
        // Without this the comparison above would also hold if both texts were empty.
        EXPECT_FALSE(passed->GetStatusText().empty());
    });
}

} // namespace
