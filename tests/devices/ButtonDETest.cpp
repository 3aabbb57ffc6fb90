// The push-button panels: their keys by sub-family, the default input
// records of the six layouts found by the model number in memory byte 16,
// their memory defaults and reset, the bytes they keep from protected writes
// and from the design, and the document member of their keys.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/ButtonDE.h"
#include "devices/LumivexKey.h"
#include "model/NodeData.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"

using modeltest::KeyRow;
using modeltest::PanelBed;
using modeltest::Rec;

namespace {

constexpr uint32_t kId = modeltest::PanelTest<CButtonDE>::kId;
// An odd address byte makes the frame a command to this panel; the even one below it would carry a
// direct level.
constexpr uint8_t kOwnCommand = 2 * kId + 1;



// Tests call Make with a sub-family, which sets up the panel behind device, and then use SetE2, E2
// and Record for its memory. Frames go in through Frame, and bed.Transmit returns what the panel
// has sent since.
class ButtonDETest : public modeltest::PanelTest<CButtonDE> {
protected:
    // The panel's keys (ids below 8) as rows, in id order.
    std::vector<KeyRow> PanelKeys() const
    {
        return modeltest::PanelKeyRows(*device, CButtonDE::kIRKeyBase);
    }
};

// ---- Keys -------------------------------------------------------------------------------------

TEST_F(ButtonDETest, EachSubFamilyGetsItsKeysThenTheSevenRemoteKeys)
{
    // In a row the first number is the key's id and the last is the number on its label, with -1
    // for keys that have none. Up and down keys are the ones without a number here.
    constexpr uint32_t scene = CButtonDE::kSceneKey;
    constexpr uint32_t up = CButtonDE::kUpKey;
    constexpr uint32_t down = CButtonDE::kDownKey;
    const std::vector<KeyRow> fourScenes = {{0, scene, 1}, {1, scene, 2}, {2, scene, 3}, {3, scene, 4}};
    // Works on a copy of the four scene rows, so one case cannot change the rows of another.
    auto with = [&fourScenes](std::vector<KeyRow> more) {
        std::vector<KeyRow> rows = fourScenes;
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    struct Case {
        uint32_t subFamily;
        std::vector<KeyRow> keys;
    };
    const Case cases[] = {
        {100, {{0, scene, 1}, {3, scene, 0}}},
        {106, {{0, scene, 1}, {3, scene, 0}}},
        {101, {{0, up, -1}, {3, down, -1}}},
        {107, {{0, up, -1}, {3, down, -1}}},
        {103, with({{4, scene, 0}})},
        {104, with({{4, scene, 0}, {5, up, -1}, {6, down, -1}})},
        {110, with({{4, scene, 0}, {5, up, -1}, {6, down, -1}})},
        {105, with({{4, scene, 0}, {5, scene, 5}, {6, scene, 6}, {7, scene, 7}})},
        {112, fourScenes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subFamily);
        Make(c.subFamily);
        EXPECT_EQ(PanelKeys(), c.keys);
        // The 16-bit key count is the same constant for every sub-family, however many panel keys
        // were made, so it cannot be used to count children.
        EXPECT_EQ(device->GetKeyCount16(), CButtonDE::kKeyCount);
        for (uint32_t id = 8; id <= 14; ++id) {
            const CXNode* key = device->GetChild(id);
            ASSERT_NE(key, nullptr) << "remote key " << id;
            EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(key, CBaseDaliDE::kKeyKindWord), CBaseDaliDE::kKeyKindIR);
        }
        // The total rules out extra keys that the two id ranges above would miss.
        EXPECT_EQ(device->GetChildCount(), c.keys.size() + 7);
        // Panel keys are made in the plain kind.
        for (const KeyRow& k : c.keys)
            EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(device->GetChild(k.id), CBaseDaliDE::kKeyKindWord), 0u);
    }
}

TEST_F(ButtonDETest, TheOptionPanelMakesAKeyForEachOptionBit)
{
    Make(113, false);
    // The option byte is set before CreateChildren, which reads it to choose the keys. 0x05 has
    // bits 0 and 2 set, so keys 0 and 2 are made and labelled 1 and 3, one above the bit number.
    SetE2(CBaseDaliDE::kE2PanelOption, 0x05);
    device->CreateChildren();
    EXPECT_EQ(PanelKeys(), (std::vector<KeyRow>{{0, CButtonDE::kSceneKey, 1}, {2, CButtonDE::kSceneKey, 3}}));

    // A design that brings its keys keeps them.
    SetE2(CBaseDaliDE::kE2PanelOption, 0xFF);
    device->CreateChildren();
    EXPECT_EQ(PanelKeys().size(), 2u);
}

