// The group and event sequences of a routing-entry container: which entries
// take part, how they link, how chains combine and loops close, the removal of
// chains contained in others, the copies cut to a filter group, the texts,
// and the group-link list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/Condition.h"
#include "logic/ConditionTerm.h"
#include "logic/Conditions.h"
#include "model/EventLinkSequence.h"
#include "logic/GroupLink.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageNames.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/ConditionsTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RoutingTestBed.h"

namespace {

using routingtest::RoutingBed;
using routingtest::Word;

// The last argument of Word is the action code, after group, block and scene. This code appears as
// 14 in the sequence texts, and the tests that pass a literal 14 mean the same one.
constexpr uint8_t kRecall = BigSceneType::kSceneRecall;

// A word with a scene code given whole (special codes included).
uint32_t SpecialWord(uint16_t group, uint8_t sceneCode, uint8_t code)
{
    // Block and scene start as 0 and the whole scene byte is then overwritten, so group and action
    // code stay as given. SpecialWord(2, 0x80, 1) is group 2, action code 1, scene byte 0x80.
    BigSceneType word(group, 0, 0, code);
    word.SetSceneByte(sceneCode);
    return word.Word();
}

// Counts over the captured log, which may already hold earlier asserts, so a test takes the count
// before the call under test and expects one more after it.
size_t AssertsNaming(const std::string& module)
{
    return LinesContaining("Assert in file " + module + " line").size();
}

// A condition as far as the sequences see it: the groups it refers to.
class GroupsCondition : public standin::Branch {
public:
    // The id is what an entry's SetConditionRef names; the groups are handed out in the order
    // given here.
    GroupsCondition(uint32_t id, std::vector<uint32_t> groups) : standin::Branch(id), m_Groups(std::move(groups)) {}
    void GetGroups(std::vector<uint32_t>& list) const override
    {
        // Appends and leaves what the caller has already gathered in the list; replacing it would
        // lose the groups of other sources.
        list.insert(list.end(), m_Groups.begin(), m_Groups.end());
    }

private:
    std::vector<uint32_t> m_Groups;
};

// One stored or copied sequence, read back.
struct Chain {
    // The scene word of each link, first trigger first. Condition groups are not read back, so two
    // sequences that differ only in those compare equal; a test about them has to look at the
    // links themselves.
    std::vector<uint32_t> words;
    bool loop = false;
    // Compares the words in order and the loop flag, so a loop never equals an open chain with the
    // same words.
    bool operator==(const Chain&) const = default;
};

// Copies the values out and leaves the pointers alone. The result therefore stays valid after the
// sequences are freed or recalculated, and freeing copies remains the caller's task.
std::vector<Chain> Read(const std::vector<EventLinkSequence*>& list)
{
    std::vector<Chain> chains;
    for (const EventLinkSequence* sequence : list) {
        Chain chain;
        for (const EventLink& link : *sequence)
            chain.words.push_back(link.scene);
        chain.loop = sequence->IsLoop();
        chains.push_back(chain);
    }
    return chains;
}

// Reduces each word to its group, dropping block, scene and code: a loop between groups 1 and 2
// reads 1, 2, 1, 2.
std::vector<uint16_t> Groups(const Chain& chain)
{
    std::vector<uint16_t> groups;
    for (uint32_t word : chain.words)
        groups.push_back(BigSceneType(word).Group());
    return groups;
}

// Gives each test a routing bed with a conditions branch, and helpers that add entries, have the
// container work out its sequences and return them as plain values. Sequences got without a filter
// belong to the container; sequences got with a filter belong to the caller. Stored and Copies
// keep these two cases apart, because deleting the first kind or keeping the second would break
// ownership.
class EventSequencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the bed is built, because a log writer already in use keeps its first
        // reader.
        CaptureLog();
        SetChangesPending(false);
        bed = std::make_unique<RoutingBed>(true);
        conditions = bed->tree.Add(bed->design, std::make_unique<standin::Branch>(SysXPseudoSubnetConditions));
        conditions->SetFlag(CXNode::Design, true);
    }
    void TearDown() override
    {
        // The diagnostics are shared by the whole process, and the text test changes the level of
        // the group log; without this, later tests would run with that level.
        GetDiagnostics().SetFeatureEntry(DF_GROUPS, m_SavedGroups);
        // The bed goes before the two resets below, so that they also cover whatever its
        // destruction may still record.
        bed.reset();
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
    }

    // A routable entry (further routing allowed unless said otherwise).
    CXEvent* Entry(uint32_t trigger, uint32_t action, bool routable = true, uint32_t kind = RE_FixedLight)
    {
        // A null entry is reported but does not stop the test here; the check below only keeps
        // this helper from using it. The routable flag is set either way, so the bed's default
        // options do not decide it.
        CXEvent* entry = bed->NextEntry(kind, trigger, action);
        EXPECT_NE(entry, nullptr);
        if (entry != nullptr)
            entry->SetOptionBit(CXEventBase::kOptAllowFurtherRouting, routable, false);
        return entry;
    }
    // A condition at the id that refers to the groups.
    void Condition(uint32_t id, std::vector<uint32_t> groups)
    {
        // Sits at the id that SetConditionRef takes: after Condition(0, {7}), an entry with
        // reference 0 depends on group 7.
        auto* condition = bed->tree.Add(conditions, std::make_unique<GroupsCondition>(id, std::move(groups)));
        condition->SetFlag(CXNode::Design, true);
    }
    // The stored sequences, recalculated first.
    std::vector<Chain> Calculate()
    {
        // The argument forces the calculation, whatever the state word says.
        bed->events->CalculateEventSequences(true);
        return Stored();
    }
    // An empty filter without recalculation hands out the container's own pointers, so they are
    // read and never deleted. It shows the result of the last calculation, even when entries were
    // added since.
    std::vector<Chain> Stored()
    {
        std::vector<EventLinkSequence*> out;
        bed->events->CalculateGroupSequences({}, out, false, true);
        return Read(out);
    }
    // The copies for the filter; freed here.
    std::vector<Chain> Copies(const std::vector<uint32_t>& filter, bool matchConditionGroups)
    {
        // Does not recalculate: a test calls Calculate first, or the copies come from an older
        // state.
        std::vector<EventLinkSequence*> out;
        bed->events->CalculateGroupSequences(filter, out, false, matchConditionGroups);
        // Has to come before the clear, which deletes the sequences that out points to.
        std::vector<Chain> chains = Read(out);
        OwnedPtrVector::clear(out);
        EXPECT_TRUE(out.empty());
        return chains;
    }

    // Taken when the fixture is constructed, before any test body can change the level.
    DiagnosticsFeatureEntry m_SavedGroups = GetDiagnostics().GetFeatureEntry(DF_GROUPS);
    std::unique_ptr<RoutingBed> bed;
    // Belongs to the bed that SetUp builds. The tests that put a new bed in its place add no
    // conditions afterwards.
    CXParent* conditions = nullptr;
};

