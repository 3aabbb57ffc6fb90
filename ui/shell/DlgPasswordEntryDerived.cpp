/*
 * Replaces the base's two judgements: a new password needs a non-empty text form, and the function
 * handed in judges an entered one.
 */
#include "ui/shell/DlgPasswordEntryDerived.h"

CDlgPasswordEntryDerived::CDlgPasswordEntryDerived(QWidget* parent, int32_t level, PasswordCheck check)
    : CDlgPasswordEntry(parent, level), m_Check(std::move(check))
{
}

bool CDlgPasswordEntryDerived::AcceptNewPassword(const std::string& text)
{
    return !text.empty();
}

PasswordAnswer CDlgPasswordEntryDerived::CheckEnteredPassword(const std::string& text)
{
    return m_Check ? m_Check(text) : PasswordAnswer::Wrong;
}
