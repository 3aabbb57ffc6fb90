#pragma once
// The question for a level's new password (entered twice) that a password
// item of the options asks once its level is granted. The password dialogs
// install theirs; until they do, nothing is asked and no password changes.
#include <cstdint>
#include <string>

class QWidget;

class INewPasswordDialog {
public:
    virtual ~INewPasswordDialog() = default;
    // Modal over parent: true with the new password in the password store's
    // text form (as SetAccessLevelPassword takes it); false when cancelled.
    virtual bool AskNewPassword(QWidget* parent, int32_t level, std::string& text) = 0;
};

// Installs the dialog (null goes back to the one that asks nothing).
void SetNewPasswordDialog(INewPasswordDialog* dialog);
INewPasswordDialog& GetNewPasswordDialog();
