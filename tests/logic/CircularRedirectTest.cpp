// The routing-entry container's circular-redirect check, its circle records,
// the warnings it sets on the entries and the container's grouping records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/Lang.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/DiagnosticsRecord.h"
#include "model/GroupingRecord.h"
#include "model/NodeVector.h"
#include "model/SysXMsg.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

using routingtest::RoutingBed;

// Option word for an entry whose action is routed on. In the cases below, one scene redirect
// without it on a ring of scene redirects breaks the ring, while hold redirects close a circle
// with no options at all.
constexpr uint32_t kRoutable = CXEventBase::kOptAllowFurtherRouting;
// An entry with this option is passed over: a redirect onto itself then answers 0 and leaves no
// record, and the entry gives no grouping rows.
constexpr uint32_t kMarked = CXEventBase::kOptSearchFlag;

// Builds a whole scene word. The code says what the word does: the tests pair 0 with scene, 1 with
// block, 2 with group and 3 with hold redirects, and use 14 for scene recalls.
uint32_t Word(uint16_t group, uint8_t block, uint8_t scene, uint8_t code)
{
    return BigSceneType(group, block, scene, code).Word();
}

// Scene-redirect words of a few groups.
const uint32_t W1 = Word(11, 0, 1, 0);
// Groups and scenes both differ from word to word, so two of these words meet only where a test
// uses the same one twice.
const uint32_t W2 = Word(12, 0, 2, 0);
const uint32_t W3 = Word(13, 0, 3, 0);
const uint32_t W4 = Word(14, 0, 4, 0);
const uint32_t W5 = Word(15, 0, 5, 0);

// The routing bed in router layout (the scene words have texts there) with an
// empty groups container, so that groups are named by number.
class CircularRedirectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        // The layout has to be in force before the words' descriptions are taken, because the
        // record tests compare whole texts.
        GetApplicationState().SetStartUpMode(5);
        Build();
    }
    // The bed goes while the router layout still holds; only then does the mode return to what the
    // next test expects.
    void TearDown() override
    {
        bed.reset();
        GetApplicationState().SetStartUpMode(savedMode);
    }
    void Build()
    {
        // Destroying the old bed first keeps two beds from living at once, which assigning the new
        // one directly would not do. Every entry pointer taken from the old bed is invalid from
        // here on.
        bed.reset();
        bed = std::make_unique<RoutingBed>();
        bed->tree.Add(bed->design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
    }

    // The bed picks the entry's ID. The result may be null, so callers assert on it before they
    // use the entry.
    CXEvent* Add(uint32_t kind, uint32_t trigger, uint32_t action, uint32_t options, const std::string& name = {})
    {
        CXEvent* entry = bed->NextEntry(kind, trigger, action, options);
        if (entry != nullptr && !name.empty())
            entry->SetName(name, false);
        return entry;
    }
    // Points an entry at another action and files it again, as a save does.
    void Redirect(CXEvent* entry, uint32_t action)
    {
        // The entry leaves the maps while its record still holds the words it was filed under.
        // Changing the action first would have the removal work from a word that was never filed.
        bed->events->RemoveEntryFromMaps(entry);
        entry->SetRecordWord(CXEventBase::kWordAction, action, false);
        bed->events->AddEntryToMaps(entry);
    }

    std::unique_ptr<RoutingBed> bed;
    // Read when the fixture is constructed, which is before SetUp changes the mode, so it holds
    // the mode to go back to.
    int32_t savedMode = GetApplicationState().GetStartUpMode();
};

// ---- The check --------------------------------------------------------------------------------------

