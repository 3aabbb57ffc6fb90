// A load's properties (ranges, refusals and the limits that follow each other),
// its JSON form (key lists, special levels, bad members) and the 4.2x import of
// its scene table and temporary limits.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devices/ProvisionalDevice.h"
#include "model/ApplicationState.h"
#include "model/Legacy42xNode.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/PropertyDefinitions.h"
#include "model/SystemOptions.h"
#include "startup/ProcessServices.h"
#include "tests/support/LogCapture.h"

namespace {

// Results that SetProperty returns in these tests. GetProperty can add flag bits above the low
// byte, so some reads are masked before they are compared.
constexpr uint32_t kAccepted = 1;
constexpr uint32_t kSizeMismatch = 2;
constexpr uint32_t kRefused = 0x10000;
// Levels count 512 to the percent, so 51200 is full. This value is also the lowest minimum that
// property 120 accepts below.
constexpr uint16_t kLimit = 256; // a load's physical minimum: half a percent

// A DALI load whose level limit is its physical minimum, as the load classes give it.
class TestLoad : public CProvisionalDevice {
public:
    // The defaults go in through StoreScene and SetLevelParameter instead of SetProperty, so no
    // range check or following limit interferes. The load starts with a minimum of 1 percent, a
    // maximum and power-on level of 100 percent, temporary limits and scaling at 51200 and a
    // scaling lower bound of 20 percent. Tests that expect 512, 51200 or 10240 after a refusal
    // rely on these numbers.
    explicit TestLoad(uint32_t id = 1) : CProvisionalDevice(78, id, nullptr, kLoadIntDELayout, "CDaliGenericDE", true)
    {
        // Entries a new device gets from its defaults.
        StoreScene(kSceneMin, 512);
        StoreScene(kSceneMax, 51200);
        StoreScene(kScenePowerOn, 51200);
        SetLevelParameter(kTempAbsMinWord, 51200, false);
        SetLevelParameter(kTempAbsMaxWord, 51200, false);
        SetLevelParameter(kTempScalingWord, 51200, false);
        SetLevelParameter(kTempScalingLowerBoundWord, 10240, false);
    }
    uint16_t GetLevelLimit() const override { return kLimit; }
    bool GetRVoxMode() const override { return false; }

    // Writes the entry straight into the node data, high byte first, so 512 is stored as the bytes
    // 2 and 0. It bypasses the range checks and the moving of the other limit that SetProperty
    // brings, which lets a test start from a chosen pair.
    void StoreScene(unsigned index, uint16_t level)
    {
        const uint8_t bytes[2] = {static_cast<uint8_t>(level >> 8), static_cast<uint8_t>(level)};
        GetNodeData()->SetFieldBytes(kSceneField, index, bytes, false, 2);
    }
    uint16_t Scene(unsigned index) const { return GetNodeData()->GetFieldU16(kSceneField, index); }
    uint32_t Word(unsigned word) const { return GetLevelParameter(word); }
    void SetWord(unsigned word, uint32_t value) { SetLevelParameter(word, value, false); }
};

// Holds the user level and the preference word for one test.
class AccessLevel {
public:
    // The old values are read in the initializer list, before the body changes them. In the
    // preferences just bit 0x20 is set or cleared; the other bits keep their state.
    AccessLevel(uint32_t user, bool highLevelEditing)
        : m_User(GetApplicationState().GetUserMode()), m_Preferences(GetSystemOptions().GetPreferences())
    {
        GetApplicationState().SetUserMode(user);
        GetSystemOptions().SetPreferences(highLevelEditing ? (m_Preferences | 0x20) : (m_Preferences & ~0x20u));
    }
    // Also runs when a failed ASSERT leaves the test early and at the end of a loop pass, so the
    // process-wide settings do not leak into whatever runs next.
    ~AccessLevel()
    {
        GetApplicationState().SetUserMode(m_User);
        GetSystemOptions().SetPreferences(m_Preferences);
    }

private:
    uint32_t m_User;
    uint32_t m_Preferences;
};

// Passes a single 32-bit word as the record, so the id must name a property with a four-byte
// record. Group lists go through WriteGroups.
uint32_t Write(CXNode& node, uint32_t id, uint32_t word)
{
    return node.SetProperty(id, &word, GetPropertyDefinition(id));
}

uint32_t Read(CXNode& node, uint32_t id, uint32_t& word)
{
    // Cleared first, so that a refused read cannot show the value of an earlier one.
    word = 0;
    return node.GetProperty(id, &word, GetPropertyDefinition(id), true);
}

uint32_t WriteGroups(CXNode& node, uint32_t id, const std::vector<uint32_t>& groups)
{
    // The group record has a fixed size of 256 words, and those after the last group stay zero.
    // The list passed in must fit into it.
    uint32_t record[256] = {};
    std::copy(groups.begin(), groups.end(), record);
    return node.SetProperty(id, record, GetPropertyDefinition(id));
}

std::vector<uint32_t> GroupsOf(const CXNode& node)
{
    std::vector<uint32_t> groups;
    node.GetGroups(groups);
    // Sorted so that the comparisons do not depend on the order in which GetGroups fills the list.
    std::sort(groups.begin(), groups.end());
    return groups;
}

// gtest builds a new fixture object for each test, so the device begins with the defaults from
// TestLoad's constructor.
class DeviceDesignTest : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    TestLoad device;
};

