// F1 in the shell's dialogs opens each dialog's own help topic, pressed where
// the user's keyboard focus is: in the dialog's edit box.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/IPv4.h"
#include "model/XNode.h"
#include "system/SysXRoot.h"
#include "tests/support/SampleDesign.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/properties/GCColorEdit.h"
#include "ui/properties/MFEIPAddressCtrl.h"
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
        {"the change-address dialog of a router, in its address fields",
         [](CCmdHandler& owner) {
             CCSLockGuard guard(&CXNode::GetGlobalLock(), "DialogHelpFrameTest");
             auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
             if (root == nullptr || root->GetRouters().empty())
                 return Opened{};
             auto dialog = std::make_unique<CChangeNodeIDDlg>(*root->GetRouters()[0], &owner);
             QWidget* focus = dialog->AddressEdit();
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

// A router's new address is typed into four fields of 0 to 255: a number
// typed past 255 starts again at the digit typed, only '.' moves on to the
// next field, and fields not typed into keep the router's present address.
TEST_F(DialogHelpFrameTest, TypingARoutersAddressRestartsAFieldTypedPast255)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    CXNode* router = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "DialogHelpFrameTest");
        auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
        ASSERT_NE(root, nullptr);
        ASSERT_FALSE(root->GetRouters().empty());
        router = root->GetRouters()[0];
    }
    ASSERT_EQ(sampledesign::kFirstRouterAddress, 0xC000020Au) << "the present address is 192.0.2.10";
    struct Case {
        const char* typed;
        const char* address;
    };
    const Case cases[] = {
        {"10.1.2.3", "10.1.2.3"},
        {"300", "0.0.2.10"},            // 3, 30, then 300 starts again at 0
        {"999", "9.0.2.10"},            // 9, 99, then 999 starts again at 9
        {"256.7", "6.7.2.10"},          // no jump to the next field on the sixth digit
        {"25.255.2555.1", "25.255.5.1"},
        {"1.2.3.4.5", "1.2.3.45"},      // '.' on the last field stays there
        {"192.0.2.10", "192.0.2.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CChangeNodeIDDlg dialog(*router, frame.get());
        ASSERT_NE(dialog.AddressEdit(), nullptr);
        ASSERT_NE(dialog.AddressControl(), nullptr);
        EXPECT_EQ(dialog.NumberEdit(), nullptr) << "a router has no number edit";
        QTest::keyClicks(dialog.AddressEdit(), QString::fromLatin1(c.typed));
        IPv4 address;
        dialog.AddressControl()->GetAddress(address);
        EXPECT_EQ(IPv4Text(address), c.address);
        if (std::string(c.address) == "192.0.2.10") {
            EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "the router's own address is no change";
        }
    }
    {
        CChangeNodeIDDlg dialog(*router, frame.get());
        dialog.show();
        QTest::keyClick(dialog.AddressEdit(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << "Escape in the address fields cancels the dialog";
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    frame->CloseFrame();
}
