/*
 * Exercises the key engine CKeyBase through real CLumivexKey objects that hang under a device in a
 * KeyTestBed. A test writes the key's data words (mode, conditions, and four words for each
 * function), then drives it with a press, a direct call to a sender or a delivered group message.
 * It then reads back the actions the bed recorded, the key's own state, or the number of
 * assertions logged. Presses pass through mode and condition selection before an action is built,
 * whereas SendKeyHelper starts at the building step, so both halves can be checked apart. The key
 * lives inside the bed and is replaced by each Build, so words written before a Build are gone
 * after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/KeyBase.h"
#include "devices/LumivexKey.h"
#include "model/ApplicationState.h"
#include "model/GroupingRecord.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/BrenikNetMsg.h"
#include "platform/Tick.h"
#include "model/SysXMsg.h"
#include "model/WfmAction.h"
#include "system/XDomain.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

using keytest::KeyTestBed;
using keytest::SentAction;

namespace {

// The default group must not be 0, because a function whose group bits are 0 counts as having no
// group and takes other paths.
constexpr uint16_t kGroup = 5;
constexpr uint32_t kHold = CKeyBase::kHoldEventBit;

// An action word: group, block, scene, action.
constexpr uint32_t Word(uint8_t action, uint8_t scene = 0, uint8_t block = 0, uint16_t group = kGroup)
{
    // Word(14, 3, 2) gives 0x50000 | 0x2000 | 0x300 | 0x0E = 0x0005230E. Scene and block have four
    // bits each, so a scene above 15 would run into the block and a block above 15 into the group.
    return (uint32_t{group} << 16) | (uint32_t{block} << 12) | (uint32_t{scene} << 8) | action;
}

class KeyBaseTest : public ::testing::Test {
protected:
    // The log capture is in place before the keys are built, so assertion counts read in a test
    // start from a known point that includes the construction.
    void SetUp() override
    {
        CaptureLog();
        Build();
    }
    void TearDown() override { bed.reset(); }
    // The ASSERT at the end leaves only Build when it fails, not the test that called it. A
    // rebuilt key starts with default words and no toggle, ramp or recorded sends, which is why
    // table-driven tests call this once for each case.
    void Build(uint32_t keys = 2, bool live = true)
    {
        // The old bed goes first because make_unique runs before the assignment frees the previous
        // object; without this line two beds would exist side by side for a moment.
        bed.reset();
        bed = std::make_unique<KeyTestBed>(keys, live);
        // This is a plain pointer into the bed and is not owned here, so it dangles once the bed
        // is reset, and any copy of it taken before a Build must not be used afterwards.
        key = bed->Key(0);
        ASSERT_NE(key, nullptr);
    }

    // Writes all four words of one function, so nothing is left from an earlier setting. The
    // default fade 200, value 0 and condition "always" equal what SetDefaults writes.
    void SetFunction(unsigned function, uint32_t word, uint32_t fade = 200, uint32_t value = 0,
                     uint32_t condition = CXNode::kConditionAlways)
    {
        key->SetFunctionWord(function, CKeyBase::kActionWordOf, word, false);
        key->SetFunctionWord(function, CKeyBase::kFadeWordOf, fade, false);
        key->SetFunctionWord(function, CKeyBase::kValueWordOf, value, false);
        key->SetFunctionWord(function, CKeyBase::kConditionOf, condition, false);
    }
    // Every function i recalls scene i of the group: the sent scene tells the function.
    void NumberFunctions()
    {
        // The scene field holds four bits, so the numbering tells functions apart only while there
        // are at most 16 of them.
        for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i)
            SetFunction(i, Word(14, static_cast<uint8_t>(i)));
    }
    // Replaces the whole mode word, including the upper 16 bits that hold the polling input.
    // Mode(KM_EdgeMode) therefore also sets the polling input to 0; a polling key needs (input <<
    // 16) | mode.
    void Mode(uint32_t mode) { key->SetKeyData(CKeyBase::kModeWord, mode, false); }
    // The engine's own KeyUp (the keypad key's KeyUp hands releases to its device).
    void Press(uint32_t event, uint32_t a = 0, uint32_t b = 0) { key->CKeyBase::KeyUp(event, a, b); }
    // The scenes of the functions sent so far, which tell the functions apart.
    std::vector<int> SentFunctions() const
    {
        // The scene sits in bits 8 to 11 of the action word: 0x0005020E gives 2. The result names
        // the function only if the functions were numbered by scene beforehand, and the engine may
        // replace the action code without disturbing it.
        std::vector<int> functions;
        for (const SentAction& sent : bed->SentActions())
            functions.push_back(static_cast<int>((sent.action.GetScene() >> 8) & 0x0F));
        return functions;
    }
    std::vector<uint8_t> SentActionCodes() const
    {
        std::vector<uint8_t> codes;
        for (const SentAction& sent : bed->SentActions())
            codes.push_back(sent.Action());
        return codes;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. With nothing
    // sent it hands back an empty SentAction, so the caller's own checks run on without reading
    // past the vector.
    SentAction OnlySent() const
    {
        const std::vector<SentAction> sent = bed->SentActions();
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? SentAction{} : sent.back();
    }

    std::unique_ptr<KeyTestBed> bed;
    CLumivexKey* key = nullptr;
};

// ---- The fixture ----------------------------------------------------------------------------

TEST_F(KeyBaseTest, TheBedBuildsKeysOfTheRealClassUnderTheDevice)
{
    Build(3);
    for (uint32_t id = 0; id < 3; ++id) {
        CLumivexKey* k = bed->Key(id);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->GetParent(), bed->device);
        EXPECT_EQ(k->GetLevel(), 5);
        // Only the low byte of the kind word is compared with the kind code here.
        EXPECT_EQ(k->GetKeyData(CKeyBase::kKindWord) & 0xFF, KeyTestBed::kKeyKindCode);
        // Each key owns one bit, counted up from 256: ids 0, 1 and 2 give 256, 512 and 1024.
        EXPECT_EQ(k->GetKeyData(CKeyBase::kKeyBitWord), 256u << id);
    }
    EXPECT_EQ(bed->router->GetChild(SysXPseudoSubnetRoutingEntries), bed->routings);
    EXPECT_EQ(bed->tree.root->GetDesignRoot(), bed->design);
    EXPECT_EQ(GetApplicationState().GetStartUpMode(), 5);

    // What a key sends reaches the recording root, and its conditions are the stand-in's.
    WfmAction action;
    action.SetScene(Word(14));
    action.SetValue(7);
    key->SendRoutableMessage(&action, key->GetSubnetArgument(), false);
    const SentAction sent = OnlySent();
    EXPECT_EQ(sent.Action(), 14);
    EXPECT_EQ(sent.Group(), kGroup);
    EXPECT_EQ(sent.Value(), 7);
    bed->SetCondition(4, false);
    bed->SetCondition(6, true);
    // Verifying asks whether the router has the condition, not whether it is met: 4 exists but is
    // false and still verifies, while 5 was never set up and does not. Evaluating then tells 4 and
    // 6 apart.
    EXPECT_TRUE(key->VerifyConditionRef(4));
    EXPECT_FALSE(key->VerifyConditionRef(5));
    EXPECT_EQ(key->EvaluateCondition(4, 0, 0, 0), 0u);
    EXPECT_EQ(key->EvaluateCondition(6, 0, 0, 0), 1u);
}

TEST_F(KeyBaseTest, ADesignOnlyBedHasTheSameShape)
{
    // The second argument builds a bed whose keys are not live; level and events node must come
    // out as in a live bed.
    Build(1, false);
    EXPECT_FALSE(key->IsLive());
    EXPECT_EQ(key->GetLevel(), 5);
    EXPECT_EQ(key->GetEventsNode(), bed->routings);
}

// ---- Neighbours and key data -----------------------------------------------------------------

TEST_F(KeyBaseTest, NeighboursOfTheKey)
{
    EXPECT_EQ(key->GetDevice(), bed->device);
    EXPECT_EQ(key->GetDaliDevice(), bed->device);
    EXPECT_EQ(key->GetEventsNode(), bed->routings);
    EXPECT_EQ(key->GetSubnetArgument(), KeyTestBed::kSubnetId);
    // The lookups above all find their node, so none of them may report. This zero is also the
    // base for the count of 2 below.
    EXPECT_EQ(AllAsserts(), 0u);

    // A key on its own has no device, no router and no subnet.
    CLumivexKey lone(CProductId(CLumivexKey::kSubFamily), 1, nullptr);
    EXPECT_EQ(lone.GetDevice(), nullptr);
    EXPECT_EQ(lone.GetDaliDevice(), nullptr);
    // One report for each of the two device lookups. The count is read before the events node and
    // subnet are asked for, so it says nothing about those calls.
    EXPECT_EQ(AllAsserts(), 2u);
    EXPECT_EQ(lone.GetEventsNode(), nullptr);
    // Without a subnet to ask, the key falls back to 15 as its subnet argument.
    EXPECT_EQ(lone.GetSubnetArgument(), 15u);
    EXPECT_TRUE(lone.IsUngrouped());
}

TEST_F(KeyBaseTest, KeyDataBeyondTheFieldReadsAllOnesAndIsNotWritten)
{
    EXPECT_EQ(key->GetKeyData(CKeyBase::kKindWord), KeyTestBed::kKeyKindCode);
    const size_t before = AllAsserts();
    // The field length is in bytes and key data is addressed in 32-bit words, so the quotient is
    // the first index past the end.
    const unsigned beyond = key->GetNodeData()->GetFieldLength(CKeyBase::kKeyDataField) / 4;
    EXPECT_EQ(key->GetKeyData(beyond), 0xFFFFFFFFu);
    EXPECT_FALSE(key->SetKeyData(beyond, 1, false));
    // One report comes from the read and one from the refused write.
    EXPECT_EQ(AllAsserts(), before + 2);
}

TEST_F(KeyBaseTest, DefaultsAreSceneCallsAroundANotUsedFunction)
{
    // Mode, polling input and condition are all moved off their defaults first; otherwise the
    // checks could not tell a word that was reset from one that was left alone.
    key->SetKeyData(CKeyBase::kModeWord, (3u << 16) | CKeyBase::KM_Rotary, false);
    key->SetKeyData(CKeyBase::kConditionWord, 7, false);
    key->CKeyBase::SetDefaults(0);
    EXPECT_EQ(key->GetKeyData(CKeyBase::kModeWord), 3u << 16); // mode 0, the polling input kept
    EXPECT_EQ(key->GetKeyData(CKeyBase::kConditionWord), 0xFFFFFFFFu);
    // The three words repeat for each set of three functions, so functions 0 and 3 both get
    // 0x000E. Split up, they are action 14 scene 0, action 34 scene 1 (Not Used) and action 14
    // scene 14, all with block 0 and group 0.
    const uint32_t actions[] = {0x000E, 0x0122, 0x0E0E};
    for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i) {
        EXPECT_EQ(key->GetFunctionWord(i, CKeyBase::kActionWordOf), actions[i % 3]) << i;
        EXPECT_EQ(key->GetFunctionWord(i, CKeyBase::kFadeWordOf), 200u);
        EXPECT_EQ(key->GetFunctionWord(i, CKeyBase::kValueWordOf), 0u);
        EXPECT_EQ(key->GetFunctionWord(i, CKeyBase::kConditionOf), 0xFFFFFFFFu);
    }
}

TEST_F(KeyBaseTest, RecordWordsModeBlockAndTypeOfTheFirstFunction)
{
    SetFunction(1, Word(16));
    EXPECT_EQ(key->GetKeyRecordWord(1, 7), Word(16));
    key->SetKeyData(CKeyBase::kModeWord, 9u << 16, false);
    // Only the lower half of the mode word may change, so the polling input 9 written just before
    // has to survive.
    key->CKeyBase::SetKeyMode(CKeyBase::KM_Slider, false);
    EXPECT_EQ(key->GetKeyData(CKeyBase::kModeWord), (9u << 16) | CKeyBase::KM_Slider);
    // The reported type is the mode plus one, as in the type query further down, where a rotary
    // key answers 11.
    EXPECT_EQ(key->GetBrenikNetDeviceType(), CKeyBase::KM_Slider + 1);

    struct Case {
        uint32_t word;
        uint16_t type;
    };
    // For scene actions the block moves to bits 4 to 6 and the scene is dropped: block 2, scene 3
    // gives 0x20. Bit 15 of the word does not come through, so block 0 with that bit set still
    // gives 0. Not Used (34) and action 36 have fixed answers of their own.
    const Case cases[] = {
        {Word(14, 3, 2), 0x20}, {Word(15, 0, 7), 0x70}, {Word(29, 0, 1), 0x10},
        {Word(14, 3) | 0x8000, 0}, {Word(34, 1), 0x5400}, {Word(36), 0xFFFF},
    };
    for (const Case& c : cases) {
        SetFunction(0, c.word);
        EXPECT_EQ(key->CKeyBase::GetKeyType(), c.type) << std::hex << c.word;
    }

    // The block goes into the first function as a scene change does.
    SetFunction(0, Word(14, 3, 1));
    key->CKeyBase::SetKeyBlock(4, false);
    EXPECT_EQ(key->GetFunctionWord(0, 0), Word(14, 3, 4));
    // A Not Used function turns into a scene recall when it is given a block: action 34 becomes 14
    // while scene 2 is kept. With action 14 above, only the block nibble changes.
    SetFunction(0, Word(34, 2, 0));
    key->CKeyBase::SetKeyBlock(2, false);
    EXPECT_EQ(key->GetFunctionWord(0, 0), Word(14, 2, 2));
}

// ---- Presses by mode ---------------------------------------------------------------------------

TEST_F(KeyBaseTest, EachModesPressesChooseTheirFunctions)
{
    // Each row lists the events in order and the functions expected to be sent, so an empty list
    // means that the mode sends nothing at all.
    struct Case {
        const char* name;
        uint32_t mode;
        bool function1NotUsed;
        std::vector<uint32_t> events;
        std::vector<int> sent;
    };
    // Toggle block steps 0, 1, 2 and wraps, and a Not Used function 1 is stepped over, giving 0,
    // 2, 0. Touch dim solo starts at function 1 and swaps with 0; if 1 is Not Used each short
    // press sends 2. Rotary events are codes rather than press and hold: 1 and 2 select function
    // 1, 3 and 4 select function 0.
    const Case cases[] = {
        {"single press", CKeyBase::KM_SinglePress, false, {0, 0}, {0, 0}},
        {"timed press", CKeyBase::KM_TimedPress, false, {0, kHold, 0}, {0, 1, 0}},
        {"toggle block cycles", CKeyBase::KM_ToggleBlock, false, {0, 0, 0, 0}, {0, 1, 2, 0}},
        {"toggle block skips Not Used", CKeyBase::KM_ToggleBlock, true, {0, 0, 0}, {0, 2, 0}},
        {"touch dim solo short presses alternate", CKeyBase::KM_TouchDimSolo, false, {0, 0, 0}, {1, 0, 1}},
        {"touch dim solo skips Not Used", CKeyBase::KM_TouchDimSolo, true, {0, 0}, {2, 2}},
        {"modifier", CKeyBase::KM_Modifier, false, {kHold, 0}, {1, 0}},
        {"edge", CKeyBase::KM_EdgeMode, false, {0, kHold}, {0, 1}},
        {"analogue", CKeyBase::KM_AnalogueInput, false, {kHold}, {1}},
        {"rotary", CKeyBase::KM_Rotary, false, {1, 2, 3, 4}, {1, 1, 0, 0}},
        {"presence", CKeyBase::KM_PIR, false, {0}, {0}},
        {"light sensor sends nothing", CKeyBase::KM_LightSensor, false, {0, kHold}, {}},
        {"input unit sends nothing", CKeyBase::KM_InputUnit, false, {0}, {}},
        {"a mode above 16 sends nothing", 17, false, {0}, {}},
    };
    for (const Case& c : cases) {
        Build();
        NumberFunctions();
        // This must follow NumberFunctions, which would otherwise write a scene recall back into
        // function 1. Action 34 is what the engine treats as Not Used.
        if (c.function1NotUsed)
            SetFunction(1, Word(34, 1));
        Mode(c.mode);
        for (const uint32_t event : c.events)
            Press(event);
        EXPECT_EQ(SentFunctions(), c.sent) << c.name;
    }
}

TEST_F(KeyBaseTest, AToggleSoloKeyWithoutAGroupAlternatesTheOuterFunctions)
{
    // All functions get group 0, so there is no group whose last scene could be looked up and the
    // key has only its own toggle to go by.
    for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i)
        SetFunction(i, Word(14, static_cast<uint8_t>(i), 0, 0));
    Mode(CKeyBase::KM_ToggleSolo);
    Press(0);
    Press(0);
    Press(0);
    // The first press lands on function 2 and the next on 0; function 1 is left out of the
    // alternation.
    EXPECT_EQ(SentFunctions(), (std::vector<int>{2, 0, 2}));
}

TEST_F(KeyBaseTest, AToggleSoloKeyWithAGroupFollowsWhatIsInEffect)
{
    NumberFunctions();
    Mode(CKeyBase::KM_ToggleSolo);
    Press(0); // nothing in effect: function 0
    // The test records each recall itself between presses, because the choice depends on the
    // group's last scene and not on what the key sent before.
    bed->SetLastScene(kGroup, 0, 0);
    Press(0); // function 0 in effect: function 1
    bed->SetLastScene(kGroup, 0, 1);
    Press(0); // function 1 in effect: function 2
    EXPECT_EQ(SentFunctions(), (std::vector<int>{0, 1, 2}));
}

TEST_F(KeyBaseTest, ARotaryCodeOutsideOneToFourKeepsThePreviousFunction)
{
    NumberFunctions();
    Mode(CKeyBase::KM_Rotary);
    Press(2);
    const size_t before = AllAsserts();
    // Code 7 is reported once, yet the press still sends: function 1, chosen by the valid code 2
    // before it, is used again.
    Press(7);
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_EQ(SentFunctions(), (std::vector<int>{1, 1}));
}

TEST_F(KeyBaseTest, ASinglePressKeyReportsAHoldEventAndStillSendsFunctionZero)
{
    NumberFunctions();
    Mode(CKeyBase::KM_SinglePress);
    const size_t before = AllAsserts();
    Press(kHold);
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_EQ(SentFunctions(), (std::vector<int>{0}));
}

TEST_F(KeyBaseTest, TheKeysConditionChoosesTheSetAndAFunctionsOwnConditionCanStopIt)
{
    NumberFunctions();
    bed->SetCondition(7, false);
    // The key's own condition picks between two sets of functions. While condition 7 is not met, a
    // press that would send function 0 sends function 0 + 3 = 3.
    key->SetKeyData(CKeyBase::kConditionWord, 7, false);
    Press(0);
    EXPECT_EQ(SentFunctions(), (std::vector<int>{3}));

    // Function 3 that is never met sends nothing.
    bed->ClearSent();
    // The second check comes after the set has been chosen: function 3 is still selected, but its
    // own condition stops it and no fallback to the main set takes place.
    SetFunction(3, Word(14, 3), 200, 0, CXNode::kConditionNever);
    Press(0);
    EXPECT_TRUE(bed->SentActions().empty());

    // Met again: the main set.
    bed->SetCondition(7, true);
    Press(0);
    EXPECT_EQ(SentFunctions(), (std::vector<int>{0}));
}

TEST_F(KeyBaseTest, ConditionReferencesTheRouterLacksAreRepairedAndWrittenBack)
{
    NumberFunctions();
    Mode(CKeyBase::KM_SinglePress);
    struct Case {
        uint32_t keyReference;
        int sent;
    };
    // 0xFFFE and 0xFFFF are 16-bit forms of the two special references and have to be widened to
    // 32 bits, not looked up as condition numbers. Sending function 3 shows that "never" was
    // understood, since it selects the alternative set.
    const Case cases[] = {
        {9, 0},      // a missing condition: always met
        {0xFFFE, 3}, // the 16-bit never: never met
        {0xFFFF, 0}, // the 16-bit always
    };
    for (const Case& c : cases) {
        bed->ClearSent();
        key->SetKeyData(CKeyBase::kConditionWord, c.keyReference, false);
        Press(0);
        EXPECT_EQ(SentFunctions(), (std::vector<int>{c.sent})) << c.keyReference;
    }

    key->SetKeyData(CKeyBase::kConditionWord, 0xFFFFFFFF, false);
    key->SetFunctionWord(0, CKeyBase::kConditionOf, 0xFFFE, false);
    // The getter repairs as it reads: 0xFFFE comes back as 0xFFFFFFFE, and the stored word checked
    // on the next line has been changed with it.
    EXPECT_EQ(key->GetFunctionCondition(0), 0xFFFFFFFEu);
    EXPECT_EQ(key->GetFunctionWord(0, CKeyBase::kConditionOf), 0xFFFFFFFEu);
    key->SetFunctionWord(1, CKeyBase::kConditionOf, 12, false);
    EXPECT_EQ(key->GetFunctionCondition(1), 0xFFFFFFFFu);
    // Setting the condition makes it known to the router, even though it is not met. The reference
    // is then written a second time, because the read above replaced the unknown 12 with "always".
    bed->SetCondition(12, false);
    key->SetFunctionWord(1, CKeyBase::kConditionOf, 12, false);
    EXPECT_EQ(key->GetFunctionCondition(1), 12u); // one the router has stays
}

TEST_F(KeyBaseTest, AKeyThatReportsNoHoldsActsOnThePressAndIsMarkedPressed)
{
    // The outputs start at 9 so that the zeros checked below prove that the call wrote them.
    uint32_t out1 = 9, out2 = 9, out3 = 9;
    EXPECT_TRUE(key->DecodeKeyEvent(3, out1, out2, out3));
    EXPECT_EQ(key->GetLastEvent(), 3);
    EXPECT_TRUE(key->IsPressed());
    EXPECT_EQ(out1, 0u);
    EXPECT_EQ(out2, 0u);
    EXPECT_EQ(out3, 0u);
}

// ---- Touch dim -------------------------------------------------------------------------------------

class KeyTouchDimTest : public KeyBaseTest {
protected:
    // Function 2 carries the ramp: its action is the touch dim code, and its fade word 300 is
    // deliberately different from the usual 200 so that it can be recognised when it turns up as
    // the ramp step.
    void Prepare(uint32_t mode, uint8_t touchDimAction)
    {
        SetFunction(0, Word(14, 0));
        SetFunction(1, Word(18, 1));
        SetFunction(2, Word(touchDimAction), 300);
        Mode(mode);
    }
    // One hold event after ms milliseconds: the action sent.
    uint8_t HoldAfter(uint64_t ms)
    {
        // The clock moves before the press, so ms is the gap since the previous event. Clearing
        // afterwards leaves just this hold's action; any count other than one returns 0, which no
        // case expects.
        bed->clock.Advance(ms);
        bed->ClearSent();
        Press(kHold);
        const std::vector<SentAction> sent = bed->SentActions();
        return sent.size() == 1 ? sent[0].Action() : 0;
    }
};

TEST_F(KeyTouchDimTest, HoldsRampUpFromLowAndDownOtherwiseAndPausesReverse)
{
    struct Case {
        const char* name;
        uint8_t action;
        uint16_t lastScene; // 0xFFFF: nothing recorded (counts as scene 15)
        std::vector<uint64_t> gaps;
        std::vector<uint8_t> sent;
    };
    // A pause of more than 500 ms turns the ramp round. In the "on" row, 0 and 400 ms send 30
    // (down), 600 reverses to 29 (up), exactly 500 keeps 29 and 501 reverses to 30. From a low
    // scene the first hold sends minimum (17) and ramping up begins with the second. Block and
    // scene ramps follow the same pattern with 43 and 44, and 45 and 46, for up and down.
    const Case cases[] = {
        {"low: minimum first, then up; pauses reverse", 64, 12, {0, 400, 600, 600, 400}, {17, 29, 30, 29, 29}},
        {"scene 14 counts as low", 64, 14, {0, 100}, {17, 29}},
        {"nothing recalled counts as low", 64, 0xFFFF, {0, 100}, {17, 29}},
        {"on: down; 400 ms keeps it, 600 ms reverses", 64, 3, {0, 400, 600, 500, 501}, {30, 30, 29, 29, 30}},
        {"block level", 65, 3, {0, 600}, {44, 43}},
        {"block level from low", 65, 15, {0, 100}, {17, 43}},
        {"scene level", 66, 2, {0, 600}, {46, 45}},
    };
    for (const Case& c : cases) {
        // Ramp direction and the time of the last hold are kept in the key, so each case needs a
        // fresh one or the first gap would be measured against the previous case.
        Build();
        Prepare(CKeyBase::KM_TouchDimSolo, c.action);
        // Skipping the call leaves the bed with no recorded scene for the group, which is a
        // different situation from recording some scene.
        if (c.lastScene != 0xFFFF)
            bed->SetLastScene(kGroup, 0, c.lastScene);
        std::vector<uint8_t> sent;
        for (const uint64_t gap : c.gaps)
            sent.push_back(HoldAfter(gap));
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

TEST_F(KeyTouchDimTest, TheRampSendsTheFadeWordAsItsStepAndAShortPressEndsIt)
{
    Prepare(CKeyBase::KM_TouchDimBlock, 64);
    bed->SetLastScene(kGroup, 0, 3);
    Press(kHold);
    SentAction sent = OnlySent();
    EXPECT_EQ(sent.Action(), 30);
    // The step travels in the value field and comes from the fade word 300, while the fade field
    // itself is a fixed 15.
    EXPECT_EQ(sent.Value(), 300);
    EXPECT_EQ(sent.Fade(), 15u);
    EXPECT_EQ(key->GetRampAction(), 30);

    // The ramp's own action is cleared away first, so the codes below belong to the short press
    // alone: it ends the ramp and then chooses a function as usual.
    bed->ClearSent();
    Press(0);
    EXPECT_EQ(key->GetRampAction(), CKeyBase::kNoRamp);
    EXPECT_EQ(SentActionCodes(), (std::vector<uint8_t>{14})); // nothing in effect: function 0
}

TEST_F(KeyTouchDimTest, ABlockTouchDimKeyInAnotherBlockSeesItsLowScenes)
{
    SetFunction(0, Word(14, 0, 2));
    SetFunction(1, Word(18, 1, 2));
    SetFunction(2, Word(64, 0, 2), 300);
    Mode(CKeyBase::KM_TouchDimSolo);
    // The scene is recorded for block 2 only. Minimum as the first action shows that the key asks
    // for its own block; the low scene would go unseen if it looked in block 0.
    bed->SetLastScene(kGroup, 2, 12); // the groups answer the scene within the block
    EXPECT_EQ(HoldAfter(0), 17);
}

TEST_F(KeyTouchDimTest, AHoldAfterAShortPressStillRamps)
{
    Prepare(CKeyBase::KM_TouchDimSolo, 64);
    bed->SetLastScene(kGroup, 0, 3);
    Press(0); // function 1
    // The 1000 ms gap is longer than the reversing pause, yet the ramp starts downwards as for any
    // first hold: the press before it was short, so there is no ramp to turn round.
    EXPECT_EQ(HoldAfter(1000), 30);
    EXPECT_EQ(HoldAfter(100), 30);
    EXPECT_EQ(key->GetCurrentFunction(), 2u);
}

TEST_F(KeyTouchDimTest, WithoutAGroupTheToggleTellsWhetherTheLightsAreLow)
{
    // Only the ramp function loses its group. The low-or-not decision then rests on the key's
    // toggle instead of a recorded scene, which is why no scene is set in this test.
    SetFunction(2, Word(64, 0, 0, 0), 300);
    Mode(CKeyBase::KM_TouchDimSolo);
    EXPECT_EQ(HoldAfter(0), 17); // the toggle flips to 1: low
    Press(0);                    // a short event ends the ramp and flips the toggle back
    EXPECT_EQ(HoldAfter(100), 17);
}

// ---- Colours from the DALI subnet and colour temperature ----------------------------------------------

class KeyColourTest : public KeyBaseTest {
protected:
    // The lighting default passed to the key decides which colour the subnet is asked for. In
    // these tests 1012 and 16416 lead to a colour temperature, 16417 to an x and y pair, and 7 to
    // nothing.
    void Prepare(uint32_t mode, uint32_t lightingDefault)
    {
        key->SetDdpKey(1, lightingDefault, 0);
        Mode(mode);
        SetFunction(0, Word(14));
        // The set's limits 20..600 mirek map the level back onto the mirek scale.
        key->SetWarmestColourTemperature(0, 600);
        // With the warm limit at 600 and the cool one at 20, the range is 580 mirek wide, the same
        // scale that turns the recorded mirek into a level, so the two conversions cancel out.
        key->SetCoolestColourTemperature(0, 20);
    }
};

TEST_F(KeyColourTest, ASliderSendsTheSubnetsColourTemperatureAsADirectCTLevel)
{
    // Level and mirek run in opposite directions: (600 - 310) x 51200 / 580 = 25600, and 600 -
    // 25600 x 580 / 51200 = 310 again. Values outside 20 to 600 are clamped first, so 10 is sent
    // as 20 and 900 as 600.
    struct Case {
        uint16_t mirek;
        uint16_t sentMirek;
    };
    // 20 -> level 51200, 600 -> 0, 310 -> 25600: the limits 20..600 give the mirek back.
    const Case cases[] = {{20, 20}, {600, 600}, {310, 310}, {10, 20}, {900, 600}, {65535, 600}};
    for (const Case& c : cases) {
        Build();
        Prepare(CKeyBase::KM_Slider, 1012);
        bed->subnet->SetCorvantisColour(0, 0, c.mirek);
        Press(0);
        const SentAction sent = OnlySent();
        // Function 0 holds a scene recall (14), so 118 shows that the colour replaces the stored
        // action and does not go out beside it.
        EXPECT_EQ(sent.Action(), 118) << c.mirek;
        EXPECT_EQ(sent.action.GetColourKind(), kColourTemperature);
        EXPECT_EQ(sent.action.GetColourFirst(), c.sentMirek) << c.mirek;
    }
}

TEST_F(KeyColourTest, TheSliderLevelOfTheRecordedMirek)
{
    struct Case {
        uint16_t mirek;
        uint32_t level;
    };
    const Case cases[] = {{20, 51200}, {600, 0}, {310, 25600}, {5, 51200}, {1000, 0}};
    for (const Case& c : cases) {
        Build();
        Prepare(CKeyBase::KM_Slider, 16416);
        bed->subnet->SetCorvantisColour(0, 0, c.mirek);
        // The level is an intermediate result that is turned back into mirek before sending, so
        // the log is where it can be seen. Capturing starts afresh here, and the key's feature
        // then has to be let through at detail level for the line to appear.
        CaptureLog();
        LetThrough(CKeyBase::kFeatureKeys & 0xFFFF, DL_DETAIL);
        Press(0);
        // The space after the number closes it, so a longer number beginning with the same digits
        // cannot match.
        EXPECT_EQ(LinesContaining("CKeyBase::SendKeyHelper() Value=" + std::to_string(c.level) + " ").size(), 1u)
            << c.mirek;
    }
}

TEST_F(KeyColourTest, ASceneSliderSendsChromaticityAndOnlyOnHolds)
{
    Prepare(CKeyBase::KM_Corvantis, 16417);
    bed->subnet->SetCorvantisColour(0x4000, 0x5000, 0);
    // In this mode a short event is ignored and the hold event carries the colour; the subnet's
    // colour is already known at this point, so the empty result comes from the event alone.
    Press(0);
    EXPECT_TRUE(bed->SentActions().empty());
    Press(kHold);
    const SentAction sent = OnlySent();
    EXPECT_EQ(sent.Action(), 117);
    EXPECT_EQ(sent.action.GetColourKind(), kColourXY);
    EXPECT_EQ(sent.action.GetColourFirst(), 0x4000);
    EXPECT_EQ(sent.action.GetColourSecond(), 0x5000);
    EXPECT_EQ(sent.Fade(), 15u);
}

TEST_F(KeyColourTest, AColourTheSubnetDoesNotKnowSendsNothing)
{
    struct Case {
        uint32_t lightingDefault;
        uint16_t x, y, mirek;
    };
    // A zero in a field that is needed counts as unknown. The last three rows have a usable mirek
    // of 300, so they also show that an x and y request does not fall back to colour temperature.
    const Case cases[] = {
        {1012, 0x4000, 0x5000, 0}, // no colour temperature
        {16417, 0, 0x5000, 300},   // no x
        {16417, 0x4000, 0, 300},   // no y
        {7, 0x4000, 0x5000, 300},  // no colour asked for
    };
    for (const Case& c : cases) {
        Build();
        Prepare(CKeyBase::KM_Slider, c.lightingDefault);
        bed->subnet->SetCorvantisColour(c.x, c.y, c.mirek);
        Press(0);
        EXPECT_TRUE(bed->SentActions().empty()) << c.lightingDefault;
    }
}

TEST_F(KeyColourTest, DirectCTMapsTheLevelBetweenTheLimitsInMirek)
{
    struct Case {
        uint32_t warmest, coolest, value;
        uint16_t mirek;
    };
    // The level is spread evenly over mirek, not over Kelvin. For 2700 K and 6500 K the ends are
    // 370 and 153, and half level gives 370 - 217 / 2 = 261.5, cut to 261. Limits up to 600 are
    // read as mirek and those from 1666 as Kelvin, so 500 and 6500 can be mixed.
    const Case cases[] = {
        {2700, 6500, 51200, 153}, // 1000000 / 6500
        {2700, 6500, 0, 370},     // 1000000 / 2700
        {2700, 6500, 25600, 261},
        {2700, 6500, 60000, 153}, // beyond full reads as full
        {370, 153, 0, 370},       // mirek limits
        {500, 6500, 51200, 153},  // mixed units
    };
    for (const Case& c : cases) {
        Build();
        SetFunction(0, Word(118));
        key->SetWarmestColourTemperature(0, c.warmest);
        key->SetCoolestColourTemperature(0, c.coolest);
        // Called directly so that the level comes in as written here, without a mode or a subnet
        // colour deciding it.
        key->SendKeyHelper(Word(118), 0, c.value);
        const SentAction sent = OnlySent();
        EXPECT_EQ(sent.action.GetColourKind(), kColourTemperature);
        EXPECT_EQ(sent.action.GetColourFirst(), c.mirek) << c.warmest << " " << c.coolest << " " << c.value;
        EXPECT_EQ(sent.Fade(), 15u);
    }
}

TEST_F(KeyColourTest, LimitsReadNormalisedAndTheSetsKeepTheirOwn)
{
    struct Case {
        uint32_t stored;
        uint16_t read;
    };
    // There are two valid ranges, 20 to 600 mirek and 1666 to 50000 Kelvin. A number in the gap
    // goes to the nearer end: 1132 is closer to 600, while 1133 is 533 away from both and goes up
    // to 1666. Anything below or above both ranges is pulled to 20 or 50000.
    const Case cases[] = {{0, 20},       {19, 20},     {20, 20},       {600, 600},     {601, 600},
                          {1132, 600},   {1133, 1666}, {1665, 1666},   {1666, 1666},   {50000, 50000},
                          {50001, 50000}, {0xFFFF, 50000}};
    for (const Case& c : cases)
        EXPECT_EQ(CKeyBase::NormaliseColourTemperature(c.stored), c.read) << c.stored;

    // The upper half of the word is filled to show that the limit is read from the low 16 bits
    // only.
    key->SetKeyData(8, 0xABCD0000u | 2700, false);
    key->SetKeyData(9, 5, false);
    EXPECT_EQ(key->GetWarmestColourTemperature(1), 2700);
    EXPECT_EQ(key->GetCoolestColourTemperature(2), 20);
    // Functions 0 to 2 share the limits in words 8 and 9, while functions 4 and 5 reach words 20
    // and 21. Any function of a set can be used to name that set's limits.
    key->SetWarmestColourTemperature(4, 300);
    key->SetCoolestColourTemperature(5, 200);
    EXPECT_EQ(key->GetKeyData(20) & 0xFFFF, 300u);
    EXPECT_EQ(key->GetKeyData(21) & 0xFFFF, 200u);
    EXPECT_EQ(key->GetWarmestColourTemperature(0), 2700); // the main set's untouched
}

TEST_F(KeyColourTest, AWarmestLimitIsNeverCoolerThanTheCoolest)
{
    // In mirek a warmer limit is the larger number.
    key->SetWarmestColourTemperature(0, 300);
    // The limit set last wins and drags the other along: a coolest of 400 mirek would be warmer
    // than the warmest 300, so the warmest moves to 400.
    key->SetCoolestColourTemperature(0, 400);
    EXPECT_EQ(key->GetWarmestColourTemperature(0), 400);
    key->SetWarmestColourTemperature(0, 100);
    EXPECT_EQ(key->GetCoolestColourTemperature(0), 100);

    // In Kelvin the warmer limit is the smaller number: 2700 K and 6500 K both stay.
    key->SetWarmestColourTemperature(0, 2700);
    // The comparison has to take the unit into account. By plain size 2700 is less than 6500,
    // which in mirek would count as crossed limits and move one of them.
    key->SetCoolestColourTemperature(0, 6500);
    EXPECT_EQ(key->GetWarmestColourTemperature(0), 2700);
    EXPECT_EQ(key->GetCoolestColourTemperature(0), 6500);
    key->SetCoolestColourTemperature(0, 2000); // cooler than... warmer than the warmest: both move
    EXPECT_EQ(key->GetWarmestColourTemperature(0), 2000);
}

// ---- The action record of one function ------------------------------------------------------------

TEST_F(KeyBaseTest, EachActionsRecord)
{
    struct Case {
        const char* name;
        uint8_t action;
        // "fade" and "stored" are what the function's words hold; "event" is the value handed to
        // SendKeyHelper. Giving them different numbers shows which one ends up in the sent record.
        uint32_t fade, stored, event;
        unsigned function;
        // Differs from the action for the rotary and modify codes (31, 115, 116), which are turned
        // into a plain step up or down according to the event code.
        uint8_t sentAction;
        uint16_t value;
        // Ramps and slides replace the function's fade with 15; most other actions pass the fade
        // word on unchanged.
        uint32_t sentFade;
        uint32_t mode = CKeyBase::KM_SinglePress;
    };
    // For the rotary rows, events 1 to 4 mean fast up, fast down, slow up and slow down, and the
    // fade word serves as the rate. With a fade of 0 the rate comes from the value word if that is
    // at least 128, so 700 is taken and 100 is not; failing that, function 0 uses 256 and function
    // 1 uses 512. A slide to 0 sends 1 when the stored value is not 0, so the light stays on.
    const Case cases[] = {
        {"scene recall as built", 14, 200, 7, 3, 0, 14, 7, 200},
        {"maximum", 16, 200, 7, 0, 0, 16, 51200, 200},
        {"block minimum", 59, 200, 7, 0, 0, 59, 1, 200},
        {"scene off", 63, 200, 7, 0, 0, 63, 0, 200},
        {"ramp up: step from the fade word", 29, 300, 7, 0, 0, 29, 300, 15},
        {"scene ramp down", 46, 250, 7, 0, 0, 46, 250, 15},
        {"rotary fast up", 31, 1024, 7, 1, 1, 29, 1024, 1024},
        {"rotary slow down", 31, 256, 7, 4, 0, 30, 256, 256},
        {"rotary default rate, first function", 31, 0, 0, 3, 0, 29, 256, 0},
        {"rotary default rate, second function", 31, 0, 0, 2, 1, 30, 512, 0},
        {"rotary rate from the value word", 31, 0, 700, 1, 0, 29, 700, 0},
        {"rotary value below 128 is no rate", 31, 0, 100, 1, 4, 29, 512, 0},
        {"rotary other value as built", 31, 64, 7, 9, 0, 31, 7, 64},
        {"slide value", 37, 200, 5, 300, 0, 37, 300, 15},
        {"slide to zero keeps the light on", 51, 200, 5, 0, 0, 51, 1, 15},
        {"slide to zero from zero", 55, 200, 0, 0, 0, 55, 0, 15},
        {"light sensor result", 42, 200, 5, 77, 0, 42, 77, 200},
        {"send message as built", 38, 200, 5, 1, 0, 38, 5, 200},
        {"presence retrigger start", 39, 200, 5, 1, 0, 39, 5, 0, CKeyBase::KM_PIR},
        {"presence retrigger hold", 39, 200, 5, 3, 0, 39, 5, 6000, CKeyBase::KM_PIR},
        {"presence retrigger time", 39, 200, 5, 9000, 0, 39, 5, 9000, CKeyBase::KM_PIR},
        {"retrigger outside presence", 39, 200, 5, 3, 0, 39, 5, 200},
        {"emergency test", 73, 200, 5, 1, 0, 73, 5, 0},
        {"touch dim without a ramp", 64, 200, 5, 1, 0, 64, 5, 200},
        {"hue", 92, 200, 5, 1000, 0, 92, 1000, 15},
        {"modify hue fast up", 115, 200, 5, 1, 0, 101, 1, 1024},
        {"modify hue slow down", 115, 200, 5, 4, 0, 102, 4, 256},
        {"modify hue other", 115, 200, 5, 9, 0, 115, 9, 200},
        {"modify saturation fast down", 116, 200, 5, 2, 0, 104, 2, 1024},
        {"modify saturation slow up", 116, 200, 5, 3, 0, 103, 3, 256},
        {"unknown action as built", 5, 200, 5, 1, 0, 5, 5, 200},
    };
    for (const Case& c : cases) {
        // Needed in each round: OnlySent insists on exactly one action, and words of functions
        // used by an earlier row would remain.
        Build();
        Mode(c.mode);
        SetFunction(c.function, Word(c.action), c.fade, c.stored);
        key->SendKeyHelper(Word(c.action), c.function, c.event);
        const SentAction sent = OnlySent();
        EXPECT_EQ(sent.Action(), c.sentAction) << c.name;
        EXPECT_EQ(sent.Value(), c.value) << c.name;
        EXPECT_EQ(sent.Fade(), c.sentFade) << c.name;
        // The record is routable because it names a group; the same action with group 0 is checked
        // as not routable further down.
        EXPECT_TRUE(sent.action.IsRoutable()) << c.name;
        EXPECT_EQ(sent.Group(), kGroup) << c.name;
    }
}

TEST_F(KeyBaseTest, ColourTemperatureStepsCarryBothLimits)
{
    struct Case {
        uint8_t action;
        uint32_t event;
        uint8_t sentAction;
        uint16_t value;
        uint32_t fade;
        // Word 6 is the upper half of a signed 64-bit number whose lower half is word 7. 40000 <<
        // 16 sets bit 31, so the sign fills word 6 with ones for actions 99 and 100. The stepped
        // action 114 leaves word 6 at 0 although word 7 holds the same pair.
        uint32_t word6;
    };
    // Warmest 370 mirek, coolest 40000 K: the coolest fills bits 16-31 and makes the sign.
    const Case cases[] = {
        {99, 1, 99, 0, 200, 0xFFFFFFFF},
        {100, 1, 100, 0, 200, 0xFFFFFFFF},
        {114, 1, 100, 40000, 1024, 0},
        {114, 2, 99, 370, 1024, 0},
        {114, 3, 100, 40000, 256, 0},
        {114, 4, 99, 370, 256, 0},
        {114, 7, 114, 0, 200, 0},
    };
    for (const Case& c : cases) {
        Build();
        SetFunction(0, Word(c.action));
        // The limits are written as raw words, so the setters, which might move one limit to fit
        // the other, play no part.
        key->SetKeyData(8, 370, false);
        key->SetKeyData(9, 40000, false);
        key->SendKeyHelper(Word(c.action), 0, c.event);
        const SentAction sent = OnlySent();
        EXPECT_EQ(sent.Action(), c.sentAction) << int(c.action) << " " << c.event;
        EXPECT_EQ(sent.Value(), c.value) << int(c.action) << " " << c.event;
        EXPECT_EQ(sent.Fade(), c.fade) << int(c.action) << " " << c.event;
        EXPECT_EQ(sent.words[6], c.word6) << int(c.action) << " " << c.event;
        EXPECT_EQ(sent.words[7], (40000u << 16) | 370u);
    }

    // Both limits below 32768: no sign.
    SetFunction(0, Word(99));
    key->SetKeyData(8, 2700, false);
    key->SetKeyData(9, 6500, false);
    // The key still belongs to the last case of the loop, whose action has to go before OnlySent
    // can count one.
    bed->ClearSent();
    key->SendKeyHelper(Word(99), 0, 1);
    // 6500 << 16 is 0x19640000, with bit 31 clear, so nothing spreads into word 6.
    EXPECT_EQ(OnlySent().words[6], 0u);
}

TEST_F(KeyBaseTest, TheRecordsOtherWords)
{
    // Chromaticity from the event value, temperatures in word 8.
    SetFunction(0, Word(117));
    // The event value carries both coordinates: the upper half 0x1234 becomes x and the lower half
    // 0x5678 becomes y.
    key->SendKeyHelper(Word(117), 0, 0x12345678);
    SentAction sent = OnlySent();
    EXPECT_EQ(sent.action.GetColourKind(), kColourXY);
    EXPECT_EQ(sent.action.GetColourFirst(), 0x1234);
    EXPECT_EQ(sent.action.GetColourSecond(), 0x5678);
    EXPECT_EQ(sent.Fade(), 15u);
    bed->ClearSent();
    SetFunction(0, Word(121));
    key->SendKeyHelper(Word(121), 0, 0x27103A98);
    EXPECT_EQ(OnlySent().words[8], 0x27103A98u);

    // Word 3: bytes 4-7 of the device's unique identity, as stored.
    const uint8_t* identity = bed->device->GetNodeData()->GetFieldData(2);
    // Built by shifting, with byte 4 on top, so the expected number does not depend on the byte
    // order of the machine running the test.
    const uint32_t expected = (uint32_t{identity[4]} << 24) | (uint32_t{identity[5]} << 16) |
                              (uint32_t{identity[6]} << 8) | identity[7];
    bed->ClearSent();
    SetFunction(0, Word(14, 0, 0, 0));
    key->SendKeyHelper(Word(14, 0, 0, 0), 0, 0);
    sent = OnlySent();
    EXPECT_EQ(sent.words[3], expected);
    EXPECT_FALSE(sent.action.IsRoutable()); // no group

    // An edge key's poll words: the polling input and 255 for the second function.
    Mode((3u << 16) | CKeyBase::KM_EdgeMode);
    SetFunction(1, Word(14, 1));
    bed->ClearSent();
    key->SendKeyHelper(Word(14, 1), 1, kHold);
    // The polling input 3 fills the upper half and the result the lower: 255 for function 1, 0 for
    // function 0 below.
    EXPECT_EQ(OnlySent().words[5], (3u << 16) | 255u);
    bed->ClearSent();
    key->SendKeyHelper(Word(14, 0), 0, 0);
    EXPECT_EQ(OnlySent().words[5], 3u << 16);
}

TEST_F(KeyBaseTest, NotUsedSendsNothingButAnEdgeKeysPolledResult)
{
    SetFunction(1, Word(34, 1));
    key->SendKeyHelper(Word(34, 1), 1, 0);
    EXPECT_TRUE(bed->SentActions().empty());

    // With a polling input, staying silent would leave the poll without a result. The Not Used
    // function therefore sends action 57 with 255 for the second function, and the key remembers
    // that value as its last one.
    Mode((4u << 16) | CKeyBase::KM_EdgeMode);
    key->SendKeyHelper(Word(34, 1), 1, 0);
    const SentAction sent = OnlySent();
    EXPECT_EQ(sent.Action(), 57);
    EXPECT_EQ(sent.words[5], (4u << 16) | 255u);
    EXPECT_EQ(key->GetLastValue(), 255u);
}

TEST_F(KeyBaseTest, AFunctionWhoseConditionIsNotMetSendsNothing)
{
    bed->SetCondition(3, false);
    // The condition belongs to the function itself. As SendKeyHelper is called directly, this
    // shows that the check sits in the sending step and is not left to the press handling.
    SetFunction(0, Word(16), 200, 0, 3);
    key->SendKeyHelper(Word(16), 0, 0);
    EXPECT_TRUE(bed->SentActions().empty());
    bed->SetCondition(3, true);
    key->SendKeyHelper(Word(16), 0, 0);
    EXPECT_EQ(bed->SentActions().size(), 1u);
}

// ---- Temperature pair and keys ---------------------------------------------------------------------

TEST_F(KeyBaseTest, TemperaturePairs)
{
    struct Case {
        uint8_t setPoint, temperature;
        uint32_t pair;
    };
    // Each half is 10000 plus hundredths of a degree, offset above and temperature below. The
    // temperature byte runs backwards: byte 0 is 40 degrees and 255 is 0. Set-point 128 is the
    // zero point and one step is 3/127 of a degree, so byte 0 gives -128 x 3 / 127 = -3.02 and
    // 9698.
    const Case cases[] = {
        {128, 255, (10000u << 16) | 10000u}, // 0 degrees offset, 0 degrees
        {128, 0, (10000u << 16) | 14000u},   // 40 degrees
        {0, 128, (9698u << 16) | 11992u},    // -3.02 degrees offset; 127 x 40/255 = 19.92
        {255, 255, (10300u << 16) | 10000u}, // +3.0 degrees offset
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKeyBase::EncodeTemperaturePair(c.setPoint, c.temperature), c.pair)
            << int(c.setPoint) << " " << int(c.temperature);

    SetFunction(0, Word(14));
    Mode(CKeyBase::KM_TemperatureSetPoint);
    // The two bytes arrive in the opposite order from the encoder's parameters. Temperature byte 0
    // gives 14000 and set-point byte 128 gives 10000; swapped, the pair would differ.
    Press(0, 0, 128); // temperature byte a, set-point byte b
    const SentAction sent = OnlySent();
    EXPECT_EQ(sent.Action(), 121);
    EXPECT_EQ(sent.words[8], (10000u << 16) | 14000u);
}

// ---- Presence, sensor and slider values -----------------------------------------------------------

TEST_F(KeyBaseTest, APresenceValueStoresWhenThePresenceEnds)
{
    SetFunction(0, Word(39));
    Mode(CKeyBase::KM_PIR);
    // Read before sending, since the end time is compared exactly: it holds only while the clock
    // stands still between this line and the call.
    const uint32_t now = platform::TickCount32();
    key->SendSpecialValue(CKeyBase::KM_PIR, 0);
    EXPECT_EQ(key->GetLastValue(), now + 6000);
    EXPECT_EQ(key->GetPirRemaining(), 6000);
    SentAction sent = OnlySent();
    EXPECT_EQ(sent.Value(), 0u);

    // The value is the time already used up out of 6000 ms: 6000 - 2000 leaves 4000.
    key->SendSpecialValue(CKeyBase::KM_PIR, 2000);
    EXPECT_EQ(key->GetPirRemaining(), 4000);

    bed->ClearSent();
    // 7000 exceeds the 6000 ms, so no end time is kept and all ones is stored as "no presence".
    // The action still goes out.
    key->SendSpecialValue(CKeyBase::KM_PIR, 7000);
    EXPECT_EQ(key->GetLastValue(), 0xFFFFFFFFu);
    EXPECT_EQ(key->GetPirRemaining(), -1);
    sent = OnlySent();
    EXPECT_EQ(sent.Action(), 39);

    // The presence passes: the end is cleared.
    key->SendSpecialValue(CKeyBase::KM_PIR, 5000);
    // 5000 used up leaves 1000, so this lands exactly on the end time. That still counts as
    // present with 0 left; it takes one more millisecond to end it.
    bed->clock.Advance(1000);
    EXPECT_EQ(key->GetPirRemaining(), 0);
    bed->clock.Advance(1);
    // Asking for the remaining time also changes the key: once the end has passed, this call
    // resets the stored value to all ones, as the next line checks.
    EXPECT_EQ(key->GetPirRemaining(), -1);
    EXPECT_EQ(key->GetLastValue(), 0xFFFFFFFFu);
}

TEST_F(KeyBaseTest, APresenceKeyEventOfOneRetriggersFirst)
{
    SetFunction(0, Word(39));
    Mode(CKeyBase::KM_PIR);
    // Event 1 sends twice, the retrigger and then the event itself, and the retrigger starts the
    // full 6000 ms.
    Press(1);
    EXPECT_EQ(bed->SentActions().size(), 2u);
    EXPECT_EQ(key->GetPirRemaining(), 6000);
}

TEST_F(KeyBaseTest, AValueForAKeyOfAnotherModeIsReportedAndNotSent)
{
    SetFunction(0, Word(42));
    Mode(CKeyBase::KM_LightSensor);
    // A recognisable old value, so that the rejected call can be seen to leave it alone as well as
    // sending nothing.
    key->SetLastValue(77);
    const size_t before = AllAsserts();
    key->SendSpecialValue(CKeyBase::KM_Slider, 100);
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_TRUE(bed->SentActions().empty());
    EXPECT_EQ(key->GetLastValue(), 77u);

    // Bit 16 is set on purpose: only the low 16 bits are kept, giving 150 both in the key and in
    // the sent value.
    key->SendSpecialValue(CKeyBase::KM_LightSensor, 0x10000 | 150);
    EXPECT_EQ(key->GetLastValue(), 150u);
    EXPECT_EQ(OnlySent().Value(), 150u);
}

TEST_F(KeyBaseTest, PolledResultsGoToTheGroupOnlyFromPollingKeys)
{
    SetFunction(1, Word(14, 4));
    struct Case {
        uint32_t modeWord;
        bool sent;
    };
    // Two things are needed: one of the three polling modes and a polling input other than 0 in
    // the upper half of the mode word. Each of the last two rows lacks one of them.
    const Case cases[] = {
        {(2u << 16) | CKeyBase::KM_EdgeMode, true},
        {(2u << 16) | CKeyBase::KM_AnalogueInput, true},
        {(2u << 16) | CKeyBase::KM_InputUnit, true},
        {CKeyBase::KM_EdgeMode, false}, // no polling input
        {(2u << 16) | CKeyBase::KM_SinglePress, false},
    };
    for (const Case& c : cases) {
        bed->ClearSent();
        // Reset in each round, because the key is shared by all cases and an earlier success would
        // leave 0x1234 behind.
        key->SetLastValue(0xFFFFFFFF);
        Mode(c.modeWord);
        key->SendLevelToGroup(1, 0x1234);
        const std::vector<SentAction> sent = bed->SentActions();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << std::hex << c.modeWord;
        if (!c.sent) {
            EXPECT_EQ(key->GetLastValue(), 0xFFFFFFFFu);
            continue;
        }
        // Scene 4 and the group are taken from function 1's own word, while its action 14 is
        // replaced by 57.
        EXPECT_EQ(sent[0].action.GetScene(), Word(57, 4));
        EXPECT_EQ(sent[0].action.GetPolledIndex(), 2u);
        EXPECT_EQ(sent[0].action.GetPolledValue(), 0x1234u);
        EXPECT_EQ(key->GetLastValue(), 0x1234u);
    }
}

// ---- State tracking ------------------------------------------------------------------------------

TEST_F(KeyBaseTest, AToggleKeyFollowsTheSceneRecalledInItsGroup)
{
    NumberFunctions();
    // Function 1 gets scene 3 so that its scene differs from its index; the match below can then
    // only come from comparing scenes.
    SetFunction(1, Word(14, 3));
    Mode(CKeyBase::KM_ToggleBlock);
    bed->DeliverGroupMessage(key, kGroup, SysXCallSceneLastTP, 3);
    EXPECT_EQ(key->GetCurrentFunction(), 1u);
    Press(0);
    EXPECT_EQ(SentFunctions(), (std::vector<int>{2}));

    // Another group's recall changes nothing; the key's function 0 is recognised.
    bed->DeliverGroupMessage(key, kGroup + 1, SysXCallSceneLastTP, 0);
    // Still 2 from the press above. Scene 0 would match function 0, so the group must have been
    // compared as well.
    EXPECT_EQ(key->GetCurrentFunction(), 2u);
    bed->DeliverGroupMessage(key, kGroup, SysXCallSceneLastTP, 0);
    EXPECT_EQ(key->GetCurrentFunction(), 0u);
}

TEST_F(KeyBaseTest, ALastFunctionOfTheBlockIsInEffectAfterAnyRecallOfTheBlock)
{
    // A toggle key whose last function recalls scene 14: another scene of the
    // block recalled elsewhere leaves the key's next press on function 0.
    SetFunction(0, Word(14, 0));
    SetFunction(1, Word(14, 1));
    SetFunction(2, Word(14, 14));
    Mode(CKeyBase::KM_ToggleBlock);
    bed->DeliverGroupMessage(key, kGroup, SysXCallSceneLastTP, 1);
    EXPECT_EQ(key->GetCurrentFunction(), 1u);
    // Scene 5 belongs to none of the three functions. Function 2, which recalls scene 14, is taken
    // as being in effect, and so the next press wraps round to function 0.
    bed->DeliverGroupMessage(key, kGroup, SysXCallSceneLastTP, 5);
    EXPECT_EQ(key->GetCurrentFunction(), 2u);
    Press(0);
    EXPECT_EQ(SentFunctions(), (std::vector<int>{0}));
}

TEST_F(KeyBaseTest, AMessageWithoutAnOperationIsReportedAndIgnored)
{
    NumberFunctions();
    Mode(CKeyBase::KM_ToggleBlock);
    SysXMsgBuffer buffer{};
    buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
    buffer[1] = kGroup;
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    // Only assertions from the key's own source are counted, so reports made while the message is
    // taken apart do not disturb the result.
    const size_t before = standin::AssertsIn("KeyBase");
    key->MessageIn(msg, nullptr);
    EXPECT_EQ(standin::AssertsIn("KeyBase"), before + 1);
    // A new toggle key stands at function 2, which makes its first press wrap to 0; finding 2 here
    // means that the message changed nothing.
    EXPECT_EQ(key->GetCurrentFunction(), 2u);
}

TEST_F(KeyBaseTest, StateTrackingRunsOnlyInRouterMode)
{
    NumberFunctions();
    Mode(CKeyBase::KM_ToggleBlock);
    // Replaces the start-up mode 5 that the bed runs in. The recall of scene 1 below would
    // otherwise move the key to function 1.
    keytest::StartUpModeGuard designMode(0);
    bed->DeliverGroupMessage(key, kGroup, SysXCallSceneLastTP, 1);
    EXPECT_EQ(key->GetCurrentFunction(), 2u);
}

TEST_F(KeyBaseTest, LevelFunctionsMatchByTheMessagesLevel)
{
    // A touch-dim key with Maximum and Off: a direct level of 51200 or 0 names them.
    SetFunction(0, Word(16));
    SetFunction(1, Word(18));
    SetFunction(2, Word(64));
    Mode(CKeyBase::KM_TouchDimSolo);
    // These functions carry no scene to compare, so the level decides: 0 matches action 18 in
    // function 1, and 51200, full level, matches action 16 in function 0.
    bed->DeliverGroupMessage(key, kGroup, SysXDirectLevelLastTP, 0);
    EXPECT_EQ(key->GetCurrentFunction(), 1u);
    bed->DeliverGroupMessage(key, kGroup, SysXDirectLevelLastTP, 51200);
    EXPECT_EQ(key->GetCurrentFunction(), 0u);
}

TEST_F(KeyBaseTest, TrackedFunctionsAndWhatIsInEffect)
{
    NumberFunctions();
    Mode(CKeyBase::KM_SinglePress);
    EXPECT_FALSE(key->IsTrackedFunction(0));
    // Action 58 is tracked whatever the mode, whereas scene recalls are tracked only in modes that
    // need the state, such as touch dim.
    SetFunction(0, Word(58));
    EXPECT_TRUE(key->IsTrackedFunction(0));
    Mode(CKeyBase::KM_TouchDimSolo);
    EXPECT_TRUE(key->IsTrackedFunction(1));

    // Scene functions are in effect while their scene is the group's last one.
    Mode(CKeyBase::KM_ToggleSolo);
    SetFunction(0, Word(14, 4, 1));
    SetFunction(1, Word(36), 200, 25600);
    EXPECT_EQ(key->GetActiveState(), 0);
    bed->SetLastScene(kGroup, 1, 4);
    EXPECT_TRUE(key->IsFunctionInEffect(0));
    EXPECT_EQ(key->GetActiveState(), 1);
    // Block 1 has to move off scene 4 first; otherwise function 0 would still be in effect and the
    // state would stay 1.
    bed->SetLastScene(kGroup, 1, 3);
    // A level is recorded as 137 plus its percentage. 25600 out of 51200 is 50 percent, so 187 is
    // what function 1 with value 25600 looks for.
    bed->SetLastScene(kGroup, 0, 137 + 50);
    EXPECT_FALSE(key->IsFunctionInEffect(0));
    EXPECT_TRUE(key->IsFunctionInEffect(1));
    EXPECT_EQ(key->GetActiveState(), 2);
    Mode(CKeyBase::KM_SinglePress);
    EXPECT_EQ(key->GetActiveState(), 0); // the second function counts only for toggles
}

TEST_F(KeyBaseTest, TheIndicatorLightsWhilePressedOrInEffect)
{
    NumberFunctions();
    const uint32_t bit = key->GetKeyData(CKeyBase::kKeyBitWord);
    ASSERT_NE(bit, 0u);
    bool changed = false;
    EXPECT_EQ(key->UpdateIndicator(changed), 0u);
    EXPECT_FALSE(changed);
    key->SetPressed(true);
    EXPECT_EQ(key->UpdateIndicator(changed), bit);
    EXPECT_TRUE(changed);
    // Cleared by hand so that the check below cannot pass or fail on the true left by the previous
    // update.
    changed = false;
    EXPECT_EQ(key->UpdateIndicator(changed), bit);
    EXPECT_FALSE(changed);
    key->SetPressed(false);
    bed->SetLastScene(kGroup, 0, 0);
    EXPECT_EQ(key->UpdateIndicator(changed), bit);
    // The reason for the light changes from pressed to in effect, but the light itself stays on,
    // so no change is reported.
    EXPECT_FALSE(changed);
    bed->SetLastScene(kGroup, 0, 5);
    EXPECT_EQ(key->UpdateIndicator(changed), 0u);
    EXPECT_TRUE(changed);

    // Without a key bit there is no indicator.
    key->SetKeyData(CKeyBase::kKeyBitWord, 0, false);
    key->SetPressed(true);
    changed = false;
    EXPECT_EQ(key->UpdateIndicator(changed), 0u);
    EXPECT_FALSE(changed);
}

// ---- Groups --------------------------------------------------------------------------------------

TEST_F(KeyBaseTest, FunctionsGroupsMakeTheKeysGroups)
{
    for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i)
        SetFunction(i, Word(14, 0, 0, 0));
    EXPECT_TRUE(key->IsUngrouped());
    // 0xFFFFFE asks whether some function has no group. It can hold together with a real group,
    // and stops holding once all functions have one.
    EXPECT_TRUE(key->IsInGroup(0xFFFFFE, 0));
    // The return value tells whether the word changed, so the same call repeated gives false.
    EXPECT_TRUE(key->SetInputGroup(7, 1, false));
    EXPECT_FALSE(key->SetInputGroup(7, 1, false)); // unchanged
    EXPECT_EQ(key->GetFunctionWord(1, 0), Word(14, 0, 0, 7));
    EXPECT_TRUE(key->IsInGroup(7, 0));
    EXPECT_TRUE(key->IsGroupReferenced(7));
    EXPECT_FALSE(key->IsInGroup(8, 0));
    EXPECT_FALSE(key->IsUngrouped());
    EXPECT_TRUE(key->IsInGroup(0xFFFFFE, 0)); // other functions still have none

    key->AddToGroup(9, 0);
    for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i)
        EXPECT_EQ(key->GetFunctionWord(i, 0) >> 16, 9u) << i;
    EXPECT_FALSE(key->IsInGroup(0xFFFFFE, 0));

    // A group number the groups refuse changes nothing.
    key->AddToGroup(0xFFFF, 0);
    // 0x12345 needs more than the 16 bits a group has in the action word; cut off, it would turn
    // into group 0x2345, so it has to be refused.
    key->AddToGroup(0x12345, 0);
    EXPECT_EQ(key->GetFunctionWord(0, 0) >> 16, 9u);
}

TEST_F(KeyBaseTest, AKeyJoinsTheGroupsItsFunctionsNameAndLeavesOnesNoFunctionNamesAnyMore)
{
    CXNode* groupNodes[10] = {};
    // Real group nodes are needed here, since membership is read from the node's side. The tree
    // takes ownership and the array keeps plain pointers, with unused slots left null.
    for (const uint32_t id : {0u, 7u, 8u})
        groupNodes[id] = bed->tree.Add(bed->groups, std::make_unique<standin::StandInNode>(standin::kGroupKind, id));
    for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i)
        SetFunction(i, Word(14, 0, 0, 0));

    EXPECT_TRUE(key->SetInputGroup(7, 0, false));
    EXPECT_TRUE(groupNodes[7]->Associated(key));
    EXPECT_TRUE(key->SetInputGroup(8, 0, false));
    // Writing function 0 to group 8 also has to end the membership of 7, which depends on whether
    // another function still names it.
    EXPECT_FALSE(groupNodes[7]->Associated(key)); // no function names 7 any more
    EXPECT_TRUE(groupNodes[8]->Associated(key));
    EXPECT_TRUE(key->SetInputGroup(8, 1, false));
    EXPECT_TRUE(key->SetInputGroup(0, 0, false));
    EXPECT_TRUE(groupNodes[8]->Associated(key)); // function 1 still names 8

    // Function 1 is the last to name group 8, so removing it clears that word and ends the
    // membership in one call.
    EXPECT_TRUE(key->RemoveGroup(8));
    EXPECT_FALSE(groupNodes[8]->Associated(key));
    EXPECT_TRUE(key->IsUngrouped());
}

TEST_F(KeyBaseTest, RemovingAGroupGivesItsFunctionsNoGroup)
{
    SetFunction(0, Word(14, 0, 0, 4));
    SetFunction(1, Word(34, 1, 0, 6));
    SetFunction(3, Word(14, 2, 0, 4));
    EXPECT_TRUE(key->RemoveGroup(4));
    EXPECT_EQ(key->GetFunctionWord(0, 0), Word(14, 0, 0, 0));
    EXPECT_EQ(key->GetFunctionWord(3, 0), Word(14, 2, 0, 0));
    // The group 6 function is left as it was, so removal goes by the group number and not across
    // the whole key.
    EXPECT_EQ(key->GetFunctionWord(1, 0), Word(34, 1, 0, 6));
    EXPECT_FALSE(key->RemoveGroup(4));

    EXPECT_TRUE(key->ReleaseAllGroups(false));
    for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i)
        EXPECT_EQ(key->GetFunctionWord(i, 0) >> 16, 0u) << i;
    EXPECT_TRUE(key->IsUngrouped());
}

TEST_F(KeyBaseTest, InputGroupsAndWhetherTheyAgree)
{
    for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i)
        SetFunction(i, Word(14, 0, 0, 3));
    // Function 4 is in the second set, which counts only when the key has a condition.
    SetFunction(4, Word(14, 0, 0, 8));
    uint32_t group = 0;

    // Without a key condition only the main set counts.
    std::vector<uint32_t> groups{9, 3};
    key->AddInputGroups(groups);
    // The list passed in already held 9 and 3. The result is sorted and has 3 once, so the call
    // merges into the list and adds no duplicates.
    EXPECT_EQ(groups, (std::vector<uint32_t>{3, 9}));
    EXPECT_EQ(key->GetInputConditionType(group), CKeyBase::kSame);
    EXPECT_EQ(group, 3u);

    bed->SetCondition(2, true);
    // Naming a condition is enough to bring in the second set: condition 2 is met, so that set is
    // not the active one, yet its group 8 is included and makes the groups differ.
    key->SetKeyData(CKeyBase::kConditionWord, 2, false);
    groups.clear();
    key->AddInputGroups(groups);
    EXPECT_EQ(groups, (std::vector<uint32_t>{3, 8}));
    EXPECT_EQ(key->GetInputConditionType(group), CKeyBase::kDiffer);
    EXPECT_EQ(group, 8u);
}

// The grouping report lists a control device under the groups its keys work,
// as a control device; its keys have no rows of their own.
TEST_F(KeyBaseTest, TheGroupingReportListsAControlDeviceByItsKeysGroups)
{
    CLumivexKey* other = bed->Key(1);
    ASSERT_NE(other, nullptr);
    for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i) {
        SetFunction(i, Word(14, 0, 0, 3));
        // The second key works another group, so that the device's single record has to gather
        // groups from more than one key.
        other->SetFunctionWord(i, CKeyBase::kActionWordOf, Word(14, 0, 0, 8), false);
    }
    std::vector<GroupingRecord> records;
    bed->device->CollectDiagnostics(records, 0x23);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].node, bed->device);
    EXPECT_EQ(records[0].kind, 0x22u);
    std::vector<uint32_t> groups = records[0].values;
    // Sorted because the order in which the keys' groups are collected is not part of what is
    // checked.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<uint32_t>{3, 8}));
}

TEST_F(KeyBaseTest, WhichKeysReportToAGroup)
{
    struct Case {
        uint32_t modeWord;
        uint32_t action;
        uint16_t group;
        bool reports;
    };
    // A polling mode needs both a polling input and a group other than 0. A light sensor needs no
    // polling input, but its function must hold action 42. A single press key does not report even
    // with a polling input set.
    const Case cases[] = {
        {(1u << 16) | CKeyBase::KM_EdgeMode, 14, 5, true},
        {CKeyBase::KM_EdgeMode, 14, 5, false}, // no polling input
        {(1u << 16) | CKeyBase::KM_InputUnit, 14, 0, false},
        {(1u << 16) | CKeyBase::KM_AnalogueInput, 14, 5, true},
        {CKeyBase::KM_LightSensor, 42, 5, true},
        {CKeyBase::KM_LightSensor, 14, 5, false},
        {(1u << 16) | CKeyBase::KM_SinglePress, 14, 5, false},
    };
    for (const Case& c : cases) {
        Mode(c.modeWord);
        for (unsigned i = 0; i < CKeyBase::kFunctionCount; ++i)
            SetFunction(i, Word(static_cast<uint8_t>(c.action), 0, 0, c.group));
        EXPECT_EQ(key->HasGroupInput(), c.reports) << std::hex << c.modeWord << " " << c.action;
    }
}

TEST_F(KeyBaseTest, ModifierFunctionsAndTheirLimit)
{
    key->SetKeyData(CKeyBase::kModeWord, 2u << 16, false);
    key->SetModifierFunctions(29);
    // The mode becomes modifier while the polling input 2 stays in the upper half.
    EXPECT_EQ(key->GetKeyData(CKeyBase::kModeWord), (2u << 16) | CKeyBase::KM_Modifier);
    EXPECT_EQ(key->GetFunctionWord(0, 0), 29u);
    // Both functions get the same bare action with no scene, block or group, and differ in the
    // fade word: 256 for function 0 and 512 for function 1.
    EXPECT_EQ(key->GetFunctionWord(0, 1), 256u);
    EXPECT_EQ(key->GetFunctionWord(1, 0), 29u);
    EXPECT_EQ(key->GetFunctionWord(1, 1), 512u);
    const size_t before = AllAsserts();
    // 200 is above the limit: it is reported once and the functions keep the action 29 set before.
    key->SetModifierFunctions(200);
    EXPECT_EQ(AllAsserts(), before + 1);
    EXPECT_EQ(key->GetFunctionWord(0, 0), 29u);
}

// ---- Text-protocol queries -------------------------------------------------------------------------

class KeyQueryTest : public KeyBaseTest {
protected:
    // The answer word, or nothing when the key does not answer.
    bool Ask(uint16_t command, uint32_t& answer)
    {
        BrenikNetMsg query(command);
        uint8_t reply[16] = {};
        // Goes in as the room in the reply buffer and comes back as the number of bytes written,
        // which is 4 for each answered query here.
        uint32_t length = sizeof(reply);
        if (!key->ServiceBrenikNetQuery(query, reply, length))
            return false;
        EXPECT_EQ(length, 4u);
        // Copied bytewise because the reply is a byte array and need not be aligned for a 32-bit
        // read. When the key does not answer, the caller's variable is left as it was.
        std::memcpy(&answer, reply, 4);
        return true;
    }
};

TEST_F(KeyQueryTest, TypeMeasurementAndState)
{
    struct Case {
        const char* name;
        uint32_t mode;
        uint32_t stored;
        uint32_t action;
        uint16_t command;
        uint32_t answer;
    };
    // Levels come back as percentages: 25600 x 100 / 51200 = 50. A stored value above 51200 cannot
    // be a level and is returned as it is. A light sensor's 127 reads as 50, and all ones stands
    // for "no value", also when its function is Not Used.
    const Case cases[] = {
        {"type", CKeyBase::KM_Rotary, 0, 14, 104, 11},
        {"slider percent", CKeyBase::KM_Slider, 25600, 14, 150, 50},
        {"slider beyond a level", CKeyBase::KM_Slider, 51201, 14, 150, 51201},
        {"analogue percent", CKeyBase::KM_AnalogueInput, 51200, 14, 150, 100},
        {"light level", CKeyBase::KM_LightSensor, 127, 42, 150, 50},
        {"light level unset", CKeyBase::KM_LightSensor, 0xFFFFFFFF, 42, 150, 0xFFFFFFFF},
        {"light sensor not used", CKeyBase::KM_LightSensor, 127, 34, 150, 0xFFFFFFFF},
        {"other measurement", CKeyBase::KM_EdgeMode, 77, 14, 150, 77},
        {"toggle nothing in effect", CKeyBase::KM_ToggleBlock, 0, 14, 151, 0},
        {"edge state", CKeyBase::KM_EdgeMode, 9, 14, 151, 9},
        {"no presence", CKeyBase::KM_PIR, 0xFFFFFFFF, 14, 151, 0},
        {"other state", CKeyBase::KM_Rotary, 9, 14, 151, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        // One key serves all rows, so mode, stored value and function 0 are written again each
        // time.
        Mode(c.mode);
        key->SetLastValue(c.stored);
        SetFunction(0, Word(static_cast<uint8_t>(c.action)));
        uint32_t answer = 0;
        ASSERT_TRUE(Ask(c.command, answer)) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
    }

    // A light sensor reporting to no group has no level to give.
    Mode(CKeyBase::KM_LightSensor);
    key->SetLastValue(127);
    SetFunction(0, Word(42, 0, 0, 0));
    uint32_t answer = 0;
    ASSERT_TRUE(Ask(150, answer));
    EXPECT_EQ(answer, 0xFFFFFFFFu);
}

TEST_F(KeyQueryTest, StateOfPresenceAndOfAKeyInEffect)
{
    Mode(CKeyBase::KM_PIR);
    SetFunction(0, Word(39));
    key->SendSpecialValue(CKeyBase::KM_PIR, 0);
    uint32_t answer = 0;
    ASSERT_TRUE(Ask(151, answer));
    EXPECT_EQ(answer, 1u);
    // One millisecond beyond the 6000, since the presence still counts at exactly the end time.
    bed->clock.Advance(6001);
    ASSERT_TRUE(Ask(151, answer));
    EXPECT_EQ(answer, 0u);

    Mode(CKeyBase::KM_SinglePress);
    SetFunction(0, Word(14, 2));
    // Here the state comes from the group: scene 2 of block 0 is the last one recalled and is also
    // what function 0 recalls, so the key answers 1.
    bed->SetLastScene(kGroup, 0, 2);
    ASSERT_TRUE(Ask(151, answer));
    EXPECT_EQ(answer, 1u);
}

TEST_F(KeyQueryTest, TheInputQueryIsNotAnswered)
{
    uint32_t answer = 0;
    // The key turns down query 164 by returning false, so there is no reply to check.
    EXPECT_FALSE(Ask(164, answer));
}

} // namespace
