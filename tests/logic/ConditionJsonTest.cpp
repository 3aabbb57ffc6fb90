// The property entries of conditions and terms, and the conditions document:
// writing, reading back, and reading documents with bad members.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "foundation/MyTime.h"
#include "foundation/TimeOfDayWord.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyResultCodes.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

using conditionstest::ConditionsBed;
namespace kinds = conditionstest;

constexpr uint32_t kRefusedOwnCondition = 0x10;
constexpr uint32_t kSectionCount = 0x1F000C01;
constexpr uint32_t kChangingValue = 0x2200;

// An 8-byte value buffer: big enough for every entry but the texts.
struct Value {
    uint8_t bytes[64] = {};
    uint32_t Word(unsigned n = 0) const
    {
        uint32_t word = 0;
        std::memcpy(&word, bytes + 4 * n, sizeof(word));
        return word;
    }
};

Value WordValue(uint32_t first, uint32_t second = 0)
{
    Value value;
    std::memcpy(value.bytes, &first, 4);
    std::memcpy(value.bytes + 4, &second, 4);
    return value;
}

std::string Text(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

rapidjson::Document EmptyDocument()
{
    rapidjson::Document document;
    document.Parse(R"({"type":"conditions","operations":[]})");
    return document;
}

std::string Export(CConditions& conditions)
{
    rapidjson::Document document = EmptyDocument();
    conditions.SerializeOperation(document, {});
    return Text(document);
}

void Import(CConditions& conditions, const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.HasParseError()) << text;
    conditions.Deserialize(document, false);
}

// The reader's log lines: captured, with the features of the readers' lines let
// through for the test and put back afterwards.
class LogLetThrough {
public:
    LogLetThrough() : m_Info(GetDiagnostics().GetFeatureEntry(DF_INFO)), m_Json(GetDiagnostics().GetFeatureEntry(DF_JSON))
    {
        CaptureLog();
        LetThrough(DF_INFO, DL_ERROR);
        LetThrough(DF_JSON, DL_ERROR);
    }
    ~LogLetThrough()
    {
        GetDiagnostics().SetFeatureEntry(DF_INFO, m_Info);
        GetDiagnostics().SetFeatureEntry(DF_JSON, m_Json);
    }
    LogLetThrough(const LogLetThrough&) = delete;
    LogLetThrough& operator=(const LogLetThrough&) = delete;

private:
    DiagnosticsFeatureEntry m_Info;
    DiagnosticsFeatureEntry m_Json;
};

// Every test captures the log before its bed logs anything: the first log
// line of the process builds the writer, which the reader must be attached to.
class ConditionTermProperties : public ::testing::Test {
    const LogLetThrough m_Log;
};
class ConditionProperties : public ::testing::Test {
    const LogLetThrough m_Log;
};
class ConditionsDocument : public ::testing::Test {
    const LogLetThrough m_Log;
};

// The conditions of the bed's container in id order.
std::vector<CCondition*> Conditions(const ConditionsBed& bed)
{
    return bed.conditions->GetConditions();
}

// ---- Term properties ------------------------------------------------------------------------------

struct TermPropertyCase {
    const char* what;
    uint32_t kind;
    uint32_t id;
    Value written;
    uint32_t setAnswer;
    uint32_t readBack; // first word (or byte) of the value read afterwards
    bool byte;         // a 1-byte entry
};

