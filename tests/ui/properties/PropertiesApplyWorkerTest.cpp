// The apply worker on its own thread: the edits of the view's items written
// to every selected node, the nodes' hardware update, the one notification
// of a pass, and a value that a node refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CSLock.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "foundation/UserDialogs.h"
#include "model/XNode.h"
#include "platform/Event.h"
#include "settings/ProgressInfo.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/StandInNodes.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/PropertiesApplyWorker.h"
#include "ui/properties/PropertiesViewModel.h"
#include "ui/properties/XTPPropertyGridItem.h"

namespace {

constexpr uint32_t kNameKey = 6;
// Bounds the wait for a pass, so a worker that hangs fails the test instead of blocking the run.
constexpr uint32_t kPassTimeoutMs = 30000;

// Records each question and returns the default answer at once, so nothing waits for a user. The
// lock is there because questions may come from the worker's thread.
class CountingDialogs : public IUserDialogs {
public:
    DialogAnswer Ask(const std::string& text, const std::string& caption, DialogIcon, DialogButtons,
                     DialogAnswer defaultAnswer) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        texts.push_back(caption + "|" + text);
        return defaultAnswer;
    }
    std::mutex mutex;
    std::vector<std::string> texts;
};

// Runs the worker over the model and waits for each pass to end.
struct WorkerRun {
    // Both hooks write to members of this struct and can run on the worker's thread, hence the
    // atomics and the event. The struct must stay where it is, since the hooks hold its address.
    explicit WorkerRun(CPropertiesViewModel& model)
        : worker(model, CPropertiesApplyWorker::Hooks{
                            [this](CXNode* root) {
                                ++notified;
                                notifiedRoot = root;
                            },
                            [this] { ended.Set(); }})
    {
        EXPECT_TRUE(worker.Start());
    }
    bool Pass()
    {
        // Reset comes before the signal; the other way round, a quick pass could end first and
        // have its signal wiped, and the wait would time out.
        ended.Reset();
        if (!worker.SignalApply())
            return false;
        const bool done = ended.Wait(kPassTimeoutMs);
        // The pass is not over for the view until it has rebuilt.
        EXPECT_TRUE(worker.IsApplying());
        EXPECT_FALSE(worker.SignalApply());
        // Here the test does what the view does after its rebuild. Until the flag is cleared,
        // SignalApply is refused, so a second Pass could not start.
        worker.ClearApplying();
        return done;
    }
    platform::Event ended{true, false};
    std::atomic<int> notified{0};
    std::atomic<CXNode*> notifiedRoot{nullptr};
    // Declared last, so it is created after the event and counters that its hooks use and
    // destroyed before them.
    CPropertiesApplyWorker worker;
};

class PropertiesApplyWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        SetUserDialogs(&dialogs);
        sampledesign::LoadBuiltInProducts(data.path);
        // The products are loaded before the design is built from them, and the design becomes the
        // application root only once it is complete.
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        CXNode::SetAppRoot(design.get());
        for (uint32_t i = 0; i < 2; ++i) {
            routers[i] = design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress + i)));
            ASSERT_NE(routers[i], nullptr);
            // The names must differ: the shared name item then has no common value, which the test
            // of unedited text depends on.
            routers[i]->SetName(i == 0 ? "Router A" : "Router B", false);
        }
    }
    void TearDown() override
    {
        // Taken down in reverse: the root is withdrawn before the design is destroyed, and the
        // products are unloaded after the design that used them.
        CXNode::SetAppRoot(nullptr);
        design.reset();
        sampledesign::UnloadProducts();
        SetUserDialogs(nullptr);
    }

    CountingDialogs dialogs;
    TempFolder data{"tessary-properties-apply-data"};
    std::unique_ptr<CSysXRoot> design;
    // Plain pointers into the design, which owns the nodes; they dangle as soon as it is reset.
    CXNode* routers[2] = {};
    CPropertiesViewModel model;
};

TEST_F(PropertiesApplyWorkerTest, OneEditIsWrittenToEverySelectedNode)
{
    model.SetSelection({routers[0], routers[1]});
    model.Rebuild();
    CXTPPropertyGridItem* name = model.FindByKey(kNameKey);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->CommitEdit("Lobby"));

    WorkerRun run(model);
    ASSERT_TRUE(run.Pass());
    EXPECT_EQ(routers[0]->GetName(), "Lobby");
    EXPECT_EQ(routers[1]->GetName(), "Lobby");
    // Two nodes were written but the hook ran once, with the design root and not a single node.
    EXPECT_EQ(run.notified.load(), 1);
    EXPECT_EQ(run.notifiedRoot.load(), design.get());
    EXPECT_TRUE(dialogs.texts.empty());
    EXPECT_TRUE(LinesContaining("Unsupported Value").empty());
}