// ---- Memory defaults ----------------------------------------------------------------------------

TEST_F(ButtonDETest, DefaultsWriteTheModelNumberAndTheDeviceBytes)
{
    Make(104);
    EXPECT_EQ(E2(CButtonDE::kE2ModelNumber), CBaseDaliDE::GetModelNumber(104));
    // Guards the line above, which would also hold if the model number were unknown and both sides
    // were 0.
    EXPECT_NE(E2(CButtonDE::kE2ModelNumber), 0);
    EXPECT_EQ(E2(CBaseDaliDE::kE2State), 10);
    EXPECT_EQ(E2(CBaseDaliDE::kE2IRFilter), 255);
    EXPECT_EQ(E2(CBaseDaliDE::kE2Enable), 255);
    EXPECT_EQ(E2(CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(E2(CBaseDaliDE::kE2ShortAddress), kId);
    // The option bits are the device's own: the defaults leave them.
    EXPECT_EQ(E2(CBaseDaliDE::kE2PanelOption), 0xFF);
    // The two series share their layouts' model numbers.
    for (uint32_t sub = 100; sub <= 105; ++sub)
        EXPECT_EQ(CBaseDaliDE::GetModelNumber(sub), CBaseDaliDE::GetModelNumber(sub + 6)) << sub;
}

TEST_F(ButtonDETest, TheFirstLayoutGivesToggleAndDimRecordsTheirSecondValues)
{
    Make(100);
    // The first column is the record's kind, the second its value and the fourth its data. Dim
    // records 5 and 6 have the value 2 here, while dim records 13 and 14, of the same kind and
    // data, have 0.
    const Rec expected[] = {
        {6, 1, 255, 5, 0, 0},   {129, 4, 255, 17, 0, 0}, {129, 4, 255, 18, 0, 0}, {6, 2, 255, 0, 0, 0},
        {0, 4, 255, 0, 0, 0},   {133, 2, 255, 1, 0, 0},  {133, 2, 255, 2, 0, 0},  {0, 4, 255, 5, 0, 0},
        {129, 4, 255, 16, 0, 0}, {129, 4, 255, 17, 0, 0}, {129, 4, 255, 18, 0, 0}, {129, 4, 255, 19, 0, 0},
        {3, 0, 255, 31, 0, 0},  {133, 0, 255, 1, 0, 0},  {133, 0, 255, 2, 0, 0},
    };
    for (uint32_t i = 0; i < CButtonDE::kRecordCount; ++i)
        EXPECT_EQ(Record(i), expected[i]) << "record " << i;
}

TEST_F(ButtonDETest, EachLayoutRowGivesRecordsZeroToSevenAndPanelsWithoutOneTheCommonTable)
{
    // Only kind and data are compared for records 0 to 7, as these are what tells the layout rows
    // apart.
    struct KD {
        uint8_t kind, data;
    };
    struct Case {
        uint32_t subFamily;
        KD records[8];
    };
    const Case cases[] = {
        {101, {{133, 1}, {129, 17}, {129, 18}, {133, 2}, {0, 0}, {133, 1}, {133, 2}, {0, 5}}},
        {102, {{0, 5}, {129, 17}, {129, 18}, {0, 0}, {0, 0}, {133, 1}, {133, 2}, {0, 5}}},
        {109, {{129, 16}, {129, 17}, {129, 18}, {129, 19}, {0, 0}, {133, 1}, {133, 2}, {0, 5}}},
        {104, {{129, 16}, {129, 17}, {129, 18}, {129, 19}, {0, 0}, {133, 1}, {133, 2}, {0, 5}}},
        {111, {{129, 16}, {129, 17}, {129, 18}, {129, 19}, {0, 0}, {129, 20}, {129, 21}, {129, 22}}},
        // Without a layout: the common table, in which record 4 is plain OFF.
        {112, {{129, 16}, {129, 17}, {129, 18}, {129, 19}, {0, 0}, {129, 20}, {129, 21}, {129, 22}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subFamily);
        Make(c.subFamily);
        for (uint32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(Record(i).kind, c.records[i].kind) << "record " << i;
            EXPECT_EQ(Record(i).data, c.records[i].data) << "record " << i;
        }
        // Dim records outside the first layout carry no second value.
        EXPECT_EQ(Record(13), (Rec{133, 0, 255, 1, 0, 0}));
        // Records 8-11 are the scene records of keys 0-3.
        for (uint32_t i = 8; i < 12; ++i)
            EXPECT_EQ(Record(i), (Rec{129, 4, 255, static_cast<uint8_t>(16 + i - 8), 0, 0})) << "record " << i;
    }
}

TEST_F(ButtonDETest, ResetFollowsTheModelNumberInTheImageAndLeavesTheStateByte)
{
    // This panel has no layout of its own, so the records of the first layout can appear after the
    // reset only if the model number is read from the image and not taken from the sub-family.
    Make(112);
    // The image now says the panel is of the last layout.
    SetE2(CButtonDE::kE2ModelNumber, static_cast<uint8_t>(CBaseDaliDE::GetModelNumber(100)));
    SetE2(CBaseDaliDE::kE2State, 3);
    SetE2(CBaseDaliDE::kE2EventAddress, 0x91);
    // The first and the last of the fifteen records are spoiled, so the reset must rewrite the
    // whole table. Record 14 starts 6 * 14 = 84 bytes after the base.
    SetE2(CButtonDE::kRecordBase, 0x55);
    SetE2(CButtonDE::kRecordBase + 6 * 14, 0);
    Frame(kOwnCommand, 32);
    EXPECT_EQ(Record(0).kind, 0x55) << "one RESET changes nothing";
    // DALI accepts RESET, command 32, only when it is received twice, so this second frame is the
    // one that acts. The state byte keeps its 3, although the defaults for a new panel write 10.
    Frame(kOwnCommand, 32);
    EXPECT_EQ(Record(0), (Rec{6, 1, 255, 5, 0, 0}));
    EXPECT_EQ(Record(3), (Rec{6, 2, 255, 0, 0, 0}));
    EXPECT_EQ(Record(14), (Rec{133, 0, 255, 2, 0, 0}));
    EXPECT_EQ(E2(CButtonDE::kE2ModelNumber), CBaseDaliDE::GetModelNumber(100));
    EXPECT_EQ(E2(CBaseDaliDE::kE2State), 3);
    EXPECT_EQ(E2(CBaseDaliDE::kE2EventAddress), 129);
}

// ---- Bytes the panel keeps --------------------------------------------------------------------

TEST_F(ButtonDETest, ProtectedWritesSkipTheModelNumberAndOptionBytes)
{
    Make(103);
    SetE2(CBaseDaliDE::kE2Options, 1);
    const uint8_t model = E2(CButtonDE::kE2ModelNumber);
    // Loads the DTR with the start address. Each 0xC3 frame then offers its data to the byte the
    // DTR points at and moves the DTR on by one.
    Frame(0xA3, 16);
    Frame(kOwnCommand, 132, true);
    Frame(0xC3, 0x11, true);
    Frame(0xC3, 0x22, true);
    Frame(0xC3, 0x33, true);
    EXPECT_EQ(E2(16), model);
    EXPECT_EQ(E2(17), 0xFF);
    EXPECT_EQ(E2(18), 0x33);
    // The address also moves on over the skipped bytes: three frames take it from 16 to 19. If it
    // stopped at a kept byte, 0x33 would not land in byte 18.
    EXPECT_EQ(device->model.GetDTR(), 19);

    // Unprotected, the same frames write.
    SetE2(CBaseDaliDE::kE2Options, 0);
    Frame(0xA3, 16);
    Frame(kOwnCommand, 132, true);
    Frame(0xC3, 0x11, true);
    Frame(0xC3, 0x22, true);
    EXPECT_EQ(E2(16), 0x11);
    EXPECT_EQ(E2(17), 0x22);
}

TEST_F(ButtonDETest, TheOptionBitsReadFromThePanelReplaceTheDesignsButTheRecordsDoNot)
{
    Make(113);
    ASSERT_TRUE(device->HasShadowImage());
    // The result is true for both bytes because both differ. The option byte is then copied into
    // the image, while the record byte keeps the design's value and is just reported.
    EXPECT_TRUE(device->CheckMapByte(CBaseDaliDE::kE2PanelOption, 0x0F));
    EXPECT_EQ(E2(CBaseDaliDE::kE2PanelOption), 0x0F);
    const uint8_t kind = E2(CButtonDE::kRecordBase);
    EXPECT_TRUE(device->CheckMapByte(CButtonDE::kRecordBase, 0x07));
    EXPECT_EQ(E2(CButtonDE::kRecordBase), kind);
}

// ---- The design document ----------------------------------------------------------------------

TEST_F(ButtonDETest, TheDocumentKeepsTheKeysUnderKeysAndReadsThemBack)
{
    Make(100);
    auto* key = dynamic_cast<CLumivexKey*>(device->GetChild(0));
    ASSERT_NE(key, nullptr);
    // Mode 7 is the marker that is followed through the document into the second panel.
    key->SetKeyMode(7, false);

    rapidjson::Document document;
    document.SetObject();
    device->SerializeChildren(document, document.GetAllocator(), {});
    ASSERT_TRUE(document.HasMember("Keys"));
    EXPECT_FALSE(document.HasMember("children"));
    EXPECT_EQ(document["Keys"].Size(), device->GetChildCount());

    auto* other = bed.Add(std::make_unique<CButtonDE>(CProductId(100, 0), kId + 1, PanelBed::ProductFor(100)));
    auto* otherKey = dynamic_cast<CLumivexKey*>(other->GetChild(0));
    ASSERT_NE(otherKey, nullptr);
    // Makes sure the second panel's key does not start in mode 7, or the last check would pass
    // without anything having been read. The mode is the low half of the word, hence the mask.
    EXPECT_NE(CBaseDaliDE::GetKeyDataWord(otherKey, CBaseDaliDE::kKeyModeWord) & 0xFFFF, 7u);
    // Only key 0's object, found by its address.
    rapidjson::Value& keys = document["Keys"];
    while (keys.Size() > 1)
        keys.PopBack();
    // Without an id the object can be matched by its address alone.
    keys[0].RemoveMember("id");
    other->Deserialize(document, false);
    EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(otherKey, CBaseDaliDE::kKeyModeWord) & 0xFFFF, 7u);
}

TEST_F(ButtonDETest, EveryKeyOfTheDocumentReadsBackIntoItsOwnKey)
{
    // Keys have no reference number: each writes "id" 1, and only its address tells it apart.
    Make(104);
    auto* first = dynamic_cast<CLumivexKey*>(device->GetChild(0));
    auto* up = dynamic_cast<CLumivexKey*>(device->GetChild(5));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(up, nullptr);
    // Two different modes on keys far apart show a mix-up: if the objects were matched by their
    // shared id, they would all land on one key and at least one of the modes would be wrong.
    first->SetKeyMode(7, false);
    up->SetKeyMode(5, false);
    rapidjson::Document document;
    document.SetObject();
    device->SerializeChildren(document, document.GetAllocator(), {});

    auto* other = bed.Add(std::make_unique<CButtonDE>(CProductId(104, 0), kId + 1, PanelBed::ProductFor(104)));
    other->Deserialize(document, false);
    for (const auto& [index, mode] : {std::pair{0u, 7u}, {5u, 5u}}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(other->GetChild(index), CBaseDaliDE::kKeyModeWord) & 0xFFFF, mode);
    }
}

// ---- Registration -----------------------------------------------------------------------------

TEST_F(ButtonDETest, TheFactoryBuildsThePanelForItsSubFamiliesOnly)
{
    CNodeFactory& factory = GetNodeFactory();
    RegisterButtonDENodeClass(factory);
    // The range starts one below and ends one above the panel's sub-families, so both borders are
    // tested.
    for (uint32_t sub = 99; sub <= 114; ++sub) {
        SCOPED_TRACE(sub);
        PanelBed::ProductFor(sub);
        const bool built = sub >= 100 && sub <= 113 && sub != 102 && sub != 108;
        // The node belongs to the caller. A null result also counts as not built, because a
        // dynamic_cast of a null pointer gives null.
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(sub, 3, false));
        EXPECT_EQ(dynamic_cast<CButtonDE*>(node.get()) != nullptr, built);
    }
}

} // namespace

