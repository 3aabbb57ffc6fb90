/*
 * Puts the model's questions on the screen as task dialogs and gives back the id of the chosen
 * button. Ask and AskQuestion build a TaskDialogSpec with SpecOf and run it through RunTaskDialog,
 * while AskButtons leaves the box to CMsgBoxDlg. All three first look for a QApplication; without
 * one they log the question and return the default answer, so a run without windows never waits
 * for a user. No state is kept between calls.
 */
#include "ui/shell/QtUserDialogs.h"

#include <QApplication>

#include "foundation/Diagnostics.h"
#include "ui/shell/MsgBoxDlg.h"
#include "ui/shell/TaskMessageBox.h"
#include "ui/shell/TessaryTaskDlg.h"

// Packs both choices into one word: the icon's bits from StyleBitsOf, and the button set in the
// low four bits. The mask keeps a button value from reaching the icon bits, so a value of 0x14
// would add only 0x04.
uint32_t CQtUserDialogs::StyleOf(DialogIcon icon, DialogButtons buttons)
{
    TaskIcon taskIcon = TaskIcon::None;
    switch (icon) {
    case DialogIcon::Information:
        taskIcon = TaskIcon::Information;
        break;
    case DialogIcon::Warning:
        taskIcon = TaskIcon::Warning;
        break;
    case DialogIcon::Error:
        taskIcon = TaskIcon::Error;
        break;
    case DialogIcon::Question:
        taskIcon = TaskIcon::Question;
        break;
    case DialogIcon::None:
        break;
    }
    return CTaskDialogStyle::StyleBitsOf(taskIcon) | (static_cast<uint32_t>(buttons) & 0x0F);
}

DialogAnswer CQtUserDialogs::Ask(const std::string& text, const std::string& caption, DialogIcon icon,
                                 DialogButtons buttons, DialogAnswer defaultAnswer)
{
    // The caller's default, not the box's, is what a run without windows answers.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "%s: %s (answered %d without asking)", caption.c_str(), text.c_str(),
                 static_cast<int>(defaultAnswer));
        return defaultAnswer;
    }
    // The default answer is not part of this spec; it counts only in the run without windows
    // above.
    const TaskDialogSpec spec = SpecOf(text, caption, icon, buttons);
    // The lambda builds the dialog itself, because the owner window is known only when
    // RunTaskDialog calls it. It may hold spec by reference, as spec lives until the answer is
    // back.
    const int32_t answer = RunTaskDialog(spec, [&spec](QWidget* owner) {
        CTessaryTaskDlg dialog(spec, owner);
        return dialog.DoModal();
    });
    // Nothing is translated here: the ids of the standard buttons have to be the numbers of
    // DialogAnswer.
    return static_cast<DialogAnswer>(answer);
}

int32_t CQtUserDialogs::AskButtons(const std::string& text, const std::vector<DialogButton>& buttons,
                                   int32_t defaultAnswer)
{
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication, which cannot show windows.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "%s (answered %d without asking)", text.c_str(), static_cast<int>(defaultAnswer));
        return defaultAnswer;
    }
    std::vector<TaskButton> taskButtons;
    taskButtons.reserve(buttons.size());
    for (const DialogButton& button : buttons)
        taskButtons.push_back({button.text, button.answer});
    return CMsgBoxDlg::Ask(text, taskButtons, defaultAnswer);
}

int32_t CQtUserDialogs::AskQuestion(const DialogQuestion& question)
{
    // Built before the test for windows, since the log line and the default answer are taken from
    // the spec.
    const TaskDialogSpec spec = SpecOf(question);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "%s: %s %s (answered %d without asking)", spec.title.c_str(),
                 question.instruction.c_str(), question.content.c_str(), static_cast<int>(spec.defaultId));
        return spec.defaultId;
    }
    return RunTaskDialog(spec, [&spec](QWidget* owner) {
        CTessaryTaskDlg dialog(spec, owner);
        return dialog.DoModal();
    });
}

TaskDialogSpec CQtUserDialogs::SpecOf(const DialogQuestion& question)
{
    // The icon and the title as a standard box has them; the buttons are the caller's.
    TaskDialogSpec spec = SpecOf(question.content, question.title, question.icon, DB_OK);
    // Whatever FromStyle made of the text, the caller's instruction and content replace it.
    spec.instruction = question.instruction;
    spec.content = question.content;
    // DB_OK above only filled the style's button part; its buttons must go before the caller's are
    // added, or the box would show them too.
    spec.buttons.clear();
    for (const DialogButton& button : question.buttons)
        spec.buttons.push_back({button.text, button.answer});
    spec.defaultId = question.defaultAnswer;
    return spec;
}

TaskDialogSpec CQtUserDialogs::SpecOf(const std::string& text, const std::string& caption, DialogIcon icon,
                                      DialogButtons buttons)
{
    return CTaskDialogStyle::FromStyle(caption.empty() ? nullptr : caption.c_str(), nullptr, text.c_str(),
                                       StyleOf(icon, buttons));
}

void CQtUserDialogs::Beep()
{
    // Without windows the beep is dropped silently. Otherwise app is the context object, so its
    // thread runs the call and the caller does not wait for it.
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return;
    // Queued: a model thread never touches the windows itself.
    QMetaObject::invokeMethod(app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}
