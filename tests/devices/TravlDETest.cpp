// The Travol keypads: their keys by sub-family (with the key count of 141
// that counts keys it lacks), the default records and record 3 by memory
// byte 16, memory defaults and reset, input 10's type, the address link of
// memory bytes 18 and 19, the panels' per-input step split at record 12,
// the input events from record 12 on, fade programming and the thirteen-step
// scene programming.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/LumivexKey.h"
#include "devices/TravlDE.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"
#include "tests/support/LogCapture.h"

using modeltest::KeyRow;
using modeltest::PanelBed;
using modeltest::Rec;

namespace {

constexpr uint32_t kId = modeltest::PanelTest<CTravlDE>::kId;
// In a DALI address byte the short address sits above bit 0, and a set bit 0 marks the data as a
// command rather than a level.
constexpr uint8_t kOwnCommand = 2 * kId + 1;
constexpr uint32_t kScene = CTravlDE::kSceneKey;


// The defaults of records 0-18 with memory byte 16 = 0.
const std::vector<Rec> kDefaults = {
    {0x81, 4, 255, 16, 0, 0}, {0x81, 4, 255, 17, 0, 0}, {0x81, 4, 255, 18, 0, 0}, {0x81, 4, 255, 19, 0, 0},
    {0x81, 4, 255, 20, 0, 0}, {0x81, 4, 255, 21, 0, 0}, {0x81, 4, 255, 22, 0, 0}, {0x81, 4, 255, 30, 0, 0},
    {0x85, 0, 255, 1, 0, 0},  {0x85, 0, 255, 2, 0, 0},  {0x02, 0, 255, 31, 0, 0}, {0x07, 0, 255, 31, 0, 0},
    {0x81, 4, 255, 16, 0, 0}, {0x81, 4, 255, 17, 0, 0}, {0x81, 4, 255, 18, 0, 0}, {0x81, 4, 255, 19, 0, 0},
    {0x03, 0, 255, 31, 0, 0}, {0x85, 0, 255, 1, 0, 0},  {0x85, 0, 255, 2, 0, 0},
};
// Takes the place of kDefaults[3] when memory byte 16 is 1.
const Rec kRecordThreeOff = {0x00, 4, 255, 0, 0, 0};

using Sent = PanelBed::Sent;

class TravlDETest : public modeltest::PanelTest<CTravlDE> {};

// Each row's last value is the id of the next scene key, and the last key leads back to 0. A count
// of 4 gives 1, 2, 3, 0.
std::vector<KeyRow> SceneKeys(uint32_t count)
{
    std::vector<KeyRow> keys;
    for (uint32_t i = 0; i < count; ++i)
        keys.push_back({i, kScene, i + 1 < count ? static_cast<int32_t>(i) + 1 : 0});
    return keys;
}

// The dim keys have the fixed ids 8 and 9 however many scene keys come before them, so behind four
// scene keys the ids 4 to 7 stay free. Their -1 means that they are not part of the chain.
std::vector<KeyRow> WithDimKeys(std::vector<KeyRow> keys)
{
    keys.push_back({8, CTravlDE::kUpKey, -1});
    keys.push_back({9, CTravlDE::kDownKey, -1});
    return keys;
}

// ---- Keys ---------------------------------------------------------------------------------------

TEST_F(TravlDETest, EachSubFamilyGetsItsKeysThenTheSevenRemoteKeysFromTwelveOn)
{
    struct Case {
        uint32_t subFamily;
        uint16_t keyCount;
        std::vector<KeyRow> keys;
    };
    // The key count is the highest panel key id plus one, not the number of keys. Sub-family 141
    // has six keys, 0-3, 8 and 9, and still counts 10.
    const Case cases[] = {
        {140, 4, SceneKeys(4)},  {141, 10, WithDimKeys(SceneKeys(4))}, {142, 8, SceneKeys(8)},
        {143, 10, WithDimKeys(SceneKeys(8))}, {144, 8, SceneKeys(8)},  {145, 10, WithDimKeys(SceneKeys(8))},
        {146, 8, SceneKeys(8)},  {147, 10, WithDimKeys(SceneKeys(8))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subFamily);
        Make(c.subFamily);
        // Rows are gathered below the remote keys' base, which are checked on their own further
        // down.
        EXPECT_EQ(modeltest::PanelKeyRows(*device, CTravlDE::kIRKeyBase), c.keys);
        EXPECT_EQ(device->GetKeyCount16(), c.keyCount);
        for (const KeyRow& k : c.keys) {
            const CXNode* key = device->GetChild(k.id);
            EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(key, CBaseDaliDE::kKeyKindWord), 0u) << k.id;
            // Key bits start at bit 8: key 0 has 0x100 and key 9 has 0x20000. The shift goes by
            // the key's id, not by its place among the children.
            EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(key, CBaseDaliDE::kKeyBitWord), 256u << k.id) << k.id;
        }
        for (uint32_t id = 12; id <= 18; ++id) {
            const CXNode* key = device->GetChild(id);
            ASSERT_NE(key, nullptr) << "remote key " << id;
            EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(key, CBaseDaliDE::kKeyKindWord), CBaseDaliDE::kKeyKindIR);
        }
        // The seven are the remote keys 12 to 18, so 141 ends with 6 + 7 = 13 children.
        EXPECT_EQ(device->GetChildCount(), c.keys.size() + 7);
        EXPECT_TRUE(device->IsPanelDevice());
    }
}

