#pragma once
// The frame's status bar: the indicator panes by id, and the progress bar
// in pane 162, driven by the progress record.
#include <QPointer>
#include <QProgressBar>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ui/shell/StatusBarIndicators.h"

class CProgressInfo;
class QLabel;
class QStatusBar;

class CStatusBarPanes {
public:
    explicit CStatusBarPanes(QStatusBar& bar);

    // Sets the text of the pane with that id; a missing pane is reported and
    // the text dropped.
    void SetPaneText(int paneId, const std::string& text);
    std::string PaneText(int paneId) const;

    void AddProgressToStatusBarPane(const std::string& caption);
    // Also resets the shared progress record.
    void RemoveProgressFromStatusBar(CProgressInfo& record);
    void SetProgressPos(int position);
    void SetProgressRange(int n);
    void StepProgress();
    QProgressBar* ProgressBar() const { return m_Bar.data(); }

    // Shows the record's current state. The watchdog callbacks are the
    // frame's timer 1003.
    struct Watchdog {
        std::function<void()> start;
        std::function<void()> stop;
    };
    void ServiceProgressInfo(CProgressInfo& record, bool ctrlAndShift, uint32_t userMode, const Watchdog& watchdog);
    void UpdateModeIndicators(const StatusBarIndicators::ModeTexts& texts);

    // How long the finished bar stays at its limit; tests make it instant.
    void SetFinishPause(std::function<void()> pause) { m_FinishPause = std::move(pause); }

private:
    QStatusBar& m_StatusBar;
    std::map<int, QLabel*> m_Panes;
    QWidget* m_BarSlot = nullptr;
    QPointer<QProgressBar> m_Bar;
    std::function<void()> m_FinishPause;
};
