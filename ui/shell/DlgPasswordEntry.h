#pragma once
// The small modal dialog in which the user types a password: in entry mode
// the current password of one level (OK closes only when it is right), in
// confirm mode a new password twice. Its decisions are DlgPasswordEntryState's.
// The opener sets m_bConfirmMode before exec(). Only CDlgPasswordEntryDerived,
// which checks against the password store, is opened in this program.
#include <cstdint>
#include <functional>
#include <string>

#include <QDialog>

#include "ui/shell/PasswordPrompt.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class CDlgPasswordEntry : public QDialog {
    Q_OBJECT
public:
    CDlgPasswordEntry(QWidget* parent, int32_t level);

    int32_t m_nLevel;
    bool m_bConfirmMode = false;

    // The text form the base's entry mode takes as right.
    void SetExpectedPassword(const std::string& text) { m_strExpected = text; }

    // Num Lock (bit 0) and Caps Lock (bit 1): by default from XKB on Qt's X11
    // display, 0 without one. Tests put their own reader in (null: the default).
    static void SetKeyStateReader(std::function<uint32_t()> reader);
    static uint32_t ReadKeyState();

protected:
    // Whether a new password (text form) is taken: the base takes every one.
    virtual bool AcceptNewPassword(const std::string& text);
    // Whether an entered password (text form) is right: the base compares it
    // with the expected one.
    virtual PasswordAnswer CheckEnteredPassword(const std::string& text);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void accept() override;

    // Confirm mode, after OK: the new password's text form.
    std::string m_strResult;

private:
    void InitDialog();
    void ShowKeyStateHint();
    void OnTimer();

    QLabel* m_pPrompt;
    QLabel* m_pPasswordLabel;
    QLineEdit* m_pPassword;
    QLabel* m_pConfirmationLabel;
    QLineEdit* m_pConfirmation;
    QLabel* m_pHint;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    QTimer* m_pTimer;
    std::string m_strExpected;
    uint32_t m_KeyState = 0;
    bool m_bInitialised = false;
};
