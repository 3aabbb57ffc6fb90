/*
 * Drives the error reporting dialog through real clicks and keys, once with a real reporter that
 * has no service to send to and once with a reporter the test holds still. The dialog takes
 * ownership of the reporter, works on after the click returns, and ends in a modal message box. A
 * helper must therefore be armed before the action that raises the box, because the box blocks
 * until something closes it. Waiting is done by polling the dialog while events keep running.
 */
#include "ui/kit/ErrorReportingDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <string>

#include "foundation/Lang.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/kit/KitTestApp.h"
#include "transfer/ErrorReporter.h"

namespace {

constexpr int kBoundMs = 30000;

// Closes the next message box as soon as it is up, keeping its texts.
void AnswerNextBox(std::string& text, std::string& informative)
{
    // A zero timer fires from whatever event loop runs next, including the nested one of the modal
    // box. When no message box is active yet it arms itself again. Both strings are captured by
    // reference and must outlive the box.
    QTimer::singleShot(0, [&text, &informative] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            AnswerNextBox(text, informative);
            return;
        }
        text = box->text().toStdString();
        informative = box->informativeText().toStdString();
        box->accept();
    });
}

struct ErrorReportingDlgWindow : ::testing::Test {
    ErrorReportingDlgWindow() { KitTestApp(); }
};

TEST_F(ErrorReportingDlgWindow, WithoutTheServiceThePackageIsKeptAndTheDialogIsDone)
{
    TempFolder repository;
    WriteText(repository / "Logs/session.log", "log");
    auto reporter = std::make_unique<CErrorReporter>(repository.path, ErrorReportService{}, "");
    CErrorReportingDlg dialog(nullptr, std::move(reporter));
    dialog.show();
    EXPECT_EQ(dialog.SendButton()->text().toStdString(), "Send");
    EXPECT_EQ(dialog.StatusLog()->toPlainText().toStdString(), "Press \"Send\" to begin... ");

    dialog.DescriptionEdit()->setPlainText("The hall stays dark");
    std::string text, informative;
    AnswerNextBox(text, informative);
    QTest::mouseClick(dialog.SendButton(), Qt::LeftButton);
    // The work goes on after the click, so the test spins the event loop until the state is done.
    // The armed timer closes the box during this wait.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.State().IsDone(), kBoundMs);
    EXPECT_EQ(text, GetLang().GetText(699));
    EXPECT_NE(informative.find(repository.path + "/Temp/DiagnosticPackage-"), std::string::npos) << informative;
    EXPECT_EQ(dialog.SendButton()->text().toStdString(), GetLang().GetText(692));
    EXPECT_FALSE(dialog.CancelButton()->isEnabled());
    EXPECT_NE(dialog.StatusLog()->toPlainText().toStdString().find(GetLang().GetText(709)), std::string::npos);

    // The same button that sent the report now ends the dialog, giving Accepted rather than
    // sending again.
    QTest::mouseClick(dialog.SendButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

// A reporter that stays in its first state until the test lets it fail.
class HeldReporter final : public IErrorReporter {
public:
    void SetExclusions(const std::vector<ExclusionItem>&, bool) override {}
    void SetDescription(const std::string&) override {}
    void SetState(uint32_t value) override { state = value; }
    // Blocks its caller until release is set, so the dialog has to run it away from the test's
    // thread. Both flags are atomic because the two sides share them.
    void Run() override
    {
        while (!release.load())
            std::this_thread::yield();
        state = ERS_MailFailed;
    }
    uint32_t GetState() const override { return state; }
    float GetProgress() const override { return 0; }
    std::string GetErrorText() const override { return "held"; }
    std::string GetPackagePath() const override { return "/repo/Temp/held.zip"; }
    std::atomic<uint32_t> state{0};
    std::atomic<bool> release{false};
};

TEST_F(ErrorReportingDlgWindow, NothingClosesTheDialogWhileThePackageIsOnItsWay)
{
    auto owned = std::make_unique<HeldReporter>();
    // The raw pointer stays usable after the move because the dialog keeps the reporter alive.
    HeldReporter* reporter = owned.get();
    CErrorReportingDlg dialog(nullptr, std::move(owned));
    dialog.show();
    dialog.DescriptionEdit()->setPlainText("x");
    QTest::mouseClick(dialog.SendButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.SendButton()->isEnabled());
    EXPECT_FALSE(dialog.CancelButton()->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());

    reporter->release = true;
    QTRY_VERIFY_WITH_TIMEOUT(dialog.CancelButton()->isEnabled(), kBoundMs);
    EXPECT_TRUE(dialog.SendButton()->isEnabled());
    std::string text, informative;
    AnswerNextBox(text, informative);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(text, GetLang().GetText(694));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the package path and a blank line.
    EXPECT_EQ(informative.rfind("/repo/Temp/held.zip\n\n", 0), 0u) << informative;
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace
