/*
 * Runs the frame's periodic work: ProcessTimer takes a timer's id and calls the handler for it.
 * The timers repeat, so a handler with nothing left to do stops its own, as the blinking and the
 * pump do. Their running flags must match the timers, because AddBlinkingNode and WakePump start a
 * timer only when its flag is off. The access time-out works as a pair: InputCheck pushes
 * AccessLevelTimeout away for as long as the user is active.
 */
#include "ui/shell/FrameTimerWork.h"

#include <algorithm>

#include "foundation/Diagnostics.h"
#include "ui/shell/FrameTimerControl.h"
#include "ui/shell/ShellInterfaces.h"
#include "ui/trees/TreeDisplayState.h"

void CFrameTimerWork::StartFrameTimers(bool normalMode)
{
    // The flags take the result of the start, so after a failure the next AddBlinkingNode or
    // WakePump tries again.
    m_bBlinkRunning = StartFrameTimer(kBlinkTimer, kBlinkMs);
    StartFrameTimer(kDaylightTimer, kDaylightMs);
    m_bPumpRunning = StartFrameTimer(kPumpTimer, kPumpMs);
    if (normalMode)
        StartFrameTimer(kAdapterTimer, kAdapterMs);
}

void CFrameTimerWork::StartAdapterRescan()
{
    StartFrameTimer(kAdapterTimer, kAdapterMs);
    ReEnumerateAdapters();
}

bool CFrameTimerWork::StartFrameTimer(uint32_t id, uint32_t milliseconds)
{
    if (m_Timers.Start(id, milliseconds))
        return true;
    ReportAssert("CTMainFrame", 1549);
    return false;
}

void CFrameTimerWork::SetAccessLevelTimeout(uint32_t minutes, uint32_t fallbackLevel)
{
    m_TimeoutMinutes = minutes;
    m_FallbackLevel = fallbackLevel;
    StartAccessLevelTimeout();
}

void CFrameTimerWork::StartAccessLevelTimeout()
{
    if (m_TimeoutMinutes == 0) {
        m_Timers.Stop(kAccessTimeoutTimer);
        m_Timers.Stop(kInputCheckTimer);
        return;
    }
    // This tick is the baseline for InputCheck; without it, input from before the start would
    // count as new.
    m_LastInputTick = m_Input.LastInputTick();
    StartFrameTimer(kAccessTimeoutTimer, m_TimeoutMinutes * 60000);
    StartFrameTimer(kInputCheckTimer, kInputCheckMs);
}

void CFrameTimerWork::AddBlinkingNode(const void* node)
{
    if (std::find(m_BlinkingNodes.begin(), m_BlinkingNodes.end(), node) == m_BlinkingNodes.end())
        m_BlinkingNodes.push_back(node);
    if (!m_bBlinkRunning)
        m_bBlinkRunning = StartFrameTimer(kBlinkTimer, kBlinkMs);
}

void CFrameTimerWork::WakePump()
{
    // A running pump is not restarted: a steady stream of codes must not keep
    // pushing its next delivery away.
    if (!m_bPumpRunning)
        m_bPumpRunning = StartFrameTimer(kPumpTimer, kPumpMs);
}

void CFrameTimerWork::Pump()
{
    // While codes remain the timer keeps running, and the next tick delivers more.
    if (m_Model.DispatchPendingNotifications())
        return;
    // Codes added since the delivery began wake it again.
    m_Timers.Stop(kPumpTimer);
    m_bPumpRunning = false;
}

void CFrameTimerWork::ProcessTimer(uint32_t id)
{
    switch (id) {
    case kBlinkTimer:
        Blink();
        break;
    case kDaylightTimer:
        // The state is polled, so OnTimeChange runs once for each switch. The flag flips first and
        // already holds the new state during that call.
        if (m_Model.IsDaylightSavingActive() != m_bDaylightSaving) {
            m_bDaylightSaving = !m_bDaylightSaving;
            m_Model.OnTimeChange();
        }
        break;
    case kAccessTimeoutTimer:
        AccessLevelTimeout();
        break;
    case kProgressTimer:
        ProgressWatchdog();
        break;
    case kAdapterTimer:
        ReEnumerateAdapters();
        break;
    case kInputCheckTimer:
        InputCheck();
        break;
    case kPumpTimer:
        Pump();
        break;
    case kAutoSaveTimer:
        // A tick during a running progress is skipped, not made up for afterwards.
        if (!m_Model.IsProgressRunning() && m_Model.CanAutoSaveCacheCopy())
            m_Model.SaveCacheBackupCopy(" - auto save");
        break;
    default:
        break;
    }
}

void CFrameTimerWork::ReEnumerateAdapters()
{
    if (!m_Model.ReEnumerateAdapters())
        DIAG_LOG(DF_INFO, DL_DETAIL, 0,
                 "ProcessTimer - STRebuildSockets - NetworkSettings().ReEnumerateAdaptersAndInterfaces failed");
}

