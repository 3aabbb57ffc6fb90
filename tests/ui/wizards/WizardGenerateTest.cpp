// The area generator over the five area models: which target groups,
// conditions and routing entries each gives, in which order, and what a
// second generation of the same model gives.
#include "tests/ui/wizards/WizardDesignTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "model/XNode.h"

namespace {

// One join between two areas, with its fields in the order AddLink takes them.
struct Link {
    uint32_t a;
    uint32_t b;
    // -1 means no condition was chosen; another value is a condition's id. The corridor table has
    // both: 7 on link 5-6 comes back as condition 7 in the two entries for 6, while -1 on link 5-7
    // comes back as 0.
    int32_t value;
    // True only in the corridor table, where the hold entries run from 5 to 6 and from 5 to 7 and
    // none runs back.
    bool oneWay;
};
// A term either reads a group's last scene or refers to another condition. The first kind carries
// ref 0, a number no condition in the tables has.
struct Term {
    const char* type;
    // The referenced condition of a reference term.
    uint32_t ref;
};
// The order of the terms counts, since they are compared one by one. In the tables a reference
// points only to a condition with a lower id, so a condition comes after those it is built from.
struct Condition {
    uint32_t id;
    const char* type;
    std::vector<Term> terms;
};
// Trigger and action are group numbers, and condition 0 means the entry is unconditional. When
// read back from a wizard, type and name point into its JSON document, so such an entry must not
// be used once the document is gone or generated anew.
struct Entry {
    const char* type;
    uint32_t trigger;
    uint32_t action;
    uint32_t condition;
    // Not compared when null.
    const char* name = nullptr;
};
// Kind, start and links are what the wizard is given; groups, conditions, entries and items are
// what it must give back.
struct Model {
    const char* what;
    int32_t kind;
    // An area's target group is this number plus the area's own: 100 and room 11 give 111, 10 and
    // floor 2 give 12. The corridor has no target groups, so its 100 shows up nowhere in the
    // expected values.
    int32_t start;
    std::vector<Link> links;
    std::map<uint32_t, std::string> groups;
    std::vector<Condition> conditions;
    std::vector<Entry> entries;
    // The generated items' names in order; not compared when empty.
    std::vector<std::string> items;
};

// The open term of a partition without a chosen condition. ConditionsOf checks the scene it holds,
// so the tables need only its type.
constexpr Term Scene{"termLastScene", 0};
Term Ref(uint32_t ref)
{
    return {"termConditionRef", ref};
}
constexpr const char* kAnd = "conditionAnd";
constexpr const char* kOr = "conditionOr";
constexpr const char* kRedirect = "Group Redirect";
constexpr const char* kPresence = "Presence Detection";
constexpr const char* kHold = "Corridor Hold";

// With no local condition the first new one is numbered 2.
const std::vector<Model>& Models()
{
    // In the ring, conditions 2 to 5 are the four partitions, and each of the six pairs then adds
    // three. Rooms 1 and 2 meet directly through partition 2 (condition 6) or the long way over 4
    // and 3, through 3, 5 and 4 (condition 7); condition 8 joins both ways with OR. That makes 4 +
    // 6 * 3 = 22 conditions, numbered 2 to 23, and 4 own entries plus 2 for each pair, 16 in all.
    static const std::vector<Model> models = {
        {"two rooms 11 and 12 from 100",
         AreaRoomPartition,
         100,
         {{11, 12, -1, false}},
         {{111, "P Group 111"}, {112, "P Group 112"}},
         {{2, kAnd, {Scene}}},
         {{kRedirect, 111, 11, 0, "P Group Redirect 111-11"},
          {kRedirect, 112, 12, 0, "P Group Redirect 112-12"},
          {kRedirect, 112, 11, 2, "P Group Redirect 112-11 , AND"},
          {kRedirect, 111, 12, 2, "P Group Redirect 111-12 , AND"}},
         {"P Partition 11-12, complete its scene", "P Group Redirect 111-11", "P Group Redirect 112-12",
          "P Group Redirect 112-11 , AND", "P Group Redirect 111-12 , AND"}},
        {"three rooms in a row",
         AreaRoomPartition,
         100,
         {{1, 2, -1, false}, {2, 3, -1, false}},
         {{101, "P Group 101"}, {102, "P Group 102"}, {103, "P Group 103"}},
         {{2, kAnd, {Scene}}, {3, kAnd, {Scene}}, {4, kAnd, {Ref(2), Ref(3)}}},
         {{kRedirect, 101, 1, 0},
          {kRedirect, 102, 2, 0},
          {kRedirect, 103, 3, 0},
          {kRedirect, 102, 1, 2},
          {kRedirect, 101, 2, 2},
          {kRedirect, 103, 1, 4, "P Group Redirect 103-1 , AND"},
          {kRedirect, 101, 3, 4},
          {kRedirect, 103, 2, 3},
          {kRedirect, 102, 3, 3}},
         {"P Partition 1-2, complete its scene", "P Group Redirect 101-1", "P Partition 2-3, complete its scene",
          "P Group Redirect 102-2", "P Group Redirect 103-3", "P Group Redirect 102-1 , AND",
          "P Group Redirect 101-2 , AND", "P Partition 1-3", "    P Partition 1-2 ", "    P Partition 2-3 ",
          "P Group Redirect 103-1 , AND", "P Group Redirect 101-3 , AND", "P Group Redirect 103-2 , AND",
          "P Group Redirect 102-3 , AND"}},
        {"a ring of four rooms",
         AreaRoomPartition,
         100,
         {{1, 2, -1, false}, {2, 3, -1, false}, {3, 4, -1, false}, {4, 1, -1, false}},
         {{101, "P Group 101"}, {102, "P Group 102"}, {103, "P Group 103"}, {104, "P Group 104"}},
         // Partitions 1-2, 1-4, 2-3, 3-4; then per pair a condition per path and their joining one.
         {{2, kAnd, {Scene}},
          {3, kAnd, {Scene}},
          {4, kAnd, {Scene}},
          {5, kAnd, {Scene}},
          {6, kAnd, {Ref(2)}},
          {7, kAnd, {Ref(3), Ref(5), Ref(4)}},
          {8, kOr, {Ref(6), Ref(7)}},
          {9, kAnd, {Ref(2), Ref(4)}},
          {10, kAnd, {Ref(3), Ref(5)}},
          {11, kOr, {Ref(9), Ref(10)}},
          {12, kAnd, {Ref(2), Ref(4), Ref(5)}},
          {13, kAnd, {Ref(3)}},
          {14, kOr, {Ref(12), Ref(13)}},
          {15, kAnd, {Ref(2), Ref(3), Ref(5)}},
          {16, kAnd, {Ref(4)}},
          {17, kOr, {Ref(15), Ref(16)}},
          {18, kAnd, {Ref(2), Ref(3)}},
          {19, kAnd, {Ref(4), Ref(5)}},
          {20, kOr, {Ref(18), Ref(19)}},
          {21, kAnd, {Ref(4), Ref(2), Ref(3)}},
          {22, kAnd, {Ref(5)}},
          {23, kOr, {Ref(21), Ref(22)}}},
         {{kRedirect, 101, 1, 0},
          {kRedirect, 102, 2, 0},
          {kRedirect, 103, 3, 0},
          {kRedirect, 104, 4, 0},
          {kRedirect, 102, 1, 8, "P Group Redirect 102-1, OR"},
          {kRedirect, 101, 2, 8, "P Group Redirect 101-2, OR"},
          {kRedirect, 103, 1, 11},
          {kRedirect, 101, 3, 11},
          {kRedirect, 104, 1, 14},
          {kRedirect, 101, 4, 14},
          {kRedirect, 103, 2, 17},
          {kRedirect, 102, 3, 17},
          {kRedirect, 104, 2, 20},
          {kRedirect, 102, 4, 20},
          {kRedirect, 104, 3, 23},
          {kRedirect, 103, 4, 23}},
         {}},
        {"a stairwell 1-2-3 from 10",
         AreaStairwell,
         10,
         {{1, 2, -1, false}, {2, 3, -1, false}},
         {{11, "P Group 11"}, {12, "P Group 12"}, {13, "P Group 13"}},
         {},
         {{kPresence, 1, 1, 0},
          {kPresence, 2, 2, 0},
          {kPresence, 3, 3, 0},
          {kRedirect, 11, 1, 0},
          {kRedirect, 12, 2, 0},
          {kRedirect, 13, 3, 0},
          {kRedirect, 12, 1, 0},
          {kRedirect, 11, 2, 0},
          {kRedirect, 13, 2, 0},
          {kRedirect, 12, 3, 0}},
         {"P Presence Redirect 1", "P Presence Redirect 2", "P Presence Redirect 3", "P Group Redirect 11-1",
          "P Group Redirect 12-2", "P Group Redirect 13-3", "P Group Redirect 12-1 ", "P Group Redirect 11-2 ",
          "P Group Redirect 13-2 ", "P Group Redirect 12-3 "}},
        {"a corridor 5 one way to 6 and 7",
         AreaCorridor,
         100,
         {{5, 6, 7, true}, {5, 7, -1, true}},
         {},
         {},
         {{kPresence, 5, 5, 0},
          {kHold, 5, 6, 7},
          {kPresence, 6, 6, 7},
          {kHold, 5, 7, 0},
          {kPresence, 7, 7, 0}},
         {"P Presence Redirect, Group 5", "P Hold Redirect 5-6 ", "P Presence Redirect for 6 ",
          "P Hold Redirect 5-7 ", "P Presence Redirect for 7 "}},
    };
    // The tests below pick models by index, 0 to 3, so a new model belongs at the end of the list.
    return models;
}

class WizardGenerateTest : public WizardDesignTest {
protected:
    void SetUp() override
    {
        // The base sets up the design first, since the conditions container used below comes from
        // it.
        WizardDesignTest::SetUp();
        // New conditions are then numbered from 2.
        std::vector<CXNode*> children;
        // The children are copied to a list of their own, so deleting them does not disturb the
        // loop that walks them.
        conditions->GetChildren(children);
        for (CXNode* child : children)
            conditions->DeleteChildByID(child->GetID(), 0);
        // A condition left over would shift the ids the tables expect, and the failures would then
        // point at the generator.
        ASSERT_EQ(conditions->GetChildCount(), 0u);
    }

