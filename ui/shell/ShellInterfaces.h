#pragma once
// The narrow interfaces through which the application object and the main
// frame reach the subsystems that plug in beside them: message boxes, the
// settings store, access levels, automation, the crash
// reporter, the splash, device panels, file transfer and the panes. Each has a
// stand-in (ShellStandIns.h) that does the least and logs, until the subsystem
// itself is there.
#include <cstdint>
#include <string>
#include <vector>

class CSysXRoot;
class CXNode;
class CUserModes;

// Error and information boxes of the shell, by language text number.
class IShellMessageBoxes {
public:
    virtual ~IShellMessageBoxes() = default;
    virtual void ShowError(uint32_t textId) = 0;
};

// The recent-file list of the settings store ("Recent File List", "File%d").
class IRecentFileStore {
public:
    virtual ~IRecentFileStore() = default;
    virtual std::vector<std::string> LoadRecentFiles() = 0;
    virtual void SaveRecentFiles(const std::vector<std::string>& files) = 0;
};

// The password check of the access levels 1 to 4.
class IAccessLevelPasswords {
public:
    virtual ~IAccessLevelPasswords() = default;
    // True only when the user proved the level's password.
    virtual bool VerifyLevel(uint32_t level) = 0;
};

// Switching the user mode by access level, and the current level.
class IUserModes {
public:
    virtual ~IUserModes() = default;
    virtual void SetCurrentAccessLevel(uint32_t level) = 0;
    virtual void SetUserModeByLevel(uint32_t level) = 0;
    // The main frame's own switches, while the frame exists (null when it
    // goes): a level set from here is the frame's, with its refreshes.
    virtual void SetFrameUserModes(CUserModes* /*modes*/) {}
};

// COM automation and the OPC DA server.
class IAutomationServer {
public:
    virtual ~IAutomationServer() = default;
    // 0 go on; 1 a registration run is done; 4, 5 or 6 a failure.
    virtual int Start(const std::vector<std::string>& arguments) = 0;
    virtual void Stop() = 0;
    virtual void SetAddressSpaceChanged() = 0;
    virtual void ClearAddressSpaceChanged() = 0;
};

// The crash reporter.
class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    virtual void Install(const std::string& applicationName) = 0;
};

// The splash window.
class ISplashWindow {
public:
    virtual ~ISplashWindow() = default;
    virtual void Prepare(const std::string& bitmapPath, uint32_t steps) = 0;
    virtual void Create() = 0;
    virtual void Advance() = 0;
};

// The floating device panels.
class IDevicePanels {
public:
    virtual ~IDevicePanels() = default;
    virtual void CloseAllPanels() = 0;
};

// Router file transfers that may still run when a system closes.
class IFileTransfer {
public:
    virtual ~IFileTransfer() = default;
    virtual void CancelTransfers() = 0;
};

// The panes of the main window, as the frame's root handling sees them.
class IFramePanes {
public:
    virtual ~IFramePanes() = default;
    // Every pane showing the application root's nodes gets the root, or null.
    virtual void SetRootInPanes(CSysXRoot* root) = 0;
    virtual void SetRootInUploadTree(CSysXRoot* root) = 0;
    // The device tree, the conditions tree and the groups list lose every item.
    virtual void ClearTreesAndLists() = 0;
    virtual void CloseHistoryPanes() = 0;
    // The history pane of the node is shown (made when it has none).
    virtual void ShowNodeHistoryPane(CXNode* node) = 0;
    // The trees repaint the items of the blinking nodes.
    virtual void RepaintBlinkingItems(const std::vector<const void*>& nodes) = 0;
};
