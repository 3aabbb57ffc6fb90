#include "ui/shell/UserModes.h"

#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/SystemOptions.h"
#include "settings/UserProfile.h"
#include "ui/shell/AccessLevelCheck.h"

namespace {

constexpr const char* kModule = "CTMainFrame";
constexpr uint32_t kLevel1 = 0x2000000;

} // namespace

CUserModes::CUserModes(CApplicationState& state, IUserModeFrame& frame, IAccessLevelCheck& access)
    : CUserModes(state, frame, access, Options{})
{
}

CUserModes::CUserModes(CApplicationState& state, IUserModeFrame& frame, IAccessLevelCheck& access, Options options)
    : m_State(state), m_Frame(frame), m_Access(access), m_Options(std::move(options))
{
    if (!m_Options.isDevelopmentMachine)
        m_Options.isDevelopmentMachine = [] { return GetUserProfile().GetBool("Development machine", false); };
}

bool CUserModes::DevelopmentMachineSkipsPassword() const
{
    return m_Options.developmentShortcuts && m_Options.isDevelopmentMachine();
}

int32_t CUserModes::LiveApplicationMode()
{
    return m_Frame.IsLocalNodeLive() ? m_State.GetApplicationMode() : 0;
}

void CUserModes::RefreshModeViews()
{
    m_Frame.UpdateModeIndicators();
    m_Frame.RefreshChannelGraphViewMode();
    m_Frame.RefreshPickers();
    m_Frame.ScheduleRebuildProperties();
    m_Frame.UpdateDevMenuVisibility();
}

int32_t CUserModes::UserModeToLevelIndex(uint32_t userMode)
{
    switch (userMode) {
    case 0x1000000:
        return 0;
    case 0x2000000:
        return 1;
    case 0x4000000:
        return 2;
    case 0x8000000:
        return 3;
    case 0x10000000:
        return 4;
    default:
        ReportAssert(kModule, 602);
        return 0;
    }
}

uint32_t CUserModes::LevelIndexToUserMode(int32_t index)
{
    return index >= 0 && index <= 4 ? kUserLevelLowest << index : 0;
}

bool CUserModes::ChangeUserMode(uint32_t userMode, bool ask)
{
    // Without ask no prompt is wanted, but a level above the current one is
    // still only granted by the access check.
    const bool raising = userMode > m_State.GetUserMode();
    switch (userMode) {
    case 0x1000000:
        m_Access.SetCurrentAccessLevel(0);
        break;
    case 0x2000000:
    case 0x4000000:
    case 0x8000000:
        if ((ask || raising) && !m_Access.CheckAccessLevelPassword(UserModeToLevelIndex(userMode), true, 0))
            return false;
        break;
    case 0x10000000:
        if (DevelopmentMachineSkipsPassword())
            m_Access.SetCurrentAccessLevel(4);
        else if ((ask || raising) && !m_Access.CheckAccessLevelPassword(4, true, 0))
            return false;
        break;
    default:
        ReportAssert(kModule, 654);
        return false;
    }
    m_State.SetUserMode(userMode);
    if (userMode != kUserLevelLowest) {
        StartAccessLevelTimeout(UserModeToLevelIndex(userMode));
        SetApplicationMode(0, true);
        return true;
    }
    if (LiveApplicationMode() == 0)
        m_Frame.StopIdentify();
    m_State.SetApplicationMode(1);
    RefreshModeViews();
    SetOperationFlag(1, true);
    return true;
}

void CUserModes::SetUserModeByLevel(int32_t index)
{
    if (index < 0 || index > 4)
        return;
    if (index == 0) {
        ChangeUserMode(kUserLevelLowest, false);
        return;
    }
    const uint32_t userMode = LevelIndexToUserMode(index);
    if (userMode > m_State.GetUserMode()) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "User level %d not raised without the access check", static_cast<int>(index));
        return;
    }
    if (index == 4 && DevelopmentMachineSkipsPassword())
        m_Access.SetCurrentAccessLevel(4);
    m_State.SetUserMode(userMode);
    StartAccessLevelTimeout(index);
    SetApplicationMode(0, true);
}

