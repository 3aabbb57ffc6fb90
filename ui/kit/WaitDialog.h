#pragma once
// A modeless wait window for a long loop on the main thread: a message, a
// progress bar and, when asked for, a Cancel button that clears the caller's
// keep-running flag. The caller's loop calls SetProgress, which also lets the
// window handle its pending events, so Cancel stays responsive.
#include <QDialog>

#include <optional>
#include <string>

#include "foundation/Observer.h"
#include "ui/kit/WaitDialogState.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CWaitDialog : public QDialog, public CObserver {
public:
    CWaitDialog(int32_t* keepRunning, std::optional<std::string> title = std::nullopt,
                std::optional<std::string> message = std::nullopt, bool showCancel = false);
    ~CWaitDialog() override;

    // Builds the window (no parent) and shows it.
    void Create();
    // Sets the bar (above 100 is full) and handles pending events; nothing once the window is gone.
    void SetProgress(unsigned percent);
    bool IsCancelled() const { return m_state.IsCancelled(); }
    // Enables the main window again and takes the window and its controls down;
    // nothing once it is gone. Create may build it again.
    void CloseWindow();
    bool WindowExists() const { return m_state.WindowExists(); }

    // The window's parts, for the tests and for callers that restyle them; null while there is no window.
    QLabel* MessageLabel() const { return m_message; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The wait window takes no notifications of its own.
    void ObserverNotify(uint32_t, uint32_t, void*) override {}
    void OnLanguageChange() override {}

protected:
    // Escape and closing the window count as Cancel, as the Cancel button's command does.
    void reject() override { OnCancel(); }

private:
    void OnCancel();

    WaitDialogState m_state;
    QLabel* m_message = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
};
