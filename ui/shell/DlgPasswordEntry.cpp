/*
 * Builds the password window and carries out what DlgPasswordEntryState decides. The constructor
 * lays out the widgets with placeholder texts; showEvent puts in the language texts and, the first
 * time, runs InitDialog, which sets up the mode and starts the lock key timer. OK arrives in
 * accept, which hands the typed texts and the two virtual judgements to OnOK and then applies the
 * outcome it returns. m_KeyState ties the timer to the hint line: it holds the key state the hint
 * last showed.
 */
#include "ui/shell/DlgPasswordEntry.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "foundation/Lang.h"
#include "ui/kit/DialogFrame.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/DlgPasswordEntryState.h"
#include "ui/shell/TaskMessageBox.h"
#include "ui/shell/XkbLockKeys.h"

namespace {

constexpr uint32_t kErrorIcon = 0x10;
constexpr uint32_t kWarningIcon = 0x30;

// One reader serves every dialog of the process. As a static inside a function it is constructed
// on first use, so it can be set or read at any time, even during static initialisation.
std::function<uint32_t()>& KeyStateReader()
{
    static std::function<uint32_t()> reader;
    return reader;
}

QString Text(uint32_t id)
{
    return QString::fromStdString(GetLang().GetText(id));
}

} // namespace

CDlgPasswordEntry::CDlgPasswordEntry(QWidget* parent, int32_t level)
    : QDialog(parent),
      m_nLevel(level),
      m_pPrompt(new QLabel(QStringLiteral("Static"), this)),
      m_pPasswordLabel(new QLabel(QStringLiteral("Enter Password"), this)),
      m_pPassword(new QLineEdit(this)),
      m_pConfirmationLabel(new QLabel(QStringLiteral("Confirm Password"), this)),
      m_pConfirmation(new QLineEdit(this)),
      m_pHint(new QLabel(this)),
      m_pOk(new QPushButton(QStringLiteral("OK"), this)),
      m_pCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_pTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Enter Password"));
    setModal(true);
    m_pPrompt->setObjectName(QStringLiteral("prompt"));
    m_pPrompt->setWordWrap(true);
    m_pPassword->setObjectName(QStringLiteral("password"));
    m_pConfirmation->setObjectName(QStringLiteral("confirmation"));
    m_pConfirmationLabel->setObjectName(QStringLiteral("confirmationLabel"));
    m_pHint->setObjectName(QStringLiteral("keyHint"));
    // The hint comes and goes with the lock keys: its line is kept free for it.
    m_pHint->setMinimumHeight(m_pHint->fontMetrics().height());
    // The edits count characters, while OnOK counts bytes: 31 plain letters fit the limit of 40
    // here but are refused at OK, with a message, for passing 30 bytes.
    for (QLineEdit* edit : {m_pPassword, m_pConfirmation}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(DlgPasswordEntryState::kMaxEditCharacters);
    }
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

    auto* buttons = new QDialogButtonBox(this);
    m_pOk->setDefault(true);
    buttons->addButton(m_pOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_pCancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPasswordEntry::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPasswordEntry::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_pPrompt, 0, 1, 1, 2);
    layout->addWidget(m_pPasswordLabel, 1, 1);
    layout->addWidget(m_pPassword, 1, 2);
    layout->addWidget(m_pConfirmationLabel, 2, 1);
    layout->addWidget(m_pConfirmation, 2, 2);
    layout->addWidget(m_pHint, 3, 1, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 3);

    connect(m_pTimer, &QTimer::timeout, this, &CDlgPasswordEntry::OnTimer);
}

void CDlgPasswordEntry::SetKeyStateReader(std::function<uint32_t()> reader)
{
    KeyStateReader() = std::move(reader);
}

uint32_t CDlgPasswordEntry::ReadKeyState()
{
    const std::function<uint32_t()>& reader = KeyStateReader();
    return reader ? reader() : ReadXkbLockKeys();
}

bool CDlgPasswordEntry::AcceptNewPassword(const std::string& /*text*/)
{
    return true;
}

PasswordAnswer CDlgPasswordEntry::CheckEnteredPassword(const std::string& text)
{
    // The text comes from OnOK in hex-encoded form, so m_strExpected must hold that same form, not
    // the password as typed.
    return text == m_strExpected ? PasswordAnswer::Right : PasswordAnswer::Wrong;
}

