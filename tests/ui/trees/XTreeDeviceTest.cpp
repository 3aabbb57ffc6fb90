#include "ui/trees/XTreeDevice.h"

#include <gtest/gtest.h>

#include <QTreeWidgetItem>

#include <memory>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

namespace {

class XTreeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        CaptureLog();
        sampledesign::LoadBuiltInProducts(data.path);
        design = sampledesign::NewDesignRoot();
        ASSERT_TRUE(sampledesign::BuildDesign(*design, sampledesign::kSampleShape));
        frame = std::make_unique<CDeviceTreeDockingFrame>();
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        frame->Tree().SetDeviceRoot(design.get());
    }
    void TearDown() override
    {
        frame.reset();
        design.reset();
        sampledesign::UnloadProducts();
    }
    CXTreeDevice& Tree() { return frame->Tree(); }
    QTreeWidgetItem* Item(const CXNode* node) { return Tree().FindNodeItem(node); }

    TempFolder data{"tessary-device-tree"};
    std::unique_ptr<CSysXRoot> design;
    std::unique_ptr<CDeviceTreeDockingFrame> frame;
};

} // namespace

TEST_F(XTreeDeviceTest, ARenamedRouterShowsItsNewNameAfterThePump)
{
    CXDomain* router = design->GetRouters().front();
    Item(design.get())->setExpanded(true);
    ASSERT_NE(Item(router), nullptr);
    router->SetName("Renamed router", true);
    EXPECT_EQ(Item(router)->text(0).indexOf("Renamed router"), -1) << "not before the pump";
    GetObserverNotification().DispatchPending();
    EXPECT_NE(Item(router)->text(0).indexOf("Renamed router"), -1) << Item(router)->text(0).toStdString();
}

TEST_F(XTreeDeviceTest, TheGroupsFilterTakesTheGroupsContainersOutAndBringsThemBack)
{
    // Containers show from the third access level up.
    GetApplicationState().SetUserMode(kUserLevelHighest);
    CXDomain* router = design->GetRouters().front();
    Item(design.get())->setExpanded(true);
    Item(router)->setExpanded(true);
    CXNode* groups = router->GetChild(CXDomain::kGroupsId);
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(Item(groups), nullptr);

    frame->OnPaneCommand(51741);
    EXPECT_EQ(Item(groups), nullptr) << "hidden by the filter";
    EXPECT_NE(Item(router), nullptr) << "the router stays";
    ASSERT_NE(frame->FindToolbarControl(51741), nullptr);
    EXPECT_TRUE(frame->FindToolbarControl(51741)->isChecked());

    frame->OnPaneCommand(51741);
    EXPECT_NE(Item(groups), nullptr) << "shown again";
    EXPECT_FALSE(frame->FindToolbarControl(51741)->isChecked());
    GetApplicationState().SetUserMode(kUserLevelLowest);
}
