#pragma once
// The password dialog of this program. In entry mode the store judges the
// typed password (the access check hands its judgement in); in confirm mode
// an empty new password is refused, and GetPassword gives the new one after OK.
//     CDlgPasswordEntryDerived dialog(parent, level);
//     dialog.m_bConfirmMode = true;
//     if (dialog.exec() == QDialog::Accepted) newText = dialog.GetPassword();
#include "ui/shell/DlgPasswordEntry.h"

class CDlgPasswordEntryDerived : public CDlgPasswordEntry {
    Q_OBJECT
public:
    // check: the store's judgement of an entered password (entry mode); without
    // one every password counts as wrong.
    CDlgPasswordEntryDerived(QWidget* parent, int32_t level, PasswordCheck check = {});

    const std::string& GetPassword() const { return m_strResult; }

protected:
    bool AcceptNewPassword(const std::string& text) override;
    PasswordAnswer CheckEnteredPassword(const std::string& text) override;

private:
    PasswordCheck m_Check;
};
