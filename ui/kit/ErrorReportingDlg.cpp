/*
 * Forms the window of the diagnostic package and leaves the decisions to ErrorReportingDlgState.
 * Buttons, Esc and closing are passed to the state, which works on the controls and message boxes
 * through the private IErrorReportingView methods. Polls from the timer's thread are queued to the
 * window's own thread. The state is created after the controls and destroyed before them, because
 * it holds a reference to this view.
 */
#include "ui/kit/ErrorReportingDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "foundation/Lang.h"
#include "settings/UserProfile.h"
#include "transfer/ErrorReporter.h"
#include "ui/kit/AppMainWindow.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr uint32_t kBoxTitle = 1335;

} // namespace

std::unique_ptr<IErrorReporter> CErrorReportingDlg::MakeReporter()
{
    CUserProfile& profile = GetUserProfile();
    return std::make_unique<CErrorReporter>(profile.GetRepositoryPath(""), ErrorReportService::FromProfile(profile),
                                            profile.GetString("Error reporting user email", ""));
}

CErrorReportingDlg::CErrorReportingDlg(QWidget* parent, std::unique_ptr<IErrorReporter> reporter) : QDialog(parent)
{
    setWindowTitle("Diagnostic package");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Error description (will be sent in email body):", this));
    m_description = new QPlainTextEdit(this);
    m_description->setMinimumSize(440, 150);
    layout->addWidget(m_description);
    m_everything = new QCheckBox("Send everything", this);
    layout->addWidget(m_everything);
    layout->addWidget(new QLabel("Status:", this));
    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setMinimumHeight(90);
    layout->addWidget(m_log);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_send = new QPushButton("OK", this);
    m_send->setDefault(true);
    m_cancel = new QPushButton("Cancel", this);
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    ErrorReportingDlgState::Hooks hooks;
    // Reads the profile when the hook is called, not when the dialog is built.
    hooks.exclusions = [] {
        std::vector<ExclusionItem> items;
        GetUserProfile().GetErrorReportExclusions(items);
        return items;
    };
    // The diagnostics keep no log file of their own to start afresh: the
    // package takes the files as they lie.
    // The timer calls from its own thread; a poll posted to a dialog that has
    // gone is dropped with it.
    hooks.post = [this](std::function<void()> poll) {
        // Queued, so the timer's thread goes on at once and does not wait for the poll to run.
        QMetaObject::invokeMethod(this, std::move(poll), Qt::QueuedConnection);
    };
    m_state = std::make_unique<ErrorReportingDlgState>(reporter ? std::move(reporter) : MakeReporter(),
                                                       static_cast<IErrorReportingView&>(*this), std::move(hooks));
    connect(m_send, &QPushButton::clicked, this, [this] { m_state->Send(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_state->Cancel(); });
    // Comes last, when the controls, the state and the connections are all in place.
    m_state->Show();
}

// The state goes first: it joins the worker before the reporter and the
// controls it writes to are gone.
CErrorReportingDlg::~CErrorReportingDlg() { m_state.reset(); }

void CErrorReportingDlg::reject()
{
    // Esc and the title bar's close button are Cancel, and wait as it does.
    m_state->Cancel();
}

void CErrorReportingDlg::keyPressEvent(QKeyEvent* event)
{
    // F1 is accepted here so that it does not travel on to a parent widget.
    if (event->key() == Qt::Key_F1) {
        GetAppMainWindow().ShowHelpTopic(ErrorReportingDlgState::kHelpTopic);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CErrorReportingDlg::closeEvent(QCloseEvent* event)
{
    // An ignored event keeps the window open. Otherwise QDialog::closeEvent calls the virtual
    // reject on a visible dialog, so a permitted close still goes through the state's Cancel.
    if (!m_state->MayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

std::string CErrorReportingDlg::Description() { return m_description->toPlainText().toStdString(); }

bool CErrorReportingDlg::SendEverything() { return m_everything->isChecked(); }

void CErrorReportingDlg::ClearLog() { m_log->clear(); }

// The line break goes before the text, not after it, so a later call without newLine continues the
// last line: "Sending" followed by " done" reads "Sending done".
void CErrorReportingDlg::AppendLog(const std::string& text, bool newLine)
{
    // The user can click or select in the read-only log, so the cursor is first moved to the end;
    // inserting at a selection would replace it.
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(Q(newLine ? "\n" + text : text));
    // textCursor returned a copy, so it has to be set back before the log can scroll to it.
    m_log->setTextCursor(cursor);
    m_log->ensureCursorVisible();
}

void CErrorReportingDlg::SetSendText(const std::string& text) { m_send->setText(Q(text)); }

void CErrorReportingDlg::SetSendEnabled(bool enabled) { m_send->setEnabled(enabled); }

void CErrorReportingDlg::SetCancelEnabled(bool enabled) { m_cancel->setEnabled(enabled); }

bool CErrorReportingDlg::ConfirmEmptyDescription()
{
    QMessageBox box(QMessageBox::Question, Q(GetLang().GetText(kBoxTitle)), Q(GetLang().GetText(695)),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(Q(GetLang().GetText(696)));
    // Any answer but Yes, Esc included, counts as no. While the box is open its event loop runs
    // on, so queued polls are still delivered.
    return box.exec() == QMessageBox::Yes;
}

void CErrorReportingDlg::ShowThreadFailed()
{
    QMessageBox box(QMessageBox::Information, Q(GetLang().GetText(kBoxTitle)), Q(GetLang().GetText(697)),
                    QMessageBox::Ok, this);
    box.exec();
}

void CErrorReportingDlg::ShowPackageKept(const std::string& path)
{
    QMessageBox box(QMessageBox::Warning, Q(GetLang().GetText(kBoxTitle)), Q(GetLang().GetText(699)),
                    QMessageBox::Ok, this);
    // The path ends the sentence here, while ShowPackageLeft puts it before its text; translations
    // have to fit that order.
    box.setInformativeText(Q(GetLang().GetText(698) + path));
    box.exec();
}

void CErrorReportingDlg::ShowPackageLeft(const std::string& path)
{
    QMessageBox box(QMessageBox::Warning, Q(GetLang().GetText(kBoxTitle)), Q(GetLang().GetText(694)),
                    QMessageBox::Ok, this);
    box.setInformativeText(Q(path + "\n\n" + GetLang().GetText(693)));
    box.exec();
}

void CErrorReportingDlg::Close(bool accepted)
{
    // The base class is named on purpose: a plain reject() would call the override, which asks the
    // state to cancel instead of closing the window.
    if (accepted)
        QDialog::accept();
    else
        QDialog::reject();
}
