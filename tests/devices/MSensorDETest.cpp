// The multisensor: its variants and keys, its memory defaults, its presence
// machine on the frames of the line and its announcements, its light and
// presence values, and its node-level answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/DaliControlModel.h"
#include "devices/MSensorDE.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/records/Gtin.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualTimers.h"

namespace {

#include "products/sample/MakerCompanyPrefix.inc"

using Frames = std::vector<std::vector<uint32_t>>;
using keytest::StartUpModeGuard;

// The sensor's short address. A DALI address byte is twice the short address plus 1 for a command,
// so device 7 gets its commands at 2 * 7 + 1 = 15.
constexpr uint32_t kId = 7;
constexpr uint8_t kOwnCommand = 2 * kId + 1;
// 0x15 is 2 * 10 + 1. The same device takes direct levels on 0x14, with bit 0 clear, so the frame
// cases can reach one target in both ways.
constexpr uint8_t kTarget = 0x15; // the presence inputs' target, device 10
constexpr uint32_t kOnce = 0x50;
// The once value 0x50 with bit 7 added. Echo() reads that bit as "this frame goes out twice" and
// strips it before it hands the frame back.
constexpr uint32_t kTwice = 0xD0;
constexpr uint32_t kFlagged = 0x58;
// First memory byte of input record 0. Records are 6 bytes long, so byte n of record i lies at 48
// + 6 * i + n; record 3's byte 2 is byte 68. First-generation products place their records from
// byte 54 instead.
constexpr uint32_t kRecords = 48;
// Sample variants (products/sample/SensorVariantGtins.inc).
constexpr uint32_t kFirstMulti = 60173;
constexpr uint32_t kFirstOccupancy = 60178;
constexpr uint32_t kSuccessor = 60181;
constexpr uint32_t kNoIR = 60182;

// Item 0 stands for a product without a GTIN and stays 0, so no company prefix is composed into
// it.
uint64_t Gtin(uint32_t item)
{
    return item == 0 ? 0 : CGtin::Compose(kMakerCompanyPrefix, item).GetValue();
}

// A key that records where its configuration was copied from.
class RecordingKey : public dalitest::TestKey {
public:
    using dalitest::TestKey::TestKey;
    // Notes the source and copies nothing, so a test can check which key was paired with which. A
    // source key without a parent is noted under device 0.
    void CopyConfigurationFrom(const CXNode* other) override
    {
        copiedFrom.emplace_back(other->GetParent() != nullptr ? other->GetParent()->GetID() : 0, other->GetID());
    }
    std::vector<std::pair<uint32_t, uint32_t>> copiedFrom; // (device, key)
};

// Has the signature the node factory calls. The sub-family and the hardware flag play no part,
// because the bed registers this maker for the one key kind.
CXNode* MakeRecordingKey(uint32_t /*subFamily*/, uint32_t id, bool /*hardware*/, const CEntity* info)
{
    return new RecordingKey(id, info);
}

// The sensor with the registers a test looks at.
class TestSensor : public CMSensorDE {
public:
    using CMSensorDE::CMSensorDE;
    using CBaseDaliDE::m_LastConfirmedTag;
    using CBaseDaliDE::m_SendTag;
};

// A sensor in a device tree, with helpers that play the line's side. Frame() is traffic from
// others, Step() is one transmit turn of the device, and Echo() returns what that turn sent. A
// test normally goes Step(), then Echo(), because the announcement states move on only with the
// echo.
class SensorBed {
public:
    explicit SensorBed(uint32_t kind = 131, uint32_t item = 0, bool keys = true, uint32_t id = kId)
    {
        dalitest::RegisterDaliProducts();
        // The key maker has to be registered before Add() runs, since CreateChildren() makes the
        // keys there and KeyOf() finds only keys of the recording class.
        GetNodeFactory().RegisterConstructor(dalitest::kKeyKind, &MakeRecordingKey);
        bed = std::make_unique<dalitest::DaliDeviceTestBed>();
        device = Add(kind, item, keys, id);
        // Drops whatever setting up put on the line, so that a test sees only frames it caused
        // itself.
        bed->subnet->frames.clear();
    }
    TestSensor* Add(uint32_t kind, uint32_t item, bool keys, uint32_t id)
    {
        // The node receives a plain pointer to its product record, so the bed keeps the record.
        // Holding it through unique_ptr keeps its address fixed when a second Add() makes the
        // vector grow.
        infos.push_back(std::make_unique<CProductInfo>(CProductId(kind, Gtin(item)), 161, NF_DaliControl,
                                                       "Sample sensor", 15.0, 1, 0, 9));
        auto* added = bed->tree.Add(bed->subnet, std::make_unique<TestSensor>(kind, id, infos.back().get()));
        // The GTIN comes before the defaults and the keys because it selects the variant: record
        // offset 48 or 54, and which key numbers exist.
        if (item != 0)
            added->SetGTIN(Gtin(item));
        // The defaults come before the children. Creating the presence key changes input records,
        // for example input 2's byte 0 from 0x80 to 0x87, and writing the defaults afterwards
        // would undo that.
        added->SetDefaults(0);
        if (keys)
            added->CreateChildren();
        return added;
    }
    uint8_t E2(uint32_t n) const { return device->GetDataByte(n); }
    void SetE2(uint32_t n, uint8_t value) { device->SetFieldByte(CBaseDaliDE::kE2Field, n, value, false); }
    // Record i's byte n.
    void SetRecordByte(uint32_t input, unsigned n, uint8_t value) { SetE2(kRecords + 6 * input + n, value); }
    // Inputs 1 to 3 on one target.
    void AimPresenceInputs()
    {
        // Byte 2 of a record is its target. The defaults leave 0xFF there, so without this step
        // the inputs would not be tied to one address, and a case such as "another target" would
        // prove nothing.
        for (uint32_t input = 1; input <= 3; ++input)
            SetRecordByte(input, 2, kTarget);
    }
    void Frame(uint8_t address, uint8_t data, bool flag = false)
    {
        // A frame is three bytes: flags, address, data. The flagged form 0x58 is the one the
        // retrigger command 40 and command 134 arrive with in these tests.
        const uint8_t bytes[3] = {static_cast<uint8_t>(flag ? 0x58 : 0x50), address, data};
        device->OnDaliFrame(bytes, 0, 0);
    }
    Frames Sent()
    {
        Frames out;
        for (const auto& f : bed->subnet->frames)
            out.push_back({f.flags, f.address, f.command});
        return out;
    }
    // One transmit step: what went to the line.
    Frames Step()
    {
        // Clearing first makes the result this step's frames alone. They stay in the subnet
        // afterwards, and that is what Echo() reads.
        bed->subnet->frames.clear();
        device->ServiceTimer();
        return Sent();
    }
    // The line echoes what the device sent last, a twice frame twice.
    void Echo()
    {
        // Works on a copy and empties the list first, because handling a frame may make the device
        // send again while the loop is still running.
        const auto frames = bed->subnet->frames;
        bed->subnet->frames.clear();
        for (const auto& f : frames) {
            const uint8_t bytes[3] = {static_cast<uint8_t>(f.flags & 0x7F), f.address, static_cast<uint8_t>(f.command)};
            // Flags 0xD0 become 0x50 and the frame is delivered twice; 0x50 and 0x58 have bit 7
            // clear and are delivered once.
            for (int n = (f.flags & 0x80) ? 2 : 1; n > 0; --n)
                device->OnDaliFrame(bytes, 1, 0);
        }
    }
    // Returns null when there is no child with this number or when it is not a test key. The tests
    // use that null to check that a product lacks a key.
    dalitest::TestKey* Key(uint32_t id) const { return dynamic_cast<dalitest::TestKey*>(device->GetChild(id)); }
    RecordingKey* KeyOf(CXNode* node, uint32_t id) const { return dynamic_cast<RecordingKey*>(node->GetChild(id)); }

