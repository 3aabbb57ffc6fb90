// The routing-entry container: its maps, the routing of action messages, the
// built-in entries, deletion, inserted addresses and the BrenikNet query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ReplyBuffer.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "model/BigSceneType.h"
#include "model/Legacy42xNode.h"
#include "model/NodeGuid.h"
#include "model/PropertyResultCodes.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/records/BrenikNetMsg.h"
#include "products/NodeFactory.h"
#include "system/RootServices.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/RoutingTestBed.h"

namespace {

using routingtest::DecodedMessage;
using routingtest::RoutingBed;

// Short names for the two option bits the routing tests use: the first makes an entry stop the
// recall it matched, the second also reports the stopped recall to the groups log.
constexpr uint32_t kCancel = CXEventBase::kOptCancelTriggerSceneRecall;
constexpr uint32_t kLogCancelled = CXEventBase::kOptLogCancelledTriggerSceneRecall;

// Builds a scene word from its parts. Block and scene count from 0 here, while the log lines and
// the BrenikNet reply print them one higher: Word(5, 2, 3, 0) is shown as 5.3.4. The group and the
// action code are printed as they are.
uint32_t Word(uint16_t group, uint8_t block, uint8_t scene, uint8_t code)
{
    return BigSceneType(group, block, scene, code).Word();
}

// The groups of the queued group-addressed messages, in order.
std::vector<uint32_t> QueuedGroups(const RoutingBed& bed)
{
    // Messages that are not addressed to a group are skipped, so an empty result does not prove an
    // empty queue. Tests that need silence check Queued() instead.
    std::vector<uint32_t> groups;
    for (const DecodedMessage& message : bed.QueuedDecoded())
        if (message.group)
            groups.push_back(message.groupNumber);
    return groups;
}

// A condition or groups container that keeps the messages handed to it.
class RecordingContainer : public standin::Branch {
public:
    // The id is the address the container takes in the tree, which is how the code under test
    // finds it among the router's children.
    explicit RecordingContainer(uint32_t id) : standin::Branch(id) {}
    void MessageIn(CXMsg& msg, uint8_t* /*replyBuffer*/) override
    {
        // A message without an operation is kept as 0, so the size of the list is still the number
        // of messages that arrived.
        received.push_back(msg.HasOperation() ? msg.GetOperation() : 0);
    }
    std::vector<uint32_t> received;
};

// What the group log stand-in was given.
struct LoggedEvent {
    // Not owned; kept to compare it with the groups container of the test's tree.
    CXNode* groups;
    DecodedMessage message;
};
// Lives outside the fixture because the logging hook is a plain function pointer and has no object
// to write to. SetUp empties it, so one test does not see the events of another.
std::vector<LoggedEvent> g_logged;

void LogEventStandIn(CXNode* groups, const CXMsg& msg)
{
    standin::CapturedMessage captured;
    // The length is in bytes and the copy is in whole words, so it is rounded up: 13 bytes take 4
    // words, 12 bytes take 3.
    const uint16_t words = static_cast<uint16_t>((msg.GetLength() + 3) / 4);
    // The words are copied out because the message belongs to the caller, while the event is
    // examined after the routing has returned.
    captured.words.assign(msg.GetWords(), msg.GetWords() + words);
    captured.destinations = msg.GetDestinations();
    LoggedEvent event{groups, {}};
    routingtest::Decode(captured, event.message);
    g_logged.push_back(event);
}

class XEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Capturing alone is not enough: the three features must also be let through at detail
        // level, or the lines that the tests count would not be there to find.
        CaptureLog();
        LetThrough(DF_EVENTS, DL_DETAIL);
        LetThrough(kQueryFeature, DL_DETAIL);
        LetThrough(DF_SCHEDULER, DL_DETAIL);
        g_logged.clear();
    }
    void TearDown() override
    {
        // The diagnostics entries, the group services and the GUID source are process-wide, so
        // they are put back here. Left as they are, they would change what later tests log, and a
        // test's GUID function would go on choosing addresses.
        GetDiagnostics().SetFeatureEntry(DF_EVENTS, m_SavedEvents);
        GetDiagnostics().SetFeatureEntry(kQueryFeature, m_SavedQueries);
        GetDiagnostics().SetFeatureEntry(DF_SCHEDULER, m_SavedSchedules);
        SetRootGroupServices(RootGroupServices{});
        SetNodeGuidSource(nullptr);
    }

    static constexpr uint32_t kQueryFeature = 9;
    // These initialisers run when the fixture is constructed, before SetUp opens the features, so
    // they hold the settings from before the test. Reading them after LetThrough would make
    // TearDown restore the opened state.
    DiagnosticsFeatureEntry m_SavedEvents = GetDiagnostics().GetFeatureEntry(DF_EVENTS);
    DiagnosticsFeatureEntry m_SavedQueries = GetDiagnostics().GetFeatureEntry(kQueryFeature);
    DiagnosticsFeatureEntry m_SavedSchedules = GetDiagnostics().GetFeatureEntry(DF_SCHEDULER);
};

// ---- Maps ------------------------------------------------------------------------------------

TEST_F(XEventsTest, TriggerKeysClearTheSceneOfHoldsAndTheBlockOfLightOverTime)
{
    RoutingBed bed;
    CXEvent* hold = bed.AddEntry(RE_HoldRedirect, 10, Word(5, 2, 7, 3), Word(6, 0, 0, 3));
    CXEvent* lot = bed.AddEntry(RE_ColourTempSequencer, 12, Word(5, 2, 7, 98), Word(5, 0, 0, 98));
    CXEvent* scene = bed.AddEntry(RE_SceneRedirect, 14, Word(5, 2, 7, 0), Word(7, 1, 1, 0));
    ASSERT_NE(hold, nullptr);
    ASSERT_NE(lot, nullptr);
    ASSERT_NE(scene, nullptr);

    EXPECT_EQ(CXEvents::TriggerKeyOf(*hold), Word(5, 2, 0, 3));
    EXPECT_EQ(CXEvents::TriggerKeyOf(*lot), Word(5, 0, 7, 98));
    EXPECT_EQ(CXEvents::TriggerKeyOf(*scene), Word(5, 2, 7, 0));
    EXPECT_EQ(bed.events->GetTriggerEntries(Word(5, 2, 0, 3)), std::vector<CXEventBase*>{hold});
    EXPECT_EQ(bed.events->GetTriggerEntries(Word(5, 0, 7, 98)), std::vector<CXEventBase*>{lot});
    // The lookup takes a finished key and does not clear anything itself, so the hold's raw
    // trigger word finds nothing. A caller has to build the key as TriggerKeyOf does.
    EXPECT_TRUE(bed.events->GetTriggerEntries(Word(5, 2, 7, 3)).empty());
    // The action map files every entry under its action word as it is.
    EXPECT_EQ(bed.events->GetActionEntries(Word(7, 1, 1, 0)), std::vector<CXEventBase*>{scene});
    EXPECT_EQ(bed.events->GetActionEntries(Word(6, 0, 0, 3)), std::vector<CXEventBase*>{hold});
}