TEST_F(TravlDETest, AKeyCountPastTheKeysMadeNeverReachesMissingOrRemoteKeys)
{
    CaptureLog();
    // The captured log may already hold assert lines, so the test compares counts instead of
    // expecting none.
    const size_t before = LinesContaining("Assert in file").size();
    Make(141);
    EXPECT_EQ(LinesContaining("Assert in file").size(), before);
    // The count runs past the six panel keys. The children in places 6 to 9 are the remote keys 12
    // to 15, so code that walked the children by place up to this count would give them panel key
    // bits.
    ASSERT_EQ(device->GetKeyCount16(), 10);
    for (uint32_t id = 4; id < 8; ++id) {
        EXPECT_EQ(device->GetChild(id), nullptr) << id;
        EXPECT_FALSE(CTravlDE::HasPanelKey(141, id)) << id;
    }
    // The remote keys in the places 6-9 of the children get no key bits.
    for (uint32_t id = 12; id <= 18; ++id)
        EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(device->GetChild(id), CBaseDaliDE::kKeyBitWord), 0u) << id;

    // A stored keypad keeps its children and never makes keys: its count
    // from the start is the same as the keys its sub-family makes.
    struct Case {
        uint32_t subFamily;
        uint16_t keyCount;
    };
    for (const Case& c : {Case{140, 4}, Case{141, 10}, Case{142, 8}, Case{147, 10}}) {
        SCOPED_TRACE(c.subFamily);
        // With false no children are made, so the count has to come from the sub-family alone.
        Make(c.subFamily, false);
        EXPECT_EQ(device->GetKeyCount16(), c.keyCount);
        EXPECT_EQ(device->GetChildCount(), 0u);
    }
}

TEST_F(TravlDETest, TheFactoryBuildsTheKeypadForItsSubFamiliesOnly)
{
    CNodeFactory& factory = GetNodeFactory();
    RegisterTravlDENodeClass(factory);
    // 139 and 148 are the neighbours just outside the range.
    for (uint32_t sub = 139; sub <= 148; ++sub) {
        SCOPED_TRACE(sub);
        PanelBed::ProductFor(sub);
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(sub, 3, false));
        // The cast gives null for a null node as well as for one of another class, so both count
        // as "not this keypad".
        EXPECT_EQ(dynamic_cast<CTravlDE*>(node.get()) != nullptr, sub >= 140 && sub <= 147);
    }
}

// ---- Memory defaults ----------------------------------------------------------------------------

TEST_F(TravlDETest, ByteSixteenAndRecordThreeFollowTheSubFamily)
{
    for (uint32_t sub = 140; sub <= 147; ++sub) {
        SCOPED_TRACE(sub);
        Make(sub);
        // Sub-families 140 to 143 start with byte 16 set and record 3 off. From 144 on the byte is
        // 0 and record 3 has its normal default.
        const bool off = sub <= 143;
        EXPECT_EQ(E2(CTravlDE::kE2RecordThreeOff), off ? 1 : 0);
        for (uint32_t i = 0; i < CTravlDE::kRecordCount; ++i)
            EXPECT_EQ(Record(i), i == 3 && off ? kRecordThreeOff : kDefaults[i]) << "record " << i;
        EXPECT_EQ(E2(CBaseDaliDE::kE2State), 10);
        EXPECT_EQ(E2(CBaseDaliDE::kE2IRFilter), 255);
        EXPECT_EQ(E2(CBaseDaliDE::kE2Enable), 255);
        EXPECT_EQ(E2(CBaseDaliDE::kE2EventAddress), 129);
        // Bytes 17 to 20. The 255 in bytes 18 and 19 means no address link, and the 0 in byte 20
        // leaves input 10 at type 1.
        const uint8_t tail[] = {1, 255, 255, 0};
        for (uint32_t n = 0; n < 4; ++n)
            EXPECT_EQ(E2(17 + n), tail[n]) << "byte " << 17 + n;
    }
}

