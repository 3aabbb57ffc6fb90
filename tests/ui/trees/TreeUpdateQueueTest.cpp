/*
 * Drives CTreeUpdateQueue without a real tree: notifications go in through Record as a code and a
 * node list, and a later Apply turns what is pending into calls on the tree interface. FakeTree
 * logs these calls as lines and shares one node-to-item map with the queue, so an item inserted in
 * a run is found by the lookups that follow. A code stays pending in the observer until an Apply
 * that was given this code has run. A test fills the item map and the expanded set first, then
 * notifies, then pumps and compares the calls, whose order matters in nearly all cases.
 */
#include "ui/trees/TreeUpdateQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "comms/Workgroup.h"
#include "foundation/Observer.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/trees/QueueTestObserver.h"

namespace {

// Stands for the link between nodes and tree items. The key is the node's address, and a node
// without an entry yields 0, which means that the tree does not show it.
class FakeItems : public ITreeItemLookup {
public:
    uint32_t ItemOf(const CXNode& node) const override
    {
        const auto it = items.find(&node);
        return it != items.end() ? it->second : 0;
    }
    void ForgetItem(CXNode& node) override { items.erase(&node); }
    std::map<const CXNode*, uint32_t> items;
};

// Records every call as a line; inserted items get new numbers from 100 on.
class FakeTree : public ITreeUpdateTarget {
public:
    explicit FakeTree(FakeItems& lookup) : items(lookup) {}
    // Logs the call and leaves the item map as it is; dropping the entry is the job of ForgetItem.
    void DeleteItem(uint32_t item) override { Log("delete " + std::to_string(item)); }
    void RemoveParentStatus(uint32_t item) override { Log("parent status " + std::to_string(item)); }
    void SetItemHasChildren(uint32_t item, bool on) override
    {
        Log("has children " + std::to_string(item) + (on ? " on" : " off"));
    }
    bool IsItemExpanded(uint32_t item) const override { return expanded.count(item) != 0; }
    // The new number goes into the map at once, so a later addition of the same run can be placed
    // after this item.
    void InsertNodeItem(CXNode* node, uint32_t parentItem, uint32_t insertAfter) override
    {
        const uint32_t item = nextItem++;
        items.items[node] = item;
        Log("insert " + node->GetName() + " as " + std::to_string(item) + " under " + std::to_string(parentItem) +
            " after " + (insertAfter == kInsertFirst ? std::string("first") : std::to_string(insertAfter)));
    }
    void UpdateNodeItem(CXNode* node) override { Log("update " + std::to_string(items.ItemOf(*node))); }
    void SortChildItems(uint32_t parentItem) override { Log("sort " + std::to_string(parentItem)); }
    void OnUserModeChanged() override { Log("user mode"); }
    void OnLanguageChange() override { Log("language"); }
    void RebuildFromRoot() override { Log("rebuild"); }

    void Log(const std::string& line) { calls.push_back(line); }

    FakeItems& items;
    std::set<uint32_t> expanded;
    std::vector<std::string> calls;
    uint32_t nextItem = 100;
};

using Calls = std::vector<std::string>;

class TreeUpdateQueueTest : public ::testing::Test {
protected:
    // The tests index the sample design directly, so the shape is checked here: two routers, and
    // below the first one a line with at least four children. A failed ASSERT in SetUp keeps the
    // test body from running on null pointers.
    void SetUp() override
    {
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        root = sampledesign::NewDesignRoot();
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(sampledesign::BuildDesign(*root, sampledesign::kSampleShape));
        routers = root->GetRouters();
        ASSERT_EQ(routers.size(), 2u);
        line = dynamic_cast<CXParent*>(routers[0]->GetChild(0));
        ASSERT_NE(line, nullptr);
        for (uint32_t i = 0; i < 4; ++i) {
            device[i] = line->GetChild(i);
            ASSERT_NE(device[i], nullptr);
        }
    }
    // Undoes SetUp in reverse order: the design goes first, then the products that were loaded
    // before it was built.
    void TearDown() override
    {
        root.reset();
        sampledesign::UnloadProducts();
    }