TEST_F(XEventsTest, LookupsByTriggerForwardKeyAndGroup)
{
    RoutingBed bed;
    CXEvent* plain = bed.AddEntry(RE_FixedLight, 20, Word(8, 1, 2, 14), Word(8, 1, 2, 14), 0);
    CXEvent* marked =
        bed.AddEntry(RE_FixedLight, 22, Word(8, 1, 3, 14), Word(8, 1, 3, 14), CXEventBase::kOptSearchFlag);
    CXEvent* output = bed.AddEntry(RE_SceneEIO, 24, Word(9, 0, 0, 14), Word(9, 0, 0, 14));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(output, nullptr);
    // AddEntry filed the entry before it had a router. Setting the router does not count as
    // filing, so the entry is filed again; the empty group 9 further down shows that this replaces
    // the old filing and does not add a second one.
    output->SetTransmissionRouter(0xC0A80114, false);
    bed.events->AddEntryToMaps(output);
    // An edit of an entry asks for the routing warnings; a refused one does not.
    const uint32_t port = 0x10000;
    // 0x10000 is one more than 16 bits can hold, so the property is refused. The refusal must
    // leave the refresh request unset.
    EXPECT_NE(output->SetProperty(622, &port, nullptr), kPropSupported);
    EXPECT_FALSE(bed.events->TakeWarningsRefresh());
    const uint32_t router = 0xC0A80114;
    // The value equals the router the entry already has; an accepted edit asks for the refresh
    // even so.
    EXPECT_EQ(output->SetProperty(492, &router, nullptr), kPropSupported);
    EXPECT_TRUE(bed.events->TakeWarningsRefresh());

    // By trigger: the word is read with action 14; the flag asks for options bit 20.
    EXPECT_EQ(bed.events->FindEntryByTrigger(Word(8, 1, 2, 0), false), plain);
    // The plain entry was added with options 0, so asking for the flag hides it although its
    // trigger matches.
    EXPECT_EQ(bed.events->FindEntryByTrigger(Word(8, 1, 2, 0), true), nullptr);
    EXPECT_EQ(bed.events->FindEntryByTrigger(Word(8, 1, 3, 5), true), marked);
    EXPECT_EQ(bed.events->FindEntryByTrigger(Word(8, 1, 4, 14), false), nullptr);

    EXPECT_EQ(bed.events->FindForwardEntry(Word(8, 1, 3, 14), false), marked);
    EXPECT_EQ(bed.events->FindForwardEntry(Word(8, 7, 7, 14), false), nullptr);
    // Loose: the first in key order of the same group and action.
    EXPECT_EQ(bed.events->FindForwardEntry(Word(8, 7, 7, 14), true), plain);
    // Loosening covers block and scene but not the action: group 8 has entries for action 14 and
    // none for 15.
    EXPECT_EQ(bed.events->FindForwardEntry(Word(8, 7, 7, 15), true), nullptr);

    EXPECT_EQ(bed.events->GetEntriesForGroup(8), (std::vector<CXEventBase*>{plain, marked}));
    // An Ethernet output is filed under its transmission router, not its group.
    EXPECT_TRUE(bed.events->GetEntriesForGroup(9).empty());
    // Group numbers and router values are keys of the same map, so one lookup function serves both
    // kinds of entry.
    EXPECT_EQ(bed.events->GetEntriesForGroup(0xC0A80114), std::vector<CXEventBase*>{output});

    EXPECT_TRUE(bed.events->IsInGroup(8, 0));
    EXPECT_FALSE(bed.events->IsInGroup(10, 0));
    // The description of a scene word is the name of the entry that it triggers. No node is passed
    // here.
    EXPECT_EQ(bed.events->GetTriggerDescription(Word(8, 1, 3, 14), nullptr), marked->GetName());
}

TEST_F(XEventsTest, EveryMapListsEachEntryOnceAndNeverADeletedOne)
{
    RoutingBed bed;
    CXEvent* first = bed.AddEntry(RE_SceneRedirect, 30, Word(4, 0, 1, 0), Word(11, 0, 1, 0));
    CXEvent* second = bed.AddEntry(RE_SceneRedirect, 32, Word(4, 0, 2, 0), Word(12, 0, 1, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Filing again (a save) and rebuilding never repeat an entry.
    bed.events->AddEntryToMaps(first);
    bed.events->RebuildTriggerMaps();
    bed.events->AddEntryToMaps(first);
    // The sizes count filed entries and not distinct keys: both entries have trigger group 4, and
    // the group map still reports 2.
    EXPECT_EQ(bed.events->GetTriggerMapSize(), 2u);
    EXPECT_EQ(bed.events->GetActionMapSize(), 2u);
    EXPECT_EQ(bed.events->GetGroupMapSize(), 2u);
    std::vector<CXEventBase*> filed = bed.events->GetEntriesForGroup(4);
    EXPECT_EQ(filed.size(), 2u);
    EXPECT_EQ(std::count(filed.begin(), filed.end(), first), 1);
    EXPECT_EQ(std::count(filed.begin(), filed.end(), second), 1);

    // The flag is cleared first, so that finding it set after the deletion proves that the
    // deletion set it.
    SetChangesPending(false);
    // Taking the refresh request also clears it. The adding and rebuilding above must not have
    // left one, or the check after the deletion would prove nothing.
    EXPECT_FALSE(bed.events->TakeWarningsRefresh());
    // In spite of its name the method takes the entry's address: 30 is where the first entry was
    // added, and the container has just two children.
    ASSERT_TRUE(bed.events->DeleteChildUsingIndex(30, 0));
    EXPECT_TRUE(bed.events->TakeWarningsRefresh()) << "a deletion asks for the routing warnings once";
    EXPECT_FALSE(bed.events->TakeWarningsRefresh());
    EXPECT_EQ(bed.events->GetEntriesForGroup(4), std::vector<CXEventBase*>{second});
    EXPECT_TRUE(bed.events->GetTriggerEntries(Word(4, 0, 1, 0)).empty());
    EXPECT_TRUE(bed.events->GetActionEntries(Word(11, 0, 1, 0)).empty());
    // The deletion leaves both the group links and the sequence state at 2.
    EXPECT_EQ(bed.events->GetGroupLinksDirty(), 2u);
    EXPECT_EQ(bed.events->GetSequenceState(), 2u);
    EXPECT_TRUE(IsChangesPending());

    ASSERT_TRUE(bed.events->DeleteChildByID(32, 0));
    EXPECT_TRUE(bed.events->TakeWarningsRefresh());
    EXPECT_TRUE(bed.events->GetEntriesForGroup(4).empty());
    // No key stays behind with an empty list once its last entry is deleted, so all three sizes
    // return to 0.
    EXPECT_EQ(bed.events->GetTriggerMapSize(), 0u);
    EXPECT_EQ(bed.events->GetActionMapSize(), 0u);
    EXPECT_EQ(bed.events->GetGroupMapSize(), 0u);

    // Not there: false; the duplicate-removal reason reports nothing.
    const size_t asserts = standin::AssertsIn("XEvents");
    EXPECT_FALSE(bed.events->DeleteChildUsingIndex(30, 6));
    EXPECT_EQ(standin::AssertsIn("XEvents"), asserts);
    // Entry 32 was deleted above, so asking for it a second time returns false and does not fail
    // harder.
    EXPECT_FALSE(bed.events->DeleteChildByID(32, 0));
}

TEST_F(XEventsTest, DeletingAllChildrenEmptiesTheMaps)
{
    RoutingBed bed;
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 30, Word(4, 0, 1, 0), Word(11, 0, 1, 0)), nullptr);
    ASSERT_NE(bed.AddEntry(RE_GroupRedirect, 32, Word(4, 0, 0, 2), Word(12, 0, 0, 2)), nullptr);
    bed.events->DeleteChildren(0);
    EXPECT_EQ(bed.events->GetChildCount(), 0u);
    // The sizes are unsigned counts, so their sum is 0 exactly when each of the three maps is
    // empty.
    EXPECT_EQ(bed.events->GetTriggerMapSize() + bed.events->GetActionMapSize() + bed.events->GetGroupMapSize(), 0u);
    // An entry is added again so that the fast deletion starts with filled maps. On a container
    // that is already empty it would pass without doing anything.
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 34, Word(4, 0, 1, 0), Word(11, 0, 1, 0)), nullptr);
    bed.events->DeleteChildrenFast();
    EXPECT_EQ(bed.events->GetTriggerMapSize() + bed.events->GetActionMapSize() + bed.events->GetGroupMapSize(), 0u);
    EXPECT_TRUE(bed.events->GetEntriesForGroup(4).empty());
}