void CFrameTimerWork::Blink()
{
    m_bBlinkPhase = !m_bBlinkPhase;
    // The phase changes before the repaint, so the items are drawn in the new one.
    CTreeDisplayState::SetBlinkPhase(m_bBlinkPhase);
    // A node that has gone is dropped unread: only the registry is asked about it.
    std::erase_if(m_BlinkingNodes, [this](const void* node) { return !m_Model.IsAliveAndPending(node); });
    if (!m_BlinkingNodes.empty()) {
        m_Panes.RepaintBlinkingItems(m_BlinkingNodes);
        return;
    }
    m_Timers.Stop(kBlinkTimer);
    m_bBlinkRunning = false;
}

void CFrameTimerWork::AccessLevelTimeout()
{
    // Both timers stop, so the level falls back once and stays until StartAccessLevelTimeout arms
    // them again.
    m_Timers.Stop(kAccessTimeoutTimer);
    m_Timers.Stop(kInputCheckTimer);
    if (m_TimeoutMinutes == 0)
        return;
    m_UserModes.SetCurrentAccessLevel(m_FallbackLevel);
    m_UserModes.SetUserModeByLevel(m_FallbackLevel);
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "Timeout, setting security level to %d", static_cast<int>(m_FallbackLevel));
}

void CFrameTimerWork::InputCheck()
{
    if (m_TimeoutMinutes == 0)
        return;
    const uint32_t tick = m_Input.LastInputTick();
    // Any difference counts as input, so a tick counter that wraps round to a smaller value is
    // still noticed. The time-out runs from the check, not from the input: with 5 minutes, input
    // at second 2 is seen at second 15 and the level falls at second 315.
    if (tick != m_LastInputTick) {
        StartFrameTimer(kAccessTimeoutTimer, m_TimeoutMinutes * 60000);
        m_LastInputTick = tick;
    }
    StartFrameTimer(kInputCheckTimer, kInputCheckMs);
}

void CFrameTimerWork::ProgressWatchdog()
{
    if (m_Model.IsProgressRunning()) {
        // Taking the flag clears it, so the progress must advance again before the next tick or it
        // counts as stalled.
        if (m_Model.TakeProgressAdvanced()) {
            m_Model.CopyProgressToFrameRecord();
            StartFrameTimer(kProgressTimer, m_Model.ProgressInterval());
        } else if (!m_Model.HasAppRoot()) {
            ReportAssert("CTMainFrame", 1654);
            return;
        } else {
            ProgressStalled();
            return;
        }
    }
    m_Model.ServiceProgressInfo();
}

void CFrameTimerWork::ProgressStalled()
{
    // The type doubles as the id of its language text.
    const uint32_t type = m_Model.ProgressType();
    const uint32_t done = m_Model.ProgressValue();
    const uint32_t total = m_Model.ProgressLimit();
    std::string text = FillFailureText(m_Model.Text(kFailureFormatText), m_Model.Text(type), done, total);
    bool forUser = false;
    switch (type) {
    case kCachingType: {
        // Counts 0 to 9 start another round and leave the progress running; a stall at count 10
        // gives up and reports the failures.
        const uint32_t retries = m_Model.RetryCount();
        if (retries < kMaxCachingRetries) {
            m_Model.RetryCachingFailures();
            m_Model.SetRetryCount(retries + 1);
            DIAG_LOG(DF_NODES, DL_ERROR, 0,
                     "CCTMainFrame::ProcessTimer - caching phase %u failed - %u nodes of %u cached - entering "
                     "caching phase %u",
                     retries, done, total, retries + 1);
            return;
        }
        m_Model.ReportCachingFailures();
        m_Model.EndCachingFlags();
        forUser = true;
        break;
    }
    case kDiscoveryType:
        // When some routers were found, the stall is only logged and the user is not told.
        if (m_Model.RoutersFound() == 0) {
            text += m_Model.Text(kNoRouterText);
            forUser = true;
        }
        break;
    case kSyncType:
        m_Model.ClearOptionBits(0x400000);
        forUser = true;
        break;
    default:
        break;
    }
    // With a total of 0 the user is not notified; the log entry and the end of the progress follow
    // all the same.
    if (forUser && total != 0)
        m_Model.NotifyUser(kFailureNotification, text);
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s", text.c_str());
    m_Model.EndProgress();
}

std::string CFrameTimerWork::FillFailureText(const std::string& format, const std::string& typeText, uint32_t done,
                                             uint32_t total)
{
    std::string out;
    bool typeUsed = false;
    int numbersUsed = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%" at the very end has no letter after it and is copied. With "Caching", 3 and 7,
        // "%s: %u of %u %d" becomes "Caching: 3 of 7 %d". "%%" is no escape: "%%s" gives
        // "%Caching". Inserted text is not scanned again.
        if (format[i] == '%' && i + 1 < format.size()) {
            const char kind = format[i + 1];
            if (kind == 's' && !typeUsed) {
                out += typeText;
                typeUsed = true;
                ++i;
                continue;
            }
            if (kind == 'u' && numbersUsed < 2) {
                out += std::to_string(numbersUsed == 0 ? done : total);
                ++numbersUsed;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}
