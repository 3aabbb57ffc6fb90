/*
 * Puts the application's main window together from its roots, timers, input filter and observer
 * registration, and takes them apart again in a fixed order. Construction registers the frame and
 * shows first texts; StartupOpen then opens the system, starts the timers and hooks the
 * notification wake-up. From there, timer callbacks run the timer work, and notifications either
 * collect codes or refresh the title and labels. Shutdown reverses this once, guarded by a flag.
 * The dialog methods translate plain arguments into the settings of the dialogs they open.
 */
#include "ui/shell/CTMainFrame.h"

#include <QApplication>
#include <QStatusBar>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "settings/ProgressInfo.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/DlgOptions.h"
#include "ui/shell/QtFileDialog.h"
#include "ui/shell/TaskMessageBox.h"
#include "ui/shell/UserModes.h"

namespace {
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 700;
constexpr const char* kApplicationName = "Tessary Du10";
} // namespace

CCTMainFrame::CCTMainFrame(const ShellServices& services, bool plainWindow)
    : m_Services(services),
      m_RootModel(this),
      m_Timers(this,
               [this](uint32_t id) {
                   // m_TimerWork is declared after m_Timers and so is built after it. This
                   // callback must not run before the member list is complete; the shown code
                   // starts the timers only in StartupOpen.
                   m_TimerWork.ProcessTimer(id);
                   AfterTimerWork();
               }),
      m_Roots(m_RootModel, *services.panes, *services.automation, *services.devicePanels, m_Timers),
      m_TimerWork(m_TimerModel, m_Timers, *services.userModes, m_InputFilter, *services.panes)
{
    setWindowTitle(kApplicationName);
    resize(kDefaultWidth, kDefaultHeight);
    if (plainWindow) {
        m_pSystemLabel = new QLabel(this);
        m_pSystemLabel->setAlignment(Qt::AlignCenter);
        setCentralWidget(m_pSystemLabel);
        m_pStatusLabel = new QLabel(this);
        statusBar()->addWidget(m_pStatusLabel, 1);
    }
    // A filter on the application object sees the events of the widgets in every window, not just
    // the frame's. The destructor has to remove it, because m_InputFilter dies with the frame.
    if (qApp != nullptr)
        qApp->installEventFilter(&m_InputFilter);
    GetObserverNotification().Register(this);
    m_bRegistered = true;
    SetAppMainWindow(this);
    // Inside a constructor the virtual call reaches this class's RefreshTexts, not an override. A
    // derived frame has to refresh its own texts once it is built.
    RefreshTexts();
}

CCTMainFrame::~CCTMainFrame()
{
    ClearAppMainWindow(this);
    // In the destructor this runs only the base Shutdown. A derived class whose override does more
    // must have called it earlier; the base part then returns at its flag.
    Shutdown();
    if (qApp != nullptr)
        qApp->removeEventFilter(&m_InputFilter);
}

void CCTMainFrame::StartupOpen(const std::string& fileToOpen)
{
    m_Roots.StartupOpen(true, fileToOpen);
    // The stand-alone state is read after the roots have opened. A stand-alone system passes
    // false, any other passes true.
    m_TimerWork.StartFrameTimers(!GetApplicationState().IsStandAlone());
    // The pump sleeps while nothing is pending; codes from any thread wake it
    // through the frame's own event queue.
    GetObserverNotification().SetWake(this, [this] {
        // The queued call returns at once on the notifying thread and runs the inner lambda on the
        // frame's thread. With the frame as context object, Qt drops calls still queued when it is
        // destroyed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A wake queued before Shutdown can be delivered after it, when the timers have
                // already been stopped.
                if (!m_bShutDown)
                    m_TimerWork.WakePump();
            },
            Qt::QueuedConnection);
    });
    RefreshTexts();
}

void CCTMainFrame::Shutdown()
{
    if (m_bShutDown)
        return;
    // Set before the teardown steps, so that a call coming back in from one of them returns at
    // once. The wake goes first to stop new pump calls, then the timers, and the frame stays
    // registered as an observer until the roots are down.
    m_bShutDown = true;
    GetObserverNotification().ClearWake(this);
    m_Timers.StopAll();
    m_Services.fileTransfer->CancelTransfers();
    m_Roots.Shutdown();
    StopObserving();
}

void CCTMainFrame::StopObserving()
{
    if (m_bRegistered) {
        GetObserverNotification().Unregister(this);
        m_bRegistered = false;
    }
    DetachFromAllNodes();
}