    // The model given to the wizard, which generates from it.
    static void PrepareAndGenerate(CWizard& wizard, const Model& model)
    {
        wizard.m_AreaModel.m_Kind = model.kind;
        wizard.m_AreaModel.m_StartingGroup = model.start;
        // The expected names start with this prefix, as in "P Group 111".
        wizard.m_AreaModel.m_Prefix = "P";
        // Links are added to what the area model already holds, so the wizard passed in should be
        // a new one.
        for (const Link& link : model.links)
            wizard.m_AreaModel.AddLink(link.a, link.b, link.value, link.oneWay);
        // Generating comes last because it works from the kind, start, prefix and links set above.
        wizard.Generate();
    }

    // Reads the conditions back in document order. The type texts still belong to the document, so
    // the result is good only as long as the document stays unchanged.
    static std::vector<Condition> ConditionsOf(const rapidjson::Document& document)
    {
        // A document without operations counts as no conditions, which is what the stairwell and
        // corridor tables expect.
        std::vector<Condition> out;
        if (!document.IsObject() || !document.HasMember("operations"))
            return out;
        for (const rapidjson::Value& element : document["operations"].GetArray()) {
            Condition condition{element["id"].GetUint(), element["type"].GetString(), {}};
            for (const rapidjson::Value& term : element["children"].GetArray()) {
                // The member decides the kind of term and not the type text, which the caller
                // compares by itself.
                const bool reference = term.HasMember("conditionRef");
                condition.terms.push_back(
                    {term["type"].GetString(), reference ? term["conditionRef"].GetUint() : 0});
                if (!reference) {
                    // A new partition reads group 0, a place for the user to fill in, hence
                    // "complete its scene" in its name. An EXPECT is used because an ASSERT cannot
                    // stand in a function that returns a value.
                    EXPECT_EQ(Text(term["action"]), R"({"G":0,"B":1,"S":1})");
                }
            }
            out.push_back(condition);
        }
        return out;
    }