TEST_F(ConditionTermProperties, SetAndGetByTable)
{
    const TermPropertyCase cases[] = {
        {"threshold is capped at 200", kinds::kLightLevel, 710, WordValue(250), kPropSupported, 200, false},
        {"period is raised to 3000", kinds::kLightLevel, 711, WordValue(10), kPropSupported, 3000, false},
        {"period below", kinds::kLightLevel, 712, WordValue(4500), kPropSupported, 4500, false},
        {"light-level group", kinds::kLightLevel, 707, WordValue(12), kPropSupported, 12, false},
        {"input source above 16 bits", kinds::kAnalogue, 716, WordValue(0x10000), kPropRefused, 0, false},
        {"input source", kinds::kAnalogue, 716, WordValue(0xFFFF), kPropSupported, 0xFFFF, false},
        {"switch input source", kinds::kSwitch, 723, WordValue(77), kPropSupported, 77, false},
        {"lowest value in percent", kinds::kAnalogue, 718, WordValue(50), kPropSupported, 50, false},
        {"highest value above 100 percent", kinds::kAnalogue, 719, WordValue(101), kPropRefused, 100, false},
        {"analogue group", kinds::kAnalogue, 714, WordValue(9), kPropSupported, 9, false},
        {"group 0xFFFF", kinds::kAnalogue, 715, WordValue(0xFFFF), kPropRefused, 0, false},
        {"block above 7", kinds::kLastScene, 729, WordValue(8), kPropRefused, 0, false},
        {"block", kinds::kLastScene, 729, WordValue(3), kPropSupported, 3, false},
        {"scene 16", kinds::kLastScene, 730, WordValue(16), kPropRefused, 0, false},
        {"scene", kinds::kLastScene, 730, WordValue(5), kPropSupported, 5, false},
        {"Monday", kinds::kDaysOfWeek, 691, WordValue(1), kPropSupported, 1, true},
        {"Sunday", kinds::kDaysOfWeek, 697, WordValue(1), kPropSupported, 1, true},
        {"invert", kinds::kSwitch, 684, WordValue(1), kPropSupported, 1, true},
        {"start time", kinds::kTimeRange, 688, WordValue(TimeOfDayWord(TOD_AfterDusk, 1800).Get()), kPropSupported,
         TimeOfDayWord(TOD_AfterDusk, 1800).Get(), false},
        {"day and month", kinds::kDayAndMonth, 699, WordValue(29, 2), kPropSupported, 29, false},
        {"kind is read-only", kinds::kSwitch, 683, WordValue(21), 0, kinds::kSwitch, false},
        {"threshold of an analogue term", kinds::kAnalogue, 710, WordValue(20), 0, 0, false},
    };
    for (const TermPropertyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConditionsBed bed;
        CCondition* condition = bed.AddCondition(kinds::kAnd, 1);
        ASSERT_NE(condition, nullptr);
        CConditionTerm* term = bed.AddTerm(condition, c.kind, 1);
        ASSERT_NE(term, nullptr);
        EXPECT_EQ(term->SetProperty(c.id, c.written.bytes, nullptr), c.setAnswer);
        Value read;
        const uint32_t answer = term->GetProperty(c.id, read.bytes, nullptr, true);
        if (c.kind == kinds::kAnalogue && c.id == 710) {
            // An entry of another kind is not shown: the base answer.
            EXPECT_EQ(answer, 0u);
            continue;
        }
        EXPECT_NE(answer, 0u);
        EXPECT_EQ(c.byte ? read.bytes[0] : read.Word(), c.readBack);
        if (c.id == 683) {
            EXPECT_EQ(answer & kPropReadOnly, kPropReadOnly);
        }
    }
}

TEST_F(ConditionTermProperties, DayBitsAndPairsLandInTheRecord)
{
    ConditionsBed bed;
    CCondition* condition = bed.AddCondition(kinds::kAnd, 1);
    CConditionTerm* days = bed.AddTerm(condition, kinds::kDaysOfWeek, 1);
    CConditionTerm* yearly = bed.AddTerm(condition, kinds::kAnnualDateRange, 2);
    ASSERT_NE(days, nullptr);
    ASSERT_NE(yearly, nullptr);
    const uint8_t on = 1;
    EXPECT_EQ(days->SetProperty(691, &on, nullptr), kPropSupported); // Monday: bit 1
    EXPECT_EQ(days->SetProperty(696, &on, nullptr), kPropSupported); // Saturday: bit 6
    EXPECT_EQ(days->SetProperty(697, &on, nullptr), kPropSupported); // Sunday: bit 0
    EXPECT_EQ(days->GetDayMask(), 0x43u);
    const Value first = WordValue(15, 3);
    const Value last = WordValue(10, 5);
    EXPECT_EQ(yearly->SetProperty(702, last.bytes, nullptr), kPropSupported);
    EXPECT_EQ(yearly->SetProperty(701, first.bytes, nullptr), kPropSupported);
    EXPECT_EQ(yearly->GetFirstDay(), 15u);
    EXPECT_EQ(yearly->GetFirstMonth(), 3u);
    EXPECT_EQ(yearly->GetLastDay(), 10u);
    EXPECT_EQ(yearly->GetLastMonth(), 5u);
}

