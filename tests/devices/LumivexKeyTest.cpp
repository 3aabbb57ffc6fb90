// The keypad key: its record in the device image, the kind byte a mode stands
// for, labels and names, the forwarding of releases and holds to the device's
// model, conditions and groups, and the default functions by function code and
// by DDP lighting default.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "devices/KeyBase.h"
#include "devices/LumivexKey.h"
#include "foundation/Lang.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/SysXMsg.h"
#include "model/records/ProductInfo.h"
#include "model/SysXMessageNames.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/KeyTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

using keytest::KeyTestBed;

namespace {

// Records are six bytes apart, so key n starts at kRecords + 6 * n: key 1 at +6, key 3 at +18.
// Within a record, byte 0 is the kind byte, byte 2 the target address, and bytes 4 and 5 the group
// masks.
constexpr uint16_t kRecords = KeyTestBed::kKeyRecordOffset;

// A control device whose input mode and input state the test sees.
class ModeDevice : public dalitest::TestDaliDE {
public:
    ModeDevice(uint32_t subFamily, uint32_t id) : TestDaliDE(subFamily, id) {}
    // The input number is ignored, so all inputs of this device report the same mode and a test
    // switches it by assigning inputMode.
    uint32_t GetInputMode(uint32_t /*input*/) const override { return inputMode; }
    // The call is only noted, as the pair (input, inactive). The base's handling does not run, so
    // a test sees the forwarding and none of its effects.
    void SetInputState(uint32_t input, uint32_t inactive) override { inputStates.emplace_back(input, inactive); }

    using CBaseDaliDE::SetKeyRecords;
    // Mode 2 is the one in which a release is handled as a key event or as the end of a hold; the
    // release test goes through the other modes first and then comes back to it.
    uint32_t inputMode = 2;
    std::vector<std::pair<uint32_t, uint32_t>> inputStates;
};

// A condition of the conditions container that names further conditions.
class ReferringCondition : public standin::StandInNode {
public:
    // The references are fixed at construction and may name the condition itself or form a cycle,
    // which is how the walk over conditions is shown to end.
    ReferringCondition(uint32_t id, std::vector<uint32_t> refers)
        : StandInNode(standin::kBracketKind, id), m_Refers(std::move(refers))
    {
    }
    // Appends direct references only and does not descend into them. An id already in the list is
    // skipped, so a condition that refers back to itself adds nothing and the list keeps the order
    // of discovery.
    void CollectReferencedGroups(std::vector<uint32_t>& list) const override
    {
        // The count rises even when nothing is appended, so it tells how often the condition was
        // asked. It is mutable because this method is const.
        ++collected;
        for (const uint32_t reference : m_Refers) {
            if (std::find(list.begin(), list.end(), reference) == list.end())
                list.push_back(reference);
        }
    }
    // Repeats are kept on purpose: a group that arrives by two paths appears twice, and the tests
    // count on that.
    void GroupChangedViaCondition(uint32_t group, uint32_t /*context*/) override { changedGroups.push_back(group); }

    mutable int collected = 0;
    std::vector<uint32_t> changedGroups;

private:
    std::vector<uint32_t> m_Refers;
};

// Packs a function's action word: action in bits 0-7, scene code in bits 8-15, group in bits
// 16-31. Word(34, 1) is 34 + 256 = 290, and Word(14, 0, 41) is 14 + 41 * 65536 = 2686990.
uint32_t Word(uint8_t action, uint8_t sceneCode, uint16_t group = 0)
{
    // The casts to uint32_t come before the shifts because the narrow types would otherwise
    // promote to int, and a group of 0x8000 or more shifted by 16 would run into the sign bit.
    return action | (uint32_t{sceneCode} << 8) | (uint32_t{group} << 16);
}

class LumivexKeyTest : public ::testing::Test {
protected:
    // The log capture is started again after the bed is built, so the assert counts in a test
    // cover its own steps and not the construction. A fatal failure here keeps the test body from
    // running.
    void SetUp() override
    {
        CaptureLog();
        bed = std::make_unique<KeyTestBed>(3);
        key = bed->Key(0);
        ASSERT_NE(key, nullptr);
        CaptureLog();
    }
    // The bed goes first, taking the keys and devices with it. The option bits live in the global
    // application state and outlast the fixture, so they are put back here even when a test stops
    // early after changing them.
    void TearDown() override
    {
        bed.reset();
        GetApplicationState().SetOptionBits(savedOptions);
    }
    CBaseDaliDE& Device() const { return *bed->device; }
    // A further key of the bed's device, made by the device with a label.
    CLumivexKey* MakeKey(uint32_t id, uint32_t functionCode, int32_t parameter = -1)
    {
        return bed->AddKey(id, functionCode, parameter);
    }
    // Adds a second device to the bed's subnet, with its own image and a single key 0 at the same
    // record offset. The tree takes over the unique_ptr, so the returned pointer is borrowed and
    // ends with the bed.
    ModeDevice* AddModeDevice(uint32_t address)
    {
        auto* device = bed->tree.Add(bed->subnet, std::make_unique<ModeDevice>(dalitest::kInputUnitKind, address));
        device->SetDefaults(0);
        device->SetKeyRecords(kRecords, 4);
        device->CreateKey(0, KeyTestBed::kKeyKindCode, CLumivexKey::kDefaultFunctionCode, -1);
        return device;
    }

