/*
 * Follows a message box from its style number to the answer it returns. The style first becomes a
 * TaskDialogSpec, which can be compared without a window; a dialog built from the spec then offers
 * its buttons as command links that carry their answers. The calls that show a box block until it
 * is answered, so a test starts a timer beforehand, and the timer finds the modal box from within
 * that wait, reads it and answers it. One test needs a process without a QApplication and is
 * skipped once there is one.
 */
#include "ui/shell/TaskMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QFontMetrics>
#include <QLabel>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLayout>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/Lang.h"
#include "settings/MachineProfile.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/MsgBoxDlg.h"
#include "ui/shell/QtUserDialogs.h"
#include "ui/shell/TaskDialogStyle.h"
#include "ui/shell/TessaryTaskDlg.h"
#include "tests/support/QtApp.h"

namespace {

// Keeps the button order, so a comparison also fails when two buttons change places.
std::vector<int32_t> Ids(const TaskDialogSpec& spec)
{
    std::vector<int32_t> ids;
    for (const TaskButton& button : spec.buttons)
        ids.push_back(button.id);
    return ids;
}

// What the box on the screen offered, seen when it was answered.
struct Seen {
    std::vector<int32_t> ids;
    std::vector<std::string> captions;
    std::string title;
    bool shown = false;
};

// Waits (bounded) for a task box to be shown modally, notes what it offers,
// then answers it: by clicking the button of the id, or with Enter when the id
// is 0. Without a box after the wait, nothing is clicked.
void AnswerWhenShown(int32_t id, Seen& seen)
{
    // The timer has no parent and outlives this function, so it deletes itself once it has done
    // its work. The caller's Seen is held by reference and has to live until the blocking call
    // returns.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, id, &seen] {
        auto* dialog = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget());
        // Tries count only while no box is there: 500 of them, 10 ms apart, give a box about five
        // seconds to appear.
        if (dialog == nullptr && ++*tries < 500)
            return;
        // Stopped before the answer is given, so that this timer cannot go on to answer a later
        // box.
        timer->stop();
        timer->deleteLater();
        if (dialog == nullptr)
            return;
        seen.shown = true;
        seen.title = dialog->windowTitle().toStdString();
        for (QCommandLinkButton* link : dialog->findChildren<QCommandLinkButton*>()) {
            // The answer is read from the link's property, which also works for custom ids.
            seen.ids.push_back(link->property("taskAnswer").toInt());
            seen.captions.push_back(link->text().toStdString());
        }
        // Enter goes to the dialog itself, so the dialog has to choose the answer. If no button
        // has the id, the box is closed with -1, which makes the waiting test fail instead of
        // hang.
        if (id == 0) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog, &enter);
        } else if (QCommandLinkButton* link = dialog->ButtonFor(id))
            link->click();
        else
            dialog->done(-1);
    });
    timer->start(10);
}

// The input devices that showing windows and sending keys create belong to the
// test program's static application object, which outlives the device registry
// at exit: they go once the tests are done, while the registry still exists.
class InputDevicesGoFirst : public ::testing::Environment {
public:
    void TearDown() override
    {
        // A run whose tests never made an application has no devices to remove.
        if (QCoreApplication::instance() == nullptr)
            return;
        // devices() returns a list by value, so the loop is not disturbed when a deleted device
        // leaves the registry.
        for (const QInputDevice* device : QInputDevice::devices())
            delete device;
    }
};
// The initialiser registers the environment before main runs. GoogleTest takes ownership of it, so
// nothing here deletes it.
const auto* const g_InputDevicesGoFirst = ::testing::AddGlobalTestEnvironment(new InputDevicesGoFirst);

} // namespace