    // The list is a parameter that dies with this call, so Record has to take what it needs from
    // it before it returns.
    void Notify(uint32_t codes, std::vector<CXNode*> nodes) { queue.Record(codes, 0, &nodes); }
    // The pump's call: the pending codes as they are now.
    Calls Pump()
    {
        // The returned list covers this run alone, while the item map and the next item number
        // carry on from one run to the next.
        tree.calls.clear();
        queue.Apply(observer.PendingLow(), 0, tree);
        return tree.calls;
    }
    std::string Name(int i) const { return device[i]->GetName(); }

    TempFolder data{"tessary-trees-data"};
    std::unique_ptr<CSysXRoot> root;
    std::vector<CXDomain*> routers;
    CXParent* line = nullptr;
    CXNode* device[4] = {};

    // The order of these members matters: tree keeps a reference to items, and queue is built from
    // observer, its lock and items, so the first two must be constructed before the others and
    // destroyed after them.
    QueueTestObserver observer;
    FakeItems items;
    FakeTree tree{items};
    CTreeUpdateQueue queue{observer, observer.NotifyLock(), items};
};

} // namespace

// Twelve notifications name two nodes, and two entries remain. Their order is that of the first
// mention: device 0 stays ahead of device 1 although it is named again at the end.
TEST_F(TreeUpdateQueueTest, ManyUpdatesOfANodeBetweenTwoPumpsRefreshItOnce)
{
    items.items = {{device[0], 10}, {device[1], 11}};
    for (int i = 0; i < 10; ++i)
        Notify(ONT_UpdateNode, {device[0]});
    Notify(ONT_UpdateNode, {device[1]});
    // The transient update merges with the ordinary one: it adds no entry and leaves no code of
    // its own pending.
    Notify(ONT_UpdateNodeTransient, {device[0]});
    EXPECT_EQ(queue.PendingUpdateCount(), 2u);
    EXPECT_EQ(observer.PendingLow(), ONT_UpdateNode);

    EXPECT_EQ(Pump(), (Calls{"update 10", "update 11"}));
    EXPECT_EQ(observer.PendingLow(), 0u);
    EXPECT_EQ(queue.PendingUpdateCount(), 0u);
    EXPECT_EQ(Pump(), Calls{}) << "nothing left for the next run";

    Notify(ONT_UpdateNode, {device[0]});
    EXPECT_EQ(Pump(), (Calls{"update 10"})) << "a new run refreshes again";
}

// Four threads send 200 updates each, alternating between two nodes, so 800 notifications end in
// two refreshes.
TEST_F(TreeUpdateQueueTest, UpdatesFromManyThreadsStillRefreshEachNodeOnce)
{
    items.items = {{device[0], 10}, {device[1], 11}};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                Notify(ONT_UpdateNode, {device[i % 2]});
        });
    // All threads are joined before the pump, so the single run sees every notification.
    for (std::thread& thread : threads)
        thread.join();
    Calls calls = Pump();
    // Which node was recorded first depends on the thread schedule, so the calls are sorted before
    // they are compared.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (Calls{"update 10", "update 11"}));
}

TEST_F(TreeUpdateQueueTest, NodesGoneOrNotShownAreNotRefreshed)
{
    CXNode* conditions = root->GetLocalDomain()->GetChild(CXDomain::kConditionsId);
    ASSERT_NE(conditions, nullptr);
    // The root does have an entry, but under kRootItem, and an update of that item is left out of
    // the run.
    items.items = {{device[3], 13}, {root.get(), ITreeUpdateTarget::kRootItem}};
    Notify(ONT_UpdateNode, {device[3]});
    Notify(ONT_UpdateNode, {device[2]}); // no item
    Notify(ONT_UpdateNode, {root.get()}); // the top item
    // At the pump the recorded update names a node that has lost its item and is no longer a child
    // of the line, so the run has to pass over an entry that was good when it was recorded.
    items.items.erase(device[3]);
    ASSERT_TRUE(line->DeleteChildByID(3, 0));
    EXPECT_EQ(Pump(), Calls{});
}