    // Reads the entries in the same way. An unconditional entry must carry conditionRef as well,
    // with the value 0.
    static std::vector<Entry> EntriesOf(const rapidjson::Document& document)
    {
        std::vector<Entry> out;
        if (!document.IsObject() || !document.HasMember("operations"))
            return out;
        for (const rapidjson::Value& element : document["operations"].GetArray())
            out.push_back({element["type"].GetString(), element["trigger"]["G"].GetUint(),
                           element["action"]["G"].GetUint(), element["conditionRef"].GetUint(),
                           element["name"].GetString()});
        return out;
    }
};

TEST_F(WizardGenerateTest, EachAreaModelGivesItsGroupsConditionsAndEntries)
{
    for (const Model& model : Models()) {
        SCOPED_TRACE(model.what);
        // Each model gets a wizard of its own, so no links or conditions carry over from the model
        // before.
        CWizard wizard("area");
        PrepareAndGenerate(wizard, model);

        std::map<uint32_t, std::string> groupNames;
        for (const auto& [target, group] : wizard.m_TargetGroups) {
            groupNames[target] = group.name;
            // The test makes none of the target groups beforehand, so none may be marked as
            // existing.
            EXPECT_FALSE(group.exists);
        }
        // Comparing whole maps catches a surplus group as well as a missing one.
        EXPECT_EQ(groupNames, model.groups);

        const std::vector<Condition> conditionsMade = ConditionsOf(wizard.m_ConditionsDocument);
        // The sizes must match before the loop indexes the expected list. A mismatch ends the test
        // here, and the models after this one are not run.
        ASSERT_EQ(conditionsMade.size(), model.conditions.size());
        for (size_t i = 0; i < conditionsMade.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(conditionsMade[i].id, model.conditions[i].id);
            // The types are C strings, and a plain equality check would compare their addresses.
            EXPECT_STREQ(conditionsMade[i].type, model.conditions[i].type);
            ASSERT_EQ(conditionsMade[i].terms.size(), model.conditions[i].terms.size());
            for (size_t t = 0; t < conditionsMade[i].terms.size(); ++t) {
                EXPECT_STREQ(conditionsMade[i].terms[t].type, model.conditions[i].terms[t].type);
                EXPECT_EQ(conditionsMade[i].terms[t].ref, model.conditions[i].terms[t].ref);
            }
        }

        const std::vector<Entry> entriesMade = EntriesOf(wizard.m_EventsDocument);
        ASSERT_EQ(entriesMade.size(), model.entries.size());
        for (size_t i = 0; i < entriesMade.size(); ++i) {
            SCOPED_TRACE(i);
            const Entry& expected = model.entries[i];
            EXPECT_STREQ(entriesMade[i].type, expected.type);
            // One comparison of three numbers, so a failure shows trigger, action and condition
            // together.
            EXPECT_EQ(std::make_tuple(entriesMade[i].trigger, entriesMade[i].action, entriesMade[i].condition),
                      std::make_tuple(expected.trigger, expected.action, expected.condition));
            if (expected.name != nullptr) {
                EXPECT_STREQ(entriesMade[i].name, expected.name);
            }
        }

        if (!model.items.empty()) {
            std::vector<std::string> names;
            // Items mix conditions and entries. The three rooms give 14: nine entries, three
            // conditions and two indented lines naming the partitions that "P Partition 1-3" is
            // built from.
            for (const CWizard::GeneratedItem& item : wizard.m_GeneratedItems) {
                names.push_back(item.name);
                EXPECT_FALSE(item.exists);
            }
            EXPECT_EQ(names, model.items);
        }
        EXPECT_FALSE(wizard.AnyGeneratedItemExists());
        EXPECT_FALSE(wizard.AnyTargetGroupExists());
    }
}

// The links went in with -1 and now hold the ids of the conditions made for them, 2 and 3.
TEST_F(WizardGenerateTest, GenerationLeavesItsConditionsInTheAreaModel)
{
    CWizard wizard("area");
    PrepareAndGenerate(wizard, Models()[1]);
    EXPECT_EQ(wizard.m_AreaModel.GetLinkValue(1, 2), 2);
    EXPECT_EQ(wizard.m_AreaModel.GetLinkValue(2, 3), 3);
    // No partition between rooms that only meet through another.
    EXPECT_EQ(wizard.m_AreaModel.GetLinkValue(1, 3), -1);
    // A room counts as linked with itself.
    EXPECT_FALSE(wizard.m_AreaModel.IsNotLinked(2, 2));
    // Only partitions on a link are named here. The condition joining rooms 1 and 3 is not among
    // them.
    EXPECT_EQ(wizard.m_AreaModel.m_PartitionConditionNames,
              (std::vector<std::string>{"P Partition 1-2, complete its scene", "P Partition 2-3, complete its scene"}));
}

// After the first run the links hold generated ids. If the second run took those for the user's
// choice, it would make no conditions, and its entries would name ids absent from the new
// documents.
TEST_F(WizardGenerateTest, ASecondGenerationStartsFromTheUsersModel)
{
    for (const Model& model : {Models()[0], Models()[1], Models()[2]}) {
        SCOPED_TRACE(model.what);
        CWizard wizard("area");
        PrepareAndGenerate(wizard, model);
        // The texts are kept as strings because the next run works on the same two documents.
        const std::string conditionsFirst = Text(wizard.m_ConditionsDocument);
        const std::string eventsFirst = Text(wizard.m_EventsDocument);
        const auto namesFirst = wizard.m_AreaModel.m_PartitionConditionNames;
        // Back to the naming page and on to the summary again.
        wizard.Generate();
        EXPECT_EQ(Text(wizard.m_ConditionsDocument), conditionsFirst);
        EXPECT_EQ(Text(wizard.m_EventsDocument), eventsFirst);
        EXPECT_EQ(wizard.m_AreaModel.m_PartitionConditionNames, namesFirst);

        // Every condition an entry or a term names is in the new documents.
        std::vector<uint32_t> ids;
        for (const Condition& condition : ConditionsOf(wizard.m_ConditionsDocument))
            ids.push_back(condition.id);
        // 0 passes because it stands for no condition.
        auto known = [&ids](uint32_t id) { return id == 0 || std::find(ids.begin(), ids.end(), id) != ids.end(); };
        for (const Entry& entry : EntriesOf(wizard.m_EventsDocument))
            EXPECT_TRUE(known(entry.condition)) << entry.name;
        for (const Condition& condition : ConditionsOf(wizard.m_ConditionsDocument)) {
            for (const Term& term : condition.terms)
                EXPECT_TRUE(term.ref == 0 || known(term.ref));
        }
    }
}

// The counterpart of the test above: an id set from outside must survive where a generated one is
// made anew.
TEST_F(WizardGenerateTest, AConditionTheUserChoseIsKeptAcrossGenerations)
{
    CWizard wizard("area");
    PrepareAndGenerate(wizard, Models()[0]);
    // The link page sets the partition's condition between two runs.
    wizard.m_AreaModel.AddLink(11, 12, 40, false);
    wizard.Generate();
    // 40 is kept as given, although the model holds no condition at this point.
    EXPECT_EQ(wizard.m_AreaModel.GetLinkValue(11, 12), 40);
    EXPECT_TRUE(wizard.m_AreaModel.m_PartitionConditionNames.empty());
    EXPECT_EQ(ConditionsOf(wizard.m_ConditionsDocument).size(), 0u);
    const std::vector<Entry> entries = EntriesOf(wizard.m_EventsDocument);
    // The entries stay the same four; only the condition changes. Index 2 is the first that
    // crosses the partition, from 112 to 11.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].condition, 40u);
}

// Entries the model already has are still listed as items, marked as existing, but are left out of
// the document to be applied.
TEST_F(WizardGenerateTest, AStairwellGeneratedAgainAfterApplyWritesNoEntry)
{
    const Model& stairwell = Models()[3];
    {
        CWizard first("stairwell");
        PrepareAndGenerate(first, stairwell);
        first.Apply(false);
    }
    // Taken after the first wizard has applied, to compare with the state after the second.
    const std::string model = Contents(routings);
    CWizard again("stairwell");
    PrepareAndGenerate(again, stairwell);
    EXPECT_EQ(again.m_EventsDocument["operations"].Size(), 0u);
    // A stairwell makes no conditions, so there are exactly as many items as entries, ten here.
    ASSERT_EQ(again.m_GeneratedItems.size(), stairwell.entries.size());
    for (const CWizard::GeneratedItem& item : again.m_GeneratedItems)
        EXPECT_TRUE(item.exists) << item.name;
    EXPECT_TRUE(again.AnyGeneratedItemExists());
    again.Apply(false);
    // With an empty document, applying again must leave the routings as they were.
    EXPECT_EQ(Contents(routings), model);
}

TEST_F(WizardGenerateTest, ATargetGroupTheModelHasIsMarked)
{
    // The group has to be there before generation, which is when the mark is set.
    Group(112);
    CWizard wizard("area");
    PrepareAndGenerate(wizard, Models()[0]);
    // Looking up with at() fails the test if the group is missing, where square brackets would
    // quietly add one.
    EXPECT_FALSE(wizard.m_TargetGroups.at(111).exists);
    EXPECT_TRUE(wizard.m_TargetGroups.at(112).exists);
    EXPECT_TRUE(wizard.AnyTargetGroupExists());
}

} // namespace