// Notes, for each change a node tells of on the worker's thread, whether that
// thread held the node's lock: a node's queue thread works on it under that lock alone.
class LockWitness : public CObserver {
public:
    explicit LockWitness(CXNode& node) : m_Node(node)
    {
        GetObserverNotification().Register(this);
        AttachNodeToObserver(&node);
    }
    ~LockWitness() override
    {
        DetachFromAllNodes();
        GetObserverNotification().Unregister(this);
    }
    bool Notify(uint32_t /*low*/, uint32_t /*high*/, void* payload) override
    {
        // Notifications without a payload are not counted as changes.
        if (payload == nullptr)
            return false;
        ++changes;
        // Works because the node notifies on the thread that changes it, so asking about the
        // current thread asks about the writer. A node without a lock counts as unlocked.
        if (m_Node.GetLock() == nullptr || !m_Node.GetLock()->IsHeldByCurrentThread())
            ++unlocked;
        return false;
    }
    void OnLanguageChange() override {}
    std::atomic<int> changes{0};
    std::atomic<int> unlocked{0};

private:
    CXNode& m_Node;
};

TEST_F(PropertiesApplyWorkerTest, EveryNodeIsWrittenUnderItsOwnLock)
{
    const std::vector<CXNode*> devices = sampledesign::LineDevices(routers[0]);
    ASSERT_GE(devices.size(), 2u);
    model.SetSelection({devices[0], devices[1]});
    model.Rebuild();
    ASSERT_TRUE(model.FindByKey(kNameKey)->CommitEdit("Lamp"));
    ASSERT_NE(devices[0]->GetLock(), nullptr);
    // Attached before the pass starts, and declared before the worker so that it outlives it.
    LockWitness witness(*devices[0]);

    WorkerRun run(model);
    ASSERT_TRUE(run.Pass());
    EXPECT_EQ(devices[0]->GetName(), "Lamp");
    // Without this check the next one would pass even if no change had been observed at all.
    EXPECT_GT(witness.changes.load(), 0);
    EXPECT_EQ(witness.unlocked.load(), 0) << "of " << witness.changes.load() << " changes";
}

TEST_F(PropertiesApplyWorkerTest, UneditedSharedTextIsNeverWritten)
{
    const std::string first = routers[0]->GetName();
    const std::string second = routers[1]->GetName();
    model.SetSelection({routers[0], routers[1]});
    model.Rebuild();
    // The placeholder is only a display text. With no edit committed, the pass must not write it
    // over the two names, yet it still ends with one notification.
    ASSERT_EQ(model.FindByKey(kNameKey)->GetValue(), "Multiple Values");

    WorkerRun run(model);
    ASSERT_TRUE(run.Pass());
    EXPECT_EQ(routers[0]->GetName(), first);
    EXPECT_EQ(routers[1]->GetName(), second);
    EXPECT_EQ(run.notified.load(), 1);
}

TEST_F(PropertiesApplyWorkerTest, NodesRemovedBeforeThePassAreSkipped)
{
    model.SetSelection({routers[0], routers[1]});
    model.Rebuild();
    ASSERT_TRUE(model.FindByKey(kNameKey)->CommitEdit("Lobby"));
    // The nodes go away after the edit is committed and while the model still has them selected.
    // From here on the router pointers must not be used, so the test checks only that the pass
    // ends and notifies.
    CXNode::SetAppRoot(nullptr);
    design.reset();

    WorkerRun run(model);
    ASSERT_TRUE(run.Pass());
    EXPECT_EQ(run.notified.load(), 1);
}

// Every state the progress record passes through, as its observers see it
// (on the thread that changes it).
class ProgressWitness : public CObserver {
public:
    ProgressWitness()
    {
        GetObserverNotification().Register(this);
        GetProgressInfo().AttachObserver(this);
    }
    ~ProgressWitness() override
    {
        GetProgressInfo().DetachObserver(this);
        GetObserverNotification().Unregister(this);
    }
    bool Notify(uint32_t /*low*/, uint32_t /*high*/, void* payload) override
    {
        if (payload != nullptr) {
            std::lock_guard<std::mutex> guard(mutex);
            // The snapshot is taken during the notification, because the record has moved on by
            // the time the pass is over.
            seen.push_back(GetProgressInfo().GetSnapshot());
        }
        return false;
    }
    void OnLanguageChange() override {}
    // The highest value shown under the type, and the limit it was shown against.
    std::pair<uint32_t, uint32_t> Highest(uint32_t type)
    {
        std::lock_guard<std::mutex> guard(mutex);
        std::pair<uint32_t, uint32_t> highest{0, 0};
        // The comparison includes equality, so of several snapshots with the same value the latest
        // gives the limit. Values 0, 3 and 6 against a limit of 6 give the pair 6, 6; a type that
        // was not seen gives 0, 0.
        for (const ProgressSnapshot& snapshot : seen)
            if (snapshot.type == type && snapshot.value >= highest.first)
                highest = {snapshot.value, snapshot.limit};
        return highest;
    }
    std::mutex mutex;
    std::vector<ProgressSnapshot> seen;
};

