#pragma once
// What going online and offline asks of the main frame beyond its roots: the
// questions, the connect dialog and the frame's own state around a change of
// system. The root handling decides the order; the frame only carries it out.
#include <cstdint>
#include <optional>
#include <string>

#include "comms/NetTypes.h"

// The system the connect dialog chose: a workgroup, reached through the PC's
// interface, or in the stand-alone mode a serial port with its DALI line's
// discovery type.
struct ConnectChoice {
    std::string name;
    IPv4Interface pcInterface;
    bool serialPort = false;
    uint32_t discoverType = 1;
};

class IGoOnlineHost {
public:
    virtual ~IGoOnlineHost() = default;
    // The views' in-place edits end; false when one refuses.
    virtual bool EndViewEditing() = 0;
    // The save question for the application root: 0 saved or nothing to
    // save, 1 not saved, 2 cancelled.
    virtual int AskToSaveChanges() = 0;
    virtual std::optional<ConnectChoice> RunConnectDialog() = 0;
    // Before the old system closes: the operation flag's copy, the option
    // bits of a connection and the count of routers found start afresh.
    virtual void BeforeConnect() = 0;
    virtual void PrepareCacheFile() = 0;
    // After the new root is in the panes: the title, the clock times follow,
    // the operation flag, the design paths, the diagnostics reader's sockets
    // and log file, and the notification that the system went online.
    virtual void AfterConnect(const std::string& name) = 0;
    // A caching or an upload progress is running.
    virtual bool IsCachingOrUploading() = 0;
    // True to go offline all the same.
    virtual bool AskGoOfflineDuringProgress() = 0;
    // A cache copy exists and the option to keep a backup when going offline is set.
    virtual bool BackupWhenGoingOffline() = 0;
    virtual void SaveBackupCopy(const std::string& suffix) = 0;
    virtual void CheckGroups() = 0;
    virtual std::string LocalWorkgroupName() = 0;
    // The application root's routers.
    virtual uint32_t RouterCount() = 0;
    virtual void StoreRouterCount(const std::string& entry, uint32_t count) = 0;
    // Going offline: times follow the computer's clock again, not the routers'.
    virtual void LeaveRouterClock() = 0;
    // After the empty root is in the panes: the operation flag, the title, the
    // diagnostics reader's sockets and log file, and the PC's discovery record
    // sent once, so the routers see it leave.
    virtual void AfterDisconnect() = 0;
    // The application state forgets the online option of the last system.
    virtual void ClearOnlineOption() = 0;
    // The mode indicators and the connect or disconnect command, by whether the local node is live.
    virtual void ShowOnlineCommands() = 0;
};