// ---- Chains and loops -----------------------------------------------------------------------

TEST_F(EventSequencesTest, AChainOfTwoEntriesIsOneSequenceOfThreeLinks)
{
    // The first trigger group above and below the middle one: the start map
    // visits the entries in either order.
    for (const uint16_t first : {uint16_t{1}, uint16_t{5}}) {
        // With 1 the chain is met at its first entry. With 5 the entry from group 2 sorts first,
        // so its chain exists before the entry that leads into it is reached, and the two must
        // still combine.
        SCOPED_TRACE(first);
        bed = std::make_unique<RoutingBed>(true);
        const uint32_t t1 = Word(first, 0, 0, kRecall), a1 = Word(2, 0, 1, kRecall);
        const uint32_t t2 = Word(2, 0, 2, kRecall), a2 = Word(3, 0, 3, kRecall);
        Entry(t1, a1);
        Entry(t2, a2);
        bed->events->SetSequenceState(1);
        // Two entries give three links, not four: where they join, the action of the first stands
        // for both and the second's trigger t2 is left out.
        EXPECT_EQ(Calculate(), (std::vector<Chain>{{{t1, a1, a2}, false}}));
        EXPECT_EQ(bed->events->GetSequenceState(), 0u);
    }
}

TEST_F(EventSequencesTest, AChainThatComesBackIsOneLoopOfFourLinks)
{
    const uint32_t t1 = Word(1, 0, 0, kRecall), a1 = Word(2, 0, 1, kRecall);
    const uint32_t t2 = Word(2, 0, 2, kRecall), a2 = Word(1, 0, 3, kRecall);
    Entry(t1, a1);
    Entry(t2, a2);
    const std::vector<Chain> chains = Calculate();
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_TRUE(chains[0].loop);
    // From a2, in group 1, the chain is back at the first entry, whose action a1 is added once
    // more before the loop closes. Group 1 and group 2 thus each appear twice.
    EXPECT_EQ(chains[0].words, (std::vector<uint32_t>{t1, a1, a2, a1}));
    EXPECT_EQ(Groups(chains[0]), (std::vector<uint16_t>{1, 2, 1, 2}));
}