namespace {

using Sent = PanelBed::Sent;

// ---- Key presses ------------------------------------------------------------------------------

TEST_F(ButtonDETest, TheFirstLayoutsTogglesRecallMaxAndOffAndDimWhileHeld)
{
    Make(100);
    // StopKeyTimer with false is the end of a short press and runs the key's toggle. Called with
    // true it ends a hold, and ExecuteKeyActionEx is what starts the hold.
    device->StopKeyTimer(0, false);
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0xFF, 5, false, false}})) << "RECALL MAX LEVEL";
    device->StopKeyTimer(3, false);
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0xFF, 0, false, false}})) << "OFF";

    struct Case {
        const char* what;
        bool targetOff;
        std::vector<uint8_t> commands; // after the DTR frame
    };
    const Case cases[] = {
        {"target on", false, {47}},
        {"target off: RECALL MIN LEVEL first", true, {6, 47}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state bit tells the model that the target is off. Dimming up has to start from a lit
        // lamp, so command 6, RECALL MIN LEVEL, comes before command 47, which stores the DTR as
        // the fade rate.
        device->model.SetStateBit(CDaliControlModel::kSetOff, 0, c.targetOff);
        device->ExecuteKeyActionEx(0);
        const std::vector<Sent> sent = bed.Transmit(*device);
        ASSERT_EQ(sent.size(), c.commands.size() + 1);
        EXPECT_EQ(sent[0].address, 0xA3) << "the fade rate goes through the DTR";
        for (size_t i = 0; i < c.commands.size(); ++i) {
            EXPECT_EQ(sent[i + 1].address, 0xFF);
            EXPECT_EQ(sent[i + 1].data, c.commands[i]);
        }
        // Then UP every 100 ms until the release.
        for (int step = 0; step < 2; ++step) {
            bed.timers.Advance(100);
            EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0xFF, 1, true, false}})) << step;
        }
        // The timer is moved on once more after the release, since a repeat that was still armed
        // would show up only when it runs out.
        device->StopKeyTimer(0, true);
        bed.timers.Advance(100);
        EXPECT_TRUE(bed.Transmit(*device).empty());
    }
}