// ---- Routing ---------------------------------------------------------------------------------

TEST_F(XEventsTest, AnUnclaimedSceneRecallGoesOutAsALightingMessage)
{
    RoutingBed bed;
    WfmAction record = RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall);
    record.SetFadeTime(150);
    bed.Route(record);

    const std::vector<DecodedMessage> queued = bed.QueuedDecoded();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(queued[0].group);
    EXPECT_EQ(queued[0].groupNumber, 5u);
    EXPECT_EQ(queued[0].command, 1u);
    EXPECT_EQ(queued[0].parameter, 0x23u); // byte 1 of the scene word: block 2, scene 3
    EXPECT_TRUE(queued[0].hasData);
    EXPECT_EQ(queued[0].data, 150u);
    EXPECT_EQ(queued[0].destinations, static_cast<uint32_t>(Send_Internal));
    // The line prints block 2 and scene 3 as B:3 and S:4. The action is printed as it is, and 14
    // is the code of a scene recall.
    EXPECT_EQ(LinesContaining("CXEvents::MessageFromQ - OriginalGBSA: G:5,B:3,S:4,A:14").size(), 1u);
    EXPECT_EQ(LinesContaining("CXEvents::MessageFromQ - end").size(), 1u);
}

TEST_F(XEventsTest, EntriesAreProbedInTheFixedOrderOfTheirKeyClasses)
{
    RoutingBed bed;
    // Added in reverse: the probe order, not the order of adding, decides.
    // None cancels the recall itself.
    ASSERT_NE(bed.AddEntry(RE_GroupRedirect, 40, Word(5, 0, 0, 2), Word(103, 0, 0, 2), 0), nullptr);
    ASSERT_NE(bed.AddEntry(RE_BlockRedirect, 42, Word(5, 2, 0, 1), Word(102, 0, 0, 1), 0), nullptr);
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 44, Word(5, 2, 3, 0), Word(101, 0, 0, 0), 0), nullptr);
    // Not matching: another scene, another block, another group.
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 46, Word(5, 2, 4, 0), Word(104, 0, 0, 0), 0), nullptr);
    ASSERT_NE(bed.AddEntry(RE_BlockRedirect, 48, Word(5, 3, 0, 1), Word(105, 0, 0, 1), 0), nullptr);
    ASSERT_NE(bed.AddEntry(RE_GroupRedirect, 50, Word(6, 0, 0, 2), Word(106, 0, 0, 2), 0), nullptr);

    bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall));
    // The redirected recalls, then the recall itself: no entry cancelled it.
    EXPECT_EQ(QueuedGroups(bed), (std::vector<uint32_t>{101, 102, 103, 5}));
}

TEST_F(XEventsTest, AHoldRedirectOnAnotherSceneOfTheBlockMatches)
{
    RoutingBed bed;
    CXEvent* hold = bed.AddEntry(RE_HoldRedirect, 60, Word(5, 2, 7, 3), Word(9, 0, 0, 3), kCancel);
    ASSERT_NE(hold, nullptr);
    // The loop below leaves open what the hold itself queues. The rule checked is that the recall
    // of group 5 is not among it.
    bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall));
    // The hold handled it and cancelled the recall of group 5.
    for (uint32_t group : QueuedGroups(bed))
        EXPECT_NE(group, 5u);

    // Another block does not match it.
    bed.ClearSent();
    bed.Route(RoutingBed::Action(5, 3, 3, BigSceneType::kSceneRecall));
    EXPECT_EQ(QueuedGroups(bed), std::vector<uint32_t>{5});
}

TEST_F(XEventsTest, ARecordWithoutTheRoutableBitMeetsNoEntry)
{
    RoutingBed bed;
    // The cancel option makes a match visible: if the entry were met, group 5 would be missing
    // from the queue and group 101 would be there.
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 44, Word(5, 2, 3, 0), Word(101, 0, 0, 0), kCancel), nullptr);
    // The last argument leaves the routable bit out of the record. The lookup is skipped, along
    // with its OriginalGBSA log line, but the recall is still sent to its own group.
    bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall, false));
    EXPECT_EQ(QueuedGroups(bed), std::vector<uint32_t>{5});
    EXPECT_TRUE(LinesContaining("OriginalGBSA").empty());

    // Routable, the same entry takes it and cancels the recall.
    bed.ClearSent();
    bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall));
    EXPECT_EQ(QueuedGroups(bed), std::vector<uint32_t>{101});
}

TEST_F(XEventsTest, ACancelledRecallIsLoggedToTheGroupsOnlyWhenTheEntryAsksForIt)
{
    RoutingBed bed;
    // After the bed: its registration installs the real groups' services.
    RootGroupServices services = GetRootGroupServices();
    // One function is replaced in a copy of the installed services and the copy is put back, so
    // the other services keep working during the routing.
    services.logEvent = &LogEventStandIn;
    SetRootGroupServices(services);
    // The logging hook receives the groups container of the design's router, so one has to exist
    // in the tree. Its pointer is kept for the comparison below.
    auto* groups = bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
    CXEvent* entry = bed.AddEntry(RE_SceneRedirect, 44, Word(5, 2, 3, 0), Word(101, 0, 0, 0), kCancel);
    ASSERT_NE(entry, nullptr);

    // The first pass has the cancel option alone: the redirected recall goes out, the original
    // does not, and nothing is reported.
    bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall));
    EXPECT_EQ(QueuedGroups(bed), std::vector<uint32_t>{101});
    EXPECT_TRUE(g_logged.empty());

    // The options are changed in place and the entry is not filed again; the second recall still
    // meets it.
    entry->SetRecordWord(CXEventBase::kWordOptions, kCancel | kLogCancelled, false);
    bed.ClearSent();
    bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall));
    EXPECT_EQ(QueuedGroups(bed), std::vector<uint32_t>{101});
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_EQ(g_logged[0].groups, groups);
    // The would-be message: the recall of group 5, not sent.
    EXPECT_EQ(g_logged[0].message.groupNumber, 5u);
    EXPECT_EQ(g_logged[0].message.command, 1u);
    EXPECT_EQ(g_logged[0].message.parameter, 0x23u);
    EXPECT_EQ(g_logged[0].message.destinations, static_cast<uint32_t>(Send_Internal));
}

// An ignored message is dropped before any redirect and before the plain recall as well, yet its
// polled input is stored. Reading the inputs therefore has to come before the check of command and
// parameter.
TEST_F(XEventsTest, IgnoredCommandsAndParametersRouteNothing)
{
    struct Case {
        uint16_t command;
        uint16_t parameter;
    };
    // The first case has the normal command with an ignored parameter. The other three have
    // ignored commands with parameter 14, which is otherwise an ordinary recall.
    const Case cases[] = {{SysXAction, 57}, {57, 14}, {58, 14}, {59, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + "/" + std::to_string(c.parameter));
        // A new bed for every case, so a polled value stored by one case cannot satisfy the check
        // of the next.
        RoutingBed bed;
        ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 44, Word(5, 2, 3, 0), Word(101, 0, 0, 0)), nullptr);
        WfmAction record = RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall);
        record.SetPolled(7, 300);
        // Deliver takes command and parameter directly, so the same valid record is sent under
        // each pair and nothing but the pair can be the cause of the silence.
        bed.Deliver(record.Bytes(), WfmAction::kSize, c.command, c.parameter);
        EXPECT_TRUE(bed.Queued().empty());
        // Polled inputs are kept whatever the command.
        uint16_t value = 0;
        EXPECT_TRUE(bed.events->GetPolledInput(7, value));
        EXPECT_EQ(value, 300u);
    }
}

