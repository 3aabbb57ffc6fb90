/*
 * Exercises the small dialogs and the plain decision functions behind them. The rules are called
 * directly with values, while the widget tests first call TestQtApp, since Qt widgets need an
 * application object. The filter and message boxes are driven without a nested event loop, by
 * calling accept or reject or by clicking a button. PickFolder blocks in a modal dialog, so each
 * call to it is preceded by WhenModal, whose timer answers the dialog from inside its loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "foundation/Lang.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/AppWaitCursor.h"
#include "ui/kit/DirPicker.h"
#include "ui/kit/DirPickerChoice.h"
#include "ui/kit/DlgFilter.h"
#include "ui/kit/DlgHelpID.h"
#include "ui/kit/DlgMessage.h"
#include "ui/kit/SmallDialogRules.h"

namespace {

// Runs the action on the modal dialog once it is up; gives up after a bounded number of looks.
void WhenModal(std::function<void(QWidget*)> action)
{
    // Has no parent and frees itself below. It must be started before the blocking call, because
    // the dialog's own event loop delivers its ticks.
    auto* timer = new QTimer;
    // The lambda is not mutable, so the count it changes lives behind a pointer.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr)
            action(modal);
        // One run of the action is enough. Without a dialog the 501st look ends the polling, after
        // about five seconds at 10 ms a look.
        if (modal != nullptr || ++*tries > 500) {
            timer->stop();
            // The timer is still emitting the signal that runs this lambda, so it may only be
            // deleted later.
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace

TEST(DirPickerChoice, FlagsAndTheResultingPath)
{
    // The two words differ in the bit 0x200 alone, which is set when no new folder may be made.
    EXPECT_EQ(DirPickerChoice::BrowseFlags(true), 0x4Fu);
    EXPECT_EQ(DirPickerChoice::BrowseFlags(false), 0x24Fu);
    EXPECT_TRUE(DirPickerChoice::AllowsNewFolder(DirPickerChoice::BrowseFlags(true)));
    EXPECT_FALSE(DirPickerChoice::AllowsNewFolder(DirPickerChoice::BrowseFlags(false)));

    struct Case {
        bool accepted;
        std::string chosen;
        bool result;
        std::string path;
    } cases[] = {
        {true, "/data/logs", true, "/data/logs"},
        {false, "/data/logs", false, ""},
        {true, "", false, ""},
    };
    for (const Case& c : cases) {
        // A non-empty start shows that Finish overwrites the path on failure too, instead of
        // leaving the old folder in it.
        std::string path = "/start";
        EXPECT_EQ(DirPickerChoice::Finish(c.accepted, c.chosen, path), c.result) << c.chosen;
        EXPECT_EQ(path, c.path) << c.chosen;
    }
}

TEST(DirPicker, CancelledGivesFalseAndAnEmptyPathAndAcceptedGivesTheFolder)
{
    TestQtApp();
    TempFolder folder("dirpicker");
    std::string path = folder.path;
    WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(CDirPicker::PickFolder(nullptr, &CDirPicker::BrowseCallback, path, "Pick", false));
    EXPECT_EQ(path, "");

    // The cancelled call emptied the path, so the start folder is set again.
    path = folder.path;
    QString started;
    WhenModal([&started](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        started = dialog->directory().absolutePath();
        // QFileDialog makes accept protected, so the slot is invoked by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_TRUE(CDirPicker::PickFolder(nullptr, &CDirPicker::BrowseCallback, path, "Pick", true));
    // Both sides go through QDir, so a different spelling of the same folder does not fail the
    // test.
    EXPECT_EQ(started, QDir(QString::fromStdString(folder.path)).absolutePath());
    EXPECT_EQ(QDir(QString::fromStdString(path)).absolutePath(), started);
}

TEST(SmallDialogRules, Decisions)
{
    // Cancelling yields an empty filter, not the one that was there before.
    EXPECT_EQ(SmallDialogRules::FilterAfterClose(true, "G:100:199"), "G:100:199");
    EXPECT_EQ(SmallDialogRules::FilterAfterClose(false, "G:100:199"), "");
    // Only OK with the box cleared turns the warning off; a cancelled dialog keeps it, whatever
    // the box says.
    EXPECT_TRUE(SmallDialogRules::WarningNoLongerWanted(true, false));
    EXPECT_FALSE(SmallDialogRules::WarningNoLongerWanted(true, true));
    EXPECT_FALSE(SmallDialogRules::WarningNoLongerWanted(false, false));
    EXPECT_EQ(SmallDialogRules::HelpIdText(54), "54");
    // The title's text beside five bar heights (icon, three buttons, padding), or the content when wider.
    EXPECT_EQ(SmallDialogRules::WidthForTitle(100, 140, 24), 260);
    // Above, 140 + 5 * 24 = 260 beats a content width of 100; here the content's 400 beats 260.
    EXPECT_EQ(SmallDialogRules::WidthForTitle(400, 140, 24), 400);
}

TEST(DlgFilter, OkTakesTheEditedTextAndCancelClearsTheFilter)
{
    TestQtApp();
    CDlgFilter dialog(nullptr);
    dialog.SetFilter("C:10");
    EXPECT_EQ(dialog.FilterEdit()->text(), QStringLiteral("C:10"));
    dialog.FilterEdit()->setText(QStringLiteral("G:115"));
    dialog.accept();
    EXPECT_EQ(dialog.GetFilter(), "G:115");
    // Set again so that the empty result below can only come from reject.
    dialog.SetFilter("G:115");
    dialog.reject();
    EXPECT_EQ(dialog.GetFilter(), "");
}

TEST(DlgMessage, OpensCheckedWithItsTextsAndOkWithTheBoxClearedTurnsTheWarningOff)
{
    TestQtApp();
    for (bool uncheck : {false, true}) {
        // A new dialog for each pass, so the box starts checked and no earlier result is left
        // over.
        CDlgMessage dialog("The routers differ.", nullptr);
        EXPECT_EQ(dialog.windowTitle().toStdString(), GetLang().GetText(CDlgMessage::kCaptionText));
        EXPECT_EQ(dialog.AlwaysDisplayBox()->text().toStdString(), GetLang().GetText(CDlgMessage::kAlwaysDisplayText));
        EXPECT_EQ(dialog.OkButton()->text().toStdString(), GetLang().GetText(CDlgMessage::kOkText));
        EXPECT_EQ(dialog.MessageEdit()->toPlainText(), QStringLiteral("The routers differ."));
        EXPECT_TRUE(dialog.MessageEdit()->isReadOnly());
        EXPECT_TRUE(dialog.AlwaysDisplayBox()->isChecked());
        if (uncheck)
            dialog.AlwaysDisplayBox()->setChecked(false);
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.NoLongerWanted(), uncheck);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// The warning box keeps its resizable frame, but as a dialog's: a close
// button and no minimise or maximise button.
TEST(DlgMessage, HasADialogsFrameAndStaysResizable)
{
    TestQtApp();
    CDlgMessage dialog("The routers differ.", nullptr);
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The mask strips the hint bits and leaves the window type to compare.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    dialog.show();
    // A window of fixed size has equal minimum and maximum sizes, so both must differ here.
    EXPECT_LT(dialog.minimumSize().height(), dialog.maximumSize().height());
    EXPECT_LT(dialog.minimumSize().width(), dialog.maximumSize().width());
}

TEST(DlgHelpID, ShowsTheTextItIsGiven)
{
    TestQtApp();
    CDlgHelpID dialog;
    dialog.SetText(SmallDialogRules::HelpIdText(24));
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("24"));
    EXPECT_TRUE(dialog.TextEdit()->isReadOnly());
}

TEST(AppWaitCursor, EndingTheWaitCursorRestoresTheNormalOneAndIsHarmlessWithoutOne)
{
    TestQtApp();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EndAppWaitCursor();
    // Qt keeps override cursors on a stack, and a null pointer means it is empty. The second call
    // then runs on the empty stack.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EndAppWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
