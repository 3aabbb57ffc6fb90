// The routing views' ten-second tick: which entries ask for their live data,
// and through which router.
#include "ui/grids/RoutingEntryTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/BigSceneType.h"
#include "model/SysXMessageWrapper.h"
#include "model/XNode.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/DistributionTestBed.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

namespace {

using groupstest::kAddressA;
using groupstest::kAddressB;
using groupstest::kAddressC;

// These action codes are picked for the friend rule: with trigger group 5 and action group 7, code
// 6 leads to friends in group 5 and code 9 to friends in group 7.
constexpr uint8_t kSceneLink = 6;       // its friends hold the trigger's group
constexpr uint8_t kScheduledRecall = 9; // its friends hold the action's group
constexpr uint8_t kCallSceneFixed = 14; // never asked for
// The factory gets this kind for every entry made here, whatever its action; the code under test
// has to tell entries apart by the action word and not by the product.
constexpr uint32_t kSceneLinkKind = 45;

// One request as the timer made it. Comparison is by pointer, so an expected list names the very
// nodes; via is null when the entry is asked without a friend, as the live entries are.
struct Asked {
    CXNode* entry;
    CXNode* via;
    bool operator==(const Asked&) const = default;
};

// Takes the place of the real sending. ServeTick calls Request while it walks the entries, so the
// order of the vector is the order of asking and can be compared directly with an expected list.
class Recording : public RoutingEntryTimer::Requests {
public:
    void Request(CXEventBase& entry, CXNode* viaRouter) override { asked.push_back({&entry, viaRouter}); }
    std::vector<Asked> asked;
};

class RoutingEntryTimerTest : public ::testing::Test {
protected:
    // An entry of the container with its action code, trigger group and action group.
    CXEvent* AddEntry(CXParent* container, uint32_t id, uint8_t action, uint16_t triggerGroup,
                      uint16_t actionGroup = 0)
    {
        // The smart pointer keeps the node until the container has taken it, so each early return
        // below frees it again.
        std::unique_ptr<CXNode> node(GetNodeFactory().CreateNode(CProductId(kSceneLinkKind), id, false));
        // The cast gives null both for a node of another class and for no node at all, so one
        // check covers both.
        auto* entry = dynamic_cast<CXEvent*>(node.get());
        if (entry == nullptr || container == nullptr)
            return nullptr;
        // The defaults come first, so that they cannot overwrite the two words set next.
        entry->SetDefaults(0);
        // The group is the first part of the word and the action code the last one; the trigger
        // word carries no action code, so action can only be read from the action word.
        entry->SetRecordWord(CXEventBase::kWordTrigger, BigSceneType(triggerGroup, 0, 1, 0).Word(), false);
        entry->SetRecordWord(CXEventBase::kWordAction, BigSceneType(actionGroup, 0, 0, action).Word(), false);
        if (!container->AddSubNode(entry))
            return nullptr;
        // From here the container owns the entry. Releasing before AddSubNode has succeeded would
        // lose the node on a refusal, and not releasing would delete it twice.
        node.release();
        return entry;
    }
    CXEvent* AddDesignEntry(uint32_t id, uint8_t action, uint16_t triggerGroup, uint16_t actionGroup = 0)
    {
        CXEvent* entry = AddEntry(bed.designRoutings, id, action, triggerGroup, actionGroup);
        // This flag is what sends ServeTick down the friend path: an entry without it is asked
        // with a null router and needs no group member anywhere.
        if (entry != nullptr)
            entry->SetFlag(CXNode::Design, true);
        return entry;
    }
    // One tick over the entries, the rotation drawing from a fixed seed.
    void Tick(const std::vector<CXNode*>& watched)
    {
        // The generator is a member of the fixture, so several ticks in one test go on through one
        // sequence instead of repeating the same draw. Tests that depend on a particular draw
        // build their own Tick.
        RoutingEntryTimer::Tick tick;
        tick.requests = &recording;
        tick.generator = &generator;
        RoutingEntryTimer::ServeTick(watched, bed.groups.root, tick);
    }
    // A further router under the root, in the group.
    CXDomain* AddRouterInGroup(uint32_t address, uint32_t member, uint32_t group)
    {
        auto* router = new CXDomain(CProductId(standin::kRouterKind), address & CXDomain::kRouterIdMask, nullptr);
        // The whole address is stored here, while the node id above keeps just the masked bits.
        // Friends are remembered by the whole address, which is what Word reads back.
        router->SetIPv4(IPv4(address));
        router->SetRouterMemberId(member);
        if (!bed.groups.root->AddRouter(router))
            return nullptr;
        // As with the entries, the group container stays owned here until the router has accepted
        // it; raw remains valid after the release because the router then holds the object.
        auto groups = std::make_unique<CXGroups>(CProductId(CXGroups::kKind), CXGroups::kAddress, nullptr);
        CXGroups* raw = groups.get();
        if (!router->AddSubNode(raw))
            return nullptr;
        groups.release();
        // Membership is a record in the router's own group container, listing the router's own
        // member id. Without it IsGroupMember would not count this router in the group.
        groupstest::Record(raw, group, {}, {member});
        return router;
    }
    // The friend list holds address words and not pointers, so expected friends have to be turned
    // into words first.
    static uint32_t Word(const CXDomain* router) { return router->GetIPv4().Get(); }
    // A generator whose next draw moves the first friend to the end, or not.
    static std::mt19937 GeneratorDrawing(bool rotate)
    {
        // Seeds are tried upwards until one fits. The draw is made on a copy, so the returned
        // generator has not used it up and the first DrawRotation inside ServeTick gives the same
        // result. The loop has no upper bound and relies on both results turning up among the
        // seeds.
        for (uint32_t seed = 1;; ++seed) {
            std::mt19937 generator(seed);
            std::mt19937 probe = generator;
            if (RoutingEntryTimer::DrawRotation(probe) == rotate)
                return generator;
        }
    }