// ---- Properties ------------------------------------------------------------------------------

struct LimitCase {
    const char* name;
    // May be empty; the loop tests it before the call. It sets entries directly, so the row begins
    // with exactly the limits it names.
    std::function<void(TestLoad&)> before;
    uint32_t id;
    uint32_t value;
    uint32_t result;
    std::function<void(const TestLoad&)> check;
};

// Properties 120 and 121 are the minimum and maximum, 122 and 123 the temporary ones, 124 and 125
// the scaling and its lower bound, 117 the power-on level and 127 the load rating. A refused write
// must leave the old value, which is why the refusal rows check against a default or a value set
// beforehand.
TEST_F(DeviceDesignTest, EachLevelPropertyKeepsItsRangeAndMovesTheOtherLimit)
{
    // The rows for 124 and 125 need both the highest user level and preference bit 0x20; with
    // either missing they would be refused.
    AccessLevel access(kUserLevelHighest, true);
    const LimitCase cases[] = {
        {"minimum below the level limit", nullptr, 120, kLimit - 1, kRefused,
         [](const TestLoad& d) { EXPECT_EQ(d.GetMinLevel(), 512); }},
        {"minimum at the level limit", nullptr, 120, kLimit, kAccepted,
         [](const TestLoad& d) { EXPECT_EQ(d.GetMinLevel(), kLimit); }},
        {"minimum above the maximum raises it", [](TestLoad& d) { d.StoreScene(130, 20000); }, 120, 30000, kAccepted,
         [](const TestLoad& d) {
             // 30000 lies above the maximum of 20000, so the maximum is raised to 30000 and the
             // pair stays in order.
             EXPECT_EQ(d.GetMinLevel(), 30000);
             EXPECT_EQ(d.GetMaxLevel(), 30000);
         }},
        {"minimum beyond full", nullptr, 120, 51202, kRefused,
         [](const TestLoad& d) { EXPECT_EQ(d.GetMinLevel(), 512); }},
        {"maximum below the minimum lowers it", [](TestLoad& d) { d.StoreScene(129, 20000); }, 121, 10000, kAccepted,
         [](const TestLoad& d) {
             // The mirror case: a maximum of 10000 under a minimum of 20000 pulls the minimum down
             // to 10000.
             EXPECT_EQ(d.GetMaxLevel(), 10000);
             EXPECT_EQ(d.GetMinLevel(), 10000);
         }},
        {"temporary minimum below the level limit", nullptr, 122, 100, kRefused,
         [](const TestLoad& d) { EXPECT_EQ(d.GetTemporaryAbsoluteMinLevel(), 51200u); }},
        {"temporary maximum below the minimum lowers the temporary minimum",
         [](TestLoad& d) { d.StoreScene(129, 20000); }, 123, 10000, kAccepted,
         [](const TestLoad& d) {
             // The temporary minimum starts at 51200. The new maximum of 10000 is under the
             // minimum of 20000 but above the level limit of 256, so the temporary minimum comes
             // down to it.
             EXPECT_EQ(d.GetTemporaryAbsoluteMaxLevel(), 10000u);
             EXPECT_EQ(d.GetTemporaryAbsoluteMinLevel(), 10000u);
         }},
        {"temporary maximum below the level limit keeps the temporary minimum",
         [](TestLoad& d) { d.StoreScene(129, 20000); }, 123, 100, kAccepted,
         [](const TestLoad& d) {
             // The temporary maximum takes 100 although that is under the level limit of 256. The
             // temporary minimum does not follow, as 100 is a value its own property refuses.
             EXPECT_EQ(d.GetTemporaryAbsoluteMaxLevel(), 100u);
             EXPECT_EQ(d.GetTemporaryAbsoluteMinLevel(), 51200u);
         }},
        {"temporary scaling", nullptr, 124, 25600, kAccepted,
         [](const TestLoad& d) { EXPECT_EQ(d.GetTemporaryScalingPercentage(), 25600u); }},
        {"temporary scaling lower bound", nullptr, 125, 5120, kAccepted,
         [](const TestLoad& d) { EXPECT_EQ(d.GetTemporaryScalingLowerBound(), 5120u); }},
        {"power-on to the level of scene 5", nullptr, 117, 51712 + 5, kAccepted,
         [](const TestLoad& d) { EXPECT_EQ(d.Scene(131), 51717); }},
        {"power-on to the last level", nullptr, 117, 51201, kAccepted,
         [](const TestLoad& d) { EXPECT_EQ(d.Scene(131), 51201); }},
        {"power-on beyond the scene entries", nullptr, 117, 51712 + 132, kRefused,
         [](const TestLoad& d) { EXPECT_EQ(d.Scene(131), 51200); }},
        {"power-on between full and the scene entries", nullptr, 117, 51300, kRefused,
         [](const TestLoad& d) { EXPECT_EQ(d.Scene(131), 51200); }},
        {"load rating 0xFFFE", nullptr, 127, 0xFFFE, kAccepted,
         [](const TestLoad& d) { EXPECT_EQ(d.GetLoadRating(), 0xFFFEu); }},
        {"load rating 0xFFFF", [](TestLoad& d) { d.SetWord(0, 40); }, 127, 0xFFFF, kRefused,
         [](const TestLoad& d) { EXPECT_EQ(d.GetLoadRating(), 40u); }},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own load, because an accepted write can move two limits at once.
        TestLoad load;
        if (c.before)
            c.before(load);
        EXPECT_EQ(Write(load, c.id, c.value), c.result);
        c.check(load);
    }
}

