#include "ui/shell/PantrelApp.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

#include "foundation/Diagnostics.h"
#include "foundation/Observer.h"
#include "foundation/UserDialogs.h"
#include "model/ApplicationState.h"
#include "opc/dbus/AutomationBusSide.h"
#include "platform/Thread.h"
#include "settings/SecurityProfile.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/FramePlacement.h"
#include "ui/shell/NewPasswordDialog.h"
#include "ui/shell/TaskMessageBox.h"

CPantrelApp::CPantrelApp(int& argc, char** argv)
    : QApplication(argc, argv),
      // The program's own arguments as given, byte for byte: Qt has taken out its own.
      m_Arguments(argv, argv + argc),
      m_Services(m_Bindings.Bind(m_StandIns.Services())),
      m_Startup(m_Model, m_Services, *this),
      m_OpcFrameLink([] { return QThread::currentThread() == QCoreApplication::instance()->thread(); },
                     // Queued on the application object: the calls run in the main loop.
                     [](std::function<void()> call) {
                         QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call),
                                                   Qt::QueuedConnection);
                     })
{
    setApplicationName(kApplicationName);
    // The automation object and the address space go on the session bus with the automation server.
    m_Bindings.SetAutomationBus(std::make_unique<CAutomationBusSide>());
    m_pPasswords = std::make_unique<CPasswordManager>(GetSecurityProfile(), GetApplicationState(), m_PasswordPrompt);
    SetAccessLevelCheck(m_pPasswords.get());
    SetNewPasswordDialog(&m_NewPasswordDialog);
    SetUserDialogs(&m_UserDialogs);
    // A router pushes its node data only while the user holds Shift or Control.
    CXDomain::DesignServices design = CXDomain::GetDesignServices();
    design.isShiftHeld = [] { return queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    design.isControlHeld = [] { return queryKeyboardModifiers().testFlag(Qt::ControlModifier); };
    CXDomain::SetDesignServices(design);
    CSysXRoot::DesignServices root = CSysXRoot::GetDesignServices();
    root.isShiftKeyDown = [] { return queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    CSysXRoot::SetDesignServices(root);
}

CPantrelApp::~CPantrelApp()
{
    SetUserDialogs(nullptr);
    SetTaskDialogOwner(nullptr);
    m_pMainFrame = nullptr;
    m_Frame.reset();
    SetNewPasswordDialog(nullptr);
    SetAccessLevelCheck(nullptr);
}

bool CPantrelApp::InitInstance()
{
    m_DeveloperID = GetUserProfile().GetUInt("DeveloperID", 0xFFFFFFFF);
    return m_Startup.InitInstance(m_Arguments);
}

int CPantrelApp::ExitInstance()
{
    return m_Startup.ExitInstance();
}

bool CPantrelApp::CreateFrame()
{
    m_strFilePathNameExtToOpenOnStartup = m_Startup.GetCommandLine().fileToOpen;
    m_Frame = std::make_unique<CCmdHandler>(m_Services);
    if (!m_Frame->Create()) {
        m_Frame.reset();
        return false;
    }
    m_pMainFrame = m_Frame.get();
    m_OpcFrameLink.Attach(*m_Frame);
    // Notifications raised on this thread are handled at once, from others deferred.
    SetMainThreadID(platform::CurrentThreadId());
    return true;
}

bool CPantrelApp::LoadFrame()
{
    if (m_pMainFrame == nullptr)
        return false;
    m_pMainFrame->StartupOpen(m_strFilePathNameExtToOpenOnStartup);
    return true;
}

void CPantrelApp::ShowFrame()
{
    SetTaskDialogOwner(m_pMainFrame);
    if (CFramePlacement::RestoreWindowPlacement(*m_pMainFrame))
        m_pMainFrame->showMaximized();
    else
        m_pMainFrame->show();
}

void CPantrelApp::ReleaseFrame()
{
    // The automation side reaches the window no more.
    m_OpcFrameLink.Detach();
    if (m_Frame != nullptr) {
        CFramePlacement::SaveWindowPlacement(*m_Frame);
        SetTaskDialogOwner(nullptr);
        m_Frame->Shutdown();
    }
    m_pMainFrame = nullptr;
    m_Frame.reset();
}

std::string CPantrelApp::GetAppDirectory()
{
    if (m_strAppDirectory.empty()) {
        m_strAppDirectory = QCoreApplication::applicationDirPath().toStdString();
        if (m_strAppDirectory.empty() || m_strAppDirectory.back() != '/')
            m_strAppDirectory += '/';
    }
    return m_strAppDirectory;
}

CPantrelApp* GetPantrelApp()
{
    auto* app = dynamic_cast<CPantrelApp*>(QCoreApplication::instance());
    if (app == nullptr)
        ReportAssert("PantrelApp", 94);
    return app;
}
