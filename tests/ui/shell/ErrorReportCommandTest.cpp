// Help's problem-report command on the main window opens the diagnostic
// package dialog modally, ready to send, and it goes when it is cancelled.
#include "ui/shell/CmdHandler.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "tests/support/ManualTimers.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SampleDesign.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/shell/OnlineFrameTest.h"
#include "tests/ui/shell/ShellFakes.h"
#include "tests/ui/shell/ShellFileFakes.h"
#include "ui/kit/ErrorReportingDlg.h"

namespace {

class ErrorReportCommandTest : public ::testing::Test {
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

    TempFolder data{"tessary-report-data"};
    TempFolder folder{"tessary-report-designs"};
    const std::string sample = folder / "Sample.tessary";
    const std::string settings = folder / "layouts.ini";
    EventLog log;
    RecordingServices services{log};
    RecordingDialogs dialogs;
    QueuedFileDialog fileDialog;
    ManualTimers timers;
};

TEST_F(ErrorReportCommandTest, TheCommandOpensTheDialogModallyAndCancelClosesIt)
{
    auto frame = std::make_unique<CCmdHandler>(services.Services(), &fileDialog, settings);
    ASSERT_TRUE(frame->Create());
    frame->StartupOpen(sample);
    frame->show();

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