TEST_F(DeviceDesignTest, TemporaryScalingNeedsHighLevelEditingWhenWrittenToo)
{
    // Imports and automation write through SetProperty without the grid that hides the entry.
    for (const auto& [user, preference] : {std::pair{kUserLevelHighest, false}, std::pair{0x2000000u, true}}) {
        // Built anew in each pass: first the highest level without the preference bit, then the
        // bit with another user level. Its destructor restores the settings in between, so each
        // pass lacks exactly one of the two conditions.
        AccessLevel access(user, preference);
        EXPECT_EQ(Write(device, 124, 25600), kRefused);
        EXPECT_EQ(Write(device, 125, 5120), kRefused);
        uint32_t word = 0;
        EXPECT_EQ(Read(device, 124, word) & 1u, 0u) << "not read either";
    }
    EXPECT_EQ(device.GetTemporaryScalingPercentage(), 51200u);
    EXPECT_EQ(device.GetTemporaryScalingLowerBound(), 10240u);
    EXPECT_FALSE(LinesContaining("needs high-level editing").empty());
}

TEST_F(DeviceDesignTest, ReadsLevelsAndRefusesRecordsOfAnotherSize)
{
    device.StoreScene(129, 1024);
    device.StoreScene(130, 40960);
    uint32_t word = 0;
    // The low byte carries the result; bits above it are flags, such as the 0x2000 tested below.
    EXPECT_EQ(Read(device, 120, word) & 0xFF, 1u);
    EXPECT_EQ(word, 1024u);
    Read(device, 121, word);
    EXPECT_EQ(word, 40960u);
    // A design device's output level is not live.
    EXPECT_NE(Read(device, 116, word) & 0x2000, 0u);

    // A copy is altered, so the shared definition stays as it is. With word2 at 8 the descriptor
    // no longer fits the four-byte level record, and both directions answer with the size
    // mismatch.
    PropertyDescriptor wrong = *GetPropertyDefinition(120);
    wrong.word2 = 8;
    // Two words, so that the buffer is as large as the altered descriptor says.
    uint32_t value[2] = {};
    EXPECT_EQ(device.GetProperty(120, value, &wrong, true), kSizeMismatch);
    EXPECT_EQ(device.SetProperty(120, value, &wrong), kSizeMismatch);
    EXPECT_EQ(device.GetMinLevel(), 1024);
}

