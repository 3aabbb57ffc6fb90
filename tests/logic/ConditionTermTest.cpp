#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/MyTime.h"
#include "foundation/TimeOfDayWord.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/GroupingRecord.h"
#include "model/NodeData.h"
#include "model/SysXMsg.h"
#include "model/WfmAction.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

using routingtest::RoutingBed;

// The time defaults to noon, so a case that gives only a date lies well inside that day. Tests
// about the edges of a day pass the time explicitly.
uint32_t At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0)
{
    return MyTime(year, month, day, hour, minute, second).Get();
}

// Packs a time of day as seconds since midnight under the TOD_Clock tag. Clock(22, 0) carries 22 *
// 3600 = 79200, and Clock(6, 30) carries 23400.
uint32_t Clock(uint32_t hours, uint32_t minutes, uint32_t seconds = 0)
{
    return TimeOfDayWord(TOD_Clock, hours * 3600 + minutes * 60 + seconds).Get();
}

// Counts matching lines in the captured log, so CaptureLog must have run first. Callers that
// expect an assert take the count beforehand and compare the difference, which leaves out asserts
// logged earlier in the same test.
size_t TermAsserts()
{
    return LinesContaining("Assert in file ConditionTerm line").size();
}

// The conditions the reference terms name, as the container's evaluator answers them.
std::map<uint32_t, uint32_t> g_Answers;
// The arguments of one question to the evaluator, kept so that a test can check both that a term
// asked and what it passed on, above all the depth.
struct EvaluatorCall {
    uint32_t time;
    uint32_t bracket;
    uint32_t depth;
    uint32_t context;
};
// Filled in call order by AnswerBracket. An empty list shows that a term reached its result
// without asking its container.
std::vector<EvaluatorCall> g_Calls;

// Records the call before looking up the answer, so a question about a condition without an entry
// in g_Answers is still seen. Such a condition reads as 0, not met.
uint32_t AnswerBracket(CXNode* /*conditions*/, uint32_t time, uint32_t bracketId, uint32_t depth, uint32_t context)
{
    g_Calls.push_back({time, bracketId, depth, context});
    const auto it = g_Answers.find(bracketId);
    return it != g_Answers.end() ? it->second : 0;
}

uint16_t g_LastScene = 0xFFFF;
// Gives the same scene for whatever group and block is asked, so a test using it checks how the
// term compares scenes and not which group it asked about.
uint16_t AnswerLastScene(CXNode* /*groups*/, uint16_t /*group*/, uint8_t /*block*/)
{
    return g_LastScene;
}

// A condition as far as its terms' groups go: it asks its terms.
class StandInCondition : public standin::Branch {
public:
    explicit StandInCondition(uint32_t id) : standin::Branch(id, standin::kBracketKind) {}
    void GetGroups(std::vector<uint32_t>& list) const override
    {
        // The address limit is inclusive, and addresses may be empty: AddTerm places its first
        // term at 1 by default, which leaves address 0 without a child. Hence the null check on
        // each step.
        for (uint32_t address = 0; address <= GetChildAddressLimit(); ++address) {
            if (CXNode* term = GetChild(address))
                term->GetGroups(list);
        }
    }
};

// A design local domain with its routing-entry container, a groups container
// with a few groups and a conditions container whose conditions hold the
// terms under test. The conditions are plain parents here: the terms ask
// their container's evaluator (a stand-in) about the conditions they name.
class ConditionTermTest : public ::testing::Test {
protected:
    // Groups 3 and 5 are the pair that terms are moved between, and 0 is the number a term reads
    // after its group is removed. A group number used with In must be listed here to be found.
    static constexpr uint32_t kGroups[] = {0, 1, 3, 5};
    // Condition 0 holds the terms by default, while 1 and 2 serve as targets of references. A
    // reference test uses 77 as a condition that does not exist, so keep that number out of this
    // list.
    static constexpr uint32_t kConditionIds[] = {0, 1, 2};