TEST(TaskDialogStyle, StyleBitsGiveIconButtonsAndDefault)
{
    // The last hex digit of a style chooses the buttons and the one before it the icon: in 0x24
    // the 2 gives the question icon and the 4 gives Yes (6) and No (7). Icon digits 5, 6, 7 and F
    // give no icon, while 8 gives the same one as 4.
    struct Case {
        uint32_t style;
        TaskIcon icon;
        std::vector<int32_t> ids;
        // The caption depends on the company a button keeps: button 1 has text 1795 when it stands
        // alone and 1796 beside Cancel.
        std::vector<uint32_t> textIds;
        // No (7) is the default wherever it is offered, even as the second of three buttons;
        // otherwise it is the first button.
        int32_t defaultId;
    };
    const Case cases[] = {
        {0x00, TaskIcon::None, {1}, {1795}, 1},
        {0x11, TaskIcon::Error, {1, 2}, {1796, 1791}, 1},
        {0x22, TaskIcon::Question, {3, 4, 5}, {1790, 1797, 1793}, 3},
        {0x33, TaskIcon::Warning, {6, 7, 2}, {1799, 1794, 1791}, 7},
        {0x24, TaskIcon::Question, {6, 7}, {1799, 1794}, 7},
        {0x45, TaskIcon::Information, {4, 2}, {1797, 1791}, 4},
        {0x86, TaskIcon::Information, {2, 10, 11}, {1791, 1798, 1792}, 2},
        {0x50, TaskIcon::None, {1}, {1795}, 1},
        {0x60, TaskIcon::None, {1}, {1795}, 1},
        {0x70, TaskIcon::None, {1}, {1795}, 1},
        {0xF0, TaskIcon::None, {1}, {1795}, 1},
        // The default-button bits never move the default off No.
        {0x124, TaskIcon::Question, {6, 7}, {1799, 1794}, 7},
        {0x303, TaskIcon::None, {6, 7, 2}, {1799, 1794, 1791}, 7},
        {0x201, TaskIcon::None, {1, 2}, {1796, 1791}, 1},
    };
    for (const Case& c : cases) {
        const TaskDialogSpec spec = CTaskDialogStyle::FromStyle("T", nullptr, "text", c.style);
        EXPECT_EQ(spec.icon, c.icon) << std::hex << c.style;
        EXPECT_EQ(Ids(spec), c.ids) << std::hex << c.style;
        // Has to hold before the loop below uses one index for both lists.
        ASSERT_EQ(spec.buttons.size(), c.textIds.size());
        for (size_t i = 0; i < c.textIds.size(); ++i)
            EXPECT_EQ(spec.buttons[i].text, GetLang().GetText(c.textIds[i])) << std::hex << c.style;
        EXPECT_EQ(spec.defaultId, c.defaultId) << std::hex << c.style;
    }
}

TEST(TaskDialogStyle, ButtonBitsSevenToFifteenLeaveTheDialogsOwnOk)
{
    // These values give no standard buttons, yet the spec still ends up with a single button 1, so
    // a box can be answered whatever its style.
    for (uint32_t buttons = 7; buttons <= 15; ++buttons) {
        EXPECT_TRUE(CTaskDialogStyle::StandardButtonsFor(buttons).empty());
        const TaskDialogSpec spec = CTaskDialogStyle::FromStyle("T", nullptr, nullptr, buttons);
        EXPECT_EQ(Ids(spec), std::vector<int32_t>{1});
        EXPECT_EQ(spec.defaultId, 1);
    }
}