TEST_F(EventSequencesTest, ALongChainBecomesOneSequence)
{
    constexpr uint16_t kEntries = 600;
    for (uint16_t g = 1; g <= kEntries; ++g)
        Entry(Word(g, 0, 0, kRecall), Word(static_cast<uint16_t>(g + 1), 0, 1, kRecall));
    const std::vector<Chain> chains = Calculate();
    // Every later entry also starts a chain of its own, such as 2 to 601, but each lies inside the
    // one from group 1 and is removed.
    ASSERT_EQ(chains.size(), 1u);
    const std::vector<uint16_t> groups = Groups(chains[0]);
    // One link for the first trigger and one for each of the 600 actions: groups 1 to 601.
    ASSERT_EQ(groups.size(), kEntries + 1u);
    for (uint16_t i = 0; i <= kEntries; ++i)
        ASSERT_EQ(groups[i], i + 1u);
    EXPECT_FALSE(chains[0].loop);
}

TEST_F(EventSequencesTest, TheActionCodesDecideWhetherEntriesLink)
{
    struct Case {
        const char* name;
        uint32_t action;  // of the first entry (group 2)
        uint32_t trigger; // of the second entry (group 2)
        bool routable;
        bool linked;
    };
    // The action code decides how much of the two words must agree. Code 0 needs the same block
    // and scene; code 1 only the same block, so scenes 4 and 9 of block 1 link; a recall trigger
    // links after a scene redirect from any block and scene. In every row both words are in group
    // 2, so the group alone never explains a missing link.
    const Case cases[] = {
        {"scene redirects, same block and scene", Word(2, 1, 4, 0), Word(2, 1, 4, 0), true, true},
        {"scene redirects, another scene", Word(2, 1, 4, 0), Word(2, 1, 5, 0), true, false},
        {"scene redirects, another block", Word(2, 1, 4, 0), Word(2, 2, 4, 0), true, false},
        {"scene link and RS485 blinds", Word(2, 3, 4, 6), Word(2, 3, 4, 97), true, true},
        {"scene link and RS485 blinds, another scene", Word(2, 3, 4, 6), Word(2, 3, 5, 97), true, false},
        {"block redirects, same block", Word(2, 1, 4, 1), Word(2, 1, 9, 1), true, true},
        {"block redirects, another block", Word(2, 1, 4, 1), Word(2, 2, 4, 1), true, false},
        {"scene and block link: the block decides", Word(2, 1, 4, 6), Word(2, 1, 9, 7), true, true},
        {"a special scene counts as block 0", SpecialWord(2, 0x80, 1), Word(2, 0, 9, 1), true, true},
        {"a special scene is not block 1", SpecialWord(2, 0x80, 1), Word(2, 1, 9, 1), true, false},
        {"scene recall after a scene redirect", Word(2, 1, 4, 0), Word(2, 5, 9, kRecall), true, true},
        {"a code above 105 links anything", Word(2, 1, 4, 0), Word(2, 6, 2, 110), true, true},
        {"Somfy blinds and group redirect", Word(2, 1, 4, 85), Word(2, 4, 4, 2), true, true},
        {"not routable", Word(2, 0, 0, kRecall), Word(2, 0, 1, kRecall), false, false},
        {"the next entry ends without a group", Word(2, 0, 0, kRecall), Word(2, 0, 1, 4), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bed = std::make_unique<RoutingBed>(true);
        const uint32_t t1 = Word(1, 0, 0, kRecall);
        // An entry that ends without a group when its trigger code is 4.
        const uint32_t a2 = BigSceneType(c.trigger).Action() == 4 ? Word(0, 0, 0, kRecall) : Word(3, 0, 0, kRecall);
        // Only the first entry gets the flag under test, because the entry that leads on is the
        // one that must be routable. The second keeps the default.
        Entry(t1, c.action, c.routable);
        Entry(c.trigger, a2);
        const std::vector<Chain> expected =
            c.linked ? std::vector<Chain>{{{t1, c.action, a2}, false}}
                     : std::vector<Chain>{{{t1, c.action}, false}, {{c.trigger, a2}, false}};
        // When the entries do not link, both stay as chains of two, the one from group 1 first.
        // Neither lies inside the other, so the removal of contained chains cannot hide a missing
        // link.
        EXPECT_EQ(Calculate(), expected);
    }
}

TEST_F(EventSequencesTest, AnEntryThatIsNotRoutableIsStillAContinuation)
{
    const uint32_t t1 = Word(1, 0, 0, kRecall), a1 = Word(2, 0, 0, kRecall);
    const uint32_t t2 = Word(2, 0, 1, kRecall), a2 = Word(3, 0, 0, kRecall);
    const uint32_t t3 = Word(3, 0, 1, kRecall), a3 = Word(4, 0, 0, kRecall);
    Entry(t1, a1);
    Entry(t2, a2, false);
    Entry(t3, a3);
    // The flag stops a chain after the entry, not before it: entry 2 is reached from entry 1, but
    // nothing follows it, so entry 3 starts its own chain. The chain 2 to 3 is missing from the
    // list because it lies inside 1, 2, 3.
    EXPECT_EQ(Calculate(), (std::vector<Chain>{{{t1, a1, a2}, false}, {{t3, a3}, false}}));
}

// ---- Entries that take no part ----------------------------------------------------------------

TEST_F(EventSequencesTest, EntriesTakePartOnlyWithAGroupAndADistinctAction)
{
    // Used by the last case only, whose condition reference is 0; the other cases pass the special
    // references for always and never.
    Condition(0, {7});
    struct Case {
        const char* name;
        uint32_t trigger;
        uint32_t action;
        uint32_t condition;
        // Whether the entry yields a sequence at all, and whether it is an end point that no other
        // entry may lead into.
        bool takesPart;
        bool terminal;
    };
    // Group 0 normally keeps an entry out. The exceptions are a trigger with code 82, and an
    // action without a group whose trigger code is 4 or 80 or whose condition refers to groups;
    // the latter make the entry terminal.
    const Case cases[] = {
        {"an ordinary entry", Word(1, 0, 0, kRecall), Word(2, 0, 0, kRecall), CXNode::kConditionAlways, true, false},
        {"condition never", Word(1, 0, 0, kRecall), Word(2, 0, 0, kRecall), CXNode::kConditionNever, false, false},
        {"trigger group 0", Word(0, 0, 0, kRecall), Word(2, 0, 0, kRecall), CXNode::kConditionAlways, false, false},
        {"trigger group 0 with sun tracking", Word(0, 0, 0, 82), Word(2, 0, 0, 82), CXNode::kConditionAlways, true,
         false},
        {"trigger equal to the action", Word(1, 0, 0, kRecall), Word(1, 0, 0, kRecall), CXNode::kConditionAlways,
         false, false},
        {"action group 0", Word(1, 0, 0, kRecall), Word(0, 0, 0, kRecall), CXNode::kConditionAlways, false, false},
        {"action group 0 after presence detection", Word(1, 0, 0, 4), Word(0, 0, 0, 4), CXNode::kConditionAlways,
         true, true},
        {"action group 0 after an Ethernet output", Word(1, 0, 0, 80), Word(0, 0, 0, 80), CXNode::kConditionAlways,
         true, true},
        {"action group 0 with condition groups", Word(1, 0, 0, kRecall), Word(0, 0, 0, kRecall), 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the entries of the previous case, which would otherwise add sequences; the
        // condition lives in another branch and stays.
        bed->events->DeleteChildrenFast();
        CXEvent* entry = Entry(c.trigger, c.action);
        ASSERT_NE(entry, nullptr);
        entry->SetConditionRef(c.condition, false);
        const std::vector<Chain> chains = Calculate();
        if (!c.takesPart) {
            EXPECT_TRUE(chains.empty());
            continue;
        }
        EXPECT_EQ(chains, (std::vector<Chain>{{{c.trigger, c.action}, false}}));
        // Trigger group 0 gives other entries no group to lead into, so the continuation check
        // below does not apply.
        if (BigSceneType(c.trigger).Group() == 0)
            continue;
        // A terminal trigger is never the continuation of another entry.
        Entry(Word(5, 0, 0, kRecall), c.trigger);
        // The added entry's action is the very word of the trigger, so codes and scenes cannot
        // prevent a link. An ordinary entry joins into one chain 5, 1, 2 and its own chain is
        // absorbed; a terminal one stays apart, which makes two.
        EXPECT_EQ(Calculate().size(), c.terminal ? 2u : 1u);
    }
}

TEST_F(EventSequencesTest, TheConditionGroupsGoWithTheActionLink)
{
    Condition(0, {7, 8});
    CXEvent* entry = Entry(Word(1, 0, 0, kRecall), Word(2, 0, 0, kRecall));
    entry->SetConditionRef(0, false);
    // Reads the links directly, since Chain carries no condition groups.
    bed->events->CalculateEventSequences(true);
    std::vector<EventLinkSequence*> out;
    bed->events->CalculateGroupSequences({}, out, false, true);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0]->size(), 2u);
    EXPECT_TRUE((*out[0])[0].conditionGroups.empty());
    EXPECT_EQ((*out[0])[1].conditionGroups, (std::vector<uint32_t>{7, 8}));
}