TEST_F(DeviceDesignTest, LevelTextsCopyTheLimitTheyName)
{
    device.StoreScene(129, 1024);
    device.StoreScene(130, 40960);
    uint32_t record = 0;
    EXPECT_EQ(device.ValidatePropertyText("Min level", &record, 4) & 0xFF, 1u);
    EXPECT_EQ(record, 1024u);
    EXPECT_EQ(device.ValidatePropertyText("Max level", &record, 4) & 0xFF, 1u);
    EXPECT_EQ(record, 40960u);

    // A text that names no limit returns 0 and must not touch the record; the 7 would reveal a
    // stray write.
    record = 7;
    EXPECT_EQ(device.ValidatePropertyText("Output level", &record, 4), 0u);
    EXPECT_EQ(record, 7u);
    uint8_t shortRecord[2] = {};
    EXPECT_EQ(device.ValidatePropertyText("Min level", shortRecord, 2), kSizeMismatch);
}

TEST_F(DeviceDesignTest, GroupListsSetExactlyOrAdd)
{
    EXPECT_EQ(WriteGroups(device, 111, {5, 9, 12}), kAccepted);
    EXPECT_EQ(GroupsOf(device), (std::vector<uint32_t>{5, 9, 12}));
    // Property 111 replaces the whole set: 5 and 12 go, 9 stays and 20 joins.
    EXPECT_EQ(WriteGroups(device, 111, {9, 20}), kAccepted);
    EXPECT_EQ(GroupsOf(device), (std::vector<uint32_t>{9, 20}));
    // Property 112 adds to the set. Group 9 is already a member and appears once.
    EXPECT_EQ(WriteGroups(device, 112, {3, 9}), kAccepted);
    EXPECT_EQ(GroupsOf(device), (std::vector<uint32_t>{3, 9, 20}));

    uint32_t record[256] = {};
    EXPECT_EQ(device.GetProperty(113, record, GetPropertyDefinition(113), true) & 0x200, 0u);
    std::vector<uint32_t> shown(record, record + 3);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<uint32_t>{3, 9, 20}));
}

// ---- JSON form ---------------------------------------------------------------------------------

rapidjson::Value SerializeOf(CDevice& device, rapidjson::Document& document, const std::vector<uint32_t>& keys)
{
    // The members are allocated from the document's allocator, so the returned value must not be
    // used after that document is gone.
    rapidjson::Value object(rapidjson::kObjectType);
    device.Serialize(object, document.GetAllocator(), keys);
    return object;
}

rapidjson::Document Parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
    // value. A bad text fails the test, which then carries on with the returned document.
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

