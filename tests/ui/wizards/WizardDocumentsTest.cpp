// The generated documents: their exact form, the numbering of new conditions
// and the check that keeps a routing entry the model holds already out.
#include "tests/ui/wizards/WizardDesignTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "logic/XEvents.h"
#include "model/XNode.h"

namespace {

// Drives CWizard without its pages and compares the two JSON documents it builds with expected
// text. Creating an entry or a condition writes to the wizard's documents and its list of
// generated items; the Apply calls then carry the documents into the containers of the local node.
// A test that needs an entry in the model therefore applies one through a separate wizard first
// and keeps the container's text as a snapshot. The wizards of one test share the containers, so a
// check that changed them would spoil the cases after it.
constexpr int32_t kGroupRedirect = 2;
constexpr int32_t kPresenceDetection = 4;
constexpr int32_t kGroupLink = 8;
constexpr int32_t kAnd = 17;

class WizardDocumentsTest : public WizardDesignTest {
protected:
    // The entry made by a wizard of its own and applied, as an earlier run would have.
    void ApplyEntry(int32_t kind, uint32_t trigger, uint32_t action, int32_t condition)
    {
        // A separate wizard keeps this entry out of the documents and the item list of the wizard
        // under test, whose sizes the tests count.
        CWizard earlier("earlier");
        earlier.CreateRoutingEntry("earlier", kind, trigger, action, condition);
        earlier.ApplyRoutingEntries();
    }