TEST_F(XEventsTest, AContainerOfARemoteRouterRoutesNothingButKeepsInputsAndSensorResults)
{
    // The argument makes the container belong to a router other than the one this program runs.
    // Such a container must not send, since nothing may be queued for it here.
    RoutingBed bed(false);
    auto* conditions = bed.tree.Add(bed.design, std::make_unique<RecordingContainer>(SysXPseudoSubnetConditions));
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 44, Word(5, 2, 3, 0), Word(101, 0, 0, 0)), nullptr);

    WfmAction record = RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall);
    record.SetPolled(3, 1000);
    bed.Route(record);
    // Action 42 is a light-sensor result. It is the one of the two records that is passed on to
    // the conditions container.
    WfmAction sensor = RoutingBed::Action(5, 0, 0, 42);
    sensor.SetPolled(3, 1200);
    bed.Route(sensor);

    EXPECT_TRUE(bed.Queued().empty());
    uint16_t value = 0;
    // Both records report input 3, and the later one wins: 1000 is replaced by 1200. Input 4 was
    // not reported, so the query for it returns false instead of a made-up value.
    ASSERT_TRUE(bed.events->GetPolledInput(3, value));
    EXPECT_EQ(value, 1200u);
    EXPECT_FALSE(bed.events->GetPolledInput(4, value));
    // One message and not two: the scene recall was not handed to the conditions. The upper 16
    // bits of the operation hold the command.
    ASSERT_EQ(conditions->received.size(), 1u);
    EXPECT_EQ(conditions->received[0] >> 16, static_cast<uint32_t>(SysXAction));

    // Its copy of an entry simply goes.
    EXPECT_TRUE(bed.events->DeleteChildByID(44, 0));
    EXPECT_EQ(bed.events->GetChild(44), nullptr);
    EXPECT_EQ(bed.events->GetTriggerMapSize() + bed.events->GetActionMapSize() + bed.events->GetGroupMapSize(), 0u);
}

TEST_F(XEventsTest, AMessageWithoutAWholeRecordIsRefusedAndChangesNothing)
{
    RoutingBed bed;
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 44, Word(5, 2, 3, 0), Word(101, 0, 0, 0)), nullptr);
    WfmAction record = RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall);
    // The record carries an input value as well, so the test can see whether a part of a short
    // message was used.
    record.SetPolled(9, 77);
    // The sizes cover no data at all, a part of a record, and one byte less than a whole record,
    // which is the boundary of the length check.
    for (const uint16_t size : {uint16_t{0}, uint16_t{8}, uint16_t{WfmAction::kSize - 1}}) {
        SCOPED_TRACE(size);
        // The capture starts again for each size, so the refusal line is expected once per pass
        // and does not add up over the loop.
        CaptureLog();
        bed.Deliver(record.Bytes(), size, SysXAction, 14);
        EXPECT_TRUE(bed.Queued().empty());
        uint16_t value = 0;
        EXPECT_FALSE(bed.events->GetPolledInput(9, value));
        EXPECT_EQ(LinesContaining("CXEvents::MessageFromQ - no whole action record in the message").size(), 1u);
    }
}

// ---- Entries the container makes ---------------------------------------------------------------

NodeGuid g_nextGuid;
// The last part of the address test leaves this set, so a test that needs a GUID sets it back to
// false first.
bool g_guidFails = false;

// The GUID is written even when the function reports failure. A caller that ignored the result
// would take its address from it, and the check for the kept address 9 would catch that.
bool GuidStandIn(NodeGuid& out)
{
    out = g_nextGuid;
    return !g_guidFails;
}

