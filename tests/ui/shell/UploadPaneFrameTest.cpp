// The upload pane's operations in the main window, offscreen: the sample in
// the application root, a copy of it opened into the upload root with its
// router or a device renamed there, matched (a device pair by a drop, or the
// pairs level by level from the menu), and the whole design uploaded by the worker.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QPointer>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Lang.h"
#include "model/ApplicationState.h"
#include "settings/ProgressInfo.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "tests/ui/shell/BoxTexts.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/shell/TessaryTaskDlg.h"
#include "ui/shell/PaneManager.h"
#include "ui/shell/UploadOperations.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/TreeItemFacts.h"
#include "ui/trees/TreeItemLook.h"
#include "ui/trees/TreeToolTip.h"
#include "ui/trees/UploadDockingFrame.h"
#include "ui/trees/XTreeUpload.h"

namespace {

constexpr const char* kNewName = "Renamed sample router";
constexpr const char* kNewDeviceName = "Renamed sample luminaire";

class UploadPaneFrameTest : public SampleFrameTest<> {
protected:
    // The first device of the first line of the sample's first router.
    static CXNode* FirstDevice(CSysXRoot* root)
    {
        CXNode* router = root != nullptr ? root->GetChildNode(CSysXRoot::RouterIdOf(IPv4(
                                               sampledesign::kFirstRouterAddress)))
                                         : nullptr;
        CXNode* line = router != nullptr ? router->GetChildNode(0) : nullptr;
        return line != nullptr ? line->GetChildNode(0) : nullptr;
    }

    // Every box is answered once it is up: Yes, the whole design's upload
    // link, else the default. onBox runs first, while the box is up.
    void AnswerBoxes()
    {
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            int32_t answer = box->Spec().defaultId;
            for (const TaskButton& button : box->Spec().buttons)
                if (button.id == TA_Yes || button.id == 1000)
                    answer = button.id;
            if (onBox)
                onBox();
            shown.push_back(box->Spec());
            box->done(answer);
        });
        answerer.start(10);
    }

    std::map<uint32_t, bool> UploadCommandsEnabled(CCmdHandler& frame)
    {
        frame.UpdateCommandStates();
        std::map<uint32_t, bool> enabled;
        for (uint32_t id = 51700; id <= 51719; ++id)
            if (QAction* action = frame.Registry().Find(static_cast<int32_t>(id)))
                enabled[id] = action->isEnabled();
        return enabled;
    }

    // The device tree shown, and a copy of the sample opened by 51701 into
    // the upload pane: one file is never open in both roots.
    void OpenCopyIntoUploadPane(CCmdHandler& frame)
    {
        frame.OnCommand(51440);
        ASSERT_NE(frame.DeviceTreeFrame(), nullptr);
        const std::string copy = folder / "Sample copy.tessary";
        std::filesystem::copy_file(sample, copy);
        fileDialog.Choose(copy);
        frame.OnCommand(51701);
        ASSERT_NE(frame.UploadTree(), nullptr) << "the open shows the upload pane";
    }

    // 51712, its question answered: the worker runs, and while it asks every upload command waits.
    void UploadWholeDesignWatchingCommands(CCmdHandler& frame)
    {
        std::map<uint32_t, bool> duringWorker;
        onBox = [&] {
            if (frame.UploadOperations().IsWorkerRunning())
                duringWorker = UploadCommandsEnabled(frame);
        };
        frame.OnCommand(51712);
        const bool ended = QTest::qWaitFor([&] { return !frame.UploadOperations().IsWorkerRunning(); }, 60000);
        frame.UploadOperations().JoinWorker();
        onBox = nullptr;
        ASSERT_TRUE(ended);
        ASSERT_FALSE(duringWorker.empty()) << "the worker asked while it ran";
        for (const auto& [id, enabled] : duringWorker)
            EXPECT_FALSE(enabled) << id << " is enabled while the worker runs";
    }

    static bool DeviceTreeShows(CCmdHandler& frame, CXNode* node, const char* name)
    {
        return QTest::qWaitFor(
            [&] {
                CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
                QTreeWidgetItem* item = frame.DeviceTreeFrame()->Tree().FindNodeItem(node);
                return item != nullptr && item->text(0).contains(QString::fromUtf8(name));
            },
            30000);
    }

    // Every box shown had its texts; the mode goes back and the window closes.
    void Finish(CCmdHandler& frame, int32_t savedMode)
    {
        for (const TaskDialogSpec& box : shown)
            for (const std::string& fault : BoxTextFaults(box))
                ADD_FAILURE() << fault << "\n" << DescribeBox(box);
        answerer.stop();
        GetApplicationState().SetApplicationMode(savedMode);
        frame.CloseFrame();
    }

    QTimer answerer;
    std::function<void()> onBox;
    std::vector<TaskDialogSpec> shown;
};