TEST_F(TravlDETest, ResetTwiceRestoresTheRecordsByTheImagesByteSixteenAndBytesSeventeenToTwenty)
{
    // Sub-family 140 starts with record 3 off. Clearing byte 16 by hand makes the image disagree
    // with the sub-family, so the records after the reset show which of the two it follows.
    Make(140);
    SetE2(CBaseDaliDE::kE2State, 3);
    SetE2(CTravlDE::kE2RecordThreeOff, 0);
    for (uint32_t n = 17; n <= 20; ++n)
        SetE2(n, 0x44);
    // Records are six bytes each, so this spoils record 18, the last one, and shows that the reset
    // reaches the end of the table.
    for (uint32_t n = 0; n < 6; ++n)
        SetE2(CTravlDE::kRecordBase + 6 * 18 + n, 0x55);
    // Command 32 is the DALI RESET, which takes effect only when it is received twice.
    Frame(kOwnCommand, 32);
    Frame(kOwnCommand, 32);
    for (uint32_t i = 0; i < CTravlDE::kRecordCount; ++i)
        EXPECT_EQ(Record(i), kDefaults[i]) << "record " << i;
    const uint8_t tail[] = {1, 255, 255, 0};
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(E2(17 + n), tail[n]) << "byte " << 17 + n;
    EXPECT_EQ(E2(CTravlDE::kE2RecordThreeOff), 0) << "the reset keeps byte 16";
    // The state byte was set to 3 above, and the reset does not put it back to its default of 10.
    EXPECT_EQ(E2(CBaseDaliDE::kE2State), 3);
}

TEST_F(TravlDETest, InputTenIsASwitchInputByByteTwentyBitZero)
{
    Make(144);
    struct Case {
        uint8_t byte20;
        uint32_t input;
        uint32_t type;
    };
    // 0xFE has every bit but bit 0 and leaves the type at 1, so no other bit counts. Inputs 9 and
    // 11 show that the neighbours ignore the byte.
    const Case cases[] = {{0x00, 10, 1}, {0x01, 10, 0}, {0xFF, 10, 0}, {0xFE, 10, 1}, {0x01, 9, 1}, {0x01, 11, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.byte20} << " input " << c.input);
        SetE2(CTravlDE::kE2InputOptions, c.byte20);
        EXPECT_EQ(device->GetInputType(c.input), c.type);
    }
}

TEST_F(TravlDETest, GroupLearningReloadsTheKeysOrTheRemoteRecordsSplitAtTwelve)
{
    // Selection bit 0 stands for the keys' records 0 to 11 and bit 7 for the remote records 12 to
    // 18.
    for (const uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}}) {
        SCOPED_TRACE(int{mask});
        // A new device for each mask, or the group learned in the first pass would still show in
        // the other half.
        Make(144);
        device->model.SetSelectionMask(mask);
        device->LearnGroup(device->model, 9);
        for (uint32_t i = 0; i < CTravlDE::kRecordCount; ++i) {
            Rec expected = kDefaults[i];
            // True for the half that the mask selects. Group 9 gives the address 0x80 + 2 * 9 + 1
            // = 0x93 and, as the second group of the high byte, the bit 0x02. The other half must
            // keep its defaults.
            if ((i < 12) == (mask == 0x01)) {
                expected.address = 0x93;
                expected.groupsHigh = 0x02;
            }
            EXPECT_EQ(Record(i), expected) << "record " << i;
        }
    }
}

// ---- The address link ---------------------------------------------------------------------------