TEST_F(XEventsTest, InsertedEntriesGetARandomEvenAddressExceptTheBuiltInOnes)
{
    RoutingBed bed;
    g_guidFails = false;
    SetNodeGuidSource(&GuidStandIn);

    struct Case {
        uint32_t asked;
        uint32_t data1;
        uint32_t placed;
    };
    // The address is Data1 without its lowest bit and its two highest bits, that is, Data1 &
    // 0x3FFFFFFE: 0xFFFFFFF3 becomes 0x3FFFFFF2. Addresses 0 and 1 are taken as asked, although
    // the same Data1 is on offer.
    const Case cases[] = {
        {5, 0x12345679u, 0x12345678u},   // the low bit goes
        {7, 0xFFFFFFF3u, 0x3FFFFFF2u},   // so do the two top bits
        {0x2000, 0x00000010u, 0x10u},    // even below the old addresses
        {0, 0x12345679u, 0u},            // the built-in addresses stay
        {1, 0x12345679u, 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        g_nextGuid.Data1 = c.data1;
        CXNode* entry = bed.events->InsertNodeAtAddress(c.asked, CProductId(RE_SceneRedirect), "entry");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetID(), c.placed);
        EXPECT_EQ(bed.events->GetChild(c.placed), entry);
        // The reference number is the child count after the insertion.
        EXPECT_EQ(entry->GetRefNumber(), bed.events->GetChildCount());
    }

    // Without a GUID the address stays, with a report.
    g_guidFails = true;
    // Data1 still holds the value of the last case, so an entry placed at 0x12345678 instead of 9
    // would mean that the failure was overlooked.
    const size_t asserts = standin::AssertsIn("XEventsBase_w");
    CXNode* kept = bed.events->InsertNodeAtAddress(9, CProductId(RE_SceneRedirect), "kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetID(), 9u);
    EXPECT_GT(standin::AssertsIn("XEventsBase_w"), asserts);
}

TEST_F(XEventsTest, AnEntryInsertedBeforeTheBuiltInOnesExistLeavesTheirAddressesFree)
{
    // A design's router runs no thread, so its containers lack the built-in entries.
    RoutingBed bed;
    g_guidFails = false;
    SetNodeGuidSource(&GuidStandIn);
    g_nextGuid.Data1 = 0x12345679u;
    // The whole test rests on this: with the built-in entries present, addresses 0 and 1 would be
    // skipped simply because they are taken.
    ASSERT_EQ(bed.events->GetChildCount(), 0u);
    for (uint32_t from : {0u, 1u}) {
        uint32_t address = from;
        // The address is both input and output: the search starts at it and leaves its result
        // there. Both starts end at 2 although 0 and 1 are empty, because those two are reserved.
        ASSERT_TRUE(bed.events->FindFreeAddress(address));
        EXPECT_EQ(address, 2u) << "from " << from;
    }
    // The search for a free address yields an ordinary one, which the insertion then replaces by
    // the random address. Had the search returned 0 or 1, the entry would have stayed there and
    // blocked a built-in one.
    CXNode* entry = bed.events->InsertNodeAtAvailableAddress(CProductId(RE_FixedLight), "entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetID(), 0x12345678u) << "a random address, as every entry of the user";
    EXPECT_EQ(bed.events->GetChild(0), nullptr);
    EXPECT_EQ(bed.events->GetChild(1), nullptr);
}

TEST_F(XEventsTest, TheThreadStartMakesTheTwoBuiltInPresenceEntries)
{
    RoutingBed bed;
    // Called directly, so the entries are made on the test's own thread and can be examined at
    // once.
    bed.events->CustomThreadStart();

    struct Expected {
        uint32_t address;
        const char* name;
        uint8_t block;
    };
    for (const Expected& e : {Expected{0, "Presence Detection 1", 0}, Expected{1, "Presence Detection 2", 1}}) {
        SCOPED_TRACE(e.address);
        auto* entry = dynamic_cast<CXEvent*>(bed.events->GetChild(e.address));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetSubFamily(), static_cast<uint32_t>(RE_PresenceRedirect));
        EXPECT_EQ(entry->GetName(), e.name);
        // The two entries differ in their block alone: both have group 0 and scene 0, and the
        // block equals the address.
        EXPECT_EQ(entry->GetTrigger(), Word(0, e.block, 0, BigSceneType::kPresenceDetection));
        EXPECT_EQ(entry->GetConditionRef(), CXNode::kConditionNever);
        EXPECT_TRUE(entry->IsSearchFlag());
        // The reference number is the address here, 0 and 1. For entries inserted by the user it
        // is the child count after the insertion, which would have given 1 and 2.
        EXPECT_EQ(entry->GetRefNumber(), e.address);
        // The container sets name, trigger and condition itself, and these settings must not make
        // the entry look edited.
        EXPECT_FALSE(entry->IsModified());
        // Filed under the trigger it has now.
        EXPECT_EQ(bed.events->GetTriggerEntries(CXEvents::TriggerKeyOf(*entry)),
                  std::vector<CXEventBase*>{entry});
    }
    EXPECT_EQ(bed.events->GetTriggerMapSize(), 2u);
}

TEST_F(XEventsTest, ExistingChildrenAtTheBuiltInAddressesStay)
{
    RoutingBed bed;
    CXEvent* own = bed.AddEntry(RE_SceneRedirect, 0, Word(3, 0, 0, 0), Word(4, 0, 0, 0));
    ASSERT_NE(own, nullptr);
    // Each address is checked separately: 0 is taken and left alone, while 1 is still filled. The
    // count of 2 shows that the displaced built-in entry was not put somewhere else.
    bed.events->CreateDefaultEntries();
    EXPECT_EQ(bed.events->GetChild(0), own);
    ASSERT_NE(bed.events->GetChild(1), nullptr);
    EXPECT_EQ(bed.events->GetChild(1)->GetSubFamily(), static_cast<uint32_t>(RE_PresenceRedirect));
    EXPECT_EQ(bed.events->GetChildCount(), 2u);
}

// ---- BrenikNet -------------------------------------------------------------------------------------

TEST_F(XEventsTest, TheSceneNameQueryListsTheEthernetOutputScenes)
{
    RoutingBed bed;
    // Word(3, 1, 3, ...) is listed as 3.2.4, since the reply counts block and scene from 1. For
    // the same reason the all-zero word of the last entry is listed as 0.1.1.
    CXEvent* hall = bed.AddEntry(RE_SceneEIO, 50, Word(3, 1, 3, 0), Word(3, 1, 3, 14));
    // It has the same trigger as the hall entry but is not an Ethernet output, so it must be
    // missing from the reply.
    CXEvent* other = bed.AddEntry(RE_SceneRedirect, 52, Word(3, 1, 3, 0), Word(4, 0, 0, 0));
    CXEvent* door = bed.AddEntry(RE_SceneEIO, 54, Word(0, 0, 0, 0), Word(0, 0, 0, 14));
    ASSERT_NE(hall, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(door, nullptr);
    hall->SetName("Hall", false);
    other->SetName("Other", false);
    door->SetName("Door", false);

    uint8_t reply[64];
    // The buffer is filled with a visible byte, so anything counted in the length but not written
    // would spoil the comparison.
    std::memset(reply, 0xAA, sizeof reply);
    // The length carries the size of the buffer in and the number of bytes written out. It
    // therefore has to be set again before another call.
    uint32_t length = sizeof reply;
    BrenikNetMsg query(166);
    ASSERT_TRUE(bed.events->ServiceBrenikNetQuery(query, reply, length));
    // The string is built from the returned length and not from a terminator. Items are separated
    // by a comma, with none after the last.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply), length), "@3.2.4:Hall,@0.1.1:Door");

    // Never beyond the room given.
    uint8_t small[8];
    length = sizeof small;
    ASSERT_TRUE(bed.events->ServiceBrenikNetQuery(query, small, length));
    // Eight bytes hold the first item up to the first letter of its name. The list is cut there,
    // without a terminator, and the query still counts as served.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(small), length), "@3.2.4:H");

    // The container returns false for commands it does not serve, and for 170 it also writes a log
    // line that names the command.
    for (const uint32_t command : {161u, 164u, 170u}) {
        SCOPED_TRACE(command);
        BrenikNetMsg other(command);
        length = sizeof reply;
        EXPECT_FALSE(bed.events->ServiceBrenikNetQuery(other, reply, length));
    }
    EXPECT_EQ(LinesContaining("CXEvents::ServiceBrenikNetQuery - no case for cmd:170").size(), 1u);
}

// A scene word seen at a node of another router is named by the routing entries
// of the router this program runs, which routes the word, not by that router's own.
TEST_F(XEventsTest, ARoutedDescriptionNamesTheEntryOfTheLocalRouter)
{
    RoutingBed bed;
    CXNode* device = bed.tree.device;
    ASSERT_NE(device->GetRouterNode(), bed.design) << "the device is under a router of its own";
    // This puts a second container under the device's own router, so there are two places where a
    // name could be looked up. Only with both present does the test show which one is used.
    auto* own = bed.tree.Add(bed.tree.router,
                             std::make_unique<CXEvents>(CProductId(CXEvents::kKind), CXEvents::kAddress, nullptr));
    ASSERT_EQ(device->GetRouterNode()->GetChild(SysXPseudoSubnetRoutingEntries), own);

    const uint32_t localWord = Word(8, 1, 3, 14);
    const uint32_t ownWord = Word(8, 1, 4, 14);
    CXEvent* local = bed.AddEntry(RE_FixedLight, 30, localWord, localWord, CXEventBase::kOptSearchFlag);
    ASSERT_NE(local, nullptr);
    local->SetName("Local morning", false);
    // The node stays owned by the unique_ptr until the container has accepted it. If an assertion
    // ends the test before that, the node is still deleted.
    std::unique_ptr<CXNode> made(GetNodeFactory().CreateNode(CProductId(RE_FixedLight), 32, false));
    auto* theirs = dynamic_cast<CXEvent*>(made.get());
    ASSERT_NE(theirs, nullptr);
    // The defaults come before the words, so that the trigger, action and options set next are the
    // ones that stand.
    theirs->SetDefaults(0);
    theirs->SetRecordWord(CXEventBase::kWordTrigger, ownWord, false);
    theirs->SetRecordWord(CXEventBase::kWordAction, ownWord, false);
    theirs->SetRecordWord(CXEventBase::kWordOptions, CXEventBase::kOptSearchFlag, false);
    theirs->SetName("Their evening", false);
    ASSERT_TRUE(own->AddSubNode(theirs));
    // The container owns the entry from here on; without the release it would be deleted twice.
    made.release();
    // Shows that the other router's entry can be found in its own container. Without this, the
    // last check could pass merely because the entry was not filed.
    ASSERT_EQ(own->FindEntryByTrigger(ownWord, true), theirs);

    EXPECT_EQ(BigSceneType(localWord).GetRoutedDescription(0, device), "Local morning");
    // The local router has no entry for this word, so the result is the word's general description
    // and not "Their evening".
    EXPECT_EQ(BigSceneType(ownWord).GetRoutedDescription(0, device), BigSceneType(ownWord).GetDescription(device));
}

} // namespace

namespace {

// ---- Group colours and the clock -----------------------------------------------------------------

std::vector<uint32_t> g_colourCalls;

// Returns true for group 12 alone, so the test can tell a refusal by the accessor from a call that
// did not reach it. The first leaves a record in the list, the second does not.
bool GetColourStandIn(CXNode* /*groups*/, uint32_t group, ColourValue& /*colour*/)
{
    g_colourCalls.push_back(group);
    return group == 12;
}

bool SetHueSaturationStandIn(CXNode* /*groups*/, uint32_t group, const HueSaturationRecord& record)
{
    // Group and hue are added into one number, which shows that both arrived: group 12 with hue
    // 100 is recorded as 112.
    g_colourCalls.push_back(group + record.hue);
    return true;
}

TEST_F(XEventsTest, GroupColoursGoThroughTheRoutersGroupsContainer)
{
    RoutingBed bed;
    g_colourCalls.clear();
    // Two accessors are filled and the other two stay empty. The container must treat an empty one
    // as "not found" and not call it.
    GroupColourAccess access;
    access.getColour = &GetColourStandIn;
    access.setHueSaturation = &SetHueSaturationStandIn;
    SetGroupColourAccess(access);

    // Without a groups container: no group, with a report.
    ColourValue colour{};
    // The count is taken before the call, because reports from earlier tests may already be
    // included in it.
    const size_t asserts = standin::AssertsIn("XEvents");
    EXPECT_FALSE(bed.events->GetGroupColour(12, colour));
    EXPECT_GT(standin::AssertsIn("XEvents"), asserts);
    EXPECT_TRUE(g_colourCalls.empty());

    bed.tree.Add(bed.design, std::make_unique<standin::Branch>(SysXPseudoSubnetGroups));
    EXPECT_TRUE(bed.events->GetGroupColour(12, colour));
    // The accessor is called and says no, which the list shows as 13. The result is passed through
    // unchanged.
    EXPECT_FALSE(bed.events->GetGroupColour(13, colour));
    HueSaturationRecord record;
    record.hue = 100;
    EXPECT_TRUE(bed.events->SetGroupHueSaturation(12, record));
    // Not installed: not found.
    EXPECT_FALSE(bed.events->SetGroupColour(12, colour));
    EXPECT_FALSE(bed.events->GetGroupHueSaturation(12, record));
    // Three calls reached the accessors. The query made without a groups container and the two
    // without an installed accessor left nothing here.
    EXPECT_EQ(g_colourCalls, (std::vector<uint32_t>{12, 13, 112}));
    // The accessors are process-wide and TearDown does not reset them, so the test has to do it.
    SetGroupColourAccess(GroupColourAccess{});
}

TEST_F(XEventsTest, TheTimeUntilADueTimeCountsFromTheClock)
{
    RoutingBed bed;
    bed.events->SetClock(1000);
    EXPECT_EQ(bed.events->GetTimeUntil(1500), 500);
    EXPECT_EQ(bed.events->GetTimeUntil(1000), 0);
    // A due time that has passed gives a negative number: 999 - 1000 is -1 and does not wrap round
    // to a large positive value.
    EXPECT_EQ(bed.events->GetTimeUntil(999), -1);

    // Cleared first, so that the pending flag seen at the end comes from marking the group links.
    SetChangesPending(false);
    bed.events->SetGroupLinksDirty(1);
    EXPECT_EQ(bed.events->GetGroupLinksDirty(), 1u);
    EXPECT_TRUE(IsChangesPending());
}

} // namespace

namespace {

// ---- LED tell-back, call-scene follow-ups, light-sensor probes ----------------------------------

TEST_F(XEventsTest, KeypadLedsFollowTheEntriesThatActOnTheCalledScene)
{
    // The LED follow-up runs against the direction of routing: the called scene is matched with
    // the actions of the entries, and the message goes to the group of the trigger, where the
    // keypad is.
    struct Case {
        uint32_t kind;
        uint32_t trigger;
        uint32_t action;
        uint8_t ledSceneByte; // byte 1 of the LED message's scene word
    };
    // The expected byte has the block in its upper four bits and the scene in the lower four. In
    // the block case the trigger's block 1 and the called scene 3 give 0x13; in the group case
    // block 2 and scene 3 both come from the call and give 0x23.
    const Case cases[] = {
        // Exact: the LED scene is the entry's own trigger scene.
        {RE_SceneRedirect, Word(20, 0, 1, 0), Word(5, 2, 3, 0), 0x01},
        // Block: the trigger's scene becomes the called one.
        {RE_BlockRedirect, Word(20, 1, 0, 1), Word(5, 2, 0, 1), 0x13},
        // Group: block and scene of the call.
        {RE_GroupRedirect, Word(20, 0, 0, 2), Word(5, 0, 0, 2), 0x23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RoutingBed bed;
        CaptureLog();
        ASSERT_NE(bed.AddEntry(c.kind, 70, c.trigger, c.action, CXEventBase::kOptEnableLEDTellback), nullptr);
        // The added bit is the lowest one of the group, so this trigger is in group 21 instead of
        // 20. A second LED message, to group 21, would show that the tell-back option was ignored.
        ASSERT_NE(bed.AddEntry(c.kind, 72, c.trigger | 0x10000u, c.action, 0), nullptr); // no tell-back
        bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall));
        const std::vector<DecodedMessage> queued = bed.QueuedDecoded();
        // The recall itself comes first and the LED message after it; the checks below depend on
        // this order.
        ASSERT_EQ(queued.size(), 2u);
        EXPECT_EQ(queued[0].groupNumber, 5u);
        EXPECT_EQ(queued[1].groupNumber, 20u);
        EXPECT_EQ(queued[1].command, static_cast<uint32_t>(SysXCallSceneLEDOnly));
        EXPECT_EQ(queued[1].parameter, c.ledSceneByte);
        EXPECT_EQ(LinesContaining("Sending LED message").size(), 1u);

        // Parameter 15 asks for it too; other parameters do not.
        bed.ClearSent();
        bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall), 15);
        EXPECT_EQ(bed.Queued().size(), 2u);
        bed.ClearSent();
        // One message is left, the recall of group 5 itself. The entries are the same as before,
        // so the parameter alone suppresses the LED message.
        bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall), 0);
        EXPECT_EQ(bed.Queued().size(), 1u);
    }
}

