#pragma once
// What the diagnostic-package dialog decides, apart from its window: Send asks
// about an empty description, hands the reporter its inputs and starts its run
// on a worker thread; a poll every 200 ms on the platform timer service follows
// the reporter's state into the status log until a final state, and while it
// runs Send, Cancel and closing are refused. The worker is joined before the
// reporter it runs is freed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/TimerService.h"
#include "settings/ExclusionItem.h"
#include "transfer/IErrorReporter.h"

// The dialog's window as the state drives it.
class IErrorReportingView {
public:
    virtual ~IErrorReportingView() = default;
    virtual std::string Description() = 0;
    virtual bool SendEverything() = 0;
    virtual void ClearLog() = 0;
    // At the end of the log; on a new line ("\r\n" first) when newLine.
    virtual void AppendLog(const std::string& text, bool newLine) = 0;
    virtual void SetSendText(const std::string& text) = 0;
    virtual void SetSendEnabled(bool enabled) = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;
    // The question about an empty description: true for Yes.
    virtual bool ConfirmEmptyDescription() = 0;
    // The worker thread could not start; the run goes on this thread.
    virtual void ShowThreadFailed() = 0;
    // After state 16: where the package was kept.
    virtual void ShowPackageKept(const std::string& path) = 0;
    // Cancel after a failure with the package there.
    virtual void ShowPackageLeft(const std::string& path) = 0;
    virtual void Close(bool accepted) = 0;
};

class ErrorReportingDlgState {
public:
    static constexpr uint32_t kHelpTopic = 54;
    static constexpr uint32_t kPollMs = 200;
    static constexpr int kPollsPerDot = 5;
    static constexpr uint32_t kCloseText = 692;

    struct Hooks {
        // The profile's error-report exclusions.
        std::function<std::vector<ExclusionItem>()> exclusions;
        // The diagnostics start a new log file, so the current one is complete on disk.
        std::function<void()> startNewLogFile;
        // Runs a poll on the window's thread (the timer calls from its own).
        std::function<void(std::function<void()>)> post;
    };

    ErrorReportingDlgState(std::unique_ptr<IErrorReporter> reporter, IErrorReportingView& view, Hooks hooks);
    ~ErrorReportingDlgState();
    ErrorReportingDlgState(const ErrorReportingDlgState&) = delete;
    ErrorReportingDlgState& operator=(const ErrorReportingDlgState&) = delete;

    // The dialog opens: the button's text and the first log line.
    void Show();
    void Send();
    void Cancel();
    // Whether the window may close now (not while the package is on its way).
    bool MayClose() const { return !m_running; }
    bool IsRunning() const { return m_running; }
    bool IsDone() const { return m_done; }

    // The language text of a reporter state; state 2 with the progress.
    static std::string StateText(uint32_t state, float progress);
    // A language text with its one "%f"-style conversion (precision allowed)
    // filled with the value and "%%" made "%". The text is no format string of
    // its own: with any other conversion it stays as it is, the value after it.
    static std::string FormatProgress(const std::string& text, float progress);

private:
    void SchedulePoll();
    void Poll();
    void EndRun(uint32_t state);
    void JoinWorker();

    // The worker runs the reporter, so it is declared after it: it is joined
    // (in the destructor) before the reporter goes.
    std::unique_ptr<IErrorReporter> m_reporter;
    IErrorReportingView& m_view;
    Hooks m_hooks;
    std::thread m_worker;
    bool m_running = false;
    bool m_done = false;
    std::optional<uint32_t> m_lastShown;
    int m_unchangedPolls = 0;
    platform::TimerId m_pollTimer = 0;
    // Lets a poll that was posted before the state went find it gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
