// The Tools menu's reports on the main window: each command shows the Reports
// pane, then opens its report's options dialog modally, whose Generate adds
// a tab to the pane; the dialog goes when it closes.
#include "ui/shell/CmdHandler.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "foundation/Lang.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"
#include "tests/ui/shell/SampleFrameTest.h"
#include "ui/reports/DeviceReportDialog.h"
#include "ui/reports/DiagnosticsDialog.h"
#include "ui/reports/EmergencyReportDialog.h"
#include "ui/reports/GroupingReportDialog.h"
#include "ui/reports/ReportsView.h"

namespace {

class ReportCommandsTest : public SampleFrameTest<> {};

// Runs the event loop for up to 30 seconds until a report dialog exists under the frame. The
// search is by the base class, so it finds whichever kind the command made; a timeout is recorded
// as a failure and gives null, which the caller has to assert on.
CReportDialogBase* OpenDialog(CCmdHandler& frame)
{
    CReportDialogBase* dialog = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = frame.findChild<CReportDialogBase*>()) != nullptr; }, 30000));
    return dialog;
}

} // namespace

TEST_F(ReportCommandsTest, EachCommandShowsThePaneAndOpensItsDialogModally)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    struct Case {
        int32_t command;
        std::function<bool(QObject*)> isKind;
    };
    // Two commands, 51893 and 51524, open the emergency report's dialog; the last test tells them
    // apart by what they do to the log.
    const Case cases[] = {
        {51888, [](QObject* d) { return dynamic_cast<CGroupingReportDialog*>(d) != nullptr; }},
        {51889, [](QObject* d) { return dynamic_cast<CDiagnosticsDialog*>(d) != nullptr; }},
        {51890, [](QObject* d) { return dynamic_cast<CDeviceReportDialog*>(d) != nullptr; }},
        {51893, [](QObject* d) { return dynamic_cast<CEmergencyReportDialog*>(d) != nullptr; }},
        {51524, [](QObject* d) { return dynamic_cast<CEmergencyReportDialog*>(d) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // OnCommand returns while the modal dialog is still up, so the test can go on to find it
        // and click in it.
        frame->OnCommand(c.command);
        CReportDialogBase* dialog = OpenDialog(*frame);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isKind(dialog));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(dialog->isModal());
        // The pane was there before the dialog: its reports go to it.
        ASSERT_NE(dialog->Reports(), nullptr);
        EXPECT_EQ(dialog->Reports(), frame->ReportsView());
        EXPECT_TRUE(dialog->Reports()->isVisible());
        QTest::mouseClick(dialog->Button(CReportDialogBase::kClose), Qt::LeftButton);
        // The dialog must be gone before the next round, or OpenDialog could find the old one
        // still under the frame.
        EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame->findChild<CReportDialogBase*>() == nullptr; }, 30000));
    }
    frame->Shutdown();
}

TEST_F(ReportCommandsTest, TheDeviceReportsGenerateAndCloseAddsATabAndClosesTheDialog)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->OnCommand(51890);
    CReportDialogBase* dialog = OpenDialog(*frame);
    ASSERT_NE(dialog, nullptr);
    // The pane is fetched from the dialog now, because the dialog no longer exists when the tabs
    // are counted.
    CReportsView* reports = dialog->Reports();
    ASSERT_NE(reports, nullptr);
    const int before = reports->count();
    QTest::mouseClick(dialog->Button(CReportDialogBase::kGenerateAndClose), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame->findChild<CReportDialogBase*>() == nullptr; }, 30000));
    ASSERT_EQ(reports->count(), before + 1);
    // The old count is the index of the tab just added: with no tabs before, the new one is at 0.
    EXPECT_TRUE(reports->tabText(before).endsWith(QString::fromStdString(" " + GetLang().GetText(1526))));
    frame->Shutdown();
}

TEST_F(ReportCommandsTest, TheEmergencyResultsCommandClearsTheLogsNewResultsOnceTheDialogCloses)
{
    auto frame = OpenSample();
    ASSERT_NE(frame, nullptr);
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    ASSERT_NE(root, nullptr);
    IRootLog* log = root->GetEmergencyLog();
    ASSERT_NE(log, nullptr);
    struct Case {
        int32_t command;
        bool clears;
    };
    for (const Case c : {Case{51893, false}, Case{51524, true}}) {
        // Set again in each round, so that both commands start from a log with new results and the
        // second does not depend on what the first left behind.
        log->SetNewResults(true);
        frame->OnCommand(c.command);
        CReportDialogBase* dialog = OpenDialog(*frame);
        ASSERT_NE(dialog, nullptr);
        // Seen only once the dialog has closed.
        EXPECT_TRUE(log->HasNewResults()) << c.command;
        QTest::mouseClick(dialog->Button(CReportDialogBase::kClose), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame->findChild<CReportDialogBase*>() == nullptr; }, 30000));
        // For 51893 the flag must still be set after closing, for 51524 it must be cleared.
        EXPECT_EQ(log->HasNewResults(), !c.clears) << c.command;
    }
    frame->Shutdown();
}