TEST_F(XEventsTest, SceneCallsAlsoReachTheEntriesOfScheduledRecallsOnTheSameScene)
{
    RoutingBed bed;
    // An entry with code 9 does not redirect the recall. It is reached by the follow-up lookup
    // with the scene of the call, and its action 7.1.2 appears in the log as 7.2.3.
    ASSERT_NE(bed.AddEntry(RE_SceneEnable, 80, Word(5, 2, 3, 9), Word(7, 1, 2, 9), 0), nullptr);
    bed.Route(RoutingBed::Action(5, 2, 4, BigSceneType::kSceneRecall));
    EXPECT_TRUE(LinesContaining("WFM_Schedule").empty());
    bed.Route(RoutingBed::Action(5, 2, 3, BigSceneType::kSceneRecall));
    EXPECT_EQ(LinesContaining("WFM_Schedule 7.2.3").size(), 1u);
    // Only scene calls have the follow-ups.
    bed.Route(RoutingBed::Action(5, 2, 3, 6));
    // The count is still 1 after the action with code 6, although it names the very scene the
    // entry is on.
    EXPECT_EQ(LinesContaining("WFM_Schedule").size(), 1u);
}

TEST_F(XEventsTest, ALightSensorResultIsProbedAsSceneSixteenOfTheFirstBlock)
{
    RoutingBed bed;
    bed.tree.Add(bed.design, std::make_unique<RecordingContainer>(SysXPseudoSubnetConditions));
    // The entry sits on block 0, scene 15. The sensor record names block 3 and scene 2, so the
    // entry can match only if both are replaced before the lookup. The log shows the replaced
    // word, counted from 1, as B:1 and S:16.
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 44, Word(5, 0, 15, 0), Word(101, 0, 0, 0), kCancel), nullptr);
    bed.Route(RoutingBed::Action(5, 3, 2, 42));
    EXPECT_EQ(LinesContaining("OriginalGBSA: G:5,B:1,S:16,A:42").size(), 1u);
    EXPECT_GT(LinesContaining("WFM_SceneRedirect").size(), 0u);
}

} // namespace

