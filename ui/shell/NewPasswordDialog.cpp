/*
 * Holds the one installed password dialog behind a setter and a getter, with a fallback that logs
 * and answers as if cancelled.
 */
#include "ui/shell/NewPasswordDialog.h"

#include "foundation/Diagnostics.h"
#include "foundation/InstalledService.h"

namespace {

class CNoNewPasswordDialog final : public INewPasswordDialog {
public:
    bool AskNewPassword(QWidget* /*parent*/, int32_t level, std::string& /*text*/) override
    {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "No password dialog: the new password of level %d not asked",
                 static_cast<int>(level));
        return false;
    }
};

// Must stay above g_Installed, which takes a reference to it when constructed.
CNoNewPasswordDialog g_NoNewPasswordDialog;
InstalledService<INewPasswordDialog> g_Installed{g_NoNewPasswordDialog};

} // namespace

void SetNewPasswordDialog(INewPasswordDialog* dialog)
{
    g_Installed.Set(dialog);
}

INewPasswordDialog& GetNewPasswordDialog()
{
    return g_Installed.Get();
}
