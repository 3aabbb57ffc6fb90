#pragma once
// The main frame's periodic work without the window system: what each frame
// timer does when it fires, and which timers it starts again. The frame's
// timers call ProcessTimer on the main thread; the model, the progress record,
// the clock of the last user input and the user modes are injected.
#include <cstdint>
#include <string>
#include <vector>

class IFrameTimerControl;
class IFramePanes;
class IUserModes;

// What the timers ask of the model and of the process-wide progress record.
class IFrameTimerModel {
public:
    virtual ~IFrameTimerModel() = default;
    // Blinking: whether the node is still registered and still has a pending state.
    virtual bool IsAliveAndPending(const void* node) = 0;
    virtual bool IsDaylightSavingActive() = 0;
    // The frame's time-change handling.
    virtual void OnTimeChange() = 0;
    virtual bool ReEnumerateAdapters() = 0;
    // The pump's delivery: true while codes are still pending afterwards. From
    // the start of a delivery on, new codes wake the pump (WakePump).
    virtual bool DispatchPendingNotifications() = 0;
    // The cache copy's auto-save: whether a cache-file manager exists and the option is on.
    virtual bool CanAutoSaveCacheCopy() = 0;
    virtual void SaveCacheBackupCopy(const std::string& suffix) = 0;
    virtual std::string Text(uint32_t id) = 0;

    // The progress record.
    virtual bool IsProgressRunning() = 0; // neither idle nor finished
    virtual bool TakeProgressAdvanced() = 0; // takes and clears the flag
    virtual uint32_t ProgressType() = 0;
    virtual uint32_t ProgressValue() = 0;
    virtual uint32_t ProgressLimit() = 0;
    virtual uint32_t ProgressInterval() = 0;
    virtual uint32_t RetryCount() = 0;
    virtual void SetRetryCount(uint32_t count) = 0;
    virtual void CopyProgressToFrameRecord() = 0;
    // Sets the progress finished, lets the status bar show it and resets it.
    virtual void EndProgress() = 0;
    virtual void ServiceProgressInfo() = 0;

    // The application root's side of a stalled progress.
    virtual bool HasAppRoot() = 0;
    virtual void RetryCachingFailures() = 0;
    virtual void ReportCachingFailures() = 0;
    // Caching option bit 0x2 off and the local node's discovery bit 14 off.
    virtual void EndCachingFlags() = 0;
    virtual uint32_t RoutersFound() = 0;
    virtual void ClearOptionBits(uint32_t mask) = 0;
    virtual void NotifyUser(uint32_t type, const std::string& text) = 0;
};

// The tick of the last keyboard or mouse input.
class ILastInputClock {
public:
    virtual ~ILastInputClock() = default;
    virtual uint32_t LastInputTick() = 0;
};

class CFrameTimerWork {
public:
    enum TimerId : uint32_t {
        kBlinkTimer = 1000,
        kDaylightTimer = 1001,
        kAccessTimeoutTimer = 1002,
        kProgressTimer = 1003,
        kAdapterTimer = 1004,
        kInputCheckTimer = 1006,
        kPumpTimer = 1007,
        kAutoSaveTimer = 1008,
    };
    static constexpr uint32_t kBlinkMs = 1000;
    static constexpr uint32_t kDaylightMs = 60000;
    static constexpr uint32_t kAdapterMs = 60000;
    static constexpr uint32_t kInputCheckMs = 15000;
    static constexpr uint32_t kPumpMs = 10;
    static constexpr uint32_t kAutoSaveMs = 300000;
    static constexpr uint32_t kMaxCachingRetries = 10;
    // Language texts of the watchdog.
    static constexpr uint32_t kFailureFormatText = 1492;
    static constexpr uint32_t kNoRouterText = 1493;
    static constexpr uint32_t kCachingType = 1494;
    static constexpr uint32_t kDiscoveryType = 1496;
    static constexpr uint32_t kSyncType = 2968;
    static constexpr uint32_t kFailureNotification = 10;

    CFrameTimerWork(IFrameTimerModel& model, IFrameTimerControl& timers, IUserModes& userModes,
                    ILastInputClock& input, IFramePanes& panes)
        : m_Model(model), m_Timers(timers), m_UserModes(userModes), m_Input(input), m_Panes(panes)
    {
    }

    // The timers that run from the end of the frame's creation.
    void StartFrameTimers(bool normalMode);
    // During the frame's creation in the normal mode: the adapter re-scan
    // starts, and the adapters are enumerated at once, before the start-up
    // open looks up the interface the profile names.
    void StartAdapterRescan();
    bool StartFrameTimer(uint32_t id, uint32_t milliseconds);
    void ProcessTimer(uint32_t id);
    // The pump and the blinking sleep while they have nothing to do; new
    // pending codes start the pump again, and a node that joins the blinking
    // list the blinking.
    void WakePump();
    bool IsPumpRunning() const { return m_bPumpRunning; }
    bool IsBlinkRunning() const { return m_bBlinkRunning; }

    // The access-level time-out (minutes; 0 off) and the level it falls back to.
    void SetAccessLevelTimeout(uint32_t minutes, uint32_t fallbackLevel);
    void StartAccessLevelTimeout();

    void SetDaylightSavingFlag(bool on) { m_bDaylightSaving = on; }
    bool GetDaylightSavingFlag() const { return m_bDaylightSaving; }
    bool GetBlinkPhase() const { return m_bBlinkPhase; }
    // A tree's item of a parent with a pending state joins the list once.
    void AddBlinkingNode(const void* node);
    const std::vector<const void*>& GetBlinkingNodes() const { return m_BlinkingNodes; }

    // The failure text of a stalled progress: the format's "%s" gets the
    // type's text and its two "%u" the items done and the total, in that
    // order; any other "%" stays as it is, so the language file cannot make it
    // read arguments that are not there.
    static std::string FillFailureText(const std::string& format, const std::string& typeText, uint32_t done,
                                       uint32_t total);

private:
    void Blink();
    void ReEnumerateAdapters();
    void AccessLevelTimeout();
    void InputCheck();
    void ProgressWatchdog();
    void ProgressStalled();
    void Pump();

    IFrameTimerModel& m_Model;
    IFrameTimerControl& m_Timers;
    IUserModes& m_UserModes;
    ILastInputClock& m_Input;
    IFramePanes& m_Panes;
    bool m_bBlinkPhase = false;
    bool m_bPumpRunning = false;
    bool m_bBlinkRunning = false;
    bool m_bDaylightSaving = false;
    std::vector<const void*> m_BlinkingNodes;
    uint32_t m_TimeoutMinutes = 0;
    uint32_t m_FallbackLevel = 0;
    uint32_t m_LastInputTick = 0;
};
