// The Ravik panel: its keys and the remote keys after them, the default
// records with the group toggles of records 4-7, memory defaults and reset,
// the input events from record 11 on, the common per-input step with the
// disable split at record 11, fade programming with its own fade table and
// without the indicator word, and the five-step scene programming.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/LumivexKey.h"
#include "devices/RavikDE.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"

using modeltest::KeyRow;
using modeltest::PanelBed;
using modeltest::Rec;

namespace {

constexpr uint32_t kId = modeltest::PanelTest<CRavikDE>::kId;
constexpr uint8_t kOwnCommand = 2 * kId + 1;
constexpr uint32_t kSubFamily = 129;


// The defaults of records 0-17.
const std::vector<Rec> kDefaults = {
    {0x81, 4, 255, 16, 0, 0}, {0x81, 4, 255, 17, 0, 0}, {0x81, 4, 255, 18, 0, 0}, {0x81, 4, 255, 19, 0, 0},
    {0x03, 0, 0x81, 5, 0, 0}, {0x03, 0, 0x83, 5, 0, 0}, {0x03, 0, 0x85, 5, 0, 0}, {0x03, 0, 0x87, 5, 0, 0},
    {0x85, 0, 255, 1, 0, 0},  {0x85, 0, 255, 2, 0, 0},  {0x00, 4, 255, 0, 0, 0},  {0x81, 4, 255, 16, 0, 0},
    {0x81, 4, 255, 17, 0, 0}, {0x81, 4, 255, 18, 0, 0}, {0x81, 4, 255, 19, 0, 0}, {0x03, 0, 255, 31, 0, 0},
    {0x85, 0, 255, 1, 0, 0},  {0x85, 0, 255, 2, 0, 0},
};

using Sent = PanelBed::Sent;

class RavikDETest : public modeltest::PanelTest<CRavikDE> {
protected:
    CRavikDE* Make(bool createChildren = true) { return PanelTest::Make(kSubFamily, createChildren); }
};

// ---- Keys and defaults -------------------------------------------------------------------------

TEST_F(RavikDETest, ElevenKeysThenTheSevenRemoteKeys)
{
    Make();
    constexpr uint32_t scene = CRavikDE::kSceneKey;
    std::vector<KeyRow> keys;
    for (uint32_t i = 0; i < 8; ++i)
        keys.push_back({i, scene, static_cast<int32_t>(i) + 1});
    keys.push_back({8, CRavikDE::kUpKey, 0});
    keys.push_back({9, CRavikDE::kDownKey, 0});
    keys.push_back({10, scene, 0});
    EXPECT_EQ(modeltest::PanelKeyRows(*device, CRavikDE::kIRKeyBase), keys);
    EXPECT_EQ(device->GetKeyCount16(), 11);
    for (const KeyRow& k : keys) {
        const CXNode* key = device->GetChild(k.id);
        EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(key, CBaseDaliDE::kKeyKindWord), 0u) << k.id;
        EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(key, CBaseDaliDE::kKeyBitWord), 256u << k.id) << k.id;
    }
    for (uint32_t id = 11; id <= 17; ++id) {
        const CXNode* key = device->GetChild(id);
        ASSERT_NE(key, nullptr) << "remote key " << id;
        EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(key, CBaseDaliDE::kKeyKindWord), CBaseDaliDE::kKeyKindIR);
    }
    EXPECT_EQ(device->GetChildCount(), 18u);
    EXPECT_FALSE(device->IsPanelDevice());
}