TEST_F(ConditionTermProperties, SizeMismatchQueryAndOwnCondition)
{
    ConditionsBed bed;
    CCondition* condition = bed.AddCondition(kinds::kAnd, 4);
    CConditionTerm* reference = bed.AddTerm(condition, kinds::kConditionRef, 1);
    ASSERT_NE(reference, nullptr);
    PropertyDescriptor wrong;
    wrong.word2 = 2;
    Value value = WordValue(0);
    EXPECT_EQ(reference->GetProperty(725, value.bytes, &wrong, true), kPropSizeMismatch);
    EXPECT_EQ(reference->SetProperty(725, value.bytes, &wrong), kPropSizeMismatch);
    EXPECT_EQ(reference->SetProperty(725, nullptr, nullptr), kPropSupported);
    // A condition that holds a reference to itself would be circular at once.
    const Value own = WordValue(condition->GetID());
    EXPECT_EQ(reference->SetProperty(725, own.bytes, nullptr), kRefusedOwnCondition);
    EXPECT_EQ(reference->GetConditionRef(), CXNode::kConditionAlways);
}

// ---- Condition properties -----------------------------------------------------------------------

TEST_F(ConditionProperties, CountOperatorAndMetState)
{
    ConditionsBed bed;
    CCondition* first = bed.AddCondition(kinds::kAnd, 1);
    CCondition* second = bed.AddCondition(kinds::kNor, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Value count;
    EXPECT_EQ(first->GetProperty(679, count.bytes, nullptr, true), kSectionCount);
    EXPECT_EQ(second->GetProperty(679, count.bytes, nullptr, false), kSectionCount);
    EXPECT_EQ(count.Word(), 2u);

    Value met;
    EXPECT_EQ(first->GetProperty(681, met.bytes, nullptr, true) & kChangingValue, kChangingValue);
    EXPECT_EQ(met.Word(), 1u); // AND of no terms
    EXPECT_EQ(second->GetProperty(681, met.bytes, nullptr, true) & kChangingValue, kChangingValue);
    EXPECT_EQ(met.Word(), 0u); // NOR of no terms

    const Value orKind = WordValue(kinds::kOr);
    EXPECT_EQ(first->SetProperty(680, orKind.bytes, nullptr), kPropSupported);
    EXPECT_EQ(first->GetSubFamily(), static_cast<uint32_t>(kinds::kOr));
    for (uint32_t kind : {16u, 21u, 161u}) {
        const Value refused = WordValue(kind);
        EXPECT_EQ(first->SetProperty(680, refused.bytes, nullptr), kPropRefused) << kind;
    }
    EXPECT_EQ(first->GetSubFamily(), static_cast<uint32_t>(kinds::kOr));
}

// ---- The conditions document --------------------------------------------------------------------

// Three conditions with terms of every kind; the first refers to the last.
void BuildDesign(ConditionsBed& bed)
{
    CCondition* evenings = bed.AddCondition(kinds::kAnd, 1, "Evenings");
    CCondition* inputs = bed.AddCondition(kinds::kOr, 2);
    CCondition* later = bed.AddCondition(kinds::kNand, 3, "Later");
    ASSERT_NE(evenings, nullptr);
    ASSERT_NE(inputs, nullptr);
    ASSERT_NE(later, nullptr);
    evenings->SetRefNumber(4, false);
    inputs->SetRefNumber(7, false);
    later->SetRefNumber(9, false);

    CConditionTerm* time = bed.AddTerm(evenings, kinds::kTimeRange, 1);
    time->SetTimeRange(18 * 3600, 23 * 3600 + 30 * 60, false);
    CConditionTerm* days = bed.AddTerm(evenings, kinds::kDaysOfWeek, 2);
    days->SetDayMask(127, false);
    CConditionTerm* date = bed.AddTerm(evenings, kinds::kDayAndMonth, 3);
    date->SetDayAndMonth(29, 2, false);
    CConditionTerm* yearly = bed.AddTerm(evenings, kinds::kAnnualDateRange, 4);
    yearly->SetYearlyRange(15, 3, 31, 255, true, false);
    CConditionTerm* range = bed.AddTerm(evenings, kinds::kDateRange, 5);
    range->SetDateRange(MyTime(2024, 2, 1, 0, 0, 0).Get(), MyTime(2024, 3, 5, 0, 0, 0).Get(), 0, true, false);
    CConditionTerm* reference = bed.AddTerm(evenings, kinds::kConditionRef, 6);
    reference->SetConditionRef(later->GetID(), false);
    reference->SetInvert(1, false);

    CConditionTerm* analogue = bed.AddTerm(inputs, kinds::kAnalogue, 1);
    analogue->SetInputSource(5, false);
    analogue->SetAnalogRange(26, 230, false);
    analogue->AddTermToGroup(3, false);
    CConditionTerm* input = bed.AddTerm(inputs, kinds::kSwitch, 2);
    input->SetInputSource(6, false);
    input->AddTermToGroup(4, false);
    CConditionTerm* scene = bed.AddTerm(inputs, kinds::kLastScene, 3);
    scene->SetSceneWord(0x000223FF, false);
    CConditionTerm* level = bed.AddTerm(inputs, kinds::kLightLevel, 4);
    level->SetThreshold(80, false);
    level->SetPeriodAbove(12050, false);
    level->SetPeriodBelow(3000, false);
    level->AddTermToGroup(5, false);

    CConditionTerm* never = bed.AddTerm(later, kinds::kConditionRef, 1);
    never->SetConditionRef(CXNode::kConditionNever, false);
}

TEST_F(ConditionsDocument, ReadsBackWhatItWrote)
{
    std::string written;
    {
        ConditionsBed bed;
        BuildDesign(bed);
        written = Export(*bed.conditions);
    }
    ConditionsBed bed;
    Import(*bed.conditions, written);
    EXPECT_EQ(Export(*bed.conditions), written);

    const std::vector<CCondition*> conditions = Conditions(bed);
    ASSERT_EQ(conditions.size(), 3u);
    EXPECT_EQ(conditions[0]->GetName(), "Evenings");
    EXPECT_EQ(conditions[0]->GetRefNumber(), 4u);
    EXPECT_TRUE(conditions[1]->IsNameEmpty()); // the type name written for it stays a type name
    EXPECT_EQ(conditions[1]->GetSubFamily(), static_cast<uint32_t>(kinds::kOr));
    EXPECT_EQ(conditions[2]->GetSubFamily(), static_cast<uint32_t>(kinds::kNand));

    const std::vector<CConditionTerm*> terms = conditions[0]->GetTerms();
    ASSERT_EQ(terms.size(), 6u);
    EXPECT_EQ(terms[1]->GetDayMask(), 127u);
    EXPECT_EQ(terms[3]->GetLastMonth(), 255u); // "any month" survives the round trip
    EXPECT_EQ(terms[4]->GetFirstDate(), MyTime(2024, 2, 1, 0, 0, 0).Get());
    // The reference term was read after the condition it names was made.
    EXPECT_EQ(terms[5]->GetConditionRef(), conditions[2]->GetID());
    EXPECT_TRUE(terms[5]->IsInverted());
    EXPECT_TRUE(terms[0]->IsNameEmpty()); // a written description stays generated

    const std::vector<CConditionTerm*> inputs = conditions[1]->GetTerms();
    ASSERT_EQ(inputs.size(), 4u);
    EXPECT_EQ(inputs[0]->GetGroup(), 3u);
    EXPECT_EQ(inputs[0]->GetLowValue(), 26u);
    EXPECT_EQ(inputs[2]->GetSceneWord() & 0xFFFFFF00u, 0x00022300u);
    EXPECT_EQ(inputs[3]->GetPeriodAbove(), 12050u);
    const std::vector<CConditionTerm*> later = conditions[2]->GetTerms();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]->GetConditionRef(), CXNode::kConditionNever);
}