TEST_F(ButtonDETest, SceneKeysRecallWithTheirFadeAndStoreTheSceneWhenHeld)
{
    Make(103);
    device->StopKeyTimer(1, false);
    EXPECT_EQ(bed.Transmit(*device),
              (std::vector<Sent>{{0xA3, 4, false, false}, {0xFF, 46, true, false}, {0xFF, 17, false, false}}));
    device->ExecuteKeyActionEx(1);
    // A hold stores instead: command 33 puts the lamp's actual level into the DTR, and command 65,
    // 64 plus scene 1, saves it as the scene.
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0xFF, 33, true, false}, {0xFF, 65, true, false}}));
    // A locked panel only recalls.
    SetE2(CBaseDaliDE::kE2State, static_cast<uint8_t>(E2(CBaseDaliDE::kE2State) | 0x80));
    device->ExecuteKeyActionEx(1);
    EXPECT_EQ(bed.Transmit(*device),
              (std::vector<Sent>{{0xA3, 4, false, false}, {0xFF, 46, true, false}, {0xFF, 17, false, false}}));
}

// ---- Input events, disable commands and fade programming ------------------------------------------

TEST_F(ButtonDETest, InputEventsArriveAsTheRecordsFromEightOn)
{
    Make(100);
    // Input event n runs record 8 + n, so event 2 uses record 10, whose data is 18.
    device->ProcessInputEvent(2);
    EXPECT_EQ(bed.Transmit(*device),
              (std::vector<Sent>{{0xA3, 4, false, false}, {0xFF, 46, true, false}, {0xFF, 18, false, false}}))
        << "record 10: GO TO SCENE 2 with its fade";
    // Without an event address the panel takes no key events.
    SetE2(CBaseDaliDE::kE2EventAddress, 255);
    device->ProcessInputEvent(2);
    EXPECT_TRUE(bed.Transmit(*device).empty());
}

