#pragma once
// The main frame's switches of the user level, the application mode and the
// operation flag (live or blind), with the access-level time-out that lowers
// a raised level again. A level is only ever raised through the access check;
// lowering needs none. The frame holds one and supplies the effects.
#include <cstdint>
#include <functional>

#include "ui/shell/DevelopmentBuild.h"

class CApplicationState;
class IAccessLevelCheck;

// What the switches ask of the main frame.
class IUserModeFrame {
public:
    virtual ~IUserModeFrame() = default;
    // The local node (or, stand-alone, the DALI subnet) is live.
    virtual bool IsLocalNodeLive() = 0;
    virtual void StopIdentify() = 0;
    virtual void UpdateModeIndicators() = 0;
    virtual void RefreshChannelGraphViewMode() = 0;
    virtual void RefreshPickers() = 0;
    // Rebuilds the properties view without a source window.
    virtual void ScheduleRebuildProperties() = 0;
    virtual void UpdateDevMenuVisibility() = 0;
    virtual bool StartFrameTimer(uint32_t id, uint32_t milliseconds) = 0;
    virtual void StopFrameTimer(uint32_t id) = 0;
};

class CUserModes {
public:
    static constexpr uint32_t kTimerAccessLevel = 1002;
    static constexpr uint32_t kTimerLastInput = 1006;
    static constexpr uint32_t kLastInputInterval = 15000;
    // Blind operation on a live system, while preference bit 5 is set.
    static constexpr uint32_t kOptionBlindOnLive = 0x10000;
    static constexpr uint32_t kPrefBlindOnLive = 0x20;

    struct Options {
        // The profile flag "Development machine" grants the highest level
        // without a password: only in development builds.
        bool developmentShortcuts = kDevelopmentShortcuts;
        // Reads the flag; by default the user profile's "Development machine".
        std::function<bool()> isDevelopmentMachine;
    };

    CUserModes(CApplicationState& state, IUserModeFrame& frame, IAccessLevelCheck& access);
    CUserModes(CApplicationState& state, IUserModeFrame& frame, IAccessLevelCheck& access, Options options);

    // Switches to a user level (one bit, 0x1000000 to 0x10000000). Raising the
    // level passes the access check; with ask, so does every other level above
    // the lowest. False when refused or for another value.
    bool ChangeUserMode(uint32_t userMode, bool ask);
    // The time-out's way down: 0 to 4, without a password; it never raises the level.
    void SetUserModeByLevel(int32_t index);
    void SetApplicationMode(int32_t mode, bool ask);
    void SetOperationFlag(int32_t flag, bool ask);

    void StartAccessLevelTimeout(int32_t index);
    void SetAccessLevelTimeout(int32_t minutes, bool restart);
    int32_t GetAccessLevelTimeout() const { return m_TimeoutMinutes; }
    // The level the running time-out falls back to (for SetUserModeByLevel when timer 1002 fires).
    int32_t GetFallbackLevel() const { return m_FallbackLevel; }

    static int32_t UserModeToLevelIndex(uint32_t userMode);
    static uint32_t LevelIndexToUserMode(int32_t index);
    // Whether the menu-bar popup at index is shown: Upload (4) as asked, the
    // others only when asked and at the highest level.
    static bool IsMenuBarPopupShown(int32_t index, bool visible, uint32_t userMode);
    static bool IsDevMenuShown(bool debuggerAttached, uint32_t userMode);
    static bool IsUploadMenuShown(bool uploadTreeExists) { return uploadTreeExists; }

    // For the start-up switches that ask for a level: granted only when the
    // profile confirms the switch and the access check passes.
    static bool RequestStartUpUserMode(CApplicationState& state, IAccessLevelCheck& access, uint32_t userMode,
                                       bool profileConfirms);

private:
    bool DevelopmentMachineSkipsPassword() const;
    int32_t LiveApplicationMode();
    void RefreshModeViews();

    CApplicationState& m_State;
    IUserModeFrame& m_Frame;
    IAccessLevelCheck& m_Access;
    Options m_Options;
    int32_t m_TimeoutMinutes = 5;
    int32_t m_FallbackLevel = 0;
};