TEST_F(TravlDETest, TheAddressLinkRepeatsPlainFramesBetweenBytesEighteenAndNineteen)
{
    struct Case {
        const char* what;
        uint8_t first, second; // bytes 18, 19
        bool targetOff;        // record 0's off bit
        uint8_t address, data;
        bool flag;
        std::vector<Sent> sent;
    };
    // A frame for one address of the pair is sent on to the other with its low bit kept: 0x21, a
    // command to 0x20, becomes 0x41, while 0x40, a level, becomes 0x20. An empty list means that
    // nothing may be sent. In the last case, 255 in byte 19 must not be used as a target, since
    // 0xFF is the broadcast address.
    const Case cases[] = {
        {"command to the first", 0x20, 0x40, false, 0x21, 5, false, {{0x41, 5, false, false}}},
        {"level to the second", 0x20, 0x40, false, 0x40, 128, false, {{0x20, 128, false, false}}},
        {"retrigger", 0x20, 0x40, false, 0x21, 40, true, {{0x41, 40, false, true}}},
        {"another address", 0x20, 0x40, false, 0x23, 5, false, {}},
        {"a query is not plain", 0x20, 0x40, false, 0x21, 144, false, {}},
        {"a flagged command other than 40", 0x20, 0x40, false, 0x21, 0x8A, true, {}},
        {"record 0's target off", 0x20, 0x40, true, 0x21, 5, false, {}},
        {"a maker's event frame is not plain", 0xC0, 0x40, false, 0xC0, 5, false, {}},
        {"no link", 255, 255, false, 0x21, 5, false, {}},
        {"one side unset is no broadcast", 0x20, 255, false, 0x21, 5, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(144);
        SetE2(CTravlDE::kE2LinkFirst, c.first);
        SetE2(CTravlDE::kE2LinkSecond, c.second);
        // Written in each case, also when false, so that the bit is as the case says.
        device->model.SetStateBit(CDaliControlModel::kSetOff, 0, c.targetOff);
        Frame(c.address, c.data, c.flag);
        EXPECT_EQ(bed.Transmit(*device), c.sent);
    }
}

// ---- Input events and the per-input step -------------------------------------------------------------

TEST_F(TravlDETest, InputEventsArriveFromRecordTwelveOn)
{
    Make(144);
    // Event 3 is record 15: GO TO SCENE 3 with its fade.
    device->ProcessInputEvent(3);
    // Events count from record 12, so event 3 runs record 15. It loads the fade code 4 into the
    // DTR with 0xA3, broadcasts 46 to set the fade time from it, and then sends 19, which is GO TO
    // SCENE 3 (16 + 3). The third value is true for 46 because DALI accepts configuration commands
    // only when sent twice.
    EXPECT_EQ(bed.Transmit(*device),
              (std::vector<Sent>{{0xA3, 4, false, false}, {0xFF, 46, true, false}, {0xFF, 19, false, false}}));
    // Event 20 is code 32: group dimming of group 0 from memory byte 13.
    device->ProcessInputEvent(20);
    // 20 + 12 = 32 lies past the last record, 18, so it is taken as a special code. Only the new
    // frame is listed: the earlier call already took the first three.
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0x81, 8, false, false}}));
}

TEST_F(TravlDETest, TheDisableCommandsSplitAtRecordTwelve)
{
    Make(144);
    // Record 11 is empty: never accepted.
    constexpr uint32_t all = 0x7FFFF & ~(1u << 11);
    // Without record 11 this is 0x7FF, and the rest of the 19 records, 12 to 18, is 0x7F000.
    constexpr uint32_t keys = 0xFFF & ~(1u << 11); // records 0-11
    ASSERT_EQ(Accepted(), all);
    struct Case {
        uint8_t command;
        uint32_t accepted;
    };
    // The order matters, as one device runs through the whole list. Each odd command accepts every
    // record again, so the even one after it starts from the full mask: 0x8A turns off the keys,
    // 0x8C the records from 12 on, and 0x8E both.
    const Case cases[] = {
        {0x8A, all & ~keys}, {0x8B, all}, {0x8C, keys}, {0x8D, all}, {0x8E, 0}, {0x8F, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.command});
        Frame(0xFF, c.command, true);
        EXPECT_EQ(Accepted(), c.accepted);
    }
}

TEST_F(TravlDETest, TheRecordsOwnFrameSetsItsOwnFrameBitAndADisableClearsItOnTheKeysOnly)
{
    Make(144);
    // A broadcast GO TO SCENE 0. Records 0 and 12 both hold 16 by default, so one frame is the own
    // frame of both.
    Frame(0xFF, 16);
    EXPECT_TRUE(device->model.GetStateBit(CDaliControlModel::kSetOwn, 0));
    EXPECT_TRUE(device->model.GetStateBit(CDaliControlModel::kSetOwn, 12));
    // 0x8E disables both halves, but only the key's own-frame bit is cleared. Record 12 keeps its
    // bit although it is disabled too.
    Frame(0xFF, 0x8E, true);
    EXPECT_FALSE(device->model.GetStateBit(CDaliControlModel::kSetOwn, 0));
    EXPECT_TRUE(device->model.GetStateBit(CDaliControlModel::kSetOwn, 12));
}