TEST_F(ButtonDETest, TheMakersDisableCommandsReachTheKeysByBitOneAndTheRestByBitTwo)
{
    Make(100);
    // Tries each record in turn and returns a mask of those whose action was taken, with bit i for
    // record i. Fifteen records give 0x7FFF when nothing is disabled.
    auto accepted = [this]() {
        uint32_t mask = 0;
        for (uint32_t i = 0; i < CButtonDE::kRecordCount; ++i)
            mask |= device->ExecuteKeyAction(i) ? 1u << i : 0;
        return mask;
    };
    constexpr uint32_t all = 0x7FFF;
    EXPECT_EQ(accepted(), all);
    struct Case {
        uint8_t command;
        uint32_t accepted;
    };
    // The order matters, as the panel keeps its state from case to case: each even command
    // disables, and the odd one after it enables the same records again. With bit 1 set, 0x7FFF
    // loses 0xFF and leaves 0x7F00, records 8 to 14.
    const Case cases[] = {
        {0x8A, all & ~0xFFu},  // bit 1: records 0-7
        {0x8B, all},
        {0x8C, 0xFF},          // bit 2: records 8-14
        {0x8D, all},
        {0x8E, 0},             // both bits
        {0x8F, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.command});
        Frame(0xFF, c.command, true);
        EXPECT_EQ(accepted(), c.accepted);
    }
}