    void SetUp() override
    {
        CaptureLog();
        GetApplicationState().SetStartUpMode(5);
        // Tests read this flag to see whether a change was marked, so it must start out clear.
        SetChangesPending(false);
        bed = std::make_unique<RoutingBed>(true);
        groups = bed->tree.Add(bed->design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
        for (uint32_t number : kGroups)
            bed->tree.Add(groups, std::make_unique<standin::StandInNode>(standin::kGroupKind, number));
        conditions = bed->tree.Add(bed->design, std::make_unique<standin::Branch>(SysXPseudoSubnetConditions));
        conditions->SetFlag(CXNode::Design, true);
        for (uint32_t id : kConditionIds) {
            auto* condition = bed->tree.Add(conditions, std::make_unique<StandInCondition>(id));
            condition->SetFlag(CXNode::Design, true);
        }
        // These globals outlive the fixture. Without the reset, answers and recorded calls from
        // one test would leak into the next.
        g_Answers.clear();
        g_Calls.clear();
        g_LastScene = 0xFFFF;
        SetBracketLogicEvaluator(&AnswerBracket);
        SetGroupLastSceneQuery(&AnswerLastScene);
        // Done last, so that anything sent while the tree was being built is not mistaken for the
        // effect of a test.
        bed->ClearSent();
    }

    void TearDown() override
    {
        bed.reset();
        SetBracketLogicEvaluator(nullptr);
        SetGroupLastSceneQuery(nullptr);
        GetApplicationState().SetStartUpMode(savedMode);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
    }

    // A term of the kind with its defaults, placed in condition 0 (or another).
    CConditionTerm* AddTerm(uint32_t kind, uint32_t id = 1, uint32_t condition = 0)
    {
        // The term gets its flag and its defaults before it joins the tree. Ownership then passes
        // to the tree, and the caller receives a plain pointer that is valid until the bed is
        // reset.
        auto term = std::make_unique<CConditionTerm>(CProductId(kind), id, nullptr);
        term->SetFlag(CXNode::Design, true);
        term->SetDefaults(0);
        // For a condition number without a node the cast yields null, the new term is freed on
        // return and the caller gets null. This is why tests check the result with ASSERT_NE
        // before using it.
        auto* parent = dynamic_cast<CXParent*>(conditions->GetChild(condition));
        return parent != nullptr ? bed->tree.Add(parent, std::move(term)) : nullptr;
    }

    // Answers false for a group that has no node as well as for a group the term is not in. An
    // EXPECT_FALSE on this therefore says something only for the numbers in kGroups. The
    // const_cast is there because Associated takes a non-const node.
    bool In(uint32_t group, const CXNode* node) const
    {
        CXNode* groupNode = groups->GetChild(group);
        return groupNode != nullptr && groupNode->Associated(const_cast<CXNode*>(node));
    }

    // Read while the fixture is constructed, which is before SetUp sets mode 5, so it holds the
    // value to restore.
    int32_t savedMode = GetApplicationState().GetStartUpMode();
    std::unique_ptr<RoutingBed> bed;
    // Both pointers only observe. The bed's tree took ownership when the nodes were added.
    standin::Branch* groups = nullptr;
    standin::Branch* conditions = nullptr;
};

// ---- Time and date terms --------------------------------------------------------------------------------

TEST_F(ConditionTermTest, ATimeRangeIsMetBetweenItsEndsAndAcrossMidnight)
{
    struct Case {
        uint32_t start;
        uint32_t end;
        uint32_t time;
        uint32_t met;
    };
    // Both ends belong to the range, to the second: with 22:00 to 06:00, 06:00:00 is met and
    // 06:00:01 is not. A start later than the end wraps over midnight. Equal ends mean that single
    // second and not the whole day, as the three 06:00 to 06:00 rows show.
    const Case cases[] = {
        {Clock(22, 0), Clock(6, 0), At(2026, 3, 2, 23, 30), 1},
        {Clock(22, 0), Clock(6, 0), At(2026, 3, 2, 5, 59, 59), 1},
        {Clock(22, 0), Clock(6, 0), At(2026, 3, 2, 6, 0, 0), 1},
        {Clock(22, 0), Clock(6, 0), At(2026, 3, 2, 6, 0, 1), 0},
        {Clock(22, 0), Clock(6, 0), At(2026, 3, 2, 12, 0), 0},
        {Clock(22, 0), Clock(6, 0), At(2026, 3, 2, 21, 59, 59), 0},
        {Clock(22, 0), Clock(6, 0), At(2026, 3, 2, 0, 0, 0), 1},
        {Clock(6, 0), Clock(6, 0), At(2026, 3, 2, 6, 0, 0), 1},
        {Clock(6, 0), Clock(6, 0), At(2026, 3, 2, 6, 0, 1), 0},
        {Clock(6, 0), Clock(6, 0), At(2026, 3, 2, 5, 59, 59), 0},
        {Clock(8, 0), Clock(17, 30), At(2026, 3, 2, 8, 0), 1},
        {Clock(8, 0), Clock(17, 30), At(2026, 3, 2, 17, 30), 1},
        {Clock(8, 0), Clock(17, 30), At(2026, 3, 2, 17, 30, 1), 0},
        {Clock(8, 0), Clock(17, 30), At(2026, 3, 2, 7, 59, 59), 0},
    };
    CConditionTerm* term = AddTerm(Term_TimeRange);
    ASSERT_NE(term, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(MyTime(c.time).ToText());
        term->SetTimeRange(c.start, c.end, false);
        // The previous case left the term inverted, so the plain result needs this reset first.
        term->SetInvert(0, false);
        EXPECT_EQ(term->IsMet(c.time, 0, false), c.met);
        term->SetInvert(1, false);
        // 7 is neither possible result, so a call that left the output unwritten would show up.
        // The inversion must already be contained in the value handed back, not only in the return
        // value.
        uint32_t stored = 7;
        EXPECT_EQ(term->IsMet(c.time, 0, false, &stored), 1 - c.met);
        EXPECT_EQ(stored, 1 - c.met);
    }
}

TEST_F(ConditionTermTest, ADayMaskIsMetOnItsWeekdays)
{
    // 1 March 2026 is a Sunday.
    struct Case {
        uint32_t mask;
        int day;
        uint32_t met;
    };
    // Bit 0 stands for Sunday and bit 6 for Saturday. Mask 62 = 2 + 4 + 8 + 16 + 32 is Monday to
    // Friday, and 65 = 1 + 64 is the weekend. Day 8 is the following Sunday, so mask 1 matches it
    // again, while mask 0 matches no day.
    const Case cases[] = {
        {62, 1, 0}, {62, 2, 1}, {62, 3, 1}, {62, 4, 1}, {62, 5, 1}, {62, 6, 1}, {62, 7, 0},
        {65, 1, 1}, {65, 7, 1}, {65, 4, 0}, {1, 1, 1},  {1, 8, 1},  {1, 2, 0},  {0, 3, 0},
        {127, 3, 1}, {0x40, 7, 1}, {0x40, 6, 0},
    };
    CConditionTerm* term = AddTerm(Term_DaysOfTheWeek);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->GetDayMask(), 0u) << "no weekday by default";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " day " << c.day);
        term->SetDayMask(c.mask, false);
        // The first and the last second of the day are tried, so that the weekday is seen to hold
        // for the whole day and not just around noon.
        EXPECT_EQ(term->IsMet(At(2026, 3, c.day, 0, 0, 0), 0, false), c.met);
        EXPECT_EQ(term->IsMet(At(2026, 3, c.day, 23, 59, 59), 0, true), c.met) << "a date test also in date-only mode";
    }
}

TEST_F(ConditionTermTest, ADayAndMonthIsMetOnItsDateWithAnyForEither)
{
    struct Case {
        uint32_t day;
        uint32_t month;
        uint32_t time;
        uint32_t met;
    };
    // 255 stands for any day or any month, and a field with a real number must match exactly. For
    // 29/2, 29 March fails on the month and 28 February on the day. 255/3 accepts 31 March but not
    // 1 April.
    const Case cases[] = {
        {255, 255, At(2026, 7, 19), 1}, {255, 255, At(2028, 2, 29), 1}, {29, 2, At(2028, 2, 29), 1},
        {29, 2, At(2028, 2, 28), 0},    {29, 2, At(2028, 3, 1), 0},     {29, 2, At(2028, 3, 29), 0},
        {255, 3, At(2026, 3, 31), 1},   {255, 3, At(2026, 4, 1), 0},    {15, 255, At(2026, 11, 15), 1},
        {15, 255, At(2026, 11, 16), 0},
    };
    CConditionTerm* term = AddTerm(Term_DayAndMonth);
    ASSERT_NE(term, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(MyTime(c.time).ToText());
        term->SetDayAndMonth(c.day, c.month, false);
        EXPECT_EQ(term->IsMet(c.time, 0, false), c.met);
    }
}

TEST_F(ConditionTermTest, AYearlyRangeRunsFromItsFirstToItsLastDayAndNotAcrossTheYearEnd)
{
    struct Case {
        uint32_t firstDay, firstMonth, lastDay, lastMonth;
        int month, day;
        uint32_t met;
    };
    // The range is written day before month, but the date to test is month before day: "3, 15" is
    // 15 March. A last date of 255/255 leaves the range open to 31 December. With both months at
    // 255 the days alone decide, so 10 August lies in 10 to 20 and 21 August does not.
    const Case cases[] = {
        {15, 3, 10, 5, 3, 15, 1},   {15, 3, 10, 5, 4, 1, 1},     {15, 3, 10, 5, 5, 10, 1},
        {15, 3, 10, 5, 3, 14, 0},   {15, 3, 10, 5, 5, 11, 0},    {15, 3, 10, 5, 1, 20, 0},
        {15, 3, 255, 255, 3, 15, 1}, {15, 3, 255, 255, 12, 31, 1}, {15, 3, 255, 255, 3, 14, 0},
        {5, 6, 20, 6, 6, 5, 1},     {5, 6, 20, 6, 6, 20, 1},     {5, 6, 20, 6, 6, 21, 0},
        {10, 255, 20, 255, 8, 10, 1}, {10, 255, 20, 255, 8, 21, 0},
    };
    CConditionTerm* term = AddTerm(Term_DateRangeYearly);
    ASSERT_NE(term, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstDay << "/" << c.firstMonth << "-" << c.lastDay << "/"
                                        << c.lastMonth << " on " << c.day << "/" << c.month);
        term->SetYearlyRange(c.firstDay, c.firstMonth, c.lastDay, c.lastMonth, true, false);
        // The setter may move a date to keep the range in order. This check makes sure the case
        // still holds the range it was written for before its result is judged.
        ASSERT_EQ(term->GetLastMonth(), c.lastMonth);
        EXPECT_EQ(term->IsMet(At(2026, c.month, c.day), 0, false), c.met);
    }
    // A first month of "any" with a real last month never matches. The setter
    // keeps such a range (255 is no date before the first), so it is written
    // directly here.
    NodeData* data = term->GetNodeData();
    // Record words 2 to 5 hold first day, first month, last day and last month. Together the four
    // writes store the range from 1/any to 31/5.
    data->SetFieldU32(CConditionTerm::kRecordField, 2, 1, false);
    data->SetFieldU32(CConditionTerm::kRecordField, 3, 255, false);
    data->SetFieldU32(CConditionTerm::kRecordField, 4, 31, false);
    data->SetFieldU32(CConditionTerm::kRecordField, 5, 5, false);
    // Day 15 lies between 1 and 31, so the day cannot be what keeps the term from matching. The
    // unmatched first month has to be the cause in every month, May and earlier included.
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(term->IsMet(At(2026, month, 15), 0, false), 0u) << month;
}

TEST_F(ConditionTermTest, TheYearlySetterMovesTheDateThatWasNotChanged)
{
    CConditionTerm* term = AddTerm(Term_DateRangeYearly);
    ASSERT_NE(term, nullptr);
    // The fifth argument tells which end was just edited: true for the first date, false for the
    // last. The edited end stays as given and the other one gives way when the two are out of
    // order.
    term->SetYearlyRange(15, 3, 10, 5, true, false);
    // The last date set before the first: the first follows it.
    term->SetYearlyRange(15, 3, 1, 2, false, false);
    // 1 February comes before 15 March and the last date was the edited one, so the first date is
    // pulled back to 1/2 and a one-day range remains.
    EXPECT_EQ(term->GetFirstDay(), 1u);
    EXPECT_EQ(term->GetFirstMonth(), 2u);
    EXPECT_EQ(term->GetLastDay(), 1u);
    EXPECT_EQ(term->GetLastMonth(), 2u);
    // The first date set after the last: the last follows it.
    term->SetYearlyRange(20, 6, 1, 2, true, false);
    // Now the first date was edited to 20 June, after 1 February, so the last date moves forward
    // to 20/6.
    EXPECT_EQ(term->GetLastDay(), 20u);
    EXPECT_EQ(term->GetLastMonth(), 6u);
    // Same month, last day before the first.
    term->SetYearlyRange(20, 6, 10, 6, true, false);
    // With equal months the days decide: 10 is before 20, so the last day is raised to 20.
    EXPECT_EQ(term->GetLastDay(), 20u);
}

TEST_F(ConditionTermTest, ADateRangeCountsItsLastDayWhole)
{
    CConditionTerm* term = AddTerm(Term_DateRange);
    ASSERT_NE(term, nullptr);
    // Midnight of the day, because the date words are compared with a full date and time. The
    // steps below add seconds to it.
    const uint32_t today = At(2026, 12, 30, 0, 0, 0);
    term->SetDateRange(today, today, 0, true, false);
    EXPECT_EQ(term->IsMet(today, 0, false), 1u);
    // Second 86399 is 23:59:59 of the last day and still counts, although the stored last date is
    // that day's midnight. Second 86400 is the next midnight and is outside.
    EXPECT_EQ(term->IsMet(today + 86399, 0, false), 1u);
    EXPECT_EQ(term->IsMet(today + 86400, 0, false), 0u);
    EXPECT_EQ(term->IsMet(today - 1, 0, false), 0u);

    // Across the new year.
    term->SetDateRange(At(2026, 12, 30, 0, 0, 0), At(2027, 1, 2, 0, 0, 0), 0, true, false);
    EXPECT_EQ(term->IsMet(At(2026, 12, 31, 23, 0), 0, false), 1u);
    EXPECT_EQ(term->IsMet(At(2027, 1, 2, 23, 59, 59), 0, false), 1u);
    EXPECT_EQ(term->IsMet(At(2027, 1, 3, 0, 0, 0), 0, false), 0u);

    // A last date before the first follows the one that changed.
    term->SetDateRange(At(2027, 2, 1, 0, 0, 0), At(2027, 1, 2, 0, 0, 0), 7, true, false);
    // The fourth argument marks the first date as the edited one, so 1 February stands and the
    // last date moves up to it.
    EXPECT_EQ(term->GetLastDate(), At(2027, 2, 1, 0, 0, 0));
    // The third argument is stored as given, even though the dates around it were adjusted.
    EXPECT_EQ(term->GetDateRangeWord4(), 7u);
    term->SetDateRange(At(2027, 2, 1, 0, 0, 0), At(2027, 1, 2, 0, 0, 0), 7, false, false);
    // The same dates with the last one marked as edited: 2 January stands and the first date moves
    // back to it.
    EXPECT_EQ(term->GetFirstDate(), At(2027, 1, 2, 0, 0, 0));
}

TEST_F(ConditionTermTest, DateOnlyEvaluationAnswersMetForEveryTermThatIsNoDateTest)
{
    CConditionTerm* time = AddTerm(Term_TimeRange, 1);
    CConditionTerm* analog = AddTerm(Term_Analog, 2);
    CConditionTerm* reference = AddTerm(Term_ConditionRef, 3);
    ASSERT_NE(reference, nullptr);
    // Each of the three terms is set so that its ordinary result at noon is 0: the time lies
    // outside 01:00 to 02:00, the value 0 lies below 100, and condition 1 answers 0. A 1 in
    // date-only mode can then come only from that mode.
    time->SetTimeRange(Clock(1, 0), Clock(2, 0), false);
    analog->SetCurrentInputValue(0);
    analog->SetAnalogRange(100, 200, false);
    reference->SetConditionRef(1, false);
    g_Answers[1] = 0;
    const uint32_t noon = At(2026, 3, 2);
    for (CConditionTerm* term : {time, analog, reference}) {
        uint32_t stored = 7;
        EXPECT_EQ(term->IsMet(noon, 0, true, &stored), 1u) << term->GetSubFamily();
        EXPECT_EQ(stored, 1u);
        // The same term evaluated in full gives 0, which proves that the setup above really is
        // unmet.
        EXPECT_EQ(term->IsMet(noon, 0, false), 0u) << term->GetSubFamily();
    }
}

// ---- Inputs -------------------------------------------------------------------------------------------------

