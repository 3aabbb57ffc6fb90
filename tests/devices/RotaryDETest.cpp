// The rotary control: its defaults and keys, the stand-alone knob codes, the
// knob's steps in relative and absolute mode, and the LCD panel beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "devices/C617DE.h"
#include "devices/LumivexKey.h"
#include "devices/RotaryDE.h"
#include "devices/SliderDE.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"

namespace {

using Bed = modeltest::ControlDeviceBed<CRotaryDE>;
using Frame = devicetest::FakeDaliSubnet::Frame;
using modeltest::Same;

constexpr uint8_t kOwnCommand = Bed::kOwnCommand;
constexpr uint8_t kTarget = 21; // device 10 as a command address
constexpr uint8_t kTargetLevel = 20;

std::vector<CXNode*> Children(const CBaseDaliDE& device)
{
    std::vector<CXNode*> children;
    device.GetChildren(children);
    return children;
}

std::vector<uint32_t> ChildIds(const CBaseDaliDE& device)
{
    std::vector<uint32_t> ids;
    for (CXNode* child : Children(device))
        ids.push_back(child->GetID());
    return ids;
}

// A rotary whose knob (record 1) and push function (record 0) target device 10.
std::unique_ptr<Bed> MakeRotary(uint8_t fadeRate = 6)
{
    auto bed = std::make_unique<Bed>(CRotaryDE::kSubFamilyRotary);
    bed->SetRecord(0, {0x03, 0, kTarget, 31, 0, 0});
    bed->SetRecord(1, {0x03, fadeRate, kTarget, 31, 0, 0});
    return bed;
}

// A knob report, then what the device sends for it (each frame echoed by the line).
std::vector<Frame> Turn(Bed& bed, uint32_t steps, uint32_t direction)
{
    bed.device->ReportControlInput(steps, direction);
    return bed.Run();
}

// The paced frames after the time.
std::vector<Frame> After(Bed& bed, uint64_t ms)
{
    bed.timers.Advance(ms);
    return bed.Run();
}

// ---- Defaults and keys -----------------------------------------------------------------------

TEST(RotaryDETest, DefaultImageHoldsTheClassRecordsAndAResetBringsBackOnlyItsOwnPart)
{
    Bed bed(CRotaryDE::kSubFamilyRotary);
    const std::vector<std::vector<uint8_t>> records = {
        {0x03, 0, 0xFF, 31, 0, 0}, {0x03, 6, 0xFF, 31, 0, 0}, {0x81, 4, 0xFF, 16, 0, 0}, {0x81, 4, 0xFF, 17, 0, 0},
        {0x81, 4, 0xFF, 18, 0, 0}, {0x81, 4, 0xFF, 19, 0, 0}, {0x81, 4, 0xFF, 16, 0, 0}, {0x81, 4, 0xFF, 17, 0, 0},
        {0x81, 4, 0xFF, 18, 0, 0}, {0x81, 4, 0xFF, 19, 0, 0}, {0x03, 0, 0xFF, 31, 0, 0}, {0x85, 0, 0xFF, 1, 0, 0},
        {0x85, 0, 0xFF, 2, 0, 0},
    };
    for (uint32_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(bed.Record(i), records[i]) << "record " << i;
    const std::vector<std::pair<uint32_t, uint8_t>> bytes = {{11, 10},  {12, 0xFF}, {13, 0x81}, {14, 0xFF},
                                                             {15, 6},   {24, 0x00}, {25, 0xFF}, {26, 0x55},
                                                             {27, 0x00}};
    for (const auto& [n, value] : bytes)
        EXPECT_EQ(bed.E2(n), value) << "byte " << n;

    // RESET twice: the records and the control bytes, not the state byte.
    bed.SetRecord(1, {0x00, 9, kTarget, 5, 1, 2});
    bed.SetE2(24, 0x03);
    bed.SetE2(26, 0x10);
    bed.SetE2(11, 0x1F);
    bed.Frame(kOwnCommand, 32);
    EXPECT_EQ(bed.Record(1), (std::vector<uint8_t>{0x00, 9, kTarget, 5, 1, 2}));
    bed.Frame(kOwnCommand, 32);
    EXPECT_EQ(bed.Record(1), records[1]);
    EXPECT_EQ(bed.E2(24), 0x00);
    EXPECT_EQ(bed.E2(26), 0x55);
    EXPECT_EQ(bed.E2(11), 0x1F);
}

TEST(RotaryDETest, TheRotaryHasAPushKeyAndAKnobKeyAndTheInfraRedReceiverOnlyItsIRKeys)
{
    struct Case {
        uint32_t subFamily;
        std::vector<uint32_t> ids;
    };
    const std::vector<uint32_t> irKeys = {6, 7, 8, 9, 10, 11, 12};
    const Case cases[] = {
        {CRotaryDE::kSubFamilyRotary, {0, 1, 6, 7, 8, 9, 10, 11, 12}},
        {CRotaryDE::kSubFamilyIRReceiver, irKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subFamily);
        Bed bed(c.subFamily);
        EXPECT_EQ(ChildIds(*bed.device), c.ids);
        for (const uint32_t id : irKeys)
            EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(bed.Key(id), CBaseDaliDE::kKeyKindWord), CBaseDaliDE::kKeyKindIR);
        if (c.subFamily != CRotaryDE::kSubFamilyRotary)
            continue;
        dalitest::TestKey* push = bed.Key(0);
        dalitest::TestKey* knob = bed.Key(1);
        ASSERT_TRUE(push != nullptr && knob != nullptr);
        EXPECT_EQ(push->Word(CBaseDaliDE::kKeyKindWord), 0u);
        EXPECT_EQ(push->labelText, 204u);
        EXPECT_EQ(push->labelNumber, -1);
        EXPECT_EQ(knob->Word(CBaseDaliDE::kKeyKindWord), 3u);
        EXPECT_EQ(knob->labelText, 1104u);
        EXPECT_EQ(knob->labelNumber, -1);
        // One key with an indicator bit: the push key.
        EXPECT_EQ(bed.device->GetKeyCount16(), 1);
        EXPECT_EQ(push->Word(CBaseDaliDE::kKeyBitWord), 256u);
        EXPECT_EQ(knob->Word(CBaseDaliDE::kKeyBitWord), 0u);
    }
}

// ---- Stand-alone knob codes ----------------------------------------------------------------------

// A keypad key that records what reaches its own KeyUp and what its key engine sends.
class RecordingKnobKey : public CLumivexKey {
public:
    RecordingKnobKey(uint32_t id, const CEntity* info)
        : CLumivexKey(CProductId(CLumivexKey::kSubFamily, 0), id, info)
    {
    }
    uint8_t KeyUp(uint32_t event, uint32_t a, uint32_t b) override
    {
        ownKeyUps.push_back(event);
        return CLumivexKey::KeyUp(event, a, b);
    }
    uint8_t SendKeyHelper(uint32_t /*actionWord*/, uint32_t function, uint32_t value) override
    {
        sent.push_back({function % 3, value});
        return 0;
    }
    struct Sent {
        uint32_t function, value;
        bool operator==(const Sent&) const = default;
    };
    std::vector<uint32_t> ownKeyUps;
    std::vector<Sent> sent;
};

CXNode* MakeRecordingKey(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new RecordingKnobKey(id, info);
}

std::unique_ptr<Bed> MakeRecordingBed(uint32_t subFamily)
{
    auto bed = std::make_unique<Bed>(subFamily, [] {
        GetNodeFactory().RegisterConstructor(CLumivexKey::kSubFamily, &MakeRecordingKey);
    });
    for (CXNode* key : Children(*bed->device)) {
        CBaseDaliDE::SetKeyDataWord(key, CBaseDaliDE::kKeyConditionWord, 0xFFFFFFFF, false);
        CBaseDaliDE::SetKeyDataWord(key, CBaseDaliDE::kKeyModeWord, key->GetID() == 1 ? 10 : 0, false);
    }
    return bed;
}

TEST(RotaryDETest, StandAloneCommandsOneToFourReachTheKnobKeysEngineWithOrWithoutTheFrameFlag)
{
    auto bed = MakeRecordingBed(CRotaryDE::kSubFamilyRotary);
    auto* knob = dynamic_cast<RecordingKnobKey*>(Children(*bed->device).at(1));
    ASSERT_NE(knob, nullptr);
    ASSERT_EQ(knob->GetID(), 1u);
    using Sent = RecordingKnobKey::Sent;
    // The rotary key sends function 1 for the fast codes 1 and 2, function 0
    // for the slow codes 3 and 4, with the code as its value.
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        knob->sent.clear();
        for (uint8_t command = 1; command <= 5; ++command)
            bed->Frame(kOwnCommand, command, flag);
        EXPECT_EQ(knob->sent, (std::vector<Sent>{{1, 1}, {1, 2}, {0, 3}, {0, 4}}));
    }
    // Never through the keypad key's own KeyUp, which hands events to the model.
    EXPECT_TRUE(knob->ownKeyUps.empty());
    // Another device's commands do not reach it.
    knob->sent.clear();
    bed->Frame(kOwnCommand + 2, 1);
    EXPECT_TRUE(knob->sent.empty());
}