    // Read when the fixture object is constructed, which is before SetUp builds the bed.
    uint32_t savedOptions = GetApplicationState().GetOptionBits();
    std::unique_ptr<KeyTestBed> bed;
    // Borrowed from the bed's device; it dangles once the bed is reset.
    CLumivexKey* key = nullptr;
};

// ---- Construction and the record --------------------------------------------------------------

TEST_F(LumivexKeyTest, ANewKeyHasNoKindAndNoValueAndItsRecordFollowsTheDevicesKeyRecords)
{
    const CEntity* info = GetNodeFactory().GetProductInfoBySubFamily(CLumivexKey::kSubFamily);
    // This key is built directly and has no device above it, so the values below are those of the
    // constructor alone.
    CLumivexKey loose(CProductId(CLumivexKey::kSubFamily), 3, info);
    EXPECT_EQ(loose.GetKeyData(CKeyBase::kKindWord), 0u);
    EXPECT_EQ(loose.GetNodeData()->GetFieldU32(CKeyBase::kLastValueField, 0), 0xFFFFFFFFu);
    EXPECT_EQ(loose.GetFunctionCode(), CLumivexKey::kDefaultFunctionCode);
    EXPECT_EQ(loose.GetParameter(), 0);
    EXPECT_FALSE(loose.IsGenericNode());
    EXPECT_FALSE(loose.IsUploadable());
    // The qualified call bypasses virtual dispatch and gives the base's size for the same object,
    // which leaves exactly the extra to compare.
    EXPECT_EQ(loose.GetMemorySize(), loose.CKeyBase::GetMemorySize() + CLumivexKey::kMemorySizeExtra);

    for (uint32_t id = 0; id < 3; ++id)
        EXPECT_EQ(bed->Key(id)->GetRecordOffset(), kRecords + 6 * id) << id;
    // Offset +6 selects key 1. Its kind byte is written at +0 and its target at +2, and both must
    // be read back through key 1 rather than through the fixture's key 0.
    Device().SetDataByte(kRecords + 6 + 0, 0x15, false);
    Device().SetDataByte(kRecords + 6 + 2, 0x83, false);
    EXPECT_EQ(bed->Key(1)->GetKindByte(), 0x15);
    EXPECT_EQ(bed->Key(1)->GetTargetAddressByte(), 0x83);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(LumivexKeyTest, TheEventAddressKeyTargetsByteThirteenButKeepsItsKindByteInItsOwnRecord)
{
    CLumivexKey* event = MakeKey(3, CLumivexKey::kEventAddressFunctionCode, 2);
    ASSERT_NE(event, nullptr);
    Device().SetDataByte(CBaseDaliDE::kE2EventAddress, CBaseDaliDE::kEventAddressDefault, false);
    Device().SetDataByte(kRecords + 18 + 2, 0xFE, false); // its record's own target byte: broadcast
    // The two candidate bytes give different answers: the event address 0x81 means group 0 and
    // type 16, while the record's own 0xFE would give type 0. A key that read its own record would
    // fail both checks.
    EXPECT_EQ(event->GetTargetAddressByte(), 0x81);
    EXPECT_EQ(event->GetKeyType(), 16); // group 0
    EXPECT_EQ(event->GetRecordOffset(), kRecords + 18);

    // The mode's kind byte goes to the key's record, never over the event address.
    event->SetKeyMode(CKeyBase::KM_PIR, false);
    EXPECT_EQ(Device().GetDataByte(CBaseDaliDE::kE2EventAddress), 0x81);
    EXPECT_EQ(Device().GetDataByte(kRecords + 18), 0x10);
    // A presence key's kind byte is written a second time, twelve bytes on, which is two records
    // past the key's own. Changing the mode of key 3 therefore touches the image beyond its first
    // six bytes.
    EXPECT_EQ(Device().GetDataByte(kRecords + 18 + 12), 0x10);
    EXPECT_EQ(event->GetKeyLedState(), 0x10);
}

TEST_F(LumivexKeyTest, TheKeyTypeComesFromTheTargetAddress)
{
    // A group target is 0x80 plus twice the group, and the low bit does not matter, so 0x80 and
    // 0x81 give the same type. The type is 16 * (group + 1): 0x83 is group 1 and gives 32, 0x9D is
    // group 14 and gives 240. Group 15 does not continue the row to 256 but gives 0, the same as
    // the two broadcast values.
    struct Case {
        uint8_t target;
        uint16_t type;
    };
    const Case cases[] = {
        {255, 0}, {254, 0}, {0x80, 16}, {0x81, 16}, {0x83, 32}, {0x9D, 240}, {0x9E, 0}, {0x9F, 0}, // group 15
    };
    for (const Case& c : cases) {
        Device().SetDataByte(kRecords + 2, c.target, false);
        EXPECT_EQ(key->GetKeyType(), c.type) << int{c.target};
    }
    EXPECT_EQ(AllAsserts(), 0u);
    Device().SetDataByte(kRecords + 2, 0x05, false); // a short address is no key target
    EXPECT_EQ(key->GetKeyType(), 0xFFFF);
    // Exactly one report so far, raised by the short address. The checks that follow do not count
    // reports.
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 1u);
    // A key without a record of its own.
    key->SetKeyData(CKeyBase::kKindWord, 12, false);
    EXPECT_EQ(key->GetKeyType(), 0xFFFF);
    // The image holds a non-zero kind byte before the LED state is read, so the 0 can only come
    // from kind 12. With kind 6 the same byte comes back as 0x15.
    Device().SetDataByte(kRecords, 0x15, false);
    EXPECT_EQ(key->GetKeyLedState(), 0);
    key->SetKeyData(CKeyBase::kKindWord, 6, false);
    EXPECT_EQ(key->GetKeyLedState(), 0x15);
    Device().SetDataByte(CBaseDaliDE::kE2State, 0x87, false);
    // GetKeyMode reads the device's state byte, unlike GetKeyModeValue, which gives the mode word
    // set by SetKeyMode. The top bit of 0x87 is passed through unmasked.
    EXPECT_EQ(key->GetKeyMode(), 0x87);
}

TEST_F(LumivexKeyTest, TheModeWritesItsKindByteOnlyInRouterMode)
{
    struct Case {
        uint32_t mode;
        uint8_t kind;
    };
    const Case cases[] = {
        {0, 0x10},  {1, 0x11},  {2, 0x10},  {3, 0x10},  {4, 0x15},  {5, 0x15},  {6, 0x15},  {7, 0x10},  {8, 0xB3},
        {9, 0xB7},  {10, 0x15}, {11, 0x10}, {12, 0x10}, {13, 0xB3}, {14, 0xB3}, {15, 0x10}, {16, 0x10},
    };
    for (const Case& c : cases) {
        // 0xAA is not among the expected kinds, so a mode that wrote nothing would show up instead
        // of passing on the value left by the previous case.
        Device().SetDataByte(kRecords, 0xAA, false);
        key->SetKeyMode(c.mode, false);
        EXPECT_EQ(key->GetKeyModeValue(), c.mode);
        EXPECT_EQ(Device().GetDataByte(kRecords), c.kind) << c.mode;
    }
    EXPECT_TRUE(bed->device->setInputTypes.empty()); // only with notification
    key->SetKeyMode(CKeyBase::KM_Rotary, true);
    ASSERT_EQ(bed->device->setInputTypes.size(), 1u);
    EXPECT_EQ(bed->device->setInputTypes[0], (std::pair<uint32_t, uint32_t>{0, CKeyBase::KM_Rotary}));
    EXPECT_EQ(AllAsserts(), 0u);

    // A mode above 16 has no kind byte.
    Device().SetDataByte(kRecords, 0xAA, false);
    key->SetKeyMode(17, false);
    // The out-of-range mode leaves the image untouched and raises one report; it does not fall
    // back to some default kind.
    EXPECT_EQ(Device().GetDataByte(kRecords), 0xAA);
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 1u);