TEST(TaskDialogStyle, TitleTextsAndCustomButtons)
{
    const std::string product = GetMachineProfile().GetProductName();
    ASSERT_FALSE(product.empty());
    // Null is allowed for all three texts: the title falls back to the product name, and the other
    // two stay empty.
    const TaskDialogSpec unnamed = CTaskDialogStyle::FromStyle(nullptr, nullptr, nullptr, 0x34);
    EXPECT_EQ(unnamed.title, product);
    EXPECT_TRUE(unnamed.instruction.empty());
    EXPECT_TRUE(unnamed.content.empty());
    const TaskDialogSpec full = CTaskDialogStyle::FromStyle("Title", "Do it?", "Details", 0x24);
    EXPECT_EQ(full.title, "Title");
    EXPECT_EQ(full.instruction, "Do it?");
    EXPECT_EQ(full.content, "Details");

    const std::vector<TaskButton> buttons = {{"Replace", 100}, {"Add", 101}, {"Skip", 102}};
    // No style is passed here, so the warning icon is the function's own choice. The default is
    // the second button, which shows that the given id is used and not simply the first.
    const TaskDialogSpec custom = CTaskDialogStyle::FromCustomButtons("Paste how?", buttons, 101);
    EXPECT_EQ(custom.title, product);
    EXPECT_EQ(custom.icon, TaskIcon::Warning);
    EXPECT_EQ(custom.buttons, buttons);
    EXPECT_EQ(custom.defaultId, 101);
}

TEST(TaskDialogStyle, ClosingAnswersCancelOnlyWhereOffered)
{
    // Closing answers 2 when Cancel is among the buttons and 1 when OK is the only one. Styles 2
    // and 4 offer neither way out, so closing them gives 0, which is none of their buttons. Style
    // 9 has the lone OK and answers 1.
    struct Case {
        uint32_t style;
        int32_t answer;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{3, 2}, Case{4, 0}, Case{5, 2}, Case{6, 2}, Case{9, 1}})
        EXPECT_EQ(CTaskDialogStyle::CloseAnswer(CTaskDialogStyle::FromStyle("T", nullptr, nullptr, c.style)), c.answer)
            << c.style;
}

TEST(TaskMessageBox, WithoutWindowsTheDefaultAnswerComesAtOnce)
{
    // TestQtApp leaves its application in place, so this test has something to check only if no
    // earlier test in the process has called it.
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "a QApplication exists in this process";
    EXPECT_EQ(ShowTaskMessageBox("T", nullptr, "Delete?", 0x24), TA_No);
    EXPECT_EQ(ShowTaskMessageBoxText("Go on?", 0x36), TA_Cancel);
    EXPECT_EQ(CMsgBoxDlg::Ask("Which?", {{"A", 200}, {"B", 201}}, 201), 201);
    CQtUserDialogs dialogs;
    // The caller's default wins: the buttons alone would pre-select No, but DA_Yes was passed and
    // comes back.
    EXPECT_EQ(dialogs.Ask("Save?", "T", DialogIcon::Question, DB_YesNoCancel, DA_Yes), DA_Yes);
}

TEST(TaskMessageBox, TheBoxShowsItsButtonsAndAnswersTheOneClicked)
{
    TestQtApp();
    struct Case {
        uint32_t style;
        int32_t click; // 0: Enter
        std::vector<int32_t> ids;
        int32_t answer;
    };
    // Apart from the box with one button, the rows with a click choose a button that is not the
    // default, so the default cannot pass for the clicked answer.
    const Case cases[] = {
        {0x24, 0, {6, 7}, 7},          // Enter takes the pre-selected No
        {0x24, 6, {6, 7}, 6},
        {0x00, 1, {1}, 1},
        {0x22, 5, {3, 4, 5}, 5},
        {0x36, 11, {2, 10, 11}, 11},
        {0x13, 2, {6, 7, 2}, 2},
    };
    for (const Case& c : cases) {
        Seen seen;
        // Has to be set up first, as the next call does not return until the box is answered.
        AnswerWhenShown(c.click, seen);
        EXPECT_EQ(ShowTaskMessageBox(nullptr, "Instruction", "Content", c.style), c.answer) << std::hex << c.style;
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.ids, c.ids) << std::hex << c.style;
        EXPECT_EQ(seen.title, GetMachineProfile().GetProductName());
    }
}

