#pragma once
// The frame timers' work on the program's own model and process-wide records.
#include <functional>

#include "settings/ProgressInfo.h"
#include "ui/shell/FrameTimerWork.h"

class CSystemTimerModel final : public IFrameTimerModel {
public:
    bool IsAliveAndPending(const void* node) override;
    bool IsDaylightSavingActive() override;
    void OnTimeChange() override
    {
        if (m_TimeChange)
            m_TimeChange();
    }
    // The frame's time-change handling, once there is a frame.
    void SetTimeChangeHandler(std::function<void()> handler) { m_TimeChange = std::move(handler); }
    bool ReEnumerateAdapters() override;
    bool DispatchPendingNotifications() override;
    bool CanAutoSaveCacheCopy() override { return m_CanAutoSave && m_CanAutoSave(); }
    void SaveCacheBackupCopy(const std::string& suffix) override;
    // The frame's cache-file manager, once there is a frame.
    void SetCacheCopy(std::function<bool()> canAutoSave, std::function<void(const std::string&)> save)
    {
        m_CanAutoSave = std::move(canAutoSave);
        m_SaveCopy = std::move(save);
    }
    std::string Text(uint32_t id) override;
    bool IsProgressRunning() override;
    bool TakeProgressAdvanced() override;
    uint32_t ProgressType() override;
    uint32_t ProgressValue() override;
    uint32_t ProgressLimit() override;
    uint32_t ProgressInterval() override;
    uint32_t RetryCount() override;
    void SetRetryCount(uint32_t count) override;
    void CopyProgressToFrameRecord() override;
    void EndProgress() override;
    void ServiceProgressInfo() override
    {
        if (m_ServiceProgress)
            m_ServiceProgress();
    }
    // The status bar that shows the progress, once the window has one.
    void SetProgressService(std::function<void()> service) { m_ServiceProgress = std::move(service); }
    bool HasAppRoot() override;
    void RetryCachingFailures() override;
    void ReportCachingFailures() override;
    void EndCachingFlags() override;
    uint32_t RoutersFound() override;
    void ClearOptionBits(uint32_t mask) override;
    void NotifyUser(uint32_t type, const std::string& text) override;

    // The frame's copy of the progress record, as the watchdog last saw it.
    const ProgressSnapshot& FrameRecord() const { return m_FrameRecord; }

private:
    std::function<void()> m_ServiceProgress;
    std::function<void()> m_TimeChange;
    std::function<bool()> m_CanAutoSave;
    std::function<void(const std::string&)> m_SaveCopy;
    ProgressSnapshot m_FrameRecord;
};