TEST_F(CircularRedirectTest, AnswersOfEveryEntryAndOneRecordPerCircle)
{
    struct Entry {
        uint32_t kind;
        uint32_t trigger;
        uint32_t action;
        uint32_t options;
        // What the check returns for this entry: 0 for no circle, 1 when its action is its own
        // trigger, 2 when following its action through other entries comes back to a word already
        // met.
        uint32_t answer;
    };
    // The first hold entry calls group 6, block 0, scene 0, while the second is triggered by scene
    // 3 of that block. The words differ, yet the circle has to close.
    const uint32_t hold1 = Word(5, 2, 7, 3);
    const uint32_t hold2 = Word(6, 0, 3, 3);
    const uint32_t recall = Word(20, 1, 1, 14);
    // Each answer depends on where the walk starts. In the branching case W1 leads to W2, which
    // two entries send on to W3 and W4, and both of those lead to W5. Starting at the first entry,
    // W5 is met twice, so it answers 2. Starting at the entry from W2 to W3, only one branch is
    // followed and W5 is met once, so it answers 0.
    const struct {
        const char* what;
        std::vector<Entry> entries;
        size_t records; // what the trace over all entries gives
    } cases[] = {
        {"trigger is the action, routable", {{RE_SceneRedirect, W1, W1, kRoutable, 1}}, 1},
        {"trigger is the action, not routable", {{RE_SceneRedirect, W1, W1, 0, 1}}, 1},
        {"trigger is the action, options bit 20", {{RE_SceneRedirect, W1, W1, kRoutable | kMarked, 0}}, 0},
        {"a scene recall on itself is no redirect", {{RE_FixedLight, recall, recall, kRoutable, 0}}, 0},
        {"a redirect leading nowhere", {{RE_SceneRedirect, W1, W2, kRoutable, 0}}, 0},
        {"two redirects in a circle",
         {{RE_SceneRedirect, W1, W2, kRoutable, 2}, {RE_SceneRedirect, W2, W1, kRoutable, 2}},
         1},
        {"a circle with one entry that routes no further",
         {{RE_SceneRedirect, W1, W2, kRoutable, 0}, {RE_SceneRedirect, W2, W1, 0, 0}},
         0},
        {"a chain ending in an entry that routes no further",
         {{RE_SceneRedirect, W1, W2, kRoutable, 0},
          {RE_SceneRedirect, W2, W3, kRoutable, 0},
          {RE_SceneRedirect, W3, W1, 0, 0}},
         0},
        {"three redirects in a circle",
         {{RE_SceneRedirect, W1, W2, kRoutable, 2},
          {RE_SceneRedirect, W2, W3, kRoutable, 2},
          {RE_SceneRedirect, W3, W1, kRoutable, 2}},
         1},
        {"an entry calling a scene on a circle answers 0, the redirects on it do not",
         {{RE_SceneRedirect, W1, W2, kRoutable, 2},
          {RE_SceneRedirect, W2, recall, kRoutable, 0},
          {RE_FixedLight, recall, W1, kRoutable, 2}},
         1},
        // The trace reports the circle, then the lead-in, which reaches it through a word outside it.
        {"a lead-in to a circle closes it as well",
         {{RE_SceneRedirect, W5, W1, kRoutable, 2},
          {RE_SceneRedirect, W1, W2, kRoutable, 2},
          {RE_SceneRedirect, W2, W1, kRoutable, 2}},
         2},
        {"two branches reaching one word count as a circle",
         {{RE_SceneRedirect, W1, W2, kRoutable, 2},
          {RE_SceneRedirect, W2, W3, kRoutable, 0},
          {RE_SceneRedirect, W2, W4, kRoutable, 0},
          {RE_SceneRedirect, W3, W5, kRoutable, 0},
          {RE_SceneRedirect, W4, W5, kRoutable, 0}},
         1},
        // Holds are filed by group and block: another scene of the block closes the circle.
        {"two hold redirects in a circle across scenes",
         {{RE_HoldRedirect, hold1, Word(6, 0, 0, 3), 0, 2}, {RE_HoldRedirect, hold2, hold1, 0, 2}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty container, since entries left from the case before could close
        // or extend its chains.
        Build();
        std::vector<CXEvent*> entries;
        // All entries are in place before the first check, because an entry's answer depends on
        // those its action reaches, including ones listed after it.
        for (const Entry& e : c.entries) {
            entries.push_back(Add(e.kind, e.trigger, e.action, e.options));
            ASSERT_NE(entries.back(), nullptr);
        }
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(bed->events->CheckCircularRedirect(entries[i]), c.entries[i].answer) << "entry " << i;

        std::vector<DiagnosticsRecord> records;
        bed->events->TraceForwardEventEntries(records);
        // Records count circles and not entries: two redirects in a ring both answer 2 but give
        // one record, and the lead-in case has three answers of 2 and two records.
        EXPECT_EQ(records.size(), c.records);
        // A single check afterwards starts afresh and answers as before.
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(bed->events->CheckCircularRedirect(entries[i]), c.entries[i].answer) << "again, entry " << i;
    }
}

TEST_F(CircularRedirectTest, ALongChainIsWalkedToItsEnd)
{
    // Far longer than any circle a user builds by hand; the walk keeps its
    // own list of levels, so its depth costs no stack.
    constexpr uint16_t kLength = 3000;
    std::vector<CXEvent*> entries;
    for (uint16_t i = 0; i < kLength; ++i) {
        // Entry i leads from group 100 + i to group 101 + i. The last one, i = 2999, calls group
        // 3100, which triggers nothing, so the chain is open.
        entries.push_back(Add(RE_SceneRedirect, Word(static_cast<uint16_t>(100 + i), 0, 1, 0),
                              Word(static_cast<uint16_t>(101 + i), 0, 1, 0), kRoutable));
        ASSERT_NE(entries.back(), nullptr);
    }
    EXPECT_EQ(bed->events->CheckCircularRedirect(entries.front()), 0u);

    // Sending the last entry back to group 100 turns the chain into a ring of 3000 entries.
    Redirect(entries.back(), Word(100, 0, 1, 0));
    EXPECT_EQ(bed->events->CheckCircularRedirect(entries.front()), 2u);
    // A start in the middle, at group 1600, must run past the last entry and round through the
    // first before it meets a known word.
    EXPECT_EQ(bed->events->CheckCircularRedirect(entries[kLength / 2]), 2u);
}

// ---- The records ------------------------------------------------------------------------------------

TEST_F(CircularRedirectTest, ACircleRecordNamesItsWordsAndItsEntries)
{
    CXEvent* first = Add(RE_SceneRedirect, W1, W2, kRoutable, "Hall to stairs");
    CXEvent* second = Add(RE_SceneRedirect, W2, W1, kRoutable, "Stairs to hall");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string d1 = BigSceneType(W1).GetDescription();
    const std::string d2 = BigSceneType(W2).GetDescription();
    // Empty or equal descriptions would let the text comparison below pass without showing which
    // word stands where.
    ASSERT_FALSE(d1.empty());
    ASSERT_NE(d1, d2);

    std::vector<DiagnosticsRecord> records;
    std::vector<uint32_t> counters;
    bed->events->GetDiagnosticsData(records, 0x4000 | 0x20, counters);
    EXPECT_TRUE(records.empty()) << "only request flag 8 asks for the circles";

    bed->events->GetDiagnosticsData(records, 8, counters);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].node, first);
    EXPECT_EQ(records[0].failedChecks, 8u);
    // The text names three words for two entries, since the starting word is repeated to show the
    // circle closing; the names list each entry once.
    EXPECT_EQ(records[0].text, d1 + " --> " + d2 + " --> " + d1);
    EXPECT_EQ(records[0].detail, first->GetNameAtAddress(0) + " --> " + second->GetNameAtAddress(0));
    EXPECT_NE(records[0].detail.find("Stairs to hall"), std::string::npos);
    EXPECT_EQ(records[0].value, 0u);
    EXPECT_EQ(records[0].count, 0u);
    EXPECT_TRUE(records[0].values.empty());

    // The records are added to what the list held already.
    bed->events->TraceForwardEventEntries(records);
    // The same circle is traced a second time and added again: one record before, two after.
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(CircularRedirectTest, OneWordCircleRecordsByTheActionOfTheWord)
{
    struct {
        const char* what;
        uint32_t kind;
        uint32_t word;
        uint32_t options;
        std::string description; // of the word
        // Selects the expected form: a double arrow with a fixed language text when the entry
        // routes no further, a plain arrow with the entry's name when it does.
        bool single;              // the entry routes no further: a circle of one pair
    } cases[] = {
        {"scene redirect", RE_SceneRedirect, W1, 0, BigSceneType(W1).GetDescription(), true},
        {"block redirect", RE_BlockRedirect, Word(21, 2, 0, 1), 0,
         BigSceneType(Word(21, 2, 0, 1)).GetGroupBlockDescription(), true},
        {"group redirect", RE_GroupRedirect, Word(22, 0, 0, 2), 0,
         BigSceneType(Word(22, 0, 0, 2)).GetGroupDescription(), true},
        {"scene redirect routing further", RE_SceneRedirect, W1, kRoutable, BigSceneType(W1).GetDescription(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        // The same word serves as trigger and action, so a single entry makes the whole circle.
        CXEvent* entry = Add(c.kind, c.word, c.word, c.options, "Loop");
        ASSERT_NE(entry, nullptr);
        ASSERT_FALSE(c.description.empty());
        std::vector<DiagnosticsRecord> records;
        bed->events->TraceForwardEventEntries(records);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].node, entry);
        if (c.single) {
            EXPECT_EQ(records[0].text, c.description + " <--> " + c.description);
            EXPECT_EQ(records[0].detail, GetLang().GetTextA(3051));
            // Without this, a missing language text would equal an empty detail and the comparison
            // above would still pass.
            EXPECT_FALSE(records[0].detail.empty());
        } else {
            EXPECT_EQ(records[0].text, c.description + " --> " + c.description);
            EXPECT_EQ(records[0].detail, entry->GetNameAtAddress(0));
        }
    }
}

TEST_F(CircularRedirectTest, APairWithoutItsEntryIsReportedAndLeftOutOfTheNames)
{
    CXEvent* first = Add(RE_SceneRedirect, W1, W2, kRoutable, "First");
    CXEvent* third = Add(RE_SceneRedirect, W3, W1, kRoutable, "Third");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    // An ID that no child has, confirmed by the next line, stands for an entry that has
    // disappeared.
    const uint32_t gone = 0x1234;
    ASSERT_EQ(bed->events->GetChild(gone), nullptr);
    const std::vector<RedirectPair> circle = {
        {W3, third->GetID()}, {W1, third->GetID()}, {W2, first->GetID()}, {W3, gone}};

    // The count is compared as a difference, so reports logged earlier do not matter.
    const size_t asserts = standin::AssertsIn("XEvents");
    std::string text;
    std::string names;
    bed->events->DescribeRedirectCircle(circle, text, names);
    EXPECT_EQ(standin::AssertsIn("XEvents"), asserts + 1);
    // Four pairs give two names: the third entry appears in two pairs but is named once, and the
    // pair without an entry adds none. Its word still ends the text below.
    EXPECT_EQ(names, third->GetNameAtAddress(0) + " --> " + first->GetNameAtAddress(0));
    const std::string d3 = BigSceneType(W3).GetDescription();
    EXPECT_EQ(text, d3 + " --> " + BigSceneType(W1).GetDescription() + " --> " + BigSceneType(W2).GetDescription() +
                        " --> " + d3);
}

// ---- Warnings ---------------------------------------------------------------------------------------

TEST_F(CircularRedirectTest, WarningsDisableTheRedirectsOfACircleUntilItIsBroken)
{
    CXEvent* first = Add(RE_SceneRedirect, W1, W2, kRoutable);
    CXEvent* second = Add(RE_SceneRedirect, W2, W1, kRoutable);
    CXEvent* plain = Add(RE_SceneRedirect, W3, W4, kRoutable);
    // A scene call redirected onto a redirect that calls it again: a circle,
    // but its trigger is no redirect, so it stays enabled.
    const uint32_t recall = Word(30, 0, 1, 14);
    const uint32_t redirect = Word(30, 0, 1, 0);
    CXEvent* called = Add(RE_FixedLight, recall, redirect, kRoutable);
    CXEvent* back = Add(RE_SceneRedirect, redirect, recall, kRoutable);
    for (CXEvent* entry : {first, second, plain, called, back})
        ASSERT_NE(entry, nullptr);
    // Confirms that this entry does lie on a circle, so finding it enabled later shows that an
    // answer of 2 alone does not disable an entry.
    ASSERT_EQ(bed->events->CheckCircularRedirect(called), 2u);
    // A flag left over on an entry outside any circle; the refresh must clear it as well as set
    // the others.
    plain->SetTemporarilyDisabled(true);

    // The system root refreshes the warnings through its hook.
    CXEvents::InstallWarningsService();
    // Fetched after the installation, and checked for null before the call through it.
    const auto refresh = CSysXRoot::GetDesignServices().updateEventWarnings;
    ASSERT_NE(refresh, nullptr);
    refresh(bed->events);
    EXPECT_TRUE(first->IsTemporarilyDisabled());
    EXPECT_TRUE(second->IsTemporarilyDisabled());
    EXPECT_FALSE(plain->IsTemporarilyDisabled());
    EXPECT_FALSE(called->IsTemporarilyDisabled());
    EXPECT_FALSE(back->IsTemporarilyDisabled()) << "its action calls a scene: not examined";

    // With the second entry calling W5 the path from W1 ends there, so both flags must be cleared
    // by the next update.
    Redirect(second, W5);
    bed->events->UpdateEventWarnings();
    EXPECT_FALSE(first->IsTemporarilyDisabled());
    EXPECT_FALSE(second->IsTemporarilyDisabled());
}

TEST_F(CircularRedirectTest, WarningsReportAChildThatIsNoRoutingEntry)
{
    // The container takes no other children; one slipped into its list (a
    // fault elsewhere) is reported and passed over.
    standin::StandInNode stranger(standin::kGroupKind, 0x100);
    CXEvent* before = Add(RE_SceneRedirect, W1, W2, kRoutable);
    // Given an explicit ID away from the stranger's 0x100. The two redirects form a circle, so
    // both must end up disabled although the stranger is in the list.
    CXEvent* after = bed->AddEntry(RE_SceneRedirect, 0x200, W2, W1, kRoutable);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    CNodeVector* children = bed->events->GetChildList();
    ASSERT_NE(children, nullptr);
    ASSERT_TRUE(children->Add(&stranger));
    // Out of the list again before it goes, whatever the checks say.
    struct Slipped {
        CNodeVector* list;
        // Runs on an early return from a failed assertion too. Locals are destroyed in reverse
        // order, so the list drops its pointer before the stranger is gone and before TearDown
        // destroys the bed.
        ~Slipped() { list->Remove(0x100); }
    } slipped{children};

    const size_t asserts = standin::AssertsIn("XEvents");
    bed->events->UpdateEventWarnings();
    EXPECT_EQ(standin::AssertsIn("XEvents"), asserts + 1);
    EXPECT_TRUE(before->IsTemporarilyDisabled());
    EXPECT_TRUE(after->IsTemporarilyDisabled());
}

// ---- Grouping records -------------------------------------------------------------------------------

TEST_F(CircularRedirectTest, GroupingRecordsOfTheEntriesByCategory)
{
    // Each entry covers one rule: groups on both sides, an action that gives no row, trigger group
    // 0, action group 0, and an option that keeps the entry out altogether.
    CXEvent* grouped = Add(RE_SceneRedirect, Word(5, 0, 1, 0), Word(6, 0, 1, 0), kRoutable);
    CXEvent* output = Add(RE_SceneEIO, Word(7, 0, 1, 14), Word(8, 0, 1, 80), 0);
    CXEvent* noTrigger = Add(RE_SceneRedirect, Word(0, 0, 1, 0), Word(9, 0, 1, 0), kRoutable);
    CXEvent* noAction = Add(RE_SceneRedirect, Word(4, 0, 1, 0), Word(0, 0, 2, 0), kRoutable);
    CXEvent* marked = Add(RE_FixedLight, Word(5, 0, 2, 14), Word(5, 0, 2, 14), kMarked);
    for (CXEvent* entry : {grouped, output, noTrigger, noAction, marked})
        ASSERT_NE(entry, nullptr);
    const std::string trigger = GetLang().GetTextA(906);
    const std::string action = GetLang().GetTextA(1244);
    ASSERT_FALSE(trigger.empty());
    ASSERT_FALSE(action.empty());
    // The rows tell the two sides apart by these texts, so they must differ.
    ASSERT_NE(trigger, action);

    using Row = std::tuple<CXNode*, uint32_t, uint32_t, std::string>; // node, kind, group, text
    const struct {
        const char* what;
        // Bit 0x04 asks for routing entries and needs a category beside it: 0x20 for all, 0x40 for
        // sides with group 0, 0x80 for sides whose group is listed. Each row's kind is the pair,
        // for example 0x04 | 0x20 = 0x24.
        uint32_t flags;
        // Counts only with 0x80, where an empty list matches nothing; with 0x20 an empty list
        // still gives every row. Group 8 is asked for in one case, yet the output entry's action
        // gives no row.
        std::vector<uint32_t> groups;
        std::vector<Row> rows; // in the trigger map's key order
    } cases[] = {
        {"no routing-entry request", 0x20 | 0x40 | 0x80, {5, 6}, {}},
        {"the request alone", 0x04, {5, 6}, {}},
        {"all",
         0x04 | 0x20,
         {},
         {{noTrigger, 0x24, 0, trigger},
          {noTrigger, 0x24, 9, action},
          {noAction, 0x24, 4, trigger},
          {noAction, 0x24, 0, action},
          {grouped, 0x24, 5, trigger},
          {grouped, 0x24, 6, action},
          {output, 0x24, 7, trigger}}},
        {"ungrouped", 0x04 | 0x40, {}, {{noTrigger, 0x44, 0, trigger}, {noAction, 0x44, 0, action}}},
        {"of the groups asked for",
         0x04 | 0x80,
         {6, 7, 8, 9},
         {{noTrigger, 0x84, 9, action}, {grouped, 0x84, 6, action}, {output, 0x84, 7, trigger}}},
        {"of no group asked for", 0x04 | 0x80, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GroupingRecord> list;
        list.emplace_back(nullptr); // what the caller collected before stays
        bed->events->CollectDiagnostics(list, c.flags, c.groups);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front().node, nullptr);
        std::vector<Row> rows;
        // Starts at 1 to step over the caller's own record at the front.
        for (size_t i = 1; i < list.size(); ++i) {
            rows.emplace_back(list[i].node, list[i].kind, list[i].group, list[i].text);
            EXPECT_TRUE(list[i].values.empty());
        }
        // Order is compared too: the entries come by trigger group 0, 4, 5, 7 and not as they were
        // added, with an entry's trigger row before its action row.
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace
