// Help's problem-report command on the main window opens the diagnostic
// package dialog modally, ready to send, and it goes when it is cancelled.
#include "ui/shell/CmdHandler.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "tests/support/ManualTimers.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/kit/ErrorReportingDlg.h"

namespace {

class ErrorReportCommandTest : public SampleFrameTest<> {
protected:
    ManualTimers timers;
};

TEST_F(ErrorReportCommandTest, TheCommandOpensTheDialogModallyAndCancelClosesIt)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);

    frame->OnCommand(51641);
    auto* dialog = frame->findChild<CErrorReportingDlg*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->SendButton()->text().toStdString(), "Send");
    EXPECT_EQ(dialog->StatusLog()->toPlainText().toStdString(), "Press \"Send\" to begin... ");

    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame->findChild<CErrorReportingDlg*>() == nullptr; }, 30000));
    frame->Shutdown();
}

} // namespace
