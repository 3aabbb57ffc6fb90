/*
 * Exercises a condition by building small trees of conditions and terms in a test bed, asking them
 * for a result, a text or a collected set, and comparing that with fixed expectations. The fixture
 * builds a new bed for each test; its helpers add terms under the next free id, with either a
 * faked input value or a reference to another condition's id. Results are read from return values
 * and also from the captured log, which shows how many terms were evaluated and how many asserts
 * were raised. CaptureLog starts the capture afresh, so it has to come right before the action
 * whose lines are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DiagnosticsTypes.h"
#include "foundation/Lang.h"
#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "model/Legacy42xNode.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

using conditionstest::ConditionsBed;
namespace kinds = conditionstest;

// A weekday noon (Wednesday 15 January 2025, 12:00 local wall clock).
constexpr uint32_t kNoon = 1736942400;

// Counts the asserts logged since the last CaptureLog for exactly this module. The trailing "
// line" matters: with "Condition", an assert from "ConditionTerm" does not match, because other
// text follows the module name.
size_t AssertsNaming(const std::string& module)
{
    return LinesContaining("Assert in file " + module + " line").size();
}

// Expected texts are looked up by id in the same language table rather than spelled out, so the
// tests hold for whichever language is loaded.
const std::string& Text(uint32_t id)
{
    return GetLang().GetTextA(id);
}

class ConditionTest : public ::testing::Test {
protected:
    // The first capture is in place before the bed is built, and the second one discards what
    // building it logged. Detail level is let through for conditions because some tests count the
    // evaluation trace lines.
    void SetUp() override
    {
        CaptureLog();
        LetThrough(DF_CONDITIONS, DL_DETAIL);
        bed = std::make_unique<ConditionsBed>();
        CaptureLog();
    }

    // Destroys the bed before the next test. Condition and term pointers handed out by the helpers
    // are not to be used after this point.
    void TearDown() override { bed.reset(); }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning
    // void. A failed creation therefore still returns null, and callers check the pointer
    // themselves before using it.
    CCondition* Condition(uint32_t kind, uint32_t id, const std::string& name = {})
    {
        CCondition* condition = bed->AddCondition(kind, id, name);
        EXPECT_NE(condition, nullptr) << "kind " << kind << " id " << id;
        return condition;
    }

    // A switch term that is met (its input heard as on) or not (heard as off).
    CConditionTerm* SwitchTerm(CCondition* condition, bool met)
    {
        // The id is worked out before the term is added, so the first term of an empty condition
        // gets id 0.
        CConditionTerm* term = bed->AddTerm(condition, kinds::kSwitch, NextTermId(condition));
        EXPECT_NE(term, nullptr);
        // The failed EXPECT above does not leave the function, so the null case has to be skipped
        // here.
        if (term != nullptr)
            term->SetCurrentInputValue(met ? 1 : 0);
        return term;
    }

    // Adds a term whose result is that of the condition with id `reference`, negated when
    // `inverted` is set. The reference is an id and not a pointer, which lets tests build circles:
    // A refers to 1 and B back to 0.
    CConditionTerm* ReferenceTerm(CCondition* condition, uint32_t reference, bool inverted = false)
    {
        CConditionTerm* term = bed->AddTerm(condition, kinds::kConditionRef, NextTermId(condition));
        EXPECT_NE(term, nullptr);
        if (term != nullptr) {
            term->SetConditionRef(reference, false);
            term->SetInvert(inverted ? 1 : 0, false);
        }
        return term;
    }

    // Term ids run from 0 without gaps, so the child count is the first free id: with terms 0, 1
    // and 2 present it gives 3. This holds only as long as no term but the last has been removed
    // from the condition.
    static uint32_t NextTermId(const CCondition* condition) { return condition->GetChildCount(); }

    std::unique_ptr<ConditionsBed> bed;
};

// ---- Combination rules ---------------------------------------------------------------------------

struct CombinationCase {
    uint32_t kind;
    std::vector<bool> terms; // each term's own result
    // IsLogicMet answers with a number, 1 for met and 0 for not met.
    uint32_t expected;
};

// Runs the four operators over the same term patterns, so each negated kind can be read against
// its plain one. For on, off, on: AND gives 0 and NAND 1, OR gives 1 and NOR 0.
TEST_F(ConditionTest, EachOperatorCombinesItsTermResults)
{
    const CombinationCase cases[] = {
        // An empty bracket: AND and OR are met, their negations are not.
        {kinds::kAnd, {}, 1},
        {kinds::kNand, {}, 0},
        {kinds::kOr, {}, 1},
        {kinds::kNor, {}, 0},
        // All terms met.
        {kinds::kAnd, {true, true, true}, 1},
        {kinds::kNand, {true, true, true}, 0},
        {kinds::kOr, {true, true, true}, 1},
        {kinds::kNor, {true, true, true}, 0},
        // One term not met.
        {kinds::kAnd, {true, false, true}, 0},
        {kinds::kNand, {true, false, true}, 1},
        {kinds::kOr, {true, false, true}, 1},
        {kinds::kNor, {true, false, true}, 0},
        // No term met.
        {kinds::kAnd, {false, false}, 0},
        {kinds::kNand, {false, false}, 1},
        {kinds::kOr, {false, false}, 0},
        {kinds::kNor, {false, false}, 1},
        // A single term.
        {kinds::kAnd, {false}, 0},
        {kinds::kNand, {false}, 1},
        {kinds::kOr, {true}, 1},
        {kinds::kNor, {true}, 0},
    };
    // All cases share one bed, so each condition needs an id of its own.
    uint32_t id = 0;
    for (const CombinationCase& c : cases) {
        CCondition* condition = Condition(c.kind, id++);
        ASSERT_NE(condition, nullptr);
        for (bool met : c.terms)
            SwitchTerm(condition, met);
        // Spells the terms for the failure message, for example "101"; it stays empty for a
        // condition without terms.
        std::string pattern;
        for (bool met : c.terms)
            pattern += met ? '1' : '0';
        EXPECT_EQ(condition->IsLogicMet(kNoon, 0, false), c.expected) << "kind " << c.kind << " terms " << pattern;
    }
    // The four regular kinds must evaluate without an assert, unlike the boolean kind in the next
    // test.
    EXPECT_EQ(AssertsNaming("Condition"), 0u);
}

// The boolean kind still gives a usable result, but every evaluation logs an assert. The on and
// off pair tells AND from OR: it must give 0, where OR would give 1.
TEST_F(ConditionTest, TheBooleanKindReportsAndCombinesAsAnd)
{
    CCondition* met = Condition(kinds::kBoolean, 0);
    CCondition* notMet = Condition(kinds::kBoolean, 1);
    ASSERT_NE(met, nullptr);
    ASSERT_NE(notMet, nullptr);
    SwitchTerm(met, true);
    SwitchTerm(notMet, true);
    SwitchTerm(notMet, false);

    EXPECT_EQ(met->IsLogicMet(kNoon, 0, false), 1u);
    EXPECT_EQ(notMet->IsLogicMet(kNoon, 0, false), 0u);
    // One assert for each of the two evaluations above.
    EXPECT_EQ(AssertsNaming("Condition"), 2u);
}

// Terms are evaluated in order until one settles the result. A met term settles OR and NOR, an
// unmet one settles AND and NAND.
TEST_F(ConditionTest, EvaluationStopsAtTheFirstDecidingTerm)
{
    struct Case {
        uint32_t kind;
        std::vector<bool> terms;
        // Number of terms asked. OR over off, on, on, off stops at the second, so 2; NAND over
        // three met terms finds nothing that settles it and asks all 3.
        size_t evaluated;
    };
    const Case cases[] = {
        {kinds::kOr, {false, true, true, false}, 2},
        {kinds::kNor, {true, false}, 1},
        {kinds::kAnd, {true, false, true}, 2},
        {kinds::kNand, {true, true, true}, 3},
    };
    uint32_t id = 0;
    for (const Case& c : cases) {
        CCondition* condition = Condition(c.kind, id++);
        ASSERT_NE(condition, nullptr);
        for (bool met : c.terms)
            SwitchTerm(condition, met);
        // Restarted for each case, as otherwise the trace lines of earlier cases would be added to
        // the count.
        CaptureLog();
        // The result is of no interest here; the call is made for its trace lines, one per switch
        // term evaluated.
        condition->IsLogicMet(kNoon, 0, false);
        EXPECT_EQ(LinesContaining("pTerm->IsMet - SF:Term_Switch").size(), c.evaluated) << "kind " << c.kind;
    }
}

// The last argument of IsLogicMet selects date-only mode, in which switch terms have no say in the
// result.
TEST_F(ConditionTest, DateOnlyModeCountsOnlyTheDateTermsOfAnAndCondition)
{
    // OR, NAND and NOR are met whatever their terms say.
    CCondition* anyOr = Condition(kinds::kOr, 0);
    CCondition* anyNor = Condition(kinds::kNor, 1);
    ASSERT_NE(anyOr, nullptr);
    ASSERT_NE(anyNor, nullptr);
    // Both terms are set so that normal evaluation would give 0: an OR with its only term off, a
    // NOR with its only term on. The 1 expected below can therefore come only from date-only mode.
    SwitchTerm(anyOr, false);
    SwitchTerm(anyNor, true);
    EXPECT_EQ(anyOr->IsLogicMet(kNoon, 0, true), 1u);
    EXPECT_EQ(anyNor->IsLogicMet(kNoon, 0, true), 1u);

    // AND: the input term counts as met, the weekday term is evaluated.
    CCondition* everyDay = Condition(kinds::kAnd, 2);
    CCondition* noDay = Condition(kinds::kAnd, 3);
    ASSERT_NE(everyDay, nullptr);
    ASSERT_NE(noDay, nullptr);
    SwitchTerm(everyDay, false);
    CConditionTerm* days = bed->AddTerm(everyDay, kinds::kDaysOfWeek, 1);
    ASSERT_NE(days, nullptr);
    // All seven day bits are set, so the term is met whatever weekday the time falls on; the empty
    // mask further down is met on none.
    days->SetDayMask(0x7F, false);
    SwitchTerm(noDay, true);
    CConditionTerm* none = bed->AddTerm(noDay, kinds::kDaysOfWeek, 1);
    ASSERT_NE(none, nullptr);
    none->SetDayMask(0, false);

    EXPECT_EQ(everyDay->IsLogicMet(kNoon, 0, true), 1u);
    // The same condition in normal mode: the switch that is off now counts, and the AND fails
    // although the day matches.
    EXPECT_EQ(everyDay->IsLogicMet(kNoon, 0, false), 0u);
    EXPECT_EQ(noDay->IsLogicMet(kNoon, 0, true), 0u);
}

// ---- Nesting through condition references --------------------------------------------------------

TEST_F(ConditionTest, AChainOfReferencesEvaluatesTheLastCondition)
{
    // first -> second -> last, and the last condition decides.
    struct Case {
        // The last condition has no terms, so its kind alone decides: an empty AND is met, an
        // empty NOR is not.
        uint32_t lastKind;
        uint32_t expected;
    };
    uint32_t id = 0;
    // Both results are needed. With the AND case alone, references that were simply taken as met
    // would pass unnoticed.
    for (const Case& c : {Case{kinds::kAnd, 1}, Case{kinds::kNor, 0}}) {
        CCondition* first = Condition(kinds::kAnd, id);
        CCondition* second = Condition(kinds::kAnd, id + 1);
        CCondition* last = Condition(c.lastKind, id + 2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(last, nullptr);
        ReferenceTerm(first, id + 1);
        ReferenceTerm(second, id + 2);
        EXPECT_EQ(first->IsLogicMet(kNoon, 0, false), c.expected) << "last kind " << c.lastKind;
        // Each round uses three ids, so the second chain is built from 3, 4 and 5 and does not
        // touch the first.
        id += 3;
    }
}

// A asks B and B asks A, so only the depth limit ends the evaluation. Reaching it must count as
// not met, and that 0 is then carried up through the AND conditions to the caller.
TEST_F(ConditionTest, CircularReferencesStopAtTheDepthLimit)
{
    CCondition* a = Condition(kinds::kAnd, 0, "A");
    CCondition* b = Condition(kinds::kAnd, 1, "B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ReferenceTerm(a, 1);
    ReferenceTerm(b, 0);

    CaptureLog();
    EXPECT_EQ(a->IsLogicMet(kNoon, 0, false), 0u);
    // The circle is reported once for the whole evaluation, not once per level on the way back up.
    EXPECT_EQ(LinesContaining("You have circular conditions configured!").size(), 1u);
    // At most ten references deep, after the condition first asked.
    EXPECT_LE(LinesContaining("CCondition::IsLogicMet SF:Bracket_And").size(),
              static_cast<size_t>(CXNode::kMaxConditionDepth) + 1);

}

// Each condition contributes its own term's group and those reached through its reference. Coming
// back to the starting condition must neither loop nor add its group a second time.
TEST_F(ConditionTest, GroupsThroughCircularReferencesAreCollectedOnce)
{
    CCondition* a = Condition(kinds::kAnd, 0);
    CCondition* b = Condition(kinds::kOr, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CConditionTerm* inA = SwitchTerm(a, true);
    CConditionTerm* inB = SwitchTerm(b, true);
    ASSERT_NE(inA, nullptr);
    ASSERT_NE(inB, nullptr);
    inA->SetGroup(5, false);
    inB->SetGroup(7, false);
    ReferenceTerm(a, 1);
    ReferenceTerm(b, 0);

    std::vector<uint32_t> groups;
    a->GetGroups(groups);
    // The order of collection is not part of what is tested. Sorting keeps duplicates, so a group
    // collected twice would still fail the comparison.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<uint32_t>{5, 7}));
}

// Starts one walk from each condition with an empty path, but all three share `found`. The starts
// at b and c reach the same circle again and must not add it a second time.
TEST_F(ConditionTest, TheCircularWalkFindsTheCircleOnce)
{
    CCondition* a = Condition(kinds::kAnd, 0);
    CCondition* b = Condition(kinds::kAnd, 1);
    CCondition* c = Condition(kinds::kAnd, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    ReferenceTerm(a, 1);
    ReferenceTerm(b, 0);
    ReferenceTerm(c, 0); // leads into the circle without being part of it

    std::vector<std::vector<CCondition*>> found;
    // The walk from a comes first, which is why the circle is expected as a, b.
    for (CCondition* start : {a, b, c})
        start->CircularWalk({}, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::vector<CCondition*>{a, b}));
    EXPECT_TRUE(a->IsVisited());
    // c was walked too, although it is not part of the circle found.
    EXPECT_TRUE(c->IsVisited());
}

// ---- Texts -----------------------------------------------------------------------------------------

TEST_F(ConditionTest, ExpressionTextsWrapTheirTermsByKind)
{
    struct Case {
        uint32_t kind;
        size_t terms;
        std::string open; // the text before the terms; "" for none
    };
    // With a single term the operator has nothing to join: AND and OR show the bare term, and both
    // negations shrink to "NOT(".
    const Case cases[] = {
        {kinds::kAnd, 1, ""},      {kinds::kAnd, 2, "AND("},  {kinds::kNand, 1, "NOT("}, {kinds::kNand, 2, "NAND("},
        {kinds::kOr, 1, ""},       {kinds::kOr, 2, "OR("},    {kinds::kNor, 1, "NOT("},  {kinds::kNor, 2, "NOR("},
    };
    uint32_t id = 0;
    for (const Case& c : cases) {
        CCondition* condition = Condition(c.kind, id++);
        ASSERT_NE(condition, nullptr);
        std::string joined;
        for (size_t i = 0; i < c.terms; ++i) {
            CConditionTerm* term = SwitchTerm(condition, true);
            ASSERT_NE(term, nullptr);
            joined += (i == 0 ? "" : ", ") + term->GetFullName();
        }
        // Two OR terms X and Y give "OR(X, Y)"; a single one gives just "X", without a closing
        // bracket.
        const std::string expected = c.open.empty() ? joined : c.open + joined + ")";
        EXPECT_EQ(condition->GetExpressionText(0), expected) << "kind " << c.kind << " terms " << c.terms;
    }

    // Without terms: always for AND and OR, never for their negations.
    const uint32_t emptyKinds[] = {kinds::kAnd, kinds::kNand, kinds::kOr, kinds::kNor};
    const uint32_t emptyTexts[] = {175, 181, 175, 181};
    for (size_t i = 0; i < 4; ++i) {
        CCondition* condition = Condition(emptyKinds[i], id++);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->GetExpressionText(0), Text(emptyTexts[i])) << "kind " << emptyKinds[i];
    }
}

// The inversion belongs to the referring term and not to the inner condition, so the inner text
// stays "NOT(...)" and the outer one puts a further "NOT " in front of it.
TEST_F(ConditionTest, AReferenceTermShowsItsConditionsExpression)
{
    CCondition* inner = Condition(kinds::kNand, 0);
    CCondition* outer = Condition(kinds::kAnd, 1);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    CConditionTerm* input = SwitchTerm(inner, true);
    ASSERT_NE(input, nullptr);
    // Added before the switch term so that the reference comes first in the outer text.
    ReferenceTerm(outer, 0, true);
    SwitchTerm(outer, true);

    const std::string innerText = "NOT(" + input->GetFullName() + ")";
    EXPECT_EQ(inner->GetExpressionText(0), innerText);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The start
    // must read "AND(NOT NOT(", the input's name, then "), ".
    EXPECT_EQ(outer->GetExpressionText(0).rfind("AND(NOT " + innerText + ", ", 0), 0u) << outer->GetExpressionText(0);
}

TEST_F(ConditionTest, AChainOfTenReferencesEndsInQuestionMarks)
{
    constexpr uint32_t kChain = 10;
    std::vector<CCondition*> chain;
    // Runs up to and including kChain: ten references need eleven conditions, ids 0 to 10, and the
    // input sits in the last one.
    for (uint32_t id = 0; id <= kChain; ++id) {
        chain.push_back(Condition(kinds::kAnd, id));
        ASSERT_NE(chain.back(), nullptr);
    }
    for (uint32_t id = 0; id < kChain; ++id)
        ReferenceTerm(chain[id], id + 1);
    CConditionTerm* input = SwitchTerm(chain[kChain], true);
    ASSERT_NE(input, nullptr);

    const std::string text = chain[0]->GetExpressionText(0);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), "???");
    EXPECT_EQ(text.find(input->GetFullName()), std::string::npos);
    // Close to the end of the chain the input is in reach.
    EXPECT_EQ(chain[kChain - 1]->GetExpressionText(0), input->GetFullName());
}

// The tooltip is the operator's text, " - " and a count. None and one have texts of their own;
// from two on the number is written out, so the OR case ends in "3 " and text 187.
TEST_F(ConditionTest, TheTooltipNamesTheOperatorAndTheTermCount)
{
    struct Case {
        uint32_t kind;
        uint32_t kindText;
        size_t terms;
    };
    const Case cases[] = {{kinds::kAnd, 177, 0}, {kinds::kNand, 180, 1}, {kinds::kOr, 186, 3}, {kinds::kNor, 183, 2}};
    uint32_t id = 0;
    for (const Case& c : cases) {
        CCondition* condition = Condition(c.kind, id++);
        ASSERT_NE(condition, nullptr);
        for (size_t i = 0; i < c.terms; ++i)
            SwitchTerm(condition, true);
        std::string count;
        if (c.terms == 0)
            count = Text(184);
        else if (c.terms == 1)
            count = Text(185);
        else
            count = std::to_string(c.terms) + " " + Text(187);
        std::string text;
        EXPECT_TRUE(condition->GetToolTipText(false, text));
        EXPECT_EQ(text, Text(c.kindText) + " - " + count) << "kind " << c.kind;
        std::string skipped = "unchanged";
        // With the first argument true the condition reports that it has no tooltip to give.
        EXPECT_FALSE(condition->GetToolTipText(true, skipped));
    }
}

TEST_F(ConditionTest, TheTermListingNamesEachTermAndItsReference)
{
    CCondition* target = Condition(kinds::kAnd, 0);
    CCondition* condition = Condition(kinds::kOr, 1);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(condition, nullptr);
    CConditionTerm* input = SwitchTerm(condition, true);
    CConditionTerm* reference = ReferenceTerm(condition, 0);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(reference, nullptr);

    // NodeID is the term's id within its condition, 0 and 1 here, while BracketRef is the id of
    // the condition referred to, that of `target`.
    const std::string expected = "\n----TermInfo----\n  [NodeID=0" + input->GetFullName() + "\n  [NodeID=1 | BracketRef=0]" +
                                 reference->GetFullName() + "\n----End of Term Info----\n\n";
    EXPECT_EQ(condition->TermInfo(), expected);
}

// ---- Bookkeeping ---------------------------------------------------------------------------------------

TEST_F(ConditionTest, TheReferencedBySetTracesTheNodesStillAlive)
{
    CCondition* target = Condition(kinds::kAnd, 0, "Target");
    CCondition* first = Condition(kinds::kAnd, 1, "First");
    CCondition* second = Condition(kinds::kAnd, 2, "Second");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CConditionTerm* one = ReferenceTerm(first, 0);
    CConditionTerm* two = ReferenceTerm(second, 0);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);

    // The set is filled by hand here, so the test controls exactly which nodes are in it.
    target->AddToReferencedBy(one);
    target->AddToReferencedBy(two);
    target->AddToReferencedBy(one); // a set: once only
    EXPECT_EQ(target->GetReferencedBy().size(), 2u);

    // Both paths are copied while the terms exist. `two` is deleted below and can no longer be
    // asked for its path then.
    const std::string firstPath = one->GetAddressPath();
    const std::string secondPath = two->GetAddressPath();
    CaptureLog();
    target->TraceRefBy();
    EXPECT_EQ(LinesContaining("**** RefBy ***** " + target->GetAddressPath() + " *****").size(), 1u);
    EXPECT_EQ(LinesContaining("                            RefBy - " + firstPath).size(), 1u);
    EXPECT_EQ(LinesContaining("                            RefBy - " + secondPath).size(), 1u);

    // A referring node deleted since: reported and left out.
    ASSERT_TRUE(second->DeleteChildByID(two->GetID(), 0));
    CaptureLog();
    target->TraceRefBy();
    EXPECT_EQ(LinesContaining("RefBy - " + firstPath).size(), 1u);
    EXPECT_EQ(LinesContaining("RefBy - " + secondPath).size(), 0u);
    // The entry whose node is gone raises one assert; the trace goes on and still lists the first
    // term.
    EXPECT_EQ(AssertsNaming("Condition"), 1u);

    target->ClearReferencedBy();
    EXPECT_TRUE(target->GetReferencedBy().empty());
}

// One term of each sort: a time range, an analogue, a switch and a reference. Analogue and switch
// make up the two input terms; the reference is counted separately.
TEST_F(ConditionTest, TermQueriesSortTheTermsByKind)
{
    CCondition* condition = Condition(kinds::kAnd, 0);
    CCondition* other = Condition(kinds::kAnd, 1);
    ASSERT_NE(condition, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(bed->AddTerm(condition, kinds::kTimeRange, 0), nullptr);
    ASSERT_NE(bed->AddTerm(condition, kinds::kAnalogue, 1), nullptr);
    ASSERT_NE(bed->AddTerm(condition, kinds::kSwitch, 2), nullptr);
    ReferenceTerm(condition, 1);

    EXPECT_EQ(condition->GetTerms().size(), 4u);
    EXPECT_EQ(condition->GetInputTerms().size(), 2u);
    ASSERT_EQ(condition->GetConditionRefTerms().size(), 1u);
    EXPECT_TRUE(condition->HasConditionRefTerm());
    // The argument is the id of the condition referred to. 1 is `other`; 0 is the condition
    // itself, which nothing refers to.
    EXPECT_TRUE(condition->HasConditionRefTermTo(1));
    EXPECT_FALSE(condition->HasConditionRefTermTo(0));
    EXPECT_FALSE(other->HasConditionRefTerm());
}

// Terms that go by time or date, and references, do not count as inputs; the other kinds in the
// table do.
TEST_F(ConditionTest, TheInputTermTestKnowsTheTermsThatNeedARoutersInputs)
{
    const std::pair<uint32_t, bool> cases[] = {
        {kinds::kTimeRange, false}, {kinds::kDaysOfWeek, false}, {kinds::kDayAndMonth, false},
        {kinds::kAnnualDateRange, false}, {kinds::kDateRange, false}, {kinds::kAnalogue, true},
        {kinds::kSwitch, true}, {kinds::kConditionRef, false}, {kinds::kLastScene, true},
        {kinds::kLightLevel, true},
    };
    uint32_t id = 0;
    for (const auto& [kind, input] : cases) {
        CCondition* condition = Condition(kinds::kAnd, id++);
        ASSERT_NE(condition, nullptr);
        EXPECT_FALSE(condition->HasInputTerm());
        // A time range always comes first, so the term under test is the second one. The query has
        // to look past a first term that is no input.
        ASSERT_NE(bed->AddTerm(condition, kinds::kTimeRange, 0), nullptr);
        ASSERT_NE(bed->AddTerm(condition, kind, 1), nullptr);
        EXPECT_EQ(condition->HasInputTerm(), input) << "term kind " << kind;
    }
}

// The reference number is the term count after the insertion and starts at 1, the id starts at 0:
// the first term has number 1 and id 0, the third 3 and 2.
TEST_F(ConditionTest, InsertedTermsAreNumberedByTheirCount)
{
    CCondition* condition = Condition(kinds::kAnd, 0);
    ASSERT_NE(condition, nullptr);
    for (uint32_t n = 1; n <= 3; ++n) {
        CXNode* term = condition->InsertNodeAtAvailableAddress(CProductId(kinds::kSwitch), "");
        ASSERT_NE(term, nullptr);
        EXPECT_EQ(term->GetRefNumber(), n);
        EXPECT_EQ(term->GetID(), n - 1);
    }
    // The changed mask has one bit per field, at the position of the field number.
    EXPECT_NE(condition->GetNodeData()->GetChangedMask() & (1u << CCondition::kLegacyWordField), 0);
}

TEST_F(ConditionTest, AConditionIsNeverMissingAndRefusesRecursiveRequests)
{
    CCondition* condition = Condition(kinds::kAnd, 0);
    ASSERT_NE(condition, nullptr);
    CaptureLog();
    // Both bits go in with one call to show that only 0x4 is filtered out, with a log line, while
    // 0x8 is still stored.
    condition->SetNodeStatus(0x4 | 0x8, 0);
    EXPECT_EQ(condition->GetNodeStatus() & 0x4, 0u);
    EXPECT_NE(condition->GetNodeStatus() & 0x8, 0u);
    EXPECT_EQ(LinesContaining("CCondition::SetNodeStatus - Missing").size(), 1u);

    EXPECT_FALSE(condition->SendToMe(82, 0, CXNode::kNoDataWord, 1));
    EXPECT_FALSE(condition->SendToMe(91, 0, CXNode::kNoDataWord, 1));
    EXPECT_TRUE(condition->IsHandledCommand(0x2000));
    EXPECT_FALSE(condition->IsHandledCommand(0x4));
}

// Compares the settings of the terms pair by pair. What an input currently reads plays no part, so
// on against off is still equal.
TEST_F(ConditionTest, ConfigurationsAreEqualTermByTerm)
{
    CCondition* a = Condition(kinds::kAnd, 0);
    CCondition* b = Condition(kinds::kAnd, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    CConditionTerm* inA = SwitchTerm(a, true);
    CConditionTerm* inB = SwitchTerm(b, false); // the heard value is no configuration
    ASSERT_NE(inA, nullptr);
    ASSERT_NE(inB, nullptr);
    inA->SetInputSource(4, false);
    inB->SetInputSource(4, false);
    EXPECT_TRUE(a->IsConfigurationEqual(b));

    inB->SetInputSource(5, false);
    EXPECT_FALSE(a->IsConfigurationEqual(b));
    // Puts the source back, so that the extra term added next is the only difference left.
    inB->SetInputSource(4, false);
    SwitchTerm(b, true);
    EXPECT_FALSE(a->IsConfigurationEqual(b));
    // Asked from both sides, because a comparison that went through only one condition's own terms
    // would miss a surplus term in the other.
    EXPECT_FALSE(b->IsConfigurationEqual(a));
}

TEST_F(ConditionTest, TheLatestTimestampCoversTheTerms)
{
    CCondition* condition = Condition(kinds::kAnd, 0);
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->GetEarliestTimestamp(), 0u);
    CConditionTerm* first = SwitchTerm(condition, true);
    CConditionTerm* second = SwitchTerm(condition, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The condition's own stamp is the lowest and the first term's the highest. The expected 300
    // can thus come neither from the condition itself nor from simply taking the last term.
    condition->UpdateTimeStamp(100);
    first->UpdateTimeStamp(300);
    second->UpdateTimeStamp(200);
    EXPECT_EQ(condition->GetLatestTimestamp(), 300u);
    EXPECT_EQ(condition->GetEarliestTimestamp(), 300u);
}

// A version 4.2x bracket: only its field 2 word.
class LegacyBracket : public C42xNode {
public:
    // Takes the bytes by value and moves them in, so the record keeps its own copy for as long as
    // it lives.
    explicit LegacyBracket(std::vector<uint8_t> field2) : m_field2(std::move(field2)) {}
    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return 0; }
    const C42xNode* GetChild(uint16_t /*index*/) const override { return nullptr; }
    // Any field other than 2 has length 0, which marks it as absent.
    uint16_t GetFieldLength(unsigned n) const override { return n == 2 ? static_cast<uint16_t>(m_field2.size()) : 0; }
    // Copies the bytes first to last, both included, so `out` needs room for last - first + 1 of
    // them. A range that is reversed or reaches past the end is refused as a whole and leaves
    // `out` untouched: of a two-byte field, 0 to 3 gives false and not two bytes.
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override
    {
        if (n != 2 || last >= m_field2.size() || first > last)
            return false;
        std::copy(m_field2.begin() + first, m_field2.begin() + last + 1, out);
        return true;
    }
    bool GetProductNumber(uint8_t (&/*bcd*/)[8]) const override { return false; }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return 0; }

