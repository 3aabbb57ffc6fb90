#pragma once
// The main frame's two node trees without the window system: it makes the
// application root and the upload root, hands them to the panes, opens the
// system at start-up, and closes and deletes a root in the order that stops
// its threads safely: the panes always let go of a root before it is deleted,
// and the root's threads end before its nodes go.
#include <cstdint>
#include <string>

#include "system/Win32FileMngr.h"
#include "ui/shell/GoOnlineHost.h"

class CSysXRoot;
class IAutomationServer;
class IDevicePanels;
class IFramePanes;
class IFrameTimerControl;

// What the frame's root handling asks of the model. Roots are handles here;
// only the model looks inside them.
class IRootModel {
public:
    virtual ~IRootModel() = default;
    // A root from the root factory with the frame as observer; null on failure.
    virtual CSysXRoot* CreateSysXRoot(bool designOnly, bool connect, const std::string& workgroupName,
                                      bool localNetworkSettings) = 0;
    // A root that connects to the named workgroup through the PC's interface.
    virtual CSysXRoot* CreateConnectingRoot(const std::string& workgroupName, const IPv4Interface& pcInterface) = 0;
    // Loads a design file into the root: 0 loaded, 1 failed, and then why.
    virtual uint32_t LoadDesignFile(CSysXRoot* root, const std::string& path, DesignFileProblem& problem) = 0;
    virtual CSysXRoot* GetAppRoot() = 0;
    virtual CSysXRoot* GetUploadRoot() = 0;
    virtual void ClearAppRoot() = 0;
    virtual void ClearUploadRoot() = 0;
    virtual bool IsStandAlone() = 0;
    virtual bool IsTextProtocolServer() = 0;
    virtual bool IsConnectAtStartup() = 0;
    virtual std::string ConnectToSystemName() = 0;
    virtual bool IsLocalNodeLive() = 0;
    // A new stand-alone root at start-up: its DALI line (the local node's
    // first child) takes the line's own name, the root is not connected and
    // its construction is closed. False when the root has no line.
    virtual bool PrepareStandAloneRoot(CSysXRoot* root) = 0;
    // The stand-alone root's DALI line is named after the serial port, the
    // port opened and, when it opened, the line's discovery started: the
    // port's connect code (0 opened, 2 the port could not be opened, 5 a
    // later step failed). The line searches by the discovery type (0 none).
    virtual uint32_t ConnectStandAloneLine(CSysXRoot* root, const std::string& port, uint32_t discoverType) = 0;
    virtual std::string RootName(CSysXRoot* root) = 0;
    virtual void PushWentOffline(const std::string& name) = 0;
    virtual void ClearUploadStates(CSysXRoot* uploadRoot) = 0;
    virtual void SetClosing(bool on) = 0;
    // A progress that is neither idle nor finished.
    virtual bool IsProgressRunning() = 0;
    // Sets the progress finished, lets the status bar show it and resets it.
    virtual void EndProgress() = 0;
    virtual void StopDiscovery() = 0;
    virtual void KillThreadAndEvents(CSysXRoot* root) = 0;
    virtual void DestructorHelper(CSysXRoot* root, bool textProtocol) = 0;
    virtual void DeleteRoot(CSysXRoot* root) = 0;
};

class CFrameRoots {
public:
    static constexpr uint32_t kAutoSaveTimer = 1008;
    static constexpr const char* kDesignExtension = "tessary";

    // The design file named on the command line, or empty when the design-file
    // manager does not know its extension: the start then shows a new design.
    static std::string KnownDesignFile(const std::string& fileToOpen);

    CFrameRoots(IRootModel& model, IFramePanes& panes, IAutomationServer& automation, IDevicePanels& devicePanels,
                IFrameTimerControl& timers)
        : m_Model(model), m_Panes(&panes), m_Automation(automation), m_DevicePanels(devicePanels), m_Timers(timers)
    {
    }

    CSysXRoot* CreateRoot(bool designOnly, bool connect, const std::string& workgroupName, bool localNetworkSettings);
    void SetRootInPanes(CSysXRoot* root);
    // The design file named on the command line (empty: none); in the
    // stand-alone mode a name that is not a design file is the serial port
    // of the DALI interface, opened on the new root's line.
    void StartupOpen(bool createUploadRoot, const std::string& fileToOpen);
    // Opens a design file into a new application root: 0 loaded, 1 failed.
    uint32_t OpenDesignFile(const std::string& path);
    // Why the design file named at start-up did not load; kind None when it
    // loaded or none was named.
    const DesignFileProblem& StartupLoadProblem() const { return m_StartupProblem; }
    // The connect and disconnect command: offline when the local node is
    // live, else online through the connect dialog.
    void ToggleOnline(IGoOnlineHost& host);
    // 0 connected, 2 cancelled or failed.
    uint32_t ConnectWithDialog(IGoOnlineHost& host);
    // Replaces the application root by one for the chosen system; false without one to replace.
    bool ConnectToSystem(IGoOnlineHost& host, const ConnectChoice& choice);
    // Connects to the system the user profile names ("Connect To System"),
    // asking nothing, as the start-up does; nothing when the program is
    // online already or no system is named. True when a root was made.
    bool ConnectToLastSystem(IGoOnlineHost& host);
    // 0 offline with an empty design, 2 refused (the system stays).
    uint32_t Disconnect(IGoOnlineHost& host);
    // The profile entry that keeps a workgroup's router count.
    static std::string RouterCountEntry(const std::string& workgroupName);
    void CloseSystem();
    void DeleteRootNode(CSysXRoot* root);
    // The frame's end: the application root, then the upload root.
    void Shutdown();
    // The panes the roots are handed to, once the window that holds them exists.
    void SetPanes(IFramePanes& panes) { m_Panes = &panes; }

private:
    IRootModel& m_Model;
    IFramePanes* m_Panes;
    IAutomationServer& m_Automation;
    IDevicePanels& m_DevicePanels;
    IFrameTimerControl& m_Timers;
    DesignFileProblem m_StartupProblem;
};
