#pragma once
// Questions and warnings that the model puts to the user. The windows install
// their implementation, which shows the dialog on the main thread and waits for
// the answer; without one (runs without windows, tests) the default answer is
// taken at once and the text is logged, so a model thread never blocks on a
// dialog nobody can see.
#include <cstdint>
#include <string>
#include <vector>

enum class DialogIcon { None, Information, Warning, Error, Question };

// Button sets and answers keep the values the dialogs have always used.
enum DialogButtons : uint32_t { DB_OK = 0, DB_OKCancel = 1, DB_YesNoCancel = 3, DB_YesNo = 4 };
enum DialogAnswer : int32_t { DA_OK = 1, DA_Cancel = 2, DA_Yes = 6, DA_No = 7 };

// One button of a question with the caller's own buttons: its text and the
// answer it gives.
struct DialogButton {
    std::string text;
    int32_t answer = 0;
    bool operator==(const DialogButton&) const = default;
};

// A question of AskQuestion.
struct DialogQuestion {
    std::string title;
    std::string instruction;
    std::string content;
    DialogIcon icon = DialogIcon::None;
    std::vector<DialogButton> buttons;
    int32_t defaultAnswer = 0;
};

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    // Shows text with caption and waits for the user's answer; defaultAnswer is
    // what a dialog that cannot be shown answers.
    virtual DialogAnswer Ask(const std::string& text, const std::string& caption, DialogIcon icon,
                             DialogButtons buttons, DialogAnswer defaultAnswer) = 0;
    // Shows text as a warning with the caller's buttons, in their order, and
    // waits for the pressed button's answer; defaultAnswer is what a dialog
    // that cannot be shown, or is closed without a button, answers.
    virtual int32_t AskButtons(const std::string& /*text*/, const std::vector<DialogButton>& /*buttons*/,
                               int32_t defaultAnswer)
    {
        return defaultAnswer;
    }
    // A question with a title, an instruction above its text, an icon and
    // the caller's buttons, in their order; the default answer's button is
    // preselected, and it is what a dialog that cannot be shown, or is
    // closed without a button, answers. Without windows of their own the
    // answers put the instruction and the text to AskButtons.
    virtual int32_t AskQuestion(const DialogQuestion& question)
    {
        const std::string text = question.instruction.empty() ? question.content
                                 : question.content.empty()   ? question.instruction
                                                              : question.instruction + "\n" + question.content;
        return AskButtons(text, question.buttons, question.defaultAnswer);
    }
    // The default system beep, sounded on the main thread without waiting;
    // nothing without windows.
    virtual void Beep() {}
};

// Installs the windows' implementation (null goes back to the default answers).
void SetUserDialogs(IUserDialogs* dialogs);
// The installed implementation, or the one that logs and takes the default answer.
// A model thread asks holding no lock of the model: the main thread may need
// one before it can show the dialog. A debug build reports a question that
// another thread asks under the global lock; the main thread may (the lock is
// recursive, and the paste and drop rules keep it across their questions).
IUserDialogs& GetUserDialogs();

// The default system beep: nothing waits for it, so any thread may ask for it
// under any lock.
void SoundDefaultBeep();

// A warning with an OK button.
inline void ShowWarning(const std::string& text, const std::string& caption)
{
    GetUserDialogs().Ask(text, caption, DialogIcon::Warning, DB_OK, DA_OK);
}
