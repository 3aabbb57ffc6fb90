#pragma once
// The main window on the sample design with the device tree and the
// properties pane open: what the frame tests of the properties pane start from.
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "tests/support/PropertiesPaneTest.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/properties/PropertiesView.h"
#include "ui/shell/CmdHandler.h"
#include "ui/trees/DeviceTreeDockingFrame.h"

class PropertiesFrameTest : public SampleFrameTest<> {
protected:
    static constexpr int32_t kDeviceTreePane = 51440;

    void SetUp() override
    {
        SampleFrameTest<>::SetUp();
        frame = OpenSample();
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(kDeviceTreePane);
        frame->OnCommand(CPropertiesView::kPaneId);
        ASSERT_NE(frame->DeviceTreeFrame(), nullptr);
        view = frame->PropertiesView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->CloseFrame();
        frame.reset();
        SampleFrameTest<>::TearDown();
    }

    // Waits until the pane shows the node alone with more than minRows top rows.
    bool WaitUntilShown(CXNode* node, int minRows = 0)
    {
        const auto shown = [&] {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
            return view->Model().GetSelection().LiveNodes() == std::vector<CXNode*>{node} &&
                   view->Tree()->topLevelItemCount() > minRows;
        };
        propertiespane::WaitFor(shown);
        return shown();
    }

    // A click and a double click on the row's value, as a user opens its
    // editor; from no chosen row, so that the first click only chooses it.
    void DoubleClickValue(QTreeWidgetItem& row)
    {
        QTreeWidget* grid = view->Tree();
        grid->scrollToItem(&row);
        grid->setCurrentItem(nullptr);
        grid->clearSelection();
        const QRect cell = grid->visualItemRect(&row);
        const QPoint at(grid->columnWidth(0) + 12, cell.center().y());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<CCmdHandler> frame;
    CPropertiesView* view = nullptr;
};
