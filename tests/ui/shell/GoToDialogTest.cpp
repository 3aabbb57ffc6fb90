// The go-to window of the main window on the sample design, as the user
// drives it: Ctrl+G opens it, a scene typed and Enter recalls it, a channel
// address that nothing has is answered with a box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "devices/Device.h"
#include "foundation/ColourValue.h"
#include "foundation/Lang.h"
#include "model/XNode.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/DlgGoto.h"
#include "ui/kit/DlgGotoRules.h"
#include "ui/shell/CmdHandler.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/XTreeDevice.h"
#include "ui/shell/TessaryTaskDlg.h"

namespace {

class GoToDialogTest : public SampleFrameTest<ShownQuestions> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleFrameTest::SetUp());
        frame = OpenSample();
        ASSERT_NE(frame, nullptr);
        QApplication::setActiveWindow(frame.get());
        ASSERT_NE(CXNode::GetAppRoot(), nullptr);
    }
    void TearDown() override
    {
        if (frame)
            frame->CloseFrame();
        frame.reset();
        SampleFrameTest::TearDown();
    }

    // The sample's first line's device counted from 1, in the loaded system.
    static CDevice* Device(uint32_t number)
    {
        return dynamic_cast<CDevice*>(
            DlgGotoRules::FindChannel(CXNode::GetAppRoot(), {192, 0, 2, 10, 1, number}));
    }

    CDlgGoto* OpenWithCtrlG()
    {
        frame->UpdateCommandStates();
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(frame.get(), Qt::Key_G, Qt::ControlModifier);
        CDlgGoto* dialog = frame->GoToDialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(dialog->isVisible());
        }
        return dialog;
    }

    std::unique_ptr<CCmdHandler> frame;
};

TEST_F(GoToDialogTest, CtrlGThenAGroupSceneAndEnterGiveTheGroupsDevicesTheirSceneLevel)
{
    // The sample's first three luminaires are group 1's; each is given a scene-1
    // level of its own and starts elsewhere.
    constexpr uint32_t kScene1 = 0x000100FF;
    std::vector<CDevice*> members;
    for (uint32_t number = 1; number <= 3; ++number) {
        CDevice* device = Device(number);
        ASSERT_NE(device, nullptr) << number;
        ASSERT_TRUE(device->IsAddressedByGroup(kScene1)) << number;
        ASSERT_TRUE(device->StoreSceneLevel(kScene1, static_cast<uint16_t>(10000 + 4000 * number), nullptr, false));
        device->SetTargetLevel(0);
        members.push_back(device);
    }
    CDevice* other = Device(4);
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(other->IsAddressedByGroup(kScene1));
    other->SetTargetLevel(0);

    CDlgGoto* dialog = OpenWithCtrlG();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), GetLang().GetText(2557));
    QTest::keyClicks(dialog->SceneEdit(), "1.1.1");
    QTest::keyClick(dialog->SceneEdit(), Qt::Key_Return);

    for (CDevice* device : members) {
        ColourValue colour;
        const uint16_t level = device->GetSceneLevelForMessage(kScene1, colour);
        EXPECT_TRUE(QTest::qWaitFor([&] { return device->GetTargetLevel() == level; }, 30000))
            << device->GetAddressPath() << ": " << device->GetTargetLevel() << " for " << level;
    }
    EXPECT_EQ(other->GetTargetLevel(), 0) << "not in group 1";
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(dialog->isVisible()) << "the window stays for the next use";

    // Close only hides it: the same window comes back with its text.
    QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(OpenWithCtrlG(), dialog);
    EXPECT_EQ(dialog->SceneEdit()->text().toStdString(), "1.1.1");
}

TEST_F(GoToDialogTest, AChannelAddressThatNothingHasIsAnsweredWithItsBox)
{
    CDlgGoto* dialog = OpenWithCtrlG();
    ASSERT_NE(dialog, nullptr);
    std::vector<TaskDialogSpec> shown;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget())) {
            shown.push_back(box->Spec());
            box->done(box->Spec().defaultId);
        }
    });
    answerer.start(10);

    // Enter after typing in the channel box runs the channel finder.
    QTest::keyClicks(dialog->SceneEdit(), "1.1.1");
    QTest::keyClicks(dialog->ChannelEdit(), "192.0.2.10.9.1");
    QTest::keyClick(dialog->ChannelEdit(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 30000));
    EXPECT_EQ(shown[0].content, GetLang().GetText(880));
    EXPECT_EQ(shown[0].icon, TaskIcon::Information);

    // A device that is there: the main window has no scene table to show it in yet.
    dialog->ChannelEdit()->clear();
    QTest::keyClicks(dialog->ChannelEdit(), "10.0.2.10.1.2");
    QTest::mouseClick(dialog->ChannelGoButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 30000));
    EXPECT_EQ(shown[1].instruction, GetLang().GetText(878));
    answerer.stop();
    EXPECT_EQ(dialog->ChannelEdit()->text().toStdString(), "10.0.2.10.1.2") << "the text stays";
}

TEST_F(GoToDialogTest, ADeviceSelectedInTheDeviceTreeIsWhereTheChannelBoxStarts)
{
    frame->OnCommand(51440);
    ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
    CXTreeDevice& tree = frame->DeviceTreeFrame()->Tree();
    CDevice* device = Device(2);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(tree.OnSelectTreeItem(device));
    QApplication::setActiveWindow(frame.get());
    tree.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &tree; }, 30000));
    CDlgGoto* dialog = OpenWithCtrlG();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ChannelEdit()->text().toStdString(), "192.0.2.10.1.2");
}

} // namespace
