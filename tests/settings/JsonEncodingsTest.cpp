/*
 * Checks the helpers that turn compact values such as scene words, levels, condition references,
 * times and node addresses into JSON members and back. Most tests walk a table: a value is written
 * into a fresh document, its JSON form is compared, and the reader has to return the value or its
 * documented rounding. Hand-written JSON covers missing members, wrong types and unknown words.
 * Readers report some bad input as asserts in the log, which the tests count after the calls that
 * cause them. The trigger time and date round trips are repeated for several time zones.
 */
#include "settings/JsonEncodings.h"

#include <gtest/gtest.h>

#include <ctime>

#include "foundation/IPv4.h"
#include "foundation/LevelValue.h"
#include "foundation/TimeOfDayWord.h"
#include "foundation/tables/JsonKeyNames.h"
#include "tests/foundation/TimeTestZone.h"
#include "tests/support/LogCapture.h"

namespace {

// Positions in kJsonKeyNames. Writers are given the name and readers the position, so each number
// has to match the table's order or the two sides would use different members.
constexpr size_t kActionKey = 43;       // "action"
constexpr size_t kConditionRefKey = 44; // "conditionRef"
constexpr size_t kRouterKey = 135;      // "transmissionRouter"
constexpr size_t kAddressKey = 154;     // "destinationIpAddress"

rapidjson::Document Parsed(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

// Counts the assert lines whose file name starts with the given module. Nothing is reset between
// calls, so a count covers the test up to that point.
size_t Asserts(const char* module) { return LinesContaining(std::string("Assert in file ") + module).size(); }

// The allocator reference is taken from the document and therefore declared after it. Values built
// with it are valid only while the document lives.
class JsonEncodings : public ::testing::Test {
protected:
    void SetUp() override { CaptureLog(); }
    rapidjson::Document doc{rapidjson::kObjectType};
    JsonAllocator& a = doc.GetAllocator();
};

TEST_F(JsonEncodings, SceneAddressesRoundTrip)
{
    struct Case {
        uint16_t group;
        uint8_t block;
        uint8_t scene;
        uint32_t g, b, s;
    };
    // JSON counts blocks and scenes from 1, the word from 0, and the group is the same in both:
    // block 0, scene 2 is written as B 1, S 3.
    const Case cases[] = {{5, 0, 2, 5, 1, 3}, {0, 15, 15, 0, 16, 16}, {65535, 3, 0, 65535, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        rapidjson::Document d(rapidjson::kObjectType);
        // The 14 is the action code. It is not among the three JSON members, so the reader has to
        // be given it again to rebuild the same word.
        const uint32_t word = JSONObject::MakeSceneWord(c.group, c.block, c.scene, 14);
        JSONObject::AddSceneAddress(d, kJsonKeyNames[kActionKey], word, d.GetAllocator());
        const rapidjson::Value& action = d["action"];
        EXPECT_EQ(action.MemberCount(), 3u);
        EXPECT_EQ(JSONObject::GetUInt(action, "G"), c.g);
        EXPECT_EQ(JSONObject::GetUInt(action, "B"), c.b);
        EXPECT_EQ(JSONObject::GetUInt(action, "S"), c.s);
        EXPECT_EQ(JSONObject::GetSceneAddress(kActionKey, d, 14), word);
    }
    EXPECT_EQ(Asserts("SceneModel"), 0u);
}

TEST_F(JsonEncodings, SceneAddressReadingDefaultsAndReports)
{
    EXPECT_EQ(JSONObject::GetSceneAddress(kActionKey, Parsed("{}"), 14), kNoSceneWord);
    // The group is what makes an address: without G there is none, while a missing B or S counts
    // as 0.
    EXPECT_EQ(JSONObject::GetSceneAddress(kActionKey, Parsed(R"({"action":{"B":1}})"), 14), kNoSceneWord);
    EXPECT_EQ(JSONObject::GetSceneAddress(kActionKey, Parsed(R"({"action":{"G":7}})"), 14),
              JSONObject::MakeSceneWord(7, 0, 0, 14));

    // A special scene code writes block 1 and its low four bits plus one; byte
    // values above the special codes are blocks 8 to 15.
    struct Special {
        uint32_t byte1;
        uint32_t b, s;
    };
    // 0x83 is a special code and gives B 1 and S 3 + 1 = 4. 0x86 is still special, but 0x87 is an
    // ordinary byte again: its upper half 8 gives B 9, its lower half 7 gives S 8.
    const Special specials[] = {{0x80, 1, 1}, {0x83, 1, 4}, {0x86, 1, 7}, {0x87, 9, 8}, {0xF0, 16, 1}};
    for (const Special& special : specials) {
        rapidjson::Value holder(rapidjson::kObjectType);
        // Builds the word by hand: the group in the upper 16 bits, the byte under test in bits 8
        // to 15, the action code in the lowest byte.
        JSONObject::AddSceneAddressMembers(holder, (9u << 16) | (special.byte1 << 8) | 1u, a);
        EXPECT_EQ(JSONObject::GetUInt(holder, "B"), special.b) << special.byte1;
        EXPECT_EQ(JSONObject::GetUInt(holder, "S"), special.s) << special.byte1;
    }

    // An action code of 0x80 or more is reported and kept.
    const uint32_t word = JSONObject::GetSceneAddress(kActionKey, Parsed(R"({"action":{"G":1,"B":1,"S":1}})"), 0x80);
    EXPECT_EQ(word & 0xFF, 0x80u);
    // The only assert of the whole test, so the missing members read at its start were not
    // reported.
    EXPECT_EQ(Asserts("SceneModel"), 1u);
}

TEST_F(JsonEncodings, SceneLevelsRoundTrip)
{
    struct Case {
        uint16_t level;
        const char* written; // the member's JSON text, nullptr when none is written
        uint16_t readBack;
    };
    // One percent is 512 steps, so 25600 is written as 50. 25700 is a little over 50 percent,
    // loses the rest and comes back as 25600. The two special levels are written as words.
    const Case cases[] = {
        {0, "0", 0},
        {25600, "50", 25600},
        {25700, "50", 25600}, // whole percentages only
        {51200, "100", 51200},
        {kSceneLevelLast, "\"Last Level\"", kSceneLevelLast},
        {kSceneLevelIgnore, "\"Ignores\"", kSceneLevelIgnore},
        {kLevelOff, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddSceneLevel(d, "level", c.level, d.GetAllocator());
        if (c.written == nullptr) {
            EXPECT_FALSE(d.HasMember("level"));
            continue;
        }
        // The expected text is wrapped in a small object and taken out again. That temporary
        // document lives until the end of the statement, long enough for the comparison.
        EXPECT_TRUE(d["level"] == Parsed(std::string("{\"m\":") + c.written + "}")["m"]);
        // Starts from 1, which no case expects, so a reader that leaves the level alone is caught.
        uint16_t level = 1;
        EXPECT_TRUE(JSONObject::GetSceneLevel(d, "level", level));
        EXPECT_EQ(level, c.readBack);
    }
}

// The result tells whether the member exists, not whether it was understood. A negative number, a
// fraction, a boolean or a word in the wrong case returns true and leaves the caller's level at
// 1234.
TEST_F(JsonEncodings, SceneLevelReadingOfOtherForms)
{
    struct Case {
        const char* json;
        bool found;
        uint16_t level; // starting from 1234
    };
    const Case cases[] = {
        {"{}", false, 1234},
        {R"({"l":"Ignore"})", true, kSceneLevelIgnore},
        {R"({"l":"Ignores"})", true, kSceneLevelIgnore},
        {R"({"l":"ignores"})", true, 1234},
        {R"({"l":-1})", true, 1234},
        {R"({"l":2.5})", true, 1234},
        {R"({"l":true})", true, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        uint16_t level = 1234;
        EXPECT_EQ(JSONObject::GetSceneLevel(Parsed(c.json), "l", level), c.found);
        EXPECT_EQ(level, c.level);
    }
    rapidjson::Document d(rapidjson::kObjectType);
    // The number form has no words: a special level keeps its raw code, while an ordinary one
    // still becomes a percentage.
    JSONObject::AddSceneLevelNumber(d, "a", kSceneLevelLast, d.GetAllocator());
    JSONObject::AddSceneLevelNumber(d, "b", 25600, d.GetAllocator());
    EXPECT_EQ(JSONObject::GetUInt(d, "a"), kSceneLevelLast);
    EXPECT_EQ(JSONObject::GetUInt(d, "b"), 50u);
}

TEST_F(JsonEncodings, ConditionReferencesRoundTrip)
{
    struct Case {
        int32_t condition;
        int32_t referenceNumber;
        int32_t readBack;
    };
    // Always and Never stand for themselves and ignore the reference number. For other conditions
    // the reference number is stored, not the condition: 13 with reference 41 reads back as 41.
    const Case cases[] = {{kConditionAlways, 0, kConditionAlways},
                          {kConditionNever, 0, kConditionNever},
                          {12, 0, 0},
                          {13, 41, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddConditionRef(d, kJsonKeyNames[kConditionRefKey], c.condition, c.referenceNumber,
                                    d.GetAllocator());
        EXPECT_EQ(JSONObject::GetConditionRef(kConditionRefKey, d), c.readBack);
    }

    struct Read {
        const char* json;
        int32_t result;
    };
    // JSON counts references from 1, so 1 reads as 0. The numbers 0 and 65536 fall outside the
    // range and read as -1, like a missing member. The unknown word "Sometimes" gives the same -2
    // as "Never".
    const Read reads[] = {
        {"{}", -1},
        {R"({"conditionRef":1})", 0},
        {R"({"conditionRef":0})", -1},
        {R"({"conditionRef":65536})", -1},
        {R"({"conditionRef":"Always"})", -1},
        {R"({"conditionRef":"Never"})", -2},
        {R"({"conditionRef":true})", -1},
        {R"({"conditionRef":"Sometimes"})", -2},
    };
    for (const Read& r : reads)
        EXPECT_EQ(JSONObject::GetConditionRef(kConditionRefKey, Parsed(r.json)), r.result) << r.json;
    // Just one of all these reads is reported; the others fall back silently.
    EXPECT_EQ(Asserts("JSONObject"), 1u);
}

TEST_F(JsonEncodings, SunOffsetsAreWrittenInWholeMinutes)
{
    // 5430 seconds are 90.5 minutes, and the half minute is dropped on writing.
    JSONObject::AddScheduleTime(doc, a, "triggerTime", 5430, TOD_AfterDawn);
    // A reference into the document. Adding another member to it could move this one, so the clock
    // case below uses a document of its own.
    const rapidjson::Value& trigger = doc["triggerTime"];
    EXPECT_EQ(JSONObject::GetString(trigger, "timeStyle"), "After Sunrise");
    EXPECT_EQ(JSONObject::GetDouble(trigger, "offset"), 90.0);
    EXPECT_EQ(JSONObject::GetString(trigger, "offsetUnits"), "minutes");

    rapidjson::Document clock(rapidjson::kObjectType);
    // 27000 seconds are 7 hours and 30 minutes. A clock time is written as text and carries no
    // offset.
    JSONObject::AddScheduleTime(clock, clock.GetAllocator(), "triggerTime", 27000, TOD_Clock);
    EXPECT_EQ(JSONObject::GetString(clock["triggerTime"], "time"), "07:30:00");
    EXPECT_FALSE(clock["triggerTime"].HasMember("offset"));
}

TEST_F(JsonEncodings, StyleNamesAndFreeTexts)
{
    // A style's code is its position in the name table, so reordering the names would change what
    // stored codes mean.
    for (uint32_t code = 0; code < kTimeStyleCount; ++code)
        EXPECT_EQ(JSONObject::SunOffsetCode(kTimeStyleNames[code]), code);
    // The lookup is exact, including case, and an unknown name gives 0.
    EXPECT_EQ(JSONObject::SunOffsetCode("after sunrise"), 0u);

    struct Case {
        const char* text;
        const char* style;
    };
    // Free text is treated more loosely than style names: case does not matter, "sunset" without a
    // direction counts as after, and a text that names no sun event becomes "Clock". The amount in
    // "30 min before sunrise" is not kept.
    const Case cases[] = {
        {"30 min before sunrise", "Before Sunrise"}, {"after Sunset", "After Sunset"},
        {"sunset", "After Sunset"},                  {"Before Sunset", "Before Sunset"},
        {"Before Sunrise", "Before Sunrise"},        {"12:00:00", "Clock"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSONObject::NormaliseSunOffsetText(c.text), c.style) << c.text;
}

TEST_F(JsonEncodings, DaysAndMonths)
{
    // The 9 must disappear, which shows that the reader clears the list before filling it.
    std::vector<uint32_t> days = {9};
    // Order and duplicates are kept, so monday appears twice as 0. The unknown name and the number
    // are skipped without ending the list.
    JSONObject::GetDaysOfWeek(days, "days", Parsed(R"({"days":["monday","sunday","monday","funday",3]})"));
    EXPECT_EQ(days, (std::vector<uint32_t>{0, 6, 0}));
    // A single text is not accepted in place of an array; the list ends up empty.
    JSONObject::GetDaysOfWeek(days, "days", Parsed(R"({"days":"monday"})"));
    EXPECT_TRUE(days.empty());

    // Every day written by its name reads back as its index.
    rapidjson::Value list(rapidjson::kArrayType);
    // StringRef refers to the table's own texts, so only the array itself needs the allocator.
    for (const char* name : kDayNames)
        list.PushBack(rapidjson::StringRef(name), a);
    JSONObject::AddMember(doc, "days", list, a);
    JSONObject::GetDaysOfWeek(days, "days", doc);
    EXPECT_EQ(days, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));

    // Months run from 1 to 12, which leaves 0 free for a month that could not be read, such as
    // "Jan" or a number.
    for (uint32_t month = 1; month <= 12; ++month) {
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddStringCopy(d, "month", JSONObject::MonthName(month), d.GetAllocator());
        EXPECT_EQ(JSONObject::GetMonth("month", d), month);
    }
    EXPECT_EQ(JSONObject::GetMonth("month", Parsed(R"({"month":"Jan"})")), 0u);
    EXPECT_EQ(JSONObject::GetMonth("month", Parsed(R"({"month":1})")), 0u);
    EXPECT_EQ(JSONObject::MonthName(13), "");
    EXPECT_EQ(JSONObject::MonthName(0), "");
    EXPECT_EQ(Asserts("JSONObject"), 2u);
}

TEST_F(JsonEncodings, TimesOfDayAndDurations)
{
    struct Case {
        const char* text;
        uint32_t hundredths;
    };
    // Results are hundredths of a second since midnight: 12:30:15 is 45015 seconds, so .05 gives
    // 4501505. The digits after the point are read as a whole number, which makes .5 five
    // hundredths and not fifty. Without seconds the result is 0.
    const Case cases[] = {
        {"12:30:15.05", 4501505}, {"12:30:15.5", 4501505}, {"12:30:15.50", 4501550},
        {"12:30:15", 4500000 + 1500}, {"12:30", 0},
    };
    for (const Case& c : cases) {
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddStringCopy(d, "t", c.text, d.GetAllocator());
        EXPECT_EQ(JSONObject::GetTimeOfDay("t", d), c.hundredths) << c.text;
    }
    EXPECT_EQ(Asserts("JSONObject"), 1u);
    EXPECT_EQ(JSONObject::GetTimeOfDay("t", Parsed(R"({"t":5})")), 0u);

    // 250 hundredths are 2.5 seconds, written with two decimals. 360000 are exactly one hour, and
    // a zero fraction is left out. Durations share the format of times of day, so the same reader
    // takes them back.
    JSONObject::AddDuration(doc, a, "d1", 250);
    JSONObject::AddDuration(doc, a, "d2", 360000);
    EXPECT_EQ(JSONObject::GetString(doc, "d1"), "00:00:02.50");
    EXPECT_EQ(JSONObject::GetString(doc, "d2"), "01:00:00");
    EXPECT_EQ(JSONObject::GetTimeOfDay("d1", doc), 250u);
    EXPECT_EQ(JSONObject::GetTimeOfDay("d2", doc), 360000u);
}

TEST_F(JsonEncodings, TimestampsColourSystemsAndIdentity)
{
    JSONObject::AddTimestamp(doc, a, "zero", 0);
    // One day plus 3661 seconds is 01:01:01 on 2 January 1970 in UTC. Zero is written as "Unknown"
    // and not as the start of 1970.
    JSONObject::AddTimestamp(doc, a, "stamp", 86400 + 3661);
    EXPECT_EQ(JSONObject::GetString(doc, "zero"), "Unknown");
    EXPECT_EQ(JSONObject::GetString(doc, "stamp"), "01:01:01 02-Jan-1970");

    struct Case {
        uint32_t flags;
        const char* json; // nullptr: no member
    };
    // Bit 1 stands for XY and bit 2 for CT. With both set CT comes first, and the comparison
    // depends on that order. No flags means no member at all, not an empty array.
    const Case cases[] = {{0, nullptr}, {1, R"(["XY"])"}, {2, R"(["CT"])"}, {3, R"(["CT","XY"])"}};
    for (const Case& c : cases) {
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddColourSystem(d, c.flags, d.GetAllocator());
        if (c.json == nullptr)
            EXPECT_FALSE(d.HasMember("Colour System"));
        else
            EXPECT_TRUE(d["Colour System"] == Parsed(std::string("{\"m\":") + c.json + "}")["m"]) << c.flags;
    }

    EXPECT_EQ(JSONObject::GetFixedOrConstantLight(Parsed(R"({"action":{"fixedOrConstantLight":"fixed"}})")), 14);
    EXPECT_EQ(JSONObject::GetFixedOrConstantLight(Parsed(R"({"action":{"fixedOrConstantLight":"constant"}})")), 15);
    // A value that is no text and a missing action both give 123, which is distinct from the two
    // real answers.
    EXPECT_EQ(JSONObject::GetFixedOrConstantLight(Parsed(R"({"action":{"fixedOrConstantLight":1}})")), 123);
    EXPECT_EQ(JSONObject::GetFixedOrConstantLight(Parsed("{}")), 123);
    EXPECT_EQ(JSONObject::GetTriggerInputSource(Parsed(R"({"trigger":{"inputSource":6}})")), 6u);
    EXPECT_EQ(JSONObject::GetTriggerInputSource(Parsed("{}")), 0u);
    // Ids count from 1 in JSON and from 0 inside, so 5 becomes 4. An id of 0 or a missing one
    // gives 0xFFFF instead of wrapping around.
    EXPECT_EQ(JSONObject::GetId(Parsed(R"({"id":5})")), 4);
    EXPECT_EQ(JSONObject::GetId(Parsed(R"({"id":0})")), 0xFFFF);
    EXPECT_EQ(JSONObject::GetId(Parsed("{}")), 0xFFFF);
    // Thirteen digits do not fit into 32 bits, so the number has to be carried in a wider type all
    // the way.
    EXPECT_EQ(JSONObject::GetGtin(Parsed(R"({"gtin":4012345678901})")), 4012345678901u);

    // The first five words stand at the position of their own code, 0 to 4. "Add" and the empty
    // text are unknown and share 5, so case matters here.
    const char* operations[] = {"add", "change", "remove", "restart", "erase", "Add", ""};
    for (uint32_t kind = 0; kind < std::size(operations); ++kind)
        EXPECT_EQ(JSONObject::GetOperationKind(operations[kind]), kind < 5 ? kind : 5u) << operations[kind];
}

TEST_F(JsonEncodings, NodePathsAndAddresses)
{
    // Expected addresses go through the same stored form as the reader's result, so the comparison
    // does not depend on how the four parts are packed.
    const uint32_t router = IPv4::Parse("10.0.0.5").Stored();
    struct Case {
        const char* path;
        bool found;
        TreeSelection expected;
    };
    // Six different start values, so a field that the path does not mention can be seen to stay as
    // the caller left it.
    const TreeSelection unset{111, 222, 333, 444, 555, 666};
    const Case cases[] = {
        {"/upload/local/scheduler", true, {111, 222, 333, 444, TreeContainerSchedules, TreeKindLocal}},
        {"/root/10.0.0.5/3/7/2", true, {router, 3, 7, 2, 555, TreeKindApplication}},
        {"/root/10.0.0.5/groups", true, {router, 222, 333, 444, TreeContainerGroups, TreeKindApplication}},
        {"10.0.0.5.1.7.2", true, {router, 1, 7, 2, 555, TreeKindApplication}},
        {"10.0.0.5", true, {router, 222, 333, 444, 555, TreeKindApplication}},
        {"", false, unset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddStringCopy(d, kJsonKeyNames[kRouterKey], c.path, d.GetAllocator());
        TreeSelection got = unset;
        EXPECT_EQ(JSONObject::GetTreeSelection(kRouterKey, d, got), c.found);
        EXPECT_EQ(got.routerAddress, c.expected.routerAddress);
        EXPECT_EQ(got.subnet, c.expected.subnet);
        EXPECT_EQ(got.device, c.expected.device);
        EXPECT_EQ(got.subDevice, c.expected.subDevice);
        EXPECT_EQ(got.containerKind, c.expected.containerKind);
        EXPECT_EQ(got.treeKind, c.expected.treeKind);
    }
    // A fifth part after the address is ignored, while an empty or missing text gives 0.
    EXPECT_EQ(JSONObject::GetIPv4(kAddressKey, Parsed(R"({"destinationIpAddress":"10.0.0.5.99"})")), router);
    EXPECT_EQ(JSONObject::GetIPv4(kAddressKey, Parsed(R"({"destinationIpAddress":""})")), 0u);
    EXPECT_EQ(JSONObject::GetIPv4(kAddressKey, Parsed("{}")), 0u);
    // Each of the two dash characters is replaced once, so the second occurrence of the first kind
    // stays. The literal is split because a hex escape would otherwise take in the digit that
    // follows it.
    EXPECT_EQ(JSONObject::NormaliseDateText("1\xE2\x80\x91" "2\xE2\x80\x93" "3\xE2\x80\x91" "4"),
              "1-2-3\xE2\x80\x91" "4");
}

// Trigger times, times of day and dates are read back unchanged whatever the
// computer's zone.
class JsonEncodingsInEachZone : public time_test::InEachZone {};

TEST_P(JsonEncodingsInEachZone, TriggerTimesRoundTrip)
{
    struct Case {
        uint32_t style;
        uint32_t seconds;
        uint32_t readBack;
    };
    // Clock times survive to the second. Offsets are written in whole minutes, so 5430 seconds
    // before dusk come back as 5400.
    const Case cases[] = {
        {TOD_Clock, 27000, 27000}, {TOD_Clock, 0, 0},           {TOD_Clock, 86399, 86399},
        {TOD_Clock, 3600, 3600},   {TOD_AfterDawn, 5400, 5400}, {TOD_BeforeDusk, 5430, 5400},
        {TOD_AfterDusk, 0, 0},     {TOD_BeforeDawn, 7200, 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.style << " " << c.seconds);
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddScheduleTime(d, d.GetAllocator(), "triggerTime", c.seconds, c.style);
        EXPECT_EQ(JSONObject::GetScheduleTime(d), TimeOfDayWord(c.style, c.readBack).Get());
    }

    // Offsets written by others: a fraction of a minute, a whole number, a text.
    struct Read {
        const char* offset;
        uint32_t word;
    };
    // The reader keeps fractions that the writer drops: 90.5 minutes are 5430 seconds. A number
    // given as text is accepted too, so "45.25" gives 2715. With an offset of another type the
    // whole word is 0, style included.
    const Read reads[] = {{"90.5", TimeOfDayWord(TOD_AfterDawn, 5430).Get()},
                          {"90", TimeOfDayWord(TOD_AfterDawn, 5400).Get()},
                          {"\"45.25\"", TimeOfDayWord(TOD_AfterDawn, 2715).Get()},
                          {"true", 0}};
    for (const Read& r : reads) {
        const rapidjson::Document d =
            Parsed(std::string(R"({"triggerTime":{"timeStyle":"After Sunrise","offset":)") + r.offset + "}}");
        EXPECT_EQ(JSONObject::GetScheduleTime(d), r.word) << r.offset;
    }
    EXPECT_EQ(JSONObject::GetScheduleTime(Parsed("{}")), 0u);
    // A plain text in place of the object is not read as a clock time.
    EXPECT_EQ(JSONObject::GetScheduleTime(Parsed(R"({"triggerTime":"07:30:00"})")), 0u);
}

TEST_P(JsonEncodingsInEachZone, TimesOfDayAndDatesRoundTrip)
{
    // Both ends of the day and one value between them; 8639999 is 23:59:59.99, the last hundredth
    // before midnight.
    for (uint32_t hundredths : {0u, 4501505u, 8639999u}) {
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddStringCopy(d, "t", JSONObject::FormatTimeOfDay(hundredths), d.GetAllocator());
        EXPECT_EQ(JSONObject::GetTimeOfDay("t", d), hundredths) << JSONObject::GetString(d, "t");
    }
    EXPECT_EQ(JSONObject::FormatTimeOfDay(4501505), "12:30:15.05");

    for (const char* date : {"01-01-1971", "29-02-2024", "31-12-2037"}) {
        rapidjson::Document d(rapidjson::kObjectType);
        JSONObject::AddStringCopy(d, "date", date, d.GetAllocator());
        const uint32_t time = JSONObject::GetDate("date", d);
        // Zero is the result for an unreadable date, so a real date must never produce it.
        EXPECT_NE(time, 0u) << date;
        EXPECT_EQ(JSONObject::FormatDate(time), date);
        // Local midnight of that date.
        const std::time_t value = time;
        std::tm local{};
        // Converts with the zone in force for this run, so a date read as UTC midnight would show
        // other hours wherever the zone has an offset.
        localtime_r(&value, &local);
        EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 0) << date;
    }
    EXPECT_EQ(JSONObject::GetDate("date", Parsed(R"({"date":"2024/02/29"})")), 0u);
    // One assert for the whole test: the date in the wrong format is reported, the round trips are
    // not.
    EXPECT_EQ(time_test::AssertCount(), 1u);
}

// Bodies written with TEST_P run only when instantiated; this line supplies the zones for both of
// them.
INSTANTIATE_IN_EACH_ZONE(JsonEncodingsInEachZone);

} // namespace