TEST_F(ConditionTermTest, AnAnalogueTermIsMetWithinItsRangeAndWhileNothingWasHeard)
{
    CConditionTerm* term = AddTerm(Term_Analog);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->GetLowValue(), 0u);
    EXPECT_EQ(term->GetHighValue(), 255u);
    const uint32_t now = At(2026, 3, 2);
    EXPECT_EQ(term->IsMet(now, 0, false), 1u) << "nothing heard counts as met";
    term->SetInvert(1, false);
    EXPECT_EQ(term->IsMet(now, 0, false), 0u);
    term->SetInvert(0, false);

    // From here the term listens to one source in one group. The refused rows below each break one
    // of these two filters, or the value range, and leave the rest valid.
    term->SetGroup(3, false);
    term->SetInputSource(12, false);
    term->SetAnalogRange(50, 100, false);
    struct Case {
        uint32_t group;
        uint32_t source;
        uint32_t value;
        uint16_t current;
        uint32_t met;
    };
    // The rows build on each other. After 101 was taken, the refused deliveries must leave it
    // standing: 70 would lie within 50 to 100 and turn the result to met if the wrong group or
    // source were accepted. 256 no longer fits the one-byte input range. The last row shows that
    // the term still listens.
    const Case cases[] = {
        {3, 12, 49, 49, 0},  {3, 12, 50, 50, 1},  {3, 12, 100, 100, 1}, {3, 12, 101, 101, 0},
        {5, 12, 70, 101, 0}, // another group
        {3, 13, 70, 101, 0}, // another source
        {3, 12, 256, 101, 0}, // no input value: refused
        {3, 12, 75, 75, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "/" << c.source << " = " << c.value);
        term->InputValue(c.group, c.source, c.value);
        EXPECT_EQ(term->GetCurrentInputValue(), c.current);
        EXPECT_EQ(term->IsMet(now, 0, false), c.met);
    }
}

TEST_F(ConditionTermTest, TheAnalogueRangeIsHeldWithinOneByteAndInOrder)
{
    CConditionTerm* term = AddTerm(Term_Analog);
    ASSERT_NE(term, nullptr);
    struct Case {
        uint32_t low, high, storedLow, storedHigh;
    };
    // Values above 255 are cut to 255, so 300 to 400 becomes 255 to 255. When the low value is
    // above the high one the low value gives way, so 30 to 20 is stored as 20 to 20.
    const Case cases[] = {{10, 20, 10, 20}, {10, 300, 10, 255}, {300, 400, 255, 255}, {30, 20, 20, 20}};
    for (const Case& c : cases) {
        term->SetAnalogRange(c.low, c.high, false);
        EXPECT_EQ(term->GetLowValue(), c.storedLow);
        EXPECT_EQ(term->GetHighValue(), c.storedHigh);
    }
}

TEST_F(ConditionTermTest, ASwitchTermIsMetWhenItsInputIsOnOrUnheard)
{
    CConditionTerm* term = AddTerm(Term_Switch);
    ASSERT_NE(term, nullptr);
    term->SetGroup(1, false);
    term->SetInputSource(4, false);
    const uint32_t now = At(2026, 3, 2);
    // No input has arrived yet, and that counts as on. Only a reported 0 from group 1, source 4
    // turns the term off.
    EXPECT_EQ(term->IsMet(now, 0, false), 1u);
    term->InputValue(1, 4, 0);
    EXPECT_EQ(term->IsMet(now, 0, false), 0u);
    term->InputValue(1, 4, 1);
    EXPECT_EQ(term->IsMet(now, 0, false), 1u);
    // The input still reads 1 here, so the inverted term is not met.
    term->SetInvert(1, false);
    EXPECT_EQ(term->IsMet(now, 0, false), 0u);
}

// ---- Light level -------------------------------------------------------------------------------------------

TEST_F(ConditionTermTest, TheLightLevelResultFollowsTheSideOnlyAfterItsPeriod)
{
    CConditionTerm* term = AddTerm(Term_LightLevel);
    ASSERT_NE(term, nullptr);
    term->SetThreshold(100, false);
    // The periods count in hundredths of a second: 3000 is the 30 seconds that the steps below
    // wait for.
    term->SetPeriodAbove(3000, false);
    term->SetPeriodBelow(3000, false);
    const uint32_t t0 = At(2026, 3, 2, 10, 0, 0);
    struct Step {
        uint32_t seconds; // after t0
        uint16_t level;
        uint32_t met;
    };
    // The steps are one continuous history and cannot be reordered. A change of side starts a wait
    // and the old result holds until the wait has run out: the level rises at +40, so +69 still
    // gives 0 and +70 gives 1. The dip at +80 ends at +95, before its 30 seconds are over, and so
    // never reaches the result. The fall at +130 lasts, and turns the result at +160.
    const Step steps[] = {
        {0, 80, 0},    // first known level: below, the wait starts
        {30, 80, 0},   // below for 30 s: result 0 established
        {40, 120, 0},  // rising: the wait starts
        {69, 120, 0},  // 29 s later, still waiting
        {70, 120, 1},  // 30 s after the first evaluation at 120
        {80, 90, 1},   // falling: the wait starts
        {95, 110, 1},  // back up before the period ended: the wait restarts
        {120, 110, 1}, // still above, waiting for the restarted period
        {125, 110, 1},
        {130, 50, 1},
        {159, 50, 1},
        {160, 50, 0}, // 30 s below
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "at +" << s.seconds << " level " << s.level);
        // The level is set directly and not through LightLevel, which would average it with the
        // earlier ones. Time is passed in as an argument, so the test covers minutes without
        // waiting.
        term->SetCurrentInputValue(s.level);
        EXPECT_EQ(term->IsMet(t0 + s.seconds, 0, false), s.met);
    }
    EXPECT_EQ(term->GetPreviousValid(), 1u);
}

TEST_F(ConditionTermTest, TheLightLevelIsAveragedAndAnUnknownLevelKeepsTheResult)
{
    CConditionTerm* term = AddTerm(Term_LightLevel);
    ASSERT_NE(term, nullptr);
    term->SetGroup(5, false);
    EXPECT_EQ(term->GetCurrentInputValue(), CConditionTerm::kUnknownValue);
    uint32_t stored = 9;
    EXPECT_EQ(term->IsMet(At(2026, 3, 2), 0, false, &stored), 0u) << "no level yet: result 0";
    EXPECT_EQ(stored, 0u);
    EXPECT_EQ(term->GetPreviousState(), 0);

    term->LightLevel(3, 80); // another group
    EXPECT_EQ(term->GetCurrentInputValue(), CConditionTerm::kUnknownValue);
    term->LightLevel(5, 80);
    // With no earlier level to average against, the first one is taken whole.
    EXPECT_EQ(term->GetCurrentInputValue(), 80u);
    // The state tells the side of the threshold: -1 below, 1 above and 0 while no side is known.
    // The threshold here is the default of 100, and 80 lies below it.
    EXPECT_EQ(term->GetPreviousState(), -1) << "evaluated at once";
    term->LightLevel(5, 120);
    // The running level moves to the mean of old and new, (80 + 120) / 2 = 100.
    EXPECT_EQ(term->GetCurrentInputValue(), 100u);
    // A level equal to the threshold counts as above it, since 100 is not below 100.
    EXPECT_EQ(term->GetPreviousState(), 1);
    term->LightLevel(5, 300); // no level: refused, the running level stays
    EXPECT_EQ(term->GetCurrentInputValue(), 100u);

    // A send resets the side: the next level counts as a change again.
    term->UpdateHardware(false, false);
    EXPECT_EQ(term->GetPreviousState(), 0);
}

TEST_F(ConditionTermTest, TheLightLevelLimitsAndDefaults)
{
    CConditionTerm* term = AddTerm(Term_LightLevel);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->GetThreshold(), 100u);
    EXPECT_EQ(term->GetPeriodAbove(), 6000u);
    EXPECT_EQ(term->GetPeriodBelow(), 6000u);
    // The threshold is capped at 200, so 250 is stored as 200.
    term->SetThreshold(250, false);
    EXPECT_EQ(term->GetThreshold(), 200u);
    // Both periods have a floor of 3000, or 30 seconds. Shorter values are raised to it and longer
    // ones are kept exactly, as 3001 shows below.
    term->SetPeriodAbove(10, false);
    EXPECT_EQ(term->GetPeriodAbove(), 3000u);
    term->SetPeriodBelow(2999, false);
    EXPECT_EQ(term->GetPeriodBelow(), 3000u);
    term->SetPeriodBelow(3001, false);
    EXPECT_EQ(term->GetPeriodBelow(), 3001u);
}

