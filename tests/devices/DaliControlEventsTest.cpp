// The input-event machine, group dimming, the special functions and the
// scene programming of the control-device model, driven through the class
// rows of the traits: an event is made pending, the transmit step runs, and
// the frames handed to the line are compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/ManualTimers.h"

using modeltest::ModelTestDE;
using Model = CDaliControlModel;
using Frames = std::vector<std::vector<uint32_t>>;

namespace {

constexpr uint32_t kId = 6;
// An address byte for commands is twice the short address plus 1, here 13. Without the 1 the byte
// after it would be a direct level.
constexpr uint8_t kOwnCommand = 2 * kId + 1;
constexpr uint8_t kInput = 5;       // the record the cases fill
// 2 * 10 + 1. The same device is addressed as 0x14 for a direct level.
constexpr uint8_t kTarget = 0x15;   // device 10 as a command target
// Added to an event code for a key that is held; the same code without it is a short press.
constexpr uint8_t kHold = CBaseDaliDE::kPressBit;
// Frame kinds as the line gets them.
constexpr uint32_t kOnce = 0x50;
// kOnce with bit 7 added: the frame goes out twice, as DALI gear requires before it accepts a
// configuration command.
constexpr uint32_t kTwice = 0xD0;
// kOnce with bit 3 added, the frame flag that events and the device's own address use.
constexpr uint32_t kFlagged = 0x58;

// One control device on a test line with timers that move only on request. A case fills the
// configuration bytes, raises an event and gets back the frames that this step handed to the line.
class EventBed {
public:
    explicit EventBed(const DaliControlModelTraits& traits, uint32_t subFamily = dalitest::kSensorKind)
    {
        dalitest::RegisterDaliProducts();
        bed = std::make_unique<dalitest::DaliDeviceTestBed>();
        // Works only after the products are registered above, since the lookup goes through the
        // node factory.
        const CEntity* info = GetNodeFactory().GetProductInfoBySubFamily(subFamily);
        // The tree takes ownership and the returned pointer is only borrowed.
        device = bed->tree.Add(bed->subnet, std::make_unique<ModelTestDE>(traits, subFamily, kId, info));
        device->SetDefaults(0);
        device->useModelMachines = true;
        // Device mode bit 6: special function 131 programs the scenes.
        SetE2(CBaseDaliDE::kE2Enable, 0xFF);
        // Drops what the set-up sent, so the first step of a case returns its own frames only.
        bed->subnet->frames.clear();
    }
    Model& M() { return device->model; }
    void SetE2(uint32_t n, uint8_t value) { device->SetFieldByte(CBaseDaliDE::kE2Field, n, value, false); }
    // A record is six bytes at the class's record base plus 6 times the input. With a base of 48,
    // record 1 starts at 54. The last two bytes are always written as 0.
    void SetRecord(uint32_t input, uint8_t kind, uint8_t value, uint8_t address, uint8_t data)
    {
        const uint32_t base = M().Traits().recordBase + 6 * input;
        const uint8_t bytes[6] = {kind, value, address, data, 0, 0};
        for (uint32_t n = 0; n < 6; ++n)
            SetE2(base + n, bytes[n]);
    }
    // A frame from another sender.
    void Frame(uint8_t address, uint8_t data, bool flag = false) { device->Frame(address, data, flag, 0); }
    // Makes the event pending and runs one transmit step.
    Frames Event(uint8_t event)
    {
        // The event is only left for the device to find; nothing is sent before the timer service
        // picks it up.
        device->m_PendingInputEvent = event;
        device->ServiceTimer();
        return Sent();
    }
    // One transmit step.
    Frames Step()
    {
        device->ServiceTimer();
        return Sent();
    }
    // The paced frame after the 100 ms timer.
    Frames Paced()
    {
        // Advancing the clock makes the repeat due, but the frame is sent by the transmit step
        // that follows, so both are needed.
        timers.Advance(Model::kPacingMs);
        return Step();
    }
    // Returns each frame once: reading empties the list, so two calls in a row never show the same
    // frame. A frame becomes flags, address and command, in that order.
    Frames Sent()
    {
        Frames out;
        for (const auto& f : bed->subnet->frames)
            out.push_back({f.flags, f.address, f.command});
        bed->subnet->frames.clear();
        return out;
    }

