#pragma once
// The application object: starts the process-wide services in order, reads
// the command line, creates and shows the main frame, and undoes it at exit.
// Every window reaches the main frame through GetPantrelApp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "ui/shell/AppStartup.h"
#include "ui/shell/CmdHandler.h"
#include "ui/shell/OpcFrameLink.h"
#include "ui/shell/PasswordManager.h"
#include "ui/shell/QtNewPasswordDialog.h"
#include "ui/shell/QtPasswordPrompt.h"
#include "ui/shell/QtUserDialogs.h"
#include "ui/shell/ShellBindings.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/SystemStartupModel.h"

class CPantrelApp : public QApplication, public IMainFrameHost {
public:
    static constexpr const char* kApplicationName = "Tessary Du10";

    // argc and argv must outlive the object, as QApplication asks.
    CPantrelApp(int& argc, char** argv);
    ~CPantrelApp() override;

    bool InitInstance();
    int ExitInstance();

    // IMainFrameHost
    bool CreateFrame() override;
    bool LoadFrame() override;
    void ShowFrame() override;
    void ReleaseFrame() override;

    CCmdHandler* m_pMainFrame = nullptr;
    bool m_bTranslateAccelerators = true;
    // The design file named on the command line; empty when none.
    std::string m_strFilePathNameExtToOpenOnStartup;
    // The user profile's "DeveloperID", read once at start-up.
    uint32_t m_DeveloperID = 0xFFFFFFFF;

    const AppCommandLine& GetCommandLine() const { return m_Startup.GetCommandLine(); }
    ShellServices& Services() { return m_Services; }
    // The folder of the program file, with its trailing "/".
    std::string GetAppDirectory();

private:
    std::vector<std::string> m_Arguments;
    // The access levels' password store, the access check from the start on.
    CQtPasswordPrompt m_PasswordPrompt;
    CQtNewPasswordDialog m_NewPasswordDialog;
    std::unique_ptr<CPasswordManager> m_pPasswords;
    CShellStandIns m_StandIns;
    CShellBindings m_Bindings;
    ShellServices m_Services;
    // Questions of the model are shown as message boxes on the main thread.
    CQtUserDialogs m_UserDialogs;
    CSystemStartupModel m_Model;
    CAppStartup m_Startup;
    // The automation side's way to the main window; it outlives the window,
    // since the bus threads may still hold it when the window has gone.
    COpcFrameLink m_OpcFrameLink;
    std::unique_ptr<CCmdHandler> m_Frame;
    std::string m_strAppDirectory;
};

// The application object; an assertion and null when there is none.
CPantrelApp* GetPantrelApp();
