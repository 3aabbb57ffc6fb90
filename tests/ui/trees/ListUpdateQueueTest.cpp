#include "ui/trees/ListUpdateQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/Observer.h"
#include "foundation/tables/SubFamilyNames.h"
#include "model/records/ProductId.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/XDomain.h"
#include "tests/support/Concurrency.h"
#include "tests/support/SampleDesignTest.h"
#include "tests/ui/trees/QueueTestObserver.h"
#include "ui/kit/ObjectRefs.h"

namespace {

// Records every call as a line; rows are what the test gives it, inserted nodes are named.
class FakeList : public IListUpdateTarget {
public:
    uint32_t ShownRef() const override { return shown; }
    void ShowPreviousEntry() override { Log("previous"); }
    bool DeleteRowOfRef(uint32_t ref) override
    {
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (ObjectRefs::Find(it->first) == ref) {
                Log("delete " + names[it->first]);
                rows.erase(it);
                return true;
            }
        }
        return false;
    }
    bool AcceptsNode(CXNode* node) override { return node != refused; }
    int RowOf(const CXNode* node) const override
    {
        const auto it = rows.find(node);
        return it != rows.end() ? it->second : -1;
    }
    void InsertNodeItem(CXNode* node, int row) override
    {
        Log("insert " + node->GetName() + " at " + std::to_string(row));
        rows[node] = row;
    }
    void UpdateNodeItem(CXNode* node) override
    {
        Log("update " + node->GetName());
        if (onUpdate)
            onUpdate();
    }
    void ReAssignViewHandles() override { Log("handles"); }
    void OnLanguageChange() override { Log("language"); }
    void RepopulateShown() override { Log("populate"); }

    void Log(const std::string& line) { calls.push_back(line); }

    uint32_t shown = 0;
    std::map<const CXNode*, int> rows;
    std::map<const CXNode*, std::string> names;
    const CXNode* refused = nullptr;
    std::function<void()> onUpdate;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class ListUpdateQueueTest : public SampleDesignTest {
protected:
    void SetUp() override
    {
        SampleDesignTest::SetUp();
        groups = design->GetLocalDomain()->GetGroupsContainer();
        ASSERT_NE(groups, nullptr);
        offices = groups->GetChild(sampledesign::kSampleGroups[0]);
        corridor = groups->GetChild(sampledesign::kSampleGroups[1]);
        ASSERT_NE(offices, nullptr);
        ASSERT_NE(corridor, nullptr);
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "ListUpdateQueueTest");
        for (CXNode* node : {static_cast<CXNode*>(groups), offices, corridor})
            ObjectRefs::RefFor(node);
        list.names = {{offices, "offices"}, {corridor, "corridor"}};
        Show(groups);
        list.rows = {{offices, 0}, {corridor, 1}};
    }

    void Show(CXNode* node)
    {
        list.shown = ObjectRefs::Find(node);
        queue.SetShownRef(list.shown);
    }
    void Notify(uint32_t codes, std::vector<CXNode*> nodes) { queue.Record(codes, 0, &nodes); }
    Calls Pump()
    {
        list.calls.clear();
        queue.Apply(observer.PendingLow(), 0, list);
        return list.calls;
    }
    // A new group of the container, numbered.
    CXNode* NewGroup(uint32_t number, const char* name)
    {
        return sampledesign::Place(*groups, CProductId(SF_Group, 0), number, name);
    }

    CXParent* groups = nullptr;
    CXNode* offices = nullptr;
    CXNode* corridor = nullptr;
    QueueTestObserver observer;
    FakeList list;
    CListUpdateQueue queue{observer, observer.NotifyLock()};
};

} // namespace

TEST_F(ListUpdateQueueTest, TenUpdatesOfANodeRefreshItOnceAndNodesWithoutARowNotAtAll)
{
    for (int i = 0; i < 10; ++i)
        Notify(ONT_UpdateNode, {offices});
    Notify(ONT_UpdateNodeTransient, {offices});
    Notify(ONT_UpdateNode, {groups}); // the shown node has no row
    EXPECT_EQ(queue.PendingUpdateCount(), 2u);
    EXPECT_EQ(Pump(), (Calls{"update Sample offices"}));
    EXPECT_EQ(observer.PendingLow(), 0u);
    EXPECT_EQ(Pump(), Calls{});
}

TEST_F(ListUpdateQueueTest, UpdatesFromManyThreadsRefreshEachNodeOnce)
{
    RunOnThreadsTogether(4, [&] {
        for (int i = 0; i < 200; ++i)
            Notify(ONT_UpdateNode, {i % 2 == 0 ? offices : corridor});
        return 0;
    });
    Calls calls = Pump();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (Calls{"update Sample corridor", "update Sample offices"}));
}

