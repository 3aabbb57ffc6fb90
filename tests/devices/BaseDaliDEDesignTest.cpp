/*
 * Exercises a DALI device node through its property calls, its JSON document and its matching with
 * a twin device, and looks at the resulting E2 bytes and key children. Build makes a device tree
 * for one sub-family, either live or as a design, and small helpers wrap SetProperty and
 * GetProperty with a buffer size. Group and block are held by the keys, so tests that need them
 * set setupKeyCount and call CreateChildren first. The fixture captures the log before each test
 * and puts the application's user mode back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "devices/BaseDaliDE.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyItem.h"
#include "model/PropertyList.h"
#include "model/PropsItemState.h"
#include "tests/support/DaliDeviceTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

using dalitest::DaliDeviceTestBed;
using dalitest::TestDaliDE;
using dalitest::TestKey;

namespace {

// Results are words made of bits. The tests compare kDone and kRefused with the whole word, but
// test kReadOnly as one bit, because a read can carry other bits beside it.
constexpr uint32_t kDone = 1;
constexpr uint32_t kRefused = 0x10000;
constexpr uint32_t kReadOnly = 0x200;

// The size tells the device how large the caller's buffer is. A size that does not fit the
// property is answered with 2 and an assert, so each helper passes the size of its own buffer.
PropertyDescriptor Sized(uint32_t size)
{
    PropertyDescriptor descriptor;
    descriptor.word2 = size;
    return descriptor;
}

// A test calls Build before anything that uses the device, since the pointer is null until then.
// Calling it again within a test replaces the whole tree.
class BaseDaliDEDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dalitest::RegisterDaliProducts();
        CaptureLog();
    }
    void TearDown() override
    {
        GetApplicationState().SetUserMode(savedUser);
        bed.reset();
    }
    void Build(uint32_t subFamily = dalitest::kSensorKind, bool live = false)
    {
        bed.reset(); // one tree at a time: each makes its root the application root
        bed = std::make_unique<DaliDeviceTestBed>(subFamily, live);
        // Borrowed from the bed, which owns it. Pointers taken from an earlier tree are dead after
        // a rebuild.
        device = bed->device;
    }
    uint32_t SetWord(uint32_t id, uint32_t word)
    {
        const PropertyDescriptor descriptor = Sized(4);
        return device->SetProperty(id, &word, &descriptor);
    }
    uint32_t SetText(uint32_t id, const std::string& text)
    {
        char value[64] = {};
        // Copies at most 63 characters into a zeroed buffer, so the text always ends in a null;
        // anything longer would be cut.
        std::strncpy(value, text.c_str(), sizeof(value) - 1);
        const PropertyDescriptor descriptor = Sized(64);
        return device->SetProperty(id, value, &descriptor);
    }
    uint32_t GetWord(uint32_t id, uint32_t& word)
    {
        const PropertyDescriptor descriptor = Sized(4);
        return device->GetProperty(id, &word, &descriptor, true);
    }
    std::string GetText(uint32_t id, uint32_t* result = nullptr)
    {
        char value[64] = {};
        const PropertyDescriptor descriptor = Sized(64);
        // The result word is handed out only when the caller asks for it; a text that could not be
        // read comes back empty because the buffer starts zeroed.
        const uint32_t r = device->GetProperty(id, value, &descriptor, true);
        if (result != nullptr)
            *result = r;
        return value;
    }
    // The "Controls" object of the device's document (null when it has none).
    const rapidjson::Value* Controls(rapidjson::Document& document, const std::vector<uint32_t>& keys = {})
    {
        // A new rapidjson document is null, and members can be added or looked up only in an
        // object. The pointer returned points into the document, so the caller has to keep the
        // document alive while using it.
        document.SetObject();
        device->Serialize(document, document.GetAllocator(), keys);
        auto member = document.FindMember("Controls");
        return member == document.MemberEnd() ? nullptr : &member->value;
    }
    void Read(const char* json)
    {
        rapidjson::Document document;
        // A failed ASSERT leaves only this helper, not the test that called it, so the text is
        // printed to identify the case.
        ASSERT_FALSE(document.Parse(json).HasParseError()) << json;
        device->Deserialize(document, false);
    }
    std::vector<uint8_t> Image() const
    {
        const NodeData* data = device->GetNodeData();
        const uint8_t* bytes = data->GetFieldData(CBaseDaliDE::kE2Field);
        // Returns a copy of the E2 bytes, so an image taken before an edit can be compared with
        // one taken after it.
        return {bytes, bytes + device->GetE2Size()};
    }

    // Read when the fixture is constructed, before a test can change the mode, so TearDown
    // restores the value from outside the test.
    uint32_t savedUser = GetApplicationState().GetUserMode();
    std::unique_ptr<DaliDeviceTestBed> bed;
    TestDaliDE* device = nullptr;
};

TEST_F(BaseDaliDEDesignTest, PropertyRangesAreRefusedWithoutAChange)
{
    Build();
    device->panel = true;
    // 227 goes up to 7. The refused 8 must leave byte 17 at 0xFF, which shows that the range is
    // checked before anything is written.
    EXPECT_EQ(SetWord(227, 8), kRefused);
    EXPECT_EQ(device->E2(17), 0xFF);
    EXPECT_EQ(SetWord(227, 7), kDone);
    EXPECT_EQ(device->E2(17), 7);

    // Bit 7 of byte 11 is set beforehand because the delay shares the byte with it. Writing 25
    // must give 0x80 | 25 = 0x99, not 25.
    device->SetFieldByte(CBaseDaliDE::kE2Field, 11, 0x80, false);
    EXPECT_EQ(SetWord(224, 26), kRefused);
    EXPECT_EQ(SetWord(224, 25), kDone);
    EXPECT_EQ(device->E2(11), 0x80 | 25); // the panel lock stays
    EXPECT_EQ(SetWord(223, 8), kRefused);
    EXPECT_EQ(SetWord(221, 0xFFFF), kRefused);
    EXPECT_EQ(LinesContaining("ValidateGroupNumber - Invalid Group 65535").size(), 0u); // no keys to tell
    EXPECT_EQ(SetWord(8, 2), kRefused);
    EXPECT_EQ(SetWord(8, 1), kDone);
    // The option is stored as bit 6 of byte 10 but read back as a plain 1.
    EXPECT_EQ(device->E2(10) & 0x40, 0x40);
    uint32_t word = 0;
    GetWord(8, word);
    EXPECT_EQ(word, 1u);
}

TEST_F(BaseDaliDEDesignTest, SerialNumberIsReadOnlyWhileLiveAndTakesOnlyRandomAddresses)
{
    Build(dalitest::kSensorKind, true);
    device->SetRandomAddress(0x123456, false);
    uint32_t result = 0;
    // 0x123456 in decimal; the property shows the random address as decimal text.
    EXPECT_EQ(GetText(219, &result), "1193046");
    EXPECT_TRUE(result & kReadOnly);
    EXPECT_EQ(SetText(219, "42"), 0u); // the device's own answer
    EXPECT_EQ(device->GetRandomAddress(), 0x123456u);

    Build();
    struct Case {
        const char* text;
        uint32_t result;
        uint32_t address;
    };
    // The cases run on one device and build on each other: a refused text must leave the address
    // of the case before it. 16777215 is 0xFFFFFF, the largest 24-bit value, and one more is
    // refused. Spaces around the number are accepted, trailing letters and a sign are not. "0" and
    // an empty text both clear the address to 0xFFFFFFFF, and the 77 between them makes the second
    // clearing visible.
    for (const Case c : {Case{"42", kDone, 42}, Case{" 16777215 ", kDone, 0xFFFFFF}, Case{"16777216", kRefused, 0xFFFFFF},
                         Case{"12a", kRefused, 0xFFFFFF}, Case{"-1", kRefused, 0xFFFFFF}, Case{"0", kDone, 0xFFFFFFFF},
                         Case{"77", kDone, 77}, Case{"", kDone, 0xFFFFFFFF}}) {
        EXPECT_EQ(SetText(219, c.text), c.result) << c.text;
        EXPECT_EQ(device->GetRandomAddress(), c.address) << c.text;
    }
    // With the address cleared by the last case the property still gives some text, and outside a
    // live tree it may be edited.
    EXPECT_FALSE(GetText(219, &result).empty());
    EXPECT_FALSE(result & kReadOnly);
}

TEST_F(BaseDaliDEDesignTest, LedWiringNeedsFirmware602)
{
    Build(dalitest::kMiniInputKind);
    device->SetSoftwareVersion(0x6010000);
    // The answer carries bit 0 together with the refusal bit, so it equals neither kDone nor
    // kRefused. The byte staying at 0xFF is what shows that nothing was written.
    EXPECT_EQ(SetWord(232, 0), 0x10001u);
    EXPECT_EQ(device->E2(16), 0xFF);
    // A version of 0 does not count as old firmware, so the same edit now goes through.
    device->SetSoftwareVersion(0);
    EXPECT_EQ(SetWord(232, 0), kDone);
    EXPECT_EQ(device->E2(16), 0);
}

TEST_F(BaseDaliDEDesignTest, FirmwareWarningsByVersionAndSubFamily)
{
    struct Case {
        uint32_t subFamily;
        uint32_t version;
        uint32_t bits;
    };
    // The rows sit on both sides of the limits. For a sensor 0x4170000 still warns with 0x4000 and
    // 0x4180000 is clear, for a mini input the step is from 0x6010000 to 0x6020000, and 0x8000
    // marks firmware that is too old to be supported. Version 0 gives no warning.
    const Case cases[] = {
        {dalitest::kSensorKind, 0, 0},
        {dalitest::kSensorKind, 0x2000000, 0x8000},
        {dalitest::kSensorKind, 0x4030000, 0x8000},
        {dalitest::kSensorKind, 0x4170000, 0x4000},
        {dalitest::kSensorKind, 0x4180000, 0},
        {dalitest::kMiniInputKind, 0x6010000, 0x4000},
        {dalitest::kMiniInputKind, 0x6020000, 0},
        {dalitest::kSwitchKind, 0x4170000, 0x4000},
        {dalitest::kSwitchKind, 0x5000000, 0},
    };
    for (const Case& c : cases) {
        // A new device for each row keeps status bits from one version out of the next.
        Build(c.subFamily);
        device->SetSoftwareVersion(c.version);
        EXPECT_EQ(device->GetStatusBits(), c.bits) << c.subFamily << " " << std::hex << c.version;
    }
}

TEST_F(BaseDaliDEDesignTest, UnsupportedFirmwareRefusesEveryEditAndAWrongSizeIsAFault)
{
    Build();
    device->SetSoftwareVersion(0x2000000);
    // The direct setter is not held back by the firmware check, so the name can be prepared after
    // the version is set.
    device->SetName("Kept", false);
    char name[64] = "Changed";
    const PropertyDescriptor text = Sized(64);
    // 0x8001 is the unsupported-firmware bit 0x8000 plus bit 0. Reads carry the 0x8000 as well, as
    // the check on 224 shows.
    EXPECT_EQ(device->SetProperty(6, name, &text), 0x8001u);
    EXPECT_EQ(device->GetName(), "Kept");
    EXPECT_EQ(SetWord(224, 3), 0x8001u);
    uint32_t word = 0;
    EXPECT_TRUE(GetWord(224, word) & 0x8000);

    device->SetSoftwareVersion(0);
    const PropertyDescriptor wrong = Sized(1);
    word = 3;
    EXPECT_EQ(device->SetProperty(224, &word, &wrong), 2u);
    EXPECT_EQ(device->GetProperty(224, &word, &wrong, true), 2u);
    // One assert for the set and one for the get with the wrong size.
    EXPECT_EQ(standin::AssertsIn("BaseDaliDE_w.cpp"), 2u);
    // Without a buffer and a descriptor there is no size to compare, so the answer is 1 and not
    // the size fault 2.
    EXPECT_EQ(device->GetProperty(224, nullptr, nullptr, true), 1u);
}

TEST_F(BaseDaliDEDesignTest, KeyGroupAndBlockShowWhetherTheKeysAgree)
{
    Build();
    device->setupKeyCount = 2;
    device->CreateChildren();
    uint32_t word = 0;
    EXPECT_EQ(GetWord(221, word), 0u); // no key has a group: not shown
    EXPECT_EQ(SetWord(221, 12), kDone);
    // Setting the shared group gives it to each of the key's six input functions.
    EXPECT_EQ(bed->Key(0)->inputGroups.size(), 6u);
    EXPECT_EQ(GetWord(221, word) & 0xF, 1u);
    EXPECT_EQ(word, 12u);
    // Changes one key behind the device's back. The low four bits of the answer turn from 1, the
    // keys agree, to 5, they differ.
    bed->Key(1)->groups = {13};
    EXPECT_EQ(GetWord(222, word) & 0xF, 5u);

    EXPECT_EQ(SetWord(223, 3), kDone);
    EXPECT_EQ(GetWord(223, word) & 0xF, 1u);
    EXPECT_EQ(word, 3u);
    // The block is in bits 12 to 14 of the word that starts each function's four bytes, so the
    // loop looks at offsets 0, 4 and so on up to 20.
    for (unsigned function = 0; function < 6; ++function)
        EXPECT_EQ((bed->Key(1)->Word(function * 4) >> 12) & 0xF, 3u);
    // A set bit 15 reads as block 0.
    bed->Key(1)->SetWord(8, 0x8000);
    // Offset 8 belongs to function 2 of key 1. It now reads as block 0 while the others hold 3, so
    // the keys differ.
    EXPECT_EQ(GetWord(223, word) & 0xF, 5u);
    uint32_t block = 0;
    // With every block at 0, the word 0x8000 must still agree with the rest. If bit 15 were
    // counted, 0x8000 >> 12 would give block 8 and the keys would differ.
    device->SetKeyBlock(0);
    bed->Key(1)->SetWord(8, 0x8000);
    EXPECT_EQ(device->GetKeyBlock(block), CBaseDaliDE::kSameGroups);
    EXPECT_EQ(block, 0u);
}

TEST_F(BaseDaliDEDesignTest, MissingPropertyIsTakenOnlyWhereTheDeviceCannotContradictIt)
{
    Build();
    uint8_t on = 1;
    const PropertyDescriptor flag = Sized(1);
    EXPECT_EQ(device->SetProperty(16, &on, &flag), kDone);
    EXPECT_TRUE(device->IsDeviceMissing());

    // In a live tree the device itself is there to contradict the mark, so the same edit is
    // refused and the state stays as it was.
    Build(dalitest::kSensorKind, true);
    EXPECT_EQ(device->SetProperty(16, &on, &flag), kRefused);
    EXPECT_FALSE(device->IsDeviceMissing());
    // At the lowest user level the property also reads as read-only. TearDown puts the mode back.
    GetApplicationState().SetUserMode(kUserLevelLowest);
    uint8_t value = 0;
    EXPECT_TRUE(device->GetProperty(16, &value, &flag, true) & kReadOnly);
}

TEST_F(BaseDaliDEDesignTest, IRPropertyWritesTheEnableByteThroughTheDeviceMode)
{
    Build();
    device->SetIRKeyBase(20, false);
    const PropertyDescriptor flag = Sized(1);
    uint8_t on = 1;
    // 200 is a value that enabling the receiver has to overwrite, so the 129 expected below shows
    // that the event address is written along with the enable byte.
    device->SetFieldByte(CBaseDaliDE::kE2Field, CBaseDaliDE::kE2EventAddress, 200, false);
    EXPECT_EQ(device->SetProperty(225, &on, &flag), kDone);
    // The status byte was 0: events are not switched on with the receiver.
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2Enable), 0xF9);
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2EventAddress), 129);
    uint8_t value = 0;
    device->GetProperty(225, &value, &flag, true);
    EXPECT_EQ(value, 1);
    // With events on the byte keeps bit 2.
    device->SetFieldByte(CBaseDaliDE::kE2Field, CBaseDaliDE::kE2Enable, 0x04, false);
    uint8_t off = 0;
    device->SetProperty(225, &off, &flag);
    // 0xFC is the reverse: bit 0 is clear because the receiver is off, and bit 2 stays set because
    // events were on.
    EXPECT_EQ(device->E2(CBaseDaliDE::kE2Enable), 0xFC);
}

TEST_F(BaseDaliDEDesignTest, SwitchTypeAndLedTypeRoundTripThroughTheDocument)
{
    Build(dalitest::kSwitchKind);
    for (const auto& [text, byte] : {std::pair<const char*, uint8_t>{"Dual Rocker", 2}, {"Single Rocker", 4}}) {
        Read((std::string(R"({"Controls":{"Switch Type":")") + text + "\"}}").c_str());
        EXPECT_EQ(device->E2(24), byte) << text;
        rapidjson::Document document;
        const rapidjson::Value* controls = Controls(document);
        ASSERT_NE(controls, nullptr);
        EXPECT_STREQ((*controls)["Switch Type"].GetString(), text);
    }
    // Writes 0x11, 0x22, 0x33 and 0x44 to bytes 20 to 23. Four different values make the byte
    // order visible in the text.
    for (uint32_t i = 0; i < 4; ++i)
        device->SetFieldByte(CBaseDaliDE::kE2Field, 20 + i, static_cast<uint8_t>(0x11 * (i + 1)), false);
    rapidjson::Document document;
    // Byte 20 is the most significant, as the switch's label prints the id.
    EXPECT_STREQ((*Controls(document))["enOcean ID"].GetString(), "11223344");

    Build(dalitest::kMiniInputKind);
    // The value 0 comes first because a new device already holds 0xFF in byte 16; reading 255 then
    // has something to change.
    for (const auto& [text, byte] : {std::pair<const char*, uint8_t>{"Common Cathode", 0}, {"Common Anode", 255}}) {
        Read((std::string(R"({"Controls":{"LED Type":")") + text + "\"}}").c_str());
        EXPECT_EQ(device->E2(16), byte) << text;
        rapidjson::Document again;
        EXPECT_STREQ((*Controls(again))["LED Type"].GetString(), text);
    }
}

TEST_F(BaseDaliDEDesignTest, ControlsMembersRoundTripAndKeyListsSelectThem)
{
    Build();
    device->setupKeyCount = 2;
    device->CreateChildren();
    // Group and block go into the two keys, the rest into the device, so the document has to
    // gather its "Controls" members from both.
    device->SetKeyGroups(300, false);
    device->SetKeyBlock(5);
    device->SetRandomAddress(0x0ABCDE, false);
    device->SetTimePressDelay(12, false);
    device->SetFieldByte(CBaseDaliDE::kE2Field, 12, 40, false);
    device->SetFieldByte(CBaseDaliDE::kE2Field, 21, 3, false);

    rapidjson::Document document;
    const rapidjson::Value* controls = Controls(document);
    ASSERT_NE(controls, nullptr);
    // 0x0ABCDE is 703710 in decimal, written as a string and not as a number.
    EXPECT_STREQ((*controls)["Serial Number"].GetString(), "703710");
    EXPECT_EQ((*controls)["group"].GetUint(), 300u);
    EXPECT_EQ((*controls)["Scene"].GetUint(), 5u);
    EXPECT_EQ((*controls)["Time Press Delay"].GetUint(), 12u);
    EXPECT_FALSE((*controls)["IR Enabled"].GetBool());
    EXPECT_EQ((*controls)["IR Filter"].GetUint(), 40u);
    EXPECT_EQ((*controls)["Learning Mode"].GetUint(), 3u);
    EXPECT_FALSE(controls->HasMember("Switch Type"));
    EXPECT_FALSE(controls->HasMember("LED Type"));

    // The document read into a fresh device gives the same members.
    rapidjson::Document copy;
    copy.CopyFrom(document, copy.GetAllocator());
    // The twin is added to the same bed, because a second bed would mean a second application
    // root.
    TestDaliDE* twin = bed->AddDevice(dalitest::kSensorKind, 9);
    twin->setupKeyCount = 2;
    // The keys must exist before the document is read, or there would be nothing to receive the
    // group and the block.
    twin->CreateChildren();
    twin->Deserialize(copy, false);
    EXPECT_EQ(twin->GetRandomAddress(), 0x0ABCDEu);
    EXPECT_EQ(twin->GetTimePressDelay(), 12);
    EXPECT_EQ(twin->GetIRFilter(), 40);
    EXPECT_EQ(twin->E2(21), 3);
    uint32_t group = 0;
    // All keys of the twin must report the same group; a group that reached only one of them would
    // give another answer.
    EXPECT_EQ(twin->GetDdpWord(group), CBaseDaliDE::kSameGroups);
    EXPECT_EQ(group, 300u);
    uint32_t block = 0;
    twin->GetKeyBlock(block);
    EXPECT_EQ(block, 5u);

    // A key list writes only its members; none that apply means no "Controls".
    rapidjson::Document selected;
    // 288 selects the delay and 290 the filter. From here on the pointer refers to the new
    // document.
    controls = Controls(selected, {288, 290});
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->MemberCount(), 2u);
    EXPECT_TRUE(controls->HasMember("Time Press Delay"));
    EXPECT_TRUE(controls->HasMember("IR Filter"));
    rapidjson::Document none;
    // Neither key applies to a sensor, so the object is left out altogether and not written empty.
    EXPECT_EQ(Controls(none, {292, 294}), nullptr);
}

TEST_F(BaseDaliDEDesignTest, KeysThatDisagreeWriteNoSharedGroupOrBlock)
{
    Build();
    device->setupKeyCount = 2;
    device->CreateChildren();
    bed->Key(0)->groups = {3};
    bed->Key(1)->groups = {4};
    // 0x2000 >> 12 is block 2, set in the first function of key 1 only, which is enough for the
    // blocks to differ.
    bed->Key(1)->SetWord(0, 0x2000);
    rapidjson::Document document;
    const rapidjson::Value* controls = Controls(document);
    ASSERT_NE(controls, nullptr);
    // Members on which the keys differ are left out, so a reader of the document cannot take one
    // key's value for that of all.
    EXPECT_FALSE(controls->HasMember("group"));
    EXPECT_FALSE(controls->HasMember("Scene"));
}

TEST_F(BaseDaliDEDesignTest, BadControlsMembersAreRefusedOneByOneAndTheRestIsTaken)
{
    Build(dalitest::kSwitchKind);
    device->setupKeyCount = 1;
    device->CreateChildren();
    device->SetRandomAddress(0x111111, false);
    // Taken after the set-up, so each refused document can be compared with the full image and not
    // just with the byte it aims at.
    const std::vector<uint8_t> before = Image();
    struct Case {
        const char* json;
        const char* member;
    };
    // The cases cover values just past a limit, such as 26 for the delay and 256 for a byte,
    // negative and fractional numbers, wrong JSON types, an unknown label, and a "Controls" that
    // is no object at all.
    const Case cases[] = {
        {R"({"Controls":{"Serial Number":"16777216"}})", "Serial Number"},
        {R"({"Controls":{"Serial Number":12}})", "Serial Number"},
        {R"({"Controls":{"group":65535}})", "group"},
        {R"({"Controls":{"group":-1}})", "group"},
        {R"({"Controls":{"Scene":8}})", "Scene"},
        {R"({"Controls":{"Time Press Delay":26}})", "Time Press Delay"},
        {R"({"Controls":{"Time Press Delay":"5"}})", "Time Press Delay"},
        {R"({"Controls":{"IR Enabled":1}})", "IR Enabled"},
        {R"({"Controls":{"IR Enabled":true}})", "IR Enabled"}, // the switch has no IR receiver
        {R"({"Controls":{"IR Filter":256}})", "IR Filter"},
        {R"({"Controls":{"Learning Mode":2.5}})", "Learning Mode"},
        {R"({"Controls":{"Switch Type":"Triple Rocker"}})", "Switch Type"},
        {R"({"Controls":{"Switch Type":2}})", "Switch Type"},
        {R"({"Controls":7})", "Controls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Begins a new capture for each case. Several cases name the same member, and the count of
        // one below would otherwise include the lines of earlier cases.
        CaptureLog();
        Read(c.json);
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(device->GetRandomAddress(), 0x111111u);
        // The group is kept in the keys and would not show in the image, so it is checked
        // separately.
        EXPECT_TRUE(bed->Key(0)->inputGroups.empty());
        EXPECT_EQ(LinesContaining(std::string("\"") + c.member + "\" of").size(), 1u);
    }
    // One bad member leaves the good ones of the same object to be read.
    Read(R"({"Controls":{"IR Filter":999,"Learning Mode":4}})");
    EXPECT_EQ(device->E2(21), 4);
    EXPECT_EQ(device->E2(12), before[12]);
}

TEST_F(BaseDaliDEDesignTest, UploadGivesTheDesignTheDeviceOwnedBytesAndTakesTheRestFromIt)
{
    Build();
    TestDaliDE* twin = bed->AddDevice(dalitest::kSensorKind, 9);
    // The two devices get different values in one byte of each sort, so the direction of each copy
    // shows: byte 3 goes from the device to its twin, byte 40 from the twin to the device.
    device->SetFieldByte(CBaseDaliDE::kE2Field, 3, 0x33, false);  // GTIN: the device's
    twin->SetFieldByte(CBaseDaliDE::kE2Field, 3, 0x44, false);
    device->SetFieldByte(CBaseDaliDE::kE2Field, 40, 0x01, false); // configuration: the partner's
    twin->SetFieldByte(CBaseDaliDE::kE2Field, 40, 0x02, false);
    // The qualified name calls the CXNode version directly, without virtual dispatch, so just the
    // link between the two nodes is set up here.
    ASSERT_TRUE(device->CXNode::SetMatchedNode(twin));
    bool changed = false;
    EXPECT_EQ(device->UploadField3(changed, false) & 1, 1u);
    EXPECT_TRUE(changed);
    EXPECT_EQ(twin->E2(3), 0x33);
    EXPECT_EQ(device->E2(40), 0x02);
    // The device's own address reaches the design too.
    EXPECT_EQ(twin->E2(15), DaliDeviceTestBed::kShortAddress);
    // Cleared by hand so that the second call has to report for itself. The pair already agrees by
    // then, so nothing may be marked as changed.
    changed = false;
    device->UploadField3(changed, false);
    EXPECT_FALSE(changed);
}

TEST_F(BaseDaliDEDesignTest, MatchingPairsTheKeysByIdWithTheirConfigurationState)
{
    Build();
    device->setupKeyCount = 2;
    device->CreateChildren();
    TestDaliDE* twin = bed->AddDevice(dalitest::kSensorKind, 9);
    twin->setupKeyCount = 2;
    twin->CreateChildren();
    // Makes key 1 of the twin differ in one word while key 0 stays equal, so the two pairs must
    // end in different states: 10 for the equal pair, 4 for the other.
    dynamic_cast<TestKey*>(twin->GetChild(1))->SetWord(24, 5);
    ASSERT_TRUE(device->SetMatchedNode(twin));
    EXPECT_EQ(bed->Key(0)->GetMatchedNode(), twin->GetChild(0));
    EXPECT_EQ(bed->Key(0)->GetMatchState(), 10u);
    EXPECT_EQ(bed->Key(1)->GetMatchState(), 4u);
}

TEST_F(BaseDaliDEDesignTest, InputTypesFollowTheKeyKind)
{
    Build();
    struct Case {
        uint32_t kind, type;
    };
    // Several kinds share a type: 8, 13 and 14 all give 3, while 7, 9 and 6 give 0, 2 and 1.
    for (const Case c : {Case{7, 0}, Case{8, 3}, Case{13, 3}, Case{14, 3}, Case{9, 2}, Case{6, 1}}) {
        // The test device records each call it receives. Clearing the list lets the next check
        // require exactly one call for this kind.
        device->setInputTypes.clear();
        EXPECT_TRUE(device->SetInputTypeByKind(2, c.kind, false));
        ASSERT_EQ(device->setInputTypes.size(), 1u);
        EXPECT_EQ(device->setInputTypes[0].second, c.type) << c.kind;
    }
    // Kind 7 was accepted above, so it is the index 8 that is turned down here.
    EXPECT_FALSE(device->SetInputTypeByKind(8, 7, false));
}

} // namespace

namespace {

// The ids of the entries under the "Controls" category, in order.
std::vector<uint32_t> ControlsEntries(CBaseDaliDE& device)
{
    CPropertyList list;
    device.BuildProperties(list);
    std::vector<uint32_t> ids;
    // 218 is the category entry itself. Without it the list of ids stays empty and the comparison
    // in the test fails visibly.
    if (const CPropertyItem* controls = list.Find(218)) {
        for (const auto& item : controls->GetChildren())
            ids.push_back(item->GetID());
    }
    return ids;
}

TEST_F(BaseDaliDEDesignTest, ControlsEntriesFollowTheSubFamilyAndTheDevicesParts)
{
    struct Case {
        uint32_t subFamily;
        bool ir;
        bool panel;
        std::vector<uint32_t> ids;
    };
    // The expected ids are in display order, and vector equality checks that order too. A gateway
    // has none of the key entries 221 to 224, and the sensor gains 225 to 227 once it has both a
    // receiver and a panel.
    const Case cases[] = {
        {dalitest::kSensorKind, false, false, {219, 220, 221, 222, 223, 224}},
        {dalitest::kSensorKind, true, true, {219, 220, 221, 222, 223, 224, 225, 226, 227}},
        {dalitest::kGatewayKind, false, false, {219, 220, 228}},
        {dalitest::kSwitchKind, false, false, {219, 220, 221, 222, 223, 224, 229, 230, 231}},
        {dalitest::kMiniInputKind, false, false, {219, 220, 221, 222, 223, 224, 232}},
    };
    for (const Case& c : cases) {
        Build(c.subFamily);
        // Giving the device an IR key base is what makes it count as having a receiver, so it must
        // happen before the list is built.
        if (c.ir)
            device->SetIRKeyBase(20, false);
        device->panel = c.panel;
        EXPECT_EQ(ControlsEntries(*device), c.ids) << c.subFamily;
    }
    Build(dalitest::kSensorKind);
    CPropertyList list;
    device->BuildProperties(list);
    const CPropertyItem* option = list.Find(8);
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->GetResult() & kReadOnly);
    EXPECT_EQ(AllAsserts(), 0u);
}

TEST_F(BaseDaliDEDesignTest, PropertyStatesOfTheOptionTheMissingMarkAndThePanelOption)
{
    Build(dalitest::kSensorKind, true);
    // The states depend on the user mode at the time of the call, so it is set first. In this mode
    // the missing mark can be edited and the panel option is shown; the lowest level reverses
    // both.
    GetApplicationState().SetUserMode(0x8000000);
    ShowHideVector states;
    device->NotifyProperty(0, 0, false, states);
    // Returns a copy, so a result does not depend on the vector that is cleared later. An id that
    // is not found is reported as a failure and a default state is returned, which lets the
    // remaining checks run.
    auto find = [&](uint32_t id) {
        for (const PropsItemState& state : states) {
            if (state.id == id)
                return state;
        }
        ADD_FAILURE() << id;
        return PropsItemState{};
    };
    EXPECT_TRUE(find(8).readOnly);
    EXPECT_FALSE(find(16).readOnly);
    EXPECT_TRUE(find(227).show);
    GetApplicationState().SetUserMode(kUserLevelLowest);
    // The lookup returns the first match, so entries left from the first mode would hide the new
    // ones.
    states.clear();
    device->NotifyProperty(0, 0, false, states);
    EXPECT_TRUE(find(16).readOnly);
    EXPECT_FALSE(find(227).show);
}

} // namespace