    distributiontest::DistributionBed bed;
    Recording recording;
    // A fixed seed keeps a failing run repeatable.
    std::mt19937 generator{20261231};
};

TEST_F(RoutingEntryTimerTest, ALiveEntryAsksItsOwnRouterAndADesignEntryAFriendInItsGroup)
{
    // Each group has exactly one member, so the router in a request reveals the group that was
    // searched: B stands for the trigger group 5 and C for the action group 7.
    bed.Members(5, {bed.groups.routerB});
    bed.Members(7, {bed.groups.routerC});
    CXParent* liveRoutings = bed.groups.routerA->GetRoutingsContainer();
    CXEvent* live = AddEntry(liveRoutings, 10, kSceneLink, 5);
    CXEvent* liveNotServed = AddEntry(liveRoutings, 11, kCallSceneFixed, 5);
    // This entry and the next have the same two groups and differ just in the action code, so a
    // different friend can only come from that code.
    CXEvent* byTrigger = AddDesignEntry(20, kSceneLink, 5, 7);
    CXEvent* byAction = AddDesignEntry(21, kScheduledRecall, 5, 7);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(liveNotServed, nullptr);
    ASSERT_NE(byTrigger, nullptr);
    ASSERT_NE(byAction, nullptr);
    ASSERT_FALSE(live->HasFlag(CXNode::Design));

    Tick({live, liveNotServed, byTrigger, byAction});

    // The requests follow the order of the watched list, and the entry with action 14 leaves no
    // gap. Both design entries find a friend and ask it on the same tick.
    EXPECT_EQ(recording.asked, (std::vector<Asked>{{live, nullptr},
                                                   {byTrigger, bed.groups.routerB},
                                                   {byAction, bed.groups.routerC}}));
    // Moving the first of one friend to the end changes nothing, so the result does not hang on
    // the generator's draw.
    EXPECT_EQ(byTrigger->m_PhoneAFriendRouters, std::vector<uint32_t>{Word(bed.groups.routerB)});
    EXPECT_EQ(byAction->m_PhoneAFriendRouters, std::vector<uint32_t>{Word(bed.groups.routerC)});
}

TEST_F(RoutingEntryTimerTest, OnlyTheActionsWithLiveDataAreAskedFor)
{
    struct Case {
        uint8_t action;
        bool asked;
    };
    // The refused codes sit next to served ones, such as 10 and 11 between 9 and 12, or 83 between
    // 82 and 84. A check by range, say 4 to 13, would fail here.
    const Case cases[] = {
        {4, true},   {5, true},   {6, true},   {7, true},   {8, true},   {9, true},   {12, true},
        {13, true},  {71, true},  {72, true},  {82, true},  {84, true},  {86, true},  {98, true},
        {0, false},  {3, false},  {10, false}, {11, false}, {14, false}, {70, false}, {73, false},
        {81, false}, {83, false}, {85, false}, {87, false}, {97, false}, {99, false},
    };
    CXParent* liveRoutings = bed.groups.routerA->GetRoutingsContainer();
    uint32_t id = 10;
    for (const Case& c : cases) {
        EXPECT_EQ(RoutingEntryTimer::IsServedAction(c.action), c.asked) << int(c.action);
        // Entries of earlier cases stay in the container, so each one needs its own id. They do
        // not disturb the count, because a tick looks at the watched list and not at the
        // container.
        CXEvent* entry = AddEntry(liveRoutings, id++, c.action, 5);
        ASSERT_NE(entry, nullptr);
        recording.asked.clear();
        Tick({entry});
        EXPECT_EQ(recording.asked.size(), c.asked ? 1u : 0u) << int(c.action);
    }
}

TEST_F(RoutingEntryTimerTest, FriendsHoldTheActionGroupOfTheActionsThatActOnAGroupByThemselves)
{
    struct Case {
        uint8_t action;
        uint16_t group;
    };
    // The trigger group is 5 and the action group 7 throughout, so the expected number says which
    // word was read. The rows are the same fourteen codes that the test above lists as served.
    const Case cases[] = {
        {4, 5},  {5, 7},  {6, 5},  {7, 5},  {8, 5},  {9, 7},  {12, 5}, {13, 5},
        {71, 7}, {72, 7}, {82, 5}, {84, 7}, {86, 7}, {98, 7},
    };
    uint32_t id = 20;
    for (const Case& c : cases) {
        CXEvent* entry = AddDesignEntry(id++, c.action, 5, 7);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(RoutingEntryTimer::FriendGroup(*entry), c.group) << int(c.action);
    }
}

TEST_F(RoutingEntryTimerTest, ADesignEntryOfNoGroupOrEveryGroupNeverGetsFriendsNorIsAskedFor)
{
    // Every router holds both, so that only the entry's group keeps them out.
    bed.Members(0, bed.Routers());
    // A search for either value would find three routers, so an empty friend list shows that the
    // search was not made.
    bed.Members(0xFFFF, bed.Routers());
    for (const uint16_t group : {uint16_t{0}, uint16_t{0xFFFF}}) {
        CXEvent* entry = AddDesignEntry(group == 0 ? 30 : 31, kSceneLink, group);
        ASSERT_NE(entry, nullptr);
        recording.asked.clear();
        // More than one tick, because friends found on one tick could also be asked on a later
        // one.
        for (int tick = 0; tick < 3; ++tick)
            Tick({entry});
        EXPECT_TRUE(entry->m_PhoneAFriendRouters.empty()) << group;
        EXPECT_TRUE(recording.asked.empty()) << group;
        // Friends it had from an earlier group are not asked either.
        entry->m_PhoneAFriendRouters = {Word(bed.groups.routerA)};
        // The friend set above is a real member of the group, so a check of its membership alone
        // would let the request through.
        Tick({entry});
        EXPECT_TRUE(recording.asked.empty()) << group;
    }
}

TEST_F(RoutingEntryTimerTest, AFriendThatLeftTheGroupGoesWhenItIsFirstAndTheNextIsAskedAfterwards)
{
    // All three routers start in the group, then B's record loses B itself. B stays under the
    // root, so it can be found by address but fails the membership check.
    bed.Members(5, bed.Routers());
    CXEvent* entry = AddDesignEntry(20, kSceneLink, 5);
    ASSERT_NE(entry, nullptr);
    auto* record = dynamic_cast<CXGroup*>(bed.groups.groupsB->GetChild(5));
    ASSERT_NE(record, nullptr);
    record->RemoveRouterMember(groupstest::Stored(groupstest::kMemberB));
    // The cases mean nothing if B still counts as a member, hence a stop here.
    ASSERT_FALSE(bed.groups.routerB->IsGroupMember(5));
    const uint32_t a = Word(bed.groups.routerA);
    const uint32_t b = Word(bed.groups.routerB);
    const uint32_t c = Word(bed.groups.routerC);
    // An address no router under the root has any longer.
    const uint32_t gone = 0xC0000263;

    struct Case {
        std::vector<uint32_t> friends;
        std::vector<uint32_t> after;
        CXNode* asked; // none: nobody asked on this tick
    };
    // In the first case B is first and has left: it is dropped, nobody is asked, and A is first
    // for the next tick. In the last two the stale friend is second and stays unnoticed. A list
    // that is not empty is not filled up either: {a, b} does not gain C although C is a member.
    const Case cases[] = {
        {{b, a, c}, {a, c}, nullptr},
        {{gone, c}, {c}, nullptr},
        {{a, b}, {a, b}, bed.groups.routerA},
        {{c, gone}, {c, gone}, bed.groups.routerC},
    };
    for (const Case& test : cases) {
        entry->m_PhoneAFriendRouters = test.friends;
        recording.asked.clear();
        // The rotation stays put, so that each case sees its own first friend.
        std::mt19937 still = GeneratorDrawing(false);
        // The fixture's own generator could rotate the list before the first friend is looked at,
        // which would turn {b, a, c} into {a, c, b} and test another case.
        RoutingEntryTimer::Tick tick;
        tick.requests = &recording;
        tick.generator = &still;
        RoutingEntryTimer::ServeTick({entry}, bed.groups.root, tick);
        EXPECT_EQ(entry->m_PhoneAFriendRouters, test.after) << test.friends.size();
        if (test.asked == nullptr)
            EXPECT_TRUE(recording.asked.empty()) << test.friends.size();
        else
            EXPECT_EQ(recording.asked, (std::vector<Asked>{{entry, test.asked}}));
    }
}

TEST_F(RoutingEntryTimerTest, TheSearchStopsAtFourFriendsOfTheGroupInTheRootsOrder)
{
    // A and C with the three routers below make five members, one more than an entry keeps; B
    // stays out so that the search has a router to pass over.
    bed.Members(5, {bed.groups.routerA, bed.groups.routerC});
    CXDomain* d = AddRouterInGroup(0xC0000214, 104, 5);
    CXDomain* e = AddRouterInGroup(0xC0000215, 105, 5);
    CXDomain* f = AddRouterInGroup(0xC0000216, 106, 5);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(f, nullptr);
    std::vector<CXNode*> children;
    // The expected order is read from the root and not written down, so the test does not depend
    // on how the root arranges its children.
    bed.groups.root->GetChildren(children);
    std::vector<uint32_t> members;
    for (CXNode* child : children)
        if (auto* router = dynamic_cast<CXDomain*>(child); router != nullptr && router->IsGroupMember(5))
            members.push_back(Word(router));
    ASSERT_EQ(members.size(), 5u) << "B is no member";

    CXEvent* entry = AddDesignEntry(20, kSceneLink, 5);
    ASSERT_NE(entry, nullptr);
    // Without a fixed draw the four friends might already be rotated once when they are compared.
    std::mt19937 still = GeneratorDrawing(false);
    RoutingEntryTimer::Tick tick;
    tick.requests = &recording;
    tick.generator = &still;
    RoutingEntryTimer::ServeTick({entry}, bed.groups.root, tick);

    // The fifth member in the root's order is left out, and the first one found is also the first
    // one asked.
    EXPECT_EQ(entry->m_PhoneAFriendRouters, std::vector<uint32_t>(members.begin(), members.begin() + 4));
    ASSERT_EQ(recording.asked.size(), 1u);
    EXPECT_EQ(Word(dynamic_cast<CXDomain*>(recording.asked[0].via)), members[0]);
}

TEST_F(RoutingEntryTimerTest, TheRotationMovesTheFirstFriendToTheEndOnAboutHalfTheTicks)
{
    bed.Members(5, bed.Routers());
    CXEvent* entry = AddDesignEntry(20, kSceneLink, 5);
    ASSERT_NE(entry, nullptr);
    const uint32_t a = Word(bed.groups.routerA);
    const uint32_t b = Word(bed.groups.routerB);
    const uint32_t c = Word(bed.groups.routerC);

    entry->m_PhoneAFriendRouters = {a, b, c};
    std::mt19937 moving = GeneratorDrawing(true);
    RoutingEntryTimer::Tick tick;
    tick.requests = &recording;
    tick.generator = &moving;
    RoutingEntryTimer::ServeTick({entry}, bed.groups.root, tick);
    // The rotation comes before the asking: A goes behind C, and B, now first, gets the request on
    // this same tick.
    EXPECT_EQ(entry->m_PhoneAFriendRouters, (std::vector<uint32_t>{b, c, a}));
    EXPECT_EQ(recording.asked, (std::vector<Asked>{{entry, bed.groups.routerB}}));

    // The draw is a fair bit: a test against half of the 15-bit range would
    // move the friends on nearly every tick with a 31-bit generator.
    std::mt19937 seeded(7);
    int moved = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i)
        moved += RoutingEntryTimer::DrawRotation(seeded) ? 1 : 0;
    // Out of 20000 draws between 9000 and 11000 must move. A fair bit gives about 10000 with a
    // spread of some 71, so the bounds are wide, and the fixed seed gives the same count on each
    // run.
    EXPECT_GT(moved, kDraws * 45 / 100);
    EXPECT_LT(moved, kDraws * 55 / 100);
}