    // Every bed starts in mode 0. A test that needs another mode has to create its own guard after
    // the bed, or this one would set 0 over it.
    StartUpModeGuard mode{0};
    ManualTimers timers; // before the tree: the tree's end cancels into it
    // Declared before the bed, so it is destroyed after the tree whose nodes point to these
    // records.
    std::vector<std::unique_ptr<CProductInfo>> infos;
    std::unique_ptr<dalitest::DaliDeviceTestBed> bed;
    // The first sensor, owned by the tree in the bed; this pointer must not be deleted or used
    // once the bed is gone.
    TestSensor* device = nullptr;
};

// ---- Variants and keys ------------------------------------------------------------------------------

TEST(MSensorDETest, TheProductsGtinPlacesTheRecordsTheKeysAndTheIRKeys)
{
    struct Case {
        const char* what;
        uint32_t kind, item;
        uint16_t recordOffset;
        uint32_t presenceKey, lightKey;
        uint16_t irKeyBase;
    };
    // First-generation products start their records one record later (54 = 48 + 6) and number the
    // presence and light keys one lower, 0 and 3 instead of 1 and 4. The product without IR
    // differs from the plain multisensor only in its IR key base.
    const Case cases[] = {
        {"a multisensor", 131, 0, 48, 1, 4, 6},
        {"a first-generation multisensor", 131, kFirstMulti, 54, 0, 3, CBaseDaliDE::kNoIRKeyBase},
        {"the first-generation occupancy sensor", 133, kFirstOccupancy, 54, 0, 3, CBaseDaliDE::kNoIRKeyBase},
        {"the successor", 131, kSuccessor, 48, 1, 4, 6},
        {"the product without IR", 131, kNoIR, 48, 1, 4, CBaseDaliDE::kNoIRKeyBase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No keys are made, which shows that the layout follows from kind and GTIN alone.
        SensorBed b(c.kind, c.item, false);
        EXPECT_EQ(b.device->GetKeyRecordOffset(), c.recordOffset);
        EXPECT_EQ(b.device->GetKeyRecordCount(), 19);
        EXPECT_EQ(b.device->GetPresenceKeyIndex(), c.presenceKey);
        EXPECT_EQ(b.device->GetLightKeyIndex(), c.lightKey);
        EXPECT_EQ(b.device->GetIRKeyBase(), c.irKeyBase);
        // The scene programming follows input record 3's target.
        EXPECT_EQ(b.device->model.Traits().recordBase, c.recordOffset);
        // 20 is 6 * 3 + 2, byte 2 of input record 3 counted from the variant's own offset: byte 68
        // for offset 48 and byte 74 for offset 54.
        EXPECT_EQ(b.device->model.Traits().sceneTargetByte, c.recordOffset + 20);
    }
}

TEST(MSensorDETest, TheKeysAreThoseOfTheProductsFunctions)
{
    struct KeyExpect {
        uint32_t id, kind, code;
    };
    struct Case {
        const char* what;
        uint32_t kind, item;
        std::vector<KeyExpect> keys;
        std::vector<uint32_t> absent;
    };
    // Each row lists keys as number, kind word and label code, then numbers that must stay free.
    // Code 1112 belongs to the presence key and 1111 to the light key, whatever their numbers.
    // Numbers 2 and 3 are free on the multisensor because the presence key covers the whole range
    // 1 to 3.
    const Case cases[] = {
        {"multisensor", 131, 0, {{0, 6, 204}, {1, 4, 1112}, {4, 5, 1111}}, {2, 3, 5}},
        {"first-generation multisensor", 131, kFirstMulti, {{0, 4, 1112}, {3, 5, 1111}}, {1, 2, 4, 6}},
        {"presence sensor", 132, 0, {{1, 4, 1112}}, {0, 4}},
        {"occupancy sensor", 133, 0, {{0, 6, 204}, {1, 4, 1112}}, {4}},
        {"first-generation occupancy sensor", 133, kFirstOccupancy, {{0, 4, 1112}}, {1, 3}},
        {"external light sensor", 134, 0, {{4, 5, 1111}}, {0, 1}},
        {"sensor interface", 135, 0, {{0, 6, 204}, {1, 4, 1112}}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SensorBed b(c.kind, c.item);
        for (const KeyExpect& k : c.keys) {
            SCOPED_TRACE(k.id);
            const dalitest::TestKey* key = b.Key(k.id);
            // ASSERT leaves the test here when the key is missing, because the lines below
            // dereference it.
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->Word(CBaseDaliDE::kKeyKindWord), k.kind);
            EXPECT_EQ(key->labelText, k.code);
            EXPECT_EQ(key->labelNumber, -1);
        }
        for (const uint32_t id : c.absent)
            EXPECT_EQ(b.Key(id), nullptr) << id;
    }
}

TEST(MSensorDETest, ThePresenceKeyRangeLeadsToThePresenceKey)
{
    // Three consecutive indexes share one key, as the three presence inputs are served by a single
    // presence key. The light key follows directly after the range, so index 4 must already lead
    // to it.
    SensorBed later;
    for (const uint32_t index : {1u, 2u, 3u})
        EXPECT_EQ(later.device->GetKeyNode(index), later.Key(1)) << index;
    EXPECT_EQ(later.device->GetKeyNode(4), later.Key(4));
    EXPECT_EQ(later.device->GetKeyNode(0), later.Key(0));

    // The same range moved down by one: 0 to 2 lead to key 0, and the light key is 3.
    SensorBed first(131, kFirstMulti);
    for (const uint32_t index : {0u, 1u, 2u})
        EXPECT_EQ(first.device->GetKeyNode(index), first.Key(0)) << index;
    EXPECT_EQ(first.device->GetKeyNode(3), first.Key(3));
}

TEST(MSensorDETest, MakingThePresenceKeyDisablesOutputs2And3AndAimsInput1AtScene0)
{
    struct Case {
        uint32_t item;
        uint32_t base;
    };
    for (const Case& c : {Case{0, 48}, Case{kFirstMulti, 54}}) {
        SCOPED_TRACE(c.base);
        SensorBed b(131, c.item, false);
        // Checked before the keys exist, so that the change to 0x87 below can only come from
        // CreateChildren().
        EXPECT_EQ(b.E2(c.base + 12), 0x80);
        b.device->CreateChildren();
        // Offsets count from the variant's base: +12 and +18 are byte 0 of inputs 2 and 3, +9 is
        // input 1's command and +6 its byte 0. For base 48 these are bytes 60, 66, 57 and 54.
        // Input 1's command goes from 31, scene 15, to 16, scene 0, while its byte 0 keeps 0x80.
        EXPECT_EQ(b.E2(c.base + 12), 0x87);
        EXPECT_EQ(b.E2(c.base + 18), 0x87);
        EXPECT_EQ(b.E2(c.base + 9), 16);
        EXPECT_EQ(b.E2(c.base + 6), 0x80);
    }
}

// ---- Memory defaults -----------------------------------------------------------------------------------

TEST(MSensorDETest, TheDefaultsWriteTheMemoryMapAndTheInputRecords)
{
    SensorBed b(131, 0, false);
    // Index n holds memory byte 10 + n. Byte 15 is the device's own number, so it depends on the
    // id the bed was given. Bytes 46 and 47 are the scene masks, with every scene let through, and
    // byte 38 holds the presence switches that later tests change.
    const uint8_t bytes10to47[] = {0x03, 0x0A, 0xFF, 0x81, 0xFF, kId, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x3C, 0x06, 0x82,
                                   0x01, 0x21, 0x21, 0x00, 0x08, 0x04, 0x08, 0x00, 0x00, 0x00, 0xFF, 0xFF};
    for (uint32_t n = 0; n < std::size(bytes10to47); ++n)
        EXPECT_EQ(b.E2(10 + n), bytes10to47[n]) << 10 + n;

    struct Record {
        uint32_t input;
        uint8_t bytes[6];
    };
    // Byte 2 is the target and byte 3 the command. Scene n is recalled by 16 + n, so inputs 1, 2
    // and 3 recall scenes 15, 13 and 14. Of the records from 6 to 13 only the two ends are
    // checked; their commands 16 and 23 are both the record number plus 10.
    const Record records[] = {
        {0, {0x02, 0, 0xFF, 31, 0, 0}},   {1, {0x80, 4, 0xFF, 31, 0, 0}},  {2, {0x80, 4, 0xFF, 29, 0, 0}},
        {3, {0x80, 4, 0xFF, 30, 0, 0}},   {4, {0x84, 6, 0xFE, 254, 0, 0}}, {5, {0x00, 4, 0xFF, 6, 0, 0}},
        {6, {0x81, 4, 0xFF, 16, 0, 0}},   {13, {0x81, 4, 0xFF, 23, 0, 0}}, {14, {0x00, 4, 0xFF, 0, 0, 0}},
        {15, {0x00, 4, 0xFF, 16, 0, 0}},  {16, {0x03, 0, 0xFF, 31, 0, 0}}, {17, {0x85, 0, 0xFF, 1, 0, 0}},
        {18, {0x85, 0, 0xFF, 2, 0, 0}},
    };
    for (const Record& r : records) {
        for (unsigned n = 0; n < 6; ++n)
            EXPECT_EQ(b.E2(kRecords + 6 * r.input + n), r.bytes[n]) << "record " << r.input << " byte " << n;
    }
    // The presence sensor's byte 32.
    SensorBed presence(132, 0, false);
    EXPECT_EQ(presence.E2(32), 9);

    const uint16_t* table = b.device->GetE2DefaultsTable();
    std::vector<uint16_t> owned;
    // The table ends with a 0 entry, so memory byte 0 could not be listed in it.
    for (; *table != 0; ++table)
        owned.push_back(*table);
    EXPECT_EQ(owned, (std::vector<uint16_t>{15, 32, 35, 37}));
}

TEST(MSensorDETest, ResetSentTwiceRestoresTheRecordsAndTheResetBytesOnly)
{
    SensorBed b(131, 0, false);
    b.SetE2(12, 0x11);
    b.SetE2(33, 0x11);
    b.SetE2(40, 0x55);
    b.SetRecordByte(5, 3, 99);
    b.SetRecordByte(9, 2, 0x83);
    // DALI's RESET, command 32, counts only when it is received twice. After this first frame the
    // changed byte must still read 99.
    b.Frame(kOwnCommand, 32);
    EXPECT_EQ(b.E2(kRecords + 6 * 5 + 3), 99);
    b.Frame(kOwnCommand, 32);
    EXPECT_EQ(b.E2(kRecords + 6 * 5 + 3), 6);
    EXPECT_EQ(b.E2(kRecords + 6 * 9 + 2), 0xFF);
    EXPECT_EQ(b.E2(12), 0xFF);
    EXPECT_EQ(b.E2(13), 0x81);
    EXPECT_EQ(b.E2(40), 0x08);
    // The reset does not simply repeat the defaults: byte 38 comes out as 0xF9 here but as 0x21
    // from SetDefaults().
    EXPECT_EQ(b.E2(38), 0xF9);
    // Bytes outside the reset step keep their value.
    EXPECT_EQ(b.E2(33), 0x11);
}

TEST(MSensorDETest, TheDefaultsStartThePresenceMachineByTheModeBytes)
{
    SensorBed b(131, 0, false);
    // Device mode bit 1 (set at the defaults): the exit delay.
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kExitDelay);
    EXPECT_EQ(b.device->GetTimeOut(), 60);
}

// ---- The presence machine on the frames of the line ------------------------------------------------------

TEST(MSensorDETest, FramesOnThePresenceTargetsMoveThePresenceMachine)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint8_t>> bytes; // memory bytes set first
        uint8_t address, data;
        uint8_t state;
        uint16_t hold, timeOut;
    };
    const uint8_t exitDelay = CMSensorDE::kExitDelay;
    // Each case starts in the exit delay of 60 that the defaults set. A frame that starts a hold
    // time clears the running time to 0, and the next tick loads the hold time. If the hold time
    // is shorter than what still runs, the time stays: 20 or 3 against 60. Scene masks go by
    // command minus 16: command 20 is scene 4, bit 4 of byte 47, and command 28 is scene 12, bit 4
    // of byte 46.
    const Case cases[] = {
        {"OFF", {}, kTarget, 0, CMSensorDE::kSwitchedOffByOthers, 120, 0},
        {"a direct level 0", {}, 0x14, 0, CMSensorDE::kSwitchedOffByOthers, 120, 0},
        // A hold time shorter than the running exit delay leaves that running.
        {"OFF, times without units", {{38, 0x01}}, kTarget, 0, CMSensorDE::kSwitchedOffByOthers, 20, 60},
        {"input 2's own frame", {}, kTarget, 29, exitDelay, 0, 20},
        {"input 3's own frame", {}, kTarget, 30, CMSensorDE::kUnoccupied, 0, 60},
        {"command 30 not of input 3", {{kRecords + 21, 5}}, kTarget, 30, CMSensorDE::kSwitchedOffByOthers, 120, 0},
        {"RECALL MAX", {}, kTarget, 5, CMSensorDE::kOccupied, 1200, 0},
        {"a direct level", {}, 0x14, 200, CMSensorDE::kOccupied, 1200, 0},
        {"a scene that keeps it running", {}, kTarget, 20, CMSensorDE::kOccupied, 1200, 0},
        {"scene 4 masked off", {{47, 0xEF}}, kTarget, 20, CMSensorDE::kPresenceOff, 0, 60},
        {"scene 12 masked off", {{46, 0xEF}}, kTarget, 28, CMSensorDE::kPresenceOff, 0, 60},
        {"an own-address occupied input", {{kRecords + 6, 0x90}}, kTarget, 5, CMSensorDE::kOccupied, 3, 60},
        {"another target", {}, 0x17, 5, exitDelay, 0, 60},
        {"a query", {}, kTarget, 160, exitDelay, 0, 60},
        {"presence disabled", {{38, 0x25}}, kTarget, 5, CMSensorDE::kPresenceOff, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh bed for each case, since the state, hold time and running time of one frame
        // would carry over into the next.
        SensorBed b(131, 0, false);
        b.AimPresenceInputs();
        for (const auto& [n, value] : c.bytes)
            b.SetE2(n, value);
        b.Frame(c.address, c.data);
        EXPECT_EQ(b.device->GetPresenceState(), c.state);
        EXPECT_EQ(b.device->GetHoldTime(), c.hold);
        EXPECT_EQ(b.device->GetTimeOut(), c.timeOut);
    }
}