private:
    std::vector<uint8_t> m_field2;
};

TEST_F(ConditionTest, ConversionKeepsTheLegacyWordInField3)
{
    CCondition* converted = Condition(kinds::kAnd, 0);
    CCondition* tooShort = Condition(kinds::kAnd, 1);
    ASSERT_NE(converted, nullptr);
    ASSERT_NE(tooShort, nullptr);
    const uint8_t* before = tooShort->GetFieldPointer(CCondition::kLegacyWordField);
    ASSERT_NE(before, nullptr);
    // The four bytes are copied because the pointer leads into the node's own field, which the
    // conversion could overwrite.
    const std::vector<uint8_t> untouched(before, before + 4);

    // One byte longer than the word: the first four are taken over in order and 0x9A is left out.
    LegacyBracket legacy({0x12, 0x34, 0x56, 0x78, 0x9A});
    converted->ConvertFromV4(&legacy);
    const uint8_t* word = converted->GetFieldPointer(CCondition::kLegacyWordField);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(word, word + 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));

    // Two bytes cannot fill the word, so the field must keep its former content rather than be
    // filled in part.
    LegacyBracket shortRecord({0x12, 0x34});
    tooShort->ConvertFromV4(&shortRecord);
    const uint8_t* after = tooShort->GetFieldPointer(CCondition::kLegacyWordField);
    EXPECT_EQ(std::vector<uint8_t>(after, after + 4), untouched);
}

// On a design condition the sync resets the group of the input term to 0. The time range term
// beside it has no group set and must not cause an assert.
TEST_F(ConditionTest, SyncingADesignConditionReleasesItsTermsGroups)
{
    CCondition* condition = Condition(kinds::kOr, 0);
    ASSERT_NE(condition, nullptr);
    ASSERT_TRUE(condition->HasFlag(CXNode::Design));
    CConditionTerm* input = SwitchTerm(condition, true);
    CConditionTerm* dated = bed->AddTerm(condition, kinds::kTimeRange, 1);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(dated, nullptr);
    input->SetGroup(6, false);
    // Confirms the starting value, so that the 0 found later is known to come from the sync.
    ASSERT_EQ(input->GetGroup(), 6u);

    condition->SyncToRouter();
    EXPECT_EQ(input->GetGroup(), 0u);
    EXPECT_EQ(AssertsNaming("Condition"), 0u);

    // A router's copy is not synced from here.
    condition->SetFlag(CXNode::Design, false);
    // The group is set again because the first sync cleared it; finding 6 unchanged shows that the
    // refused call did nothing.
    input->SetGroup(6, false);
    EXPECT_FALSE(condition->SyncToRouter());
    EXPECT_EQ(input->GetGroup(), 6u);
    // The log was not restarted after the count of 0 above, so this one assert belongs to the
    // refused sync.
    EXPECT_EQ(AssertsNaming("Condition"), 1u);
}

