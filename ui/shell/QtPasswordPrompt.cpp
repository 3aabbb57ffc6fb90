#include "ui/shell/QtPasswordPrompt.h"

#include <QApplication>

#include "foundation/Diagnostics.h"
#include "ui/shell/DlgPasswordEntryDerived.h"
#include "ui/shell/TaskMessageBox.h"

bool CQtPasswordPrompt::AskPassword(int32_t level, const PasswordCheck& check)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "No window to ask the password of access level %d in: not granted",
                 static_cast<int>(level));
        return false;
    }
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr)
        parent = GetTaskDialogOwner();
    CDlgPasswordEntryDerived dialog(parent, level, check);
    dialog.m_bConfirmMode = false;
    return dialog.exec() == QDialog::Accepted;
}