TEST_F(RavikDETest, DefaultsGiveEveryRecordAndRecordsFourToSevenToggleGroupsZeroToThree)
{
    Make();
    for (uint32_t i = 0; i < CRavikDE::kRecordCount; ++i)
        EXPECT_EQ(Record(i), kDefaults[i]) << "record " << i;
    EXPECT_EQ(E2(CBaseDaliDE::kE2State), 10);
    EXPECT_EQ(E2(CBaseDaliDE::kE2IRFilter), 255);
    EXPECT_EQ(E2(CBaseDaliDE::kE2Enable), 255);
    EXPECT_EQ(E2(CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(E2(CRavikDE::kE2ResetByte), 255);
}

TEST_F(RavikDETest, ResetTwiceRestoresTheRecordsTheirGroupsAndByteSixteenButNotTheStateByte)
{
    Make();
    SetE2(CBaseDaliDE::kE2State, 3);
    SetE2(CRavikDE::kE2ResetByte, 0);
    SetE2(CBaseDaliDE::kE2EventAddress, 0x91);
    for (const uint32_t i : {5u, 17u})
        for (uint32_t n = 0; n < 6; ++n)
            SetE2(CRavikDE::kRecordBase + 6 * i + n, 0x55);
    Frame(kOwnCommand, 32);
    EXPECT_EQ(Record(5).kind, 0x55);
    Frame(kOwnCommand, 32);
    EXPECT_EQ(Record(5), kDefaults[5]);
    EXPECT_EQ(Record(17), kDefaults[17]);
    EXPECT_EQ(E2(CRavikDE::kE2ResetByte), 255);
    EXPECT_EQ(E2(CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(E2(CBaseDaliDE::kE2State), 3);
}

TEST_F(RavikDETest, GroupLearningReloadsTheSelectedHalfWithTheGroupButNothingSelectsIt)
{
    Make();
    // ADD TO GROUP 2 addressed to the panel: no selection mask, no change.
    Frame(kOwnCommand, 0x62);
    EXPECT_EQ(Record(11), kDefaults[11]);
    EXPECT_EQ(device->model.GetSelectionMask(), 0);

    struct Case {
        uint8_t mask;
        bool keys;   // records 0-10
        bool remote; // records 11-17
    };
    const Case cases[] = {{0x01, true, false}, {0x80, false, true}, {0x81, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.mask});
        Make();
        device->model.SetSelectionMask(c.mask);
        device->LearnGroup(device->model, 2);
        for (uint32_t i = 0; i < CRavikDE::kRecordCount; ++i) {
            Rec expected = kDefaults[i];
            if (i < 11 ? c.keys : c.remote) {
                expected.address = 0x85;
                expected.groupsLow = 0x04;
            }
            EXPECT_EQ(Record(i), expected) << "record " << i;
        }
    }
}

TEST_F(RavikDETest, TheFactoryBuildsThePanelForItsSubFamilyOnly)
{
    CNodeFactory& factory = GetNodeFactory();
    RegisterRavikDENodeClass(factory);
    for (const uint32_t sub : {128u, 129u, 130u}) {
        SCOPED_TRACE(sub);
        PanelBed::ProductFor(sub);
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(sub, 3, false));
        EXPECT_EQ(dynamic_cast<CRavikDE*>(node.get()) != nullptr, sub == kSubFamily);
    }
}

// ---- Key presses and input events ------------------------------------------------------------------

TEST_F(RavikDETest, AGroupToggleSendsOffFirstAndRecallMaxOnceItsOffWasSeen)
{
    struct Case {
        const char* what;
        bool hold;
    };
    const Case cases[] = {{"press", false}, {"hold", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        auto act = [&]() {
            if (c.hold)
                device->ExecuteKeyActionEx(4);
            else
                device->StopKeyTimer(4, false);
            // The frame comes back from the line: the panel sees its own OFF.
            return bed.Transmit(*device);
        };
        EXPECT_EQ(act(), (std::vector<Sent>{{0x81, 0, false, false}}));
        EXPECT_EQ(act(), (std::vector<Sent>{{0x81, 5, false, false}}));
        // An OFF from another sender counts too.
        Frame(0x81, 0);
        EXPECT_EQ(act(), (std::vector<Sent>{{0x81, 5, false, false}}));
    }
}

TEST_F(RavikDETest, InputEventsArriveFromRecordElevenOn)
{
    Make();
    // Event 0 is record 11: GO TO SCENE 0 with its fade.
    device->ProcessInputEvent(0);
    EXPECT_EQ(bed.Transmit(*device),
              (std::vector<Sent>{{0xA3, 4, false, false}, {0xFF, 46, true, false}, {0xFF, 16, false, false}}));
    // Event 20 is code 31, a special code that does nothing without a hold;
    // event 21 is code 32, group dimming of group 0 from memory byte 13.
    device->ProcessInputEvent(20);
    EXPECT_TRUE(bed.Transmit(*device).empty());
    device->ProcessInputEvent(21);
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0x81, 8, false, false}}));
}

// ---- The per-input step ---------------------------------------------------------------------------

TEST_F(RavikDETest, TheDisableCommandsSplitAtRecordElevenAndTheSensorCommandsDoNothing)
{
    Make();
    constexpr uint32_t all = 0x3FFFF;
    constexpr uint32_t keys = 0x7FF; // records 0-10
    ASSERT_EQ(Accepted(), all);
    struct Case {
        uint8_t command;
        uint32_t accepted;
    };
    const Case cases[] = {
        {0x8A, all & ~keys}, {0x8B, all}, {0x8C, keys}, {0x8D, all}, {0x8E, 0}, {0x8F, all},
        {0x30, all},         {0x32, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.command});
        Frame(0xFF, c.command, true);
        EXPECT_EQ(Accepted(), c.accepted);
    }

    // On record 12's own target only: 0x8A leaves it, 0x8C disables it, 0x8D enables it.
    Make();
    SetE2(CRavikDE::kRecordBase + 6 * 12 + 2, 0x23);
    Frame(0x23, 0x8A, true);
    EXPECT_TRUE(device->ExecuteKeyAction(12));
    Frame(0x23, 0x8C, true);
    EXPECT_FALSE(device->ExecuteKeyAction(12));
    EXPECT_TRUE(device->ExecuteKeyAction(13)) << "another target";
    Frame(0x23, 0x8D, true);
    EXPECT_TRUE(device->ExecuteKeyAction(12));
}

