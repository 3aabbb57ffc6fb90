// What a history view holds of the model, with the threads that change it: a
// model thread fills the log while the main thread reads it, and another
// deletes it; the log is read only while it lives, and its removal drops the
// log and the node and tells the frame once (never for a scene-event log).
#include "ui/grids/HistoryLogLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "devices/HistoryDaliDE.h"
#include "devices/SceneEventLogDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "model/XNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandInNodes.h"

using namespace standin;

namespace {

// An observer that keeps its model side in a link, as the history view does.
class LinkedObserver : public CObserver {
public:
    LinkedObserver() { GetObserverNotification().Register(this); }
    ~LinkedObserver() override
    {
        // Both calls belong in the destructor's body, where the link and the CObserver base are
        // still whole; members and bases are destroyed only after it.
        link.Detach();
        GetObserverNotification().Unregister(this);
    }
    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override
    {
        // When Record returns true the pending codes are left as they are; otherwise they are
        // cleared here. That is why kHistoryChanged can be seen waiting after entries are added
        // and is gone after DispatchPending.
        if (link.Record(low, high, payload))
            return;
        ClearPendingCodes(low, high);
    }
    void OnLanguageChange() override {}

    // Built before the constructor's body runs, so the link exists by the time the observer is
    // registered.
    CHistoryLogLink link{*this};
};

class HistoryLogLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        RegisterStandInProducts();
    }
    // Returns the low half of the codes only; anything pending in the high half goes unnoticed.
    uint32_t Pending(const CObserver& observer) const
    {
        uint32_t low = 0;
        uint32_t high = 0;
        observer.GetPendingCodes(low, high);
        return low;
    }
};

TEST_F(HistoryLogLinkTest, AModelThreadFillsTheLogWhileTheMainThreadReadsItAndAnotherDeletesIt)
{
    auto log = CHistoryDaliDE::MakeForSubnet("Line", "Router 1 Line 1");
    StandInNode node(kDaliSubnetKind, 3);
    LinkedObserver view;
    // Atomic because the removal is set off by the deleter thread; the next test deletes on its
    // own thread and counts in a plain int.
    std::atomic<int> removals{0};
    view.link.SetRemovalHandler([&removals] { ++removals; });
    view.link.SetLog(log.get());
    view.link.SetObservedNode(&node);

    constexpr uint32_t kEntries = 2000;
    std::atomic<bool> filled{false};
    std::thread model([&] {
        for (uint32_t i = 0; i < kEntries; ++i) {
            const uint32_t word = i;
            log->AddEntry(&word, sizeof word, i + 1, 0);
        }
        filled = true;
    });
    // The main thread reads while the entries arrive, and the pump delivers.
    uint32_t seen = 0;
    // Both conditions are needed: the filler may finish just after a pass that counted 1990
    // entries, and further passes must then bring seen to 2000.
    while (!filled.load() || seen < kEntries) {
        // The global lock comes first and is held for the whole pass. The deleter resets the log
        // under the same lock, so the pointer from LogLocked stays valid until the guard goes. The
        // log's own guard, declared later, is released before it.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        CHistoryBaseDE* shown = view.link.LogLocked();
        ASSERT_NE(shown, nullptr);
        CCSLockGuard own(shown->GetLock(), "test");
        const uint32_t count = shown->GetPausedEntryCount();
        EXPECT_GE(count, seen) << "rows only grow";
        seen = count;
        // An early pass may find the log still empty, and count - 1 would then be -1.
        if (count > 0) {
            EXPECT_NE(shown->GetEntry(static_cast<int32_t>(count) - 1), nullptr);
        }
    }
    model.join();
    // The entries came from another thread, yet the change only waits in the observer until
    // DispatchPending delivers it on this one.
    EXPECT_NE(Pending(view) & CHistoryBaseDE::kHistoryChanged, 0u);
    GetObserverNotification().DispatchPending();
    EXPECT_EQ(Pending(view), 0u);

    // Another thread deletes the log, as nodes go: under the global system lock.
    std::thread deleter([&] {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        log.reset();
    });
    bool gone = false;
    // The lock is taken anew on each pass, which lets the deleter in between two passes. Within a
    // pass the log is either there with all 2000 entries or gone, never half removed.
    while (!gone) {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        if (CHistoryBaseDE* shown = view.link.LogLocked()) {
            CCSLockGuard own(shown->GetLock(), "test");
            EXPECT_EQ(shown->GetPausedEntryCount(), kEntries);
        } else {
            gone = true;
        }
    }
    deleter.join();
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
    EXPECT_EQ(view.link.LogLocked(), nullptr);
    EXPECT_EQ(view.link.ObservedNodeLocked(), nullptr) << "the node goes with the log";
    EXPECT_EQ(removals.load(), 1);
    EXPECT_NE(Pending(view) & CHistoryBaseDE::kHistoryChanged, 0u) << "the grid goes empty at the next pump";
}

TEST_F(HistoryLogLinkTest, OnlyTheRemovalOfTheLogItselfDropsItAndASceneEventLogsFrameIsNotTold)
{
    struct Case {
        const char* what;
        bool sceneEventLog;
        bool otherNode;
        bool dropped;
        int removals;
    };
    // The dropped column covers the log and the observed node together. A scene-event log drops
    // both like any other and differs only in leaving the removal handler uncalled.
    const Case cases[] = {
        {"the log goes", false, false, true, 1},
        {"a scene-event log goes", true, false, true, 0},
        {"another node's removal", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the view, the log and both nodes are destroyed after it. In the third
        // case the log is still there when the view's destructor detaches the link.
        std::unique_ptr<CHistoryBaseDE> log;
        if (c.sceneEventLog)
            log = std::make_unique<CSceneEventLogDE>("Scene events");
        else
            log = CHistoryDaliDE::MakeForSubnet("Line", "Router 1 Line 1");
        StandInNode node(kDaliSubnetKind, 3);
        StandInNode other(kDaliSubnetKind, 4);
        LinkedObserver view;
        int removals = 0;
        view.link.SetRemovalHandler([&removals] { ++removals; });
        view.link.SetLog(log.get());
        view.link.SetObservedNode(&node);
        if (c.otherNode) {
            // This removal is handed straight to Record, with a pointer to the vector of removed
            // nodes as payload. It holds only node 4, while the link observes node 3, so nothing
            // may be dropped.
            std::vector<CXNode*> nodes{&other};
            view.link.Record(ONT_RemoveNode, 0, &nodes);
        } else {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            log.reset();
        }
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        EXPECT_EQ(view.link.LogLocked() == nullptr, c.dropped);
        EXPECT_EQ(view.link.ObservedNodeLocked() == nullptr, c.dropped);
        EXPECT_EQ(removals, c.removals);
    }
}

} // namespace