TEST_F(ConditionsDocument, AConditionWithoutOperatorIsWrittenAsTheAndItEvaluatesAs)
{
    ConditionsBed bed;
    CCondition* boolean = bed.AddCondition(kinds::kBoolean, 1, "Plain");
    ASSERT_NE(boolean, nullptr);
    rapidjson::Document document = EmptyDocument();
    boolean->SerializeOperation(document, {});
    ASSERT_EQ(document["operations"].Size(), 1u);
    EXPECT_STREQ(document["operations"][0]["type"].GetString(), "conditionAnd");
    // Without an "operations" array the condition appends nothing.
    rapidjson::Document bare;
    bare.SetObject();
    boolean->SerializeOperation(bare, {});
    EXPECT_FALSE(bare.HasMember("operations"));
}

TEST_F(ConditionsDocument, KeyListSelectsTermMembers)
{
    ConditionsBed bed;
    CCondition* condition = bed.AddCondition(kinds::kAnd, 1);
    CConditionTerm* date = bed.AddTerm(condition, kinds::kDayAndMonth, 1);
    date->SetDayAndMonth(3, 7, false);
    rapidjson::Document document;
    document.SetObject();
    // Only one of "day" (186) and "month" (185): the pair is not written.
    date->Serialize(document, document.GetAllocator(), {223, 186});
    EXPECT_EQ(Text(document), R"({"type":"termDayAndMonth"})");
    rapidjson::Document both;
    both.SetObject();
    date->Serialize(both, both.GetAllocator(), {186, 185});
    EXPECT_EQ(Text(both), R"({"day":3,"month":"jul"})");
}