// ---- Contained sequences ------------------------------------------------------------------------

TEST_F(EventSequencesTest, TheSameChainOfGroupsIsKeptOnceTheEarliest)
{
    // The two entries differ only in their scenes, 0 and 5. Containment compares groups, so both
    // are the chain 1 to 2 and one of them has to go.
    const uint32_t t1 = Word(1, 0, 0, kRecall), a1 = Word(2, 0, 0, kRecall);
    const uint32_t t2 = Word(1, 0, 5, kRecall), a2 = Word(2, 0, 5, kRecall);
    // Added in the other order: the start map's order decides.
    Entry(t2, a2);
    Entry(t1, a1);
    EXPECT_EQ(Calculate(), (std::vector<Chain>{{{t1, a1}, false}}));
}

TEST_F(EventSequencesTest, OnlyAChainWhollyInsideAnotherIsRemoved)
{
    // 1 -> 2 -> 3, and 2 -> 4 starting elsewhere: the chain 2 -> 4 does not
    // lie inside 1 -> 2 -> 3, though its first group does.
    const uint32_t t1 = Word(1, 0, 0, kRecall), a1 = Word(2, 0, 0, kRecall);
    const uint32_t t2 = Word(2, 0, 1, kRecall), a2 = Word(3, 0, 0, kRecall);
    // This entry leads from group 9 into group 2 and is not routable, so its chain ends there. It
    // shares only group 2 with 1, 2, 3 and is kept, while the chain 2 to 3 of the second entry
    // lies wholly inside and goes.
    const uint32_t t3 = Word(9, 0, 0, kRecall), a3 = Word(2, 0, 2, kRecall);
    Entry(t1, a1);
    Entry(t2, a2, false);
    Entry(t3, a3, false);
    EXPECT_EQ(Calculate(), (std::vector<Chain>{{{t1, a1, a2}, false}, {{t3, a3}, false}}));
}

