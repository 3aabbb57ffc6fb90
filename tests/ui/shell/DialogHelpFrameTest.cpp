// F1 in the shell's dialogs opens each dialog's own help topic, pressed where
// the user's keyboard focus is: in the dialog's edit box.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "model/XNode.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/shell/ChangeNodeIDDlg.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/DlgChatWindow.h"

namespace {

struct RecordingHelp : IContextHelp {
    void ShowContextHelp(uint32_t topicGroup, const void* node) override
    {
        topics.push_back(topicGroup);
        nodes.push_back(node);
    }
    std::vector<uint32_t> topics;
    std::vector<const void*> nodes;
};

class DialogHelpFrameTest : public SampleFrameTest<> {
protected:
    void TearDown() override
    {
        SetContextHelp(nullptr);
        SampleFrameTest<>::TearDown();
    }
    RecordingHelp help;
};

// A dialog as the main window opens it, and the widget that holds the focus in it.
struct Opened {
    std::unique_ptr<QDialog> dialog;
    QWidget* focus = nullptr;
};

struct DialogCase {
    const char* name;
    std::function<Opened(CCmdHandler& frame)> open;
    uint32_t topic;
};

} // namespace

TEST_F(DialogHelpFrameTest, F1InADialogOpensItsOwnHelpTopic)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    const DialogCase cases[] = {
        {"the change-number dialog of a device",
         [](CCmdHandler& owner) {
             CCSLockGuard guard(&CXNode::GetGlobalLock(), "DialogHelpFrameTest");
             CXNode* line = sampleframe::FirstLine();
             CXNode* device = line != nullptr ? line->GetChildNode(0) : nullptr;
             if (device == nullptr)
                 return Opened{};
             auto dialog = std::make_unique<CChangeNodeIDDlg>(*device, &owner);
             QWidget* focus = dialog->NumberEdit();
             return Opened{std::move(dialog), focus};
         },
         CChangeNodeIDDlg::kHelpTopic},
        {"the chat window",
         [](CCmdHandler& owner) {
             auto dialog = std::make_unique<CDlgChatWindow>(&owner);
             QWidget* focus = dialog->Edit();
             return Opened{std::move(dialog), focus};
         },
         CDlgChatWindow::kHelpTopic},
    };
    SetContextHelp(&help);
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        help.topics.clear();
        help.nodes.clear();
        Opened opened = c.open(*frame);
        ASSERT_NE(opened.dialog, nullptr);
        ASSERT_NE(opened.focus, nullptr);
        QTest::keyClick(opened.focus, Qt::Key_F1);
        EXPECT_EQ(help.topics, std::vector<uint32_t>{c.topic});
        EXPECT_EQ(help.nodes, std::vector<const void*>{nullptr});
        // Other keys are the edit's own and open no help.
        QTest::keyClick(opened.focus, Qt::Key_2);
        EXPECT_EQ(help.topics.size(), 1u);
    }
    SetContextHelp(nullptr);
    frame->CloseFrame();
}
