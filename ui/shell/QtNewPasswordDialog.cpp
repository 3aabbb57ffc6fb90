#include "ui/shell/QtNewPasswordDialog.h"

#include "ui/shell/DlgPasswordEntryDerived.h"

bool CQtNewPasswordDialog::AskNewPassword(QWidget* parent, int32_t level, std::string& text)
{
    CDlgPasswordEntryDerived dialog(parent, level);
    dialog.m_bConfirmMode = true;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.GetPassword();
    return true;
}