TEST(MSensorDETest, ARetriggerSetsTheHoldTimeAndInRouterModeTellsThePresenceKey)
{
    struct Case {
        int32_t mode;
        uint8_t dtr;
        std::vector<std::pair<uint32_t, uint32_t>> specials;
        uint8_t state;
        uint16_t hold;
    };
    // The hold time is the DTR value times 20, so 2 gives 40 and 5 gives 100. In mode 5 the
    // presence key also receives special 11 with a value that depends on the DTR. A DTR of 0 ends
    // the presence: the state is unoccupied, without a hold time and without a special.
    const Case cases[] = {
        {5, 2, {{11, 2000}}, CMSensorDE::kExitDelay, 40},
        {5, 1, {{11, 4000}}, CMSensorDE::kExitDelay, 20},
        {5, 5, {{11, 6000}}, CMSensorDE::kExitDelay, 100},
        {0, 2, {}, CMSensorDE::kExitDelay, 40},
        {5, 0, {}, CMSensorDE::kUnoccupied, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.dtr));
        SensorBed b;
        // Created after the bed, whose own guard sets mode 0; the other way round the case would
        // run in mode 0.
        StartUpModeGuard mode(c.mode);
        b.SetRecordByte(1, 0, 0x10); // input 1 on the device's own address
        // Address 0xA3 loads the DTR for the command that follows, so these two frames must keep
        // this order.
        b.Frame(0xA3, c.dtr);
        b.Frame(kOwnCommand, 40, true);
        EXPECT_EQ(b.Key(1)->specials, c.specials);
        EXPECT_EQ(b.device->GetPresenceState(), c.state);
        EXPECT_EQ(b.device->GetHoldTime(), c.hold);
    }
    // Without input 1 on the own address the command is no retrigger.
    SensorBed plain;
    StartUpModeGuard mode(5);
    plain.Frame(0xA3, 2);
    plain.Frame(kOwnCommand, 40, true);
    EXPECT_TRUE(plain.Key(1)->specials.empty());
}