// ---- Condition references ----------------------------------------------------------------------------------

TEST_F(ConditionTermTest, AReferenceTermAsksTheConditionItNames)
{
    CConditionTerm* term = AddTerm(Term_ConditionRef, 1, 0);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->GetConditionRef(), CXNode::kConditionAlways) << "default";
    const uint32_t now = At(2026, 3, 2);
    struct Case {
        uint32_t reference;
        uint32_t answer; // of condition 2
        uint32_t met;
        bool asked;
    };
    // Always and never are settled by the term itself, so no call may be recorded for them. For
    // condition 2 the evaluator's answer is passed through as it is. 77 is not among the fixture's
    // conditions, so the evaluator is not asked about it either.
    const Case cases[] = {
        {CXNode::kConditionAlways, 0, 1, false},
        {CXNode::kConditionNever, 1, 0, false},
        {2, 1, 1, true},
        {2, 0, 0, true},
        {77, 0, 1, false}, // a missing condition reads as -1: met
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reference " << c.reference);
        // Emptied for each case, so that the count below covers a single evaluation.
        g_Calls.clear();
        g_Answers[2] = c.answer;
        term->SetConditionRef(c.reference, false);
        EXPECT_EQ(term->GetRecordWord(2), c.reference) << "written whatever the check says";
        EXPECT_EQ(term->IsMet(now, 4, false), c.met);
        // Has to be an ASSERT, because the lines below read g_Calls[0].
        ASSERT_EQ(g_Calls.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(g_Calls[0].bracket, 2u);
            EXPECT_EQ(g_Calls[0].time, now);
            EXPECT_EQ(g_Calls[0].depth, 5u) << "the depth passed on, one deeper";
        }
        // Inversion applies to the final result, including the fixed answers for always, never and
        // a missing condition. This evaluation may ask the evaluator again, which is why the calls
        // were checked before it.
        term->SetInvert(1, false);
        EXPECT_EQ(term->IsMet(now, 4, false), 1 - c.met);
        term->SetInvert(0, false);
    }
    // Logged by the last case, when reference 77 was checked. The setter still wrote the number,
    // so the log line is the only sign of the failed check at that point.
    EXPECT_FALSE(LinesContaining("VerifyConditionRef failure - Condition: 77 doesn't exist").empty());
    // The 16-bit never reads as never.
    term->SetConditionRef(0xFFFE, false);
    EXPECT_EQ(term->GetConditionRef(), CXNode::kConditionNever);
}

TEST_F(ConditionTermTest, AReferenceAtTheNestingLimitIsNotMet)
{
    CConditionTerm* term = AddTerm(Term_ConditionRef);
    ASSERT_NE(term, nullptr);
    term->SetConditionRef(1, false);
    g_Answers[1] = 1;
    // Condition 1 would answer 1, so the 0 can come only from the depth limit. The empty call list
    // confirms that the term stops before asking, which is what ends a chain of conditions that
    // refer to each other.
    EXPECT_EQ(term->IsMet(At(2026, 3, 2), CXNode::kMaxConditionDepth, false), 0u);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(ConditionTermTest, RemovingAReferenceSetsItToAlwaysOnlyForThatCondition)
{
    CConditionTerm* term = AddTerm(Term_ConditionRef);
    ASSERT_NE(term, nullptr);
    term->SetConditionRef(2, false);
    // The term names condition 2, so removing condition 1 must leave it alone. Only a matching
    // number resets the reference to always.
    term->RemoveConditionRef(1, true);
    EXPECT_EQ(term->GetConditionRef(), 2u);
    term->RemoveConditionRef(2, true);
    EXPECT_EQ(term->GetConditionRef(), CXNode::kConditionAlways);
}

TEST_F(ConditionTermTest, TheGroupsOfAReferenceAreThoseOfTheConditionAndTheWalkEndsOnACycle)
{
    // Condition 1 holds an analogue term in group 3 and a reference to
    // condition 2; condition 2 refers back to condition 1.
    CConditionTerm* analog = AddTerm(Term_Analog, 1, 1);
    CConditionTerm* toTwo = AddTerm(Term_ConditionRef, 2, 1);
    CConditionTerm* toOne = AddTerm(Term_ConditionRef, 1, 2);
    ASSERT_NE(toOne, nullptr);
    analog->AddTermToGroup(3, false);
    toTwo->SetConditionRef(2, false);
    toOne->SetConditionRef(1, false);
    std::vector<uint32_t> list;
    // The walk goes from toOne to condition 1, collects group 3 from the analogue term, follows
    // toTwo to condition 2 and meets toOne again, which leads back to condition 1. It has to stop
    // there, with group 3 listed once.
    toOne->GetGroups(list);
    EXPECT_EQ(list, std::vector<uint32_t>{3});
}

// ---- Last scene --------------------------------------------------------------------------------------------

TEST_F(ConditionTermTest, ALastSceneTermComparesTheGroupsLastSceneInTheBlock)
{
    CConditionTerm* term = AddTerm(Term_LastScene);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->GetSceneWord(), 0x000000FFu);
    const uint32_t now = At(2026, 3, 2);
    // Group 0: the last scene reads 15, which scene 0 is not.
    EXPECT_EQ(term->IsMet(now, 0, false), 0u);
    // The group goes into the upper half of the scene word, from where GetGroup reads 5. The 3 is
    // the scene that the cases below compare with.
    term->SetSceneWord(BigSceneType(5, 1, 3, 14).Word(), false);
    EXPECT_EQ(term->GetGroup(), 5u);
    struct Case {
        uint16_t last;
        uint32_t met;
    };
    const Case cases[] = {{3, 1}, {4, 0}, {0xFFFF, 0}, {0x80, 0}};
    for (const Case& c : cases) {
        g_LastScene = c.last;
        EXPECT_EQ(term->IsMet(now, 0, false), c.met) << c.last;
    }
}

// ---- Groups ------------------------------------------------------------------------------------------------