TEST_F(DeviceDesignTest, JsonRoundTripKeepsGroupsLevelsAndSpecialValues)
{
    AccessLevel access(kUserLevelHighest, true);
    WriteGroups(device, 111, {4, 17});
    // Each level and word set here differs from TestLoad's default, so the copy can match only by
    // loading it. In both pairs the minimum is under the maximum, so the final values do not
    // depend on which of the two is read first.
    device.StoreScene(129, 2560);
    device.StoreScene(130, 46080);
    device.SetWord(4, 5120);
    device.SetWord(5, 40960);
    device.SetWord(6, 38400);
    device.SetWord(7, 7680);
    // A plain 50 percent, two special values just past full, and the level of scene 7. The last
    // three are not percentages, yet must come back as the same numbers.
    for (const uint16_t powerOn : {uint16_t{25600}, uint16_t{51201}, uint16_t{51202}, uint16_t{51712 + 7}}) {
        SCOPED_TRACE(powerOn);
        device.StoreScene(131, powerOn);
        rapidjson::Document document;
        rapidjson::Value object = SerializeOf(device, document, {});

        TestLoad copy(2);
        copy.Deserialize(object, false);
        EXPECT_EQ(GroupsOf(copy), (std::vector<uint32_t>{4, 17}));
        EXPECT_EQ(copy.Scene(131), powerOn);
        EXPECT_EQ(copy.GetMinLevel(), 2560);
        EXPECT_EQ(copy.GetMaxLevel(), 46080);
        EXPECT_EQ(copy.Word(4), 5120u);
        EXPECT_EQ(copy.Word(5), 40960u);
        EXPECT_EQ(copy.Word(6), 38400u);
        EXPECT_EQ(copy.Word(7), 7680u);
    }
}

TEST_F(DeviceDesignTest, KeyListSelectsTheMembers)
{
    rapidjson::Document document;
    // Key 271 selects a single level, and its 51200 is written as 51200 / 512 = 100.0.
    rapidjson::Value only = SerializeOf(device, document, {271});
    ASSERT_TRUE(only.HasMember("Levels"));
    EXPECT_EQ(only["Levels"].MemberCount(), 1u);
    EXPECT_DOUBLE_EQ(only["Levels"]["Temporary Absolute Min Level"].GetDouble(), 100.0);
    EXPECT_FALSE(only.HasMember("groups"));

    rapidjson::Value none = SerializeOf(device, document, {37});
    EXPECT_FALSE(none.HasMember("Levels")) << "an empty Levels object is not written";

    // An empty key list selects everything instead of nothing.
    rapidjson::Value all = SerializeOf(device, document, {});
    EXPECT_TRUE(all.HasMember("groups"));
    EXPECT_EQ(all["Levels"].MemberCount(), 8u);
    EXPECT_DOUBLE_EQ(all["Levels"]["Min Level"].GetDouble(), 1.0);
    // The power-on level is written as a whole number, unlike the fractional limits; GetInt needs
    // a value held as an integer.
    EXPECT_EQ(all["Levels"]["Power On This Load To"].GetInt(), 100);
}

TEST_F(DeviceDesignTest, JsonLevelsAreFractionsOfAPercentAndMoveTheOtherLimit)
{
    // The steps share one device, so each starts from the limits the previous one left. Here 0.5 *
    // 512 = 256, which is exactly the level limit and is still accepted.
    device.Deserialize(Parse(R"({"Levels": {"Min Level": 0.5}})"), false);
    EXPECT_EQ(device.GetMinLevel(), 256);
    device.Deserialize(Parse(R"({"Levels": {"Min Level": 100}})"), false);
    EXPECT_EQ(device.GetMinLevel(), 51200);
    EXPECT_EQ(device.GetMaxLevel(), 51200);

    // 20 * 512 = 10240, while the minimum stands at 51200 from the step before.
    device.Deserialize(Parse(R"({"Levels": {"Max Level": 20}})"), false);
    EXPECT_EQ(device.GetMaxLevel(), 10240);
    EXPECT_EQ(device.GetMinLevel(), 10240) << "the minimum follows a lower maximum";

    // 0.25 * 512 = 128, which is under the limit of 256, so the minimum keeps its 10240.
    device.Deserialize(Parse(R"({"Levels": {"Min Level": 0.25}})"), false);
    EXPECT_EQ(device.GetMinLevel(), 10240) << "below the level limit";

    // 10 * 512 = 5120. The temporary minimum still has its default of 51200 and is drawn down with
    // it.
    device.Deserialize(Parse(R"({"Levels": {"Temporary Absolute Max Level": 10}})"), false);
    EXPECT_EQ(device.GetTemporaryAbsoluteMaxLevel(), 5120u);
    EXPECT_EQ(device.GetTemporaryAbsoluteMinLevel(), 5120u);

    // The system failure level goes to entry 132 as 50 * 512 = 25600. The load rating is scaled in
    // the same way, 2 * 512 = 1024.
    device.Deserialize(Parse(R"({"Levels": {"Sys Fail Level": 50, "Circuit Power Loading": 2}})"), false);
    EXPECT_EQ(device.Scene(132), 25600);
    EXPECT_EQ(device.GetLoadRating(), 1024u);
}