// ---- Fade programming -------------------------------------------------------------------------------

TEST_F(TravlDETest, FadeProgrammingShowsThePressedKeyAndProgramsTheRemoteRecordTwelveOn)
{
    Make(144);
    // A pattern that no single key would show, so that its return at the end can be recognised.
    device->model.SetIndicatorWord(0x0102);
    EnterFadeProgramming();
    // Selection 4: fade code 0.
    device->StopKeyTimer(4, false);
    // Once a fade is selected, the next key takes it. Key 1 writes code 0 to record 1 and to its
    // remote counterpart 1 + 12 = 13, and record 12 stays as it was.
    device->StopKeyTimer(1, false);
    EXPECT_TRUE(bed.Transmit(*device).empty());
    EXPECT_EQ(Record(1), (Rec{0x81, 0, 255, 17, 0, 0}));
    EXPECT_EQ(Record(13), (Rec{0x81, 0, 255, 17, 0, 0}));
    EXPECT_EQ(Record(12), kDefaults[12]);
    // The indicators show only the key just programmed, here bit 1.
    EXPECT_EQ(device->model.GetIndicatorWord(), 1u << 1);
    // Record 9 (0x85, dim down) ends programming and shows the panel as before.
    device->StopKeyTimer(9, false);
    EXPECT_FALSE(device->model.IsFadeProgramming());
    // The key that ends programming does not take the selected fade itself.
    EXPECT_EQ(Record(9), kDefaults[9]);
    EXPECT_EQ(device->model.GetIndicatorWord(), 0x0102);
}

TEST_F(TravlDETest, EachSelectionGivesThePanelsFadeCode)
{
    // Indexed by selection. The codes are in no numeric order, and selections 15 to 17 give 11,
    // the same as selection 13. Code 3 cannot be selected.
    const uint8_t codes[] = {4, 6, 8, 10, 0, 12, 14, 15, 2, 5, 7, 9, 1, 11, 13, 11, 11, 11};
    for (uint32_t selection = 0; selection < std::size(codes); ++selection) {
        SCOPED_TRACE(selection);
        Make(144);
        EnterFadeProgramming();
        // The first key after entering programming chooses the fade, and the second names the
        // record that receives it. Here that is key 0, with records 0 and 12.
        device->StopKeyTimer(selection, false);
        device->StopKeyTimer(0, false);
        EXPECT_EQ(Record(0).value, codes[selection]);
        EXPECT_EQ(Record(12).value, codes[selection]);
    }
}

// ---- Scene programming --------------------------------------------------------------------------

TEST_F(TravlDETest, SceneProgrammingStoresThirteenScenesOnTheTargetOfItsSpecialCode)
{
    struct Case {
        uint8_t code;
        uint8_t target;
    };
    // Code 131 takes its target from the kE2SceneTarget byte and 132 from byte 34. Both bytes are
    // filled with different values in both cases, so reading the wrong one would show.
    const Case cases[] = {{131, 0x95}, {132, 0x23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.code});
        Make(147);
        SetE2(CTravlDE::kE2SceneTarget, 0x95);
        SetE2(34, 0x23);
        // The device adds the offset to an event number to get the code, so it is taken off here
        // to arrive at the wanted code with its press bit.
        device->ProcessInputEvent((c.code | CBaseDaliDE::kPressBit) - CTravlDE::kEventCodeOffset);
        const uint8_t levels[] = {254, 243, 229, 203, 170, 85, 1, 0, 0, 0, 1, 0, 254};
        // Each level above belongs to the scene in the same place. Scenes 8 to 10 are left out,
        // which makes 13 steps instead of 16.
        const uint8_t scenes[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15};
        std::vector<Sent> expected;
        for (size_t n = 0; n < 13; ++n) {
            // Each step loads the level into the DTR and then stores it as the scene, with command
            // 64 plus the scene number. The last step sends 254 and then 79 for scene 15. The
            // store command is marked to be sent twice, the DTR load is not. That makes 26 frames
            // in all.
            expected.push_back({0xA3, levels[n], false, false});
            expected.push_back({c.target, static_cast<uint8_t>(64 + scenes[n]), true, false});
        }
        EXPECT_EQ(bed.Transmit(*device, 40), expected);
        EXPECT_TRUE(device->model.IsSceneProgrammingDone());
    }
}

} // namespace