namespace {

// ---- Constant light over a group ----------------------------------------------------------------

class ConstantLightSpreadTest : public XEventsTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because it opens the log features and clears the shared
        // lists. TearDown runs in the opposite order.
        XEventsTest::SetUp();
        SetUserDialogs(&dialogs);
        // Three entries share group 6 and the fourth is in group 7. A value spread over group 6
        // must reach the first three and leave the fourth as it was.
        source = bed.AddEntry(RE_ConstantLight, 90, Word(6, 0, 0, 5), Word(6, 0, 0, 5));
        conditional = bed.AddEntry(RE_ConstantLight, 92, Word(6, 0, 0, 5), Word(6, 0, 0, 5));
        plain = bed.AddEntry(RE_ConstantLight, 94, Word(6, 0, 0, 5), Word(6, 0, 0, 5));
        elsewhere = bed.AddEntry(RE_ConstantLight, 96, Word(7, 0, 0, 5), Word(7, 0, 0, 5));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(conditional, nullptr);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(elsewhere, nullptr);
        // All four get the same condition first, and then one is given condition 3. It is
        // therefore the only entry of the group with a condition of its own, and the tests show
        // that the spreading reaches it too.
        for (CXEvent* entry : {source, conditional, plain, elsewhere})
            entry->SetConditionRef(CXNode::kConditionAlways, false);
        conditional->SetConditionRef(3, false);
    }
    void TearDown() override
    {
        // The dialogs object is a member of this fixture, so the global pointer to it is cleared
        // before the fixture is destroyed.
        SetUserDialogs(nullptr);
        XEventsTest::TearDown();
    }

    RecordingDialogs dialogs;
    // As a member the bed exists before SetUp runs and is destroyed after TearDown, unlike the
    // beds that other tests create in their own body.
    RoutingBed bed;
    CXEvent* source = nullptr;
    CXEvent* conditional = nullptr;
    CXEvent* plain = nullptr;
    CXEvent* elsewhere = nullptr;
};

TEST_F(ConstantLightSpreadTest, ATargetLevelReachesTheGroupsEntriesOnlyWhenTheUserAgrees)
{
    // The four entries were added alike, so the level of one serves as the starting level for the
    // comparison with the others.
    const uint8_t before = plain->GetConstantLightTargetLevel(2);
    dialogs.answer = DA_No;
    CXEvents::QuestionState state;
    // The source entry takes the new level whatever the answer is; the answer decides about the
    // other entries of the group. The state remembers that the question was put and what was said.
    bed.events->ApplyConstantLightTarget(source, 6, 2, 120, state);
    EXPECT_EQ(source->GetConstantLightTargetLevel(2), 120u);
    EXPECT_EQ(conditional->GetConstantLightTargetLevel(2), before);
    EXPECT_EQ(plain->GetConstantLightTargetLevel(2), before);
    EXPECT_TRUE(state.asked);
    EXPECT_FALSE(state.answer);
    // Two other entries are in the group, yet one question is asked for both.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].buttons, DB_YesNo);
    EXPECT_EQ(dialogs.asked[0].caption, "");

    // A fresh edit asks again; yes takes every entry of the group, asked once.
    dialogs.answer = DA_Yes;
    // A new state means a new edit. With the old one the earlier "no" would still hold, and the
    // user would not be asked again.
    state = {};
    bed.events->ApplyConstantLightTarget(source, 6, 2, 130, state);
    EXPECT_EQ(source->GetConstantLightTargetLevel(2), 130u);
    EXPECT_EQ(conditional->GetConstantLightTargetLevel(2), 130u);
    EXPECT_EQ(plain->GetConstantLightTargetLevel(2), 130u);
    EXPECT_EQ(elsewhere->GetConstantLightTargetLevel(2), before);
    // The total for both edits is 2, one question for each.
    EXPECT_EQ(dialogs.asked.size(), 2u);
}

TEST_F(ConstantLightSpreadTest, ALightsOffLevelKeepsItsAnswerProcessWide)
{
    dialogs.answer = DA_Yes;
    // The state outlives the container and the test, so it is cleared here and again at the end.
    // Otherwise an answer remembered from one test would suppress the question in another.
    CXEvents::LightsOffQuestionState() = {};
    bed.events->ApplyLightsOffLevel(source, 6, 1, 150);
    EXPECT_EQ(source->GetLightsOffLevel(1), 150u);
    EXPECT_EQ(conditional->GetLightsOffLevel(1), 150u);
    EXPECT_EQ(plain->GetLightsOffLevel(1), 150u);
    EXPECT_NE(elsewhere->GetLightsOffLevel(1), 150u);
    // Remembered: no second question.
    bed.events->ApplyLightsOffLevel(source, 6, 1, 160);
    EXPECT_EQ(plain->GetLightsOffLevel(1), 160u);
    // Still one question after two edits, because the second one found the remembered "yes" and
    // applied 160 to the group at once.
    EXPECT_EQ(dialogs.asked.size(), 1u);
    CXEvents::LightsOffQuestionState() = {};
}

TEST_F(ConstantLightSpreadTest, TheReferencePercentageIsTheLargestOfTheGroup)
{
    source->SetPercentage(40, false);
    conditional->SetPercentage(70, false);
    plain->SetPercentage(20, false);
    elsewhere->SetPercentage(90, false);
    // The result is the largest of the given value and the percentages of the group: 50, 40, 70
    // and 20 give 70. The 90 belongs to group 7 and does not count.
    bed.events->SetConstantLightReference(6, 50);
    for (CXEvent* entry : {source, conditional, plain})
        EXPECT_EQ(entry->GetReferencePercentage(), 70u);
    EXPECT_NE(elsewhere->GetReferencePercentage(), 70u);
    // Now the given value is the largest, 80 against 70, so the reference rises to 80.
    bed.events->SetConstantLightReference(6, 80);
    EXPECT_EQ(plain->GetReferencePercentage(), 80u);
}

} // namespace

namespace {

// ---- Legacy designs ------------------------------------------------------------------------------

// A record of a version 4.2x design: a routing entry (scene redirect) at an address, or the container.
class LegacyRecord : public C42xNode {
public:
    // The flag tells an entry from the container: a record with false reports that it has no
    // product number.
    explicit LegacyRecord(uint32_t address, bool entry = true) : m_address(address), m_entry(entry) {}
    bool IsValid() const override { return true; }
    uint16_t GetChildCount() const override { return static_cast<uint16_t>(children.size()); }
    // The pointer leads into the vector, so it is valid as long as the list of children is not
    // changed. An index past the end gives null.
    const C42xNode* GetChild(uint16_t index) const override { return index < children.size() ? &children[index] : nullptr; }
    // The records have no fields at all, so the conversion has to manage with the product number,
    // the variant and the address.
    uint16_t GetFieldLength(unsigned /*n*/) const override { return 0; }
    bool GetFieldData(unsigned /*n*/, uint16_t /*first*/, uint16_t /*last*/, uint8_t* /*out*/) const override
    {
        return false;
    }
    bool GetProductNumber(uint8_t (&bcd)[8]) const override
    {
        // The routing entries' legacy id (00 .. 01 00 F0, the type code 10150).
        const uint8_t code[8] = {0, 0, 0, 0, 0, 0x01, 0x00, 0xF0};
        // The code is copied in either case, but the return value tells whether it counts. The
        // caller must look at that before using the bytes.
        std::memcpy(bcd, code, sizeof code);
        return m_entry;
    }
    uint8_t GetVariant() const override { return 0; }
    uint32_t GetAddress() const override { return m_address; }

    std::vector<LegacyRecord> children;

private:
    uint32_t m_address;
    bool m_entry;
};

TEST_F(XEventsTest, LegacyBuiltInEntriesMoveToFreeAddressesWhenTheContainerHasItsOwn)
{
    RoutingBed bed;
    // This takes addresses 0 and 1, so the two legacy records with the same addresses cannot go
    // where they were.
    bed.events->CreateDefaultEntries();
    CXNode* ownFirst = bed.events->GetChild(0);
    CXNode* ownSecond = bed.events->GetChild(1);
    ASSERT_NE(ownFirst, nullptr);
    ASSERT_NE(ownSecond, nullptr);

    LegacyRecord legacy(CXEvents::kAddress, false);
    // Record 5 finds its address free and keeps it. Records 0 and 1 are moved to 2 and 3, the
    // first free addresses after the built-in ones. Placing them last matters, since a moved entry
    // could otherwise take an address that another record still needs.
    legacy.children = {LegacyRecord(0), LegacyRecord(1), LegacyRecord(5)};
    EXPECT_EQ(bed.events->ConvertFromV4(&legacy), 3u);

    EXPECT_EQ(bed.events->GetChild(0), ownFirst);
    EXPECT_EQ(bed.events->GetChild(1), ownSecond);
    ASSERT_NE(bed.events->GetChild(5), nullptr);
    EXPECT_EQ(bed.events->GetChild(5)->GetSubFamily(), static_cast<uint32_t>(RE_SceneRedirect));
    // The old built-in entries follow the others, at the first free addresses.
    ASSERT_NE(bed.events->GetChild(2), nullptr);
    ASSERT_NE(bed.events->GetChild(3), nullptr);
    EXPECT_EQ(bed.events->GetChild(2)->GetSubFamily(), static_cast<uint32_t>(RE_SceneRedirect));
    // Two built-in entries and three converted ones: nothing was replaced and nothing was dropped.
    EXPECT_EQ(bed.events->GetChildCount(), 5u);
}

} // namespace

namespace {

TEST_F(XEventsTest, DuplicateEntriesAreRemovedAndTheFirstStays)
{
    RoutingBed bed;
    // The first two entries agree in everything but their address; the third differs in its
    // trigger scene. An address is therefore not part of being a duplicate.
    CXEvent* first = bed.AddEntry(RE_SceneRedirect, 10, Word(4, 0, 1, 0), Word(11, 0, 1, 0), 0);
    CXEvent* copy = bed.AddEntry(RE_SceneRedirect, 20, Word(4, 0, 1, 0), Word(11, 0, 1, 0), 0);
    CXEvent* other = bed.AddEntry(RE_SceneRedirect, 30, Word(4, 0, 2, 0), Word(11, 0, 1, 0), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(other, nullptr);
    for (CXEvent* entry : {first, copy, other})
        entry->SetName("same", false);
    // Both preconditions are checked before the removal, so a failure later on points to the
    // removal and not to the comparison of entries.
    ASSERT_TRUE(copy->IsSyncEquivalent(first));
    ASSERT_FALSE(other->IsSyncEquivalent(first));

    const size_t asserts = standin::AssertsIn("XEvents");
    bed.events->RemoveDuplicateEntries();
    EXPECT_EQ(bed.events->GetChild(10), first);
    EXPECT_EQ(bed.events->GetChild(20), nullptr);
    EXPECT_EQ(bed.events->GetChild(30), other);
    // The removal deletes with its own reason, which must not raise a report.
    EXPECT_EQ(standin::AssertsIn("XEvents"), asserts);
    EXPECT_EQ(bed.events->GetTriggerEntries(Word(4, 0, 1, 0)), std::vector<CXEventBase*>{first});
}

} // namespace

namespace {

// ---- Bad records --------------------------------------------------------------------------------

// A design-file record of an entry, as a router or a design file hands it to
// the container; the entry itself is taken out again.
SysXMsgBuffer RecordOfEntry(RoutingBed& bed, uint32_t kind, uint32_t id)
{
    SysXMsgBuffer buffer{};
    CXEvent* entry = bed.AddEntry(kind, id, Word(3, 0, 1, 0), Word(4, 0, 1, 0));
    // The function returns a value, so the ASSERT macros, which return nothing, cannot be used.
    // The check is followed by an ordinary test for null.
    EXPECT_NE(entry, nullptr);
    if (entry == nullptr)
        return buffer;
    entry->BuildFileRecord(buffer.data());
    // Removing hands the node back without deleting it, so the caller does. The record in the
    // buffer is a copy and remains usable.
    delete bed.events->RemoveSubNode(id, false);
    return buffer;
}

TEST_F(XEventsTest, AnEntryRecordOfAnUnknownKindOrTheWrongLengthIsRefusedAndTheOtherEntriesStay)
{
    RoutingBed bed;
    ASSERT_NE(bed.AddEntry(RE_SceneRedirect, 2, Word(5, 0, 1, 0), Word(6, 0, 1, 0)), nullptr);
    const SysXMsgBuffer good = RecordOfEntry(bed, RE_SceneRedirect, 10);
    // The cases below change the length field by 4 either way, so the test makes sure that the
    // record has a length at all.
    ASSERT_NE(good[0] & SYSX_HDR_LENGTH, 0u);

    struct Case {
        const char* name;
        bool created;
        const char* logText;
    };
    const Case cases[] = {{"as it is", true, nullptr},
                          {"unknown kind name", false, "a record of the unknown kind \"RE_NoSuchKind\" @10 refused"},
                          {"four bytes short", false, "does not fit the fields of its kind; refused"},
                          {"four bytes long", false, "does not fit the fields of its kind; refused"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureLog();
        // Each case works on its own copy, so the damage done by one does not reach the next.
        SysXMsgBuffer words = good;
        CXMsg msg;
        // The message is laid over the words and not over a copy, so writing to its payload
        // changes the array that is delivered later.
        ASSERT_TRUE(msg.ChangeTree(words.data(), false));
        const std::string variant = c.name;
        if (variant == "unknown kind name") {
            // The payload begins with the name of the kind. The name has 13 letters, and the
            // fourteenth byte ends it, so no rest of the old name is read after it.
            std::memcpy(msg.GetPayload(), "RE_NoSuchKind\0", 14);
        } else if (variant == "four bytes short") {
            // The length field alone is replaced and the other header bits are kept. The payload
            // stays as it is, so the length no longer agrees with the fields of the kind.
            words[0] = (words[0] & ~SYSX_HDR_LENGTH) | ((words[0] & SYSX_HDR_LENGTH) - 4);
        } else if (variant == "four bytes long") {
            words[0] = (words[0] & ~SYSX_HDR_LENGTH) | ((words[0] & SYSX_HDR_LENGTH) + 4);
        }
        // A new message is set up after the change, so that it reads the altered header and not
        // what the first one took from it.
        CXMsg sent;
        if (sent.ChangeTree(words.data(), false))
            bed.events->MessageIn(sent, nullptr);

        // The intact record comes first in the list and must create the entry. This proves that
        // the later refusals are due to the damage and not to the way the record is delivered.
        EXPECT_EQ(bed.events->GetChild(10) != nullptr, c.created);
        if (c.logText != nullptr) {
            EXPECT_FALSE(LinesContaining(c.logText).empty());
        }
        // The entry that was there stays as it was, still found by its trigger.
        auto* kept = dynamic_cast<CXEvent*>(bed.events->GetChild(2));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetTrigger(), Word(5, 0, 1, 0));
        EXPECT_EQ(bed.events->FindForwardEntry(Word(5, 0, 1, 0), false), kept);
        // The entry that was created is taken out again; otherwise address 10 would still be
        // filled and the refused cases would seem to have created it.
        if (bed.events->GetChild(10) != nullptr)
            delete bed.events->RemoveSubNode(10, false);
    }
}

} // namespace