void CUserModes::StartAccessLevelTimeout(int32_t index)
{
    int32_t fallback = 2;
    if (m_State.GetUserMode() < 0x8000000) {
        if (m_Access.IsAccessLevelOpen(index) || (!m_Frame.IsLocalNodeLive() && index < 2))
            return;
        if (index <= 0) {
            ReportAssert(kModule, 2290);
            return;
        }
        fallback = index - 1;
    }
    if (m_TimeoutMinutes <= 0)
        return;
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "Starting security timeout to %d", static_cast<int>(fallback));
    m_FallbackLevel = fallback;
    if (!m_Frame.StartFrameTimer(kTimerAccessLevel, static_cast<uint32_t>(m_TimeoutMinutes) * 60000u) ||
        !m_Frame.StartFrameTimer(kTimerLastInput, kLastInputInterval))
        ReportAssert(kModule, 1549);
}

void CUserModes::SetAccessLevelTimeout(int32_t minutes, bool restart)
{
    m_TimeoutMinutes = minutes;
    if (!restart)
        return;
    m_Frame.StopFrameTimer(kTimerAccessLevel);
    m_Frame.StopFrameTimer(kTimerLastInput);
    if (minutes > 0 &&
        (!m_Frame.StartFrameTimer(kTimerAccessLevel, static_cast<uint32_t>(minutes) * 60000u) ||
         !m_Frame.StartFrameTimer(kTimerLastInput, kLastInputInterval)))
        ReportAssert(kModule, 1549);
}

void CUserModes::SetApplicationMode(int32_t mode, bool ask)
{
    if (mode == 0) {
        if (m_State.GetUserMode() < kLevel1 && !ChangeUserMode(kLevel1, ask))
            return;
    } else if (mode == 1) {
        if (LiveApplicationMode() == 0)
            m_Frame.StopIdentify();
    } else {
        ReportAssert(kModule, 719);
    }
    m_State.SetApplicationMode(mode);
    if (mode == 0 && m_Frame.IsLocalNodeLive())
        SetOperationFlag(1, true);
    RefreshModeViews();
}

void CUserModes::SetOperationFlag(int32_t flag, bool ask)
{
    (void)ask; // raising the level for blind operation always passes the access check
    const bool live = m_Frame.IsLocalNodeLive();
    if (flag == 1 && !live)
        flag = 0;
    if (live && LiveApplicationMode() == 1 && flag == 0) {
        // Blind operation of a live system is for level 1 and above.
        if (m_State.GetUserMode() < kLevel1) {
            if (!m_Access.CheckAccessLevelPassword(1, true, 0))
                return;
            m_State.SetUserMode(kLevel1);
            StartAccessLevelTimeout(1);
        }
        SetApplicationMode(0, true);
    }
    m_State.SetOperationFlag(flag);
    m_Frame.RefreshPickers();
    m_Frame.RefreshChannelGraphViewMode();
    m_State.SetOptionBitsTo(kOptionBlindOnLive, false);
    if (live && m_State.GetOperationFlag() == 0)
        m_State.SetOptionBitsTo(kOptionBlindOnLive, (GetSystemOptions().GetPreferences() & kPrefBlindOnLive) != 0);
    m_Frame.UpdateModeIndicators();
}

bool CUserModes::IsMenuBarPopupShown(int32_t index, bool visible, uint32_t userMode)
{
    if (index == 4)
        return visible;
    return visible && userMode == kUserLevelHighest;
}

bool CUserModes::IsDevMenuShown(bool debuggerAttached, uint32_t userMode)
{
    return debuggerAttached && userMode == kUserLevelHighest;
}

bool CUserModes::RequestStartUpUserMode(CApplicationState& state, IAccessLevelCheck& access, uint32_t userMode,
                                        bool profileConfirms)
{
    const int32_t index = UserModeToLevelIndex(userMode);
    if (index == 0)
        return userMode == kUserLevelLowest;
    if (!profileConfirms) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "Start-up user level %d not confirmed by the profile", static_cast<int>(index));
        return false;
    }
    if (!access.CheckAccessLevelPassword(index, true, 0)) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "Start-up user level %d refused", static_cast<int>(index));
        return false;
    }
    state.SetUserMode(userMode);
    return true;
}