// ---- The presence indication ------------------------------------------------------------------------

TEST(MSensorDETest, OccupancyIsAnnouncedByInput1AndItsEchoStartsTheHoldTime)
{
    SensorBed b;
    b.AimPresenceInputs();
    b.SetRecordByte(1, 0, 0x80); // input 1 enabled again
    b.device->DetectPresence();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kOccupiedToAnnounce);
    // The announcement loads the DTR with 4, stores it as fade time with command 46, which as a
    // configuration command goes twice, and then sends input 1's own command. That is 16, scene 0,
    // because creating the presence key put it there.
    EXPECT_EQ(b.Step(), (Frames{{kOnce, 0xA3, 4}, {kTwice, kTarget, 46}, {kOnce, kTarget, 16}}));
    // The send tag tells which request is waiting for its echo: 1 for this announcement, 7 for
    // keeping scene 15 and 67 for a retrigger in the tests below.
    EXPECT_EQ(b.device->m_SendTag, 1);
    // Until the line confirms it the announcement goes again.
    EXPECT_EQ(b.Step().size(), 3u);
    // Sending alone leaves the state at "to announce". Only the echoed frame makes it occupied and
    // sets the hold time of 1200.
    b.Echo();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kOccupied);
    EXPECT_EQ(b.device->GetHoldTime(), 1200);
    EXPECT_TRUE(b.Step().empty());
}