    // Outside router mode only the mode word changes.
    keytest::StartUpModeGuard pantrel(0);
    // The byte at +12 is preset too because in router mode KM_PIR writes its kind there as well.
    // Both places must stay 0xAA now, although notification is asked for.
    Device().SetDataByte(kRecords + 12, 0xAA, false);
    key->SetKeyMode(CKeyBase::KM_PIR, true);
    EXPECT_EQ(key->GetKeyModeValue(), CKeyBase::KM_PIR);
    EXPECT_EQ(Device().GetDataByte(kRecords), 0xAA);
    EXPECT_EQ(Device().GetDataByte(kRecords + 12), 0xAA);
}

TEST_F(LumivexKeyTest, ConfigurationsAreTheSameWhenKindByteAndGroupMasksAgree)
{
    CLumivexKey* other = bed->Key(1);
    // Fills the compared bytes of one record. Byte 1 is the same in both records, so these cases
    // do not show whether it counts.
    auto record = [&](uint16_t at, uint8_t kind, uint8_t target, uint8_t mask0, uint8_t mask1) {
        Device().SetDataByte(at, kind, false);
        Device().SetDataByte(at + 1, 0x01, false);
        Device().SetDataByte(at + 2, target, false);
        Device().SetDataByte(at + 4, mask0, false);
        Device().SetDataByte(at + 5, mask1, false);
    };
    record(kRecords, 0x15, 0x81, 0x12, 0x34);
    record(kRecords + 6, 0x15, 0xFF, 0x12, 0x34);
    EXPECT_TRUE(key->IsSameKeyConfiguration(*other)); // the target does not count
    // The target is made equal again and only the last mask byte differs, 0x34 against 0x35, so
    // the mismatch must come from the mask. The next record restores the mask and changes the kind
    // alone.
    record(kRecords + 6, 0x15, 0x81, 0x12, 0x35);
    EXPECT_FALSE(key->IsSameKeyConfiguration(*other));
    record(kRecords + 6, 0x10, 0x81, 0x12, 0x34);
    EXPECT_FALSE(key->IsSameKeyConfiguration(*other));
}

TEST_F(LumivexKeyTest, RecordLengthsByKindAndTheFirstKeysOfSensorsAndRotaries)
{
    // In units of the six-byte record, 18 is three records and 12 is two. Kind 12 is the exception
    // with 2 bytes, less than one record, and is also the kind for which the key type reads
    // 0xFFFF.
    struct Case {
        uint32_t kind;
        uint32_t length;
    };
    for (const Case& c : {Case{4, 18}, Case{5, 18}, Case{12, 2}, Case{13, 12}, Case{6, 6}, Case{0, 6}}) {
        bed->Key(1)->SetKeyData(CKeyBase::kKindWord, c.kind, false);
        EXPECT_EQ(bed->Key(1)->GetRecordLength(), c.length) << c.kind;
    }
    EXPECT_EQ(AllAsserts(), 0u);

    KeyTestBed sensor(2, true, dalitest::kSensorKind);
    EXPECT_EQ(sensor.Key(0)->GetRecordLength(), 6u);
    // On a sensor the second key has a length of 18 where the first has 6, though neither kind
    // word was set by the test. One report is expected along the way.
    EXPECT_EQ(sensor.Key(1)->GetRecordLength(), 18u);
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 1u);
}

// ---- Labels and names -----------------------------------------------------------------------------

TEST_F(LumivexKeyTest, ANumberedKeyIsLabelledByItsNumberAndOthersByTheirFunctionsText)
{
    // The parameter decides the label here: 7 becomes "7". The next key has parameter -1 and falls
    // back to the text stored under its function code.
    CLumivexKey* numbered = MakeKey(3, 1101, 7);
    CLumivexKey* texted = MakeKey(4, 1038, -1);
    EXPECT_EQ(numbered->GetLabelText(), "7");
    EXPECT_EQ(texted->GetLabelText(), GetLang().GetText(1038));
    EXPECT_EQ(texted->GetTitle(), texted->GetKeyLabel() + ": " + GetLang().GetText(1038));
    EXPECT_EQ(AllAsserts(), 0u);
    // kTextCount is the first code past the text table, so the label is empty and the language
    // table, not the key, reports it.
    CLumivexKey* beyond = MakeKey(5, CLang::kTextCount, -1);
    CaptureLog(); // the unknown code's defaults reported themselves
    EXPECT_EQ(beyond->GetLabelText(), "");
    EXPECT_EQ(standin::AssertsIn("Lang"), 1u);
}