TEST_F(ButtonDETest, FadeProgrammingShowsOnlyKeysZeroToSevenAndAlsoProgramsTheirSceneRecordEightOn)
{
    Make(103);
    // A recognisable indicator word, so that its return at the end of the programming can be
    // checked.
    device->model.SetIndicatorWord(0x0102);
    // Special function 128 on a hold.
    device->ProcessInputEvent(0xC0 - CButtonDE::kEventCodeOffset);
    EXPECT_TRUE(bed.Transmit(*device).empty());
    ASSERT_TRUE(device->model.IsFadeProgramming());

    // Key 5 chooses the fade (selection 5: fade code 12), key 1 takes it.
    device->StopKeyTimer(5, false);
    device->StopKeyTimer(1, false);
    EXPECT_TRUE(bed.Transmit(*device).empty());
    EXPECT_EQ(device->model.GetIndicatorWord(), 1u << 1);
    // The value of record 1 goes from 4 to 12 while its kind and scene stay as they were. Record
    // 9, which is 1 + 8, follows, so a press of the key and its input event recall the scene with
    // the same fade.
    EXPECT_EQ(Record(1), (Rec{129, 12, 255, 17, 0, 0}));
    EXPECT_EQ(Record(9), (Rec{129, 12, 255, 17, 0, 0})) << "the scene record of key 1";

    // Record 9 itself: programmed, but past the keys the indicator shows.
    SetE2(CButtonDE::kRecordBase + 6 * 9 + 1, 4);
    device->StopKeyTimer(9, false);
    EXPECT_EQ(device->model.GetIndicatorWord(), 0u);
    EXPECT_EQ(Record(9).value, 12);

    // A key whose record is no scene ends the programming and shows the panel as before.
    device->StopKeyTimer(12, false);
    EXPECT_FALSE(device->model.IsFadeProgramming());
    // Record 12 has kind 3 and recalls no scene, so it is not programmed. It ends the mode, and
    // the word set at the start of the test is shown again.
    EXPECT_EQ(device->model.GetIndicatorWord(), 0x0102);
    EXPECT_EQ(Record(12), (Rec{3, 0, 255, 31, 0, 0}));
}

// ---- Scene programming --------------------------------------------------------------------------

TEST_F(ButtonDETest, SceneProgrammingStoresFiveScenesOnTheTargetOfItsSpecialFunction)
{
    struct Case {
        uint8_t code;
        uint8_t target;
    };
    const Case cases[] = {{131, 0x95}, {132, 0x23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.code});
        // A new panel for each case, so that the done flag and the queued frames of the previous
        // case cannot satisfy the checks.
        Make(103);
        // Function 131 takes its target address from byte 82 and function 132 from byte 34. The
        // two bytes differ, so using the wrong one would show in the frames.
        SetE2(82, 0x95);
        SetE2(34, 0x23);
        device->ProcessInputEvent((c.code | CBaseDaliDE::kPressBit) - CButtonDE::kEventCodeOffset);
        const uint8_t levels[] = {254, 243, 229, 203, 254};
        const uint8_t scenes[] = {0, 1, 2, 3, 15};
        std::vector<Sent> expected;
        for (size_t n = 0; n < 5; ++n) {
            expected.push_back({0xA3, levels[n], false, false});
            // Each scene takes two frames, the level into the DTR and then the store command 64
            // plus the scene. The last pair sends 254 and 64 + 15 = 79, so the five scenes make
            // ten frames.
            expected.push_back({c.target, static_cast<uint8_t>(64 + scenes[n]), true, false});
        }
        EXPECT_EQ(bed.Transmit(*device, 40), expected);
        EXPECT_TRUE(device->model.IsSceneProgrammingDone());
    }
}

} // namespace