// An update without nodes leaves one log line and no pending code, so it causes no run of its own.
TEST_F(TreeUpdateQueueTest, AnEmptyUpdateIsReportedAndDropped)
{
    Notify(ONT_UpdateNode, {});
    EXPECT_EQ(LinesContaining("XTree").size(), 1u);
    EXPECT_EQ(observer.PendingLow(), 0u);
}

// The sort follows the refresh and names the container's item, 30. The other way round the item
// would be placed by what it showed before. An update below an ordinary parent such as the line
// brings no sort.
TEST_F(TreeUpdateQueueTest, ARefreshedConditionKeepsItsContainerSorted)
{
    CXParent* conditions = dynamic_cast<CXParent*>(root->GetLocalDomain()->GetChild(CXDomain::kConditionsId));
    ASSERT_NE(conditions, nullptr);
    ASSERT_EQ(conditions->GetSubFamily(), 15u);
    CXNode* condition = conditions->GetChild(sampledesign::kSampleConditionId);
    ASSERT_NE(condition, nullptr);
    items.items = {{conditions, 30}, {condition, 31}};
    Notify(ONT_UpdateNode, {condition});
    EXPECT_EQ(Pump(), (Calls{"update 31", "sort 30"}));
}

// Device 2 comes first: device 1 has no item, so the nearest shown sibling before it is device 0,
// item 10. Device 1 also goes after 10. Device 3 then finds device 2, which got item 100 earlier
// in the same run. The additions are not sorted by child number, and each of them sets the expand
// button again.
TEST_F(TreeUpdateQueueTest, AdditionsKeepTheirOrderAndFollowTheNearestShownSibling)
{
    items.items = {{line, 20}, {device[0], 10}};
    tree.expanded = {20};
    Notify(ONT_AddNode, {line, device[2]});
    Notify(ONT_AddNode, {line, device[1]});
    Notify(ONT_AddNode, {line, device[3]});
    EXPECT_EQ(queue.PendingAdditionCount(), 3u);
    EXPECT_EQ(Pump(), (Calls{
                          "has children 20 on",
                          "insert " + Name(2) + " as 100 under 20 after 10",
                          "has children 20 on",
                          "insert " + Name(1) + " as 101 under 20 after 10",
                          "has children 20 on",
                          "insert " + Name(3) + " as 102 under 20 after 100",
                      }));
    EXPECT_EQ(observer.PendingLow(), 0u);
}

TEST_F(TreeUpdateQueueTest, ACollapsedParentGetsAnExpandButtonButNoChildItem)
{
    items.items = {{line, 20}};
    Notify(ONT_AddNode, {line, device[1]});
    EXPECT_EQ(Pump(), (Calls{"has children 20 on"}));

    // The run on the collapsed parent used up the first addition, so the child has to be announced
    // again once the line is expanded.
    Notify(ONT_AddNode, {line, device[1]});
    tree.expanded = {20};
    EXPECT_EQ(Pump(), (Calls{"has children 20 on", "insert " + Name(1) + " as 100 under 20 after first"}))
        << "no sibling before it is shown";
}

// Router 1 looks for router 0 first. While that has no item, the new one goes after the workgroup,
// item 2; once router 0 is shown as item 3, it goes after 3.
TEST_F(TreeUpdateQueueTest, ANewRouterGoesAfterTheWorkgroupOrItsShownPredecessor)
{
    CXNode* workgroup = &root->GetWorkgroup();
    items.items = {{root.get(), 1}, {workgroup, 2}};
    tree.expanded = {1};
    Notify(ONT_AddNode, {root.get(), routers[1]});
    const Calls afterWorkgroup = Pump();
    ASSERT_EQ(afterWorkgroup.size(), 2u);
    EXPECT_EQ(afterWorkgroup[1], "insert " + routers[1]->GetName() + " as 100 under 1 after 2");

    // The first run gave the router item 100. With that entry left in the map, the second addition
    // would count as one of an item that already exists.
    items.items.erase(routers[1]);
    items.items[routers[0]] = 3;
    Notify(ONT_AddNode, {root.get(), routers[1]});
    const Calls afterRouter = Pump();
    ASSERT_EQ(afterRouter.size(), 2u);
    EXPECT_EQ(afterRouter[1], "insert " + routers[1]->GetName() + " as 101 under 1 after 3");
}

