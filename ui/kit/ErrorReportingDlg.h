#pragma once
// The diagnostic-package dialog: the user describes the problem, may ask to
// send everything, and presses Send; the status log follows the error reporter
// building and sending the package. ErrorReportingDlgState decides; this window
// adapts its controls and the message boxes.
#include <QDialog>

#include <memory>

#include "transfer/IErrorReporter.h"
#include "ui/kit/ErrorReportingDlgState.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class CErrorReportingDlg : public QDialog, private IErrorReportingView {
public:
    // Without a reporter, the error reporter over the user's repository and the
    // service settings of the user profile.
    explicit CErrorReportingDlg(QWidget* parent = nullptr, std::unique_ptr<IErrorReporter> reporter = nullptr);
    ~CErrorReportingDlg() override;

    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    QCheckBox* SendEverythingCheck() const { return m_everything; }
    QPlainTextEdit* StatusLog() const { return m_log; }
    QPushButton* SendButton() const { return m_send; }
    QPushButton* CancelButton() const { return m_cancel; }
    const ErrorReportingDlgState& State() const { return *m_state; }

    // The reporter the program uses.
    static std::unique_ptr<IErrorReporter> MakeReporter();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::string Description() override;
    bool SendEverything() override;
    void ClearLog() override;
    void AppendLog(const std::string& text, bool newLine) override;
    void SetSendText(const std::string& text) override;
    void SetSendEnabled(bool enabled) override;
    void SetCancelEnabled(bool enabled) override;
    bool ConfirmEmptyDescription() override;
    void ShowThreadFailed() override;
    void ShowPackageKept(const std::string& path) override;
    void ShowPackageLeft(const std::string& path) override;
    void Close(bool accepted) override;

    QPlainTextEdit* m_description = nullptr;
    QCheckBox* m_everything = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
    std::unique_ptr<ErrorReportingDlgState> m_state;
};