// ---- Copies for a filter --------------------------------------------------------------------------

TEST_F(EventSequencesTest, AFilterGivesCopiesCutAfterTheGroup)
{
    Condition(0, {7});
    const uint32_t t1 = Word(1, 0, 0, kRecall), a1 = Word(2, 0, 0, kRecall);
    const uint32_t t2 = Word(2, 0, 1, kRecall), a2 = Word(3, 0, 0, kRecall);
    // Puts condition group 7 on the link a1, which is where the filter {7} finds it.
    Entry(t1, a1)->SetConditionRef(0, false);
    Entry(t2, a2);
    // The result is not needed, but the copies below are made from the stored sequences that this
    // call works out.
    Calculate();
    struct Case {
        std::vector<uint32_t> filter;
        bool matchConditionGroups;
        std::vector<Chain> copies;
    };
    // A copy ends with the last link that matches: filter {2} keeps t1 and a1, filter {1} only t1.
    // Copies follow the order of the filter, and a group that is not found, such as 9, adds none.
    // Group 7 matches through the condition of a1, and only if condition groups are to be matched.
    const Case cases[] = {
        {{2}, true, {{{t1, a1}, false}}},
        {{3}, true, {{{t1, a1, a2}, false}}},
        {{1}, true, {{{t1}, false}}},
        {{3, 9, 1}, true, {{{t1, a1, a2}, false}, {{t1}, false}}},
        {{9}, true, {}},
        {{7}, true, {{{t1, a1}, false}}},
        {{7}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.filter));
        SCOPED_TRACE(c.matchConditionGroups);
        EXPECT_EQ(Copies(c.filter, c.matchConditionGroups), c.copies);
    }
    // The copies went; the stored sequence is whole.
    EXPECT_EQ(Stored(), (std::vector<Chain>{{{t1, a1, a2}, false}}));
}