    ManualTimers timers; // before the tree: the tree's end cancels into it
    std::unique_ptr<dalitest::DaliDeviceTestBed> bed;
    // Owned by the tree inside the bed, so it is valid for as long as the bed.
    ModelTestDE* device = nullptr;
};

// What the device has noticed about the target before the event. An untouched target counts as on,
// which is why a toggle switches it off.
enum class Target { Untouched, SwitchedOff, LastDown, OwnBit };

// One event on one record. The frames of the first step and those due after the pacing time are
// kept apart, because a held key may send in either or in both.
struct RecordCase {
    const char* what;
    uint8_t kind, value, address, data;
    bool hold;
    Target state;
    bool locked;
    Frames now;
    Frames paced; // after 100 ms; empty: no repeat
};

TEST(ControlEventsTest, AnInputRecordBecomesTheFramesOfItsKind)
{
    const uint8_t own = kOwnCommand;
    // The low three bits of the kind byte choose the kind. 0x80 puts the value into the DTR first,
    // 0x20 together with it stores the present level as scene 15 instead, 0x10 uses the device's
    // own address and 0x08 sets the frame flag. Example for a scene hold: command 17 recalls scene
    // 17 - 16 = 1, so the hold sends 33 to copy the present level into the DTR and then 64 + 1 =
    // 65 to store it. On a locked panel the same hold only recalls.
    const RecordCase cases[] = {
        {"direct level", 0x00, 0, 0x14, 200, false, Target::Untouched, false, {{kOnce, 0x14, 200}}, {}},
        {"command", 0x00, 0, kTarget, 5, false, Target::Untouched, false, {{kOnce, kTarget, 5}}, {}},
        {"configuration command twice", 0x00, 0, kTarget, 42, false, Target::Untouched, false,
         {{kTwice, kTarget, 42}}, {}},
        {"configuration command after its DTR", 0x80, 9, kTarget, 42, false, Target::Untouched, false,
         {{kOnce, 0xA3, 9}, {kTwice, kTarget, 42}}, {}},
        {"fade time first", 0x80, 9, kTarget, 5, false, Target::Untouched, false,
         {{kOnce, 0xA3, 9}, {kTwice, kTarget, 46}, {kOnce, kTarget, 5}}, {}},
        {"store as scene 15 after a fade set-up", 0xA0, 9, kTarget, 5, false, Target::Untouched, false,
         {{kTwice, kTarget, 33}, {kTwice, kTarget, 79}, {kOnce, kTarget, 5}}, {}},
        {"event frames with the frame flag", 0x08, 0, kTarget, 5, false, Target::Untouched, false,
         {{kFlagged, kTarget, 5}}, {}},
        {"scene hold stores the scene", 0x01, 4, kTarget, 17, true, Target::Untouched, false,
         {{kTwice, kTarget, 33}, {kTwice, kTarget, 65}}, {}},
        {"RECALL MAX hold stores the max level", 0x01, 4, kTarget, 5, true, Target::Untouched, false,
         {{kTwice, kTarget, 33}, {kTwice, kTarget, 42}}, {}},
        {"scene hold on a locked panel recalls", 0x01, 4, kTarget, 17, true, Target::Untouched, true,
         {{kOnce, kTarget, 17}}, {}},
        {"scene press recalls", 0x01, 4, kTarget, 17, false, Target::Untouched, false, {{kOnce, kTarget, 17}}, {}},
        {"toggle of a target that is on", 0x03, 0, kTarget, 17, false, Target::Untouched, false,
         {{kOnce, kTarget, 0}}, {}},
        {"toggle of a target switched off by another", 0x03, 0, kTarget, 17, false, Target::SwitchedOff, false,
         {{kOnce, kTarget, 17}}, {}},
        {"toggle off of scene 15 keeps the level", 0x03, 0, kTarget, 31, false, Target::Untouched, false,
         {{kTwice, kTarget, 33}, {kTwice, kTarget, 79}, {kOnce, kTarget, 0}}, {}},
        {"toggle by the own bit, clear", 0x02, 6, kTarget, 17, false, Target::Untouched, false,
         {{kOnce, kTarget, 17}}, {}},
        {"toggle by the own bit, set", 0x02, 6, kTarget, 17, false, Target::OwnBit, false, {{kOnce, kTarget, 6}}, {}},
        {"toggle hold dims up after a change downwards", 0x02, 0, kTarget, 17, true, Target::LastDown, false,
         {{kOnce, 0xA3, 7}, {kOnce, kTarget, 47}}, {{kTwice, kTarget, 1}}},
        {"toggle hold dims down", 0x02, 0, kTarget, 17, true, Target::Untouched, false,
         {{kOnce, 0xA3, 7}, {kOnce, kTarget, 47}}, {{kTwice, kTarget, 2}}},
        {"dim press up on a target that is off", 0x05, 0, kTarget, 1, false, Target::SwitchedOff, false,
         {{kTwice, kTarget, 6}, {kOnce, kTarget, 3}}, {}},
        {"dim press down", 0x05, 0, kTarget, 2, false, Target::SwitchedOff, false, {{kOnce, kTarget, 4}}, {}},
        {"dim hold repeats only", 0x05, 0, kTarget, 1, true, Target::Untouched, false, {}, {{kOnce, kTarget, 1}}},
        {"dim with a command in the DTR value", 0x05, 0x85, kTarget, 1, false, Target::Untouched, false,
         {{kOnce, kTarget, 5}}, {}},
        {"kind 6 hold dims by its DTR value", 0x06, 2, kTarget, 0, true, Target::Untouched, false,
         {{kOnce, 0xA3, 7}, {kOnce, kTarget, 47}}, {{kTwice, kTarget, 2}}},
        {"kind 6 hold up on a target that is off", 0x06, 1, kTarget, 5, true, Target::SwitchedOff, false,
         {{kOnce, 0xA3, 7}, {kTwice, kTarget, 6}, {kOnce, kTarget, 47}}, {{kTwice, kTarget, 1}}},
        {"kind 6 press sends its command", 0x06, 1, kTarget, 5, false, Target::Untouched, false,
         {{kOnce, kTarget, 5}}, {}},
        {"kind 4 becomes a direct level", 0x84, 6, kTarget, 254, false, Target::Untouched, false,
         {{kOnce, 0xA3, 6}, {kTwice, kTarget, 46}, {kOnce, 0x14, 254}}, {}},
        {"own address press", 0x10, 0, 0, 0, false, Target::Untouched, false, {{kFlagged, own, 64 + kInput}}, {}},
        {"own address hold, alternate", 0x12, 0, 0, 0, true, Target::Untouched, false,
         {{kFlagged, own, 96 + kInput}}, {}},
        {"own address dim hold repeats the alternate", 0x15, 0, 0, 0, true, Target::Untouched, false, {},
         {{kFlagged, own, 96 + kInput}}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device for each row, since toggle states, timers and the noticed target state
        // would otherwise carry over.
        EventBed b(kMultisensorModelTraits);
        b.SetRecord(kInput, c.kind, c.value, c.address, c.data);
        if (c.locked)
            b.SetE2(CBaseDaliDE::kE2State, 0x80);
        // The device learns the target's state by listening, so it is set up with frames of
        // another sender and not through a setter.
        if (c.state == Target::SwitchedOff)
            b.Frame(kTarget, 0); // OFF seen on the line
        else if (c.state == Target::LastDown)
            b.Frame(kTarget, 2); // DOWN
        else if (c.state == Target::OwnBit)
            b.M().SetStateBit(Model::kSetOwn, kInput, true);
        EXPECT_EQ(b.Event(static_cast<uint8_t>(kInput | (c.hold ? kHold : 0))), c.now);
        // The tag names the input without the hold bit, and it is set even in the rows where the
        // first step sends nothing.
        EXPECT_EQ(b.device->m_SendTag, kInput);
        // Must follow the first step, which starts the pacing timer. An empty list proves that the
        // event does not repeat.
        EXPECT_EQ(b.Paced(), c.paced);
    }
}

TEST(ControlEventsTest, APanelsKindFourRecordKeepsItsTarget)
{
    DaliControlModelTraits traits = kMultisensorModelTraits;
    // The only trait that differs from the multisensor, so the different frames below come from it
    // alone.
    traits.kind4DirectLevel = false;
    EventBed b(traits);
    b.SetRecord(kInput, 0x84, 6, kTarget, 254);
    // With a command address the record goes out as it stands, and the DTR value 6 is left out as
    // well.
    EXPECT_EQ(b.Event(kInput), (Frames{{kOnce, kTarget, 254}}));
    b.SetRecord(kInput, 0x84, 6, 0x14, 254);
    // With a direct level address the fade time is sent first. Storing it is a command, so that
    // frame goes to 0x15 while the level goes to 0x14.
    EXPECT_EQ(b.Event(kInput), (Frames{{kOnce, 0xA3, 6}, {kTwice, 0x15, 46}, {kOnce, 0x14, 254}}));
}

TEST(ControlEventsTest, GroupDimmingCodesStepTheGroupsFromByte13)
{
    struct Case {
        uint8_t event;
        Frames now;
        Frames paced;
    };
    // The low four bits are the group and bit 4 chooses down. 0x25 is group 5 upwards: 0x81 + 2 *
    // 5 = 0x8B with command 8. 0x3F is group 15 downwards: 0x81 + 30 = 0x9F with command 7. A hold
    // sends the same first frame and then repeats 1 or 2 after the pacing time.
    const Case cases[] = {
        {0x25, {{kOnce, 0x8B, 8}}, {}},
        {0x35, {{kOnce, 0x8B, 7}}, {}},
        {0x20 | kHold, {{kOnce, 0x81, 8}}, {{kTwice, 0x81, 1}}},
        {0x3F | kHold, {{kOnce, 0x9F, 7}}, {{kTwice, 0x9F, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        EventBed b(kMultisensorModelTraits);
        // 129 is 0x81, the command address of group 0, to which twice the group number is added.
        b.SetE2(CBaseDaliDE::kE2EventAddress, 129);
        EXPECT_EQ(b.Event(c.event), c.now);
        // Only the low six bits are kept, so the hold bit never gets into the tag.
        EXPECT_EQ(b.device->m_SendTag, c.event & 0x3F);
        EXPECT_EQ(b.Paced(), c.paced);
    }
    // Not while another master commissions the line, and not on a rotary.
    EventBed initialised(kMultisensorModelTraits);
    // INITIALISE from another sender. The event that comes after it must be swallowed.
    initialised.Frame(0xA5, 0);
    EXPECT_TRUE(initialised.Event(0x25).empty());
    EventBed rotary(kRotaryModelTraits, dalitest::kMiniInputKind);
    EXPECT_TRUE(rotary.Event(0x25).empty());
    EXPECT_TRUE(rotary.Event(131 | kHold).empty());
}

// Builds the expected frames from the class's plan: each step puts a level into the DTR and then
// stores it as scene n with command 64 + n.
Frames ScenePairs(const SceneProgramStep* plan, uint8_t length, uint8_t target)
{
    Frames out;
    for (uint8_t n = 0; n < length; ++n) {
        out.push_back({kOnce, 0xA3, plan[n].level});
        out.push_back({kTwice, target, 64u + plan[n].scene});
    }
    return out;
}

// Runs transmit steps until one sends nothing.
Frames RunOut(EventBed& b)
{
    Frames all;
    // The limit ends the test if the device never stops sending. It lies well above the at most
    // nine pairs of the plans used here.
    for (int n = 0; n < 40; ++n) {
        const Frames step = b.Step();
        if (step.empty())
            break;
        all.insert(all.end(), step.begin(), step.end());
    }
    return all;
}

TEST(ControlEventsTest, SpecialFunction131ProgramsTheScenesOfTheClassTarget)
{
    struct Row {
        const char* name;
        DaliControlModelTraits traits;
        uint32_t subFamily;
        uint8_t code;
        // The configuration byte that holds the programming target. It differs by class, and for
        // the panel also by the special function used.
        uint8_t targetByte;
    };
    DaliControlModelTraits panel = kPanelModelTraits;
    panel.recordCount = 10;
    const Row rows[] = {
        {"multisensor", kMultisensorModelTraits, dalitest::kSensorKind, 131, 68},
        {"slider", kSliderModelTraits, dalitest::kMiniInputKind, 131, 62},
        {"panel", panel, dalitest::kSensorKind, 131, 94},
        {"panel after 132", panel, dalitest::kSensorKind, 132, 34},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EventBed b(row.traits, row.subFamily);
        b.SetE2(CBaseDaliDE::kE2Enable, 0xFF);
        // 0x87 is the command address of group 3, as 0x81 + 2 * 3.
        b.SetE2(row.targetByte, 0x87);
        // The counter starts done: nothing without the special function.
        EXPECT_TRUE(b.Step().empty());
        EXPECT_TRUE(b.M().IsSceneProgrammingDone());
        // A short press is no special function.
        EXPECT_TRUE(b.Event(row.code).empty());
        // The first pair goes out in the same step as the special function, so it is kept and the
        // rest is appended to it.
        Frames sent = b.Event(static_cast<uint8_t>(row.code | kHold));
        EXPECT_EQ(b.device->m_SendTag, Model::kTagSceneProgramming);
        const Frames rest = RunOut(b);
        sent.insert(sent.end(), rest.begin(), rest.end());
        EXPECT_EQ(sent, ScenePairs(row.traits.scenePlan, row.traits.scenePlanLength, 0x87));
        EXPECT_TRUE(b.M().IsSceneProgrammingDone());
    }
}

TEST(ControlEventsTest, TheSensorsSceneProgrammingEndsWithTheMinLevelWhenByte11Bit6)
{
    EventBed b(kMultisensorModelTraits);
    b.SetE2(68, 0x87);
    b.SetE2(CBaseDaliDE::kE2State, 0x40);
    // This step already sends the first pair, which is dropped here. Of the sensor's nine scenes
    // eight remain, and the extra min level pair makes nine again.
    b.Event(131 | kHold);
    const Frames rest = RunOut(b);
    ASSERT_EQ(rest.size(), 2u * 9);
    EXPECT_EQ(rest[rest.size() - 2], (std::vector<uint32_t>{kOnce, 0xA3, 170}));
    // 43 stores the DTR as the min level, so the 170 must have been sent right before it.
    EXPECT_EQ(rest.back(), (std::vector<uint32_t>{kTwice, 0x87, 43}));
    // The slider has no such step.
    EventBed slider(kSliderModelTraits, dalitest::kMiniInputKind);
    slider.SetE2(CBaseDaliDE::kE2State, 0x40);
    slider.SetE2(CBaseDaliDE::kE2Enable, 0xFF);
    slider.Event(131 | kHold);
    // Four pairs remain after the first, all of them scenes, although the state byte has the same
    // bit set as for the sensor.
    EXPECT_EQ(RunOut(slider).size(), 2u * 4);
}

TEST(ControlEventsTest, Special131SendsResetToAllAfterCommand134OrWithoutModeBit6)
{
    struct Case {
        const char* what;
        bool command134;
        uint8_t mode;
    };
    // 0xBF is 0xFF without bit 6 (0x40), so every other mode bit stays as in the normal case.
    const Case cases[] = {{"after command 134", true, 0xFF}, {"mode bit 6 clear", false, 0xBF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventBed b(kMultisensorModelTraits);
        b.SetE2(CBaseDaliDE::kE2Enable, c.mode);
        if (c.command134)
            b.Frame(kOwnCommand, 134, true);
        // Command 32 to the broadcast address is RESET. It reaches all gear on the line and is
        // sent twice like any configuration command.
        EXPECT_EQ(b.Event(131 | kHold), (Frames{{kTwice, 0xFF, 32}}));
        EXPECT_EQ(b.device->m_SendTag, Model::kTagSceneProgramming);
        // The reset takes the place of the scene programming and does not start it, so the
        // following step has nothing to send.
        EXPECT_TRUE(b.M().IsSceneProgrammingDone());
        EXPECT_TRUE(b.Step().empty());
    }
}

TEST(ControlEventsTest, CommissioningSequencesSendTheirFirstFrameAndWait)
{
    struct Case {
        uint8_t code;
        bool locked, initialised;
        Frames sent;
        uint8_t state;
    };
    // 145 asks whether gear is present, first at group 0 (0x81) for code 26 and at short address 0
    // (0x01) for 27, 29 and 31. The rows show that a lock blocks 26 but not 30, that another
    // master's INITIALISE blocks 27 and 30, and that 28 goes through with both set.
    const Case cases[] = {
        {26, false, false, {{kOnce, 0x81, 145}}, Model::kCommissionGroupScanWait},
        {27, false, false, {{kOnce, 0x01, 145}}, Model::kCommissionAddressScanWait},
        {29, false, false, {{kOnce, 0x01, 145}}, Model::kCommissionAddressScanWait},
        {31, false, false, {{kOnce, 0x01, 145}}, Model::kCommissionAddressScanWait},
        {26, true, false, {}, Model::kCommissionIdle},
        {27, false, true, {}, Model::kCommissionIdle},
        {30, true, false, {{kFlagged, 0xFF, 225}}, Model::kCommissionIdle},
        {30, false, true, {}, Model::kCommissionIdle},
        {28, true, true, {}, Model::kCommissionPause},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EventBed b(kMultisensorModelTraits);
        if (c.locked)
            b.SetE2(CBaseDaliDE::kE2State, 0x80);
        if (c.initialised)
            b.Frame(0xA5, 0);
        EXPECT_EQ(b.Event(static_cast<uint8_t>(c.code | kHold)), c.sent);
        EXPECT_EQ(b.M().GetCommissioningState(), c.state);
        // The tag is compared only if something was sent; a blocked code promises nothing about
        // it.
        if (!c.sent.empty()) {
            EXPECT_EQ(b.device->m_SendTag, Model::kTagCommissioning);
        }
        // Waiting: nothing more goes out.
        EXPECT_TRUE(b.Step().empty());
    }
}

TEST(ControlEventsTest, AWaitingSequenceEndsWithTerminateOfAnotherSenderOrANewSpecialFunction)
{
    EventBed b(kMultisensorModelTraits);
    b.SetE2(68, 0x87);
    b.Event(26 | kHold);
    EXPECT_EQ(b.M().GetScanCount(), 16);
    // A waiting sequence holds the scene programming back.
    b.M().RestartSceneProgramming();
    // The restarted programming stays pending and is not lost: its first pair appears further down
    // once the sequence has ended.
    EXPECT_TRUE(b.Step().empty());
    // The device's own TERMINATE does not end it.
    b.device->m_SendTag = Model::kTagCommissioning;
    // The final 1, together with the commissioning tag, marks the frame as the device's own. The
    // Frame helper of the bed passes 0 for another sender.
    b.device->Frame(0xA1, 0, false, 1);
    EXPECT_EQ(b.M().GetCommissioningState(), Model::kCommissionGroupScanWait);
    b.Frame(0xA1, 0);
    EXPECT_EQ(b.M().GetCommissioningState(), Model::kCommissionIdle);
    EXPECT_EQ(b.Step(), (Frames{{kOnce, 0xA3, 254}, {kTwice, 0x87, 64}}));

    // A new special function takes over from a waiting one.
    b.Event(27 | kHold);
    EXPECT_EQ(b.M().GetScanCount(), 63);
    // The new sequence begins with its own first query and does not wait for an answer to the old
    // one.
    EXPECT_EQ(b.Event(26 | kHold), (Frames{{kOnce, 0x81, 145}}));
    // Replies are noted only while initialised.
    b.Event(129 | kHold);
    EXPECT_EQ(b.M().GetReplyCount(), 0);
    // The order matters: code 129 came before this INITIALISE and left the count at 0, while 130
    // comes after it and is counted.
    b.Frame(0xA5, 0);
    b.Event(130 | kHold);
    EXPECT_EQ(b.M().GetReplyCount(), 1);
}

TEST(ControlEventsTest, ThePauseOfSpecialFunction28LetsTheSceneProgrammingGoOn)
{
    EventBed b(kMultisensorModelTraits);
    b.SetE2(68, 0x87);
    EXPECT_EQ(b.Event(131 | kHold).size(), 2u);
    // The pause is set and the next pair goes in the same step.
    EXPECT_EQ(b.Event(28 | kHold).size(), 2u);
    EXPECT_EQ(b.M().GetCommissioningState(), Model::kCommissionPause);
    // Nine pairs in all, less the two already sent. The pause state lets the programming run on,
    // unlike a waiting scan.
    EXPECT_EQ(RunOut(b).size(), 2u * 7);
}

TEST(ControlEventsTest, AHoldDuringTheSceneProgrammingKeepsItsPacedFrame)
{
    EventBed b(kMultisensorModelTraits);
    b.SetE2(68, 0x87);
    // A dim record sends nothing at once when held and only repeats, so the frames below are easy
    // to tell from the scene pairs.
    b.SetRecord(kInput, 0x05, 0, kTarget, 1);
    EXPECT_EQ(b.Event(131 | kHold), (Frames{{kOnce, 0xA3, 254}, {kTwice, 0x87, 64}}));
    // The hold starts its repeat; the scene programming waits for the release.
    EXPECT_TRUE(b.Event(kInput | kHold).empty());
    EXPECT_EQ(b.Paced(), (Frames{{kTwice, kTarget, 1}}));
    // The repeat keeps going for as long as the key is held and pushes the scene programming back
    // each time.
    EXPECT_EQ(b.Paced(), (Frames{{kTwice, kTarget, 1}}));
    // Stands for the release of the key. Without it the repeat would go on and the next pair would
    // not come.
    b.device->StopKeyTimer(kInput, true);
    // The second pair of the plan: the programming continues where it stopped and does not begin
    // again.
    EXPECT_EQ(b.Step(), (Frames{{kOnce, 0xA3, 243}, {kTwice, 0x87, 65}}));
}

TEST(ControlEventsTest, TheSlidersSpecial131WhileInitialisedTogglesItsFirstTwoRecords)
{
    EventBed b(kSliderModelTraits, dalitest::kMiniInputKind);
    // The two records start with different kind bytes, 0x00 and 0x81, so the same result in both
    // shows that the bytes are set and not merely flipped.
    b.SetRecord(0, 0x00, 0, kTarget, 5);
    b.SetRecord(1, 0x81, 0, kTarget, 5);
    b.Frame(0xA5, 0);
    b.Event(131);
    // 48 is the kind byte of record 0 and 54 that of record 1, six bytes later. 3 is the toggle
    // kind.
    EXPECT_EQ(b.device->E2(48), 3);
    EXPECT_EQ(b.device->E2(54), 3);
    b.Event(131 | kHold);
    // A hold sets both kinds to 0. The 0x81 that record 1 had at the start does not come back.
    EXPECT_EQ(b.device->E2(48), 0);
    EXPECT_EQ(b.device->E2(54), 0);
    // While initialised the hold is used up by the two records and starts no scene programming.
    EXPECT_TRUE(b.M().IsSceneProgrammingDone());
    // The multisensor has no such aid.
    EventBed sensor(kMultisensorModelTraits);
    sensor.SetRecord(0, 0x00, 0, kTarget, 5);
    // The same INITIALISE as for the slider, so the class is the only difference between the two
    // halves.
    sensor.Frame(0xA5, 0);
    sensor.Event(131);
    EXPECT_EQ(sensor.device->E2(48), 0);
}

} // namespace