TEST_F(LumivexKeyTest, NamesFollowTheStartUpMode)
{
    CLumivexKey* numbered = MakeKey(3, 1101, 7);
    // Router mode: the address and the key's own type name.
    EXPECT_EQ(numbered->GetKeyAddressText(), numbered->GetAddressText());
    // The qualified call names the base's version, so equality shows that router mode adds nothing
    // to it.
    EXPECT_EQ(numbered->GetTypeName(), numbered->CKeyBase::GetTypeName());
    EXPECT_EQ(numbered->GetFullName(), numbered->GetAddressText());
    // A named key shows its name after its label, not its type again.
    numbered->SetName("Door", false);
    EXPECT_EQ(numbered->GetFullName(), numbered->GetAddressText() + " - Door");

    keytest::StartUpModeGuard pantrel(0);
    // The guard changes the start-up mode until the end of the test, so the expectations from here
    // on, the loose key's included, are those outside router mode. The title is then also used as
    // the address text.
    const std::string title = numbered->GetKeyLabel() + ": 7";
    EXPECT_EQ(numbered->GetTitle(), title);
    EXPECT_EQ(numbered->GetKeyAddressText(), title);
    EXPECT_EQ(numbered->GetTypeName(), Device().GetTypeName() + ":" + title);
    EXPECT_EQ(numbered->GetFullName(), title + " - Door");
    EXPECT_EQ(AllAsserts(), 0u);

    const CEntity* info = GetNodeFactory().GetProductInfoBySubFamily(CLumivexKey::kSubFamily);
    // Outside router mode the type name starts with the device's type name. A key without a device
    // has none to offer, so it returns an empty string and reports once.
    CLumivexKey loose(CProductId(CLumivexKey::kSubFamily), 3, info);
    EXPECT_EQ(loose.GetTypeName(), "");
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 1u);
}

TEST_F(LumivexKeyTest, TheImageFollowsTheModeAndForPressKeysTheKind)
{
    // The kind matters in the mode 0 rows, where kinds 0, 1 and 2 give 114, 115 and 120.
    struct Case {
        uint32_t mode, kind;
        int32_t image;
    };
    const Case cases[] = {
        {0, 0, 114}, {0, 1, 115},  {0, 2, 120},  {3, 10, 120}, {6, 11, 125}, {7, 6, 121},  {8, 6, 116},
        {9, 6, 123}, {10, 6, 81},  {11, 6, 118}, {12, 6, 119}, {13, 6, 116}, {14, 6, 128}, {15, 6, 129},
        {16, 6, 130},
    };
    keytest::StartUpModeGuard pantrel(0); // the mode only
    for (const Case& c : cases) {
        key->SetKeyMode(c.mode, false);
        key->SetKeyData(CKeyBase::kKindWord, c.kind, false);
        EXPECT_EQ(key->GetImageIndex(), c.image) << c.mode << "/" << c.kind;
    }
    EXPECT_EQ(AllAsserts(), 0u);
    // Mode 40 has no image and falls back to 114. The count of one holds because outside router
    // mode SetKeyMode writes no kind byte and so does not report the mode itself; in router mode
    // it would add a report of its own.
    key->SetKeyMode(40, false);
    EXPECT_EQ(key->GetImageIndex(), 114);
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 1u);
}

// ---- Releases, holds and status ---------------------------------------------------------------------

TEST_F(LumivexKeyTest, AReleaseGoesToTheDevicesModelByTheKeysInputMode)
{
    ModeDevice* device = AddModeDevice(7);
    auto* k = dynamic_cast<CLumivexKey*>(device->GetChild(0));
    ASSERT_NE(k, nullptr);
    struct Case {
        uint32_t inputMode;
        int inputState; // -1 none
    };
    // Modes 0 and 4 pass inactive 0 and modes 1 and 5 pass 1; modes 3 and 6 ignore the release.
    // None of them may run a key event, so both records are emptied before each case.
    for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{1, 1}, Case{5, 1}, Case{3, -1}, Case{6, -1}}) {
        device->inputStates.clear();
        device->executed.clear();
        device->inputMode = c.inputMode;
        // Despite its name, the method returns the input mode that the device gives for this key's
        // input.
        EXPECT_EQ(k->GetKeyRecordCount(), static_cast<int>(c.inputMode));
        EXPECT_EQ(k->KeyUp(1, 0, 0), 0);
        if (c.inputState < 0) {
            EXPECT_TRUE(device->inputStates.empty()) << c.inputMode;
        } else {
            ASSERT_EQ(device->inputStates.size(), 1u) << c.inputMode;
            EXPECT_EQ(device->inputStates[0], (std::pair<uint32_t, uint32_t>{0, uint32_t(c.inputState)}));
        }
        EXPECT_TRUE(device->executed.empty());
    }
    // Mode 2: the end of a hold ends the model's repeat; a short release is a key event.
    device->inputMode = 2;
    // The repeat is set by hand, as no hold precedes it. The first argument of KeyUp tells the two
    // releases apart: 1 ends the hold and clears the repeat without an event, 0 yields the event
    // for input 0.
    device->m_RepeatMode = 1;
    k->KeyUp(1, 0, 0);
    EXPECT_EQ(device->m_RepeatMode, 0);
    EXPECT_TRUE(device->executed.empty());
    k->KeyUp(0, 0, 0);
    EXPECT_EQ(device->executed, (std::vector<uint32_t>{0}));
    // The hold action is a hold event of the key's input.
    device->executed.clear();
    k->TriggerKey();
    EXPECT_EQ(device->executed, (std::vector<uint32_t>{0u | CBaseDaliDE::kPressBit}));
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(LumivexKeyTest, AKeyCommandSeenOnTheLineRunsTheKeyEngineNotTheDevicesModel)
{
    CLumivexKey* single = MakeKey(3, 1101, -1); // single press, function 0: Call Scene, scene 0
    ASSERT_EQ(single->GetKeyModeValue(), CKeyBase::KM_SinglePress);
    // Creating the key may already have sent messages; they are dropped so that the single action
    // counted below belongs to the command.
    bed->ClearSent();
    // The address is 64 plus the key's id, so 67 reaches key 3. Its function 0 is the word 14,
    // scene 0, which is the action expected in the sent message.
    Device().SACommand(64 + 3, 1);
    const std::vector<keytest::SentAction> sent = bed->SentActions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Action(), 14);
    // Through the keypad key's own KeyUp the event would have gone back to the model.
    EXPECT_TRUE(bed->device->executed.empty());
}

