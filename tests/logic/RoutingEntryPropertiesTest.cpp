/*
 * Checks how routing entries, and in one test a schedule, answer property reads and writes and
 * what those writes do to groups, conditions, matching and change marks. A property call takes an
 * id, a value buffer and a descriptor with the value's size; a write answers 1 when taken, 2 for a
 * wrong size and 0x10000 for a refused value. The fixture builds a fresh bed with groups and
 * conditions for each test, while the change marks and the user mode live outside it and are reset
 * around each test. Many tests walk a table of cases, and in several of them a row starts from
 * what the row before it left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Lang.h"
#include "foundation/Subject.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/PropertyDescriptor.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "products/NodeFactory.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RoutingTestBed.h"
#include "tests/support/StandInNodes.h"

namespace {

using routingtest::RoutingBed;
using routingtest::Word;

// The third member is the size in bytes of the value buffer passed along with the descriptor. It
// has to match both the buffer and the property's own size: a four-byte property called with size
// 1 answers 2 and stores nothing.
const PropertyDescriptor kFour{0, 0, 4};
const PropertyDescriptor kOne{0, 0, 1};
// 120 is also the length of the buffer in GetText, so the two have to change together.
const PropertyDescriptor kText{0, 0, 120};

// A bit within the answer of GetProperty, not a whole answer, so the tests mask it out before
// comparing.
constexpr uint32_t kReadOnly = 0x200;

// Counts over all that has been captured so far. A test therefore takes the count before the calls
// it checks and compares the difference afterwards.
size_t AssertsNaming(const std::string& module)
{
    return LinesContaining("Assert in file " + module + " line").size();
}

std::string Text(uint32_t id)
{
    // Looks the text up in the language table that SetUp loads, so expected strings built from it
    // follow the language file and not literals in this code.
    return GetLang().GetTextA(id);
}

// A condition of the local domain that reaches the groups it is given.
class GroupedCondition : public standin::StandInNode {
public:
    GroupedCondition(uint32_t id, std::vector<uint32_t> groups)
        : standin::StandInNode(standin::kBracketKind, id), m_Groups(std::move(groups))
    {
    }
    void GetGroups(std::vector<uint32_t>& list) const override
    {
        // Appends and leaves what the list already holds, so one list can gather the groups of
        // several conditions. A condition without groups adds nothing.
        list.insert(list.end(), m_Groups.begin(), m_Groups.end());
    }

private:
    std::vector<uint32_t> m_Groups;
};

// A container whose upload test the case decides.
class UploadBranch : public standin::Branch {
public:
    UploadBranch(uint32_t id, bool uploadable) : standin::Branch(id), m_Uploadable(uploadable) {}
    bool IsUploadable() const override { return m_Uploadable; }

private:
    bool m_Uploadable;
};

// The routing bed with the local domain's groups (0, 3, 4, 5, 7) and three
// conditions: 1 reaches group 4, 2 groups 4 and 6, 3 none.
class RoutingEntryPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Logging is captured before anything else is built, because tests count assert lines in
        // the log.
        CaptureLog();
        // A fatal failure here keeps the test body from running, so no test compares texts against
        // a table that was not loaded. TearDown still runs.
        ASSERT_TRUE(GetLang().ReadLanguageFile(CLang::GetLanguageFolder() + "/en.LNG"));
        // These marks are reached through free and static functions and outlive the fixture. They
        // are cleared here against leftovers from earlier tests and again in TearDown for the
        // tests that follow.
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
        CXEvent::ResetSpreadQuestions();
        // The tree takes ownership of each node handed to Add; the pointer kept here is only
        // borrowed and is valid as long as the bed.
        groups = bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
        for (uint32_t number : {0u, 3u, 4u, 5u, 7u})
            bed.tree.Add(groups, std::make_unique<standin::StandInNode>(standin::kGroupKind, number));
        conditions = bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetConditions));
        auto* night = bed.tree.Add(conditions, std::make_unique<GroupedCondition>(1, std::vector<uint32_t>{4}));
        // The name is what the condition tooltip shows, so the tooltip test depends on it.
        night->SetName("Night", false);
        // Group 6 has no node among the groups above. The condition still reports it, which makes
        // {4} to {4, 6} a change between two non-empty sets of groups.
        bed.tree.Add(conditions, std::make_unique<GroupedCondition>(2, std::vector<uint32_t>{4, 6}));
        bed.tree.Add(conditions, std::make_unique<GroupedCondition>(3, std::vector<uint32_t>{}));
        bed.ClearSent();
    }
    void TearDown() override
    {
        // The presence test lowers and raises the access level, and the limits on written times
        // depend on it. Without restoring it, later tests would run at the level of the last case.
        GetApplicationState().SetUserMode(savedMode);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
        CXEvent::ResetSpreadQuestions();
    }

    // Hands over four bytes for every id, so it suits four-byte properties only. The answer comes
    // back unchanged, for the caller to compare with 1 or 0x10000.
    static uint32_t Set(CXEvent* entry, uint32_t id, uint32_t word) { return entry->SetProperty(id, &word, &kFour); }
    static uint32_t Get(CXEvent* entry, uint32_t id, uint32_t& word)
    {
        // Cleared first, so a read that writes nothing shows up as 0 and not as the value of an
        // earlier read.
        word = 0;
        return entry->GetProperty(id, &word, &kFour, true);
    }
    static std::string GetText(CXEvent* entry, uint32_t id, uint32_t& answer)
    {
        char text[120] = {};
        answer = entry->GetProperty(id, text, &kText, true);
        // The length is bounded by the buffer: a text that fills all 120 bytes without a closing
        // zero ends there and is not read past the end.
        return std::string(text, strnlen(text, sizeof(text)));
    }
    bool In(uint32_t group, CXNode* node) const
    {
        CXNode* groupNode = groups->GetChild(group);
        // A group number without a node gives false, the same as a group that does not hold the
        // entry.
        return groupNode != nullptr && groupNode->Associated(node);
    }
    // An entry of the kind made by the node factory and placed under the parent.
    CXEvent* Place(CXParent* parent, uint32_t kind, uint32_t id)
    {
        // The factory hands back a plain pointer, and the unique_ptr owns it at once, so a node
        // that turns out not to be a CXEvent is destroyed on the early return.
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kind), id, false));
        auto* entry = dynamic_cast<CXEvent*>(node.get());
        if (entry == nullptr)
            return nullptr;
        // Ownership is given up before the same object is wrapped as a CXEvent for the tree; with
        // both pointers owning it, it would be deleted twice.
        node.release();
        entry->SetDefaults(0);
        return bed.tree.Add(parent, std::unique_ptr<CXEvent>(entry));
    }

    // Members are built in the order of declaration and destroyed in reverse, so this one exists
    // before the bed does and outlasts it.
    CaptureLogFirst capture;
    // Read while the fixture is constructed, before a test can change the mode, so TearDown
    // restores what was there before the test.
    uint32_t savedMode = GetApplicationState().GetUserMode();
    RoutingBed bed;
    standin::Branch* groups = nullptr;
    standin::Branch* conditions = nullptr;
};

// ---- Values the page stores ------------------------------------------------------------------------

TEST_F(RoutingEntryPropertiesTest, PresenceTimesKeepTheShortestTimeOfTheAccessLevel)
{
    CXEvent* entry = bed.NextEntry(RE_PresenceRedirect, Word(3, 0, 0, 4), Word(3, 0, 0, 4));
    ASSERT_NE(entry, nullptr);
    struct Case {
        uint32_t level;
        uint32_t seconds;
        uint32_t stored; // hundredths
    };
    // At the lowest level and at 0x8000000, 30 s is raised to 90 s and stored as 9000. At the
    // highest level 30 s stays 3000, and 3 s is raised to 5 s, stored as 500. A time above the
    // minimum is kept at either level: 200 s gives 20000.
    const Case cases[] = {
        {kUserLevelLowest, 30, 9000},
        {0x8000000, 30, 9000},
        {kUserLevelHighest, 30, 3000},
        {kUserLevelHighest, 3, 500},
        {kUserLevelLowest, 200, 20000},
    };
    // The three ids write three different record words but share the same limits, so each runs
    // through the whole table.
    for (const uint32_t id : {366u, 367u, 368u}) {
        const unsigned word = id == 366 ? CXEventBase::kWord10 : id == 367 ? CXEventBase::kWord11 : CXEventBase::kWord12;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "id " << id << ", level 0x" << std::hex << c.level << std::dec
                                            << ", " << c.seconds << " s");
            // Has to come before the write, since the minimum is chosen from the level in force
            // when the value is written.
            GetApplicationState().SetUserMode(c.level);
            EXPECT_EQ(Set(entry, id, c.seconds), 1u);
            EXPECT_EQ(entry->GetRecordWord(word), c.stored);
            uint32_t read = 0;
            Get(entry, id, read);
            // The page reads whole seconds while the record holds hundredths, so 9000 reads back
            // as 90 and not as the 30 that was written.
            EXPECT_EQ(read, c.stored / 100);
        }
    }
    // Seconds that do not fit the record's hundredths are refused, not wrapped round.
    GetApplicationState().SetUserMode(kUserLevelHighest);
    // 50,000,000 s would be 5,000,000,000 hundredths, more than the 4,294,967,295 that a 32-bit
    // word can hold.
    EXPECT_EQ(Set(entry, 366, 50000000), 0x10000u);
    // 20000 is what the last row of the table left in this word, so the refused write changed
    // nothing.
    EXPECT_EQ(entry->GetRecordWord(CXEventBase::kWord10), 20000u);
}

TEST_F(RoutingEntryPropertiesTest, WrittenValuesAreBroughtIntoTheirRange)
{
    CXEvent* sun = bed.NextEntry(RE_SunTracking, Word(5, 0, 0, 82), Word(5, 0, 0, 82));
    CXEvent* redirect = bed.NextEntry(RE_SceneRedirect, Word(5, 0, 2, 0), Word(7, 0, 1, 0));
    CXEvent* presence = bed.NextEntry(RE_PresenceRedirect, Word(3, 0, 0, 4), Word(3, 0, 0, 4));
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(redirect, nullptr);
    ASSERT_NE(presence, nullptr);
    CXEvent* somfy = bed.NextEntry(RE_BlindsControlSomfy, Word(5, 0, 0, 14), Word(5, 0, 0, 85));
    CXEvent* qmotion = bed.NextEntry(RE_BlindsControlQMotion, Word(5, 0, 0, 14), Word(5, 0, 0, 96));
    ASSERT_NE(somfy, nullptr);
    ASSERT_NE(qmotion, nullptr);
    struct Case {
        CXEvent* entry;
        // The two outcomes for an unsuitable value differ: some properties pull it to the nearest
        // limit and answer 1, others refuse it with 0x10000 and keep the old value. The stored
        // column then repeats what an earlier row wrote.
        uint32_t id;
        // Signed because the elevation profiles take negative degrees; the cast at the call passes
        // the same bits on as an unsigned word.
        int32_t written;
        uint32_t answer;
        uint32_t stored;
        // The captureless lambdas below convert to this function pointer. Each one reads through
        // the entry's own getter, so the check does not depend on GetProperty returning what
        // SetProperty took.
        uint32_t (*read)(const CXEvent&);
    };
    // The getter gives the raw byte of a signed value. -100 is stored as 165, which is -91 (165 -
    // 256), and -92 in profile 3 is kept as 0xA4, which is 164.
    auto elevation0 = [](const CXEvent& e) -> uint32_t { return e.GetElevationProfile(0); };
    auto elevation3 = [](const CXEvent& e) -> uint32_t { return e.GetElevationProfile(3); };
    auto triggerScene = [](const CXEvent& e) -> uint32_t { return BigSceneType(e.GetTrigger()).GetScene(); };
    auto actionScene = [](const CXEvent& e) -> uint32_t { return BigSceneType(e.GetAction()).GetScene(); };
    auto fovFrom = [](const CXEvent& e) -> uint32_t { return e.GetFieldOfViewFrom(); };
    auto inhibit = [](const CXEvent& e) -> uint32_t { return e.GetConstantLightTargetLevel(0); };
    auto block = [](const CXEvent& e) -> uint32_t { return BigSceneType(e.GetTrigger()).GetBlock(); };
    auto destinationType = [](const CXEvent& e) -> uint32_t { return e.GetDestinationType(); };
    auto destination = [](const CXEvent& e) -> uint32_t { return e.GetSomfyDestination(); };
    auto command0 = [](const CXEvent& e) -> uint32_t { return e.GetCommandByte(0); };
    auto command16 = [](const CXEvent& e) -> uint32_t { return e.GetCommandByte(16); };
    auto position1 = [](const CXEvent& e) -> uint32_t { return e.GetPositionByte(1); };
    // The order of rows matters. Writing block 2 and then 16 must leave 2, and command 5 followed
    // by 256 must leave 5. Position 14 in the last row was never written by this table; it is the
    // value the entry came with.
    const Case cases[] = {
        {sun, 458, 120, 1, 90, elevation0},
        {sun, 458, -100, 1, 165, elevation0},
        {sun, 461, -92, 1, 0xA4, elevation3},
        {sun, 461, 45, 1, 45, elevation3},
        {sun, 454, 400, 1, 360, fovFrom},
        {redirect, 339, 20, 1, 15, triggerScene},
        {redirect, 354, 16, 1, 15, actionScene},
        {redirect, 338, 2, 1, 2, block},
        // A block beyond the nibble or a level beyond the byte would spill or wrap: refused.
        {redirect, 338, 16, 0x10000, 2, block},
        {presence, 375, 150, 1, 150, inhibit},
        {presence, 375, 300, 0x10000, 150, inhibit},
        // The blinds entries' destination and scene commands, as the pane's lists write them.
        {somfy, 494, 1, 1, 1, destinationType},
        {somfy, 494, 3, 0x10000, 1, destinationType},
        {somfy, 496, 0x1234567, 1, 0xFFFFFF, destination},
        {somfy, 498, 5, 1, 5, command0},
        {somfy, 498, 256, 0x10000, 5, command0},
        {somfy, 562, 4, 1, 4, command16},
        {somfy, 503, 60, 1, 60, position1},
        {qmotion, 568, 3, 1, 3, command0},
        {qmotion, 572, 300, 0x10000, 14, position1}, // its default position kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", value " << c.written);
        EXPECT_EQ(Set(c.entry, c.id, static_cast<uint32_t>(c.written)), c.answer);
        EXPECT_EQ(c.read(*c.entry), c.stored);
    }
    // The profile reads back signed.
    uint32_t read = 0;
    // A plain byte would not show a lost sign here, so the result is compared as a signed number;
    // 45 is what the later of the two writes to 461 left.
    Get(sun, 461, read);
    EXPECT_EQ(static_cast<int32_t>(read), 45);
}

TEST_F(RoutingEntryPropertiesTest, EveryValueOfTheBuiltInEntriesIsReadOnly)
{
    // The third argument places the entry by number. Numbers 0 and 1 are the built-in ones, and 2
    // is the first that can be edited, though all three are of the same kind.
    CXEvent* first = bed.AddEntry(RE_PresenceRedirect, 0, Word(0, 0, 0, 4), Word(0, 0, 0, 4));
    CXEvent* second = bed.AddEntry(RE_PresenceRedirect, 1, Word(0, 1, 0, 4), Word(0, 1, 0, 4));
    CXEvent* own = bed.AddEntry(RE_PresenceRedirect, 2, Word(3, 0, 0, 4), Word(3, 0, 0, 4));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(own, nullptr);
    struct Case {
        uint32_t id;
        uint32_t size;
    };
    // Record values of the entry, of the shared record and of the node itself.
    const Case cases[] = {{332, 4}, {366, 4}, {336, 4}, {327, 1}, {380, 1}, {378, 4},
                          {492, 4}, {619, 4}, {12, 120}, {6, 64}, {323, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        const PropertyDescriptor descriptor{0, 0, c.size};
        // Sized per case, since the values range from one byte to 120 and the descriptor promises
        // exactly that much room.
        std::vector<uint8_t> value(c.size, 0);
        // Both sides are masked to the one bit, as the rest of the answer differs from property to
        // property.
        EXPECT_EQ(first->GetProperty(c.id, value.data(), &descriptor, true) & kReadOnly, kReadOnly);
        EXPECT_EQ(second->GetProperty(c.id, value.data(), &descriptor, true) & kReadOnly, kReadOnly);
        const uint32_t answer = own->GetProperty(c.id, value.data(), &descriptor, true);
        // The summary text (12) is read-only everywhere.
        EXPECT_EQ(answer & kReadOnly, c.id == 12 ? kReadOnly : 0u);
    }
}

// ---- Groups and the maps ---------------------------------------------------------------------------------

TEST_F(RoutingEntryPropertiesTest, ActionGroupWritesLeaveOnlyTheOldActionGroup)
{
    struct Case {
        uint16_t action;   // the action group before
        uint32_t written;  // the new action group
        std::vector<uint32_t> joined;
        std::vector<uint32_t> left;
    };
    // The trigger group is 3 throughout.
    const Case cases[] = {
        {5, 3, {3}, {5}},
        {3, 5, {3, 5}, {}},
        {5, 7, {3, 7}, {5}},
    };
    // Each case gets an entry of its own, numbered from 10 upwards, so the group links of one row
    // cannot help or spoil the next.
    uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action group " << c.action << " -> " << c.written);
        CXEvent* entry = bed.AddEntry(RE_SceneLink, id++, Word(3, 0, 0, 6), Word(c.action, 0, 0, 6));
        ASSERT_NE(entry, nullptr);
        // Links the entry to its trigger and action groups before the write. Without it the check
        // for a group that was left would pass for an entry that had never joined.
        entry->BuildGroupAssociations();
        ASSERT_TRUE(In(3, entry));
        // The old action group is left only if the trigger does not use it too. Going from 5 to 3
        // leaves 5, but going from 3 to 5 keeps the entry in 3, because its trigger group is still
        // 3.
        EXPECT_EQ(Set(entry, 348, c.written), 1u);
        EXPECT_EQ(BigSceneType(entry->GetAction()).Group(), c.written);
        EXPECT_EQ(BigSceneType(entry->GetTrigger()).Group(), 3u);
        for (uint32_t group : c.joined)
            EXPECT_TRUE(In(group, entry)) << "group " << group;
        for (uint32_t group : c.left)
            EXPECT_FALSE(In(group, entry)) << "group " << group;
    }
    // A number that is no group is refused and changes nothing.
    CXEvent* entry = bed.AddEntry(RE_SceneLink, id, Word(3, 0, 0, 6), Word(5, 0, 0, 6));
    ASSERT_NE(entry, nullptr);
    // 0x10000 is one more than a 16-bit group number can hold; cut to 16 bits it would become
    // group 0. It happens to equal the answer for a refused value.
    EXPECT_EQ(Set(entry, 348, 0x10000), 0x10000u);
    EXPECT_EQ(BigSceneType(entry->GetAction()).Group(), 5u);
}

TEST_F(RoutingEntryPropertiesTest, AGroupWriteRefilesTheEntryAndMarksTheContainer)
{
    CXEvent* entry = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    ASSERT_NE(entry, nullptr);
    // The key is derived from the trigger, so it has to be taken before the write; afterwards the
    // old list could no longer be asked for.
    const uint32_t oldKey = CXEvents::TriggerKeyOf(*entry);
    // The bed's container starts no thread, and its observers borrow the tree's lock.
    CSubject* subject = bed.events->GetSubject();
    ASSERT_NE(subject, nullptr);
    if (subject->GetLock() == nullptr)
        subject->SetLock(bed.tree.root->GetSubject()->GetLock());
    standin::NodeEventRecorder recorder;
    bed.events->AttachObserver(&recorder);
    // A recorder that was not attached would count nothing, which would look like a container that
    // does not notify.
    ASSERT_TRUE(subject->IsAttached(&recorder));
    // Cleared after the entry was added, so the flag checked below can only come from the write.
    bed.events->SetRoutingChanged(false);

    EXPECT_EQ(Set(entry, 336, 5), 1u);
    EXPECT_EQ(BigSceneType(entry->GetTrigger()).Group(), 5u);
    const uint32_t newKey = CXEvents::TriggerKeyOf(*entry);
    ASSERT_NE(newKey, oldKey);
    const std::vector<CXEventBase*> filed = bed.events->GetTriggerEntries(newKey);
    // Being filed under the new key is not enough: the entry must also be gone from the old list,
    // or the old trigger would still find it.
    EXPECT_NE(std::find(filed.begin(), filed.end(), entry), filed.end());
    const std::vector<CXEventBase*> old = bed.events->GetTriggerEntries(oldKey);
    EXPECT_EQ(std::find(old.begin(), old.end(), entry), old.end());
    EXPECT_TRUE(bed.events->IsRoutingChanged());
    EXPECT_TRUE(bed.events->IsWarningsFlagSet());
    EXPECT_FALSE(In(3, entry));
    EXPECT_TRUE(In(5, entry));
    // The recorder's count keeps adding up and is not reset, so the expected totals run 1, 2 and
    // again 2 after the refused write.
    EXPECT_EQ(recorder.Count(4), 1u);

    // Any other successful write tells the observers, without re-filing.
    bed.events->SetRoutingChanged(false);
    EXPECT_EQ(Set(entry, 326, 350), 1u);
    EXPECT_EQ(entry->GetFadeTime(), 350u);
    EXPECT_FALSE(bed.events->IsRoutingChanged());
    EXPECT_EQ(recorder.Count(4), 2u);
    // A refused write does not.
    EXPECT_EQ(Set(entry, 336, 0xFFFF), 0x10000u);
    EXPECT_EQ(recorder.Count(4), 2u);
    // The recorder is local and goes before the bed does, so the container must not keep a pointer
    // to it.
    bed.events->DetachObserver(&recorder);
}

// ---- Protocol -----------------------------------------------------------------------------------------------

TEST_F(RoutingEntryPropertiesTest, AValueOfTheWrongSizeAnswers2AndNamesTheSource)
{
    CXEvent* entry = bed.NextEntry(RE_SceneEIO, Word(3, 0, 0, 80), Word(3, 0, 0, 80));
    ASSERT_NE(entry, nullptr);
    // Gives both properties a known value, so the checks after the loop can show that no write of
    // the wrong size got through.
    entry->SetConditionRef(1, false);
    entry->SetTransmissionRouter(0x0A000001, false);
    struct Case {
        uint32_t id;
        uint32_t wrongSize;
        const char* module;
    };
    // The module column tells which source handles the id: 332 and 327 are answered in one, 492
    // and 617 in the other. The sizes are wrong in both directions, 1 for a four-byte value and 4
    // for a one-byte one.
    const Case cases[] = {{332, 1, "XEvent_w"}, {327, 4, "XEvent_w"}, {492, 1, "XEventBase_w"},
                          {617, 4, "XEventBase_w"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        const PropertyDescriptor wrong{0, 0, c.wrongSize};
        uint8_t value[88] = {};
        const size_t before = AssertsNaming(c.module);
        EXPECT_EQ(entry->GetProperty(c.id, value, &wrong, true), 2u);
        EXPECT_EQ(entry->SetProperty(c.id, value, &wrong), 2u);
        // One assert line for the read and one for the write.
        EXPECT_EQ(AssertsNaming(c.module), before + 2);
        // Without value and descriptor the answer says the property is there.
        EXPECT_EQ(entry->GetProperty(c.id, nullptr, nullptr, true), 1u);
        EXPECT_EQ(entry->SetProperty(c.id, nullptr, nullptr), 1u);
    }
    EXPECT_EQ(entry->GetConditionRef(), 1u);
    EXPECT_EQ(entry->GetTransmissionRouter(), 0x0A000001u);
}

TEST_F(RoutingEntryPropertiesTest, TheDataPacketTextIsReadNoFurtherThanItsValue)
{
    CXEvent* entry = bed.NextEntry(RE_SceneEIO, Word(3, 0, 0, 80), Word(3, 0, 0, 80));
    ASSERT_NE(entry, nullptr);
    const PropertyDescriptor packet{0, 0, 88};
    // A whole value without a zero: the text ends with the value.
    char text[88];
    std::memset(text, 'B', sizeof(text));
    EXPECT_EQ(entry->SetProperty(617, text, &packet), 1u);
    // All 88 characters were offered but the packet holds 36 bytes, so the text is cut to what
    // fits and the write still answers 1.
    EXPECT_EQ(entry->GetDataPacketLength(), 36u);

    // The doubled backslashes make this six typed characters. The write turns the two escapes into
    // one byte each, hence the length of 4, and the read turns them back into escapes. Ids 617,
    // 623 and 678 all reach the same packet.
    char plain[88] = "On\\r\\n";
    EXPECT_EQ(entry->SetProperty(623, plain, &packet), 1u);
    char read[88] = {};
    EXPECT_EQ(entry->GetProperty(678, read, &packet, true) & kReadOnly, 0u);
    EXPECT_STREQ(read, "On\\r\\n");
    EXPECT_EQ(entry->GetDataPacketLength(), 4u);
    // A text that does not convert changes nothing and is refused.
    char broken[88] = "\\xZZ";
    EXPECT_EQ(entry->SetProperty(617, broken, &packet), 0x10000u);
    EXPECT_EQ(entry->GetDataPacketLength(), 4u);

    // Other kinds have no packet on the page.
    CXEvent* redirect = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    ASSERT_NE(redirect, nullptr);
    // The answer 0 means the property does not exist for this kind, unlike 2 or 0x10000, which
    // concern the value.
    EXPECT_EQ(redirect->GetProperty(617, read, &packet, true), 0u);
}

// ---- Texts ------------------------------------------------------------------------------------------------------

TEST_F(RoutingEntryPropertiesTest, TheSummaryPropertyNamesTheStateOfTheEntry)
{
    CXEvent* entry = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    ASSERT_NE(entry, nullptr);
    struct Case {
        bool disabled;
        bool enabledOption;
        bool powerUp;
        bool temporarilyDisabled;
        std::string expected;
    };
    // The first part follows the disabled status, the second the enabled option, and the last two
    // appear only when set. The last row shows that a temporary disabling leaves the first part at
    // text 1253 and is named at the end.
    const Case cases[] = {
        {false, true, false, false, Text(1253) + ", " + Text(757)},
        {true, false, false, false, Text(1251) + ", " + Text(756)},
        {false, true, true, false, Text(1253) + ", " + Text(757) + ", " + Text(755)},
        {false, false, true, true, Text(1253) + ", " + Text(756) + ", " + Text(755) + ", " + Text(2824)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Every flag is set or cleared for each row, so the rows do not depend on their order.
        if (c.disabled)
            entry->SetNodeStatus(CXEventBase::kStatusDisabled, 0);
        else
            entry->ClearNodeStatus(CXEventBase::kStatusDisabled, 0);
        entry->SetEnabledOption(c.enabledOption);
        entry->SetCalledAtPowerUp(c.powerUp);
        entry->SetTemporarilyDisabled(c.temporarilyDisabled);
        uint32_t answer = 0;
        EXPECT_EQ(GetText(entry, 12, answer), c.expected);
        EXPECT_EQ(answer & kReadOnly, kReadOnly);
    }
    // The rows compare texts from one table with each other. This literal ties an id to its actual
    // wording.
    EXPECT_EQ(Text(1253), "Enabled");
}

TEST_F(RoutingEntryPropertiesTest, TheConditionTooltipShowsTheConditionOrAlwaysOrNever)
{
    CXEvent* entry = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    ASSERT_NE(entry, nullptr);
    struct Case {
        uint32_t reference;
        std::string expected;
        uint32_t stored; // word 8 afterwards
    };
    const Case cases[] = {
        {CXNode::kConditionAlways, Text(175), CXNode::kConditionAlways},
        {CXNode::kConditionNever, Text(181), CXNode::kConditionNever},
        {1, " - Night", 1},
        // A reference to a condition that is gone is repaired and stored.
        {9, Text(175), CXNode::kConditionAlways},
        {0xFFFE, Text(181), CXNode::kConditionNever},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Writes the raw word, which lets a row put in a reference to a condition that does not
        // exist, such as 9.
        entry->SetRecordWord(CXEventBase::kWordCondition, c.reference, false);
        // Filled beforehand, so a text that was appended to or left alone would fail the
        // comparison.
        std::string text = "old";
        ASSERT_TRUE(entry->GetToolTipTextOfKind(2, text));
        EXPECT_EQ(text, c.expected);
        // Asking for the tooltip can change the record: 9 has become the reference for always by
        // now, and 0xFFFE the one for never. The getter is therefore not free of side effects.
        EXPECT_EQ(entry->GetRecordWord(CXEventBase::kWordCondition), c.stored);
    }
    EXPECT_EQ(Text(175), "Always");

    // Kind 0 is the summary, or the type name of a call-scene entry; kind 1 of
    // a call-scene entry its fade time; further kinds have no text.
    std::string text;
    ASSERT_TRUE(entry->GetToolTipText(false, text));
    EXPECT_EQ(text, entry->GetSummaryText());
    CXEvent* fixed = bed.NextEntry(RE_FixedLight, Word(3, 0, 2, 14), Word(3, 0, 2, 14));
    ASSERT_NE(fixed, nullptr);
    ASSERT_TRUE(fixed->GetToolTipText(false, text));
    EXPECT_EQ(text, fixed->GetTypeName());
    fixed->SetFadeTime(200, false);
    ASSERT_TRUE(fixed->GetToolTipText(true, text));
    // rfind with position 0 tests whether the text begins with the label. Only the label and the
    // digit 2 of the fade time are fixed, not the format of the rest.
    EXPECT_EQ(text.rfind(Text(769) + " ", 0), 0u) << text;
    EXPECT_NE(text.find('2'), std::string::npos) << text;
    EXPECT_FALSE(fixed->GetToolTipTextOfKind(3, text));

    // The tooltip property holds each line once: summary, description, condition.
    const PropertyDescriptor lines{0, 0, 1023};
    std::vector<char> value(1023, 0);
    // The table left the reference at never; set back to 1, the third line is the named condition.
    entry->SetRecordWord(CXEventBase::kWordCondition, 1, false);
    entry->GetProperty(13, value.data(), &lines, true);
    std::string expected;
    for (uint32_t kind = 0; kind < 3; ++kind) {
        ASSERT_TRUE(entry->GetToolTipTextOfKind(kind, text));
        // Lines are joined by CR and LF, with none before the first and none after the last.
        expected += (kind == 0 ? "" : "\r\n") + text;
    }
    EXPECT_EQ(std::string(value.data(), strnlen(value.data(), value.size())), expected);
}

TEST_F(RoutingEntryPropertiesTest, TheSunTrackingStatusPlacesTheSunAgainstTheFieldOfView)
{
    CXEvent* entry = bed.NextEntry(RE_SunTracking, Word(5, 0, 0, 82), Word(5, 0, 0, 82));
    ASSERT_NE(entry, nullptr);
    struct Case {
        uint32_t minute;
        int32_t azimuth;
        uint16_t from;
        uint16_t to;
        const char* expected;
    };
    // The field's limits stand in brackets and the sun without, in the order met going round. With
    // 90 to 270, a sun at 180 comes between them, 60 before both and 300 after both. With 300 to
    // 60 the field passes north, so 10 lies inside. A limit of 360 is shown as 0.
    const Case cases[] = {
        {750, 180, 90, 270, "12:30 (90°) 180° (270°)"},
        {425, 60, 90, 270, "07:05 60° (90°) (270°)"},
        {1200, 300, 90, 270, "20:00 (90°) (270°) 300°"},
        // A field across north.
        {30, 10, 300, 60, "00:30 (300°) 10° (60°)"},
        {30, 200, 360, 100, "00:30 (0°) (100°) 200°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Minutes since midnight: 750 is 12:30 and 425 is 07:05, with both parts padded to two
        // digits.
        entry->SetTransientWord(CXEventBase::kTrSunMinute, c.minute, false);
        // This transient word carries the azimuth for a sun tracking entry.
        entry->SetTransientWord(CXEventBase::kTrLoTLevel, static_cast<uint32_t>(c.azimuth), false);
        entry->SetFieldOfViewFrom(c.from, false);
        entry->SetFieldOfViewTo(c.to, false);
        uint32_t answer = 0;
        EXPECT_EQ(GetText(entry, 453, answer), c.expected);
        // Both bits must be set; 0x200 among them is the read-only bit.
        EXPECT_EQ(answer & 0x2200u, 0x2200u);
    }
}

// ---- Conditions ---------------------------------------------------------------------------------------------------

TEST_F(RoutingEntryPropertiesTest, AConditionWriteMarksTheLogicWhenTheReachedGroupsChange)
{
    CXEvent* entry = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    ASSERT_NE(entry, nullptr);
    struct Case {
        uint32_t from;
        uint32_t to;
        uint32_t mark; // sequence state and group-links word afterwards (0: untouched)
        std::vector<uint32_t> changedGroups;
    };
    // A mark of 1 comes with the reached groups added to the changed list. A mark of 2 stands for
    // a change between two non-empty sets and leaves that list empty. A new condition that reaches
    // no groups marks nothing, even when the old one reached some.
    const Case cases[] = {
        {CXNode::kConditionAlways, 1, 1, {4}}, // from no groups to group 4
        {1, 2, 2, {}},                         // {4} to {4, 6}
        {1, 3, 0, {}},                         // to a condition without groups
        {2, CXNode::kConditionNever, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The starting reference is set before the marks are cleared, so that only the property
        // write below can leave a trace.
        entry->SetConditionRef(c.from, false);
        bed.events->SetSequenceState(0);
        bed.events->SetGroupLinksDirtyWord(0);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
        EXPECT_EQ(Set(entry, 332, c.to), 1u);
        EXPECT_EQ(entry->GetConditionRef(), c.to);
        EXPECT_EQ(bed.events->GetSequenceState(), c.mark);
        EXPECT_EQ(bed.events->GetGroupLinksDirty(), c.mark);
        EXPECT_EQ(IsChangesPending(), c.mark != 0);
        EXPECT_EQ(GetChangedGroupNumbers(), c.changedGroups);
    }
}

// A schedule's condition or group write marks the local logic only as far as
// the reached groups change: the scheduler's links carry the answer, the
// routing entries' links are left clean.
TEST_F(RoutingEntryPropertiesTest, AScheduleEditMarksTheSchedulerLinksByWhatItsConditionReaches)
{
    std::unique_ptr<CXNode> made(
        GetNodeFactory().CreateNode(CProductId(CScheduler::kKind), CScheduler::kAddress, false));
    auto* scheduler = dynamic_cast<CScheduler*>(made.get());
    ASSERT_NE(scheduler, nullptr);
    made.release();
    // The scheduler has to be in the tree first, because the schedule is then added beneath it.
    bed.tree.Add(bed.design, std::unique_ptr<CScheduler>(scheduler));
    std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(SK_Schedule), 5, false));
    auto* entry = dynamic_cast<CSchedule*>(node.get());
    ASSERT_NE(entry, nullptr);
    node.release();
    bed.tree.Add(scheduler, std::unique_ptr<CSchedule>(entry));
    const auto reset = [&] {
        // 7 is a value the write does not produce. It separates a word that was cleared to 0 from
        // one that was never touched; starting from 0, the two would look alike.
        bed.events->SetGroupLinksDirtyWord(7);
        scheduler->SetGroupLinksDirtyWord(0);
        SetChangesPending(false);
        GetChangedGroupNumbers().clear();
    };
    const auto set = [&](uint32_t id, uint32_t word) { return entry->SetProperty(id, &word, &kFour); };

    struct Case {
        uint32_t from;
        uint32_t to;
        uint32_t mark; // the scheduler's group-links word afterwards (0: untouched)
        std::vector<uint32_t> changedGroups;
    };
    const Case cases[] = {
        {CXNode::kConditionAlways, 1, 1, {4}}, // from no groups to group 4
        {1, 2, 2, {}},                         // {4} to {4, 6}
        {1, 3, 0, {}},                         // to a condition without groups
        {2, CXNode::kConditionNever, 0, {}},
        {1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        entry->SetConditionRef(c.from, false);
        reset();
        EXPECT_EQ(set(664, c.to), 1u);
        EXPECT_EQ(entry->GetConditionRef(), c.to);
        EXPECT_EQ(scheduler->GetGroupLinksDirty(), c.mark);
        // When the scheduler's word gets a mark, the routing entries' word is set to 0; when
        // nothing is marked, it keeps its 7.
        EXPECT_EQ(bed.events->GetGroupLinksDirty(), c.mark != 0 ? 0u : 7u);
        EXPECT_EQ(IsChangesPending(), c.mark != 0);
        EXPECT_EQ(GetChangedGroupNumbers(), c.changedGroups);
    }

    // A group taken from none adds the group to the changed groups; any other
    // group change has both link lists worked out again from the scheduler's.
    BigSceneType action(entry->GetAction());
    // Group 0 stands for no group, which is the starting point the next write needs.
    action.SetGroup(0);
    entry->SetAction(action.Word(), false);
    reset();
    EXPECT_EQ(set(666, 5), 1u);
    EXPECT_EQ(GetChangedGroupNumbers(), std::vector<uint32_t>{5});
    EXPECT_TRUE(IsChangesPending());
    EXPECT_EQ(scheduler->GetGroupLinksDirty(), 0u);
    EXPECT_EQ(bed.events->GetGroupLinksDirty(), 7u);
    reset();
    // Starts from group 5, left by the write of 666, so this is a change from one group to
    // another. Ids 666 and 667 both write the action group.
    EXPECT_EQ(set(667, 3), 1u);
    EXPECT_TRUE(GetChangedGroupNumbers().empty());
    EXPECT_TRUE(IsChangesPending());
    EXPECT_EQ(scheduler->GetGroupLinksDirty(), 2u);
    EXPECT_EQ(bed.events->GetGroupLinksDirty(), 0u);
    EXPECT_EQ(BigSceneType(entry->GetAction()).Group(), 3u);
}

TEST_F(RoutingEntryPropertiesTest, ConditionReferencesAreReplacedAndRemoved)
{
    CXEvent* entry = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    ASSERT_NE(entry, nullptr);
    struct Case {
        bool remove;
        uint32_t first;
        uint32_t second; // the new reference of a replacement
        uint32_t expected;
    };
    // One entry runs through all rows. Its reference goes 2, 2, 1, 1 and then always, so a row
    // moved elsewhere would need another expected value.
    const Case cases[] = {
        {false, 3, 1, 2},                    // another condition: untouched
        {false, 2, 2, 2},                    // the same reference: nothing to do
        {false, 2, 1, 1},
        {true, 3, 0, 1},                     // another condition: untouched
        {true, 1, 0, CXNode::kConditionAlways},
    };
    entry->SetConditionRef(2, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.remove ? "remove " : "replace ") << c.first);
        if (c.remove)
            entry->RemoveConditionRef(c.first, true);
        else
            entry->ReplaceConditionRef(c.first, c.second);
        EXPECT_EQ(entry->GetConditionRef(), c.expected);
    }

    // The references of a presence entry follow a renumbered condition together.
    CXEvent* presence = bed.NextEntry(RE_PresenceRedirect, Word(3, 0, 0, 4), Word(3, 0, 0, 4));
    ASSERT_NE(presence, nullptr);
    presence->SetConditionRef(1, false);
    presence->SetAbsenceConditionRef(1, false);
    // Changes every reference that equals the old number in one call, the one for presence as well
    // as the one for absence.
    presence->ModifySynchedConditionRef(1, 2);
    EXPECT_EQ(presence->GetConditionRef(), 2u);
    EXPECT_EQ(presence->GetAbsenceConditionRef(), 2u);

    std::vector<uint32_t> referenced;
    presence->SetAbsenceConditionRef(3, false);
    presence->CollectReferencedGroups(referenced);
    // Despite the name, the list receives the numbers of the conditions themselves. Their groups
    // would be 4 and 6 for condition 2 and none for condition 3.
    EXPECT_EQ(referenced, (std::vector<uint32_t>{2, 3}));
}

// ---- Matching and upload --------------------------------------------------------------------------------------------

TEST_F(RoutingEntryPropertiesTest, MatchingSetsTheStatesByTheConfiguration)
{
    CXEvent* design = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    CXEvent* live = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    CXEvent* other = bed.NextEntry(RE_SceneRedirect, Word(3, 0, 2, 0), Word(7, 0, 1, 0));
    ASSERT_NE(design, nullptr);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(other, nullptr);

    EXPECT_TRUE(design->MatchWith(live));
    EXPECT_EQ(design->GetMatchedNode(), live);
    EXPECT_EQ(live->GetMatchedNode(), design);
    // State 8 is a match whose configuration agrees, 6 one whose configuration differs, and 1 an
    // entry without a partner. Both sides carry the same state.
    EXPECT_EQ(design->GetMatchState(), 8u);
    EXPECT_EQ(live->GetMatchState(), 8u);

    // Matched anew with an entry of another configuration: 6 for both, and
    // the earlier partner is let go.
    other->SetFadeTime(900, false);
    EXPECT_TRUE(design->MatchWith(other));
    EXPECT_EQ(design->GetMatchState(), 6u);
    EXPECT_EQ(other->GetMatchState(), 6u);
    EXPECT_EQ(other->GetMatchedNode(), design);
    // The earlier partner's link back is cleared as well; otherwise it would still point at an
    // entry that now belongs to another.
    EXPECT_EQ(live->GetMatchedNode(), nullptr);
    EXPECT_EQ(live->GetMatchState(), 1u);

    EXPECT_TRUE(design->ClearMatch());
    EXPECT_EQ(design->GetMatchedNode(), nullptr);
    EXPECT_EQ(other->GetMatchedNode(), nullptr);
    EXPECT_EQ(design->GetMatchState(), 1u);
    EXPECT_EQ(other->GetMatchState(), 1u);

    const size_t before = AssertsNaming("XEventBase_w");
    EXPECT_FALSE(design->MatchWith(nullptr));
    // The container is a node but not a routing entry, so it is turned down just like a null
    // pointer, with one assert line each.
    EXPECT_FALSE(design->MatchWith(bed.events));
    EXPECT_EQ(AssertsNaming("XEventBase_w"), before + 2);
}

TEST_F(RoutingEntryPropertiesTest, NeedsCreateWhenTheMatchedContainerLacksTheEntry)
{
    auto* live = bed.tree.Add(bed.tree.root, std::make_unique<standin::Branch>(0x100));
    auto* uploadable = bed.tree.Add(bed.tree.root, std::make_unique<UploadBranch>(0x101, true));
    auto* refusing = bed.tree.Add(bed.tree.root, std::make_unique<UploadBranch>(0x102, false));
    auto* unmatched = bed.tree.Add(bed.tree.root, std::make_unique<UploadBranch>(0x103, true));
    // Links the two containers to the live one, which is where an entry looks up whether its
    // number already exists. The fourth container stays without a partner.
    uploadable->SetMatchedNode(live);
    refusing->SetMatchedNode(live);
    CXEvent* there = Place(live, RE_SceneRedirect, 6);
    ASSERT_NE(there, nullptr);

    struct Case {
        CXParent* parent;
        uint32_t id;
        bool matched;
        bool expected;
    };
    // Creation is needed only if all conditions hold: the parent is matched and can be uploaded,
    // the entry is not built in, it has no match yet, and the live container lacks its number.
    // Number 5 meets them all, and each other row breaks one.
    const Case cases[] = {
        {uploadable, 5, false, true},
        {uploadable, 6, false, false}, // the live container has it
        {uploadable, 1, false, false}, // a built-in entry
        {uploadable, 7, true, false},  // matched already
        {refusing, 8, false, false},
        {unmatched, 9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id);
        CXEvent* entry = Place(c.parent, RE_SceneRedirect, c.id);
        ASSERT_NE(entry, nullptr);
        if (c.matched)
            entry->SetMatchedNode(there);
        EXPECT_EQ(entry->NeedsCreate(), c.expected);
        // Holds for every row, also for the one that needs creating: being created is a separate
        // matter from being uploaded.
        EXPECT_FALSE(entry->IsUploadable());
        // Takes the match away again, so no entry keeps a link to the shared live one after its
        // row.
        entry->SetMatchedNode(nullptr);
    }
    uploadable->SetMatchedNode(nullptr);
    refusing->SetMatchedNode(nullptr);
}

TEST_F(RoutingEntryPropertiesTest, TheSubFamilyNameIsTheTypeTextOfTheActionCode)
{
    struct Case {
        uint32_t kind;
        uint32_t action;
        const char* expected;
    };
    // The fourth part of the word is the action code, and it differs from row to row: 14, 4 and 10
    // each give a different name.
    const Case cases[] = {
        {RE_FixedLight, Word(3, 0, 0, 14), "Scene Condition"},
        {RE_PresenceRedirect, Word(3, 0, 0, 4), "Presence Detection"},
        {RE_SceneEnable, Word(3, 0, 0, 10), "Scene Enable"},
    };
    for (const Case& c : cases) {
        CXEvent* entry = bed.NextEntry(c.kind, c.action, c.action);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetSubFamilyName(), c.expected);
    }
}

} // namespace