TEST_F(RoutingEntryTimerTest, NodesThatAreNoEntriesAreSkippedAndLogged)
{
    CXParent* liveRoutings = bed.groups.routerA->GetRoutingsContainer();
    CXEvent* live = AddEntry(liveRoutings, 10, kSceneLink, 5);
    CXEvent* deleted = AddEntry(liveRoutings, 11, kSceneLink, 5);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(deleted, nullptr);
    // The entry leaves its container while the watched list below still names it, as a view may do
    // between two ticks.
    ASSERT_TRUE(liveRoutings->DeleteChildByID(11, 6));
    // The capture starts after the setup, so that the count below concerns the tick.
    CaptureLog();

    // The two bad nodes stand before the good one, so the request for live shows that the loop
    // goes on after them.
    Tick({deleted, bed.groups.routerB, live});

    EXPECT_EQ(recording.asked, (std::vector<Asked>{{live, nullptr}}));
    // One line for the deleted entry and one for the router, which is a node but no entry.
    EXPECT_EQ(LinesContaining("tried to use a bad node (== NULL) in the view!!!!").size(), 2u);
}

TEST_F(RoutingEntryTimerTest, ASimulatingBuildOnlyTellsTheEntriesObserversAndAsksNothing)
{
    CXParent* liveRoutings = bed.groups.routerA->GetRoutingsContainer();
    CXEvent* live = AddEntry(liveRoutings, 10, kSceneLink, 5);
    CXEvent* design = AddDesignEntry(20, kSceneLink, 5);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(design, nullptr);
    // Not an action with live data: the simulation tells its observers all the same.
    CXEvent* notServed = AddEntry(liveRoutings, 11, kCallSceneFixed, 5);
    ASSERT_NE(notServed, nullptr);
    // With every router in the group a search would fill the design entry's friend list; it must
    // stay empty when simulating.
    bed.Members(5, bed.Routers());
    standin::NodeEventRecorder recorder;
    // The live router's entries tell the root's observers.
    for (CXEvent* entry : {live, notServed})
        entry->AttachObserver(&recorder);
    RoutingEntryTimer::Tick tick;
    // No generator is set, since a simulated tick returns no friends and so has nothing to rotate.
    tick.simulated = true;
    tick.requests = &recording;
    RoutingEntryTimer::ServeTick({live, design, notServed}, bed.groups.root, tick);
    EXPECT_TRUE(recording.asked.empty());
    EXPECT_TRUE(design->m_PhoneAFriendRouters.empty());
    std::vector<CXNode*> told;
    // The recorder may hold events of other kinds too, so just those with this bit and at least
    // one node are counted, by their first node.
    for (const standin::NodeEventRecorder::Event& event : recorder.events)
        if ((event.low & 0x100) != 0 && !event.nodes.empty())
            told.push_back(event.nodes.front());
    // The design entry has no recorder attached and therefore cannot appear here.
    EXPECT_EQ(told, (std::vector<CXNode*>{live, notServed}));
}

TEST_F(RoutingEntryTimerTest, WithoutAnApplicationRootNothingHappens)
{
    CXEvent* live = AddEntry(bed.groups.routerA->GetRoutingsContainer(), 10, kSceneLink, 5);
    ASSERT_NE(live, nullptr);
    RoutingEntryTimer::Tick tick;
    tick.requests = &recording;
    // The same kind of entry is asked when a root is given, so the missing root alone stops the
    // request.
    RoutingEntryTimer::ServeTick({live}, nullptr, tick);
    EXPECT_TRUE(recording.asked.empty());
}

} // namespace

namespace {

TEST_F(RoutingEntryTimerTest, WithoutARecorderTheEntryItselfSendsTheRequestForItsData)
{
    CXEvent* live = AddEntry(bed.groups.routerA->GetRoutingsContainer(), 10, kSceneLink, 5);
    ASSERT_NE(live, nullptr);
    live->SetFlag(CXNode::Discovered, true);
    // The queue is shared by all nodes and may already hold messages, so the test compares the
    // growth and not the total.
    const size_t queuedBefore = CXNode::GetCacheQueueMessageCount();
    RoutingEntryTimer::ServeTick({live}, bed.groups.root);
    ASSERT_EQ(CXNode::GetCacheQueueMessageCount(), queuedBefore + 1);

    // The queue hands the request to the root as the transport would.
    bed.groups.root->sent.clear();
    // The limit is shared too. It is raised so that it cannot hold the request back, and put back
    // before the next assertion, which would otherwise leave it raised on failure.
    const uint32_t limit = CXNode::GetBrowseRequestLimit();
    CXNode::SetBrowseRequestLimit(0xFFFFFFFF);
    // Servicing is repeated until it reports true; the bound keeps a queue that never does so from
    // hanging the test.
    for (int i = 0; i < 100 && !CXNode::ServiceCacheQueue(bed.groups.root); ++i) {
    }
    CXNode::SetBrowseRequestLimit(limit);
    ASSERT_FALSE(bed.groups.root->sent.empty());
    // Held in a local so that the bytes behind data() last as long as msg reads them.
    SysXMsgBuffer buffer = bed.groups.root->sent.back().Buffer();
    CXMsg msg;
    ASSERT_TRUE(msg.ChangeTree(buffer.data(), false));
    EXPECT_EQ(msg.GetOperation(), RoutingEntryTimer::kRequestOperation);
}

} // namespace