TEST_F(DeviceDesignTest, BadJsonMembersAreRefusedOneByOne)
{
    // Neither the default of 51200 nor the refused 51300, so the later check proves that the entry
    // was left alone.
    device.StoreScene(131, 12800);
    // The bad members are wrong in type or in range: a text, a negative number and 70000 among the
    // groups, 150 percent as a maximum, and 51300 in the gap between full and the scene entries.
    // Refusing one must not stop the next from loading, so groups 3 and 8 and the last level still
    // arrive.
    device.Deserialize(Parse(R"({"groups": [3, "four", -5, 70000, 8],
        "Levels": {"Min Level": "low", "Max Level": 150, "Power On This Load To": 51300,
                   "Temporary Absolute Min Level": -1, "Circuit Power Loading": "x",
                   "Temporary Scaling Percentage": 60}})"),
                       false);
    EXPECT_EQ(GroupsOf(device), (std::vector<uint32_t>{3, 8}));
    EXPECT_EQ(device.GetMinLevel(), 512);
    EXPECT_EQ(device.GetMaxLevel(), 51200);
    EXPECT_EQ(device.Scene(131), 12800);
    EXPECT_EQ(device.GetTemporaryAbsoluteMinLevel(), 51200u);
    EXPECT_EQ(device.GetLoadRating(), 0u);
    // 60 * 512 = 30720.
    EXPECT_EQ(device.GetTemporaryScalingPercentage(), 30720u) << "the good member loads";
    EXPECT_EQ(LinesContaining("no group number").size(), 3u);
    for (const char* member : {"\"Min Level\"", "\"Max Level\"", "\"Power On This Load To\"",
                               "\"Temporary Absolute Min Level\"", "\"Circuit Power Loading\""})
        EXPECT_FALSE(LinesContaining(member).empty()) << member;

    // Here whole members have the wrong type. The groups loaded before must survive, so the old
    // set may not be cleared before the type is known.
    device.Deserialize(Parse(R"({"groups": 5, "Levels": [1]})"), false);
    EXPECT_EQ(GroupsOf(device), (std::vector<uint32_t>{3, 8}));
    EXPECT_FALSE(LinesContaining("\"groups\" of").empty());
    EXPECT_FALSE(LinesContaining("\"Levels\" of").empty());
}

// ---- 4.2x import ---------------------------------------------------------------------------------

class LegacyRecord : public C42xNode {
public:
    // Keyed by field number. The tests fill field 1 with the unique id, 3 with scene bytes, 4 with
    // group bits and 12 with parameter words.
    std::map<unsigned, std::vector<uint8_t>> fields;

    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return 0; }
    const C42xNode* GetChild(uint16_t) const override { return nullptr; }
    uint16_t GetFieldLength(unsigned n) const override
    {
        const auto it = fields.find(n);
        return it == fields.end() ? 0 : static_cast<uint16_t>(it->second.size());
    }
    // Both ends are inclusive, so first 0 and last 3 copy four bytes. A missing field, a reversed
    // range or one that runs past the end returns false and leaves out untouched.
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        const auto it = fields.find(n);
        if (it == fields.end() || last >= it->second.size() || first > last)
            return false;
        std::memcpy(out, it->second.data() + first, last - first + 1u);
        return true;
    }
    bool GetProductNumber(uint8_t (&)[8]) const override { return false; }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return 1; }
};