// Enter answers the command link that has the keyboard focus: the
// pre-selected one at first, the one Tab or Shift+Tab moved to after that (it
// answered the pre-selected link whichever link had the focus).
TEST(TaskMessageBox, EnterAnswersTheLinkWithTheFocus)
{
    TestQtApp();
    struct Case {
        uint32_t style;
        std::vector<Qt::Key> moves;
        int32_t answer;
    };
    // Each row starts on the default link. In style 0x23 the links are 6, 7 and 2 with the focus
    // on 7, so Tab leads to 2 and Shift+Tab to 6. In 0x21 they are 1 and 2, and Tab moves from 1
    // to 2.
    const Case cases[] = {
        {0x24, {}, 7},
        {0x24, {Qt::Key_Backtab}, 6},
        {0x23, {Qt::Key_Tab}, 2},
        {0x23, {Qt::Key_Backtab}, 6},
        {0x21, {Qt::Key_Tab}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto* timer = new QTimer;
        auto tries = std::make_shared<int>(0);
        std::vector<int32_t> focused;
        QObject::connect(timer, &QTimer::timeout, [timer, tries, &c, &focused] {
            auto* dialog = qobject_cast<CTessaryTaskDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr && ++*tries < 500)
                return;
            timer->stop();
            timer->deleteLater();
            if (dialog == nullptr)
                return;
            // Keyboard focus belongs to the active window, so the box is activated before any key
            // is sent.
            dialog->activateWindow();
            // The focus is looked up again for each key, so that a further move would start from
            // where the last one ended.
            for (Qt::Key key : c.moves)
                QTest::keyClick(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, key);
            QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
            // Noted before Return is sent, because that key closes the box.
            if (auto* link = qobject_cast<QCommandLinkButton*>(target))
                focused.push_back(link->property("taskAnswer").toInt());
            QTest::keyClick(target, Qt::Key_Return);
            // A box that ignored Return is closed with -1, so the test fails instead of waiting
            // for ever.
            if (dialog->isVisible())
                dialog->done(-1);
        });
        timer->start(10);
        EXPECT_EQ(ShowTaskMessageBox(nullptr, "Instruction", "Content", c.style), c.answer) << std::hex << c.style;
        // A single entry equal to the answer shows that a link had the focus and that it is the
        // one that answered.
        EXPECT_EQ(focused, std::vector<int32_t>{c.answer}) << "the focus is on the link that answers";
    }
}

TEST(TaskMessageBox, ContentOnlyBoxAndIconlessStyle)
{
    TestQtApp();
    const TaskDialogSpec spec = CTaskDialogStyle::FromStyle("T", nullptr, "Only content", 0x50);
    // The dialog is never shown: its labels and buttons exist once it is constructed. An icon or
    // instruction that the spec lacks gets no label at all, not an empty one.
    CTessaryTaskDlg dialog(spec);
    EXPECT_EQ(dialog.findChild<QLabel*>("taskIcon"), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>("taskInstruction"), nullptr);
    ASSERT_NE(dialog.findChild<QLabel*>("taskContent"), nullptr);
    EXPECT_EQ(dialog.findChildren<QCommandLinkButton*>().size(), 1);
    CTessaryTaskDlg question(CTaskDialogStyle::FromStyle("T", "Sure?", nullptr, 0x24));
    EXPECT_NE(question.findChild<QLabel*>("taskIcon"), nullptr);
    ASSERT_NE(question.ButtonFor(TA_No), nullptr);
    EXPECT_TRUE(question.ButtonFor(TA_No)->isDefault());
    EXPECT_FALSE(question.ButtonFor(TA_Yes)->isDefault());
}