    // Gives the conditions container exactly these reference numbers.
    void SetConditionRefs(const std::vector<uint32_t>& refs)
    {
        std::vector<CXNode*> children;
        conditions->GetChildren(children);
        // The loop counts the list, not the container, so the list must be emptied and read again
        // after each insertion or the loop would not end.
        while (children.size() < refs.size()) {
            ASSERT_NE(conditions->InsertNodeAtAvailableAddress(CProductId(kAnd), std::string()), nullptr);
            children.clear();
            conditions->GetChildren(children);
        }
        // The loop above can add conditions but not remove them, so a container that holds more
        // than the wanted number fails here. Four numbers on a container of four conditions insert
        // nothing and just renumber.
        ASSERT_EQ(children.size(), refs.size());
        for (size_t i = 0; i < refs.size(); ++i)
            children[i]->SetRefNumber(refs[i], false);
    }
};

TEST_F(WizardDocumentsTest, EntryAndConditionAreWrittenInTheContainersForm)
{
    CWizard wizard("rooms");
    // The counter holds the last number given out: from 5 the new condition becomes 6, which is
    // the id in the expected text.
    wizard.m_ConditionCounter = 5;
    wizard.CreateRoutingEntry("P Group Redirect 111-11", kGroupRedirect, 111, 11, 7);
    const int32_t condition = wizard.CreateCondition("P Partition 11-12", kAnd);
    EXPECT_TRUE(wizard.AddLastSceneTerm("", condition));
    // The second argument picks the condition that receives the term, here 6; the third is the
    // number written as the term's conditionRef, here 3.
    EXPECT_TRUE(wizard.AddConditionRefTerm("    P Partition 11-12", condition, 3));

    // The comparison is on text, so the order of the members counts as well as their values. The
    // condition number 7 is written as given, and block and scene are filled in as 1.
    EXPECT_EQ(Text(wizard.m_EventsDocument),
              R"({"type":"events","operations":[{"name":"P Group Redirect 111-11","type":"Group Redirect",)"
              R"("conditionRef":7,"cancelTriggerSceneRecall":false,"enableLEDTellback":true,)"
              R"("allowFurtherRouting":true,"trigger":{"G":111,"B":1,"S":1},"action":{"G":11,"B":1,"S":1}}]})");
    EXPECT_EQ(Text(wizard.m_ConditionsDocument),
              R"({"type":"conditions","operations":[{"name":"P Partition 11-12","id":6,"type":"conditionAnd",)"
              R"("children":[{"name":"","type":"termLastScene","action":{"G":0,"B":1,"S":1}},)"
              R"({"name":"    P Partition 11-12","type":"termConditionRef","conditionRef":3}]}]})");
    // The condition and its reference term are listed; the last-scene term is not.
    ASSERT_EQ(wizard.m_GeneratedItems.size(), 3u);
    // The items stand in the order of the calls, and the leading blanks of a term's name are kept.
    EXPECT_EQ(wizard.m_GeneratedItems[0].name, "P Group Redirect 111-11");
    EXPECT_EQ(wizard.m_GeneratedItems[1].name, "P Partition 11-12");
    EXPECT_EQ(wizard.m_GeneratedItems[2].name, "    P Partition 11-12");
}

TEST_F(WizardDocumentsTest, TheContainersReadBothDocumentsBack)
{
    CWizard wizard("rooms");
    // A counter well above the sample's conditions makes the new number easy to tell apart: the
    // condition becomes 41 in the documents.
    wizard.m_ConditionCounter = 40;
    const int32_t condition = wizard.CreateCondition("P Partition 11-12", kAnd);
    wizard.AddLastSceneTerm("", condition);
    wizard.CreateRoutingEntry("P Group Redirect 112-11", kGroupRedirect, 112, 11, condition);
    const uint32_t entriesBefore = routings->GetChildCount();
    // The conditions go in before the entries, so that the condition an entry names is already in
    // the container when the entry is read.
    wizard.ApplyConditions();
    wizard.ApplyRoutingEntries();

    ASSERT_EQ(routings->GetChildCount(), entriesBefore + 1);
    // A document number is one above the reference number in the container: 41 in the documents is
    // looked up as 40.
    const uint32_t conditionId = local->GetConditionIdFromRef(static_cast<uint32_t>(condition) - 1);
    // Without this check an entry that had lost its condition could still match in the search
    // below, with both sides saying "always".
    ASSERT_NE(conditionId, CXNode::kConditionAlways);
    bool found = false;
    std::vector<CXNode*> entries;
    routings->GetChildren(entries);
    for (CXNode* entry : entries)
        found |= entry->GetName() == "P Group Redirect 112-11" && entry->GetConditionRef() == conditionId;
    EXPECT_TRUE(found);
}

TEST_F(WizardDocumentsTest, NewConditionsAreNumberedAboveTheLocalOnes)
{
    struct Case {
        const char* what;
        // Reference numbers to give the container; an empty list means that its conditions are
        // deleted instead.
        std::vector<uint32_t> refs;
        int32_t first;
    };
    // The expected number is two above the highest document number. Reference 3 is document number
    // 4, which gives 6; reference 8 is 9, which gives 11; with no condition the count starts from
    // 0, which gives 2. The second case shows that the highest number decides and not the count,
    // since both cases hold four conditions.
    const Case cases[] = {
        {"four dense conditions", {0, 1, 2, 3}, 6},
        {"after a deletion, above the highest number", {0, 1, 2, 8}, 11},
        {"no condition", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetConditionRefs cannot shrink the container, so the empty case needs its own way. The
        // children are collected first, so deleting them does not disturb the loop.
        if (c.refs.empty()) {
            std::vector<CXNode*> children;
            conditions->GetChildren(children);
            for (CXNode* child : children)
                conditions->DeleteChildByID(child->GetID(), 0);
            ASSERT_EQ(conditions->GetChildCount(), 0u);
        } else {
            SetConditionRefs(c.refs);
        }
        CWizard wizard("rooms");
        wizard.m_AreaModel.m_Kind = AreaRoomPartition;
        wizard.m_AreaModel.m_StartingGroup = 100;
        wizard.m_AreaModel.AddLink(11, 12, -1, false);
        // Generating must leave the conditions container as it was: one condition more would fail
        // the size check of SetConditionRefs in the next case.
        wizard.Generate();
        EXPECT_EQ(wizard.m_AreaModel.GetLinkValue(11, 12), c.first);
        // The number right after the link's shows that the counter went on from there and that the
        // link's number is not given out twice.
        EXPECT_EQ(wizard.CreateCondition("next", kAnd), c.first + 1);
    }
}

TEST_F(WizardDocumentsTest, ATermOnAnUnknownConditionIsDroppedButListed)
{
    CWizard wizard("rooms");
    const int32_t condition = wizard.CreateCondition("known", kAnd);
    const std::string before = Text(wizard.m_ConditionsDocument);

    // No condition in the document has the number condition + 5, so both calls must refuse and
    // leave the text unchanged.
    EXPECT_FALSE(wizard.AddConditionRefTerm("lost term", condition + 5, condition));
    EXPECT_FALSE(wizard.AddLastSceneTerm("lost scene", condition + 5));
    EXPECT_EQ(Text(wizard.m_ConditionsDocument), before);
    // The two kinds of term differ here: the dropped reference term is still listed, while the
    // dropped last-scene term is not. The list holds "known" and "lost term".
    ASSERT_EQ(wizard.m_GeneratedItems.size(), 2u);
    EXPECT_EQ(wizard.m_GeneratedItems[1].name, "lost term");
    EXPECT_FALSE(wizard.m_GeneratedItems[1].exists);

    // Without any condition there is nothing to add to.
    CWizard empty("rooms");
    // Capturing starts right before the call, so the one report counted below belongs to it.
    CaptureLog();
    EXPECT_FALSE(empty.AddConditionRefTerm("term", 2, 1));
    EXPECT_EQ(WizardAsserts(), 1u);
}

TEST_F(WizardDocumentsTest, AnEntryTheModelHoldsIsLeftOutAndMarked)
{
    ApplyEntry(kGroupRedirect, 112, 11, 0);
    ApplyEntry(kPresenceDetection, 5, 5, 0);
    // Taken after both entries are in, so that each case can be checked against the same model.
    const std::string model = Contents(routings);

    struct Case {
        const char* what;
        int32_t kind;
        uint32_t trigger;
        uint32_t action;
        // A condition number of the documents; -1 for the local one the sample holds.
        int32_t condition;
        // Decides three expectations at once: the item's mark, the wizard's overall answer, and
        // whether the document keeps 0 or 1 operations.
        bool duplicate;
    };
    // The applied entries are a redirect from 112 to 11 and a presence entry from 5 to 5. A
    // redirect must agree in kind, groups and condition, so 112 to 12 is new. For a presence entry
    // the action group does not count: 5 to 6 is a duplicate, 6 to 5 is not.
    const Case cases[] = {
        {"equal but for its name", kGroupRedirect, 112, 11, 0, true},
        {"another action group", kGroupRedirect, 112, 12, 0, false},
        {"another trigger group", kGroupRedirect, 113, 11, 0, false},
        {"another kind", kGroupLink, 112, 11, 0, false},
        {"under a local condition", kGroupRedirect, 112, 11, -1, false},
        // The new condition is not in the model yet: no entry there can name it.
        {"under a condition still to come", kGroupRedirect, 112, 11, 90, false},
        {"a presence entry acting on another group", kPresenceDetection, 5, 6, 0, true},
        {"a presence entry triggered by another group", kPresenceDetection, 6, 5, 0, false},
    };
    std::vector<CXNode*> sampleConditions;
    conditions->GetChildren(sampleConditions);
    ASSERT_FALSE(sampleConditions.empty());
    // Reference numbers count from 0 and document numbers from 1, so reference 0 is passed as 1; a
    // document number of 0 stands for no condition.
    const int32_t localCondition = static_cast<int32_t>(sampleConditions.front()->GetRefNumber()) + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWizard wizard("rooms");
        wizard.CreateRoutingEntry("another name", c.kind, c.trigger, c.action,
                                  c.condition == -1 ? localCondition : c.condition);
        // A duplicate is left out of the document but not out of the list, so there is one item in
        // every case.
        ASSERT_EQ(wizard.m_GeneratedItems.size(), 1u);
        EXPECT_EQ(wizard.m_GeneratedItems[0].exists, c.duplicate);
        EXPECT_EQ(wizard.AnyGeneratedItemExists(), c.duplicate);
        EXPECT_EQ(wizard.m_EventsDocument["operations"].Size(), c.duplicate ? 0u : 1u);
        // Still the document's own form when nothing is left in it.
        EXPECT_STREQ(wizard.m_EventsDocument["type"].GetString(), "events");
        EXPECT_EQ(Contents(routings), model);
    }
}

TEST_F(WizardDocumentsTest, NoRoutingContainerFindsNoDuplicate)
{
    // The same entry is created again below; with the container in place it would be marked as a
    // duplicate.
    ApplyEntry(kGroupRedirect, 112, 11, 0);
    // The removed node is handed to the caller, which deletes it. The fixture's routings pointer
    // refers to that node and must not be used from here on.
    delete local->RemoveSubNode(CXDomain::kRoutingsId, false);
    ASSERT_EQ(local->GetRoutingsContainer(), nullptr);
    CaptureLog();
    CWizard wizard("rooms");
    wizard.CreateRoutingEntry("again", kGroupRedirect, 112, 11, 0);
    EXPECT_EQ(WizardAsserts(), 1u);
    // With nothing to compare against, the entry counts as new: it is unmarked and stays in the
    // document.
    EXPECT_FALSE(wizard.m_GeneratedItems.at(0).exists);
    EXPECT_EQ(wizard.m_EventsDocument["operations"].Size(), 1u);
}

// Only configuration tells a new entry from one the model holds: its name,
// reference number and place are taken from the entry it is compared with,
// and a presence redirect's action and tellback too, but only by another
// presence redirect.
TEST_F(WizardDocumentsTest, TheCheckComparesConfigurationAlone)
{
    ApplyEntry(kGroupRedirect, 112, 11, 0);
    ApplyEntry(kPresenceDetection, 5, 5, 0);
    const std::string model = Contents(routings);
    struct Case {
        const char* what;
        // Points into the strings built below, which must therefore live as long as the cases.
        const char* json;
        bool duplicate;
    };
    // The members come without braces and without a name, so that a case can put further members
    // in front of them.
    constexpr const char* kRedirect = R"("type":"Group Redirect","conditionRef":0,"cancelTriggerSceneRecall":false,)"
                                      R"("enableLEDTellback":true,"allowFurtherRouting":true,)"
                                      R"("trigger":{"G":112,"B":1,"S":1},"action":{"G":11,"B":1,"S":1})";
    const std::string redirect = kRedirect;
    const std::string withName = std::string("{\"name\":\"another\",") + kRedirect + "}";
    const std::string withId = std::string("{\"name\":\"x\",\"id\":77,") + kRedirect + "}";
    // Replaces the first place where the text occurs. The text must match the redirect exactly,
    // because a failed find makes replace throw.
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string json = "{" + redirect + "}";
        json.replace(json.find(from), from.size(), to);
        return json;
    };
    const std::string noFurther = changed("\"allowFurtherRouting\":true", "\"allowFurtherRouting\":false");
    const std::string cancels = changed("\"cancelTriggerSceneRecall\":false", "\"cancelTriggerSceneRecall\":true");
    const std::string noTellback = changed("\"enableLEDTellback\":true", "\"enableLEDTellback\":false");
    const std::string otherScene = changed("\"action\":{\"G\":11,\"B\":1,\"S\":1}", "\"action\":{\"G\":11,\"B\":1,\"S\":2}");
    // Turns the redirect into 5 to 11. It shares its trigger group with the presence entry, but
    // its type is still a group redirect.
    const std::string likePresence = changed("\"trigger\":{\"G\":112", "\"trigger\":{\"G\":5");
    // Differs from the applied presence entry in both action group (9, not 5) and tellback, the
    // two values that must not count between presence redirects.
    const std::string presence = R"({"type":"Presence Detection","conditionRef":0,"enableLEDTellback":false,)"
                                 R"("trigger":{"G":5,"B":1,"S":1},"action":{"G":9,"B":1,"S":1}})";
    const std::string presenceElsewhere = R"({"type":"Presence Detection","conditionRef":0,)"
                                          R"("trigger":{"G":6,"B":1,"S":1},"action":{"G":5,"B":1,"S":1}})";
    const Case cases[] = {
        {"another name", withName.c_str(), true},
        {"another reference number", withId.c_str(), true},
        {"no further routing", noFurther.c_str(), false},
        {"cancelling the trigger's scene recall", cancels.c_str(), false},
        {"without tellback", noTellback.c_str(), false},
        {"another action scene", otherScene.c_str(), false},
        {"a presence redirect acting on another group, without tellback", presence.c_str(), true},
        {"a presence redirect triggered by another group", presenceElsewhere.c_str(), false},
        // The presence entry's action is not a group redirect's to take.
        {"a group redirect triggered by the presence entry's group", likePresence.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rapidjson::Document document;
        // A text that does not parse must stop the case here and not pass as an entry without a
        // duplicate.
        ASSERT_FALSE(document.Parse(c.json).HasParseError());
        CWizard wizard("rooms");
        // The check gets the bare entry, not a whole events document, and is called directly,
        // without creating an entry.
        EXPECT_EQ(wizard.CheckDuplicateRoutingEntries(document), c.duplicate);
        EXPECT_EQ(Contents(routings), model);
    }
}

} // namespace
