// The control device of the older built-in range: key counts, keys and the
// remote keys after them by sub-family, the default records of the keys and
// of the thirteen further records, the memory defaults and their reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/LumivexControlDE.h"
#include "devices/LumivexKey.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "tests/support/ControlModelTestBed.h"

using modeltest::KeyRow;
using modeltest::PanelBed;

namespace {

constexpr uint32_t kId = 6;
constexpr uint8_t kOwnCommand = 2 * kId + 1;
constexpr uint32_t kScene = CLumivexControlDE::kSceneKey;
constexpr uint32_t kUp = CLumivexControlDE::kUpKey;
constexpr uint32_t kDown = CLumivexControlDE::kDownKey;

struct KD {
    uint8_t kind, data;
    bool operator==(const KD&) const = default;
};

std::ostream& operator<<(std::ostream& os, const KD& r)
{
    return os << "(" << int{r.kind} << ", " << int{r.data} << ")";
}


// The thirteen records after the keys' own.
const std::vector<KD> kFurther = {{129, 16}, {129, 17}, {129, 18}, {129, 19}, {129, 20}, {129, 21}, {129, 22},
                                  {129, 23}, {0, 0},    {0, 16},   {3, 31},   {133, 1},  {133, 2}};

std::vector<KD> Scenes(uint8_t count)
{
    std::vector<KD> records;
    for (uint8_t i = 0; i < count; ++i)
        records.push_back({129, static_cast<uint8_t>(16 + i)});
    return records;
}

std::vector<KD> Join(std::vector<KD> a, const std::vector<KD>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<KeyRow> SceneKeys(uint32_t count)
{
    std::vector<KeyRow> keys;
    for (uint32_t i = 0; i < count; ++i)
        keys.push_back({i, kScene, static_cast<int32_t>(i) + 1});
    return keys;
}

std::vector<KeyRow> Join(std::vector<KeyRow> a, const std::vector<KeyRow>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SubFamilyCase {
    uint32_t subFamily;
    uint32_t keyCount;
    std::vector<KeyRow> keys;
    std::vector<KD> keyRecords;
};

const std::vector<SubFamilyCase>& Cases()
{
    static const std::vector<SubFamilyCase> cases = {
        {114, 10, Join(SceneKeys(9), {{9, kScene, 0}}), Join(Scenes(9), {{0, 0}})},
        {115, 2, {{0, kScene, 1}, {1, kScene, 0}}, {{6, 5}, {6, 0}}},
        {116, 2, {{0, kUp, -1}, {1, kDown, -1}}, {{133, 1}, {133, 2}}},
        {117, 4, {{0, kScene, 1}, {1, kScene, 0}, {2, kUp, -1}, {3, kDown, -1}}, {{0, 5}, {0, 0}, {133, 1}, {133, 2}}},
        {118, 5, Join(SceneKeys(4), {{4, kScene, 0}}), Join(Scenes(4), {{0, 0}})},
        {119, 7, Join(SceneKeys(4), {{4, kScene, 0}, {5, kUp, -1}, {6, kDown, -1}}),
         Join(Scenes(4), {{0, 0}, {133, 1}, {133, 2}})},
        {120, 10, Join(SceneKeys(7), {{7, kUp, -1}, {8, kDown, -1}, {9, kScene, 0}}),
         Join(Scenes(7), {{133, 1}, {133, 2}, {0, 0}})},
        {121, 10, Join(SceneKeys(9), {{9, kScene, 0}}), Join(Scenes(9), {{0, 0}})},
    };
    return cases;
}

class LumivexControlDETest : public ::testing::Test {
protected:
    CLumivexControlDE* Make(uint32_t subFamily)
    {
        device = bed.Add(
            std::make_unique<CLumivexControlDE>(CProductId(subFamily, 0), nextId++, PanelBed::ProductFor(subFamily)));
        return device;
    }
    uint8_t E2(uint32_t n) const { return device->GetDataByte(n); }
    void SetE2(uint32_t n, uint8_t value) { device->SetFieldByte(CBaseDaliDE::kE2Field, n, value, false); }
    uint8_t RecordByte(uint32_t i, uint32_t n) const { return E2(CLumivexControlDE::kRecordBase + 6 * i + n); }
    KD Record(uint32_t i) const { return {RecordByte(i, 0), RecordByte(i, 3)}; }
    std::vector<KeyRow> PanelKeys(uint32_t keyCount) const
    {
        return modeltest::PanelKeyRows(*device, keyCount);
    }

    PanelBed bed;
    CLumivexControlDE* device = nullptr;
    // Each panel of a test at its own address, the first at kId.
    uint32_t nextId = kId;
};

TEST_F(LumivexControlDETest, EachSubFamilyHasItsKeysThenTheTwelveKeyRemote)
{
    for (const SubFamilyCase& c : Cases()) {
        SCOPED_TRACE(c.subFamily);
        Make(c.subFamily);
        EXPECT_EQ(device->GetPanelKeyCount(), c.keyCount);
        EXPECT_EQ(device->GetRecordCount(), c.keyCount + 13);
        EXPECT_EQ(device->GetKeyCount16(), c.keyCount);
        EXPECT_EQ(PanelKeys(c.keyCount), c.keys);
        for (const KeyRow& k : c.keys)
            EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(device->GetChild(k.id), CBaseDaliDE::kKeyKindWord), 0u);
        // The remote's twelve-key form: numbers 1-4 and up, down, off, after the panel's keys.
        for (const uint32_t offset : {0u, 1u, 2u, 3u, 10u, 11u, 12u}) {
            const CXNode* key = device->GetChild(c.keyCount + offset);
            ASSERT_NE(key, nullptr) << "remote key " << offset;
            EXPECT_EQ(CBaseDaliDE::GetKeyDataWord(key, CBaseDaliDE::kKeyKindWord), CBaseDaliDE::kKeyKindIR);
        }
        EXPECT_EQ(device->GetChildCount(), c.keyCount + 7);
        EXPECT_TRUE(device->IsPanelDevice());
    }
}

TEST_F(LumivexControlDETest, DefaultsGiveTheKeyRecordsThenTheThirteenFurtherRecords)
{
    for (const SubFamilyCase& c : Cases()) {
        SCOPED_TRACE(c.subFamily);
        Make(c.subFamily);
        const std::vector<KD> expected = Join(c.keyRecords, kFurther);
        ASSERT_EQ(expected.size(), device->GetRecordCount());
        for (uint32_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Record(i), expected[i]) << "record " << i;
            EXPECT_EQ(RecordByte(i, 2), 255) << "record " << i;
            EXPECT_EQ(RecordByte(i, 4), 0) << "record " << i;
            EXPECT_EQ(RecordByte(i, 5), 0) << "record " << i;
        }
        // The image past the records is left as it was.
        EXPECT_EQ(RecordByte(device->GetRecordCount(), 0), 0xFF);
        EXPECT_EQ(E2(CBaseDaliDE::kE2State), 10);
        EXPECT_EQ(E2(CBaseDaliDE::kE2IRFilter), 255);
        EXPECT_EQ(E2(CBaseDaliDE::kE2Enable), 255);
        EXPECT_EQ(E2(CBaseDaliDE::kE2EventAddress), 129);
        EXPECT_EQ(E2(CBaseDaliDE::kE2PanelOption), 1);
    }
}

TEST_F(LumivexControlDETest, SecondValuesFollowTheKind)
{
    struct Case {
        uint32_t subFamily;
        uint32_t record;
        uint8_t value;
    };
    const Case cases[] = {
        {115, 0, 1},  // toggle with a non-zero command
        {115, 1, 2},  // toggle to OFF
        {116, 0, 0},  // dim
        {118, 0, 4},  // scene
        {118, 4, 4},  // plain OFF
        {118, 15, 0},  // the further toggle (kind 3) carries none
        {118, 5, 4},  // the further scene 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subFamily << " record " << c.record);
        Make(c.subFamily);
        EXPECT_EQ(RecordByte(c.record, 1), c.value);
    }
}

TEST_F(LumivexControlDETest, ResetTwiceRestoresTheRecordsAndTheOptionByteButNotTheStateByte)
{
    Make(118);
    SetE2(CBaseDaliDE::kE2State, 3);
    SetE2(CBaseDaliDE::kE2PanelOption, 0);
    SetE2(CBaseDaliDE::kE2EventAddress, 0x91);
    for (uint32_t n = 0; n < 6; ++n)
        SetE2(CLumivexControlDE::kRecordBase + 6 * 17 + n, 0x55);
    PanelBed::Frame(*device, kOwnCommand, 32);
    EXPECT_EQ(RecordByte(17, 0), 0x55);
    PanelBed::Frame(*device, kOwnCommand, 32);
    EXPECT_EQ(Record(17), (KD{133, 2}));
    EXPECT_EQ(RecordByte(17, 2), 255);
    EXPECT_EQ(E2(CBaseDaliDE::kE2PanelOption), 1);
    EXPECT_EQ(E2(CBaseDaliDE::kE2EventAddress), 129);
    EXPECT_EQ(E2(CBaseDaliDE::kE2State), 3);
}

TEST_F(LumivexControlDETest, AnUnknownSubFamilyHasNoKeysAndKeepsItsImage)
{
    Make(122);
    EXPECT_EQ(device->GetPanelKeyCount(), 0u);
    // Only the remote's keys.
    EXPECT_EQ(device->GetChildCount(), 7u);
    // The first record's neutral default is empty, so no record is written.
    EXPECT_EQ(RecordByte(0, 0), 0xFF);
    EXPECT_EQ(E2(CBaseDaliDE::kE2PanelOption), 1);
}

TEST_F(LumivexControlDETest, TheFactoryBuildsTheDeviceForItsSubFamilies)
{
    CNodeFactory& factory = GetNodeFactory();
    RegisterLumivexControlDENodeClass(factory);
    for (uint32_t sub = 113; sub <= 122; ++sub) {
        SCOPED_TRACE(sub);
        PanelBed::ProductFor(sub);
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(sub, 3, false));
        EXPECT_EQ(dynamic_cast<CLumivexControlDE*>(node.get()) != nullptr, sub >= 114 && sub <= 121);
    }
}

