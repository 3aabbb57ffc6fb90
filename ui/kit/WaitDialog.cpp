#include "ui/kit/WaitDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include "foundation/Diagnostics.h"
#include "ui/kit/AppMainWindow.h"

CWaitDialog::CWaitDialog(int32_t* keepRunning, std::optional<std::string> title, std::optional<std::string> message,
                         bool showCancel)
    : QDialog(nullptr), m_state(keepRunning, std::move(title), std::move(message), showCancel)
{
}

CWaitDialog::~CWaitDialog() { CloseWindow(); }

void CWaitDialog::Create()
{
    if (m_state.WindowExists())
        return;
    try {
        auto* layout = new QVBoxLayout(this);
        m_message = new QLabel(this);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        m_progress = new QProgressBar(this);
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(m_message);
        layout->addWidget(m_progress);
        layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
        connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

        setWindowTitle(QString::fromStdString(m_state.Caption()));
        m_message->setText(QString::fromStdString(m_state.Message()));
        m_cancel->setVisible(m_state.ShowCancel());
    } catch (const std::exception&) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "CWaitDialog::OnInitDialog - Exception");
    }
    setModal(false);
    m_state.SetWindowExists(true);
    show();
}

void CWaitDialog::SetProgress(unsigned percent)
{
    if (!m_state.WindowExists() || m_progress == nullptr)
        return;
    m_progress->setValue(WaitDialogState::BarValue(percent));
    // Only what is pending now: the caller's loop goes on right after.
    QCoreApplication::processEvents();
}

void CWaitDialog::CloseWindow()
{
    if (!m_state.WindowExists())
        return;
    m_state.SetWindowExists(false);
    GetAppMainWindow().EnableMainWindow();
    hide();
    // The window goes with its controls, so that a later Create builds a fresh
    // one instead of a second set beside the first. The controls go once the
    // events are handled: Cancel's own click may still be running.
    delete layout();
    QWidget* controls[] = {m_message, m_progress, m_cancel};
    for (QWidget* control : controls) {
        if (control != nullptr) {
            control->hide();
            control->deleteLater();
        }
    }
    m_message = nullptr;
    m_progress = nullptr;
    m_cancel = nullptr;
}

void CWaitDialog::OnCancel()
{
    m_state.Cancel();
    CloseWindow();
}