TEST_F(ConditionTermTest, AddingATermToAGroupMovesItAndMarksTheRouting)
{
    for (uint32_t kind : {Term_Analog, Term_Switch, Term_LastScene, Term_LightLevel}) {
        SCOPED_TRACE(kind);
        // Terms from earlier rounds stay in condition 0, so each kind gets an address of its own.
        CConditionTerm* term = AddTerm(kind, 10 + kind);
        ASSERT_NE(term, nullptr);
        // Both marks are cleared in each round. Otherwise a mark left by the previous kind would
        // satisfy the checks below.
        bed->events->SetGroupLinksDirtyWord(0);
        SetChangesPending(false);
        EXPECT_TRUE(term->AddTermToGroup(3, true));
        EXPECT_EQ(term->GetGroup(), 3u);
        EXPECT_TRUE(term->IsInGroup(3, 0));
        EXPECT_TRUE(In(3, term));
        EXPECT_EQ(bed->events->GetGroupLinksDirty(), 2u);
        EXPECT_TRUE(IsChangesPending());
        EXPECT_FALSE(term->AddTermToGroup(3, true)) << "already there";
        // The return value reports a change. A term is in one group at a time, so joining 5 also
        // has to drop its link with group 3.
        EXPECT_TRUE(term->AddTermToGroup(5, true));
        EXPECT_FALSE(In(3, term));
        EXPECT_TRUE(In(5, term));
        // A refresh passes the group on to the term's condition.
        term->RefreshGroupAssociation(true);
        EXPECT_TRUE(In(5, term->GetParent()));
        std::vector<uint32_t> list;
        term->GetGroups(list);
        EXPECT_EQ(list, std::vector<uint32_t>{5});
        // 0x10000 is one more than 16 bits can hold. The refusal must come before the old group is
        // given up, so the term still reads 5 afterwards.
        EXPECT_FALSE(term->AddTermToGroup(0x10000, true)) << "no group number";
        EXPECT_EQ(term->GetGroup(), 5u);
        // Only the group the term is actually in can be removed. After the matching call the term
        // reads group 0 and its link with 5 is gone.
        EXPECT_FALSE(term->RemoveGroup(3, false));
        EXPECT_TRUE(term->RemoveGroup(5, false));
        EXPECT_EQ(term->GetGroup(), 0u);
        EXPECT_FALSE(In(5, term));
    }
    // The last-scene group lives in both scene words.
    CConditionTerm* scene = AddTerm(Term_LastScene, 40);
    scene->AddTermToGroup(3, false);
    // The group occupies the upper 16 bits of both scene words, and the two must agree. The lower
    // half of the first word keeps its default 0xFF, so changing the group does not touch the
    // scene.
    EXPECT_EQ(scene->GetSceneWord() >> 16, 3u);
    EXPECT_EQ(scene->GetSecondSceneWord() >> 16, 3u);
    EXPECT_EQ(scene->GetSceneWord() & 0xFFFF, 0xFFu);
}

TEST_F(ConditionTermTest, TermsWithoutAGroupRefuseOne)
{
    for (uint32_t kind : {Term_TimeRange, Term_ConditionRef}) {
        CConditionTerm* term = AddTerm(kind, 50 + kind);
        ASSERT_NE(term, nullptr);
        const size_t before = TermAsserts();
        EXPECT_FALSE(term->AddTermToGroup(3, false));
        // Each refusal logs exactly one assert.
        EXPECT_EQ(TermAsserts(), before + 1);
        // Having no group differs from being in group 0: these kinds answer false even for 0.
        EXPECT_FALSE(term->IsInGroup(0, 0));
        EXPECT_FALSE(In(3, term));
    }
}

// ---- Accessors and node operations -----------------------------------------------------------------------------

TEST_F(ConditionTermTest, AWordOfAnotherKindAssertsAndIsReadAllTheSame)
{
    CConditionTerm* term = AddTerm(Term_TimeRange);
    ASSERT_NE(term, nullptr);
    term->SetTimeRange(Clock(1, 0), Clock(2, 0), false);
    const size_t before = TermAsserts();
    // The day mask and the start time share one record word. The getter logs that the kind does
    // not fit, then returns the raw word, which here is the start time 01:00.
    EXPECT_EQ(term->GetDayMask(), Clock(1, 0));
    EXPECT_EQ(TermAsserts(), before + 1);
}

TEST_F(ConditionTermTest, ASetterOfAnotherKindWritesNothing)
{
    CConditionTerm* term = AddTerm(Term_TimeRange);
    ASSERT_NE(term, nullptr);
    term->SetTimeRange(Clock(1, 0), Clock(2, 0), false);
    const size_t before = TermAsserts();
    // Unlike the getters, setters check the kind before they touch the record. A day mask written
    // here would land in the start time, so the two times are read back below.
    EXPECT_FALSE(term->SetDayMask(62, true));
    EXPECT_FALSE(term->SetThreshold(5, true));
    EXPECT_FALSE(term->SetConditionRef(1, true));
    EXPECT_FALSE(term->SetGroup(3, true));
    EXPECT_EQ(TermAsserts(), before + 4);
    EXPECT_EQ(term->GetStartTime(), Clock(1, 0));
    EXPECT_EQ(term->GetEndTime(), Clock(2, 0));
}

TEST_F(ConditionTermTest, TheMissingBitIsNeverKept)
{
    CConditionTerm* term = AddTerm(Term_Switch);
    ASSERT_NE(term, nullptr);
    // The harmless bit 0x1 is passed along to show that only the missing bit is filtered out and
    // the rest of the status is stored.
    term->SetNodeStatus(CConditionTerm::kStatusMissing | 0x1, 0);
    EXPECT_EQ(term->GetNodeStatus() & CConditionTerm::kStatusMissing, 0u);
    EXPECT_EQ(term->GetNodeStatus() & 0x1, 0x1u);
    EXPECT_FALSE(LinesContaining("CConditionTerm::SetNodeStatus - Missing").empty());
}

TEST_F(ConditionTermTest, TheDiagnosticsListInputAndSceneTermsByTheirGroup)
{
    CConditionTerm* analog = AddTerm(Term_Analog, 1);
    CConditionTerm* scene = AddTerm(Term_LastScene, 2);
    CConditionTerm* time = AddTerm(Term_TimeRange, 3);
    ASSERT_NE(time, nullptr);
    // The scene term is left in its default group 0, and the time term has no group at all, so the
    // three terms cover all the cases the flags tell apart.
    analog->AddTermToGroup(3, false);
    struct Case {
        uint32_t flags;
        std::vector<uint32_t> groups;
        size_t records; // of the three terms
        uint32_t code;
    };
    // 0x30 lists the input and scene terms, 0x50 just those in group 0, and 0x90 those in one of
    // the given groups. The record's code is the same number as the flags: 0x30 is 48, 0x50 is 80
    // and 0x90 is 144. The time term appears in none of them.
    const Case cases[] = {
        {0x20, {}, 0, 0},         {0x30, {}, 2, 48},  {0x50, {}, 1, 80}, // only the scene term has group 0
        {0x90, {3}, 1, 144},      {0x90, {5}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::vector<GroupingRecord> list;
        for (CConditionTerm* term : {analog, scene, time})
            term->CollectDiagnostics(list, c.flags, c.groups);
        ASSERT_EQ(list.size(), c.records);
        for (const GroupingRecord& record : list) {
            EXPECT_EQ(record.kind, c.code);
            // The report shows a term under the group the record names.
            EXPECT_EQ(record.group, record.node == analog ? 3u : 0u);
            EXPECT_TRUE(record.values.empty());
        }
    }
}

TEST_F(ConditionTermTest, DescriptionsComeFromTheNameOrTheRecord)
{
    // Expected texts are looked up by number in the same language table the term uses, so the
    // table must be loaded before any name is built.
    ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
    CConditionTerm* days = AddTerm(Term_DaysOfTheWeek, 1);
    CConditionTerm* time = AddTerm(Term_TimeRange, 2);
    CConditionTerm* reference = AddTerm(Term_ConditionRef, 3);
    ASSERT_NE(reference, nullptr);
    days->SetDayMask(62, false);
    // Monday to Friday has a text of its own instead of a list of five days.
    EXPECT_EQ(days->GetFullName(), GetLang().GetText(207));
    days->SetDayMask(0x06, false); // Monday and Tuesday
    // Any other mask here is spelled out day by day, with a space after each, so the trailing
    // space is part of the name.
    EXPECT_EQ(days->GetFullName(), GetLang().GetText(397) + " " + GetLang().GetText(398) + " ");
    days->SetInvert(1, false);
    // Inversion puts one more text in front of the days. The name set further down replaces all of
    // it, including this prefix.
    EXPECT_EQ(days->GetFullName(), GetLang().GetText(2556) + " " + GetLang().GetText(397) + " " +
                                       GetLang().GetText(398) + " ");
    days->SetName("Early days", false);
    EXPECT_EQ(days->GetFullName(), "Early days") << "a name is used unchanged";

    time->SetTimeRange(Clock(22, 0), Clock(6, 30), false);
    EXPECT_EQ(time->GetFullName(), "22:00:00 - 06:30:00");
    EXPECT_EQ(reference->GetFullName(), GetLang().GetText(175));
    reference->SetConditionRef(CXNode::kConditionNever, false);
    EXPECT_EQ(reference->GetFullName(), GetLang().GetText(181));
    EXPECT_EQ(time->GetTypeName(), GetLang().GetText(205));
}

// ---- Through the condition container -----------------------------------------------------------------------

class TermInContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        GetApplicationState().SetStartUpMode(5);
        bed = std::make_unique<conditionstest::ConditionsBed>(true);
        bed->ClearSent();
    }
    void TearDown() override
    {
        bed.reset();
        GetApplicationState().SetStartUpMode(savedMode);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
    }

    int32_t savedMode = GetApplicationState().GetStartUpMode();
    std::unique_ptr<conditionstest::ConditionsBed> bed;
};