TEST(MSensorDETest, TheEndOfOccupancyKeepsScene15ThenAnnouncesInput2AndTheExitDelay)
{
    SensorBed b(131, 0, false);
    b.AimPresenceInputs();
    b.Frame(kTarget, 5); // occupied, hold time 1200
    ASSERT_EQ(b.device->GetPresenceState(), CMSensorDE::kOccupied);
    // The first tick only loads the hold time, so the end comes at tick 1201: one to load and 1200
    // to count down. The loop below stops one short to show that the state holds until the last
    // tick.
    b.device->CountPresenceTick(); // the hold time starts
    EXPECT_EQ(b.device->GetTimeOut(), 1200);
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kOccupied);
    for (int n = 0; n < 1199; ++n)
        b.device->CountPresenceTick();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kOccupied);
    b.device->CountPresenceTick();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kHoldTimeOver);

    // Input 1 recalls scene 15: its present level is kept as scene 15 first.
    EXPECT_EQ(b.Step(), (Frames{{kTwice, kTarget, 33}, {kTwice, kTarget, 79}}));
    EXPECT_EQ(b.device->m_SendTag, 7);
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kWaitingForInput2);
    // The scene must be confirmed before input 2 is announced; until then the machine waits in its
    // own state.
    b.Echo();
    EXPECT_EQ(b.Step(), (Frames{{kOnce, 0xA3, 4}, {kTwice, kTarget, 46}, {kOnce, kTarget, 29}}));
    b.Echo();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kExitDelay);
    // This exit delay is 20, set by input 2's frame, and not the 60 that runs after the defaults.
    EXPECT_EQ(b.device->GetTimeOut(), 20);

    // The end of the exit delay: input 3 announces the unoccupied state.
    for (int n = 0; n < 20; ++n)
        b.device->CountPresenceTick();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kUnoccupiedToAnnounce);
    EXPECT_EQ(b.Step(), (Frames{{kOnce, 0xA3, 4}, {kTwice, kTarget, 46}, {kOnce, kTarget, 30}}));
    b.Echo();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kUnoccupied);
}

TEST(MSensorDETest, ADisabledInput2PassesStraightToInput3)
{
    SensorBed b(131, 0, false);
    b.AimPresenceInputs();
    // Command 5 recalls no scene, so the step that keeps scene 15 falls away and the first frames
    // already belong to the announcement.
    b.SetRecordByte(1, 3, 5); // input 1 does not recall scene 15
    // The low three bits set to 7 mark an input as empty. With nothing to announce for input 2
    // there is no exit delay either, and input 3 goes out in the same step.
    b.SetRecordByte(2, 0, 0x07); // input 2 empty
    b.Frame(kTarget, 5);
    b.device->CountPresenceTick();
    for (int n = 0; n < 1200; ++n)
        b.device->CountPresenceTick();
    ASSERT_EQ(b.device->GetPresenceState(), CMSensorDE::kHoldTimeOver);
    EXPECT_EQ(b.Step(), (Frames{{kOnce, 0xA3, 4}, {kTwice, kTarget, 46}, {kOnce, kTarget, 30}}));
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kUnoccupiedToAnnounce);
}

TEST(MSensorDETest, ARenewedHoldTimeIsRetriggeredOnAMasterThatFollowsTheSensor)
{
    SensorBed b(131, 0, false);
    b.AimPresenceInputs();
    b.SetRecordByte(1, 0, 0x10); // input 1 on the device's own address
    b.Frame(kTarget, 0);
    ASSERT_EQ(b.device->GetPresenceState(), CMSensorDE::kSwitchedOffByOthers);
    b.device->CountPresenceTick(); // the hold time of 120 runs
    EXPECT_EQ(b.device->GetTimeOut(), 120);
    b.device->DetectPresence();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kRetriggerOff);
    // The retrigger carries the time in units; the request goes with the frame flag.
    EXPECT_EQ(b.Step(), (Frames{{kFlagged, 0xA3, 6}, {kFlagged, kOwnCommand, 40}}));
    EXPECT_EQ(b.device->m_SendTag, 67);
    b.Echo();
    EXPECT_EQ(b.device->GetPresenceState(), CMSensorDE::kSwitchedOffByOthers);
    EXPECT_EQ(b.device->GetHoldTime(), 120);
    // The echo's hold time runs without another retrigger.
    b.device->CountPresenceTick();
    EXPECT_EQ(b.device->GetTimeOut(), 120);
    // Without this check a retrigger could cause the next one, as its own echo sets a hold time
    // again.
    EXPECT_TRUE(b.Step().empty());

    // Without a master on the own address a detection only renews the hold time.
    SensorBed plain(131, 0, false);
    plain.AimPresenceInputs();
    plain.Frame(kTarget, 5);
    plain.device->CountPresenceTick();
    plain.device->DetectPresence();
    EXPECT_EQ(plain.device->GetPresenceState(), CMSensorDE::kOccupied);
    EXPECT_TRUE(plain.Step().empty());
}