TEST_F(RavikDETest, TheRecordsOwnFrameSetsNoOwnFrameBit)
{
    Make();
    Frame(0xFF, 16);
    EXPECT_FALSE(device->model.GetStateBit(CDaliControlModel::kSetOwn, 0));
    EXPECT_FALSE(device->model.GetStateBit(CDaliControlModel::kSetOwn, 11));
    // The off bit is followed as by every control device.
    Frame(0xFF, 0);
    EXPECT_TRUE(device->model.GetStateBit(CDaliControlModel::kSetOff, 0));
}

TEST_F(RavikDETest, ADirectLevelToThePanelAfterTheSameDTRIsTheIndicatorWord)
{
    Make();
    constexpr uint8_t ownLevel = 2 * kId;
    Frame(0xA3, 0x07);
    Frame(ownLevel, 0x07);
    EXPECT_EQ(device->model.GetIndicatorWord(), 0x0707);
    // A level without a DTR frame just before it changes only the low byte.
    Frame(0xFF, 0x00);
    Frame(ownLevel, 0x05);
    EXPECT_EQ(device->model.GetIndicatorWord(), 0x0705);
}

// ---- Fade programming -------------------------------------------------------------------------------

TEST_F(RavikDETest, FadeProgrammingProgramsTheRemoteRecordElevenOnAndLeavesTheIndicatorWord)
{
    Make();
    device->model.SetIndicatorWord(0x0102);
    EnterFadeProgramming();
    EXPECT_EQ(device->model.GetFadeSelection(), 255);

    // Record 2 selects (selection 2: fade code 8), record 1 takes it, and record 12 too.
    device->StopKeyTimer(2, false);
    EXPECT_EQ(device->model.GetFadeSelection(), 2);
    EXPECT_EQ(Record(1), kDefaults[1]) << "selecting programs nothing";
    device->StopKeyTimer(1, false);
    EXPECT_TRUE(bed.Transmit(*device).empty());
    EXPECT_EQ(Record(1), (Rec{0x81, 8, 255, 17, 0, 0}));
    EXPECT_EQ(Record(12), (Rec{0x81, 8, 255, 17, 0, 0}));
    EXPECT_EQ(Record(13), kDefaults[13]);
    EXPECT_EQ(device->model.GetIndicatorWord(), 0x0102);

    // A record that is neither a scene nor data 0 ends programming; the indicator word stays as it is now.
    device->model.SetIndicatorWord(0x0304);
    device->StopKeyTimer(5, false);
    EXPECT_FALSE(device->model.IsFadeProgramming());
    EXPECT_EQ(Record(5), kDefaults[5]);
    EXPECT_EQ(device->model.GetIndicatorWord(), 0x0304);
}

TEST_F(RavikDETest, EachSelectionGivesThePanelsOwnFadeCode)
{
    const uint8_t codes[] = {4, 6, 8, 10, 1, 2, 5, 15, 12, 14, 0, 7, 9, 11, 13, 11, 11};
    for (uint32_t selection = 0; selection < std::size(codes); ++selection) {
        SCOPED_TRACE(selection);
        Make();
        EnterFadeProgramming();
        device->StopKeyTimer(selection, false);
        // Record 0 is a scene record: it takes the fade.
        device->StopKeyTimer(0, false);
        EXPECT_EQ(Record(0).value, codes[selection]);
        EXPECT_EQ(Record(11).value, codes[selection]);
    }
}

// ---- Scene programming --------------------------------------------------------------------------

TEST_F(RavikDETest, SceneProgrammingStoresScenesZeroToThreeAndFifteenOnTheTargetOfItsSpecialCode)
{
    struct Case {
        uint8_t code;
        uint8_t target;
    };
    const Case cases[] = {{131, 0x95}, {132, 0x23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.code});
        Make();
        SetE2(CRavikDE::kE2SceneTarget, 0x95);
        SetE2(34, 0x23);
        device->ProcessInputEvent((c.code | CBaseDaliDE::kPressBit) - CRavikDE::kEventCodeOffset);
        const uint8_t levels[] = {254, 243, 229, 203, 254};
        const uint8_t scenes[] = {0, 1, 2, 3, 15};
        std::vector<Sent> expected;
        for (size_t n = 0; n < 5; ++n) {
            expected.push_back({0xA3, levels[n], false, false});
            expected.push_back({c.target, static_cast<uint8_t>(64 + scenes[n]), true, false});
        }
        EXPECT_EQ(bed.Transmit(*device, 40), expected);
        EXPECT_TRUE(device->model.IsSceneProgrammingDone());
    }
}

} // namespace