TEST_F(TermInContainerTest, AReferenceTermEvaluatesTheConditionItNames)
{
    CCondition* weekdays = bed->AddCondition(conditionstest::kAnd, 1, "weekdays");
    CCondition* outer = bed->AddCondition(conditionstest::kAnd, 2, "outer");
    ASSERT_NE(outer, nullptr);
    CConditionTerm* days = bed->AddTerm(weekdays, Term_DaysOfTheWeek, 0);
    CConditionTerm* reference = bed->AddTerm(outer, Term_ConditionRef, 0);
    ASSERT_NE(reference, nullptr);
    days->SetDayMask(62, false);
    const uint32_t monday = At(2026, 3, 2);
    const uint32_t sunday = At(2026, 3, 1);
    struct Case {
        uint32_t reference;
        uint32_t time;
        uint32_t met;
    };
    // The day is chosen against the expected result where condition 1 must not be asked. On Sunday
    // weekdays is not met, so the 1 for always and for the missing condition 9 cannot come from
    // it. On Monday it is met, so the 0 for never cannot either.
    const Case cases[] = {
        {1, monday, 1},
        {1, sunday, 0},
        {CXNode::kConditionAlways, sunday, 1},
        {CXNode::kConditionNever, monday, 0},
        {9, sunday, 1}, // no such condition: read as always
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reference " << c.reference);
        reference->SetConditionRef(c.reference, false);
        EXPECT_EQ(reference->IsMet(c.time, 0, false), c.met);
        // The outer condition holds this one term, so its AND result must equal the term's own.
        EXPECT_EQ(outer->IsLogicMet(c.time, 0, false), c.met);
    }
}

TEST_F(TermInContainerTest, ATermIsAddressedInTheRouterThatSentIt)
{
    CCondition* condition = bed->AddCondition(conditionstest::kAnd, 1);
    ASSERT_NE(condition, nullptr);
    CConditionTerm* term = bed->AddTerm(condition, Term_Switch, 4);
    ASSERT_NE(term, nullptr);
    SysXMsgBuffer own{};
    const uint16_t bytes = term->BuildAddress(own.data(), false);
    // Word 1 carries the router bits and is read and changed below, so at least two words must
    // have been written.
    ASSERT_GE(bytes, 2 * sizeof(SysXMsg));

    SysXMsgBuffer filled{};
    EXPECT_EQ(term->FillAddressWithRouter(filled.data(), false), bytes);
    EXPECT_EQ(filled, own) << "a term no router sent keeps its own router";

    // The same term as router 0x000123 sends it.
    SysXMsgBuffer sent = own;
    // Replaces just the router bits of word 1 and keeps the other bits, as a message from that
    // router would carry them.
    sent[1] = (sent[1] & ~SYSX_ADDR_ROUTER_MASK) | 0x000123;
    term->SetSourceRouter(CXMsg(sent.data()));
    ASSERT_NE(term->GetSourceRouter(), 0u);
    // This also rebuilds own with the second flag set to true, so that the comparisons below use
    // two addresses built in the same way.
    EXPECT_EQ(term->FillAddressWithRouter(filled.data(), true), term->BuildAddress(own.data(), true));
    EXPECT_EQ(filled[1], (own[1] & ~SYSX_ADDR_ROUTER_MASK) | 0x000123) << "the flags of word 1 stay";
    for (size_t k = 0; k < filled.size(); ++k) {
        if (k != 1) {
            EXPECT_EQ(filled[k], own[k]) << "word " << k;
        }
    }

    const size_t before = TermAsserts();
    // Without a buffer nothing can be written: the call reports 0 bytes and logs one assert.
    EXPECT_EQ(term->FillAddressWithRouter(nullptr, false), 0u);
    EXPECT_EQ(TermAsserts(), before + 1);
}

TEST_F(TermInContainerTest, TheContainersMessagesFeedTheInputAndLightLevelTerms)
{
    CCondition* condition = bed->AddCondition(conditionstest::kAnd, 1);
    ASSERT_NE(condition, nullptr);
    CConditionTerm* analog = bed->AddTerm(condition, Term_Analog, 0);
    CConditionTerm* light = bed->AddTerm(condition, Term_LightLevel, 1);
    ASSERT_NE(light, nullptr);
    analog->SetGroup(3, false);
    analog->SetInputSource(12, false);
    // Both terms listen to group 3, so it is the kind of action, and not the group, that decides
    // which of them takes a delivered value.
    light->SetGroup(3, false);

    WfmAction input;
    input.SetScene(BigSceneType(3, 0, 0, 14).Word());
    // 12 matches the input source set on the analogue term, and 40 is the value it should take
    // over.
    input.SetPolled(12, 40);
    bed->DeliverAction(input, 3);
    EXPECT_EQ(analog->GetCurrentInputValue(), 40u);

    WfmAction sensor;
    sensor.SetScene(BigSceneType(3, 0, 0, 42).Word());
    sensor.SetValue(127); // 127 x 200 / 254 = 100
    bed->DeliverAction(sensor, 3);
    EXPECT_EQ(light->GetCurrentInputValue(), 100u);
    // No threshold was set, so the default of 100 applies, and a level of exactly 100 counts as
    // above.
    EXPECT_EQ(light->GetPreviousState(), 1) << "evaluated as the level arrived";
    // The level has just settled on a side whose period still has to pass, so the term holds a
    // reaction time.
    EXPECT_NE(light->GetReactionTime(), CConditionTerm::kNoReaction);
}