TEST_F(ConditionsDocument, ReadsTheTextsOfTheTermKinds)
{
    ConditionsBed bed;
    Import(*bed.conditions, R"({"type":"conditions","operations":[
        {"name":"A","id":1,"type":19,"children":[
            {"type":"termLightLevel","lightLevel":90,"periodAbove":"00:00:10.00","periodBelow":"00:02:00.50"},
            {"type":"termDateRange","rangeFrom":"1-2-2024","rangeTo":"01-02-2024"},
            {"type":"termTimeRange","timeFrom":"1h 30m after sunset","timeTo":"2 hours","timeType":"Before Sunrise"},
            {"type":"termConditionRef","conditionRef":2}]},
        {"name":"B","id":2,"type":"conditionNOr"}]})");
    const std::vector<CCondition*> conditions = Conditions(bed);
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0]->GetSubFamily(), static_cast<uint32_t>(kinds::kOr));
    const std::vector<CConditionTerm*> terms = conditions[0]->GetTerms();
    ASSERT_EQ(terms.size(), 4u);
    EXPECT_EQ(terms[0]->GetPeriodAbove(), 3000u);
    EXPECT_EQ(terms[0]->GetPeriodBelow(), 12050u);
    EXPECT_EQ(terms[1]->GetFirstDate(), MyTime(2024, 2, 1, 0, 0, 0).Get());
    EXPECT_EQ(terms[1]->GetLastDate(), terms[1]->GetFirstDate());
    EXPECT_EQ(terms[2]->GetStartTime(), TimeOfDayWord(TOD_BeforeDawn, 5400).Get());
    EXPECT_EQ(terms[2]->GetEndTime(), TimeOfDayWord(TOD_BeforeDawn, 7200).Get());
    EXPECT_EQ(terms[3]->GetConditionRef(), conditions[1]->GetID());
}