// ---- Key presses and codes past the records ------------------------------------------------------

using Sent = PanelBed::Sent;

TEST_F(LumivexControlDETest, DimKeysStepOnAPress)
{
    Make(116);
    // Dim up: one step on a press, RECALL MIN LEVEL first while the target is off.
    device->model.SetStateBit(CDaliControlModel::kSetOff, 0, true);
    device->StopKeyTimer(0, false);
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0xFF, 6, true, false}, {0xFF, 3, false, false}}));
    device->StopKeyTimer(1, false);
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0xFF, 4, false, false}}));
}

TEST_F(LumivexControlDETest, CodesPastTheRecordsDimTheGroups)
{
    // With N = 23 code 0x2A is a group-dimming code: group 10 from memory byte 13.
    Make(114);
    ASSERT_EQ(device->GetRecordCount(), 23u);
    device->StopKeyTimer(0x2A, false);
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0x95, 8, false, false}}));
    device->StopKeyTimer(0x3A, false);
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0x95, 7, false, false}}));
    // Record 22 is the last further record, dim down; code 23 past it does nothing.
    device->StopKeyTimer(22, false);
    EXPECT_EQ(bed.Transmit(*device), (std::vector<Sent>{{0xFF, 4, false, false}}));
    device->StopKeyTimer(23, false);
    EXPECT_TRUE(bed.Transmit(*device).empty());
}