TEST_F(EventSequencesTest, ALoopIsNeverCut)
{
    const uint32_t t1 = Word(1, 0, 0, kRecall), a1 = Word(2, 0, 1, kRecall);
    const uint32_t t2 = Word(2, 0, 2, kRecall), a2 = Word(1, 0, 3, kRecall);
    Entry(t1, a1);
    Entry(t2, a2);
    Calculate();
    // An open chain would end after a2, its last link in group 1. The loop keeps all four links
    // and its flag.
    EXPECT_EQ(Copies({1}, true), (std::vector<Chain>{{{t1, a1, a2, a1}, true}}));
}

TEST_F(EventSequencesTest, AnEmptyFilterHandsOutTheStoredSequences)
{
    Entry(Word(1, 0, 0, kRecall), Word(2, 0, 0, kRecall));
    bed->events->CalculateEventSequences(true);
    std::vector<EventLinkSequence*> first;
    std::vector<EventLinkSequence*> second;
    bed->events->CalculateGroupSequences({}, first, false, true);
    bed->events->CalculateGroupSequences({}, second, false, false);
    ASSERT_EQ(first.size(), 1u);
    // Compares pointers, not contents: both calls hand out the same objects. The last argument
    // differs between the calls and has no effect without a filter.
    EXPECT_EQ(first, second);
    // Without recalculation nothing changes, even after an edit.
    Entry(Word(4, 0, 0, kRecall), Word(5, 0, 0, kRecall));
    bed->events->CalculateGroupSequences({}, second, false, true);
    // The list already held a pointer from the call before, so equality also shows that the call
    // replaces the list's content and does not add to it.
    EXPECT_EQ(first, second);
    // A filter copies: none of the copies is a stored pointer.
    std::vector<EventLinkSequence*> copies;
    bed->events->CalculateGroupSequences({1}, copies, false, true);
    ASSERT_EQ(copies.size(), 1u);
    // Only the copy may be deleted by the test; clearing first would delete what the container
    // owns.
    EXPECT_NE(copies[0], first[0]);
    OwnedPtrVector::clear(copies);
    // The recalculation replaces the stored list.
    bed->events->CalculateGroupSequences({}, second, true, true);
    // The chains 1 to 2 and 4 to 5 share no group and both stay. The pointers in first are out of
    // date from here on and must not be followed.
    EXPECT_EQ(second.size(), 2u);
}

TEST_F(EventSequencesTest, AnEmptyContainerHasNoSequences)
{
    bed->events->SetSequenceState(2);
    EXPECT_TRUE(Calculate().empty());
    // The word is cleared even though there was nothing to calculate.
    EXPECT_EQ(bed->events->GetSequenceState(), 0u);
    // Without recalculate nothing is worked out, and the word stays.
    Entry(Word(1, 0, 0, kRecall), Word(2, 0, 0, kRecall));
    bed->events->SetSequenceState(1);
    // A state other than 0 does not start the calculation by itself; only the argument does.
    bed->events->CalculateEventSequences(false);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(bed->events->GetSequenceState(), 1u);
}

// ---- State word ------------------------------------------------------------------------------------

