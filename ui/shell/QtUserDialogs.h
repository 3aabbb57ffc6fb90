#pragma once
// The windows' answer to the model's questions: each becomes a message box
// on the main thread (the asking thread waits for it); without windows the
// question takes its default answer at once. Installed with SetUserDialogs.
#include "foundation/UserDialogs.h"
#include "ui/shell/TaskDialogStyle.h"

class CQtUserDialogs final : public IUserDialogs {
public:
    DialogAnswer Ask(const std::string& text, const std::string& caption, DialogIcon icon, DialogButtons buttons,
                     DialogAnswer defaultAnswer) override;
    // A warning with the caller's buttons as command links (CMsgBoxDlg).
    int32_t AskButtons(const std::string& text, const std::vector<DialogButton>& buttons,
                       int32_t defaultAnswer) override;
    // A task dialog of its own title, instruction, text and icon, the
    // caller's buttons as command links.
    int32_t AskQuestion(const DialogQuestion& question) override;
    void Beep() override;

    // The message-box style of a question.
    static uint32_t StyleOf(DialogIcon icon, DialogButtons buttons);
    // The box that shows a question: an empty caption is the product name.
    static TaskDialogSpec SpecOf(const std::string& text, const std::string& caption, DialogIcon icon,
                                 DialogButtons buttons);
    static TaskDialogSpec SpecOf(const DialogQuestion& question);
};