// The old item 10 is deleted before the new one is inserted, so the node ends with the single item
// 100. It goes first because device 0 has no sibling before it.
TEST_F(TreeUpdateQueueTest, AChildThatAlreadyHasAnItemIsLoggedAndShownOnce)
{
    items.items = {{line, 20}, {device[0], 10}};
    tree.expanded = {20};
    Notify(ONT_AddNode, {line, device[0]});
    EXPECT_EQ(Pump(), (Calls{"delete 10", "has children 20 on", "insert " + Name(0) + " as 100 under 20 after first"}));
    EXPECT_EQ(LinesContaining("ObserverNotify - Adding an item that already exists! " + device[0]->GetNameAtAddress())
                  .size(),
              1u);
    EXPECT_EQ(items.ItemOf(*device[0]), 100u);
}

// An addition must be a pair of a parent and its own child. Anything else is dropped without a log
// line, unlike a malformed removal.
TEST_F(TreeUpdateQueueTest, AdditionsThatDoNotFitAreDroppedQuietly)
{
    // Router 1 is shown and expanded as well, so the first addition is dropped because of the
    // wrong parent and not because an item is missing.
    items.items = {{line, 20}, {routers[1], 21}};
    tree.expanded = {20, 21};
    Notify(ONT_AddNode, {routers[1], device[0]}); // not its parent
    Notify(ONT_AddNode, {line, device[0], device[1]});
    Notify(ONT_AddNode, {line});
    EXPECT_EQ(Pump(), Calls{});
    EXPECT_TRUE(LinesContaining("XTree").empty());
}

// A removal may name the child alone, the parent and the child, or the child twice. Just the pair
// with the parent brings the parent status call, and the label of the line is refreshed once for
// both lost children.
TEST_F(TreeUpdateQueueTest, RemovalsDeleteEachItemOnceAndFixTheParentsButton)
{
    items.items = {{line, 20}, {device[0], 10}, {device[1], 11}};
    Notify(ONT_RemoveNode, {device[1]});
    Notify(ONT_RemoveNode, {line, device[0]});
    // A node's own destruction names it twice; the item is already gone.
    Notify(ONT_RemoveNode, {device[0], device[0]});
    Notify(ONT_RemoveNode, {device[1]});
    // Repeats are not merged when they are recorded. They fall away during the run, since the item
    // has gone by then.
    EXPECT_EQ(queue.PendingRemovalCount(), 4u);
    // The line lost children: its label is dressed again, once.
    EXPECT_EQ(Pump(), (Calls{"delete 11", "delete 10", "parent status 20", "update 20"}));
}