TEST(TaskMessageBox, TheVerificationBoxIsReportedBesideTheLinkChosen)
{
    TestQtApp();
    // Filled in by hand, since FromStyle has no arguments for the links or the verification text.
    TaskDialogSpec spec;
    spec.title = "Firmware";
    spec.content = "Read <a href=\"https://example.invalid/notes\">the notes</a> first.";
    spec.icon = TaskIcon::Warning;
    spec.buttons = {{"Cancel", TA_Cancel}, {"Continue", TA_Continue}};
    spec.defaultId = TA_Cancel;
    spec.hyperlinks = true;
    spec.verification = "Do not show this again";
    struct Case {
        const char* name;
        bool tick;
        int32_t click; // 0: Escape
    };
    const Case cases[] = {
        {"ticked, continue", true, TA_Continue},
        {"unticked, continue", false, TA_Continue},
        {"ticked, closed", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so a tick cannot carry over.
        CTessaryTaskDlg dialog(spec);
        ASSERT_NE(dialog.VerificationBox(), nullptr);
        EXPECT_FALSE(dialog.IsVerificationChecked()) << "unticked at first";
        EXPECT_EQ(dialog.VerificationBox()->text().toStdString(), spec.verification);
        EXPECT_TRUE(dialog.findChild<QLabel*>("taskContent")->openExternalLinks());
        dialog.VerificationBox()->setChecked(c.tick);
        if (c.click != 0)
            dialog.ButtonFor(c.click)->click();
        else
            dialog.reject();
        // QDialog gives 0 as the result of a plain reject. The box answers Cancel instead, because
        // the spec offers it.
        EXPECT_EQ(dialog.result(), c.click != 0 ? c.click : TA_Cancel);
        // The tick is reported as it stands even when the box was closed, so it is for the caller
        // to decide whether it counts.
        EXPECT_EQ(dialog.IsVerificationChecked(), c.tick);
    }
    // Without a verification text there is no check box, and the question about it still answers
    // false.
    CTessaryTaskDlg plain(CTaskDialogStyle::FromStyle("T", nullptr, "Text", 0x30));
    EXPECT_EQ(plain.VerificationBox(), nullptr);
    EXPECT_FALSE(plain.IsVerificationChecked());
}

TEST(TaskMessageBox, CustomButtonsAnswerTheirIds)
{
    TestQtApp();
    Seen seen;
    // 301 is not the default, so the answer has to come from the click.
    AnswerWhenShown(301, seen);
    EXPECT_EQ(CMsgBoxDlg::Ask("Paste how?", {{"Replace", 300}, {"Add", 301}, {"Skip", 302}}, 300), 301);
    EXPECT_EQ(seen.ids, (std::vector<int32_t>{300, 301, 302}));
    EXPECT_EQ(seen.captions, (std::vector<std::string>{"Replace", "Add", "Skip"}));
}

TEST(TaskMessageBox, AMinimisedOwnerIsRestoredFirst)
{
    TestQtApp();
    QWidget frame;
    frame.showMinimized();
    // The owner is shared by later boxes and points to a local window here, so it is cleared
    // before that window goes.
    SetTaskDialogOwner(&frame);
    Seen seen;
    AnswerWhenShown(1, seen);
    EXPECT_EQ(ShowTaskMessageBoxText("Done", 0x40), 1);
    EXPECT_FALSE(frame.isMinimized());
    SetTaskDialogOwner(nullptr);
}

TEST(QtUserDialogs, AQuestionFromAnotherThreadIsAskedOnTheMainThread)
{
    TestQtApp();
    CQtUserDialogs dialogs;
    Seen seen;
    AnswerWhenShown(DA_Yes, seen);
    // -1 stands for "not answered yet", which the wait below looks for.
    std::atomic<int> answer{-1};
    // Ask blocks the worker until the box has been answered on the main thread.
    std::thread worker([&] {
        answer = dialogs.Ask("Overwrite?", "Files", DialogIcon::Question, DB_YesNo, DA_No);
    });
    // The wait keeps processing events, which the question needs in order to appear. Joining at
    // once would lock up, with the main thread waiting for a worker that waits for the main
    // thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.load() != -1; }, 30000));
    worker.join();
    // Yes was clicked while No was the default, so the click's answer did travel back to the
    // worker.
    EXPECT_EQ(answer.load(), DA_Yes);
    EXPECT_EQ(seen.ids, (std::vector<int32_t>{6, 7}));
    EXPECT_EQ(seen.title, "Files");
}

// A titled question shows its own title, texts, icon and buttons in their
// order; Enter takes the default answer's button, a click the clicked one.
TEST(QtUserDialogs, AQuestionOfItsOwnShowsItsTitleTextsAndButtons)
{
    TestQtApp();
    CQtUserDialogs dialogs;
    DialogQuestion question;
    question.title = "Unsaved";
    question.instruction = "Changed.";
    question.content = "Apply or discard?";
    question.icon = DialogIcon::Warning;
    question.buttons = {{"Apply", 1}, {"Discard", 2}};
    // The second button is the default, so taking the first one on Enter would be noticed.
    question.defaultAnswer = 2;
    // The translation is compared without a window first; the loop below then checks the box that
    // is really shown.
    const TaskDialogSpec spec = CQtUserDialogs::SpecOf(question);
    EXPECT_EQ(spec.title, "Unsaved");
    EXPECT_EQ(spec.instruction, "Changed.");
    EXPECT_EQ(spec.content, "Apply or discard?");
    EXPECT_EQ(spec.icon, TaskIcon::Warning);
    EXPECT_EQ(spec.buttons, (std::vector<TaskButton>{{"Apply", 1}, {"Discard", 2}}));
    EXPECT_EQ(spec.defaultId, 2);
    struct Case {
        int32_t click; // 0: Enter
        int32_t answer;
    } cases[] = {{0, 2}, {1, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        Seen seen;
        AnswerWhenShown(c.click, seen);
        EXPECT_EQ(dialogs.AskQuestion(question), c.answer);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "Unsaved");
        EXPECT_EQ(seen.ids, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(seen.captions, (std::vector<std::string>{"Apply", "Discard"}));
    }
}

TEST(QtUserDialogs, QuestionsBecomeTheirStyles)
{
    // A style is the icon's value plus that of the buttons: Question is 0x20 and Yes/No is 4,
    // which makes 0x24. No icon and a lone OK both add nothing, so that style is 0.
    EXPECT_EQ(CQtUserDialogs::StyleOf(DialogIcon::Question, DB_YesNo), 0x24u);
    EXPECT_EQ(CQtUserDialogs::StyleOf(DialogIcon::Warning, DB_OK), 0x30u);
    EXPECT_EQ(CQtUserDialogs::StyleOf(DialogIcon::Error, DB_OKCancel), 0x11u);
    EXPECT_EQ(CQtUserDialogs::StyleOf(DialogIcon::Information, DB_YesNoCancel), 0x43u);
    EXPECT_EQ(CQtUserDialogs::StyleOf(DialogIcon::None, DB_OK), 0u);
}

namespace {

struct RecordingHelp : IContextHelp {
    void ShowContextHelp(uint32_t topicGroup, const void* node) override
    {
        groups.push_back(topicGroup);
        // A message box stands for no design node, so its help request has to come with null.
        EXPECT_EQ(node, nullptr);
    }
    std::vector<uint32_t> groups;
};

void PressF1(QWidget& widget)
{
    // Sent straight to the widget, so it needs neither a visible window nor the focus.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &f1);
}

} // namespace

TEST(TaskMessageBox, F1OpensTheMessageBoxHelpButNotOnCustomBoxes)
{
    TestQtApp();
    RecordingHelp help;
    // The help object is local while the pointer to it is global, so it is taken back at the end.
    SetContextHelp(&help);
    CTessaryTaskDlg box(CTaskDialogStyle::FromStyle("T", nullptr, "Text", 0x30));
    PressF1(box);
    EXPECT_EQ(help.groups, std::vector<uint32_t>{53});
    CMsgBoxDlg custom("Which?", {{"A", 1}}, 1);
    PressF1(custom);
    // Still the one entry from the first box: F1 on the custom box has asked for nothing.
    EXPECT_EQ(help.groups, std::vector<uint32_t>{53});
    SetContextHelp(nullptr);
}

// A box has a dialog's frame: a title and a close button but no minimise or
// maximise button, and a fixed size that its content fills, so that neither
// a resize border nor an empty band shows along its bottom; it is wide enough
// for its whole title beside the title bar's icon and buttons.
TEST(TaskMessageBox, ABoxHasADialogsFrameFilledByItsContentAndWideEnoughForItsTitle)
{
    TestQtApp();
    // Forty wide letters without a space make a long stretch that offers no word break.
    const std::string longText(40, 'w');
    const std::string paragraph =
        "The design could not be saved because the folder it was to go into has gone, or is on a drive that "
        "is no longer there; choose another folder or go on without saving it.";
    struct Case {
        const char* name;
        // A function and not a finished box, so that each dialog is built when its turn comes and
        // a CMsgBoxDlg can be checked through its base class.
        std::function<std::unique_ptr<CTessaryTaskDlg>()> make;
    };
    const Case cases[] = {
        {"a short text under a longer title",
         [] {
             return std::make_unique<CTessaryTaskDlg>(
                 CTaskDialogStyle::FromStyle("Experimental feature", nullptr, "Not implemented yet!", 0));
         }},
        {"a question with an instruction and a path",
         [&] {
             return std::make_unique<CTessaryTaskDlg>(CTaskDialogStyle::FromStyle(
                 "Save Changes", "The design has unsaved changes.",
                 ("The design was loaded from:\n\n/home/user/designs/" + longText + ".tessary").c_str(), 0x43));
         }},
        {"a wrapped paragraph under a title wider than it",
         [&] {
             const std::string title = "A title that is a good deal wider than the paragraph wraps to, " + longText;
             return std::make_unique<CTessaryTaskDlg>(
                 CTaskDialogStyle::FromStyle(title.c_str(), nullptr, paragraph.c_str(), 0x30));
         }},
        {"custom buttons",
         [] {
             return std::make_unique<CMsgBoxDlg>("Paste how?", std::vector<TaskButton>{{"Replace", 1}, {"Add", 2}},
                                                 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CTessaryTaskDlg> box = c.make();
        // The layout sets its final sizes when the box is shown, and isVisible below is false for
        // the children until then.
        box->show();
        const Qt::WindowFlags flags = box->windowFlags();
        // The window type is a number held in several bits, so it is compared under the mask,
        // while the hints are single flags.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(box->minimumSize(), box->maximumSize()) << "a box is not resized";
        EXPECT_EQ(box->size(), box->minimumSize());

        // Every text and button is as tall as it needs, no taller and no
        // shorter, and the lowest ends at the box's bottom margin.
        int contentBottom = 0;
        // Direct children are the ones the box's layout places; parts nested inside them are left
        // out.
        for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            // QRect::bottom() is the last row inside the rectangle. A child at 10 with a height of
            // 20 has its bottom at 29, so 1 is added to get its end at 30.
            contentBottom = std::max(contentBottom, child->geometry().bottom() + 1);
            if (child->objectName() == "taskIcon")
                continue; // stands at the top beside the texts
            // The height of wrapped text depends on the width it was given, and the plain size
            // hint does not know that width.
            const int needed =
                child->hasHeightForWidth() ? child->heightForWidth(child->width()) : child->sizeHint().height();
            EXPECT_EQ(child->height(), needed) << child->metaObject()->className();
        }
        ASSERT_NE(box->layout(), nullptr);
        // More than the margin would be an empty band, and less would mean that a child reaches
        // into the margin.
        EXPECT_EQ(box->height() - contentBottom, box->layout()->contentsMargins().bottom())
            << "an empty band along the bottom";

        // Bold letters usually run wider than regular ones, so the check also covers a title bar
        // that draws its title in bold.
        QFont bold = box->font();
        bold.setBold(true);
        const int titleText = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
        // The icon and the buttons are taken as squares as high as the bar: with a bar of 24
        // pixels, 4 * 24 = 96 pixels are needed beside the title text.
        const int barHeight = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
        EXPECT_GE(box->width(), titleText + 4 * barHeight) << "the title beside the icon and three buttons";
    }
}