TEST_F(DeviceDesignTest, LegacySceneBytesBecomeLevels)
{
    LegacyRecord legacy;
    // A byte up to 200 counts half percents: 200 * 256 = 51200 and 100 * 256 = 25600. Of the
    // larger ones 253 and 254 become the special levels 51201 and 51202, while 201, 252 and 255
    // become 0xFFFF.
    legacy.fields[3] = {200, 253, 254, 201, 0, 100, 252, 255};
    // Entry 8 is the first one past the eight bytes of the record.
    device.StoreScene(8, 4444);
    device.ConvertSceneLevelsFromV4(&legacy);
    const uint16_t expected[] = {51200, 51201, 51202, 0xFFFF, 0, 25600, 0xFFFF, 0xFFFF};
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(device.Scene(i), expected[i]) << "entry " << i;
    EXPECT_EQ(device.Scene(8), 4444) << "entries the record lacks keep their level";
}

TEST_F(DeviceDesignTest, LegacyTemporaryLimitsAreHalfPercents)
{
    LegacyRecord legacy;
    std::vector<uint8_t> parameters(64, 0);
    // Stores a word with its high byte first, so word 5 fills bytes 20 to 23.
    auto put = [&parameters](unsigned word, uint32_t value) {
        parameters[4 * word] = static_cast<uint8_t>(value >> 24);
        parameters[4 * word + 1] = static_cast<uint8_t>(value >> 16);
        parameters[4 * word + 2] = static_cast<uint8_t>(value >> 8);
        parameters[4 * word + 3] = static_cast<uint8_t>(value);
    };
    // The load rating is taken over unchanged. Words 5 and 6 count half percents, so 100 becomes
    // 100 * 256 = 25600 and 150 becomes 38400.
    put(0, 300);
    put(5, 100);
    put(6, 150);
    // Assigned after the puts, because the map receives its own copy of the bytes.
    legacy.fields[12] = parameters;
    legacy.fields[1] = {0x12, 0x34, 0x56, 0x78};
    device.ConvertFromV4(&legacy);
    EXPECT_EQ(device.GetLoadRating(), 300u);
    EXPECT_EQ(device.GetTemporaryAbsoluteMinLevel(), 25600u);
    EXPECT_EQ(device.GetTemporaryAbsoluteMaxLevel(), 38400u);
    EXPECT_EQ(device.GetUniqueID() & 0xFFFFFFFFu, 0x12345678u);
}

} // namespace

namespace {

// The router's group table of the 4.2x reader: index 2 holds id 6, index 40 id
// 0xFFFE (no group), index 70 id 99; any other index has no record.
bool LookUpLegacyGroup(const C42xNode* /*device*/, uint32_t index, uint16_t& id)
{
    // Returning true with 0xFFFE means that a record exists but names no group; returning false
    // means that there is no record, which the import logs. The id is written only along with
    // true.
    switch (index) {
    case 2: id = 6; return true;
    case 40: id = 0xFFFE; return true;
    case 70: id = 99; return true;
    default: return false;
    }
}

TEST_F(DeviceDesignTest, LegacyGroupSetNamesGroupsThroughTheRoutersTable)
{
    // The lookup is shared by the whole process, so it has to be put back before the test ends.
    SetLegacyGroupIdLookup(&LookUpLegacyGroup);
    LegacyRecord legacy;
    // Bit i%32 of word i/32, each word written high byte first: indexes 2, 40, 70 and 71.
    legacy.fields[4] = std::vector<uint8_t>(32, 0);
    // Byte 3 is the low byte of word 0, and 0x04 is its bit 2: index 2.
    legacy.fields[4][3] = 0x04;
    // Byte 6 holds bits 8 to 15 of word 1, so 0x01 is bit 8: index 32 + 8 = 40.
    legacy.fields[4][6] = 0x01;
    // Byte 11 is the low byte of word 2, and 0xC0 sets bits 6 and 7: indexes 70 and 71.
    legacy.fields[4][11] = 0xC0;
    device.ConvertGroupDataFromV4(&legacy);
    InstallProcessServices(); // the program's own lookup again
    // The group number is the table's id plus one: 6 gives 7 and 99 gives 100. Index 40 adds no
    // group.
    EXPECT_EQ(GroupsOf(device), (std::vector<uint32_t>{7, 100}));
    EXPECT_EQ(LinesContaining("Device_w.cpp").size(), 1u) << "index 71 has no record";
}

} // namespace