TEST_F(ConditionTest, AConditionNeedsCreationWhenTheMatchedContainerLacksIt)
{
    CCondition* condition = Condition(kinds::kAnd, 0);
    ASSERT_NE(condition, nullptr);
    SwitchTerm(condition, true);
    // Neither the container nor the condition is matched with a router's.
    EXPECT_FALSE(condition->NeedsCreate());

    // Plays the router's container. It starts out empty, so once the two containers are matched
    // the condition is missing on that side.
    CConditions live(CProductId(CConditions::kKind), CConditions::kAddress, nullptr);
    ASSERT_TRUE(bed->conditions->SetMatchedNode(&live));
    EXPECT_TRUE(condition->NeedsCreate());
    // Same kind and same id 0 as the condition, which is what lets it be recognised in the other
    // container without being matched.
    std::unique_ptr<CXNode> twin(GetNodeFactory().CreateNode(CProductId(kinds::kAnd), 0, false));
    ASSERT_NE(dynamic_cast<CCondition*>(twin.get()), nullptr);
    ASSERT_TRUE(live.AddSubNode(twin.get()));
    // The container has taken the node over, so the smart pointer must let go or it would be
    // deleted twice. Releasing only after the check leaves the node owned here if adding it fails.
    twin.release();
    // The router has it, only not matched yet.
    EXPECT_FALSE(condition->NeedsCreate());
    // `live` is a local and is gone before TearDown destroys the bed, so the bed must not keep
    // pointing to it.
    bed->conditions->SetMatchedNode(nullptr);
}

} // namespace