TEST_F(LumivexKeyTest, IRKeysReportTheDevicesFailureInStatusBitZeroAndMissingIsMarked)
{
    // The bit is clear on the untouched key, so the value 1 found later comes from the kind and
    // the device settings changed in between.
    const uint32_t before = key->GetNodeStatus();
    EXPECT_EQ(before & 1, 0u);
    key->SetKeyData(CKeyBase::kKindWord, 11, false);
    EXPECT_EQ(key->GetNodeStatus() & 1, 0u); // no IR keys: the device reports a failure word
    // The device now has IR keys, and its event address is set to none. Both are changed together
    // before the bit is expected, so the check does not separate their effects.
    bed->device->SetIRKeyBase(20, false);
    Device().SetDataByte(CBaseDaliDE::kE2EventAddress, CBaseDaliDE::kEventAddressNone, false);
    EXPECT_EQ(key->GetNodeStatus() & 1, 1u);
    EXPECT_EQ(AllAsserts(), 0u);
    key->SetKeyData(CKeyBase::kKindWord, 12, false);
    EXPECT_EQ(key->GetNodeStatus() & 1, 1u);
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 1u);

    EXPECT_TRUE(key->MarkMissing());
    EXPECT_NE(key->GetNodeStatus() & CDevice::kStatusDeviceMissing, 0u);
}

TEST_F(LumivexKeyTest, TheDevicesChangesAreSentBeforeTheKeys)
{
    // The last argument true marks the node as modified. Device and key each get a pending change,
    // yet only the key's UpdateHardware is called, and it must clear both.
    Device().SetDataByte(20, 0x5A, true);
    key->SetKeyData(CKeyBase::kModeWord, 3, true);
    ASSERT_TRUE(Device().IsModified());
    ASSERT_TRUE(key->IsModified());
    bed->ClearSent();
    key->UpdateHardware(false, false);
    EXPECT_FALSE(Device().IsModified());
    EXPECT_FALSE(key->IsModified());
    ASSERT_GE(bed->Sent().size(), 2u);
    // The buffers are kept in locals because CXMsg is given their raw data pointer. Only the first
    // and the last message are examined; others may lie between them.
    SysXMsgBuffer first = bed->Sent().front().Buffer();
    SysXMsgBuffer last = bed->Sent().back().Buffer();
    EXPECT_EQ(CXMsg(first.data()).FindAddressedNode(bed->tree.root), bed->device);
    EXPECT_EQ(CXMsg(last.data()).FindAddressedNode(bed->tree.root), key);
}

// ---- Conditions and groups -----------------------------------------------------------------------------

TEST_F(LumivexKeyTest, StoredConditionReferencesReadRepaired)
{
    bed->SetCondition(4, true);
    struct Case {
        uint32_t stored, read;
    };
    // Only condition 4 exists. Stored 9 names no condition and reads as always, 0xFFFFFFFF, and
    // the 16-bit form 0xFFFE reads as 0xFFFFFFFE.
    for (const Case& c : {Case{4, 4}, Case{0xFFFFFFFF, 0xFFFFFFFF}, Case{0xFFFFFFFE, 0xFFFFFFFE},
                          Case{0xFFFE, 0xFFFFFFFE}, Case{9, 0xFFFFFFFF}}) {
        key->SetKeyData(CKeyBase::kConditionWord, c.stored, false);
        EXPECT_EQ(key->GetConditionRef(), c.read) << c.stored;
        EXPECT_EQ(key->GetKeyData(CKeyBase::kConditionWord), c.stored); // reading repairs nothing
    }
    // Writing keeps a reference whose condition may yet arrive.
    key->SetKeyData(CKeyBase::kConditionWord, 0xFFFFFFFF, false);
    // The loop ended with 9 stored, so the word is first reset or this call would find no change.
    // The result tells whether the stored word changed: the second call compares with the stored
    // 9, not with the 0xFFFFFFFF that reading would give.
    EXPECT_TRUE(key->SetConditionRef(9, false));
    EXPECT_FALSE(key->SetConditionRef(9, false));
    EXPECT_EQ(key->GetKeyData(CKeyBase::kConditionWord), 9u);
    EXPECT_TRUE(key->SetConditionRef(4, true));
    EXPECT_EQ(key->GetConditionRef(), 4u);
}