TEST_F(EventSequencesTest, SettingTheStateRaisesTheChangesPendingFlag)
{
    // Cleared once more because building the bed may have raised the flag, which would make the
    // check below pass for the wrong reason.
    SetChangesPending(false);
    bed->events->SetSequenceState(3);
    EXPECT_EQ(bed->events->GetSequenceState(), 3u);
    EXPECT_TRUE(IsChangesPending());
}

TEST_F(EventSequencesTest, TheSystemRootReadsTheStateThroughItsHook)
{
    const auto query = CSysXRoot::GetDesignServices().groupSequenceState;
    ASSERT_NE(query, nullptr);
    bed->events->SetSequenceState(2);
    EXPECT_EQ(query(bed->events), 2u);
    // A node of another kind answers 0, so the caller need not check the node's type before
    // asking.
    EXPECT_EQ(query(bed->design), 0u) << "not a routing-entry container";
}

// ---- Texts ---------------------------------------------------------------------------------------

TEST_F(EventSequencesTest, TheTextOfASequenceNeedsTheGroupLogAndFewerThanTwentyLinks)
{
    EventLinkSequence sequence;
    sequence.push_back(EventLink(Word(1, 2, 3, kRecall), true));
    sequence.push_back(EventLink(SpecialWord(4, 0x80, 0), false));
    // A default entry does not let the group log through, and then the text is empty although the
    // sequence has links.
    GetDiagnostics().SetFeatureEntry(DF_GROUPS, DiagnosticsFeatureEntry{});
    EXPECT_EQ(sequence.ToText(), "");
    LetThrough(DF_GROUPS, DL_DETAIL);
    // Block and scene are written counting from one: block 2, scene 3 becomes 3.4. The special
    // scene 0x80 is written as block 0, scene 0, hence 1.1.
    EXPECT_EQ(sequence.ToText(), "[1.3.4.14][4.1.1.0]");
    // Keeps the two links and adds 18; at 20 links the text is already refused.
    sequence.resize(20, EventLink(Word(1, 0, 0, kRecall), true));
    const size_t asserts = AssertsNaming("EventLinkSequence");
    EXPECT_EQ(sequence.ToText(), "Sequence too large");
    EXPECT_EQ(AssertsNaming("EventLinkSequence"), asserts + 1);
    EXPECT_EQ(sequence.size(), 20u) << "the sequence itself is kept";
}

TEST_F(EventSequencesTest, PrintingRecalculatesStaleSequencesAndCutsLongLines)
{
    // Each link with its condition groups spells out some 70 characters.
    std::vector<uint32_t> many;
    // Twelve numbers of four digits, each with a separator, make about 60 characters for each link
    // that has the condition.
    for (uint32_t g = 1000; g < 1012; ++g)
        many.push_back(g);
    Condition(0, many);
    // Eighteen entries join into one chain of 19 links, 18 of them with condition groups. At some
    // 70 characters each that is about 1260, well beyond the length at which the line is cut.
    for (uint16_t g = 1; g <= 18; ++g)
        Entry(Word(g, 0, 0, kRecall), Word(static_cast<uint16_t>(g + 1), 0, 1, kRecall))->SetConditionRef(0, false);
    bed->events->SetSequenceState(1);
    CaptureLog();
    bed->events->PrintSequences();
    EXPECT_EQ(bed->events->GetSequenceState(), 0u);
    EXPECT_EQ(LinesContaining("Event Logic Group Sequences: ").size(), 1u);
    const std::vector<std::string> lines = LinesContaining(" [1.1.1], [2.1.2], C[1000 1001 ");
    ASSERT_EQ(lines.size(), 1u);
    const size_t at = lines[0].find(" [1.1.1],");
    // Measured from the start of the sequence text, so that whatever the log writes before it on
    // the line does not count.
    EXPECT_EQ(lines[0].size() - at, 1023u);
    EXPECT_EQ(Stored().size(), 1u) << "printing hands nothing back to delete";
}

// ---- Conditions -------------------------------------------------------------------------------------

