/*
 * Turns a text and a list of buttons into a task dialog, either built directly or asked through
 * RunTaskDialog.
 */
#include "ui/shell/MsgBoxDlg.h"

#include "ui/shell/TaskMessageBox.h"

CMsgBoxDlg::CMsgBoxDlg(const std::string& content, const std::vector<TaskButton>& buttons, int32_t defaultId,
                       QWidget* owner)
    : CTessaryTaskDlg(CTaskDialogStyle::FromCustomButtons(content, buttons, defaultId), owner, false)
{
}

int32_t CMsgBoxDlg::Ask(const std::string& content, const std::vector<TaskButton>& buttons, int32_t defaultId)
{
    const TaskDialogSpec spec = CTaskDialogStyle::FromCustomButtons(content, buttons, defaultId);
    // The lambda captures by reference, so it must run before Ask returns.
    return RunTaskDialog(spec, [&](QWidget* owner) {
        CMsgBoxDlg dialog(content, buttons, defaultId, owner);
        return dialog.DoModal();
    });
}