TEST_F(UploadPaneFrameTest, ADesignOpenedIntoTheUploadPaneIsMatchedPairedAndUploadedByTheWorker)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    // The design mode, in which a design is uploaded (its access level is the test's to give).
    const int32_t savedMode = GetApplicationState().GetApplicationMode();
    GetApplicationState().SetApplicationMode(0);
    ASSERT_NO_FATAL_FAILURE(OpenCopyIntoUploadPane(*frame));
    CSysXRoot* live = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    CSysXRoot* design = dynamic_cast<CSysXRoot*>(CXNode::GetUploadRoot());
    ASSERT_NE(live, nullptr);
    ASSERT_NE(design, nullptr);
    CXNode* liveDevice = nullptr;
    CXNode* designDevice = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
        liveDevice = FirstDevice(live);
        designDevice = FirstDevice(design);
        ASSERT_NE(liveDevice, nullptr);
        ASSERT_NE(designDevice, nullptr) << "the sample opened into the upload root";
        // The design's router is renamed: the upload brings the name to the system.
        ASSERT_TRUE(designDevice->GetParent()->GetParent()->SetName(kNewName, true));
    }
    EXPECT_FALSE(frame->CanExecuteFileCommand(51712)) << "nothing is compared before the roots are matched";
    AnswerBoxes();
    frame->OnCommand(51714);
    ASSERT_TRUE(design->IsMatchedWith(live)) << "51714 matches the roots";

    // The pair selected: its lines are not matched yet, so the pane's upload waits.
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
        ASSERT_TRUE(frame->DeviceTreeFrame()->Tree().ShowNode(liveDevice, true, true));
        ASSERT_TRUE(frame->UploadTree()->ShowNode(designDevice, true, true));
    }
    CXNode* pairDesign = nullptr;
    CXNode* pairLive = nullptr;
    ASSERT_TRUE(frame->GetSelectedUploadPair(pairDesign, pairLive));
    EXPECT_EQ(pairDesign, designDevice);
    EXPECT_EQ(pairLive, liveDevice);
    EXPECT_FALSE(frame->CanExecuteFileCommand(51709));

    // Dropped onto its live device, the design device asks to match the lines first.
    uint32_t liveRef = 0;
    uint32_t designRef = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
        liveRef = ObjectRefs::RefFor(liveDevice);
        designRef = ObjectRefs::RefFor(designDevice);
    }
    frame->PostUploadDrop(CCmdHandler::kUploadDrop, liveRef, designRef);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveDevice->GetMatchedNode() == designDevice; }, 30000))
        << "the pair is matched once the question is answered";
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().content.find(GetLang().GetText(1907)) != std::string::npos);
    ASSERT_TRUE(frame->CanExecuteFileCommand(51712)) << "the roots are compared";

    ASSERT_NO_FATAL_FAILURE(UploadWholeDesignWatchingCommands(*frame));
    // The upload's progress ends with it: the frame's servicing of its counting
    // never brings a finished record back.
    ASSERT_TRUE(QTest::qWaitFor([] { return !GetProgressInfo().IsBusy(); }, 60000))
        << "the upload's progress ends: " << GetProgressInfo().GetTypeText() << " state "
        << static_cast<int>(GetProgressInfo().GetState()) << ", " << GetProgressInfo().GetValue() << "/"
        << GetProgressInfo().GetLimit();
    EXPECT_TRUE(UploadCommandsEnabled(*frame)[51714]) << "and back afterwards";

    EXPECT_TRUE(DeviceTreeShows(*frame, liveDevice->GetParent()->GetParent(), kNewName))
        << "the device tree shows the new name";
    Finish(*frame, savedMode);
}

