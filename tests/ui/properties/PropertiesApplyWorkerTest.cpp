// The apply worker on its own thread: the edits of the view's items written
// to every selected node, the nodes' hardware update, the one notification
// of a pass, and a value that a node refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/CSLock.h"
#include "foundation/Observer.h"
#include "foundation/ObserverNotification.h"
#include "foundation/UserDialogs.h"
#include "model/XNode.h"
#include "platform/Event.h"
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
constexpr uint32_t kPassTimeoutMs = 30000;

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
        ended.Reset();
        if (!worker.SignalApply())
            return false;
        const bool done = ended.Wait(kPassTimeoutMs);
        // The pass is not over for the view until it has rebuilt.
        EXPECT_TRUE(worker.IsApplying());
        EXPECT_FALSE(worker.SignalApply());
        worker.ClearApplying();
        return done;
    }
    platform::Event ended{true, false};
    std::atomic<int> notified{0};
    std::atomic<CXNode*> notifiedRoot{nullptr};
    CPropertiesApplyWorker worker;
};

class PropertiesApplyWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureLog();
        SetUserDialogs(&dialogs);
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        CXNode::SetAppRoot(design.get());
        for (uint32_t i = 0; i < 2; ++i) {
            routers[i] = design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress + i)));
            ASSERT_NE(routers[i], nullptr);
            routers[i]->SetName(i == 0 ? "Router A" : "Router B", false);
        }
    }
    void TearDown() override
    {
        CXNode::SetAppRoot(nullptr);
        design.reset();
        sampledesign::UnloadProducts();
        SetUserDialogs(nullptr);
    }

    CountingDialogs dialogs;
    TempFolder data{"tessary-properties-apply-data"};
    std::unique_ptr<CSysXRoot> design;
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
        if (payload == nullptr)
            return false;
        ++changes;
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
    LockWitness witness(*devices[0]);

    WorkerRun run(model);
    ASSERT_TRUE(run.Pass());
    EXPECT_EQ(devices[0]->GetName(), "Lamp");
    EXPECT_GT(witness.changes.load(), 0);
    EXPECT_EQ(witness.unlocked.load(), 0) << "of " << witness.changes.load() << " changes";
}

TEST_F(PropertiesApplyWorkerTest, UneditedSharedTextIsNeverWritten)
{
    const std::string first = routers[0]->GetName();
    const std::string second = routers[1]->GetName();
    model.SetSelection({routers[0], routers[1]});
    model.Rebuild();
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
    CXNode::SetAppRoot(nullptr);
    design.reset();

    WorkerRun run(model);
    ASSERT_TRUE(run.Pass());
    EXPECT_EQ(run.notified.load(), 1);
}

// A node that takes no name.
class RefusingNode : public standin::StandInNode {
public:
    explicit RefusingNode(uint32_t id) : StandInNode(standin::kGroupKind, id) {}
    uint32_t SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor) override
    {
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
        RefusingNode refusing(3);
        standin::StandInNode taking(standin::kGroupKind, 4);
        CPropertiesViewModel model;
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