TEST(RotaryDETest, TheInfraRedReceiverHasNoKnobKeyForTheKnobCodes)
{
    auto bed = MakeRecordingBed(CRotaryDE::kSubFamilyIRReceiver);
    for (uint8_t command = 1; command <= 4; ++command)
        bed->Frame(kOwnCommand, command, true);
    for (CXNode* key : Children(*bed->device)) {
        auto* k = dynamic_cast<RecordingKnobKey*>(key);
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->sent.empty()) << "key " << key->GetID();
        EXPECT_TRUE(k->ownKeyUps.empty()) << "key " << key->GetID();
    }
}

// ---- The knob in relative mode ---------------------------------------------------------------------

TEST(RotaryDETest, FastTurningStepsTheTargetOnceAStep)
{
    auto bed = MakeRotary();
    bed->device->ReportControlInput(8, 1);
    EXPECT_NE(bed->device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
    EXPECT_EQ(bed->device->GetTurnBits(), CRotaryDE::kTurnFastClockwise);
    EXPECT_TRUE(Same(bed->Run(), {{0x50, kTarget, 3}}));
    EXPECT_EQ(bed->device->GetTurnBits(), 0);

    EXPECT_TRUE(Same(Turn(*bed, 12, 0), {{0x50, kTarget, 4}}));
    // Nothing more until the knob moves again.
    EXPECT_TRUE(After(*bed, 500).empty());
}

TEST(RotaryDETest, SlowTurningSetsTheFadeRateOnceThenDimsEveryHundredMillisecondsUntilTheKnobStops)
{
    // The Part's case: a fade-rate byte of 7 and a step count of 2.
    auto bed = MakeRotary(7);
    EXPECT_TRUE(Same(Turn(*bed, 2, 1), {{0x50, 0xA3, 5}, {0xD0, kTarget, 47}}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(After(*bed, 99).empty());
        EXPECT_TRUE(Same(After(*bed, 1), {{0xD0, kTarget, 1}}));
    }
    // A further slow report while turning: the rate is the one sent.
    EXPECT_TRUE(Turn(*bed, 2, 1).empty());

    bed->device->ReportControlInput(0, 0);
    EXPECT_EQ(bed->device->GetTurnBits(), 0);
    EXPECT_EQ(bed->device->GetLevelRegister(), 0);
    EXPECT_TRUE(After(*bed, 300).empty());

    // Anticlockwise after the stop: the rate goes again, then DOWN.
    EXPECT_TRUE(Same(Turn(*bed, 4, 0), {{0x50, 0xA3, 6}, {0xD0, kTarget, 47}}));
    EXPECT_TRUE(Same(After(*bed, 100), {{0xD0, kTarget, 2}}));
}

TEST(RotaryDETest, AFastReportWhileTurningSlowlyLeavesThePacedFramesToTheStop)
{
    auto bed = MakeRotary(7);
    Turn(*bed, 2, 1);
    EXPECT_TRUE(Turn(*bed, 9, 1).empty());
    EXPECT_TRUE(Same(After(*bed, 100), {{0xD0, kTarget, 1}}));
    bed->device->ReportControlInput(0, 0);
    EXPECT_TRUE(After(*bed, 300).empty());
}

TEST(RotaryDETest, TheFadeRateOfSlowTurningIsLoweredForSlowerTurning)
{
    struct Case {
        uint8_t rate;
        uint32_t steps;
        int sent; // -1: no fade rate goes
    };
    const Case cases[] = {
        {7, 6, 7}, {7, 5, 7}, {7, 4, 6}, {7, 3, 6}, {7, 1, 5}, {15, 2, 13}, {16, 2, 16}, {40, 1, 40},
        // Lowering stops at 1: 0 or a wrap to 255 would be no rate, or the slowest.
        {2, 2, 1}, {1, 2, 1}, {1, 4, 1},
        // A rate of 0 is the one the register holds at the start.
        {0, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << unsigned{c.rate} << " steps " << c.steps);
        auto bed = MakeRotary(c.rate);
        const std::vector<Frame> sent = Turn(*bed, c.steps, 1);
        if (c.sent < 0)
            EXPECT_TRUE(sent.empty());
        else
            EXPECT_TRUE(Same(sent, {{0x50, 0xA3, static_cast<uint16_t>(c.sent)}, {0xD0, kTarget, 47}}));
    }
}

TEST(RotaryDETest, TheKnobActsOnlyOnATargetThatIsOnUnlessItsRecordOrControlByteSaysOtherwise)
{
    struct Case {
        const char* what;
        uint8_t kind;
        uint8_t control;
        bool targetOff;
        bool disabled;
        std::vector<Frame> sent;
    };
    const Case cases[] = {
        {"target on", 0x03, 0, false, false, {{0x50, kTarget, 3}}},
        {"target off", 0x03, 0, true, false, {}},
        {"target off, own-address record", 0x13, 0, true, false, {{0x50, kTarget, 3}}},
        // Byte 24 bit 1: frame C as it stands (STEP UP of the first turn) as a level.
        {"target off, repeat the last level", 0x03, 2, true, false, {{0x50, kTargetLevel, 3}}},
        {"input disabled", 0x03, 0, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bed = MakeRotary();
        Turn(*bed, 8, 1);
        if (c.targetOff)
            bed->Frame(kTarget, 0); // OFF from another controller
        bed->SetE2(32 + 6, c.kind);
        bed->SetE2(CRotaryDE::kE2Control, c.control);
        if (c.disabled)
            bed->Frame(0xFF, 0x8A, true); // "Disable Infra Red (Temporary)" of inputs 0-5
        EXPECT_TRUE(Same(Turn(*bed, 8, 1), c.sent));
        EXPECT_EQ(bed->device->GetTurnBits(), 0);
    }
}

// ---- The knob in absolute mode -------------------------------------------------------------------

TEST(RotaryDETest, AbsoluteModeAsksTheLevelFirstAndAgainAfterAnotherSenderChangedTheTarget)
{
    constexpr uint8_t kLevelAddress = 0x2B; // device 21, as a command address
    auto bed = MakeRotary();
    bed->SetE2(CRotaryDE::kE2Control, 0x01);
    bed->SetE2(CRotaryDE::kE2LevelAddress, kLevelAddress);
    bed->SetE2(CRotaryDE::kE2LowestLevel, 0x55);

    // The query, then the level with the next transmit step.
    EXPECT_TRUE(Same(Turn(*bed, 3, 1), {{0x50, kLevelAddress, 160}, {0x50, kTargetLevel, 0x55}}));
    EXPECT_TRUE(Same(Turn(*bed, 3, 1), {{0x50, kTargetLevel, 0x55}}));
    // The knob stops: absolute mode keeps the level known.
    bed->device->ReportControlInput(0, 0);
    EXPECT_EQ(bed->device->GetLevelRegister(), 1);
    EXPECT_TRUE(Same(Turn(*bed, 12, 0), {{0x50, kTargetLevel, 0x55}}));

    // Another controller sets the push function's target.
    bed->Frame(kTargetLevel, 100);
    EXPECT_EQ(bed->device->GetLevelRegister(), 0);
    EXPECT_TRUE(Same(Turn(*bed, 3, 1), {{0x50, kLevelAddress, 160}, {0x50, kTargetLevel, 0x55}}));
}

TEST(RotaryDETest, AbsoluteModeAskingItsOwnTargetAsksOnceAndWithoutALevelAddressSendsAtOnce)
{
    struct Case {
        const char* what;
        uint8_t levelAddress;
        std::vector<Frame> first;
    };
    const Case cases[] = {
        // The echo of the rotary's own query is no level change by another sender.
        {"the target itself", kTarget, {{0x50, kTarget, 160}, {0x50, kTargetLevel, 0x55}}},
        {"no level address", 0xFF, {{0x50, kTargetLevel, 0x55}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bed = MakeRotary();
        bed->SetE2(CRotaryDE::kE2Control, 0x01);
        bed->SetE2(CRotaryDE::kE2LevelAddress, c.levelAddress);
        EXPECT_TRUE(Same(Turn(*bed, 3, 1), c.first));
        EXPECT_TRUE(Same(Turn(*bed, 3, 1), {{0x50, kTargetLevel, 0x55}}));
    }
}

TEST(RotaryDETest, AddToGroupAfterPhysicalSelectionChangesNothingOnARotary)
{
    auto bed = MakeRotary();
    std::vector<std::vector<uint8_t>> before;
    for (uint32_t i = 0; i < 13; ++i)
        before.push_back(bed->Record(i));
    bed->Frame(0xBD, 0);
    Turn(*bed, 8, 1);
    bed->Frame(kOwnCommand, 0x63);
    bed->Frame(0xF9, 0x63, true);
    EXPECT_EQ(bed->device->model.GetSelectionMask(), 0);
    for (uint32_t i = 0; i < 13; ++i)
        EXPECT_EQ(bed->Record(i), before[i]) << "record " << i;
}

// ---- Input events ------------------------------------------------------------------------------------

TEST(RotaryDETest, ThePushKeyTogglesItsTargetAndTheRotaryIgnoresEveryOtherEventCode)
{
    auto bed = MakeRotary();
    // Off is the DTR value (OFF), on is GO TO SCENE 15: going off keeps the level as scene 15.
    bed->device->StopKeyTimer(0, false);
    EXPECT_TRUE(Same(bed->Run(), {{0xD0, kTarget, 33}, {0xD0, kTarget, 79}, {0x50, kTarget, 0}}));
    bed->device->StopKeyTimer(0, false);
    EXPECT_TRUE(Same(bed->Run(), {{0x50, kTarget, 31}}));

    // Group dimming and the special functions are the sensor's and the slider's.
    for (const uint8_t code : {13, 32, 49, 26, 30, 131}) {
        SCOPED_TRACE(unsigned{code});
        bed->device->StopKeyTimer(code, false);
        EXPECT_TRUE(bed->Run().empty());
        bed->device->ExecuteKeyActionEx(code);
        EXPECT_TRUE(bed->Run().empty());
        EXPECT_TRUE(After(*bed, 300).empty());
        EXPECT_EQ(bed->device->model.GetCommissioningState(), 0);
    }
}

// ---- The LCD panel and the registrations -------------------------------------------------------------

TEST(RotaryDETest, TheLcdPanelKeepsItsImageWhateverItsLineCarries)
{
    modeltest::ControlDeviceBed<C617DE> bed(4);
    EXPECT_EQ(bed.device->GetE2Size(), 256u);
    for (uint32_t n = 11; n <= 14; ++n)
        EXPECT_EQ(bed.E2(n), 0) << "byte " << n;
    bed.SetE2(20, 0x55);
    const uint8_t own = modeltest::ControlDeviceBed<C617DE>::kOwnCommand;
    // RESET twice, a memory write and a search with PROGRAM SHORT ADDRESS.
    const std::vector<std::tuple<uint8_t, uint8_t, bool>> frames = {
        {own, 32, false},   {own, 32, false},   {0xA3, 20, false}, {own, 132, true},
        {0xC3, 0x42, true}, {0xA3, 0xFF, false}, {0xB7, 0x0B, true}};
    for (const auto& [address, data, flag] : frames)
        bed.Frame(address, data, flag);
    EXPECT_EQ(bed.E2(20), 0x55);
    EXPECT_EQ(bed.E2(CBaseDaliDE::kE2ShortAddress), modeltest::ControlDeviceBed<C617DE>::kId);
    EXPECT_FALSE(bed.device->ServiceTimer());
}

TEST(RotaryDETest, EachClassIsRegisteredForTheSubFamiliesTheFactoryNamesForIt)
{
    dalitest::RegisterDaliProducts();
    modeltest::RegisterControlProducts({4, 97, 98, 99, 128});
    CNodeFactory& factory = GetNodeFactory();
    RegisterRotaryDENodeClass(factory);
    RegisterSliderDENodeClass(factory);
    RegisterC617DENodeClass(factory);
    struct Case {
        uint32_t subFamily;
        bool (*is)(CXNode*);
    };
    const Case cases[] = {
        {4, [](CXNode* n) { return dynamic_cast<C617DE*>(n) != nullptr; }},
        {97, [](CXNode* n) { return dynamic_cast<CRotaryDE*>(n) != nullptr; }},
        {128, [](CXNode* n) { return dynamic_cast<CRotaryDE*>(n) != nullptr; }},
        {98, [](CXNode* n) { return dynamic_cast<CSliderDE*>(n) != nullptr; }},
        {99, [](CXNode* n) { return dynamic_cast<CSliderDE*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subFamily);
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(c.subFamily, 3, false));
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(c.is(node.get()));
        EXPECT_EQ(node->GetSubFamily(), c.subFamily);
    }
}

} // namespace