TEST_F(UploadPaneFrameTest, PairsSelectedLevelByLevelAreMatchedAndTheWorkerBringsTheDeviceNameToTheSystem)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    const int32_t savedMode = GetApplicationState().GetApplicationMode();
    GetApplicationState().SetApplicationMode(0);
    ASSERT_NO_FATAL_FAILURE(OpenCopyIntoUploadPane(*frame));
    CSysXRoot* live = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    CSysXRoot* design = dynamic_cast<CSysXRoot*>(CXNode::GetUploadRoot());
    ASSERT_NE(live, nullptr);
    ASSERT_NE(design, nullptr);
    // Router, line and device of both roots, top down.
    std::vector<CXNode*> liveChain;
    std::vector<CXNode*> designChain;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
        CXNode* liveDevice = FirstDevice(live);
        CXNode* designDevice = FirstDevice(design);
        ASSERT_NE(liveDevice, nullptr);
        ASSERT_NE(designDevice, nullptr);
        liveChain = {liveDevice->GetParent()->GetParent(), liveDevice->GetParent(), liveDevice};
        designChain = {designDevice->GetParent()->GetParent(), designDevice->GetParent(), designDevice};
        ASSERT_TRUE(designDevice->SetName(kNewDeviceName, true));
    }
    AnswerBoxes();
    frame->OnCommand(51714);
    ASSERT_TRUE(design->IsMatchedWith(live));

    // A pair is uploadable once the pairs above it are: each selected pair is matched by 51709.
    for (size_t level = 0; level < liveChain.size(); ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
            ASSERT_TRUE(frame->DeviceTreeFrame()->Tree().ShowNode(liveChain[level], true, true));
            ASSERT_TRUE(frame->UploadTree()->ShowNode(designChain[level], true, true));
        }
        if (level + 1 < liveChain.size()) {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
            EXPECT_FALSE(liveChain[level + 1]->IsMatched(true)) << "the pair below waits for this one";
        }
        ASSERT_TRUE(UploadCommandsEnabled(*frame)[51709]);
        frame->OnCommand(51709);
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
        EXPECT_TRUE(liveChain[level]->IsMatchedWith(designChain[level]));
    }

    ASSERT_NO_FATAL_FAILURE(UploadWholeDesignWatchingCommands(*frame));
    EXPECT_TRUE(DeviceTreeShows(*frame, liveChain.back(), kNewDeviceName)) << "the device tree shows the device's new name";
    Finish(*frame, savedMode);
}


