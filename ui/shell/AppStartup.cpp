#include "ui/shell/AppStartup.h"

#include "foundation/Diagnostics.h"
#include "model/SplashBitmapPath.h"
#include "settings/UserProfile.h"

namespace {

bool AnyArgumentSelects(const std::vector<std::string>& arguments, const char* switchText)
{
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (MatchesSwitch(arguments[i], switchText))
            return true;
    }
    return false;
}

std::string ProgramPath(const std::vector<std::string>& arguments)
{
    return arguments.empty() ? std::string() : arguments[0];
}

} // namespace

void CAppStartup::PrepareSplash(const std::vector<std::string>& arguments)
{
    if (!m_bNoSplash)
        m_Services.splash->Prepare(SplashBitmapPathFor(ProgramPath(arguments)), kSplashSteps);
}

bool CAppStartup::InitInstance(const std::vector<std::string>& arguments)
{
    // Start-up settles many settings one by one; they reach the user's file in one
    // write, made before the window shows or an error is told.
    Prepared prepared = Prepared::Failed;
    {
        const CProfile::WritesHeld held(GetUserProfile());
        prepared = PrepareInstance(arguments);
    }
    if (prepared == Prepared::Failed)
        m_Services.messageBoxes->ShowError(kStartFailedTextId);
    if (prepared != Prepared::Ready)
        return false;
    m_Frame.ShowFrame();
    m_Services.splash->Advance();
    m_Model.RaiseStartupNotifications();
    return true;
}

CAppStartup::Prepared CAppStartup::PrepareInstance(const std::vector<std::string>& arguments)
{
    m_Model.LoadProducts();
    m_Model.StartDiagnostics();
    PrepareSplash(arguments);
    m_Model.InitCrcTable();
    if (!m_Model.StartNetworking())
        return Prepared::Ended;
    m_Services.crashReporter->Install(m_Model.CrashReportName());
    m_Services.splash->Advance();

    m_Services.recentFiles->LoadRecentFiles();
    const int automation = m_Services.automation->Start(arguments);
    m_bAutomationStarted = true;
    if (automation == 1)
        return Prepared::Ended;
    if (automation != 0)
        return Prepared::Failed;

    m_Model.InitLanguage();
    const bool noSplashSwitch =
        AnyArgumentSelects(arguments, "/nosplash") || AnyArgumentSelects(arguments, "/regserver");
    if (!noSplashSwitch) {
        // The splash window and the About box load their picture from here.
        SplashBitmapPath = SplashBitmapPathFor(ProgramPath(arguments));
        m_Services.splash->Create();
    }
    m_Model.UpdateDaylightSavingFlag();
    m_Model.ResetUserMode();

    m_CommandLine = ParseAppCommandLine(arguments, m_Model.ReadProfileFlags(), *m_Services.passwords);
    m_bNoSplash = m_CommandLine.noSplash;
    m_Model.ApplyCommandLine(m_CommandLine);
    PrepareSplash(arguments);

    if (!m_Frame.CreateFrame() || !m_Frame.LoadFrame())
        return Prepared::Failed;
    return Prepared::Ready;
}

int CAppStartup::ExitInstance()
{
    m_Frame.ReleaseFrame();
    m_Model.StopDiagnostics();
    if (m_bAutomationStarted) {
        m_Services.automation->Stop();
        m_bAutomationStarted = false;
    }
    // The frame's file commands keep the list up to date while the program
    // runs; what is written back is the list as it stands now, not as it was read.
    m_Services.recentFiles->SaveRecentFiles(m_Services.recentFiles->LoadRecentFiles());
    return 0;
}
