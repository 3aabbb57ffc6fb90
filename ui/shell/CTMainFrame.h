#pragma once
// The base of the application's main frame on Qt: it holds the frame's two
// roots and its timers, opens the system at start-up and ends it in order.
// On its own (plainWindow) it shows the loaded system and the status text;
// the main window with menus and panes builds on it and shows its own.
#include <memory>
#include <string>

#include <QLabel>
#include <QMainWindow>

#include "foundation/Observer.h"
#include "system/Win32FileMngr.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/shell/FrameRoots.h"
#include "ui/shell/FrameTimerWork.h"
#include "ui/shell/FrameTimers.h"
#include "ui/shell/InputTickFilter.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/SystemRootModel.h"
#include "ui/shell/SystemTimerModel.h"

class CUserModes;

class CCTMainFrame : public QMainWindow, public CObserver, public IAppMainWindow {
public:
    explicit CCTMainFrame(const ShellServices& services, bool plainWindow = true);
    ~CCTMainFrame() override;

    // The end of the frame's creation: the roots and the timers.
    virtual void StartupOpen(const std::string& fileToOpen);
    // Closes both roots and stops the timers; a second call does nothing.
    virtual void Shutdown();

    CFrameRoots& Roots() { return m_Roots; }
    CFrameTimerWork& TimerWork() { return m_TimerWork; }
    CFrameTimers& Timers() { return m_Timers; }
    QString StatusText() const;
    QString SystemText() const;

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override { RefreshTexts(); }
    // The kit's modeless windows (the wait window) give the frame back to the user when they close.
    void EnableMainWindow() override { setEnabled(true); }
    // A plain window has no panes.
    bool SetPaneTitle(int /*paneId*/, const std::string& /*text*/) override { return false; }
    void ShowOptionsDialog(int mode) override;
    uint32_t ShowOpenFileDialog(const std::string& title, const std::string& extension, const std::string& filter,
                                std::string& path) override;
    uint32_t ShowSaveFileDialog(const std::string& title, const std::string& extension, const std::string& filter,
                                std::string& path) override;
    void ShowHelpTopic(uint32_t topic) override;
    int32_t ShowMessageBox(const std::string& title, const std::string& instruction, const std::string& text,
                           uint32_t style) override;
    // A plain window has no scene views: nothing to go to, no edit to end, no scene to recall.
    bool GoToNode(CXNode* node) override;
    bool EndViewEditing(bool /*ask*/) override { return true; }
    bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) override;
    QWidget* DialogParent() override { return this; }
    bool CheckAccessLevel(int32_t level) override;
    void SetCurrentAccessLevel(int32_t level) override;
    // A plain window has no menus.
    void UpdateDevMenuVisibility() override {}

protected:
    // The options dialog, modal over the frame: opened on the focus, with the
    // time-out of the frame's user modes when it has them, kept in size and
    // place in the settings store (the user's settings when empty).
    void OpenOptionsDialog(int focus, CUserModes* userModes, const std::string& settingsFile);
    // The settings of an open dialog for one kind of file.
    static FileDialogSettings OpenFileSettings(const std::string& title, const std::string& extension,
                                               const std::string& filter);
    virtual void RefreshTexts();
    // After a frame timer's work, which may have changed command states.
    virtual void AfterTimerWork() {}
    // Unregisters from the notifications and lets go of every watched node.
    void StopObserving();

    ShellServices m_Services;
    mutable CSystemRootModel m_RootModel; // read by the const state snapshots
    CSystemTimerModel m_TimerModel;
    CInputTickFilter m_InputFilter;
    CFrameTimers m_Timers;
    CFrameRoots m_Roots;
    CFrameTimerWork m_TimerWork;
    QLabel* m_pSystemLabel = nullptr; // only in a plain window
    QLabel* m_pStatusLabel = nullptr;
    bool m_bRegistered = false;
    bool m_bShutDown = false;
};