void CDlgPasswordEntry::showEvent(QShowEvent* event)
{
    setWindowTitle(Text(2566));
    m_pPasswordLabel->setText(Text(2567));
    m_pConfirmationLabel->setText(Text(2568));
    m_pOk->setText(Text(2569));
    m_pCancel->setText(Text(2570));
    // A dialog can be shown more than once, but its mode is laid out on the first show only.
    // Setting m_bConfirmMode later would leave the fields as they were, while accept would already
    // follow the new value.
    if (!m_bInitialised) {
        m_bInitialised = true;
        InitDialog();
    }
    // The texts are in: the box takes the size they need, so that the wrapped
    // prompt shows every line.
    CDialogFrame::FixToContent(*this);
    // Comes after the sizing: QDialog's handler positions a dialog that has not been moved, and it
    // uses the dialog's size for that.
    QDialog::showEvent(event);
}

void CDlgPasswordEntry::InitDialog()
{
    m_pConfirmationLabel->setVisible(m_bConfirmMode);
    m_pConfirmation->setVisible(m_bConfirmMode);
    // Text number 0 means there is no prompt for this level (entry mode with level 0 or below);
    // the label then keeps the constructor's text.
    if (const uint32_t prompt = DlgPasswordEntryState::PromptTextId(m_nLevel, m_bConfirmMode); prompt != 0)
        m_pPrompt->setText(Text(prompt));
    m_pPassword->setFocus();
    // Read once here, so that a lock key already on is shown at once. OnTimer redraws only on a
    // change from m_KeyState, and its first tick comes 200 ms later.
    m_KeyState = ReadKeyState();
    ShowKeyStateHint();
    m_pTimer->start(DlgPasswordEntryState::kKeyStatePeriodMs);
}

void CDlgPasswordEntry::ShowKeyStateHint()
{
    m_pHint->setText(QString::fromStdString(DlgPasswordEntryState::KeyStateHint(m_KeyState)));
}

void CDlgPasswordEntry::OnTimer()
{
    const uint32_t state = ReadKeyState();
    if (state == m_KeyState)
        return;
    m_KeyState = state;
    ShowKeyStateHint();
}

void CDlgPasswordEntry::keyPressEvent(QKeyEvent* event)
{
    // F1 ends here: the event stays accepted and does not travel on to the parent. Other keys go
    // to QDialog, which makes Escape reject and Enter press the default button.
    if (event->key() == Qt::Key_F1) {
        GetContextHelp().ShowContextHelp(DlgPasswordEntryState::kHelpTopic, nullptr);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgPasswordEntry::accept()
{
    // The lambdas call the virtual methods, so a derived class's judgement applies. OnOK uses one
    // of them at most, by mode. toStdString gives UTF-8, which is what the byte limit is measured
    // on.
    const PasswordEntryOutcome outcome = DlgPasswordEntryState::OnOK(
        m_bConfirmMode, m_pPassword->text().toStdString(), m_pConfirmation->text().toStdString(),
        [this](const std::string& text) { return AcceptNewPassword(text); },
        [this](const std::string& text) { return CheckEnteredPassword(text); });
    // The edits are emptied before the message is shown, and the focus is set after it, just
    // before the dialog closes or goes on.
    if (outcome.clearPassword)
        m_pPassword->clear();
    if (outcome.clearConfirmation)
        m_pConfirmation->clear();
    if (outcome.message) {
        const PasswordEntryMessage& message = *outcome.message;
        std::vector<std::string> content;
        for (uint32_t id : message.content)
            content.push_back(GetLang().GetText(id));
        // A message without content texts, such as the refusal of a new password, gives an empty
        // string here and is passed on as null.
        const std::string text = DlgPasswordEntryState::ContentText(content);
        const std::string& instruction = GetLang().GetText(message.instruction);
        ShowTaskMessageBox(GetLang().GetText(message.title).c_str(), instruction.c_str(),
                           text.empty() ? nullptr : text.c_str(), message.warning ? kWarningIcon : kErrorIcon);
    }
    if (outcome.focusPassword)
        m_pPassword->setFocus();
    switch (outcome.close) {
    case PasswordEntryClose::Ok:
        // Stored before closing, so that the opener finds it once exec() returns. Entry mode
        // leaves outcome.result empty.
        m_strResult = outcome.result;
        m_pTimer->stop();
        // The base is named explicitly: a plain accept() would come back into this method.
        QDialog::accept();
        break;
    case PasswordEntryClose::Cancel:
        m_pTimer->stop();
        QDialog::reject();
        break;
    case PasswordEntryClose::StayOpen:
        break;
    }
}
