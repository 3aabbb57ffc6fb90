// The properties pane offscreen: a sample router's properties shown, its
// name edited in place and applied through the worker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <QAction>

#include <memory>
#include <thread>
#include <vector>

#include "foundation/ObserverNotification.h"
#include "model/XNode.h"
#include "settings/ProgressInfo.h"
#include "system/SysXRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/properties/PropertiesView.h"
#include "ui/properties/XTPPropertyGridItem.h"

namespace {

using propertiespane::App;
using propertiespane::OneNodeSource;

// The first router of the sample design, named "Router A", shown in a
// properties view: the row of its name is found as the user sees it.
class RouterInPropertiesView : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        source.node = design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress)));
        ASSERT_NE(source.node, nullptr);
        source.node->SetName("Router A", false);
        view = std::make_unique<CPropertiesView>();
        view->SetChangesAppliedHook([this](CXNode*) { ++applied; });
        view->resize(400, 500);
        view->show();
        view->ScheduleRebuild(&source, true, false);
        for (QTreeWidgetItemIterator it(view->Tree()); *it != nullptr; ++it) {
            if ((*it)->text(1) == "Router A")
                nameRow = *it;
        }
        ASSERT_NE(nameRow, nullptr);
    }
    void TearDown() override
    {
        view.reset();
        design.reset();
        sampledesign::UnloadProducts();
    }

    TempFolder data{"tessary-properties-pane-data"};
    std::unique_ptr<CSysXRoot> design;
    OneNodeSource source;
    std::unique_ptr<CPropertiesView> view;
    int applied = 0;
    QTreeWidgetItem* nameRow = nullptr;
};

TEST_F(RouterInPropertiesView, EditTheNameOfARouterAndApply)
{
    QTreeWidget* tree = view->Tree();
    EXPECT_TRUE(nameRow->parent() != nullptr && nameRow->parent()->isExpanded());

    ASSERT_TRUE(propertiespane::TypeIntoRow(*tree, *nameRow, "Lobby"));
    EXPECT_TRUE(view->CheckGridItemsForChanges());

    view->OnPanePropertiesApply();
    propertiespane::WaitFor([&] { return !view->Worker().IsApplying() && applied != 0; });
    EXPECT_EQ(source.node->GetName(), "Lobby");
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(view->Worker().IsApplying());
    // The grid shows the node's new name and no pending edit.
    EXPECT_FALSE(view->CheckGridItemsForChanges());
    bool shown = false;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        shown |= (*it)->text(1) == "Lobby";
    EXPECT_TRUE(shown);
}

bool ShowsValue(QTreeWidget* tree, const QString& value)
{
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if ((*it)->text(1) == value)
            return true;
    }
    return false;
}

TEST(PropertiesView, AShownNodeChangedOnAModelThreadIsShownAgainAfterThePump)
{
    App();
    CaptureLog();
    TempFolder data{"tessary-properties-pane-observe"};
    sampledesign::LoadBuiltInProducts(data.path);
    {
        std::unique_ptr<CSysXRoot> design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        OneNodeSource source;
        source.node = design->GetChildNode(CSysXRoot::RouterIdOf(IPv4(sampledesign::kFirstRouterAddress)));
        ASSERT_NE(source.node, nullptr);
        source.node->SetName("Router A", false);

        CPropertiesView view;
        view.ScheduleRebuild(&source, true, false);
        ASSERT_TRUE(ShowsValue(view.Tree(), "Router A"));

        source.node->SetName("Router B", false);
        std::thread model([&source] { source.node->NotifyObservers(ONT_UpdateNode, 0); });
        model.join();
        // The model thread only left a note; the window is untouched until the pump.
        EXPECT_TRUE(ShowsValue(view.Tree(), "Router A"));
        GetObserverNotification().DispatchPending();
        EXPECT_TRUE(ShowsValue(view.Tree(), "Router B"));
        EXPECT_FALSE(ShowsValue(view.Tree(), "Router A"));
    }
    sampledesign::UnloadProducts();
}

TEST(PropertiesView, HelpAndRefreshAskTheApplication)
{
    App();
    CaptureLog();
    CPropertiesView view;
    std::vector<uint32_t> topics;
    std::vector<int32_t> levels;
    view.SetShellHooks({[&topics](uint32_t topic) { topics.push_back(topic); },
                        [&levels](int32_t level) {
                            levels.push_back(level);
                            return false;
                        }});
    for (int32_t command : {CPropertiesView::kHelpCommand, CPropertiesView::kHelpCommandB,
                            CPropertiesView::kRefreshCommand}) {
        QAction* action = view.FindToolbarControl(command);
        ASSERT_NE(action, nullptr) << command;
        // Not on the toolbar, and working all the same.
        EXPECT_FALSE(action->isVisible()) << command;
        action->trigger();
    }
    EXPECT_EQ(topics, (std::vector<uint32_t>{38, 38}));
    EXPECT_EQ(levels, (std::vector<int32_t>{3}));
    EXPECT_TRUE(view.FindToolbarControl(CPropertiesView::kApplyCommand)->isVisible());
}

// While a long operation runs, a router's pending edit cannot be applied:
// the command is disabled, Ctrl+Enter does nothing, and once the operation
// has ended the edit is applied as usual.
TEST_F(RouterInPropertiesView, ApplyWaitsForARunningLongOperation)
{
    ASSERT_TRUE(propertiespane::TypeIntoRow(*view->Tree(), *nameRow, "Lobby"));
    QCoreApplication::processEvents();
    QAction* apply = view->FindToolbarControl(CPropertiesView::kApplyCommand);
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(apply->isEnabled());

    GetProgressInfo().StartWithLimit(1496, 8);
    view->UpdateCommands();
    EXPECT_FALSE(apply->isEnabled()) << "a long operation runs";
    view->OnPanePropertiesApply();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->Worker().IsApplying());
    EXPECT_EQ(source.node->GetName(), "Router A") << "nothing applied";
    EXPECT_TRUE(view->CheckGridItemsForChanges()) << "the edit is kept";

    GetProgressInfo().Reset();
    view->UpdateCommands();
    EXPECT_TRUE(apply->isEnabled());
    view->OnPanePropertiesApply();
    propertiespane::WaitFor([&] { return applied != 0 && !view->Worker().IsApplying(); });
    EXPECT_EQ(source.node->GetName(), "Lobby");
    GetProgressInfo().Reset();
}

} // namespace