TEST_F(LumivexKeyTest, CountingTheGroupsRepairsTheConditionAndJoinsTheActiveFunctionsGroups)
{
    std::vector<uint32_t> created;
    // The creator lambda captures nothing and reaches the list through this static pointer. The
    // pointer is assigned separately because a static's initializer runs only once.
    static std::vector<uint32_t>* s_created = nullptr;
    s_created = &created;
    SetGroupCreator([](CXNode* container, uint32_t group, bool /*markChanged*/) -> CXNode* {
        s_created->push_back(group);
        auto* parent = dynamic_cast<CXParent*>(container);
        auto node = std::make_unique<standin::StandInNode>(standin::kGroupKind, group);
        CXNode* raw = node.get();
        // The raw pointer is taken beforehand because get() would be null after release. The &&
        // evaluates release only with a parent present; without one the unique_ptr still frees the
        // node and null is returned.
        return parent != nullptr && parent->AddSubNode(node.release()) ? raw : nullptr;
    });
    for (unsigned f = 0; f < CKeyBase::kFunctionCount; ++f)
        key->SetFunctionWord(f, CKeyBase::kActionWordOf, Word(14, 0, static_cast<uint16_t>(10 + f)), false);

    key->SetKeyData(CKeyBase::kConditionWord, 0xFFFE, false);
    // A context of 0 makes the count create groups that are not there yet. The count also writes
    // the repaired condition back, in contrast to GetConditionRef, which leaves the stored word
    // alone.
    uint32_t context = 0; // create the groups
    key->GetGroupCount(context);
    EXPECT_EQ(key->GetKeyData(CKeyBase::kConditionWord), 0xFFFFFFFEu);
    EXPECT_EQ(created, (std::vector<uint32_t>{10, 11, 12, 13, 14, 15})); // any condition but always: all six
    for (uint32_t group = 10; group <= 15; ++group)
        EXPECT_TRUE(bed->groups->GetChild(group)->Associated(key)) << group;

    // Always: the main set only; BuildGroupAssociations counts the same way.
    created.clear();
    // With the condition always, functions 3 to 5 are out of play, so of the groups 20 to 25 only
    // the first three are created.
    key->SetKeyData(CKeyBase::kConditionWord, 0xFFFFFFFF, false);
    for (unsigned f = 0; f < CKeyBase::kFunctionCount; ++f)
        key->SetFunctionWord(f, CKeyBase::kActionWordOf, Word(14, 0, static_cast<uint16_t>(20 + f)), false);
    key->BuildGroupAssociations();
    EXPECT_EQ(created, (std::vector<uint32_t>{20, 21, 22}));
    // The creator writes through a pointer to the local list, so it must be uninstalled before the
    // list goes out of scope.
    SetGroupCreator(nullptr);

    // The list starts with 21 to show that existing entries stay in place and are not doubled;
    // only 20 is appended. Group 22 of function 2 is not listed, although the count above created
    // it.
    std::vector<uint32_t> list{21};
    key->GetGroups(list);
    EXPECT_EQ(list, (std::vector<uint32_t>{21, 20}));
    key->GetGroups(list);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(LumivexKeyTest, ReferencedConditionsAreListedOnceAndEachCollectsItsOwn)
{
    // 4 refers to 5 and back to 4: the walk ends.
    auto* four = bed->tree.Add(bed->conditions, std::make_unique<ReferringCondition>(4, std::vector<uint32_t>{5, 4}));
    auto* five = bed->tree.Add(bed->conditions, std::make_unique<ReferringCondition>(5, std::vector<uint32_t>{4}));
    // The key's own condition and function 0 both name 4, so 4 is met twice but asked once. It
    // contributes 5, and its reference to itself is already listed, which gives {4, 5}.
    key->SetKeyData(CKeyBase::kConditionWord, 4, false);
    key->SetFunctionWord(0, CKeyBase::kConditionOf, 4, false);
    key->SetFunctionWord(1, CKeyBase::kConditionOf, 0xFFFFFFFE, false);
    key->SetFunctionWord(2, CKeyBase::kConditionOf, 77, false); // repaired to always
    std::vector<uint32_t> list;
    key->CollectReferencedGroups(list);
    EXPECT_EQ(list, (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(four->collected, 1);
    EXPECT_EQ(five->collected, 0); // listed by 4's own walk
    EXPECT_EQ(key->GetFunctionWord(2, CKeyBase::kConditionOf), 0xFFFFFFFFu);

    // A changed or deleted group reaches the key's condition and its functions' conditions.
    key->SetFunctionWord(3, CKeyBase::kConditionOf, 5, false);
    key->GroupChangedViaCondition(33, 0);
    // Condition 4 hears of the group twice, once through the key's condition and once through
    // function 0. Condition 5 hears once, through function 3.
    EXPECT_EQ(four->changedGroups, (std::vector<uint32_t>{33, 33}));
    EXPECT_EQ(five->changedGroups, (std::vector<uint32_t>{33}));
    // A deletion travels by the same call as a change, since changedGroups is filled nowhere else.
    key->GroupDeleted(34);
    EXPECT_EQ(four->changedGroups.back(), 34u);
    EXPECT_EQ(five->changedGroups.back(), 34u);
}

TEST_F(LumivexKeyTest, AKeyDeletedWithItsDeviceGivesUpItsGroups)
{
    auto* group = bed->tree.Add(bed->groups, std::make_unique<standin::StandInNode>(standin::kGroupKind, 41));
    CLumivexKey* doomed = bed->Key(2);
    for (unsigned f = 0; f < CKeyBase::kFunctionCount; ++f)
        doomed->SetFunctionWord(f, CKeyBase::kActionWordOf, Word(14, 0, 41), false);
    // The key joins explicitly, so the association is known to exist before the deletion and its
    // absence afterwards means something.
    doomed->JoinGroup(41, false);
    ASSERT_TRUE(group->Associated(doomed));
    // Deleted as a key of a deleted device (reason 6): the key's releaser,
    // installed with the key class, lets its groups go before it goes.
    EXPECT_TRUE(Device().DeleteChildUsingIndex(2, 6));
    EXPECT_FALSE(group->Associated(doomed)); // only the address is compared
}

// ---- Default functions ------------------------------------------------------------------------------------

struct Defaults {
    uint32_t mode;
    // Action words (action + 256 x scene code) and fade words of functions 0..5.
    uint32_t actions[6];
    uint32_t fades[6];
};

// Non-fatal checks are used throughout, so one run shows all differing functions of a case, and
// the text names the case in the message.
void ExpectDefaults(const CLumivexKey& k, const Defaults& d, const std::string& what)
{
    EXPECT_EQ(k.GetKeyModeValue(), d.mode) << what;
    for (unsigned f = 0; f < 6; ++f) {
        EXPECT_EQ(k.GetFunctionWord(f, CKeyBase::kActionWordOf), d.actions[f]) << what << " function " << f;
        EXPECT_EQ(k.GetFunctionWord(f, CKeyBase::kFadeWordOf), d.fades[f]) << what << " function " << f;
    }
}

TEST_F(LumivexKeyTest, DefaultsByFunctionCode)
{
    // The base's functions: 14 scene 0, 34 scene 1, 14 scene 14, fade 200 throughout.
    const uint32_t b0 = Word(14, 0), b1 = Word(34, 1), b2 = Word(14, 14);
    // The parameter is -1 for codes that take none. Where it picks a scene, it counts from 1:
    // parameter 3 of code 1094 gives scene 2, parameter 5 of code 298 gives scene 4, and 0 gives
    // scene 14.
    struct Case {
        uint32_t code;
        int32_t parameter;
        Defaults want;
    };
    // The base words are b0 = 14, b1 = 34 + 256 = 290 and b2 = 14 + 14 * 256 = 3598. The second
    // set is not simply a copy of the first: code 1038 changes function 2 but leaves function 5 at
    // b2, code 299 leaves all of functions 3 to 5 at the base, and code 1104 repeats the fades
    // there but not the actions. The word 370 is 114 + 256, written out as a number.
    const Case cases[] = {
        {1101, -1, {0, {b0, b1, b2, b0, b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {1041, -1, {0, {b0, b1, b2, b0, b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {1038, -1, {3, {Word(14, 14), b1, Word(14, 0), Word(14, 14), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {204, -1, {3, {Word(14, 14), b1, Word(14, 0), Word(14, 14), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {299, -1, {6, {Word(30, 0), Word(30, 0), b2, b0, b1, b2}, {256, 512, 200, 200, 200, 200}}},
        {1036, -1, {6, {Word(30, 0), Word(30, 0), b2, b0, b1, b2}, {256, 512, 200, 200, 200, 200}}},
        {300, -1, {6, {Word(29, 0), Word(29, 0), b2, b0, b1, b2}, {256, 512, 200, 200, 200, 200}}},
        {1039, -1, {6, {Word(29, 0), Word(29, 0), b2, b0, b1, b2}, {256, 512, 200, 200, 200, 200}}},
        {1040, -1, {0, {Word(18, 0), b1, b2, Word(18, 0), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {1094, 3, {7, {Word(14, 2), b1, b2, Word(14, 2), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {1103, 0, {7, {Word(14, 14), b1, b2, Word(14, 14), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {298, 5, {0, {Word(14, 4), b1, b2, Word(14, 4), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {1037, 0, {0, {Word(14, 14), b1, b2, Word(14, 14), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {1104, -1, {10, {Word(31, 0), Word(31, 0), b2, b0, b1, b2}, {256, 512, 200, 256, 512, 200}}},
        {1105, -1, {8, {Word(37, 0), b1, 370, Word(37, 0), b1, 370}, {200, 200, 153, 200, 200, 153}}},
        {1111, -1, {12, {Word(34, 0), b1, b2, Word(34, 0), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {1112, -1, {11, {Word(39, 0), b1, b2, Word(39, 0), b1, b2}, {200, 200, 200, 200, 200, 200}}},
        {3211, -1, {4, {Word(67, 0xFF), Word(14, 14), Word(64, 14), Word(67, 0xFF), Word(14, 14), Word(64, 14)},
                    {200, 200, 200, 200, 200, 200}}},
    };
    for (const Case& c : cases) {
        // The id 3 is used again for each case, right after the bed's keys 0 to 2, so the key must
        // be deleted at the end of the pass before the next one is made.
        CLumivexKey* k = MakeKey(3, c.code, c.parameter);
        ASSERT_NE(k, nullptr) << c.code;
        ExpectDefaults(*k, c.want, std::to_string(c.code));
        ASSERT_TRUE(Device().DeleteChildUsingIndex(3, 0));
    }
    EXPECT_EQ(AllAsserts(), 0u);

    // An unknown code is reported and gets the default key's functions.
    CLumivexKey* unknown = MakeKey(3, 4242, -1);
    // The mode is moved away from 0 first, so finding mode 0 afterwards shows that the defaults
    // reset it. Making the key has already reported the unknown code, hence the new log capture
    // before the call under test.
    unknown->SetKeyMode(CKeyBase::KM_ToggleBlock, false);
    CaptureLog();
    unknown->SetDefaults(0);
    ExpectDefaults(*unknown, cases[0].want, "4242");
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 1u);
}

TEST_F(LumivexKeyTest, ARotaryDevicesToggleKeyStepsThroughItsThirdFunction)
{
    constexpr uint32_t kRotaryKind = 97;
    // The kind has to be known to the node factory before a device of it is made.
    GetNodeFactory().AddProduct(
        std::make_unique<CProductInfo>(CProductId(kRotaryKind), 161, NF_DaliControl, "Test rotary", 0.0, 1, 0, 9));
    auto* rotary = bed->tree.Add(bed->subnet, std::make_unique<dalitest::TestDaliDE>(kRotaryKind, 8));
    rotary->SetDefaults(0);
    rotary->SetKeyRecords(kRecords, 2);
    auto* k = dynamic_cast<CLumivexKey*>(rotary->CreateKey(1, KeyTestBed::kKeyKindCode, 204, -1));
    ASSERT_NE(k, nullptr);
    // The same code 204 on the bed's ordinary device gives Word(14, 0) in function 2 and leaves
    // function 5 at the base's word. On the rotary both become Word(67, 1), which is 67 + 256 =
    // 323.
    k->SetDefaults(0);
    const uint32_t b1 = Word(34, 1);
    ExpectDefaults(*k, {3, {Word(14, 14), b1, Word(67, 1), Word(14, 14), b1, Word(67, 1)}, {200, 200, 200, 200, 200, 200}},
                   "204 rotary");
}

TEST_F(LumivexKeyTest, WhileADesignLoadsKeysKeepTheirFunctions)
{
    key->SetFunctionWord(0, CKeyBase::kActionWordOf, Word(50, 3, 9), false);
    key->SetKeyMode(CKeyBase::KM_ToggleBlock, false);
    // Option bit 0x100 stands for the loading. It is added to the saved bits so that the other
    // options keep their values.
    GetApplicationState().SetOptionBits(savedOptions | 0x100);
    key->SetDefaults(0);
    EXPECT_EQ(key->GetFunctionWord(0, CKeyBase::kActionWordOf), Word(50, 3, 9));
    EXPECT_EQ(key->GetKeyModeValue(), CKeyBase::KM_ToggleBlock);
    GetApplicationState().SetOptionBits(savedOptions);
    // The same call now replaces the word, which shows that the bit held it back and not some
    // property of the key.
    key->SetDefaults(0);
    EXPECT_NE(key->GetFunctionWord(0, CKeyBase::kActionWordOf), Word(50, 3, 9));
}

TEST_F(LumivexKeyTest, DdpKeysTakeTheirKindFromTheKeyTypeAndTheirFunctionsFromTheLightingDefault)
{
    const uint32_t b0 = Word(14, 0), b1 = Word(34, 1), b2 = Word(14, 14);
    // Makes key 3 as an ordinary key, then turns it into a DDP key. SetDdpKey has to come before
    // SetDefaults, which works from its values. The kind 99 is a marker: a recognised key type
    // overwrites it, and an unknown one leaves it. The caller deletes the key before asking for
    // the next.
    auto ddpKey = [&](uint32_t type, uint32_t lighting, uint32_t product = 0) {
        CLumivexKey* k = MakeKey(3, 1101, -1);
        k->SetDdpKey(type, lighting, product);
        k->SetKeyData(CKeyBase::kKindWord, 99, false);
        k->SetDefaults(0);
        return k;
    };
    struct KindCase {
        uint32_t type, kind, mode;
    };
    // The kind differs from the key type in each row: type 5 gives kind 2, type 14 gives kind 11.
    // Types 19 and 20 also set the mode, to the same number as the kind.
    for (const KindCase& c : {KindCase{1, 0, 0}, KindCase{5, 2, 0}, KindCase{6, 14, 0}, KindCase{14, 11, 0},
                              KindCase{19, 15, 15}, KindCase{20, 16, 16}}) {
        CLumivexKey* k = ddpKey(c.type, 0);
        EXPECT_EQ(k->GetKeyData(CKeyBase::kKindWord), c.kind) << c.type;
        EXPECT_EQ(k->GetKeyModeValue(), c.mode) << c.type;
        // The DDP key type is what this method returns here, whatever its name suggests.
        EXPECT_EQ(k->GetMaxKeyValue(), static_cast<int>(c.type));
        EXPECT_EQ(k->GetFunctionCode(), CLumivexKey::kDdpFunctionCode);
        ASSERT_TRUE(Device().DeleteChildUsingIndex(3, 0));
    }
    EXPECT_EQ(AllAsserts(), 0u);

    struct Case {
        uint32_t lighting, product;
        Defaults want;
        uint32_t values; // the value words of functions 0 and 3
    };
    const uint32_t f200[6] = {200, 200, 200, 200, 200, 200};
    // The list may hold at most six actions, the size of the array it is copied into, and the
    // fades must point at six words. Entries not given stay zero.
    auto d = [&](uint32_t mode, std::initializer_list<uint32_t> actions, const uint32_t* fades) {
        Defaults out{mode, {}, {}};
        std::copy(actions.begin(), actions.end(), out.actions);
        std::copy(fades, fades + 6, out.fades);
        return out;
    };
    const uint32_t ct[6] = {200, 200, 153, 200, 200, 153};
    const uint32_t modifier[6] = {200, 512, 200, 200, 200, 200};
    // Lighting defaults from 33040 on count scenes: 33049 is 33040 + 9 and gives scene 9, 33055
    // gives scene 15. A lighting default of 0 behaves like 33054, scene 14. The last two rows
    // change function 1 and its fade only in the first set, so function 4 keeps the base's b1 and
    // 200.
    const Case cases[] = {
        {0, 0, d(0, {b2, b1, b2, b2, b1, b2}, f200), 0},
        {33054, 0, d(0, {b2, b1, b2, b2, b1, b2}, f200), 0},
        {33040, 0, d(0, {Word(14, 0), b1, b2, Word(14, 0), b1, b2}, f200), 0},
        {33049, 0, d(0, {Word(14, 9), b1, b2, Word(14, 9), b1, b2}, f200), 0},
        {33055, 0, d(0, {Word(14, 15), b1, b2, Word(14, 15), b1, b2}, f200), 0},
        {543, 0, d(3, {Word(14, 0), Word(34, 0), b2, Word(14, 0), Word(34, 0), b2}, f200), 0},
        {773, 4100, d(3, {b2, Word(34, 14), Word(14, 0), b2, Word(34, 14), Word(14, 0)}, f200), 0},
        {799, 7192, d(4, {b2, Word(67, 14), Word(64, 14), b2, Word(67, 14), Word(64, 14)}, f200), 0},
        {1010, 0, d(8, {Word(37, 0), b1, b2, Word(37, 0), b1, b2}, f200), 1},
        {1012, 0, d(8, {Word(87, 0), b1, 370, Word(87, 0), b1, 370}, ct), 1},
        {16415, 0, d(14, {Word(37, 0), b1, b2, Word(37, 0), b1, b2}, f200), 1},
        {16416, 0, d(14, {Word(118, 0), b1, 370, Word(118, 0), b1, 370}, ct), 1},
        {16417, 0, d(14, {Word(117, 0), b1, b2, Word(117, 0), b1, b2}, f200), 1},
        {16418, 0, d(0, {Word(120, 0), b1, b2, Word(120, 0), b1, b2}, f200), 0},
        {16419, 0, d(0, {Word(119, 0), b1, b2, Word(119, 0), b1, b2}, f200), 0},
        {34049, 0, d(6, {Word(14, 0), Word(29, 0), b2, Word(14, 0), b1, b2}, modifier), 0},
        {34050, 0, d(6, {Word(14, 0), Word(30, 0), b2, Word(14, 0), b1, b2}, modifier), 0},
    };
    for (const Case& c : cases) {
        CLumivexKey* k = ddpKey(1, c.lighting, c.product);
        ExpectDefaults(*k, c.want, std::to_string(c.lighting));
        EXPECT_EQ(k->GetLightingDefault(), static_cast<uint16_t>(c.lighting));
        EXPECT_EQ(k->GetFunctionWord(0, CKeyBase::kValueWordOf), c.values) << c.lighting;
        EXPECT_EQ(k->GetFunctionWord(3, CKeyBase::kValueWordOf), c.values) << c.lighting;
        ASSERT_TRUE(Device().DeleteChildUsingIndex(3, 0));
    }
    EXPECT_EQ(AllAsserts(), 0u);

    // Lighting defaults without key defaults are reported and get a plain scene key.
    for (const uint32_t lighting : {4u, 5u, 1009u, 1011u, 1536u, 1541u, 2u}) {
        // Each of the seven values raises one report and yields scene 0 in function 0, which
        // differs from the scene 14 given for lighting default 0.
        CLumivexKey* k = ddpKey(1, lighting);
        ExpectDefaults(*k, d(0, {b0, b1, b2, b0, b1, b2}, f200), std::to_string(lighting));
        ASSERT_TRUE(Device().DeleteChildUsingIndex(3, 0));
    }
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 7u);
    // An unknown key type keeps the kind the device gave.
    CLumivexKey* odd = ddpKey(2, 0);
    EXPECT_EQ(odd->GetKeyData(CKeyBase::kKindWord), 99u);
    // The count runs on from the seven reports above, so the unknown key type adds exactly one.
    EXPECT_EQ(standin::AssertsIn("LumivexKey"), 8u);
}

} // namespace