TEST(EventSequencesConditionsTest, TheConditionsFollowTheCalculation)
{
    CaptureLog();
    conditionstest::ConditionsBed bed;
    auto* condition = bed.AddCondition(conditionstest::kAnd, 1);
    ASSERT_NE(condition, nullptr);
    auto* term = bed.AddTerm(condition, conditionstest::kLastScene, 1);
    ASSERT_NE(term, nullptr);
    term->AddTermToGroup(3, false);
    CXEvents* routings = bed.Routings();
    EXPECT_EQ(bed.conditions->GetGroupSequenceCount(), 0u);
    // Without the recalculate argument the conditions are not brought up to date either.
    routings->CalculateEventSequences(false);
    EXPECT_EQ(bed.conditions->GetGroupSequenceCount(), 0u);
    routings->CalculateEventSequences(true);
    // Group 3 is listed because the condition's term refers to it, whether or not an entry uses
    // the group.
    EXPECT_EQ(bed.conditions->GetGroupSequenceCount(), 1u);
    ASSERT_NE(bed.conditions->GetGroupSequences(3), nullptr);
    EXPECT_TRUE(bed.conditions->GetGroupSequences(3)->empty()) << "no entry leads through group 3 yet";

    // An entry from group 3 to group 4: the group keeps its own copy of the
    // sequence, cut after its last link in group 3.
    CXEvent* entry = bed.AddRoutingEntry(8, CXNode::kConditionAlways);
    ASSERT_NE(entry, nullptr);
    entry->SetTrigger(BigSceneType(3, 0, 0, 14).Word(), false);
    entry->SetAction(BigSceneType(4, 0, 0, 14).Word(), false);
    routings->CalculateEventSequences(true);
    // Fetched again after the recalculation; the pointer from before it is not reused.
    const auto* kept = bed.conditions->GetGroupSequences(3);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->size(), 1u);
    // The container's sequence has two links, groups 3 and 4. The copy for group 3 ends after the
    // first.
    ASSERT_EQ(kept->front()->size(), 1u);
    EXPECT_EQ(kept->front()->front().Group(), 3u);
    std::vector<EventLinkSequence*> stored;
    routings->CalculateGroupSequences({}, stored, false, true);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored.front(), kept->front().get()) << "a copy, not the container's own";
}

// ---- Group links ------------------------------------------------------------------------------------

TEST_F(EventSequencesTest, TheGroupLinksComeFromTheConditionalEntries)
{
    Condition(0, {7, 8});
    Condition(1, {9});
    Entry(Word(1, 0, 0, kRecall), Word(5, 0, 0, kRecall))->SetConditionRef(0, false);
    Entry(Word(1, 0, 1, kRecall), Word(6, 0, 0, kRecall)); // always
    Entry(Word(1, 0, 2, kRecall), Word(6, 0, 0, kRecall))->SetConditionRef(CXNode::kConditionNever, false);
    Entry(Word(0, 0, 0, 80), Word(0, 0, 1, 80))->SetConditionRef(1, false); // no group at all
    Entry(Word(2, 0, 0, 80), Word(0, 0, 0, 80))->SetConditionRef(1, false);
    // Any value other than 0 makes the next GetGroupLinks rebuild the list, which then sets the
    // word back to 0.
    bed->events->SetGroupLinksDirtyWord(2);
    std::vector<GroupLinkRecord> links;
    bed->events->GetGroupLinks({}, links);
    // Of the five entries only the first and the last count. Those with the condition always or
    // never refer to no groups, and the fourth has group 0 on both sides. The last has an action
    // without a group but a trigger in group 2, and gives a record for group 0.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].group, 5u);
    EXPECT_EQ(links[0].linked, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(GroupLinkText(links[0]), "G&C-G:5-C:Not impl yet!");
    EXPECT_EQ(links[1].group, 0u);
    EXPECT_EQ(links[1].linked, (std::vector<uint32_t>{9}));
    EXPECT_EQ(bed->events->GetGroupLinksDirty(), 0u);

    // While the word is clear the list stays as it is.
    Entry(Word(3, 0, 0, kRecall), Word(8, 0, 0, kRecall))->SetConditionRef(0, false);
    bed->events->GetGroupLinks({}, links);
    // The new entry to group 8 does not show yet, because adding it did not set the word.
    EXPECT_EQ(links.size(), 2u);
    bed->events->SetGroupLinksDirty(1);
    bed->events->GetGroupLinks({8}, links);
    // The rebuilt list holds the new entry's record, and the filter leaves out groups 5 and 0. The
    // two earlier records are gone from the caller's list, which is replaced and not extended.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].group, 8u);
}

} // namespace