TEST_F(ListUpdateQueueTest, ANotificationWhileTheListAppliesStaysForTheNextRun)
{
    // A model thread notifies while the pump's run refreshes the list.
    list.onUpdate = [&] {
        list.onUpdate = nullptr;
        std::thread([&] { Notify(ONT_UpdateNode, {corridor}); }).join();
    };
    Notify(ONT_UpdateNode, {offices});
    EXPECT_EQ(Pump(), (Calls{"update Sample offices"}));
    EXPECT_EQ(observer.PendingLow(), ONT_UpdateNode) << "still pending";
    EXPECT_EQ(Pump(), (Calls{"update Sample corridor"}));
}

TEST_F(ListUpdateQueueTest, AChildOfTheShownNodeFollowsItsPreviousSiblingAndANewAssociateComesFirst)
{
    CXNode* third = NewGroup(5, "Sample stairs");
    ASSERT_NE(third, nullptr);
    list.rows.erase(third);
    Notify(ONT_AddNode, {groups, third});
    EXPECT_EQ(Pump(), (Calls{"insert Sample stairs at 2", "handles"})) << "after the corridor's row";

    // A sibling without a row counts as none: the new row goes first.
    list.rows.erase(third);
    list.rows.erase(corridor);
    Notify(ONT_AddNode, {groups, third});
    EXPECT_EQ(Pump(), (Calls{"insert Sample stairs at 0", "handles"}));

    // Drilled into the offices: a device newly associated with it goes on top.
    CXParent* line = dynamic_cast<CXParent*>(Router(0)->GetChild(0));
    ASSERT_NE(line, nullptr);
    CXNode* device = line->GetChild(0);
    ASSERT_NE(device, nullptr);
    Show(offices);
    list.rows = {};
    offices->Associate(device);
    ASSERT_TRUE(offices->Associated(device));
    Notify(ONT_NodeAssociated, {offices, device});
    EXPECT_EQ(Pump(), (Calls{"insert " + device->GetName() + " at 0", "handles"}));
}

TEST_F(ListUpdateQueueTest, AdditionsTheListDoesNotShowChangeNothing)
{
    CXNode* third = NewGroup(5, "Sample stairs");
    ASSERT_NE(third, nullptr);
    list.rows.erase(third);
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::vector<CXNode*> payload;
    } cases[] = {
        {"an owner that is not shown", [&] { Show(offices); }, {groups, third}},
        {"a node the list refuses", [&] { list.refused = third; }, {groups, third}},
        {"a node that has its row", [&] { list.rows[third] = 2; }, {groups, third}},
        {"an owner that has a row", [&] { Show(offices); list.rows[offices] = 0; }, {offices, third}},
        {"neither child nor associate", [] {}, {groups, Router(0)}},
        {"one node only", [] {}, {groups}},
    };
    for (const auto& c : cases) {
        Show(groups);
        list.refused = nullptr;
        list.rows = {{offices, 0}, {corridor, 1}};
        c.arrange();
        Notify(ONT_AddNode, c.payload);
        EXPECT_EQ(Pump(), Calls{}) << c.what;
    }
}

TEST_F(ListUpdateQueueTest, RemovingTheShownNodeShowsThePreviousEntryAndEndsTheRemovals)
{
    Notify(ONT_RemoveNode, {offices, offices}); // a node's own destruction names it twice
    Notify(ONT_RemoveNode, {groups});
    Notify(ONT_RemoveNode, {corridor});
    EXPECT_EQ(Pump(), (Calls{"delete offices", "previous", "handles"}));
    EXPECT_EQ(list.rows.count(corridor), 1u) << "removals after the shown node are not applied";
}

TEST_F(ListUpdateQueueTest, MalformedPayloadsAreReportedAndDropped)
{
    CaptureLog();
    Notify(ONT_RemoveNode, {offices, corridor});
    Notify(ONT_UpdateNode, {});
    Notify(ONT_NodeDissociated, {groups});
    EXPECT_EQ(LinesContaining("Assert in file List").size(), 3u);
    EXPECT_EQ(observer.PendingLow(), 0u);
    EXPECT_EQ(queue.PendingRemovalCount() + queue.PendingUpdateCount(), 0u);
    EXPECT_EQ(Pump(), Calls{});
}

TEST_F(ListUpdateQueueTest, AnAssociationEndingRemovesARowOnlyForTheShownNode)
{
    Show(offices);
    list.rows = {{corridor, 0}};
    Notify(ONT_NodeDissociated, {groups, corridor});
    EXPECT_EQ(observer.PendingLow(), 0u) << "another node's association: nothing recorded";
    EXPECT_EQ(queue.PendingRemovalCount(), 0u);
    Notify(ONT_NodeDissociated, {offices, corridor});
    EXPECT_EQ(Pump(), (Calls{"delete corridor", "handles"}));
}

TEST_F(ListUpdateQueueTest, LanguageAndUserModeComeLast)
{
    Notify(ONT_LanguageChanged | ONT_UserModeChanged | ONT_UpdateNode, {offices});
    EXPECT_EQ(Pump(), (Calls{"update Sample offices", "language", "populate"}));
}