// A parent's label counts its children ("[RC:2]" at the root, "(12)" below),
// so a child that goes dresses its parent again, after the child's item has
// gone; a parent the tree does not show is left alone.
TEST_F(TreeUpdateQueueTest, AParentIsDressedAgainWhenItLosesAChild)
{
    struct Case {
        const char* name;
        uint32_t codes;
        std::vector<int> payload; // -1: the line, 0-3: its devices
        Calls pumped;
    };
    // {-1, 1} is the line with device 1 and also fixes the expand button. {1, 1} does not name the
    // line, yet its label is still refreshed, without the parent status call.
    const std::vector<Case> cases = {
        {"a child removed from it", ONT_RemoveNode, {-1, 1}, {"delete 11", "parent status 20", "update 20"}},
        {"a child destroyed", ONT_RemoveNode, {1, 1}, {"delete 11", "update 20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CXNode*> nodes;
        for (int i : c.payload)
            nodes.push_back(i < 0 ? static_cast<CXNode*>(line) : device[i]);
        for (bool lineShown : {true, false}) {
            SCOPED_TRACE(lineShown);
            // Filled again for each pass, because the run before it has removed device 1's item.
            items.items = {{device[1], 11}};
            if (lineShown)
                items.items[line] = 20;
            tree.expanded = {20};
            Notify(c.codes, nodes);
            if (lineShown) {
                EXPECT_EQ(Pump(), c.pumped);
            } else {
                // A node without an item has number 0, so refreshing the hidden line would show up
                // in the log as "update 0". The other calls of this run are left open.
                const Calls calls = Pump();
                EXPECT_EQ(std::count(calls.begin(), calls.end(), "update 0"), 0) << "no item, no dressing";
            }
        }
    }

    // The system root losing a router through its router list.
    items.items = {{root.get(), 1}, {routers[1], 3}};
    // The root has the ordinary item number 1 here and is treated like any other parent that loses
    // a child.
    Notify(ONT_RemoveNode, {root.get(), routers[1]});
    EXPECT_EQ(Pump(), (Calls{"delete 3", "parent status 1", "update 1"}));
}

TEST_F(TreeUpdateQueueTest, MalformedRemovalsAreReportedAndDropped)
{
    items.items = {{line, 20}, {device[0], 10}};
    Notify(ONT_RemoveNode, {nullptr});                      // no element: an empty removal
    Notify(ONT_RemoveNode, {line, device[0], device[1]});   // three items
    EXPECT_EQ(Pump(), Calls{});
    // Two notifications leave three log lines, so this counts lines and not dropped notifications.
    EXPECT_EQ(LinesContaining("XTree").size(), 3u);
}

// The addition and the removal are both still pending when the child is deleted. The run may
// neither insert an item for it nor touch the expand button, which leaves the refresh of the
// line's label.
TEST_F(TreeUpdateQueueTest, ANodeAddedAndRemovedBeforeThePumpLeavesNoItem)
{
    items.items = {{line, 20}};
    tree.expanded = {20};
    Notify(ONT_AddNode, {line, device[3]});
    Notify(ONT_RemoveNode, {line, device[3]});
    ASSERT_TRUE(line->DeleteChildByID(3, 0));
    EXPECT_EQ(Pump(), Calls{"update 20"}) << "only the line, which counts its children";
}

TEST_F(TreeUpdateQueueTest, ANotificationArrivingBeforeTheRunStaysPendingForTheNext)
{
    items.items = {{line, 20}, {device[0], 10}};
    tree.expanded = {20};
    Notify(ONT_UpdateNode, {device[0]});
    // The pump has read the codes when the addition comes in.
    const uint32_t codes = observer.PendingLow();
    Notify(ONT_AddNode, {line, device[1]});
    tree.calls.clear();
    // codes holds the update bit alone, so Apply may clear just that bit. If it cleared whatever
    // is pending, the addition would be lost, as no second notification follows to bring it back.
    queue.Apply(codes, 0, tree);
    EXPECT_EQ(tree.calls, (Calls{"update 10"}));
    EXPECT_EQ(queue.PendingAdditionCount(), 1u);
    EXPECT_EQ(observer.PendingLow(), ONT_AddNode);
    EXPECT_EQ(Pump(), (Calls{"has children 20 on", "insert " + Name(1) + " as 100 under 20 after 10"}));
}

// The notifications arrive in another order than they run: removals, additions, updates, user
// mode, language, rebuild. Because device 0 goes first, device 2 is placed after device 1, item
// 11. The refresh of the line comes after that of device 1, as it arises from the removal during
// the run.
TEST_F(TreeUpdateQueueTest, EverythingRunsInItsFixedOrder)
{
    items.items = {{line, 20}, {device[0], 10}, {device[1], 11}};
    tree.expanded = {20};
    // These codes carry no nodes. 0x4 causes no call on the tree, but it is cleared with the
    // others.
    Notify(ONT_Rebuild | ONT_LanguageChanged | ONT_UserModeChanged | 0x4, {});
    Notify(ONT_UpdateNode, {device[1]});
    Notify(ONT_AddNode, {line, device[2]});
    Notify(ONT_RemoveNode, {device[0]});
    EXPECT_EQ(observer.PendingLow(), ONT_Rebuild | ONT_LanguageChanged | ONT_UserModeChanged | 0x4 | ONT_UpdateNode |
                                         ONT_AddNode | ONT_RemoveNode);
    EXPECT_EQ(Pump(), (Calls{"delete 10", "has children 20 on", "insert " + Name(2) + " as 100 under 20 after 11",
                             "update 11", "update 20", "user mode", "language", "rebuild"}));
    EXPECT_EQ(observer.PendingLow(), 0u);
}