struct LoggedCase {
    const char* what;
    const char* logged;
};

TEST_F(ConditionsDocument, BadMembersAreLoggedAndTheRestLoads)
{
    ConditionsBed bed;
    Import(*bed.conditions, R"({"type":"conditions","operations":[
        {"type":"conditionXor","name":"skipped"},
        "no object",
        {"name":"kept","type":"conditionAnd","id":0,"children":[
            {"type":"termAnalogue","invert":"yes","inputSource":"five","inputFrom":150,"inputTo":90,"group":3},
            {"type":"termDaysOfTheWeek","days":["monday",3,"funday","friday"]},
            {"type":"termDayAndMonth","day":40,"month":"jul"},
            {"type":"termLastScene","action":{"G":2,"B":0,"S":4}},
            {"type":"termSwitch","inputSource":70000,"group":65535},
            {"type":"termGuess"},
            {"type":"termLightLevel","lightLevel":"bright","periodAbove":"00:01:00.00"}]}]})");
    const std::vector<CCondition*> conditions = Conditions(bed);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]->GetName(), "kept");
    const std::vector<CConditionTerm*> terms = conditions[0]->GetTerms();
    ASSERT_EQ(terms.size(), 6u);

    const CConditionTerm& analogue = *terms[0];
    EXPECT_FALSE(analogue.IsInverted());
    EXPECT_EQ(analogue.GetInputSource(), 0u);
    EXPECT_EQ(analogue.GetLowValue(), 0u);
    EXPECT_EQ(analogue.GetHighValue(), 230u);
    EXPECT_EQ(analogue.GetGroup(), 3u);
    EXPECT_EQ(terms[1]->GetDayMask(), 0x22u); // Monday bit 1, Friday bit 5
    const CConditionTerm& date = *terms[2];
    EXPECT_NE(date.GetDay(), 40u);
    EXPECT_EQ(terms[3]->GetSceneWord() >> 16, 2u);
    EXPECT_EQ((terms[3]->GetSceneWord() >> 8) & 0xF, 3u);
    EXPECT_EQ(terms[4]->GetInputSource(), 0u);
    EXPECT_EQ(terms[4]->GetGroup(), 0u);
    EXPECT_EQ(terms[5]->GetThreshold(), 100u); // the default stays
    EXPECT_EQ(terms[5]->GetPeriodAbove(), 6000u);

    const LoggedCase logged[] = {
        {"unknown condition type", "has no condition type"},
        {"element not an object", "is no object"},
        {"id 0", "\"id\" of"},
        {"invert not a boolean", "\"invert\" of"},
        {"input source of the wrong type", "\"inputSource\" of"},
        {"percentage out of range", "\"inputFrom\" of"},
        {"day names", "\"days\" of"},
        {"day of the month", "\"day\" of"},
        {"block 0", "\"B\" of"},
        {"group 0xFFFF", "\"group\" of"},
        {"unknown term type", "has no term type"},
        {"threshold text", "\"lightLevel\" of"},
    };
    for (const LoggedCase& c : logged)
        EXPECT_FALSE(LinesContaining(c.logged).empty()) << c.what;
}

TEST_F(ConditionsDocument, RootThatIsNoObjectCreatesNothing)
{
    ConditionsBed bed;
    Import(*bed.conditions, R"([{"type":"conditionAnd"}])");
    Import(*bed.conditions, R"({"type":"routings","operations":[{"type":"conditionAnd"}]})");
    Import(*bed.conditions, R"({"type":"conditions","operations":{"type":"conditionAnd"}})");
    EXPECT_TRUE(Conditions(bed).empty());
    EXPECT_FALSE(LinesContaining("CConditions::Deserialize() failed. No DOM root object found...").empty());
}

} // namespace
