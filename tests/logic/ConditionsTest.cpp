// The condition container: evaluation of references and its depth limit, the
// circle search, input values and light levels from messages, numbering with
// the master copy, deletion with the removal of references, the input
// mismatch checks, the limits and the lookups.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "logic/XEvent.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/ProcessGlobals.h"
#include "foundation/CSLockGuard.h"
#include "system/RootServices.h"
#include "model/NodeLayout.h"
#include "model/WfmAction.h"
#include "system/XDomain.h"
#include "system/SysXRoot.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"

namespace {

using conditionstest::ConditionsBed;
namespace kinds = conditionstest;

// The same warning marks a real circle and a straight chain that is merely too deep, so the tests
// below count its lines in both situations.
constexpr const char* kCircleText =
    "You have circular conditions configured!  Check your programming to ensure the desired outcome.";
// The value is 43200 seconds. The conditions evaluated in these tests hold reference terms or no
// terms, so the hour does not influence an answer.
constexpr uint32_t kNoon = 12 * 3600; // 1 January 1970, 12:00

// An AND condition at the id whose only term refers to the target.
CCondition* AddReferringCondition(ConditionsBed& bed, uint32_t id, uint32_t target, const std::string& name)
{
    // Gives null when the condition or its term cannot be made, so callers assert on the result
    // before they build on it.
    CCondition* condition = bed.AddCondition(kinds::kAnd, id, name);
    if (condition == nullptr)
        return nullptr;
    CConditionTerm* term = bed.AddTerm(condition, kinds::kConditionRef, 0);
    if (term == nullptr)
        return nullptr;
    // The target need not exist yet: the circle test points A at id 1 before a condition with that
    // id is added.
    term->SetConditionRef(target, false);
    return condition;
}

// The reference is either a condition's id, counted from 0, or one of the reserved values for
// "always" and "never". It goes through EvaluateCondition, the entry that resolves both sorts.
uint32_t Evaluate(const ConditionsBed& bed, uint32_t reference)
{
    return bed.conditions->EvaluateCondition(reference, kNoon, 0, 0);
}

// The log is captured from before the bed is built.
struct LogFromStart {
    LogFromStart() { CaptureLog(); }
};

class ConditionsTest : public ::testing::Test {
protected:
    // Members are constructed in the order of their declaration, so the log must stay above the
    // bed. With the two swapped, lines written while the bed is built would come before the
    // capture.
    LogFromStart log;
    ConditionsBed bed;
};

// ---- Evaluation ------------------------------------------------------------------------------

TEST_F(ConditionsTest, ReservedAndMissingReferencesAnswerWithoutACondition)
{
    CaptureLog();
    EXPECT_EQ(Evaluate(bed, CXNode::kConditionAlways), 1u);
    EXPECT_EQ(Evaluate(bed, CXNode::kConditionNever), 0u);
    EXPECT_TRUE(LinesContaining("Cannot Find Condition").empty());

    // A reference to a condition that does not exist is met; the log names it as people count.
    EXPECT_EQ(Evaluate(bed, 41), 1u);
    // Ids count from 0 and the log counts from 1, so the missing id 41 is reported as 42.
    EXPECT_EQ(LinesContaining("Cannot Find Condition 42").size(), 1u);
}

TEST_F(ConditionsTest, AConditionAnswersByItsTermsThroughTheModelEntry)
{
    // Without terms OR and AND are met, NOR is not.
    ASSERT_NE(bed.AddCondition(kinds::kOr, 1), nullptr);
    ASSERT_NE(bed.AddCondition(kinds::kAnd, 2), nullptr);
    // AND of a reference to "never" is not met; NAND of it is.
    CCondition* never = AddReferringCondition(bed, 3, CXNode::kConditionNever, "never");
    ASSERT_NE(never, nullptr);
    CCondition* notNever = bed.AddCondition(kinds::kNand, 4);
    ASSERT_NE(notNever, nullptr);
    bed.AddTerm(notNever, kinds::kConditionRef, 0)->SetConditionRef(3, false);

    // With no terms there is nothing to be met: the empty OR and AND give 1, and NOR as the
    // negation of OR gives 0.
    ASSERT_NE(bed.AddCondition(kinds::kNor, 5), nullptr);
    EXPECT_EQ(Evaluate(bed, 1), 1u);
    EXPECT_EQ(Evaluate(bed, 2), 1u);
    EXPECT_EQ(Evaluate(bed, 5), 0u);
    // Condition 3 is AND(never) = 0. Condition 4 is NAND(condition 3), which turns that 0 into 1,
    // so the pair also shows that a nested result is passed up before it is negated.
    EXPECT_EQ(Evaluate(bed, 3), 0u);
    EXPECT_EQ(Evaluate(bed, 4), 1u);
    // IsBracketLogicMet itself answers the same.
    EXPECT_EQ(bed.conditions->IsBracketLogicMet(kNoon, 4, 1, false), 1u);
}

TEST_F(ConditionsTest, ACircleThroughTwoOthersAnswersNotMetLogsOnceAndIsFoundByTheSearch)
{
    // The ids form the ring 0, 1, 2 and back to 0. No condition refers to itself, so only
    // following the references across all three reveals the circle.
    ASSERT_NE(AddReferringCondition(bed, 0, 1, "A"), nullptr);
    ASSERT_NE(AddReferringCondition(bed, 1, 2, "B"), nullptr);
    ASSERT_NE(AddReferringCondition(bed, 2, 0, "C"), nullptr);

    CaptureLog();
    // Evaluation does not need the search to get out of the ring: the depth limit ends it with
    // "not met", and the AND on each level hands that 0 up to the caller.
    EXPECT_EQ(Evaluate(bed, 0), 0u);
    EXPECT_EQ(LinesContaining(kCircleText).size(), 1u);

    std::vector<std::vector<CCondition*>> paths;
    bed.conditions->StartCCSearch(paths);
    ASSERT_EQ(paths.size(), 1u);
    // The path names each member once, in the order of the references, and does not repeat A at
    // the end to close the ring.
    EXPECT_EQ(bed.conditions->CreateCCPathString(paths[0]), "A --> B --> C");
    // The marks of one search do not stay for the next.
    for (CCondition* condition : bed.conditions->GetConditions())
        EXPECT_FALSE(condition->IsVisited());
    // The list is emptied so that the count after the second search is that search's own result. A
    // mark left on a condition by the first search could make the second one skip the circle.
    paths.clear();
    bed.conditions->StartCCSearch(paths);
    EXPECT_EQ(paths.size(), 1u);

    // The root's diagnostics find the same circle and write the same path.
    const CSysXRoot::DiagnosticsServices& root = CSysXRoot::GetDiagnosticsServices();
    ASSERT_NE(root.findCircularReferences, nullptr);
    ASSERT_NE(root.circularPathText, nullptr);
    // The root's services work on plain nodes instead of conditions, hence the second list type
    // for what must be the same path.
    std::vector<std::vector<CXNode*>> nodes;
    root.findCircularReferences(bed.conditions, nodes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(root.circularPathText(bed.conditions, nodes[0]), "A --> B --> C");
}

TEST_F(ConditionsTest, ACircleReachedByManyPathsIsEvaluatedOncePerDepth)
{
    // A = OR(B, C), B = OR(A), C = OR(A): every visit of A doubles the paths.
    // The answer is the one of the plain nesting; the work stays small.
    CCondition* a = bed.AddCondition(kinds::kOr, 0, "A");
    // Both terms of A lead back to A through a different condition, so the two branches never
    // bring in an answer from outside the circle.
    ASSERT_NE(a, nullptr);
    bed.AddTerm(a, kinds::kConditionRef, 0)->SetConditionRef(1, false);
    bed.AddTerm(a, kinds::kConditionRef, 1)->SetConditionRef(2, false);
    for (uint32_t id : {1u, 2u}) {
        CCondition* other = bed.AddCondition(kinds::kOr, id);
        ASSERT_NE(other, nullptr);
        bed.AddTerm(other, kinds::kConditionRef, 0)->SetConditionRef(0, false);
    }
    CaptureLog();
    // An OR over nothing but the "not met" of the depth limit stays 0. A stands on every second
    // level, so ten levels pass it five times, and two branches at each pass make 2 to the power
    // of 5 = 32 ends.
    EXPECT_EQ(Evaluate(bed, 0), 0u);
    // Without sharing the results, 32 innermost steps would each log.
    EXPECT_LE(LinesContaining(kCircleText).size(), 2u);
    // The lower bound is needed beside the upper one: without it the test would also pass if the
    // limit were never reached or never logged.
    EXPECT_GE(LinesContaining(kCircleText).size(), 1u);
}

TEST_F(ConditionsTest, NestingStopsAtTheDepthLimit)
{
    // A chain of references ending in an AND without terms (met).
    struct Case {
        // Number of referring conditions. They take the ids 0 to links - 1 and the end takes the
        // id equal to links, so 9 links make a chain of 10 conditions.
        uint32_t links;
        uint32_t expected;
    };
    // The first two cases sit on either side of the limit: 10 nested conditions are still
    // evaluated, while the eleventh is answered with "not met". The end itself is met, so a 0 can
    // only come from the limit.
    for (const Case& c : {Case{9, 1}, Case{10, 0}, Case{12, 0}}) {
        // The ids start at 0 again in each round, so each chain needs a container of its own.
        ConditionsBed chain;
        for (uint32_t id = 0; id < c.links; ++id)
            ASSERT_NE(AddReferringCondition(chain, id, id + 1, "link"), nullptr);
        // The last link already refers to this id. Without the condition the reference would be
        // missing, and a missing reference counts as met, which would hide the difference between
        // an evaluated end and an absent one.
        ASSERT_NE(chain.AddCondition(kinds::kAnd, c.links, "end"), nullptr);
        // The capture starts afresh in each round. The round with 10 links leaves one warning
        // behind, and the round with 12 links again expects exactly one.
        CaptureLog();
        EXPECT_EQ(Evaluate(chain, 0), c.expected) << c.links << " links";
        EXPECT_EQ(LinesContaining(kCircleText).size(), c.expected == 0 ? 1u : 0u) << c.links << " links";
    }
}

// ---- Input values and light levels -----------------------------------------------------------

WfmAction InputAction(uint16_t source, uint16_t value)
{
    // The scene word carries group 5, and the polled part carries the input's number and its
    // value. A term has to agree with both group and number to take the value.
    WfmAction record;
    record.SetScene(BigSceneType(5, 0, 1, 1).Word());
    record.SetPolled(source, value);
    return record;
}

// Has the same group as the input record but the command of a light sensor result, and it carries
// a bare value without an input number. Light-level terms are therefore matched by group alone.
WfmAction LightSensorAction(uint16_t value)
{
    WfmAction record;
    record.SetScene(BigSceneType(5, 0, 0, CConditions::kActionLightSensorResult).Word());
    record.SetValue(value);
    return record;
}

TEST_F(ConditionsTest, InputMessagesFeedTheAnalogueAndSwitchTermsOfTheirGroupAndSource)
{
    CCondition* condition = bed.AddCondition(kinds::kAnd, 0);
    ASSERT_NE(condition, nullptr);
    CConditionTerm* analogue = bed.AddTerm(condition, kinds::kAnalogue, 0);
    CConditionTerm* sw = bed.AddTerm(condition, kinds::kSwitch, 1);
    CConditionTerm* otherSource = bed.AddTerm(condition, kinds::kAnalogue, 2);
    CConditionTerm* otherGroup = bed.AddTerm(condition, kinds::kSwitch, 3);
    ASSERT_TRUE(analogue && sw && otherSource && otherGroup);
    // Three terms start out with the same group and source. The fourth and the change after the
    // loop then make each outsider differ in exactly one of the two, so a check that ignores
    // either one is noticed.
    for (CConditionTerm* term : {analogue, sw, otherSource}) {
        term->SetGroup(5, false);
        term->SetInputSource(3, false);
    }
    otherSource->SetInputSource(4, false);
    otherGroup->SetGroup(6, false);
    otherGroup->SetInputSource(3, false);

    bed.DeliverAction(InputAction(3, 77), 5);
    EXPECT_EQ(analogue->GetCurrentInputValue(), 77);
    EXPECT_EQ(sw->GetCurrentInputValue(), 77);
    EXPECT_EQ(otherSource->GetCurrentInputValue(), CConditionTerm::kUnknownValue);
    EXPECT_EQ(otherGroup->GetCurrentInputValue(), CConditionTerm::kUnknownValue);

    // Source 0 is no input.
    analogue->SetInputSource(0, false);
    // The term now has source 0 as well, so a plain comparison would match and store 12. The old
    // 77 shows that 0 is excluded before the comparison.
    bed.DeliverAction(InputAction(0, 12), 5);
    EXPECT_EQ(analogue->GetCurrentInputValue(), 77);
    // Neither is a message of another command.
    analogue->SetInputSource(3, false);
    const WfmAction record = InputAction(3, 13);
    // The record itself fits the term, with group 5 and source 3. Only the command it is delivered
    // under can keep the 13 out.
    bed.Deliver(record.Bytes(), WfmAction::kSize, 5, 0);
    EXPECT_EQ(analogue->GetCurrentInputValue(), 77);
}

TEST_F(ConditionsTest, LightSensorResultsBecomeLevelsOfTheLightLevelTermsOfTheGroup)
{
    struct Case {
        uint16_t value;
        uint16_t level;
    };
    uint32_t id = 0;
    // The level is value * 200 / 254, rounded down and kept in one byte. 127 gives 100, and 255
    // gives 51000 / 254 = 200. 508 gives 400, of which the byte keeps 400 - 256 = 144.
    for (const Case& c : {Case{127, 100}, Case{254, 200}, Case{255, 200}, Case{0, 0}, Case{508, 144}}) {
        CCondition* condition = bed.AddCondition(kinds::kAnd, id++);
        ASSERT_NE(condition, nullptr);
        CConditionTerm* term = bed.AddTerm(condition, kinds::kLightLevel, 0);
        ASSERT_NE(term, nullptr);
        term->SetGroup(5, false);
        bed.DeliverAction(LightSensorAction(c.value), 5);
        EXPECT_EQ(term->GetCurrentInputValue(), c.level) << "value " << c.value;
        // The condition is removed with its term once the round is over, so the next reading meets
        // only the term of its own round. The term pointer must not be used after this.
        bed.conditions->DeleteChildUsingIndex(condition->GetID(), 0);
    }
    // Another group's reading leaves the term alone.
    CCondition* condition = bed.AddCondition(kinds::kAnd, 20);
    CConditionTerm* term = bed.AddTerm(condition, kinds::kLightLevel, 0);
    ASSERT_NE(term, nullptr);
    term->SetGroup(5, false);
    bed.DeliverAction(LightSensorAction(127), 6);
    EXPECT_EQ(term->GetCurrentInputValue(), CConditionTerm::kUnknownValue);
}

TEST_F(ConditionsTest, AfterCachingTheLightLevelTermsAskForTheirData)
{
    CConditions::InstallEvaluator();
    CCondition* condition = bed.AddCondition(kinds::kAnd, 0);
    ASSERT_NE(condition, nullptr);
    CConditionTerm* light = bed.AddTerm(condition, kinds::kLightLevel, 0);
    CConditionTerm* analogue = bed.AddTerm(condition, kinds::kAnalogue, 1);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(analogue, nullptr);
    // Data is asked only of nodes that stand for hardware.
    light->SetFlag(CXNode::Discovered, true);
    // Both terms get the flag, so the analogue term's absence from the queue can only be due to
    // its kind and not to a missing flag.
    analogue->SetFlag(CXNode::Discovered, true);
    ProcessGlobals& globals = GetProcessGlobals();
    // The queue belongs to the whole process and may already hold requests, so the test compares
    // with the count before the call and not with a fixed number.
    const size_t before = globals.CacheRequestQueue.Count();
    ASSERT_NE(GetRootGroupServices().requestLightLevelTermData, nullptr);
    GetRootGroupServices().requestLightLevelTermData(bed.conditions);
    EXPECT_EQ(globals.CacheRequestQueue.Count(), before + 1) << "the light-level term alone";
    // The shared queue is changed under its lock. It is emptied so that the request for a term of
    // this bed does not outlast the test.
    CCSLockGuard guard(&globals.m_csToBeCached, "ConditionsTest");
    globals.CacheRequestQueue.Clear();
}

// ---- Numbering and the master copy ----------------------------------------------------------

TEST_F(ConditionsTest, InsertedConditionsAreNumberedByTheChildCount)
{
    CXNode* first = bed.conditions->InsertNodeAtAvailableAddress(CProductId(kinds::kAnd), "first");
    CXNode* second = bed.conditions->InsertNodeAtAvailableAddress(CProductId(kinds::kOr), "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->GetID(), second->GetID());
    // The number is the child count right after the insertion: 1 for the first condition and 2 for
    // the second. It is independent of the id.
    EXPECT_EQ(first->GetRefNumber(), 1u);
    EXPECT_EQ(second->GetRefNumber(), 2u);
    // Deleting one does not renumber the other.
    ASSERT_TRUE(bed.conditions->DeleteChildUsingIndex(first->GetID(), 0));
    // One child is left but its number is still 2, so the number is stored at insertion and not
    // worked out from the present count.
    EXPECT_EQ(second->GetRefNumber(), 2u);
}

TEST_F(ConditionsTest, AConditionOfARemoteRouterIsCopiedIntoTheMasterContainer)
{
    auto* remote = bed.tree.Add(static_cast<CXParent*>(bed.tree.root),
                                std::make_unique<CXDomain>(CProductId(standin::kRouterKind), 0xA80115, nullptr));
    auto* remoteConditions = bed.tree.Add(
        remote, std::make_unique<CConditions>(CProductId(CConditions::kKind), CConditions::kAddress, nullptr));
    // With the design flag off this container stands for the live side, and the bed's own
    // container acts as the master that receives the copies.
    remoteConditions->SetFlag(CXNode::Design, false);

    // Nothing is inserted into the master directly. The child with id 4 found there next can only
    // come from this insertion into the remote container.
    CXNode* made = remoteConditions->InsertNodeAtAddress(4, CProductId(kinds::kAnd), "remote");
    ASSERT_NE(made, nullptr);
    CXNode* copy = bed.conditions->GetChild(4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(made->GetRefNumber(), 1u);
    EXPECT_EQ(copy->GetRefNumber(), 1u);

    // The master already holds a condition at the id: no copy, number 0.
    ASSERT_NE(bed.AddCondition(kinds::kAnd, 6, "local"), nullptr);
    CXNode* clash = remoteConditions->InsertNodeAtAddress(6, CProductId(kinds::kAnd), "clash");
    ASSERT_NE(clash, nullptr);
    // The insertion into the remote container still succeeds. Number 0 marks a condition that got
    // no counterpart in the master, since real numbers start at 1, and the master's own condition
    // keeps its name.
    EXPECT_EQ(clash->GetRefNumber(), 0u);
    EXPECT_EQ(bed.conditions->GetChild(6)->GetName(), "local");
}

// ---- Deletion --------------------------------------------------------------------------------

TEST_F(ConditionsTest, DeletingAConditionRemovesEveryReferenceToIt)
{
    ASSERT_NE(bed.AddCondition(kinds::kNor, 3, "target"), nullptr);
    CCondition* referring = AddReferringCondition(bed, 4, 3, "referring");
    ASSERT_NE(referring, nullptr);
    // A routing entry holds a condition reference of its own, outside the container, so the
    // deletion has to reach it as well as the terms.
    CXEvent* entry = bed.AddRoutingEntry(8, 3);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->GetConditionRef(), 3u);
    CConditionTerm* term = referring->GetConditionRefTerms().at(0);
    ASSERT_EQ(term->GetConditionRef(), 3u);
    // This answer before the deletion is the baseline: the target must be "not met" for the change
    // to 1 at the end to prove anything.
    ASSERT_EQ(Evaluate(bed, 4), 0u); // NOR without terms is not met

    // The second argument is the reason for the deletion. With 6 the references are cleared as
    // well; the next test passes 0 and they stay.
    ASSERT_TRUE(bed.conditions->DeleteChildByID(3, 6));
    EXPECT_EQ(bed.conditions->GetChild(3), nullptr);
    // The stored word is checked as well as the getter, so a getter that merely hides a dangling
    // id would not be enough.
    EXPECT_EQ(term->GetRecordWord(2), CXNode::kConditionAlways);
    EXPECT_EQ(term->GetConditionRef(), CXNode::kConditionAlways);
    EXPECT_EQ(entry->GetConditionRef(), CXNode::kConditionAlways);
    // A cleared reference becomes "always" and not "never", so AND(always) = 1. Deleting a
    // condition can therefore turn the ones that referred to it from not met to met.
    EXPECT_EQ(Evaluate(bed, 4), 1u);
}

TEST_F(ConditionsTest, ADeletionForAnotherReasonLeavesTheReferences)
{
    ASSERT_NE(bed.AddCondition(kinds::kOr, 3), nullptr);
    CCondition* referring = AddReferringCondition(bed, 4, 3, "referring");
    ASSERT_NE(referring, nullptr);
    // The 3 is the condition's id and not a position, as the container has only two children.
    ASSERT_TRUE(bed.conditions->DeleteChildUsingIndex(3, 0));
    // Read from the record directly: the term still names id 3 although that condition is gone.
    EXPECT_EQ(referring->GetConditionRefTerms().at(0)->GetRecordWord(2), 3u);
}

// ---- Input and condition mismatches ----------------------------------------------------------

constexpr NodeLayout kInputLayout = MakeNodeLayout({{0, 24}, {3, 100}, {8, 64}, {10, 4}, {13, 80}, {14, 4}});
// The type and number take the bytes 96 to 99, so field 3 must be at least 100 bytes long. With 92
// bytes it ends before them.
constexpr NodeLayout kShortInputLayout = MakeNodeLayout({{0, 24}, {3, 92}, {8, 64}, {10, 4}, {13, 80}, {14, 4}});

// A control device with one input: its type and number at byte 96 of field 3.
class InputNode : public CXNode {
public:
    // The type and number are written only with the full layout; for a short field both arguments
    // are ignored.
    InputNode(uint32_t id, uint16_t type, uint16_t number, bool shortField = false)
        : CXNode(CProductId(standin::kDeviceKind), id, nullptr)
    {
        if (shortField) {
            // The block's size is a template argument, so the two layouts need separate branches.
            // The node data gets a pointer to its layout, which is why the layouts are constants
            // at file level.
            InitNodeData(std::make_unique<NodeDataWithBlock<kShortInputLayout.ends[15]>>(this, &kShortInputLayout));
        } else {
            InitNodeData(std::make_unique<NodeDataWithBlock<kInputLayout.ends[15]>>(this, &kInputLayout));
            // Index 24 counts words of four bytes, which is byte 96. The number goes into the
            // upper half and the type into the lower: type 9 with number 2 becomes 0x00020009.
            GetNodeData()->SetFieldU32(3, 24, (uint32_t{number} << 16) | type, false);
        }
    }
};

TEST_F(ConditionsTest, TermsThatDoNotFitTheirInputAreReported)
{
    CCondition* condition = bed.AddCondition(kinds::kAnd, 0);
    ASSERT_NE(condition, nullptr);
    // The terms are put in group 0, where the input nodes below are found too, so at first only
    // the input number decides which input a term belongs to.
    auto addTerm = [&](uint32_t kind, uint32_t id, uint32_t source) {
        CConditionTerm* term = bed.AddTerm(condition, kind, id);
        term->SetGroup(0, false);
        term->SetInputSource(source, false);
        return term;
    };
    // Input 1 is a switch (7), input 2 analogue (9), input 3 analogue-only (13).
    CConditionTerm* switchOnSwitch = addTerm(kinds::kSwitch, 0, 1);
    CConditionTerm* analogueOnSwitch = addTerm(kinds::kAnalogue, 1, 1);
    CConditionTerm* analogueOnAnalogue = addTerm(kinds::kAnalogue, 2, 2);
    CConditionTerm* switchOnAnalogue = addTerm(kinds::kSwitch, 3, 2);
    CConditionTerm* analogueOnOnly = addTerm(kinds::kAnalogue, 4, 3);
    CConditionTerm* switchOnOnly = addTerm(kinds::kSwitch, 5, 3);
    // No input has the number 9. It occurs only as the type of input 2, so a lookup that confused
    // type and number would find something here.
    CConditionTerm* noInput = addTerm(kinds::kSwitch, 6, 9);

    // The inputs live on the stack and are handed over as plain pointers; they are not added to
    // the bed's tree.
    InputNode switchInput(1, 7, 1);
    InputNode analogueInput(2, 9, 2);
    InputNode analogueOnlyInput(3, 13, 3);
    const std::vector<CXNode*> inputs = {&switchInput, &analogueInput, &analogueOnlyInput};

    std::vector<std::pair<CXNode*, CXNode*>> mismatches;
    bed.conditions->CheckForInputConditionMismatch(inputs, mismatches);
    // Pairs hold the input first and the term second, and the comparison includes their order. The
    // term without an input is not listed, because a mismatch needs an input to disagree with.
    const std::vector<std::pair<CXNode*, CXNode*>> expected = {
        {&switchInput, analogueOnSwitch}, {&analogueInput, switchOnAnalogue}, {&analogueOnlyInput, switchOnOnly}};
    EXPECT_EQ(mismatches, expected);

    // A term of the wrong kind still has an input: analogueOnSwitch is reported as a mismatch
    // above, yet it passes here. This check looks at group and number only.
    for (CConditionTerm* term : {switchOnSwitch, analogueOnSwitch, analogueOnAnalogue, analogueOnOnly})
        EXPECT_TRUE(bed.conditions->HasCorrespondingInputSourceAndGroup(inputs, term));
    EXPECT_FALSE(bed.conditions->HasCorrespondingInputSourceAndGroup(inputs, noInput));
    EXPECT_FALSE(bed.conditions->HasCorrespondingInputSourceAndGroup(inputs, nullptr));
    // A term of another group has no input.
    switchOnSwitch->SetGroup(4, false);
    EXPECT_FALSE(bed.conditions->HasCorrespondingInputSourceAndGroup(inputs, switchOnSwitch));

    std::vector<CXNode*> without;
    bed.conditions->GetConditionsWithoutInputSource(inputs, without);
    // switchOnSwitch is in the list only because it was moved to group 4 just before. The two
    // mismatched terms are absent, so the two reports do not overlap.
    EXPECT_EQ(without, (std::vector<CXNode*>{switchOnSwitch, noInput}));
}

TEST_F(ConditionsTest, AnInputWithAShortFieldFeedsNoTerm)
{
    CCondition* condition = bed.AddCondition(kinds::kAnd, 0);
    CConditionTerm* term = bed.AddTerm(condition, kinds::kSwitch, 0);
    ASSERT_NE(term, nullptr);
    term->SetGroup(0, false);
    term->SetInputSource(1, false);
    InputNode shortInput(1, 0, 0, true);
    // Group and source are set as for a term that finds its input in the test above. The answer
    // must be false because the field has no bytes to read the type and number from.
    EXPECT_FALSE(bed.conditions->HasCorrespondingInputSourceAndGroup({&shortInput}, term));
}

// ---- Limits and lookups ----------------------------------------------------------------------

TEST_F(ConditionsTest, LimitsTypeAndPrefix)
{
    EXPECT_EQ(bed.conditions->GetMaxChildren(), CConditions::kDefaultMaxConditions);
    EXPECT_EQ(bed.conditions->GetAddressRangeEnd(), 0x3FFFFFFEu);
    EXPECT_EQ(bed.conditions->GetAddressPrefix(), "C");
    EXPECT_EQ(bed.conditions->GetLogicKind(), 4u);
    EXPECT_EQ(bed.conditions->GetTypeName(), "Conditions");
    uint32_t value = 0;
    EXPECT_EQ(bed.conditions->GetProperty(6, &value, nullptr, true), 0u);
}

TEST_F(ConditionsTest, TheRandomConditionAndTheConditionAtAnIndex)
{
    // An empty container still gives a usable reference, "always", whereas the lookup by index
    // gives null.
    EXPECT_EQ(bed.conditions->GetRandomCondition(), CXNode::kConditionAlways);
    EXPECT_EQ(bed.conditions->GetConditionAtIndex(0), nullptr);

    CCondition* low = bed.AddCondition(kinds::kAnd, 0);
    CCondition* high = bed.AddCondition(kinds::kOr, 7);
    ASSERT_TRUE(low && high);
    // The choice is random, so the test only demands that a result belongs to the permitted set,
    // not that each member turns up. The permitted values are ids, hence 7 and not the position 1.
    for (int i = 0; i < 20; ++i) {
        const uint32_t address = bed.conditions->GetRandomCondition();
        EXPECT_TRUE(address == CXNode::kConditionAlways || address == 0 || address == 7) << address;
    }
    // Sorted by id.
    EXPECT_EQ(bed.conditions->GetConditionAtIndex(0), low);
    // Position and id differ here: the condition at index 1 has the id 7, and index 2 is already
    // past the end.
    EXPECT_EQ(bed.conditions->GetConditionAtIndex(1), high);
    EXPECT_EQ(bed.conditions->GetConditionAtIndex(2), nullptr);
}

TEST_F(ConditionsTest, TheReferenceTraceStartsFromEmptyReferencedBySetsAndNamesTheContainer)
{
    // The trace lines counted at the end of this test are detail output of the conditions, so that
    // class and level are opened first.
    LetThrough(DF_CONDITIONS, DL_DETAIL);
    CCondition* target = bed.AddCondition(kinds::kOr, 3, "target");
    ASSERT_NE(target, nullptr);
    // A stale entry of an earlier trace goes.
    CCondition* stale = bed.AddCondition(kinds::kOr, 5, "stale");
    // The entry is put in by hand and no term backs it. Since nothing really refers to the target,
    // the set must be empty after the trace has rebuilt it.
    target->AddToReferencedBy(stale);
    bed.conditions->TraceRefBy();
    EXPECT_TRUE(target->GetReferencedBy().empty());
    EXPECT_EQ(LinesContaining("Start RefBy ***** Conditions *****").size(), 1u);
    EXPECT_EQ(LinesContaining("End RefBy ***** Conditions *****").size(), 1u);
}

} // namespace

namespace {

// ---- Upload ----------------------------------------------------------------------------------

TEST_F(ConditionsTest, AnUploadMergesIdenticalNewConditionsAndRedirectsTheirReferences)
{
    // The live container of a router: two identical conditions and one that refers to the second.
    auto* router = bed.tree.Add(static_cast<CXParent*>(bed.tree.root),
                                std::make_unique<CXDomain>(CProductId(standin::kRouterKind), 0xA80116, nullptr));
    auto* live = bed.tree.Add(
        router, std::make_unique<CConditions>(CProductId(CConditions::kKind), CConditions::kAddress, nullptr));
    live->SetFlag(CXNode::Design, false);
    // Makes a live condition with a single day term, so two calls with the same mask differ in
    // nothing but the id.
    auto addLive = [&](uint32_t id, uint32_t dayMask) {
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kinds::kAnd), id, false));
        auto* condition = dynamic_cast<CCondition*>(node.get());
        EXPECT_TRUE(condition != nullptr && live->AddSubNode(condition));
        // The pointer is released only after AddSubNode has accepted the node, from when on the
        // container owns it. Without the release the node would be deleted twice.
        node.release();
        std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(CProductId(kinds::kDaysOfWeek), 0, false));
        auto* term = dynamic_cast<CConditionTerm*>(made.get());
        // The defaults are set before the mask, so that they cannot overwrite it.
        term->SetDefaults(0);
        term->SetDayMask(dayMask, false);
        EXPECT_TRUE(condition->AddSubNode(term));
        made.release();
        return condition;
    };
    addLive(10, 0x3E);
    addLive(11, 0x3E);
    // The masks 0x3E and 0x41 have no bit in common. This condition has the same kind and number
    // of terms as the other two, so merging must compare what the terms contain.
    addLive(13, 0x41);
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kinds::kAnd), 12, false));
    auto* referring = dynamic_cast<CCondition*>(node.get());
    ASSERT_TRUE(referring != nullptr && live->AddSubNode(referring));
    node.release();
    std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(CProductId(kinds::kConditionRef), 0, false));
    auto* reference = dynamic_cast<CConditionTerm*>(made.get());
    ASSERT_TRUE(reference != nullptr && referring->AddSubNode(reference));
    made.release();
    // Refers to 11, the later one of the identical pair, because that is the one to disappear. A
    // reference to 10 would come out right even without redirection.
    reference->SetConditionRef(11, false);

    // The upload takes its source from the matched node, so the pairing has to come first.
    ASSERT_TRUE(bed.conditions->SetMatchedNode(live));
    bed.conditions->Upload(CConditions::kUploadMerge, false);

    // Four copied, the second of the identical pair merged into the first.
    const std::vector<CCondition*> kept = bed.conditions->GetConditions();
    ASSERT_EQ(kept.size(), 3u);
    const std::map<uint32_t, uint32_t>& map = bed.conditions->GetUploadAddressMap();
    // The map leads from live ids to master ids and keeps an entry for the merged condition too:
    // four entries for three conditions, with 10 and 11 leading to the same one. Redirecting
    // references depends on that entry.
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at(11), map.at(10));
    EXPECT_NE(map.at(13), map.at(10));
    // Merging drops the duplicate as a whole. Its day term is not added to the condition that
    // stays, which would otherwise have two.
    EXPECT_EQ(bed.conditions->GetChild(map.at(10))->GetChildCount(), 1u);
    // The reference to the merged condition names the one that stayed.
    auto* copied = dynamic_cast<CCondition*>(bed.conditions->GetChild(map.at(12)));
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->GetConditionRefTerms().size(), 1u);
    // The live term says 11, and the copy must hold the master id found for 10. Copying the word
    // unchanged would leave a live id in the master.
    EXPECT_EQ(copied->GetConditionRefTerms()[0]->GetRecordWord(2), map.at(10));
}

} // namespace
