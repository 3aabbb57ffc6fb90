#pragma once
// The base of the application's main frame on Qt: it holds the frame's two
// roots and its timers, opens the system at start-up and ends it in order.
// For now the window shows the loaded system and the status text; the menus
// and panes of the full main window build on it.
#include <memory>
#include <string>

#include <QLabel>
#include <QMainWindow>

#include "foundation/Observer.h"
#include "ui/shell/FrameRoots.h"
#include "ui/shell/FrameTimerWork.h"
#include "ui/shell/FrameTimers.h"
#include "ui/shell/InputTickFilter.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/SystemRootModel.h"
#include "ui/shell/SystemTimerModel.h"

class CCTMainFrame : public QMainWindow, public CObserver {
public:
    explicit CCTMainFrame(const ShellServices& services);
    ~CCTMainFrame() override;

    // The end of the frame's creation: the roots and the timers.
    void StartupOpen(const std::string& fileToOpen);
    // Closes both roots and stops the timers; a second call does nothing.
    void Shutdown();

    CFrameRoots& Roots() { return m_Roots; }
    CFrameTimerWork& TimerWork() { return m_TimerWork; }
    CFrameTimers& Timers() { return m_Timers; }
    QString StatusText() const;
    QString SystemText() const;

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;
    void OnLanguageChange() override { RefreshTexts(); }

private:
    void RefreshTexts();

    ShellServices m_Services;
    CSystemRootModel m_RootModel;
    CSystemTimerModel m_TimerModel;
    CInputTickFilter m_InputFilter;
    CFrameTimers m_Timers;
    CFrameRoots m_Roots;
    CFrameTimerWork m_TimerWork;
    QLabel* m_pSystemLabel = nullptr;
    QLabel* m_pStatusLabel = nullptr;
    bool m_bRegistered = false;
    bool m_bShutDown = false;
};