TEST_F(TermInContainerTest, CollectingReferencesEntersTheTermIntoTheReferencedCondition)
{
    CCondition* first = bed->AddCondition(conditionstest::kAnd, 1);
    CCondition* second = bed->AddCondition(conditionstest::kAnd, 2);
    ASSERT_NE(second, nullptr);
    CConditionTerm* toSecond = bed->AddTerm(first, Term_ConditionRef, 0);
    CConditionTerm* toFirst = bed->AddTerm(second, Term_ConditionRef, 0);
    ASSERT_NE(toFirst, nullptr);
    toSecond->SetConditionRef(2, false);
    toFirst->SetConditionRef(1, false);
    std::vector<uint32_t> list;
    // The walk notes condition 2, goes on to its term toFirst, notes condition 1 and comes back to
    // toSecond. Condition 2 is already listed, so it ends there.
    toSecond->CollectReferencedGroups(list);
    EXPECT_EQ(list, (std::vector<uint32_t>{2, 1})) << "each reference once, the cycle ends";
    // Besides filling the list, the walk enters each term at the condition it names, so a
    // condition can tell which terms refer to it.
    EXPECT_EQ(second->GetReferencedBy().count(toSecond), 1u);
    EXPECT_EQ(first->GetReferencedBy().count(toFirst), 1u);
}

// A changed reference in a router's copy of the logic (not the local domain's):
// the router's copies of the condition and the term follow it, unless the
// router already holds a version equivalent to this condition, which then
// takes the changed condition as a version of its own.
class SynchedReferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        GetApplicationState().SetStartUpMode(5);
        bed = std::make_unique<conditionstest::ConditionsBed>(false);
        // The router is a second domain under the same root, with its own conditions container.
        // This keeps its condition 4 apart from the one in the bed.
        router = bed->tree.Add(bed->tree.root, std::make_unique<CXDomain>(CProductId(standin::kRouterKind), 7, nullptr));
        theirConditions = bed->tree.Add(
            router, std::make_unique<CConditions>(CProductId(CConditions::kKind), CConditions::kAddress, nullptr));
        mine = bed->AddCondition(conditionstest::kAnd, 4, "Evenings");
        ASSERT_NE(mine, nullptr);
        myTerm = bed->AddTerm(mine, Term_ConditionRef, 1);
        ASSERT_NE(myTerm, nullptr);
        myTerm->SetConditionRef(2, false);
        // The copy has the same number, name and reference term as mine, so a test starts from two
        // matching conditions and introduces the one difference it needs.
        theirs = MakeCopy("Evenings");
        ASSERT_NE(theirs, nullptr);
        theirTerm = dynamic_cast<CConditionTerm*>(theirs->GetChild(1));
        ASSERT_NE(theirTerm, nullptr);
        for (CXNode* node : {static_cast<CXNode*>(mine), static_cast<CXNode*>(myTerm), static_cast<CXNode*>(theirs),
                             static_cast<CXNode*>(theirTerm)})
        {
            node->SetFlag(CXNode::Design, false);
            node->ResetCRC(); // computed afresh when compared
        }
        // Conditions 2 and 5 are the old and the new target of the reference, so both must exist
        // on this side for the change to name real conditions.
        for (uint32_t id : {2u, 5u})
            ASSERT_NE(bed->AddCondition(conditionstest::kOr, id), nullptr);
    }
    void TearDown() override
    {
        bed.reset();
        GetApplicationState().SetStartUpMode(savedMode);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
    }

    // The router's copy of condition 4 with a reference term 1 naming condition 2.
    CCondition* MakeCopy(const std::string& name)
    {
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(conditionstest::kAnd), 4, false));
        auto* condition = dynamic_cast<CCondition*>(node.get());
        if (condition == nullptr || !theirConditions->AddSubNode(condition))
            return nullptr;
        // Released only after AddSubNode succeeded and the container holds the node. On the
        // earlier return the unique_ptr still owns it and frees it.
        node.release();
        condition->SetName(name, false);
        std::unique_ptr<CXNode> term(GetNodeFactory().CreateNode(CProductId(Term_ConditionRef), 1, false));
        if (!term)
            return nullptr;
        term->SetDefaults(0);
        term->SetConditionRef(2, false);
        if (!condition->AddSubNode(term.get()))
            return nullptr;
        // The same handover as for the condition: until the term has been added, a return frees
        // it.
        term.release();
        return condition;
    }

    int32_t savedMode = GetApplicationState().GetStartUpMode();
    std::unique_ptr<conditionstest::ConditionsBed> bed;
    CXDomain* router = nullptr;
    CConditions* theirConditions = nullptr;
    CCondition* mine = nullptr;
    CConditionTerm* myTerm = nullptr;
    CCondition* theirs = nullptr;
    CConditionTerm* theirTerm = nullptr;
};

TEST_F(SynchedReferenceTest, TheRoutersCopyTakesOverTheChangedCondition)
{
    // A different name makes a takeover visible, because it must be overwritten with "Evenings".
    theirs->SetName("Renamed there", false);
    const size_t asserts = TermAsserts();
    myTerm->ModifySynchedConditionRef(2, 5, router);
    EXPECT_EQ(myTerm->GetConditionRef(), 5u);
    EXPECT_EQ(theirTerm->GetConditionRef(), 5u);
    EXPECT_EQ(theirs->GetName(1), "Evenings") << "this condition was taken over into the router's copy";
    // The router's copy was replaced directly, so no separate version may have been stored beside
    // it.
    EXPECT_EQ(theirs->GetVersionCount(), 0u);
    EXPECT_EQ(TermAsserts(), asserts);
}

TEST_F(SynchedReferenceTest, ARouterHoldingAnEquivalentVersionKeepsItsCopyAndGainsTheChangedVersion)
{
    theirs->SetName("Renamed there", false);
    ASSERT_TRUE(mine->IsSyncEquivalent(mine)); // its CRC up to date
    // Stores the condition as it is before the change, with its reference still at 2. This is the
    // equivalent version that keeps the router's own copy from being overwritten.
    theirs->AddToVersions(mine);
    ASSERT_EQ(theirs->FindEquivalentVersion(mine), theirs->GetVersion(0));
    myTerm->ModifySynchedConditionRef(2, 5, router);
    EXPECT_EQ(myTerm->GetConditionRef(), 5u);
    EXPECT_EQ(theirs->GetName(1), "Renamed there") << "not taken over";
    // By now mine refers to 5 and no longer equals the version stored above, so a match means that
    // the changed state was entered as well.
    EXPECT_NE(theirs->FindEquivalentVersion(mine), nullptr) << "the changed condition stands among its versions";
}

TEST_F(SynchedReferenceTest, ARouterWithoutTheConditionIsReportedAndNothingChanges)
{
    CConditions empty(CProductId(CConditions::kKind), CConditions::kAddress, nullptr);
    CXDomain other(CProductId(standin::kRouterKind), 8, nullptr);
    const size_t asserts = TermAsserts();
    myTerm->ModifySynchedConditionRef(2, 5, &other);
    EXPECT_EQ(TermAsserts(), asserts + 1);
    // The reference stays at 2 on this side too: when the router has no counterpart, the change is
    // dropped as a whole and not applied to one side only.
    EXPECT_EQ(myTerm->GetConditionRef(), 2u);
    EXPECT_EQ(theirTerm->GetConditionRef(), 2u);
}

} // namespace