// A pass with no other long operation running shows its two steps in the
// progress record: writing the items (limit: top-level items x nodes), then
// sending the nodes' changes (limit: the nodes), ending with a full bar.
TEST_F(PropertiesApplyWorkerTest, APassShowsItsStepsInTheProgressRecord)
{
    GetProgressInfo().Reset();
    model.SetSelection({routers[0], routers[1]});
    model.Rebuild();
    ASSERT_TRUE(model.FindByKey(kNameKey)->CommitEdit("Lobby"));
    const auto topLevel = static_cast<uint32_t>(model.GetItems().size());
    ASSERT_GE(topLevel, 1u);

    ProgressWitness witness;
    WorkerRun run(model);
    ASSERT_TRUE(run.Pass());
    // With two nodes, three top-level items would make a limit of 6. Equal value and limit show
    // that the count reached the end and did not stop short.
    EXPECT_EQ(witness.Highest(CPropertiesApplyWorker::kSavingTextId), std::make_pair(2 * topLevel, 2 * topLevel))
        << "every top-level item for both nodes";
    EXPECT_EQ(witness.Highest(CPropertiesApplyWorker::kSendingTextId), std::make_pair(2u, 2u)) << "both nodes sent";
    EXPECT_EQ(GetProgressInfo().GetType(), CPropertiesApplyWorker::kSendingTextId);
    EXPECT_EQ(GetProgressInfo().GetState(), PS_Finish) << "the full bar ends the pass";
    EXPECT_EQ(routers[0]->GetName(), "Lobby");
    // The progress record is shared by the whole process, so it is cleared for the tests that
    // follow.
    GetProgressInfo().Reset();
}

// A pass that runs while another long operation owns the record (allowed for
// the system root and the diagnostics node) leaves that operation's record as it is.
TEST_F(PropertiesApplyWorkerTest, APassBesideAnotherLongOperationLeavesItsProgressAlone)
{
    GetProgressInfo().Reset();
    model.SetSelection({routers[0]});
    model.Rebuild();
    ASSERT_TRUE(model.FindByKey(kNameKey)->CommitEdit("Lobby"));
    GetProgressInfo().StartWithLimit(1496, 8);
    // Moves the foreign operation off its starting point, so that a restart or an extra step by
    // the pass would show in the comparison.
    GetProgressInfo().IncrementValue(3);
    const ProgressSnapshot before = GetProgressInfo().GetSnapshot();

    WorkerRun run(model);
    ASSERT_TRUE(run.Pass());
    EXPECT_EQ(routers[0]->GetName(), "Lobby");
    const ProgressSnapshot after = GetProgressInfo().GetSnapshot();
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.limit, before.limit);
    EXPECT_EQ(after.value, before.value);
    EXPECT_EQ(after.state, before.state);
    GetProgressInfo().Reset();
}

// A node that takes no name.
class RefusingNode : public standin::StandInNode {
public:
    explicit RefusingNode(uint32_t id) : StandInNode(standin::kGroupKind, id) {}
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override
    {
        // Refuses just the name, and only when a value is given; other properties go on to the
        // base class.
        if (id == kNameKey && value != nullptr)
            return CPropertiesApplyWorker::kValueRefused;
        return StandInNode::SetProperty(id, value, descriptor);
    }
};

TEST(PropertiesApplyWorkerRefusal, ARefusalIsLoggedAndShownOnce)
{
    CaptureLog();
    CountingDialogs dialogs;
    SetUserDialogs(&dialogs);
    standin::RegisterStandInProducts();
    {
        // The block destroys the worker, model and nodes before the dialogs are withdrawn, so
        // nothing that could still ask a question outlives them.
        RefusingNode refusing(3);
        standin::StandInNode taking(standin::kGroupKind, 4);
        CPropertiesViewModel model;
        // The refusing node comes first, so the name arriving at the second one shows that a
        // refusal does not end the pass.
        model.SetSelection({&refusing, &taking});
        model.Rebuild();
        CXTPPropertyGridItem* name = model.FindByKey(kNameKey);
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(name->CommitEdit("Lobby"));

        WorkerRun run(model);
        ASSERT_TRUE(run.Pass());
        EXPECT_EQ(taking.GetName(), "Lobby");
        EXPECT_EQ(LinesContaining("Unsupported Value in property 6").size(), 1u);
        ASSERT_EQ(dialogs.texts.size(), 1u);
        EXPECT_EQ(run.notified.load(), 1);
    }
    SetUserDialogs(nullptr);
}

} // namespace