TEST(MSensorDETest, DetectionsTakeTheStatesTheirWay)
{
    struct Case {
        const char* what;
        uint8_t frameData; // sets the state first
        uint8_t input1Kind;
        uint8_t state;
        uint16_t hold;
    };
    // A detection asks for an announcement only from the unoccupied state, and only if input 1 has
    // something to send. In the two states with a hold time it just renews that time.
    const Case cases[] = {
        {"unoccupied", 30, 0x80, CMSensorDE::kOccupiedToAnnounce, 0},
        {"unoccupied, input 1 empty", 30, 0x07, CMSensorDE::kUnoccupied, 0},
        {"switched off by others", 0, 0x80, CMSensorDE::kSwitchedOffByOthers, 120},
        {"occupied", 5, 0x80, CMSensorDE::kOccupied, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SensorBed b(131, 0, false);
        b.AimPresenceInputs();
        b.Frame(kTarget, c.frameData);
        // Written after the frame, so that the starting state is reached with input 1's default
        // kind in every case.
        b.SetRecordByte(1, 0, c.input1Kind);
        b.device->CountPresenceTick(); // a hold time runs
        b.device->DetectPresence();
        EXPECT_EQ(b.device->GetPresenceState(), c.state);
        EXPECT_EQ(b.device->GetHoldTime(), c.hold);
    }
}

TEST(MSensorDETest, TheLineCountsTicksOnlyWhileAPresenceTimeRuns)
{
    struct Case {
        const char* what;
        uint8_t frameData; // sets the state first
        int ticks;
        bool disable;      // memory byte 38 bit 2 set afterwards
        bool running;
    };
    // A hold time that is set but not yet loaded counts as running, or the tick that loads it
    // might not come. 1201 ticks are one to load and 1200 to count. Input 3's frame leaves the
    // start-up delay of 60 running, so the unoccupied case needs 60 ticks.
    const Case cases[] = {
        {"a hold time set, to start at the next tick", 5, 0, false, true},
        {"the hold time running", 5, 1, false, true},
        {"the hold time over", 5, 1201, false, false},
        {"switched off by others", 0, 1, false, true},
        {"unoccupied, the start-up exit delay over", 30, 60, false, false},
        {"presence disabled while a time runs", 5, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SensorBed b(131, 0, false);
        b.AimPresenceInputs();
        b.Frame(kTarget, c.frameData);
        for (int n = 0; n < c.ticks; ++n)
            b.device->CountPresenceTick();
        if (c.disable) {
            b.SetE2(38, static_cast<uint8_t>(b.E2(38) | 0x04));
            // The machine takes up the changed byte 38 at the next tick, so one more is needed
            // before the check.
            b.device->CountPresenceTick();
        }
        EXPECT_EQ(b.device->IsPresenceTimeRunning(), c.running);
    }
}

TEST(MSensorDETest, ThePollIsAskedForExceptWhileSettled)
{
    SensorBed b(131, 0, false);
    // Exit delay and no scene programming: only pending work asks.
    EXPECT_FALSE(b.device->QueuePoll(false));
    EXPECT_EQ(b.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
    b.AimPresenceInputs();
    b.Frame(kTarget, 30); // unoccupied
    EXPECT_TRUE(b.device->QueuePoll(false));
    EXPECT_NE(b.device->GetPendingWork() & CBaseDaliDE::kWorkPollMe, 0u);
}

TEST(MSensorDETest, Special131ProgramsTheScenesOfInput3sTarget)
{
    SensorBed b(131, 0, false);
    // 0x87 is a DALI group address with the command bit set, which shows that the scene target
    // need not be a single device.
    b.SetRecordByte(3, 2, 0x87);
    b.device->ExecuteKeyActionEx(131);
    Frames all;
    for (int n = 0; n < 12; ++n) {
        const Frames step = b.Step();
        all.insert(all.end(), step.begin(), step.end());
    }
    // A frame sent twice is one entry here. The first entry loads the DTR with 254, the next
    // stores it as scene 0 (64), and the last stores scene 15 (64 + 15 = 79).
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all[0], (std::vector<uint32_t>{kOnce, 0xA3, 254}));
    EXPECT_EQ(all[1], (std::vector<uint32_t>{kTwice, 0x87, 64}));
    EXPECT_EQ(all[17], (std::vector<uint32_t>{kTwice, 0x87, 79}));
    EXPECT_TRUE(b.device->model.IsSceneProgrammingDone());

    // After command 134 the same hold resets every device instead.
    b.Frame(kOwnCommand, 134, true);
    b.device->ExecuteKeyActionEx(131);
    // 0xFF is the broadcast address and 32 the RESET command, which is why it goes out twice.
    EXPECT_EQ(b.Step(), (Frames{{kTwice, 0xFF, 32}}));
}

// ---- Light and presence values ------------------------------------------------------------------------

TEST(MSensorDETest, TheSimulatedLightValueRunsOnAcrossAllMultisensors)
{
    SensorBed b;
    TestSensor* second = b.Add(131, 0, true, 9);
    auto* light1 = b.Key(4);
    auto* light2 = dynamic_cast<dalitest::TestKey*>(second->GetChild(4));
    ASSERT_NE(light2, nullptr);
    std::vector<uint32_t> values;
    // The counter is shared by the sensors and may have been moved by earlier tests, so its start
    // value is unknown. The 250 turns exceed the 201 values from 0 to 200, so the wrap to 0 is met
    // wherever counting begins.
    for (int n = 0; n < 250; ++n) {
        (n % 2 == 0 ? static_cast<CMSensorDE*>(b.device) : second)->CountSensorTicks();
        auto& specials = (n % 2 == 0 ? light1 : light2)->specials;
        // The sensors take turns, so each has had n / 2 + 1 reports after turn n: one each after
        // turns 0 and 1, two for the first after turn 2.
        ASSERT_EQ(specials.size(), static_cast<size_t>(n / 2 + 1));
        EXPECT_EQ(specials.back().first, 12u);
        values.push_back(specials.back().second);
    }
    // Only neighbours are compared, because the first value is not fixed. Across the two sensors
    // the values must run on without a gap or a repeat.
    for (size_t n = 1; n < values.size(); ++n)
        EXPECT_EQ(values[n], values[n - 1] == 200 ? 0 : values[n - 1] + 1) << n;
    // The last turn, 249, belonged to the second sensor, so the first one's latest value is the
    // one before the last.
    EXPECT_EQ(b.device->GetLightValue(), values[values.size() - 2]);

    // A light key whose first action is 34 reports nothing.
    light1->SetWord(0, 34);
    light1->specials.clear();
    b.device->CountSensorTicks();
    EXPECT_TRUE(light1->specials.empty());
}

TEST(MSensorDETest, ALightReplyOfAnotherKindOrOutOfRangeIsRefused)
{
    CaptureLog();
    SensorBed b;
    b.device->StorePollReply(160, 77);
    EXPECT_EQ(b.device->GetLightValue(), 77);
    // One reply has a value that is too large and the other answers a different query. Both are
    // logged as an assertion and leave the value 77 and the light key's single report as they
    // were.
    b.device->StorePollReply(160, 258);
    b.device->StorePollReply(145, 12);
    EXPECT_EQ(b.device->GetLightValue(), 77);
    EXPECT_EQ(b.Key(4)->specials, (std::vector<std::pair<uint32_t, uint32_t>>{{12, 77}}));
    EXPECT_EQ(LinesContaining("Assert in file MSensorDE line").size(), 2u);
}

TEST(MSensorDETest, SimulationSendsTheSensorValuesThroughTheKeys)
{
    CaptureLog();
    SensorBed b;
    b.device->Simulate(0, 0);
    EXPECT_EQ(b.Key(1)->specials, (std::vector<std::pair<uint32_t, uint32_t>>{{11, 6000}}));
    EXPECT_EQ(b.Key(4)->specials.size(), 1u);
    // A presence key whose first action is 34 sends nothing.
    b.Key(1)->SetWord(0, 34);
    b.device->Simulate(0, 0);
    // The specials add up over the test, so a count still at 1 means that the second Simulate()
    // sent nothing to this key.
    EXPECT_EQ(b.Key(1)->specials.size(), 1u);

    // A light-only sensor has no presence to send, and no assertion for it.
    SensorBed light(134);
    light.device->Simulate(0, 0);
    EXPECT_EQ(light.Key(4)->specials.size(), 1u);
    EXPECT_TRUE(LinesContaining("Assert in file MSensorDE").empty());
}

TEST(MSensorDETest, TheSimulatedOccupantIsSeenOnlyInSimulationKind1)
{
    struct Case {
        uint32_t kind;
        uint8_t state;
    };
    for (const Case& c : {Case{1, CMSensorDE::kOccupiedToAnnounce}, Case{0, CMSensorDE::kUnoccupied}}) {
        SCOPED_TRACE(c.kind);
        SensorBed b;
        b.AimPresenceInputs();
        b.SetRecordByte(1, 0, 0x80); // input 1 enabled again
        b.Frame(kTarget, 30);        // unoccupied
        ASSERT_EQ(b.device->GetPresenceState(), CMSensorDE::kUnoccupied);
        b.device->Simulate(c.kind, 0);
        EXPECT_EQ(b.device->GetPresenceState(), c.state);
        // The values go out either way.
        EXPECT_EQ(b.Key(1)->specials.size(), 1u);
    }
}

TEST(MSensorDETest, ThePanelSimulatesLightOnlyInRouterModeAndSeesPresenceOnlyInMode0)
{
    SensorBed b;
    b.device->SimulateSensorValue(0x1234);
    EXPECT_TRUE(b.Key(4)->specials.empty());
    EXPECT_EQ(b.device->GetPresenceStateForPanel(), CMSensorDE::kExitDelay);
    StartUpModeGuard router(5);
    b.device->SimulateSensorValue(0x1234);
    // Only the low byte of 0x1234 reaches the light key, as special 12.
    EXPECT_EQ(b.Key(4)->specials, (std::vector<std::pair<uint32_t, uint32_t>>{{12, 0x34}}));
    // In mode 5 the panel reads 0, although no frame or tick has moved the machine out of its exit
    // delay.
    EXPECT_EQ(b.device->GetPresenceStateForPanel(), 0u);
}

// ---- Messages ---------------------------------------------------------------------------------------------

void Deliver(CXNode* node, uint16_t group, uint16_t command, uint32_t data)
{
    SysXMsgBuffer buffer{};
    buffer[0] = SYSX_HDR_SOURCE_FIELD | SYSX_HDR_ADDRESS_FOLLOWS | SYSX_HDR_GROUP | 8u;
    buffer[1] = group;
    CXMsg msg;
    // Inside this helper ASSERT returns from the helper only. The test that called it goes on,
    // with a failure recorded and the message not delivered.
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    msg.AddOperation(SysXMakeOperation(command, 0));
    msg.AddOperationData(data);
    node->MessageIn(msg, nullptr);
}

TEST(MSensorDETest, ForceUnoccupiedReachesTheSensorOfThePresenceKeysGroup)
{
    SensorBed b;
    // The key's word 0 carries the group in its upper half, here 12. The message for group 13 must
    // therefore leave the refresh work unset, and the one for group 12 sets it.
    b.Key(1)->SetWord(0, 12u << 16 | 1);
    Deliver(b.device, 13, SysXPIRForceUnoccupied, 0);
    EXPECT_EQ(b.device->GetPendingWork() & CBaseDaliDE::kWorkRefresh, 0u);
    Deliver(b.device, 12, SysXPIRForceUnoccupied, 0);
    EXPECT_NE(b.device->GetPendingWork() & CBaseDaliDE::kWorkRefresh, 0u);
}

TEST(MSensorDETest, TheLightLevelReplyBecomesTheCurrentLevel)
{
    CaptureLog();
    SensorBed b;
    Deliver(b.device, 1, SysXReplySensorLightLevel, 100);
    // The reply counts from 0 to 200 and the level is kept in 256ths, so 100 becomes 100 * 256 =
    // 25600.
    EXPECT_EQ(b.device->GetCurrentLevel(), 25600);
    Deliver(b.device, 1, SysXReplySensorLightLevel, 200);
    EXPECT_EQ(b.device->GetCurrentLevel(), 51200);
    // A value past 200 from a peer is logged and changes nothing.
    Deliver(b.device, 1, SysXReplySensorLightLevel, 0x10000);
    EXPECT_EQ(b.device->GetCurrentLevel(), 51200);
    EXPECT_EQ(LinesContaining("light level 65536 out of range").size(), 1u);
    // Command 0 sends the sensor value first.
    Deliver(b.device, 1, SysXDirectLevelLastTP, 0);
    EXPECT_EQ(b.Key(1)->specials, (std::vector<std::pair<uint32_t, uint32_t>>{{11, 6000}}));
}

// ---- Node answers -----------------------------------------------------------------------------------------

TEST(MSensorDETest, FailureStatusAndConsumptionFollowTheMemoryBytes)
{
    SensorBed b;
    // The qualified call skips the sensor's own override and gives the base class's answer to
    // compare with.
    const uint32_t base = b.device->CBaseDaliDE::GetFailureStatus();
    EXPECT_EQ(b.device->GetFailureStatus(), base);
    b.SetE2(38, 0x23);
    EXPECT_EQ(b.device->GetFailureStatus(), 0u);
    // A mode with events enabled brings the failure status back.
    b.device->SetDeviceMode(0x04, false);
    // Setting the mode also clears bit 1 of byte 38, from 0x23 to 0x21; that bit was what held the
    // failure status at 0.
    EXPECT_EQ(b.E2(38), 0x21);
    EXPECT_EQ(b.E2(CBaseDaliDE::kE2Enable), 0x04);

    // The product's 15.0 is reported in hundredths. Bit 6 of byte 10 (0x03 to 0x43) lowers it to
    // 1000, and the node status set below brings it to 0 whatever byte 10 says.
    EXPECT_EQ(b.device->GetCurrentConsumption(), 1500u);
    b.SetE2(10, 0x43);
    EXPECT_EQ(b.device->GetCurrentConsumption(), 1000u);
    b.device->SetNodeStatus(0x40000000, 0);
    EXPECT_EQ(b.device->GetCurrentConsumption(), 0u);
}

TEST(MSensorDETest, ConfigurationMovesBetweenTheFirstGenerationAndItsSuccessor)
{
    CaptureLog();
    struct Case {
        const char* what;
        uint32_t mineKind, mineItem, otherKind, otherItem;
        std::vector<std::pair<uint32_t, uint32_t>> copies; // (my key, their key)
        bool named;
    };
    // Keys are paired by function and not by number: presence 1 with 0 and light 4 with 3. The
    // successor's key 0 has no counterpart and receives nothing. The device name comes along only
    // when the keys do.
    const Case cases[] = {
        {"successor from the first generation", 131, kSuccessor, 131, kFirstMulti, {{1, 0}, {4, 3}}, true},
        {"first generation from the successor", 131, kFirstMulti, 131, kSuccessor, {{0, 1}, {3, 4}}, true},
        {"other products", 131, 0, 131, kNoIR, {}, false},
    };
    constexpr uint32_t kOther = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SensorBed b(c.mineKind, c.mineItem);
        TestSensor* other = b.Add(c.otherKind, c.otherItem, true, kOther);
        other->SetName("Replaced sensor", false);
        b.device->CopyConfigurationFrom(other);
        std::vector<std::pair<uint32_t, uint32_t>> copies;
        // Scans more numbers than the sensors use, so an unexpected copy to another key would show
        // up too.
        for (uint32_t id = 0; id < 16; ++id) {
            if (RecordingKey* key = b.KeyOf(b.device, id)) {
                for (const auto& [device, from] : key->copiedFrom) {
                    EXPECT_EQ(device, kOther);
                    copies.emplace_back(id, from);
                }
            }
        }
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(b.device->GetName() == "Replaced sensor", c.named);
    }

    SensorBed b(131, kSuccessor);
    TestSensor* presence = b.Add(132, 0, true, kOther);
    presence->SetName("Hall", false);
    b.device->CopyConfigurationFrom(presence);
    EXPECT_EQ(LinesContaining("CMSensorDE::CopyConfigurationFrom(Hall) - can't auto heal").size(), 1u);
    // A refused copy must leave the name alone as well, so that the device does not look replaced.
    EXPECT_NE(b.device->GetName(), "Hall");
}

TEST(MSensorDETest, TheFactoryBuildsTheSensorForItsKindsAndItsVariantByGtin)
{
    CaptureLog();
    CNodeFactory& factory = GetNodeFactory();
    // Beds of earlier tests left their products and constructors in the shared factory; this test
    // has to show what RegisterMSensorNodeClass() adds by itself.
    factory.ClearForTests();
    for (uint32_t kind = 131; kind <= 135; ++kind)
        factory.AddProduct(std::make_unique<CProductInfo>(CProductId(kind), 161, NF_DaliControl, "Sensor", 15.0, 1,
                                                          0, 9));
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(131, Gtin(kFirstMulti)), 161, NF_DaliControl,
                                                      "First", 15.0, 1, 0, 9),
                       false);
    RegisterMSensorNodeClass(factory);
    // Runs one kind past each end of 131 to 135, so that a registration that is too wide fails as
    // well.
    for (uint32_t kind = 130; kind <= 136; ++kind) {
        std::unique_ptr<CXNode> node(factory.CreateNodeBySubFamily(kind, 3, false));
        EXPECT_EQ(dynamic_cast<CMSensorDE*>(node.get()) != nullptr, kind >= 131 && kind <= 135) << kind;
    }
    std::unique_ptr<CXNode> first(factory.CreateNode(CProductId(131, Gtin(kFirstMulti)), 3, false));
    auto* sensor = dynamic_cast<CMSensorDE*>(first.get());
    ASSERT_NE(sensor, nullptr);
    // Offset 54 shows that the node took its variant from the GTIN in the product id, since
    // SetGTIN() is not called here.
    EXPECT_EQ(sensor->GetKeyRecordOffset(), 54);
    EXPECT_FALSE(LinesContaining("CMSensorDE::CMSensorDE - sz: ").empty());
    // The node was built from product data that the factory holds, so it has to go before the
    // factory is cleared.
    first.reset();
    factory.ClearForTests();
}

} // namespace
