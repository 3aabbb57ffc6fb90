#pragma once
// A test of the main window on the sample design: folders of its own for the
// products and the design, the recorded services, dialogs and file dialog,
// and the frame set-up every whole-frame test starts with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "model/XNode.h"
#include "model/XParent.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"

#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "tests/ui/shell/ShellFakes.h"
#include "tests/ui/shell/ShellFileFakes.h"
#include "ui/kit/DlgInsertNode.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/trees/XList.h"
#include "ui/trees/XTree.h"
#include "ui/trees/XListModel.h"

template <typename Dialogs = RecordingDialogs>
class SampleFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EnterFrameTest(dialogs, data.path));
        ASSERT_TRUE(sampledesign::WriteSampleDesign(sample));
    }
    void TearDown() override
    {
        sampledesign::UnloadProducts();
        SetUserDialogs(nullptr);
    }

    // A created main window with the sample design open and shown; none when
    // the window could not be made.
    std::unique_ptr<CCmdHandler> OpenSample()
    {
        auto frame = std::make_unique<CCmdHandler>(services.Services(), &fileDialog, settings);
        if (!frame->Create())
            return nullptr;
        frame->StartupOpen(sample);
        frame->show();
        return frame;
    }

    TempFolder data{"tessary-frame-data"};
    TempFolder folder{"tessary-frame-designs"};
    const std::string sample = folder / "Sample.tessary";
    const std::string settings = folder / "layouts.ini";
    EventLog log;
    RecordingServices services{log};
    Dialogs dialogs;
    QueuedFileDialog fileDialog;
};

namespace sampleframe {

// Makes the pane the active one, as a click into it would.
inline void Activate(CCmdHandler& frame, QWidget& pane)
{
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    pane.setFocus();
}

// The first DALI line of the first router of the application root.
inline CXNode* FirstLine()
{
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root == nullptr || root->GetRouters().empty())
        return nullptr;
    return root->GetRouters()[0]->GetChild(0);
}

// The first node named so, the node itself or one below it (depth first).
inline CXNode* FindNamed(CXNode* node, const std::string& name)
{
    if (node == nullptr || node->GetName(0) == name)
        return node;
    auto* parent = dynamic_cast<CXParent*>(node);
    if (parent == nullptr)
        return nullptr;
    std::vector<CXNode*> children;
    parent->GetChildren(children);
    for (CXNode* child : children)
        if (CXNode* found = FindNamed(child, name))
            return found;
    return nullptr;
}

// The row of a list whose first column shows the name, -1 when none does.
inline int RowNamed(const CXList& list, const std::string& name)
{
    for (int row = 0; row < list.Model().rowCount(); ++row)
        if (list.Model().RowAt(row).texts[0].toStdString() == name)
            return row;
    return -1;
}

// Answers the insert dialog, once it is up, with the count and description.
inline void AnswerInsertDialog(const QString& count, const QString& description, bool& answered)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, count, description, &answered] {
        auto* dialog = dynamic_cast<CDlgInsertNode*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->CountEdit()->setText(count);
        dialog->DescriptionEdit()->setText(description);
        dialog->accept();
        answered = true;
        timer->stop();
        timer->deleteLater();
    });
    timer->start(10);
}

// Every enabled command entry of a filled menu and of its nested menus, in menu order.
inline void CollectCommands(const QMenu& menu, std::vector<int32_t>& ids)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu() != nullptr)
            CollectCommands(*action->menu(), ids);
        else if (action->isEnabled())
            ids.push_back(CCommandRegistry::CommandIdOf(*action));
    }
}

// The enabled commands the main menu's Insert popup offers for the active pane's node.
inline std::vector<int32_t> InsertMenuCommands(CCmdHandler& frame)
{
    QMenu menu;
    frame.Bars().FillInsertMenu(menu);
    std::vector<int32_t> ids;
    CollectCommands(menu, ids);
    return ids;
}

// Makes the tree the active pane with its item current.
inline void Choose(CCmdHandler& frame, CXTree& tree, QTreeWidgetItem* item)
{
    tree.setCurrentItem(item);
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    tree.setFocus();
}

} // namespace sampleframe