TEST_F(UploadPaneFrameTest, TheUploadPaneIsAFrameWhoseToolbarRunsTheOperationsAndTheTreesIndentWideWhileItShows)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    const CXTree& device = frame->DeviceTreeFrame()->Tree();
    EXPECT_EQ(device.indentation(), CXTree::kIndentation);
    const std::string copy = folder / "Sample copy.tessary";
    std::filesystem::copy_file(sample, copy);
    fileDialog.Choose(copy);
    frame->OnCommand(51701);
    QDockWidget* dock = frame->Panes().FindPane(51459);
    ASSERT_NE(dock, nullptr);
    QPointer<CUploadDockingFrame> pane = qobject_cast<CUploadDockingFrame*>(dock->widget());
    ASSERT_NE(pane, nullptr) << "the pane's window is the upload frame";
    EXPECT_EQ(frame->UploadTree(), &pane->Tree());
    EXPECT_EQ(device.indentation(), CXTree::kWideIndentation) << "wide while the pane shows";
    EXPECT_EQ(pane->Tree().indentation(), CXTree::kWideIndentation);
    EXPECT_TRUE(frame->Bars().IsMenuBarPopupShown(4));
    EXPECT_FALSE(dock->windowTitle().isEmpty()) << "the pane names its design";

    // The pane offers the upload tree's selection to the frame.
    CSysXRoot* live = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    CSysXRoot* design = dynamic_cast<CSysXRoot*>(CXNode::GetUploadRoot());
    ASSERT_NE(live, nullptr);
    ASSERT_NE(design, nullptr);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
        CXNode* designDevice = FirstDevice(design);
        ASSERT_NE(designDevice, nullptr);
        ASSERT_TRUE(pane->Tree().ShowNode(designDevice, true, true));
        IPaneCommandTarget* target = CCmdHandler::PaneTargetOf(pane);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetSelectedNode(), designDevice);
    }

    // Each button is enabled as the frame allows its operation, and posts it.
    pane->UpdateButtons();
    for (const CUploadDockingFrame::ToolbarRow& row : CUploadDockingFrame::ToolbarRows()) {
        QAction* button = pane->FindToolbarControl(row.commandId);
        ASSERT_NE(button, nullptr) << row.commandId;
        EXPECT_EQ(button->isEnabled(), frame->CanExecuteFileCommand(static_cast<uint32_t>(row.commandId)))
            << row.commandId;
    }
    QAction* matchRoots = pane->FindToolbarControl(51714);
    ASSERT_TRUE(matchRoots->isEnabled());
    AnswerBoxes();
    matchRoots->trigger();
    EXPECT_FALSE(design->IsMatchedWith(live)) << "posted: it runs after the click";
    ASSERT_TRUE(QTest::qWaitFor([&] { return design->IsMatchedWith(live); }, 30000)) << "the button matched the roots";
    answerer.stop();

    // While the comparison shows, a matched item's tooltip says how it compares.
    auto toolTipOf = [&](const CXTree& tree, CXNode* node) {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
        const QTreeWidgetItem* item = tree.FindNodeItem(node);
        return item != nullptr ? item->toolTip(0).toStdString() : std::string();
    };
    // The design root is matched with the live one.
    std::string comparison;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
        const TreeItemFacts facts = TreeItemFacts::FromNode(*design);
        ASSERT_NE(facts.matchState, 0u);
        const uint32_t textId = CTreeToolTip::UploadClassTextId(CTreeItemLook::GetUploadStatusClass(facts));
        ASSERT_NE(textId, 0u) << "the matched root has a comparison to show";
        comparison = GetLang().GetText(textId);
    }
    ASSERT_FALSE(comparison.empty());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return toolTipOf(pane->Tree(), design).find("\n" + comparison) != std::string::npos; }, 30000))
        << toolTipOf(pane->Tree(), design);

    // Closed by the user: the window goes, the trees indent narrow, the Upload menu goes with it.
    frame->Panes().OnPaneClosedByUser(51459);
    EXPECT_EQ(device.indentation(), CXTree::kIndentation);
    // and the device tree's tooltips no longer speak of the comparison.
    {
        CXNode* liveDevice = FirstDevice(live);
        ASSERT_NE(liveDevice, nullptr);
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "UploadPaneFrameTest");
            ASSERT_TRUE(frame->DeviceTreeFrame()->Tree().ShowNode(liveDevice, false, false));
        }
        const std::string tip = toolTipOf(frame->DeviceTreeFrame()->Tree(), liveDevice);
        EXPECT_FALSE(tip.empty());
        for (uint32_t uploadClass = 0; uploadClass <= 13; ++uploadClass) {
            if (const uint32_t id = CTreeToolTip::UploadClassTextId(uploadClass); id != 0) {
                EXPECT_EQ(tip.find(GetLang().GetText(id)), std::string::npos) << tip;
            }
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane.isNull(); }, 30000));
    EXPECT_EQ(frame->UploadTree(), nullptr);
    EXPECT_FALSE(frame->Bars().IsMenuBarPopupShown(4));
    frame->CloseFrame();
}

} // namespace