TEST_F(LumivexControlDETest, InputEventsArriveFromTenOnAndFadeProgrammingAlsoProgramsTheRecordTenOn)
{
    Make(118);
    // Event 0 is record 10: the further GO TO SCENE 5 with its fade.
    device->ProcessInputEvent(0);
    EXPECT_EQ(bed.Transmit(*device),
              (std::vector<Sent>{{0xA3, 4, false, false}, {0xFF, 46, true, false}, {0xFF, 21, false, false}}));

    device->ProcessInputEvent(0xC0 - CLumivexControlDE::kEventCodeOffset);
    EXPECT_TRUE(bed.Transmit(*device).empty());
    ASSERT_TRUE(device->model.IsFadeProgramming());
    device->StopKeyTimer(2, false); // selection 2: fade code 8
    device->StopKeyTimer(0, false);
    EXPECT_TRUE(bed.Transmit(*device).empty());
    EXPECT_EQ(RecordByte(0, 1), 8);
    EXPECT_EQ(RecordByte(10, 1), 8);
    EXPECT_EQ(RecordByte(11, 1), 4) << "only the record ten on";
    EXPECT_EQ(device->model.GetIndicatorWord(), 1u);
}

TEST_F(LumivexControlDETest, SceneProgrammingStoresThirteenScenesOnMemoryByte94sTarget)
{
    Make(120);
    SetE2(94, 0x95);
    SetE2(34, 0x23);
    device->ProcessInputEvent((131 | CBaseDaliDE::kPressBit) - CLumivexControlDE::kEventCodeOffset);
    const std::vector<Sent> sent = bed.Transmit(*device, 40);
    ASSERT_EQ(sent.size(), 26u);
    const uint8_t levels[] = {254, 243, 229, 203, 170, 85, 1, 0, 0, 0, 1, 0, 254};
    const uint8_t scenes[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15};
    for (size_t n = 0; n < 13; ++n) {
        EXPECT_EQ(sent[2 * n], (Sent{0xA3, levels[n], false, false})) << n;
        EXPECT_EQ(sent[2 * n + 1], (Sent{0x95, static_cast<uint8_t>(64 + scenes[n]), true, false})) << n;
    }
}

} // namespace