void CCTMainFrame::ShowOptionsDialog(int mode)
{
    OpenOptionsDialog(mode, nullptr, std::string());
}

void CCTMainFrame::OpenOptionsDialog(int focus, CUserModes* userModes, const std::string& settingsFile)
{
    // Modal over the frame, without a nested event loop; it goes when it closes.
    auto* dialog = new CDlgOptions(this, focus, userModes, settingsFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

uint32_t CCTMainFrame::ShowOpenFileDialog(const std::string& title, const std::string& extension,
                                          const std::string& filter, std::string& path)
{
    FileDialogSettings settings = OpenFileSettings(title, extension, filter);
    // The path works both ways: its incoming value is the starting folder, and the dialog is given
    // the same string for its result.
    settings.initialFolder = path;
    CQtFileDialog dialog(this);
    return dialog.Show(settings, path);
}

uint32_t CCTMainFrame::ShowSaveFileDialog(const std::string& title, const std::string& extension,
                                          const std::string& filter, std::string& path)
{
    FileDialogSettings settings;
    // Mode 0 goes with the save title and filter, mode 1 in OpenFileSettings with the open ones.
    settings.mode = 0;
    settings.saveTitle = title;
    settings.extensions = {extension};
    settings.saveFilter = filter;
    CQtFileDialog dialog(this);
    return dialog.Show(settings, path);
}

FileDialogSettings CCTMainFrame::OpenFileSettings(const std::string& title, const std::string& extension,
                                                  const std::string& filter)
{
    FileDialogSettings settings;
    settings.mode = 1;
    settings.openTitle = title;
    settings.extensions = {extension};
    settings.openFilter = filter;
    return settings;
}

bool CCTMainFrame::CheckAccessLevel(int32_t level)
{
    // As the user-mode switch does: a development machine has the highest
    // level without a password, in development builds only.
    if (level == 4 && kDevelopmentShortcuts && GetUserProfile().GetBool("Development machine", false))
        return true;
    return GetAccessLevelCheck().CheckAccessLevelPassword(level, true, 0);
}

void CCTMainFrame::SetCurrentAccessLevel(int32_t level)
{
    GetAccessLevelCheck().SetCurrentAccessLevel(level);
}

void CCTMainFrame::ShowHelpTopic(uint32_t topic)
{
    GetContextHelp().ShowContextHelp(topic, nullptr);
}

int32_t CCTMainFrame::ShowMessageBox(const std::string& title, const std::string& instruction,
                                     const std::string& text, uint32_t style)
{
    // An empty instruction or text is passed as null, while an empty title stays an empty string.
    // The pointers belong to the caller's strings and hold only for the duration of the call.
    return ShowTaskMessageBox(title.c_str(), instruction.empty() ? nullptr : instruction.c_str(),
                              text.empty() ? nullptr : text.c_str(), style);
}

bool CCTMainFrame::GoToNode(CXNode* node)
{
    if (node == nullptr)
        ReportAssert("CTMainFrame", __LINE__);
    return false;
}

bool CCTMainFrame::RecallScene(uint32_t sceneWord, uint32_t /*fadeTime*/, bool /*routable*/, bool /*constantLight*/)
{
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "RecallScene 0x%08X - a plain window recalls no scene", sceneWord);
    return false;
}

QString CCTMainFrame::StatusText() const
{
    // The progress type itself serves as the text id in the language table.
    return QString::fromStdString(GetLang().GetText(GetProgressInfo().GetType()));
}

QString CCTMainFrame::SystemText() const
{
    // The cast gives null both when no root exists and when the root is of another type, so either
    // case yields an empty name.
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root == nullptr)
        return QString();
    return QString::fromStdString(root->GetName());
}

void CCTMainFrame::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // A notification with a payload only adds its codes to the pending ones. The one without a
    // payload clears them and refreshes, so three with a payload followed by one without cost a
    // single refresh.
    if (payload != nullptr) {
        AddPendingCodes(low, high);
        return;
    }
    ClearPendingCodes(low, high);
    RefreshTexts();
}

void CCTMainFrame::RefreshTexts()
{
    const QString system = SystemText();
    // A system named Plant gives "Plant - " and the application name; without a system the name
    // stands alone.
    setWindowTitle(system.isEmpty() ? QString(kApplicationName) : system + " - " + kApplicationName);
    if (m_pSystemLabel != nullptr)
        m_pSystemLabel->setText(system);
    if (m_pStatusLabel != nullptr)
        m_pStatusLabel->setText(StatusText());
}
