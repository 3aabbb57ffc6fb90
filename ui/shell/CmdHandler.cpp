/*
 * Runs the main window: menu, toolbar and tray commands enter at OnCommand, are routed by id, and
 * end in ProcessCmd, a node command, a pane or a dialog. Create builds the bars, panes and
 * observers; MakePaneWindow fills a pane when the pane manager asks, and the pointers it leaves
 * are null while a pane has no window, so they are tested before use. Other threads reach the
 * window through ObserverNotify, which records codes for a later run on the main thread.
 * m_pSelectionSource names what feeds the properties view and must be cleared before its widget
 * goes.
 */
#include "ui/shell/CmdHandler.h"

#include "devices/Device.h"
#include "devices/HistoryBaseDE.h"
#include "system/RootServices.h"
#include "ui/charts/LightOverTimeDockingFrame.h"
#include "ui/diagnostics/DiagnosticConsoleView.h"
#include "ui/grids/ChannelGraph.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/HistoryDockingFrame.h"
#include "ui/grids/HistoryUIView.h"
#include "ui/grids/HistoryUIViewDali.h"
#include "ui/grids/RoutersView.h"
#include "ui/grids/RoutersViewDockingFrame.h"
#include "ui/grids/SceneTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QThread>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "foundation/MnemonicText.h"
#include "comms/Disco.h"
#include "comms/NetworkSettings.h"
#include "foundation/CSLockGuard.h"
#include "foundation/CmdLine.h"
#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "foundation/Lang.h"
#include "foundation/Observer.h"
#include "foundation/TimeState.h"
#include "foundation/UserDialogs.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/BigSceneType.h"
#include "model/SystemOptions.h"
#include "platform/DebugOutput.h"
#include "platform/Thread.h"
#include "settings/ProgressInfo.h"
#include "settings/MachineProfile.h"
#include "settings/UserNotification.h"
#include "settings/UserProfile.h"
#include "system/SysXRoot.h"
#include "foundation/DeviceRef.h"
#include "system/XDomain.h"
#include "logic/Scheduler.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/SceneViewFilter.h"
#include "foundation/tables/NodeFamilies.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/DirPicker.h"
#include "ui/kit/DlgInsertNode.h"
#include "ui/kit/DlgRemoveClusterMember.h"
#include "ui/kit/DlgRemoveRouterMember.h"
#include "ui/kit/DlgAbout.h"
#include "ui/kit/ErrorReportingDlg.h"
#include "ui/kit/SceneViewFilter.h"
#include "ui/kit/ViewManager.h"
#include "ui/shell/ControlWizards.h"
#include "ui/shell/DlgCustomiseBars.h"
#include "ui/wizards/ConfigurationWizards.h"
#include "ui/shell/AccessLevelCheck.h"
#include "ui/shell/ChangeNodeIDDlg.h"
#include "ui/shell/DlgChatWindow.h"
#include "ui/shell/FrameOnlineHost.h"
#include "ui/shell/CommandBarTables.h"
#include "ui/shell/CommandRouting.h"
#include "ui/shell/ContextHelp.h"
#include "ui/shell/ControlContext.h"
#include "ui/shell/QtInsertMenuFiller.h"
#include "ui/shell/MenuBuilder.h"
#include "ui/shell/MenuHelper.h"
#include "ui/shell/NewPasswordDialog.h"
#include "ui/shell/NodeCommands.h"
#include "ui/shell/OpenFilters.h"
#include "ui/shell/ConsoleSelectionSource.h"
#include "ui/shell/PaneLayouts.h"
#include "ui/kit/BrenikPopupControl.h"
#include "ui/shell/PaneManager.h"
#include "ui/shell/PanePlaceholder.h"
#include "ui/shell/PaneTable.h"
#include "ui/reports/DeviceReportDialog.h"
#include "ui/reports/DiagnosticsDialog.h"
#include "ui/reports/EmergencyReportDialog.h"
#include "ui/reports/GroupingReportDialog.h"
#include "ui/reports/ReportViewBase.h"
#include "ui/shell/SceneEditPrompter.h"
#include "ui/shell/SplashProgress.h"
#include "ui/shell/StatusBarPanes.h"
#include "ui/shell/TaskMessageBox.h"
#include "ui/shell/TessaryTaskDlg.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/UploadDropHook.h"
#include "ui/trees/GroupsList.h"
#include "ui/trees/ListDockingFrame.h"
#include "ui/trees/XTree.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/TreeDisplayState.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/UploadDockingFrame.h"
#include "ui/trees/FileTreeDockingFrame.h"

namespace {
constexpr const char* kModule = "CmdHandler";
constexpr uint32_t kTimeChangeEvent = 5;
// The bits here belong to different words. This one is tested in the preferences, as are the tray
// and cache bits, while kUserNotificationsAdded has the same value but is tested in the low word
// of ObserverNotify. kCacheAutoSaveBit and kTimeSettingsChanged share a value in the same way, so
// a constant must not be used on the other word.
constexpr uint32_t kRuntimeMarkerBit = 0x40000000;
constexpr uint32_t kMinimiseToTrayBit = 0x800;
constexpr int32_t kStatusBarCommand = 59393;
constexpr uint32_t kCustomiseText = 3323;
constexpr int32_t kToolbarCommand = 59392;
constexpr int32_t kToolbarCommandText = 1999;
constexpr uint32_t kHistorySubFamily = 7;
constexpr int kDeviceTreePane = 51440;
constexpr int kConditionsPane = 51445;
constexpr int kGroupsPane = 51451;
constexpr int kPropertiesPane = 51446;
constexpr int kDevicePalettePane = 51469;
constexpr uint32_t kCacheAutoSaveBit = 0x2000;
constexpr uint32_t kCacheBackupsBit = 0x100000;
// 300000 ms are five minutes; PrepareCacheFile starts the auto-save timer with it.
constexpr uint32_t kAutoSavePeriodMs = 300000;
constexpr uint32_t kUserNotificationsAdded = 0x40000000;
constexpr uint32_t kSceneContextChanged = 0x200;
constexpr uint32_t kChatArrived = 0x1000;
constexpr uint32_t kTimeSettingsChanged = 0x2000;
constexpr uint32_t kModeStateChanged = 0x40000;
constexpr uint32_t kNetworkSettingsChanged = 0x80000;
constexpr int32_t kUploadPane = 51459;

// Runs while the constructor is still initialising m_FileMngr, so it takes everything from the
// global application state and touches no frame member. The filters depend on the user mode, which
// is why InitFileDialogFilters builds them again when that mode changes.
FileDialogSettings DesignFileSettings()
{
    FileDialogSettings settings;
    COpenFilters::BuildOpenFilters(settings, !GetApplicationState().IsStandAlone(), GetApplicationState().GetUserMode());
    settings.flags = CSysXFileMngr::kDefaultDialogFlags;
    return settings;
}
} // namespace

// What the node commands ask of the main window.
class CFrameNodeCommandHost final : public INodeCommandHost {
public:
    // The frame owns this host through m_pNodeCommandHost and hands it to m_pNodeCommands, so the
    // reference is valid as long as the commands can run.
    explicit CFrameNodeCommandHost(CCmdHandler& frame) : m_Frame(frame) {}

    // Asks for the keys held at this moment, not those of the last event Qt delivered. Space and
    // Insert are no modifiers for Qt, so the next two methods take them from m_KeyState, which
    // watches the key events as a filter on the application.
    bool IsShiftHeld() override { return (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; }
    bool IsCtrlHeld() override { return (QApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; }
    bool IsSpaceHeld() override { return m_Frame.m_KeyState.IsSpaceHeld(); }
    bool IsInsertHeld() override { return m_Frame.m_KeyState.IsInsertHeld(); }
    CXNode* GetActivePaneSelectedNode() override { return m_Frame.GetActivePaneSelectedNode(); }
    std::vector<uint32_t> GetActivePaneSelection() override { return m_Frame.GetActivePaneSelection(); }
    // A node just inserted reaches the trees through the notification pump:
    // they take it first, or an expanded parent would not show it yet.
    bool SendToActivePane(CXNode* node) override
    {
        GetObserverNotification().DispatchPending();
        return m_Frame.SendToActivePane(node);
    }
    bool ShowNodeInDeviceTree(CXNode* node, bool clear) override
    {
        GetObserverNotification().DispatchPending();
        return m_Frame.ShowNodeInDeviceTree(node, clear);
    }
    CSysXRoot* GetAppRoot() override { return m_Frame.m_RootModel.GetAppRoot(); }
    CSysXRoot* GetUploadRoot() override { return m_Frame.m_RootModel.GetUploadRoot(); }
    CXDomain* GetLocalNode() override
    {
        // A root without a local domain, or no root at all, falls back to the global local node,
        // so the result can be used without a null test.
        CSysXRoot* app = GetAppRoot();
        return app != nullptr && app->GetLocalDomain() != nullptr ? app->GetLocalDomain() : &::GetLocalNode();
    }
    bool IsLocalNodeLive() override { return m_Frame.IsLocalNodeLive(); }
    bool AnyClusterCommPortProblems() override { return GetDisco().AnyClusterCommPortProblems(); }
    std::vector<uint32_t> GetKnownClusters() override
    {
        CDisco& disco = GetDisco();
        std::vector<uint32_t> clusters;
        // The masters are walked under discovery's own lock and their keys copied out, so the
        // caller works on a list that no longer depends on the lock.
        CCSLockGuard guard(disco.GetLock(), "CCmdHandler::ProcessCmd");
        for (const auto& [key, lifetime] : disco.GetClusterMasters())
            clusters.push_back(key.Get());
        return clusters;
    }
    std::optional<InsertChoice> AskInsert(CXParent& parent, const CProductInfo* product) override
    {
        CDlgInsertNode dialog(&m_Frame, parent, product);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return InsertChoice{dialog.GetInsertCount(), dialog.GetStartAddress(), dialog.GetDescription()};
    }
    int32_t ShowTaskMessageBox(const std::string& title, const std::string& instruction, const std::string& content,
                               uint32_t style) override
    {
        // An empty instruction is handed on as null. The title goes through even when it is empty,
        // unlike in the grid hook further down, which turns an empty title into null as well.
        return ::ShowTaskMessageBox(title.c_str(), instruction.empty() ? nullptr : instruction.c_str(),
                                    content.c_str(), style);
    }
    std::string PickFolder(const std::string& prompt, const std::string& start) override
    {
        // m_PickFolder takes just a prompt, so the start folder travels in m_PickStart. It is
        // cleared after the pick, or the next pick from ProcessCmd would open at this folder
        // instead of the home folder.
        m_Frame.m_PickStart = start;
        std::string folder = m_Frame.m_PickFolder(prompt);
        m_Frame.m_PickStart.clear();
        return folder;
    }
    std::optional<uint32_t> AskRouterMemberToRemove() override
    {
        CDlgRemoveRouterMember dialog(&m_Frame);
        // Zero and negative numbers count as no choice. The test has to come before the cast
        // below, which would turn -1 into 4294967295.
        if (dialog.exec() != QDialog::Accepted || dialog.GetRouter() <= 0)
            return std::nullopt;
        return static_cast<uint32_t>(dialog.GetRouter());
    }
    std::optional<uint32_t> AskClusterMemberToRemove() override
    {
        CDlgRemoveClusterMember dialog(&m_Frame);
        // OK without a change is treated like Cancel: the caller gets nothing to remove.
        if (dialog.exec() != QDialog::Accepted || !dialog.IsChanged())
            return std::nullopt;
        return dialog.GetCluster().Stored();
    }
    bool RunProgram(const std::vector<std::string>& arguments, const std::string& title) override
    {
        return static_cast<bool>(CCmdLine::RunProgram(arguments, title));
    }
    void OpenNodeDataDialog(CXNode* node) override
    {
        m_Frame.NodeDialogs().ShowNodeData(&m_Frame, *node);
    }
    void OpenSendCommandDialog(CXNode* line) override
    {
        m_Frame.NodeDialogs().ShowSendCommand(&m_Frame, *line);
    }
    // The routers pane's view programs the design's routers; false while
    // the pane has no view.
    bool ProgramRouters(CSysXRoot* root) override
    {
        CRoutersViewDockingFrame* frame = m_Frame.m_pRoutersFrame.data();
        return frame != nullptr && frame->View() != nullptr && frame->View()->ProgramRouters(root);
    }
    void RefreshDeviceTreeParentStatus() override
    {
        if (m_Frame.m_pDeviceTreeFrame == nullptr)
            return;
        CXTreeDevice& tree = m_Frame.m_pDeviceTreeFrame->Tree();
        // An empty tree has no item 0, and Qt then answers null, so there is no parent status to
        // bring up to date.
        if (QTreeWidgetItem* top = tree.topLevelItem(0))
            tree.UpdateParentStatus(top);
    }

private:
    CCmdHandler& m_Frame;
};

// Wires the callbacks and the process-wide hooks but makes no pane; Create does that. A null
// fileDialog selects the frame's own Qt dialog, while one passed in is kept by reference and must
// outlive the frame. The choice is repeated for three members so that opening, design files and
// cache files all ask through the same dialog. The lambdas keep this, so whatever stores them
// outside the frame is reset in the destructor.
CCmdHandler::CCmdHandler(const ShellServices& services, IFileDialog* fileDialog, std::string settingsFile)
    : CCTMainFrame(services, false),
      m_FramePanes(*services.panes, {[this] { CloseHistoryPanes(); }, [this](CSysXRoot* root) { SetRootInTrees(root); },
                                         [this](CSysXRoot* root) { SetRootInUploadTree(root); },
                                         [this](CXNode* node) { ShowNodeHistoryPane(node); },
                                         [this] { ClearLists(); },
                                         [this](const std::vector<const void*>& nodes) { RepaintBlinkingItems(nodes); }}),
      m_QtFileDialog(this),
      m_OpenDialog(fileDialog != nullptr ? *fileDialog : static_cast<IFileDialog&>(m_QtFileDialog)),
      m_FileMngr(fileDialog != nullptr ? *fileDialog : static_cast<IFileDialog&>(m_QtFileDialog), DesignFileSettings()),
      m_CacheMngr(fileDialog != nullptr ? *fileDialog : static_cast<IFileDialog&>(m_QtFileDialog)),
      m_FileCommands(m_Roots, m_RootModel, m_FramePanes, m_DesignState, m_FileMngr, *services.recentFiles),
      m_UserModes(GetApplicationState(), *this, GetAccessLevelCheck()),
      m_Registry(*this, [this](int32_t id) { OnCommand(id); }),
      m_Bars(*this, m_Registry,
             {[this] { return MakeMenuState(); }, [this] { return MakeUpdateState(); },
              [this](QMenu& menu) { FillInsertMenu(menu); }}),
      m_Tray(this, [this](int32_t id) { OnCommand(id); }),
      m_SettingsFile(std::move(settingsFile))
{
    setAcceptDrops(true);
    m_Roots.SetPanes(m_FramePanes);
    m_FileCommands.SetTitleUpdater([this] { UpdateFrameTitle(false); });
    m_pOnlineHost = std::make_unique<CFrameOnlineHost>(*this);
    m_IdleTimer.setInterval(kIdleUpdateMs);
    // One tick asks the gate two things: whether an update is due now, and whether it still wants
    // ticks. When it does not, the timer stops itself, and an idle window costs nothing until
    // NoteIdleActivity starts it again.
    QObject::connect(&m_IdleTimer, &QTimer::timeout, this, [this] {
        if (m_IdleGate.Tick())
            UpdateCommandStates();
        if (!m_IdleGate.IsRunning())
            m_IdleTimer.stop();
    });
    m_InputFilter.SetActivityHook([this] { NoteIdleActivity(); });
    m_TimerModel.SetProgressService([this] { ServiceProgress(); });
    m_TimerModel.SetTimeChangeHandler([this] { OnTimeChange(); });
    // The first function decides whether a periodic copy is wanted, the second one writes it.
    // Without a root, with a root that is not live, or with the auto-save preference off, the
    // answer is no. Both read the root anew at the time of the call, because a file command may
    // have replaced it.
    m_TimerModel.SetCacheCopy(
        [this] {
            CSysXRoot* root = m_RootModel.GetAppRoot();
            return root != nullptr && root->IsLive() && (GetSystemOptions().GetPreferences() & kCacheAutoSaveBit) != 0;
        },
        [this](const std::string& suffix) { m_CacheMngr.SaveBackupCopy(m_RootModel.GetAppRoot(), suffix); });
    // The root asks for a copy as its caching ends, on its own thread: the
    // copy is saved on this window's thread.
    CSysXRoot::SetBackupCopySaver([this](const std::string& suffix) {
        QMetaObject::invokeMethod(
            this, [this, suffix] { m_CacheMngr.SaveBackupCopy(m_RootModel.GetAppRoot(), suffix); },
            Qt::QueuedConnection);
    });
    // The list starts with one extension; SetCachePath appends the design extension unless it is
    // already there.
    m_CacheMngr.GetFileDialogSettings().extensions = {"tessary"};
    m_PickFolder = [this](const std::string& prompt) {
        // The picker takes the start folder and returns the chosen one in the same string. The
        // lambda folds its yes or no into the result: an empty string means that nothing was
        // picked, and callers such as command 51911 test for just that.
        std::string folder = m_PickStart.empty() ? QDir::homePath().toStdString() : m_PickStart;
        return CDirPicker::PickFolder(this, &CDirPicker::BrowseCallback, folder, prompt, true) ? folder : std::string();
    };
    // The host comes first because CNodeCommands is built on a reference to it.
    m_pNodeCommandHost = std::make_unique<CFrameNodeCommandHost>(*this);
    m_pNodeCommands = std::make_unique<CNodeCommands>(*m_pNodeCommandHost, m_ProductCommands);
    // Without an application object there is no focus to follow and nothing to filter. The focus
    // connection joins m_TreeConnections so that the destructor cuts it with the others.
    if (qApp != nullptr) {
        qApp->installEventFilter(&m_KeyState);
        // The active pane follows the keyboard focus into the panes.
        m_TreeConnections.push_back(QObject::connect(qApp, &QApplication::focusChanged, this,
                                                     [this](QWidget* /*old*/, QWidget* now) { OnFocusChanged(now); }));
    }
    // The drop rules of the trees ask this frame to link a design node with a live one.
    SetUploadDropPoster(this, [this](uint32_t message, uint32_t liveRef, uint32_t designRef) {
        PostUploadDrop(message, liveRef, designRef);
    });
    // From here on other modules can reach this frame through global pointers and hooks. Each
    // registration made in these lines has its counterpart in the destructor; a new one needs a
    // counterpart there too, or the global would point at a frame that is gone.
    InstallGridHooks();
    SetPickerFrame(&m_PickerFrame);
    SetLoTFrame(&m_LoTFrame);
    m_pWizards = std::make_unique<CConfigurationWizards>();
    SetGroupWizards(m_pWizards.get());
}

void CCmdHandler::InstallGridHooks()
{
    // The grids call the shell through this table of functions instead of the frame class. Most
    // entries hold this, so the table must not outlive the frame: it is registered under the
    // frame's address, and ClearGridShellHooks takes it away with the same address.
    GridShellHooks hooks;
    hooks.taskMessage = [](const std::string& title, const std::string& instruction, const std::string& content,
                           uint32_t style) {
        return ::ShowTaskMessageBox(title.empty() ? nullptr : title.c_str(),
                                  instruction.empty() ? nullptr : instruction.c_str(), content.c_str(), style);
    };
    hooks.confirmPropertiesChanges = [this] { return ConfirmPropertiesChanges(); };
    hooks.trackContextMenu = [](std::vector<MenuItem>& items, QWidget* window, int x, int y) {
        CControlContext::TrackContextMenu(nullptr, items, window, x, y);
    };
    hooks.exportSaveDialog = [this](const FileDialogSettings& settings, std::string* path) {
        // The save dialog with the proposed name; no node is written.
        CSysXFileMngr manager(m_OpenDialog, settings);
        // Zero means that the user settled on a path. On another result *path keeps what the
        // caller had in it, so the caller has to look at the returned value first.
        const uint32_t result = manager.SaveWithDialog(nullptr, settings.fileName);
        if (result == 0)
            *path = manager.GetFullPath();
        return result;
    };
    hooks.setPreTranslation = [this](bool on) { SetTranslateAccelerators(on); };
    hooks.setSelectionSource = [this](QWidget* window, IPropertiesSelectionSource* source, bool notify) {
        SetWindowSelectionSource(window, source, notify);
    };
    hooks.requireAccessLevel = [](int32_t level, int32_t flag, int32_t mode) {
        return GetAccessLevelCheck().CheckAccessLevelPassword(level, flag != 0, mode);
    };
    hooks.getNodeMenuItems = [](CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag) {
        CMenuHelper::GetNodeMenuItems(node, single, items, callerFlag);
    };
    hooks.templateFileDialog = [this](const FileDialogSettings& settings, std::string* path) {
        return ShowTemplateFileDialog(settings, *path);
    };
    hooks.setPaneTitle = [this](int paneId, const std::string& title) { return SetPaneTitle(paneId, title); };
    hooks.showPane = [this](int paneId) { ShowPane(paneId); };
    hooks.showNetIfaceDialog = [this] { ShowNetIfaceDialog(); };
    hooks.taskDialog = [](const GridTaskDialog& dialog) {
        TaskDialogSpec spec;
        spec.title = dialog.title;
        spec.instruction = dialog.instruction;
        spec.content = dialog.content;
        spec.icon = CTaskDialogStyle::IconFor(dialog.iconStyle);
        for (const GridTaskDialog::Link& link : dialog.links)
            spec.buttons.push_back({link.text, link.id});
        spec.defaultId = dialog.defaultId;
        spec.hyperlinks = dialog.hyperlinks;
        spec.verification = dialog.verification;
        GridTaskDialogAnswer answer;
        // The box lives just inside the callback, so the state of its tick box is copied out
        // before it goes. The captures by reference hold because the answer is read after
        // RunTaskDialog has returned.
        answer.result = RunTaskDialog(spec, [&spec, &answer](QWidget* owner) {
            CTessaryTaskDlg box(spec, owner);
            const int32_t result = box.DoModal();
            answer.verificationTicked = box.IsVerificationChecked();
            return result;
        });
        return answer;
    };
    // Goes straight to ProcessCmd, past the routing of OnCommand and the update of the command
    // states that ends it. The hook answers true whatever the command did.
    hooks.processCommand = [this](int32_t commandId) {
        ProcessCmd(commandId);
        return true;
    };
    hooks.setPickersSelection = [this](const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType,
                                       bool intensityOnly) {
        return SetPickersSelection(refs, sceneWord, colourType, intensityOnly);
    };
    hooks.setPickersLoTAttachment = [this](bool sceneEditMode, int lotSource) {
        SetPickersLoTAttachment(sceneEditMode, lotSource);
    };
    hooks.lotEntrySelected = [this](CXNode* node) {
        if (m_pLoTFrame != nullptr)
            m_pLoTFrame->OnRoutingEntrySelected(node);
    };
    hooks.showLoTView = [this] {
        // Any grid's Light-over-Time command shows the routing view's selected entry.
        if (CRoutingView* routing = RoutingView())
            routing->ShowLoTViewAndUpdate(routing->GetSelectedNode());
    };
    // The pane comes first, because showing it may be what makes MakePaneWindow set m_pLoTFrame.
    // The test afterwards covers the case that the frame could not be created and a placeholder
    // stands in the pane.
    hooks.showLoTEntry = [this](CXNode* node) {
        ShowPane(CLightOverTimeDockingFrame::kPaneId);
        if (m_pLoTFrame != nullptr)
            m_pLoTFrame->OnRoutingEntrySelected(node);
    };
    SetGridShellHooks(this, std::move(hooks));
    SetHistoryPaneHost(this);
    CSceneEditPrompter::Install();
}

// Qt deletes the child widgets in the base class's destructor, when the members of this class no
// longer exist. The handlers connected to their destroyed signals write to such members, so the
// connections are cut before anything else. The hooks and callbacks that hold this go next, and
// Shutdown ends the running parts.
CCmdHandler::~CCmdHandler()
{
    // The pane windows go with the window, after this frame's own part.
    for (const QMetaObject::Connection& connection : m_TreeConnections)
        QObject::disconnect(connection);
    // The upload pane's frame calls back as it goes; its wide indentation of
    // the trees ends with the window.
    if (m_pUploadTree != nullptr)
        m_pUploadTree->SetFrame(nullptr);
    CTreeDisplayState::SetWideIndent(false);
    m_TimerModel.SetProgressService({});
    m_TimerModel.SetTimeChangeHandler({});
    m_TimerModel.SetCacheCopy({}, {});
    CSysXRoot::SetBackupCopySaver(nullptr);
    ClearUploadDropPoster(this);
    ClearGridShellHooks(this);
    // Just the frame that is still registered takes itself out here and in the tests below. If
    // another frame has registered since, its pointer stays.
    if (GetPickerFrame() == &m_PickerFrame)
        SetPickerFrame(nullptr);
    if (GetLoTFrame() == &m_LoTFrame)
        SetLoTFrame(nullptr);
    if (&GetGroupWizards() == m_pWizards.get())
        SetGroupWizards(nullptr);
    if (GetHistoryPaneHost() == this)
        SetHistoryPaneHost(nullptr);
    // Qt keeps override cursors on a stack. UpdateBusyCursor pushed one entry, and if it were left
    // there the application would go on showing the busy cursor without this window.
    if (m_bBusyCursorShown)
        QApplication::restoreOverrideCursor();
    // Covers a frame that is destroyed without having been closed. After CloseFrame it is a second
    // call, and the flags tested inside keep the observers from being detached twice.
    CCmdHandler::Shutdown();
    // The chat window has no parent to take it along.
    delete m_pChatWindow.data();
}

// Builds the window's parts once; a later call returns true at once, so StartupOpen may call it
// without knowing who came first. False means that the bars could not be made. m_bCreated then
// stays false, and with it the idle timer, RefreshTexts and UpdateCommandStates remain without
// effect.
bool CCmdHandler::Create()
{
    if (m_bCreated)
        return true;
    LoadLanguages();
    // The context menus offer paste once something was copied in this run.
    CMenuHelper::SetClipboardQuery([] { return CClipboardDataWrapper::Get().HasDataSource(); });
    CreateStatusBar();
    // A profile without the entry shows the toolbar. ToggleToolbar writes the same entry.
    const bool toolbarVisible = GetUserProfile().GetUInt("Toolbar Visible", 1) != 0;
    if (!m_Bars.Create(toolbarVisible))
        return false;
    m_Bars.RestoreState(m_SettingsFile);

    m_pTabClient = new QMdiArea(this);
    m_pTabClient->setViewMode(QMdiArea::TabbedView);
    m_pTabClient->setTabsClosable(true);
    m_pTabClient->setDocumentMode(true);
    setCentralWidget(m_pTabClient);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);

    CreatePanesAndLayouts();
    // This frame now hears of progress through ObserverNotify. Shutdown detaches the observers
    // attached from here on; an attachment added here has to be taken back there.
    GetProgressInfo().AttachObserver(this);
    // New notifications pop up in every mode, stand-alone too.
    GetUserNotifications().AttachObserver(this);
    CUploadOperations::InstallSystemNameSource();
    if (!GetApplicationState().IsStandAlone())
        WatchNetwork();
    // The profile's time-out is 5 when it has no entry. The level service learns of m_UserModes a
    // few lines further down, and Shutdown takes that pointer back before the member goes.
    m_UserModes.SetAccessLevelTimeout(static_cast<int32_t>(GetUserProfile().GetUInt("User mode timeout", 5)), false);
    GetApplicationState().GetUserModeSubject().AttachObserver(this);
    m_Tray.SetTooltipText(GetMachineProfile().GetProductName());
    UpdateDevMenuVisibility();
    // The access-level time-out switches this frame's levels.
    m_Services.userModes->SetFrameUserModes(&m_UserModes);
    // Has to be set before the two calls below: RefreshTexts and NoteIdleActivity return at once
    // while it is false, and the window would come up without its title, texts and command states.
    m_bCreated = true;
    RefreshTexts();
    NoteIdleActivity();
    return true;
}

void CCmdHandler::WatchNetwork()
{
    // Discovery, built here at the latest, hears from the network settings
    // from its start: the enumeration below reaches its socket rebuild.
    if (CSubject* disco = GetDisco().GetSubject(); disco != nullptr && !disco->IsAttached(this))
        disco->AttachObserver(this);
    CSubject& adapters = NetworkSettings().GetSubject();
    if (CObserver* rebuild = GetDisco().GetNetworkObserver(); rebuild != nullptr && !adapters.IsAttached(rebuild))
        adapters.AttachObserver(rebuild);
    // The adapters are known before the start-up open looks up the
    // interface the profile names, and looked at again every minute.
    m_TimerWork.StartAdapterRescan();
    // Shutdown detaches from discovery and the network settings just when this is set, and
    // RestartNetwork does nothing without it. A stand-alone program never gets here from Create,
    // so both leave the network alone there.
    m_bWatchingNetwork = true;
}

void CCmdHandler::LoadLanguages()
{
    const CLang& lang = GetLang();
    // The language commands have consecutive ids, and the first one without a code ends the list:
    // a gap would hide the languages behind it. MakeMenuState walks the ids by the same rule, so
    // menu entries and pictures agree.
    for (int32_t id = kFirstLanguageCommand; id <= kLastLanguageCommand; ++id) {
        const std::string& code = lang.GetLanguageCode(static_cast<uint32_t>(id));
        if (code.empty())
            break;
        const std::string file = CLang::GetLanguageFolder() + "/" + code + ".flag.png";
        DIAG_LOG(DF_UI, DL_DETAIL, 0, "CCmdHandler::LoadLanguages: %s", file.c_str());
        // A language without its picture keeps working, without an icon.
        const QIcon flag(QString::fromStdString(file));
        // QIcon reads a file when the picture is first needed, so an icon made from a missing file
        // need not be null. That is why the file itself is looked for as well.
        if (QFileInfo::exists(QString::fromStdString(file)) && !flag.isNull())
            m_Registry.Action(id)->setIcon(flag);
    }
}

void CCmdHandler::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_pStatusPanes = std::make_unique<CStatusBarPanes>(*bar);
    m_pStatusPanes->SetPaneText(StatusBarIndicators::kCaptionPane, std::string());
}

void CCmdHandler::CreatePanesAndLayouts()
{
    // The pane manager gets MakePaneWindow as its factory and decides when a pane needs its
    // contents. The stand-alone state and the history flag are set before CreateStartPanes, which
    // makes the first panes, and the layouts come after the manager because they work on it.
    m_pPanes = std::make_unique<CPaneManager>(*this, [this](int paneId) { return MakePaneWindow(paneId); });
    m_pPanes->SetStandAlone(GetApplicationState().IsStandAlone());
    m_pPanes->SetRootHasHistoryLog(RootHistoryOf(m_RootModel.GetAppRoot()) != nullptr);
    // A closed pane must leave no trace in the two tables that name panes by id: a node history id
    // can be given to another node later, and a remembered active pane would receive commands for
    // a window that is gone.
    m_pPanes->SetPaneClosedHandler([this](int paneId) {
        m_NodeHistoryPanes.erase(paneId);
        m_ActivePane.PaneClosed(paneId);
    });
    m_pLayouts = std::make_unique<CPaneLayouts>(*this, *m_pPanes, m_SettingsFile);
    m_pPanes->CreateStartPanes();
    m_pLayouts->ApplyAtStart();
}

CLightOverTimeDockingFrame* CCmdHandler::LoTFrame() const { return m_pLoTFrame.data(); }

// Makes the contents of one pane and remembers them in the matching member, which the rest of the
// frame reads. The caller gets null while the window closes, and a placeholder when a view cannot
// be created or the id has no view. New contents are shown the present root at once;
// SetRootInTrees and SetRootInUploadTree feed them when the root changes later.
QWidget* CCmdHandler::MakePaneWindow(int paneId)
{
    if (m_bClosing)
        return nullptr;
    // Held until the pane is filled, since the cases below read the roots and their containers.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::AllocateCreateAndAttachWnd");
    switch (paneId) {
    case kDeviceTreePane: {
        auto* frame = new CDeviceTreeDockingFrame;
        frame->Tree().SetFrame(this);
        frame->Tree().SetDeviceRoot(m_RootModel.GetAppRoot());
        m_pDeviceTreeFrame = frame;
        ForgetTreeWhenGone(frame->Tree());
        return frame;
    }
    case kConditionsPane: {
        auto* tree = new CXTreeConditions;
        tree->SetFrame(this);
        tree->SetConditionsRoot(ConditionsOf(m_RootModel.GetAppRoot()));
        m_pConditionsTree = tree;
        ForgetTreeWhenGone(*tree);
        m_pPanes->SetPaneTitle(kConditionsPane, tree->PaneTitle().c_str());
        return tree;
    }
    case kUploadPane: {
        auto* frame = new CUploadDockingFrame(this);
        m_pUploadTree = &frame->Tree();
        ForgetTreeWhenGone(frame->Tree());
        // The upload tree makes its own title from the root and the file path, so the title is set
        // here and UpdateCommandStates leaves this pane's title alone.
        CSysXRoot* upload = m_RootModel.GetUploadRoot();
        const std::string title = frame->Tree().ShowUploadRoot(upload, m_DesignState.GetFilePath(upload));
        m_pPanes->SetPaneTitle(kUploadPane, title.c_str());
        return frame;
    }
    case kPropertiesPane: {
        auto* view = new CPropertiesView(m_pSelectionSource);
        m_pPropertiesView = view;
        // Applied edits are unsaved changes of the design (the worker's thread:
        // the mark notifies, and the window follows on the main thread).
        view->SetChangesAppliedHook([](CXNode* appRoot) {
            if (auto* root = dynamic_cast<CSysXRoot*>(appRoot))
                root->SetBuildingFlag();
        });
        view->SetShellHooks({[](uint32_t topicGroup) { GetContextHelp().ShowContextHelp(topicGroup, nullptr); },
                             [](int32_t level) { return GetAccessLevelCheck().CheckAccessLevelPassword(level, true, 1); },
                             [view](int32_t level, std::string& text) {
                                 return GetNewPasswordDialog().AskNewPassword(view, level, text);
                             }});
        // A selection made while the properties pane was closed is still in m_pSelectionSource, so
        // a view opened later shows it without a new click.
        if (m_pSelectionSource != nullptr)
            view->ScheduleRebuild(m_pSelectionSource, true, false);
        return view;
    }
    case CReportsView::kPaneId: {
        auto* reports = new CReportsView(this);
        m_pReportsView = reports;
        return reports;
    }
    case kGroupsPane: {
        auto* list = new CGroupsList;
        list->SetFrame(this);
        auto* frame = new CListDockingFrame(list, kGroupsPane);
        frame->SetMainFrame(this);
        m_pGroupsList = list;
        // A closed pane's list must not stay the source of the properties view.
        IPropertiesSelectionSource* source = list;
        m_TreeConnections.push_back(QObject::connect(list, &QObject::destroyed, this, [this, source] {
            if (m_pPropertiesView != nullptr)
                m_pPropertiesView->ForgetSource(source);
            if (m_pSelectionSource == source)
                m_pSelectionSource = nullptr;
        }));
        // Without a root, or with a root that has no local domain, the list stays empty until
        // SetRootInTrees brings a system.
        if (CXNode* groups = GroupsOf(m_RootModel.GetAppRoot())) {
            list->SetSourceNode(groups);
            list->Populate(groups);
        }
        return frame;
    }
    case PaneTable::kNotificationsPane: {
        auto* frame = new CUserNotificationsViewDockingFrame;
        frame->SetPaneId(PaneTable::kNotificationsPane);
        m_pNotificationsFrame = frame;
        return frame;
    }
    case kDevicePalettePane: {
        auto* palette = new DevicePalette;
        m_pPalette = palette;
        // The palette opens for the node selected in the active pane. If that pane has none, for
        // instance because the new palette has taken its place, the device tree's single selection
        // is used instead.
        CXNode* selected = GetActivePaneSelectedNode();
        if (selected == nullptr && m_pDeviceTreeFrame != nullptr)
            selected = m_pDeviceTreeFrame->Tree().GetSingleSelectedNode();
        if (selected != nullptr)
            palette->SetSelectedNode(selected);
        return palette;
    }
    case CRoutingView::kPaneId: {
        auto* view = new CRoutingView;
        // The views report success as zero. On failure the view is deleted and m_pRoutingView
        // keeps its old value, since it is set after this test; the placeholder gives the dock
        // something to hold. The other panes with a Create step follow the same order.
        if (view->Create(screen()) != 0) {
            delete view;
            return CPanePlaceholder::Make(paneId);
        }
        m_pRoutingView = view;
        view->SetObservedNode(RoutingsOf(m_RootModel.GetAppRoot()));
        return view;
    }
    case CSchedulerView::kPaneId: {
        auto* view = new CSchedulerView;
        if (view->Create(screen()) != 0) {
            delete view;
            return CPanePlaceholder::Make(paneId);
        }
        m_pSchedulerView = view;
        view->SetObservedNode(SchedulesOf(m_RootModel.GetAppRoot()));
        return view;
    }
    case CChannelGraph::kPaneId: {
        auto* graph = new CChannelGraph;
        if (graph->Create() != 0) {
            delete graph;
            return CPanePlaceholder::Make(paneId);
        }
        m_pChannelGraph = graph;
        graph->RefreshViewMode();
        return graph;
    }
    case CFileTreeDockingFrame::kPaneId: {
        auto* frame = new CFileTreeDockingFrame;
        m_pFileTreeFrame = frame;
        return frame;
    }
    case CRoutersViewDockingFrame::kPaneId: {
        auto* frame = new CRoutersViewDockingFrame;
        if (frame->Create() != 0) {
            delete frame;
            return CPanePlaceholder::Make(paneId);
        }
        m_pRoutersFrame = frame;
        return frame;
    }
    case CConsoleDockingFrame::kPaneId: {
        // If an earlier console frame still exists it is used again, so that its view stays as it
        // was. The diagnostics are attached on both paths.
        auto* frame = m_pConsoleFrame.data();
        if (frame == nullptr) {
            frame = new CConsoleDockingFrame;
            frame->SetPaneId(paneId);
            frame->SetConsoleView(new CDiagnosticConsoleView);
            // The console pane is no pane whose activation supplies a selection:
            // turned to, it hands over the diagnostics node itself.
            auto* source = new CConsoleSelectionSource(*frame);
            source->SetActivatedHook([this, frame](CConsoleSelectionSource& turnedTo) {
                SetWindowSelectionSource(frame, &turnedTo, true);
            });
            m_pConsoleFrame = frame;
        }
        frame->AttachDiagnostics();
        return frame;
    }
    case PaneTable::kIdentifyPane: {
        auto* view = new CIdentifyView;
        m_pIdentifyView = view;
        return view;
    }
    case CSceneTable::kPaneId: {
        auto* table = new CSceneTable;
        if (table->Create(screen()) != 0) {
            delete table;
            return CPanePlaceholder::Make(paneId);
        }
        // A recall from the table shows that scene at once.
        table->SetFrameLink({[this](uint32_t word, uint32_t fade, bool) {
            // The context takes the scene without its action part, while the recall below gets the
            // word as it came from the table. The context is set before the recall, so the scene
            // views already stand on the scene when the message goes out.
            BigSceneType scene(word);
            scene.SetAction(0);
            SceneViewFilter::SetSceneContext(scene.Word());
            SceneViewFilter::groupOnly = 0;
            return RecallScene(word, fade, false, false);
        }});
        m_pSceneTable = table;
        table->SetViewNode(m_RootModel.GetAppRoot());
        table->DisplayScene(0, false);
        return table;
    }
    case CLightOverTimeDockingFrame::kPaneId: {
        auto* frame = new CLightOverTimeDockingFrame;
        if (frame->Create() != 0) {
            delete frame;
            return CPanePlaceholder::Make(paneId);
        }
        m_pLoTFrame = frame;
        m_LoTSource.SetFrame(frame);
        // A closed pane must not stay the source of the properties view.
        m_TreeConnections.push_back(QObject::connect(frame, &QObject::destroyed, this, [this] {
            if (m_pPropertiesView != nullptr)
                m_pPropertiesView->ForgetSource(&m_LoTSource);
            if (m_pSelectionSource == &m_LoTSource)
                m_pSelectionSource = nullptr;
        }));
        return frame;
    }
    case CPickerViewModel::kIntensityPaneId:
    case CPickerViewModel::kChromaticityPaneId:
    case CPickerViewModel::kColourTemperaturePaneId: {
        CPickerView* pane = CPickerPanes::Make(paneId);
        if (pane == nullptr)
            return CPanePlaceholder::Make(paneId);
        // The three picker panes share m_Pickers, which needs the root for a pane that appears
        // after the system was loaded; SetRootInTrees passes on later roots.
        m_Pickers.Adopt(paneId, pane, m_RootModel.GetAppRoot());
        return pane;
    }
    case PaneTable::kHistoryPane: {
        QWidget* frame = MakeHistoryFrame(paneId, RootHistoryOf(m_RootModel.GetAppRoot()), nullptr);
        // The cast is sound because MakeHistoryFrame makes a CHistoryDockingFrame or returns null.
        // With null the member stays empty and the pane gets a placeholder.
        m_pHistoryFrame = static_cast<CHistoryDockingFrame*>(frame);
        if (m_pHistoryFrame != nullptr)
            m_pHistoryFrame->HistoryView()->setObjectName(QStringLiteral("Event Log View"));
        return frame != nullptr ? frame : CPanePlaceholder::Make(paneId);
    }
    default:
        if (PaneTable::IsNodeHistoryPane(paneId)) {
            // The table holds a bare node pointer that may be older than the node, for instance
            // when a layout asks for the pane again. IsNodeAlive decides before the pointer is
            // used, and an id that is not in the table or whose node is gone ends at the
            // placeholder.
            const auto shown = m_NodeHistoryPanes.find(paneId);
            CXNode* node = shown != m_NodeHistoryPanes.end() ? IsNodeAlive(shown->second) : nullptr;
            CXNode* found = node != nullptr ? node->FindHistoryLog() : nullptr;
            // A history node shows itself.
            auto* log = dynamic_cast<CHistoryBaseDE*>(found != nullptr ? found : node);
            if (QWidget* frame = log != nullptr ? MakeHistoryFrame(paneId, log, node) : nullptr)
                return frame;
        }
        return CPanePlaceholder::Make(paneId);
    }
}

// Builds the frame for the system's log when node is null, and for one node's history otherwise.
// The kind of view is settled by the node's family before the frame is created, because the frame
// takes its view in the process. The log may be null for the system: the frame is made all the
// same and gets a log later.
QWidget* CCmdHandler::MakeHistoryFrame(int paneId, CHistoryBaseDE* log, CXNode* node)
{
    // A DALI line's history shows each frame's direction.
    const bool dali = node != nullptr && node->GetFamily() == 0;
    auto* frame = new CHistoryDockingFrame;
    CHistoryUIView* view = dali ? new CHistoryUIViewDali : new CHistoryUIView;
    frame->SetPaneId(paneId);
    frame->SetHistoryView(view);
    frame->SetHistoryNode(log);
    if (node != nullptr)
        frame->ShowNodeHistory(node);
    // Nobody else knows the two objects yet, so both are deleted here, the view before the frame,
    // and null tells the caller to use a placeholder.
    if (frame->Create() != 0) {
        delete view;
        delete frame;
        return nullptr;
    }
    return frame;
}

// Null when there is no root, no log, or a log whose node is of another class.
// CreatePanesAndLayouts and SetRootInTrees use the result as the sign that the system has a
// history.
CHistoryBaseDE* CCmdHandler::RootHistoryOf(CSysXRoot* root)
{
    IRootLog* history = root != nullptr ? root->GetHistoryLog() : nullptr;
    return history != nullptr ? dynamic_cast<CHistoryBaseDE*>(history->GetNode()) : nullptr;
}

void CCmdHandler::ForgetPaneWindow(int paneId)
{
    if (paneId == PaneTable::kHistoryPane)
        m_pHistoryFrame = nullptr;
}

void CCmdHandler::UnregisterPaneWindow(QWidget* window)
{
    if (!m_pPanes || window == nullptr)
        return;
    // The pane is found by its contents, because the caller has a window and no id. The loop ends
    // right after the erase, which makes the iterator invalid.
    for (auto shown = m_NodeHistoryPanes.begin(); shown != m_NodeHistoryPanes.end(); ++shown) {
        QDockWidget* dock = m_pPanes->FindPane(shown->first);
        if (dock != nullptr && dock->widget() == window) {
            m_NodeHistoryPanes.erase(shown);
            return;
        }
    }
}

void CCmdHandler::UpdatePaletteForNode(CXNode* node)
{
    if (m_pPalette != nullptr && node != nullptr)
        m_pPalette->SetSelectedNode(node);
}

// Repaints the row of one node and tells whether there was one. Without force a node that has no
// pending state is skipped, which keeps frequent calls cheap.
bool CCmdHandler::RepaintTreeItem(const CXNode* node, bool force)
{
    if (node == nullptr || (!force && !node->HasPendingState()))
        return false;
    CXTree* tree = nullptr;
    // A node below the upload root belongs to the upload tree; any other is looked for in the
    // device tree. The null test on the root keeps a node without a root from matching while no
    // upload design is loaded.
    if (node->GetRootNode() != nullptr && node->GetRootNode() == CXNode::GetUploadRoot())
        tree = m_pUploadTree.data();
    else if (m_pDeviceTreeFrame != nullptr)
        tree = &m_pDeviceTreeFrame->Tree();
    QTreeWidgetItem* item = tree != nullptr ? tree->FindNodeItem(node) : nullptr;
    if (item == nullptr)
        return false;
    tree->viewport()->update(tree->visualItemRect(item));
    return true;
}

void CCmdHandler::RepaintBlinkingItems(const std::vector<const void*>& nodes)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::RepaintBlinkingItems");
    // The addresses come from a timer as plain pointers, and the lock above keeps a node from
    // going between the test and the repaint.
    for (const void* entry : nodes) {
        // The timer kept only registered nodes; a node may have gone since.
        const CXNode* node = IsNodeAlive(static_cast<CXNode*>(const_cast<void*>(entry)));
        if (node == nullptr)
            continue;
        RepaintTreeItem(node, true);
        // Two matched nodes stand in different trees and blink together. A node without a match
        // gives null here, which RepaintTreeItem refuses.
        RepaintTreeItem(node->GetMatchedNode(), true);
    }
}

uint32_t CCmdHandler::ShowTemplateFileDialog(const FileDialogSettings& settings, std::string& path)
{
    CSysXFileMngr manager(m_OpenDialog);
    manager.GetFileDialogSettings() = settings;
    return manager.ShowFileDialog(path);
}

bool CCmdHandler::SetPaneTitle(int paneId, const std::string& text)
{
    return m_pPanes && m_pPanes->SetPaneTitle(paneId, text.c_str());
}

// path works both ways: it names the folder in which the dialog opens, and it takes the chosen
// file. The returned value is the dialog's own result.
uint32_t CCmdHandler::ShowOpenFileDialog(const std::string& title, const std::string& extension,
                                         const std::string& filter, std::string& path)
{
    FileDialogSettings settings = OpenFileSettings(title, extension, filter);
    settings.initialFolder = path;
    return m_OpenDialog.Show(settings, path);
}

// path proposes the file name and takes the chosen one. The result is the dialog's, with zero for
// a path that was accepted.
uint32_t CCmdHandler::ShowSaveFileDialog(const std::string& title, const std::string& extension,
                                         const std::string& filter, std::string& path)
{
    constexpr uint32_t kHideReadOnly = 0x4;
    constexpr uint32_t kOverwritePrompt = 0x2;
    FileDialogSettings settings;
    settings.mode = 0;
    settings.saveTitle = title;
    settings.extensions = {extension};
    settings.saveFilter = filter;
    settings.fileName = path;
    settings.flags = kHideReadOnly | kOverwritePrompt;
    const uint32_t result = m_OpenDialog.Show(settings, path);
    // The extension is added to a name typed without one: "report" with "csv" becomes
    // "report.csv". A name that has an extension of its own, such as "report.txt", stays as typed,
    // and so does path when the dialog was cancelled.
    if (result == 0 && !path.empty() && !extension.empty() && std::filesystem::path(path).extension().empty())
        path += "." + extension;
    return result;
}

void CCmdHandler::ForgetTreeWhenGone(CXTree& tree)
{
    // A closed pane's tree must not stay the source of the properties view.
    // Both addresses are taken now: once it is going, the tree is no longer one.
    CXTree* gone = &tree;
    IPropertiesSelectionSource* source = &tree;
    m_TreeConnections.push_back(QObject::connect(&tree, &QObject::destroyed, this, [this, gone, source] {
        if (m_pPropertiesView != nullptr)
            m_pPropertiesView->ForgetSource(source);
        if (m_pSelectionSource == gone)
            m_pSelectionSource = nullptr;
    }));
}

void CCmdHandler::ClearLists()
{
    if (m_pGroupsList == nullptr)
        return;
    if (m_pSelectionSource == m_pGroupsList.data())
        m_pSelectionSource = nullptr;
    // An empty source path means that the list follows no node, and then there is nothing to let
    // go of. The rows are deleted in either case.
    if (!m_pGroupsList->SourcePath().Empty())
        m_pGroupsList->SetSourceNode(nullptr);
    m_pGroupsList->DeleteAllItems();
}

// This and the three methods below find a container in the root's local domain. Null stands for no
// root, no local domain or no container, and the callers take it as nothing to show.
CXNode* CCmdHandler::GroupsOf(CSysXRoot* root)
{
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    return local != nullptr ? local->GetGroupsContainer() : nullptr;
}

CXNode* CCmdHandler::RoutingsOf(CSysXRoot* root)
{
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    return local != nullptr ? local->GetRoutingsContainer() : nullptr;
}

CXNode* CCmdHandler::SchedulesOf(CSysXRoot* root)
{
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    return local != nullptr ? local->GetSchedulerContainer() : nullptr;
}

CXNode* CCmdHandler::ConditionsOf(CSysXRoot* root)
{
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    return local != nullptr ? local->GetConditionsContainer() : nullptr;
}

void CCmdHandler::SetRootInUploadTree(CSysXRoot* root)
{
    if (m_pUploadTree == nullptr)
        return;
    // The selection goes before the tree gets its new root: its nodes belong to the old design,
    // and the properties view must not be led back to them.
    if (m_pSelectionSource == m_pUploadTree.data())
        m_pSelectionSource = nullptr;
    const std::string title = m_pUploadTree->ShowUploadRoot(root, m_DesignState.GetFilePath(root));
    if (m_pPanes)
        m_pPanes->SetPaneTitle(kUploadPane, title.c_str());
}

// Opens the design given at start, or what the base class chooses without one, and brings the
// frame in line with it. Create is run first if nobody has done so, because loading reports to
// panes and the status bar.
void CCmdHandler::StartupOpen(const std::string& fileToOpen)
{
    if (!m_bCreated)
        Create();
    CCTMainFrame::StartupOpen(fileToOpen);
    const std::string opened = CFrameRoots::KnownDesignFile(fileToOpen);
    // The path is recorded for the root and for the file manager, so that a later Save writes to
    // the same file. A file that had a problem while loading is not put among the recent files;
    // TakeFailedLoad gets it together with the problem.
    if (CSysXRoot* root = m_RootModel.GetAppRoot(); root != nullptr && !opened.empty()) {
        m_DesignState.SetFilePath(root, opened);
        m_FileMngr.SetFullPath(opened);
        if (m_Roots.StartupLoadProblem().kind == DesignFileProblem::None)
            m_FileCommands.AddToRecentFiles(opened);
        else
            m_FileCommands.TakeFailedLoad(root, opened, m_Roots.StartupLoadProblem());
    }
    // The title and the cache path follow from the root that is loaded now. The mode calls after
    // it depend on that root too: the operation flag starts as 1 for a live local node and as 0
    // otherwise.
    AfterFileCommand();
    m_UserModes.SetApplicationMode(1, true);
    m_UserModes.SetOperationFlag(IsLocalNodeLive() ? 1 : 0, true);
    UpdateModeIndicators();
    UpdateCommandStates();
}

// The input filter and the timers call this often. NoteActivity answers whether the timer has to
// be started, so a timer that runs already is left alone. Before Create and after the shutdown
// nothing is started.
void CCmdHandler::NoteIdleActivity()
{
    if (m_bCreated && !m_bShutDown && m_IdleGate.NoteActivity())
        m_IdleTimer.start();
}

void CCmdHandler::AfterTimerWork()
{
    NoteIdleActivity();
}

// Stops whatever could still call into the frame, and leaves the roots to the base class. The
// input hook and the idle timer go first, because EndUploadWorker runs the event loop and a tick
// in it would update commands in a window that is being taken down.
void CCmdHandler::Shutdown()
{
    m_InputFilter.SetActivityHook(nullptr);
    m_IdleTimer.stop();
    // The upload worker reads both roots, so it has to be finished before the base class ends
    // them.
    EndUploadWorker();
    // The pointer was set by Create, so it is taken back just when Create got that far.
    // m_UserModes is a member, and the level service must not keep its address.
    if (m_bCreated && !m_bShutDown)
        m_Services.userModes->SetFrameUserModes(nullptr);
    if (!m_bShutDown) {
        GetProgressInfo().DetachObserver(this);
        GetUserNotifications().DetachObserver(this);
        // The pop-ups go with the window that announced them.
        GetBrenikPopupControl().CloseAll();
        GetApplicationState().GetUserModeSubject().DetachObserver(this);
        // Undoes WatchNetwork: this frame leaves discovery, and discovery's own observer leaves
        // the network settings. The flag is cleared so that a second call finds nothing to do.
        if (m_bWatchingNetwork) {
            if (CSubject* disco = GetDisco().GetSubject())
                disco->DetachObserver(this);
            if (CObserver* rebuild = GetDisco().GetNetworkObserver())
                NetworkSettings().GetSubject().DetachObserver(rebuild);
            m_bWatchingNetwork = false;
        }
    }
    // Comes last, when no observer, worker or idle tick of this class can ask for the roots any
    // more.
    CCTMainFrame::Shutdown();
}

// ---------------------------------------------------------------- routing

QMenu* CCmdHandler::createPopupMenu()
{
    // Qt's own menu would list every pane, past the rules of the user modes.
    auto* menu = new QMenu(this);
    menu->addAction(m_Registry.Action(kToolbarCommand));
    m_Bars.SetCommandCaption(kToolbarCommand, kToolbarCommandText);
    menu->addSeparator();
    QAction* customise = menu->addAction(QString::fromStdString(GetLang().GetText(kCustomiseText)));
    // Goes through OnCommand instead of opening the dialog here, so the routing table decides on
    // the route and the command states are updated afterwards, as for a menu click.
    connect(customise, &QAction::triggered, this, [this] { OnCommand(35001); });
    return menu;
}

// The entry for menus, toolbar, keys and tray. The status bar command is handled at once; the
// others are looked up in the routing table, which names the kind of work and not the target. A
// command may change nearly anything, so the states of all commands are updated when the route has
// returned.
void CCmdHandler::OnCommand(int32_t commandId)
{
    if (commandId == kStatusBarCommand) {
        // The framework's own command of the Window menu.
        statusBar()->setVisible(!statusBar()->isVisible());
        return;
    }
    switch (CCommandRouting::Lookup(commandId)) {
    case CCommandRouting::Route::ProcessCmd:
        ProcessCmd(commandId);
        break;
    case CCommandRouting::Route::LanguageSwitch:
        SelectLanguage(commandId);
        break;
    case CCommandRouting::Route::ShowPane:
        ShowPane(commandId);
        break;
    case CCommandRouting::Route::RecentFile:
        // A true answer from ConfirmPropertiesChanges means that the command has to be given up,
        // and the recent file is then not opened. AfterFileCommand runs either way; without a new
        // root it sets the same title and cache path again.
        if (!ConfirmPropertiesChanges())
            m_FileCommands.OpenRecentFile(static_cast<uint32_t>(commandId));
        AfterFileCommand();
        break;
    case CCommandRouting::Route::ApplyProperties:
        // Apply works while the properties pane is the active one, so the same key in another pane
        // does not write the edits.
        if (m_pPropertiesView != nullptr && GetActivePaneWnd() == m_pPropertiesView.data())
            m_pPropertiesView->OnPanePropertiesApply();
        break;
    case CCommandRouting::Route::ForwardToPane:
        ForwardToActivePane(commandId);
        break;
    case CCommandRouting::Route::AbortProcess:
        AbortRunningProcess();
        break;
    case CCommandRouting::Route::InsertLogicContainer:
    case CCommandRouting::Route::InsertKind12:
    case CCommandRouting::Route::InsertByKind:
    case CCommandRouting::Route::InsertProduct:
        m_pNodeCommands->Run(commandId);
        break;
    case CCommandRouting::Route::NodeHistoryPane:
        // The command id is the pane's own id, as GetHistoryPaneMenuItems puts it into the menu.
        // The focus goes to the contents and not to the dock, so that OnFocusChanged makes this
        // the active pane.
        if (QDockWidget* dock = m_pPanes ? m_pPanes->FindPane(commandId) : nullptr) {
            dock->show();
            dock->raise();
            if (QWidget* window = dock->widget())
                window->setFocus();
        }
        break;
    case CCommandRouting::Route::Customise: {
        CDlgCustomiseBars dialog(m_Bars.Customisation(), m_Bars.Keyboard(), m_Bars.Options(), this);
        // The dialog is asked for its results after OK. Cancel leaves the bars, the keys and the
        // options as they were.
        if (dialog.exec() == QDialog::Accepted) {
            m_Bars.ApplyCustomisation(dialog.Customisation());
            m_Bars.ApplyKeys(dialog.Keyboard().Assignments());
            m_Bars.ApplyOptions(dialog.Options());
        }
        break;
    }
    case CCommandRouting::Route::None:
        break;
    }
    // Runs after a route without work too. The dialogs above may have kept the window busy for
    // long, and the model may have changed meanwhile.
    UpdateCommandStates();
}

void CCmdHandler::ForwardToActivePane(int32_t commandId)
{
    auto* target = PaneTargetOf(GetActivePaneWnd());
    if (target == nullptr)
        return;
    // Some commands reach a pane as a message with two parameters, the others under their id.
    // Without an active pane, or with one that takes no commands, the command is dropped.
    if (const auto message = CCommandRouting::ForwardCommandMessage(commandId))
        target->OnForwardCommand(message->wParam, message->lParam);
    else
        target->OnPaneCommand(commandId);
}

void CCmdHandler::AbortRunningProcess()
{
    CCommandRouting::AbortProcess(GetApplicationState().GetUserMode());
}

void CCmdHandler::ProcessCmd(int32_t commandId)
{
    // The two guards answer in opposite senses: ConfirmPropertiesChanges returns true to stop the
    // command, EndViewEditing returns true to let it go on. Both come before the command touches a
    // root, so that edits still open in a view are settled against the nodes they were made for.
    if (CCommandRouting::NeedsPropertyGuard(commandId) && ConfirmPropertiesChanges())
        return;
    if (CCommandRouting::NeedsViewEditGuard(commandId) && !EndViewEditing(true))
        return;
    CSysXRoot* app = m_RootModel.GetAppRoot();
    switch (commandId) {
    case 51501:
        m_FileCommands.FileNew(app);
        AfterFileCommand();
        return;
    case 51502:
        m_FileCommands.FileOpen(app);
        AfterFileCommand();
        return;
    case 51504:
        m_FileCommands.SaveDesign(app, false);
        AfterFileCommand();
        return;
    case 51505:
        m_FileCommands.SaveDesign(app, true);
        AfterFileCommand();
        return;
    case 51506:
    case 51513:
        m_Roots.ToggleOnline(*m_pOnlineHost);
        return;
    case 51603:
        if (CXNode* node = GetActivePaneSelectedNode()) {
            QWidget* pane = GetActivePaneWnd();
            // The address is taken before the dialog, to be compared with the one after it. A
            // request that leaves the address as it was keeps the node's match with the design; a
            // new address drops it. The pane is remembered as well, because the dialog takes the
            // focus and the next key is meant for that pane.
            const uint32_t before = CChangeNodeIDCheck::PresentAddress(*node);
            const bool sent = CChangeNodeIDDlg::RunFor(*node, this);
            if (pane != nullptr)
                pane->setFocus();
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::ShowChangeNodeIdDialog");
            // The node may have gone with the change; only a live one drops its match.
            if (sent && IsNodeAlive(node) != nullptr && CChangeNodeIDCheck::PresentAddress(*node) != before)
                node->ClearMatch();
        }
        return;
    case 51909:
        m_FileCommands.SaveRouterFiles(app, [this] { return m_PickFolder(GetLang().GetText(844)); });
        return;
    case 51911:
        // An empty folder means that the user cancelled, and no simulator is started. The program
        // is looked for beside the application itself and not in the current folder.
        if (const std::string folder = m_PickFolder(GetLang().GetText(844)); !folder.empty())
            m_Simulators.Run(folder, (QCoreApplication::applicationDirPath() + "/RouterSim").toStdString());
        return;
    case 51912:
        m_Simulators.Close();
        return;
    case 51558:
        OpenRepositoryFolder();
        return;
    case 51700:
    case 51701:
    case 51702:
    case 51703:
        // The pane is shown before the operation, so that the upload tree exists when the design
        // it loads or saves is reported to the panes.
        ShowPane(kUploadPane);
        OnFileOperation(static_cast<uint32_t>(commandId));
        return;
    case 51503:
    case 51705:
    case 51708:
    case 51709:
    case 51710:
    case 51711:
    case 51712:
    case 51713:
    case 51714:
    case 51715:
    case 51716:
    case 51717:
    case 51718:
        OnFileOperation(static_cast<uint32_t>(commandId));
        return;
    case 51704:
    case 51800:
        // The jump to the matched node is offered while the trees are shown with the wide
        // indentation. 51704 starts from the selection of the device tree, 51800 from that of the
        // upload tree. A tree that does not exist gives null, and nothing happens.
        if (CTreeDisplayState::IsWideIndent()) {
            CXTree* tree = commandId == 51704 ? static_cast<CXTree*>(m_pDeviceTreeFrame ? &m_pDeviceTreeFrame->Tree() : nullptr)
                                              : static_cast<CXTree*>(m_pUploadTree.data());
            if (tree != nullptr) {
                CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::ProcessCmd");
                ShowMatchedNodeInOtherTree(tree->GetSingleSelectedNode());
            }
        }
        return;
    case 57665:
        // Goes through closeEvent and CloseFrame, so the questions about unsaved designs are asked
        // as for the window's own close button.
        close();
        return;
    case 51507:
    case 51508:
        m_UserModes.SetApplicationMode(commandId == 51507 ? 0 : 1, true);
        return;
    case 51509:
    case 51510:
        m_UserModes.SetOperationFlag(commandId == 51509 ? 0 : 1, true);
        return;
    case 51511:
        m_UserModes.SetApplicationMode(GetApplicationState().GetLiveApplicationMode() == 0 ? 1 : 0, true);
        return;
    case 51512:
        m_UserModes.SetOperationFlag(GetApplicationState().GetLiveOperationFlag() != 1 ? 1 : 0, true);
        return;
    case 51928:
    case 51929:
    case 51930:
    case 51931:
    case 51932:
        m_UserModes.ChangeUserMode(0x1000000u << (commandId - 51928), true);
        // The five ids give five modes, each twice the one before: 51928 gives 0x1000000, and
        // 51930 gives 0x1000000 << 2 = 0x4000000, the value MakeInsertMenuFacts compares with. The
        // ids have to stay consecutive for this.
        return;
    case 51859: {
        ReportAssert(kModule, __LINE__);
        CApplicationState& state = GetApplicationState();
        // Mode 0x1000000 becomes 0x2000000, and any other mode becomes 0x1000000. The new value is
        // stored under "UserMode", and the menus that depend on it follow.
        state.SetUserMode(state.GetUserMode() == 0x1000000 ? 0x2000000 : 0x1000000);
        GetUserProfile().SetUInt("UserMode", state.GetUserMode(), true);
        UpdateDevMenuVisibility();
        return;
    }
    case 51858:
    case 51887: {
        SystemOptions& options = GetSystemOptions();
        // The exclusive-or turns over one bit and leaves the rest of the word alone; running the
        // command twice restores it. The word is written to the profile at once. Just 51887 has a
        // mark in the status bar, so just that one updates the indicators.
        options.SetPreferences(options.GetPreferences() ^ (commandId == 51858 ? 0x8000u : kRuntimeMarkerBit));
        GetUserProfile().SetUInt("Preferences", options.GetPreferences(), true);
        if (commandId == 51887)
            UpdateModeIndicators();
        return;
    }
    case 51476:
        ShowPane(51476);
        return;
    case 51631:
        ShowPane(51451);
        return;
    case 51635:
        ShowTreeSelectionInSceneViews();
        return;
    case 51866:
        // The active pane is asked for its selection first, as for every
        // selection command; the routers view upgrades its own selection.
        (void)GetActivePaneSelection();
        if (m_pRoutersFrame != nullptr && m_pRoutersFrame->View() != nullptr)
            m_pRoutersFrame->View()->OnRoutersCommand(51866);
        return;
    case 51632:
        CViewManager::ToggleFilterFlags(SceneViewFilter::FilterByGroup, true);
        return;
    case 51633:
        CViewManager::ToggleFilterFlags(SceneViewFilter::FilterByNode, true);
        return;
    case 51634:
        CViewManager::ToggleFilterLock();
        return;
    case 51854:
        ClearLayout();
        return;
    case 51861:
        RestoreDefaultLayout();
        return;
    case 51897:
        SetKioskMode(m_KioskMode == 0 ? 1 : 0);
        return;
    case 59392:
        ToggleToolbar();
        return;
    case 51806:
    case 51807:
        // Both tray commands bring the window back first, so that a question asked while closing
        // has a visible window behind it. For 51807 the close is put off to the event loop, when
        // the tray's own handler has returned.
        m_Tray.MaximiseFromTray();
        if (commandId == 51807)
            QTimer::singleShot(0, this, [this] { close(); });
        return;
    case 51673:
        ShowPane(PaneTable::kIdentifyPane);
        return;
    case 51602:
        StopIdentify();
        return;
    case 51605:
        IdentifySelectedNode();
        return;
    case 51674:
        ShowPane(PaneTable::kIdentifyPane);
        if (m_pIdentifyView != nullptr)
            m_pIdentifyView->ToggleIdentifyItem(GetActivePaneSelectedNode());
        return;
    case 51947:
        RunMessageBoxTest();
        return;
    case 51606:
        ShowGoToDialog();
        return;
    case 51891:
        if (!GetApplicationState().IsTextProtocolServer())
            DIAG_LOG(0, DL_DETAIL, 0, "Enable BrenikNet to access this feature");
        else
            DIAG_LOG(DF_UI, DL_DETAIL, 0, "The BrenikNet test dialog is not there yet");
        return;
    case 51534:
        ShowAboutDialog();
        return;
    case 51641:
        ShowErrorReportingDialog();
        return;
    case 51530:
        ShowOptionsDialog(0);
        return;
    case 51533: {
        const void* node = nullptr;
        uint32_t viewType = 0;
        // A pane that takes commands names its view type and may fill in the node. Without one,
        // type 0 and a null node are passed on.
        if (auto* target = PaneTargetOf(GetActivePaneWnd()))
            viewType = target->GetViewType(node);
        GetContextHelp().ShowContextHelp(viewType, node);
        return;
    }
    case 57634:
    case 57637:
    case 51516:
    case 52957:
        ForwardToActivePane(commandId);
        return;
    default:
        break;
    }
    // What the switch does not know is offered around in a fixed order: ids without effect, ids
    // that just report an assertion, node commands, the network interface dialog, wizards and
    // reports. Whatever is left goes to the active pane. A new command caught by an earlier test
    // never reaches the later ones.
    if (CCommandRouting::IsWithoutEffect(commandId))
        return;
    if (CCommandRouting::IsAssertionOnly(commandId)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (CNodeCommands::Handles(commandId)) {
        m_pNodeCommands->Run(commandId);
        return;
    }
    if (commandId == 51941) {
        ShowNetIfaceDialog();
        return;
    }
    if (CControlWizards::RunWizardCommand(commandId))
        return;
    if (RunReportCommand(commandId))
        return;
    ForwardToActivePane(commandId);
}

// Returns false for a foreign id, and ProcessCmd then passes the command to the active pane. The
// two emergency commands share the dialog of the default branch; they differ in the handler below,
// which marks the results as seen when the dialog of the results command finishes.
bool CCmdHandler::RunReportCommand(int32_t commandId)
{
    if (commandId != kGroupingReportCommand && commandId != kDiagnosticsReportCommand &&
        commandId != kDeviceReportCommand && commandId != kEmergencyReportCommand &&
        commandId != kEmergencyResultsCommand)
        return false;
    // The pane comes first: the dialog's reports go to it.
    CReportsView* reports = ReportsView();
    CReportDialogBase* dialog = nullptr;
    switch (commandId) {
    case kGroupingReportCommand: dialog = new CGroupingReportDialog(reports, this, m_SettingsFile); break;
    case kDiagnosticsReportCommand:
        dialog = new CDiagnosticsDialog(reports, GetUserProfile(), this, m_SettingsFile);
        break;
    case kDeviceReportCommand: dialog = new CDeviceReportDialog(reports, this, m_SettingsFile); break;
    default: dialog = new CEmergencyReportDialog(reports, this, m_SettingsFile); break;
    }
    // Modal over the frame, without a nested event loop; it goes when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (commandId == kEmergencyResultsCommand) {
        // The user has seen the new results once the dialog has closed.
        QObject::connect(dialog, &QDialog::finished, this, [this] {
            if (GetApplicationState().IsStandAlone())
                return;
            if (CSysXRoot* root = m_RootModel.GetAppRoot()) {
                if (IRootLog* log = root->GetEmergencyLog())
                    log->SetNewResults(false);
            }
        });
    }
    dialog->show();
    return true;
}

void CCmdHandler::ShowNetIfaceDialog()
{
    // Opening it again replaces the open one.
    delete m_pNetIfaceDialog.data();
    // The dialog deletes itself on closing, and the guarded pointer becomes null with it. The
    // delete above therefore meets an open dialog or null.
    m_pNetIfaceDialog = new CDlgNetIfaceEdit(this);
    m_pNetIfaceDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_pNetIfaceDialog->show();
}

void CCmdHandler::ShowAboutDialog()
{
    // Modal over the frame, without a nested event loop; it goes when it closes.
    auto* about = new CDlgAbout(this, GetSplashProgress().SplashFile());
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setWindowModality(Qt::ApplicationModal);
    about->show();
}

void CCmdHandler::ShowErrorReportingDialog()
{
    // Modal over the frame; it goes when it closes, after its worker has ended.
    auto* dialog = new CErrorReportingDlg(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void CCmdHandler::RunMessageBoxTest()
{
    // Every kind of box, one after the other: each button set, the icons in turn.
    const uint32_t icons[] = {0x10, 0x20, 0x30, 0x40};
    for (uint32_t buttons = 0; buttons <= 6; ++buttons) {
        // The low part selects the buttons, the other bits the icon. Set 5 takes icons[5 % 4] =
        // 0x20 and gives 0x25. Seven sets share four icons, so sets 4 to 6 use the first three
        // again.
        const uint32_t style = buttons | icons[buttons % 4];
        const std::string content = "Sample text of the box with button set " + std::to_string(buttons) + ".";
        ShowTaskMessageBox("MessageBox Test", "A main instruction", content.c_str(), style);
    }
}

void CCmdHandler::OpenRepositoryFolder()
{
    CProfile& profile = GetUserProfile();
    std::string folder = profile.GetRepositoryPath(std::string());
    if (CSysXRoot* root = m_RootModel.GetAppRoot(); root != nullptr && IsLocalNodeLive()) {
        // The live system's own sub-folder, when it has one; its name is one path component.
        const std::string own = profile.GetRepositoryPath(OnePathComponent(root->GetName(), std::string()));
        std::error_code error;
        // If the name yields an empty component, own equals folder and the general folder stays.
        // The error code keeps a folder that cannot be read from throwing; it then counts as
        // missing.
        if (own != folder && std::filesystem::is_directory(own, error))
            folder = own;
    }
    // The folder may not exist on a first run, so it is made before it is opened. The variant with
    // an error code is used so that a failure does not throw out of the command.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    CCmdLine::OpenFolder(folder, "Open Repository");
}

// Shows the pane of a command and tells whether there is something to see. Chat and node history
// come first because they are no fixed docks: the chat is a window of its own, and a history pane
// is made for the selected node. While the window closes nothing is shown, since MakePaneWindow
// would refuse the contents.
bool CCmdHandler::ShowPane(int32_t commandId)
{
    if (m_bClosing || !m_pPanes)
        return false;
    if (commandId == PaneTable::kChatCommand) {
        CSysXRoot* root = m_RootModel.GetAppRoot();
        if (root == nullptr)
            return false;
        if (root->GetRouters().empty()) {
            const CLang& lang = GetLang();
            GetUserDialogs().Ask(lang.GetText(87), lang.GetText(1362), DialogIcon::Information, DB_OK, DA_OK);
            return false;
        }
        ShowChatWindow();
        return true;
    }
    if (commandId == PaneTable::kHistoryCommand)
        return ShowNodeHistoryPane(GetActivePaneSelectedNode()) != nullptr;
    QDockWidget* dock = m_pPanes->ShowPane(commandId);
    if (dock == nullptr)
        return false;
    // The menu bar has a pop-up of its own for the upload pane, which appears together with the
    // pane. UpdateDevMenuVisibility settles it again from the existence of the tree.
    if (commandId == kUploadPane)
        m_Bars.ShowMenuBarPopup(CommandBarTables::kUploadPopupIndex, true);
    if (CPickerPanes::IsPickerPane(commandId))
        FeedPickersFromSceneViews();
    return true;
}

void CCmdHandler::FeedPickersFromSceneViews()
{
    // Pickers that have just opened are given what the scene views show. The group filter is
    // looked at first and ends the method even if there is no scene table; the node filter counts
    // when the group filter is off. With neither of them the pickers stay as they are.
    const uint16_t flags = SceneViewFilter::filterFlags;
    if ((flags & SceneViewFilter::FilterByGroup) != 0) {
        if (m_pSceneTable != nullptr)
            m_pSceneTable->UpdatePickersFromSelection();
        return;
    }
    if ((flags & SceneViewFilter::FilterByNode) == 0)
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::OnDockingPaneNotify");
    auto* device = dynamic_cast<CDevice*>(IsNodeAlive(SceneViewFilter::filterNode));
    if (device == nullptr)
        return;
    // The pickers are taken off the light-over-time data before they get a device, so that the new
    // selection is not edited through the old attachment.
    SetPickersLoTAttachment(false, 0);
    SetPickersSelection({ObjectRefs::RefFor(device)}, SceneViewFilter::GetSceneContext(), device->GetColourType(),
                        false);
}

int CCmdHandler::SetPickersSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType,
                                     bool intensityOnly)
{
    return m_Pickers.SetPickersSelection(refs, sceneWord, colourType, intensityOnly);
}

void CCmdHandler::SetPickersLoTAttachment(bool sceneEditMode, int lotSource)
{
    m_Pickers.SetPickersLoTAttachment(sceneEditMode, lotSource);
}

CDlgChatWindow* CCmdHandler::ShowChatWindow()
{
    // No parent: it stays a window of its own beside the frame.
    if (m_pChatWindow == nullptr)
        m_pChatWindow = new CDlgChatWindow(this);
    m_pChatWindow->show();
    m_pChatWindow->raise();
    return m_pChatWindow.data();
}

void CCmdHandler::DeliverChatMessages()
{
    struct Arrived {
        std::string text;
        std::string sender;
        uint32_t from;
        bool known;
    };
    // The messages are copied with their sender's name while the locks are held, and the window is
    // filled after both are released. A router may go in between, and its name must not be read
    // from the node then.
    std::vector<Arrived> arrived;
    {
        CCSLockGuard system(&CXNode::GetGlobalLock(), "CCmdHandler::DeliverChatMessages");
        CSysXRoot* root = m_RootModel.GetAppRoot();
        if (root == nullptr)
            return;
        // The system's lock is taken first and the root's second. Code that needs both has to keep
        // this order, or two threads could wait for each other.
        CCSLockGuard node(root->GetLock(), "CCmdHandler::DeliverChatMessages");
        for (const CSysXRoot::ChatMessage& message : root->TakeChatMessages()) {
            // A router that went since is named by its address.
            const bool known = message.router != nullptr && IsNodeAlive(message.router) != nullptr;
            arrived.push_back({message.text, known ? message.router->GetName(0) : std::string(), message.from, known});
        }
    }
    if (arrived.empty())
        return;
    if (m_pChatWindow == nullptr)
        m_pChatWindow = new CDlgChatWindow(this);
    for (const Arrived& message : arrived)
        m_pChatWindow->AddMessage(message.text, message.sender, message.from, message.known);
}

// ---------------------------------------------------------------- frame services

CXNode* CCmdHandler::GetActivePaneSelectedNode() const
{
    auto* target = PaneTargetOf(GetActivePaneWnd());
    // A list answers with its only selected row: with several rows selected
    // the commands work on the whole selection (two groups get the routing
    // entries between groups), not on the first row alone.
    if (auto* list = dynamic_cast<CXList*>(target))
        return list->GetSingleSelectedNode();
    return target != nullptr ? target->GetSelectedNode() : nullptr;
}

// Finds the command interface of a pane's window. A window that has it answers itself; a tree, a
// list frame and the reports view hand out an inner object instead. A null window gives null,
// since a dynamic_cast of null is null, so callers pass GetActivePaneWnd() without a test.
IPaneCommandTarget* CCmdHandler::PaneTargetOf(QWidget* window)
{
    if (auto* target = dynamic_cast<IPaneCommandTarget*>(window))
        return target;
    if (auto* tree = dynamic_cast<CXTree*>(window))
        return &tree->PaneTarget();
    if (auto* frame = dynamic_cast<CListDockingFrame*>(window))
        return &frame->List();
    if (auto* reports = dynamic_cast<CReportsView*>(window))
        return &reports->GetPaneTarget();
    return nullptr;
}

std::vector<uint32_t> CCmdHandler::GetActivePaneSelection() const
{
    // The properties view shows a selection made elsewhere and has none of its own to give, so it
    // counts here as no pane.
    QWidget* window = GetActivePaneWnd();
    if (window == nullptr || window == m_pPropertiesView.data())
        return {};
    auto* target = PaneTargetOf(window);
    return target != nullptr ? target->GetPaneSelection() : std::vector<uint32_t>{};
}

bool CCmdHandler::SendToActivePane(CXNode* node) const
{
    auto* target = PaneTargetOf(GetActivePaneWnd());
    return target != nullptr && node != nullptr && target->SelectNode(node);
}

bool CCmdHandler::ShowNodeInDeviceTree(CXNode* node, bool clear)
{
    if (m_pDeviceTreeFrame == nullptr)
        return false;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::ShowNodeInDeviceTree");
    return m_pDeviceTreeFrame->Tree().ShowNode(node, true, clear);
}

// Shows a node's history in a dock of its own and returns the dock, or null when the node keeps no
// history, the window closes or the ids have run out. A node whose pane is open gets the same pane
// again.
QDockWidget* CCmdHandler::ShowNodeHistoryPane(CXNode* node)
{
    if (node == nullptr || m_bClosing || !m_pPanes)
        return nullptr;
    if (!node->SupportsHistory() && node->GetSubFamily() != kHistorySubFamily)
        return nullptr;
    // The search for an open pane is made for a node that has a log now. The pane is brought up
    // through its command, so it gets the focus like one chosen from the Window menu.
    if (node->FindHistoryLog() != nullptr) {
        for (const auto& [paneId, shown] : m_NodeHistoryPanes) {
            if (shown == node) {
                OnCommand(paneId);
                return m_pPanes->FindPane(paneId);
            }
        }
    }
    // Takes the lowest id that no pane holds. The range is fixed, so the number of node histories
    // open at one time is too; 0 means that no id is left.
    int free = 0;
    for (int id = PaneTable::kFirstNodeHistoryId; id <= PaneTable::kLastNodeHistoryId && free == 0; ++id)
        if (!m_pPanes->PaneExists(id))
            free = id;
    if (free == 0)
        return nullptr;
    QDockWidget* dock = m_pPanes->CreatePane(free, 200, 120);
    if (dock == nullptr)
        return nullptr;
    const std::string name = node->GetFullName();
    dock->setWindowTitle(QString::fromStdString(name.empty() ? PaneTable::CaptionOf(PaneTable::kHistoryPane) : name));
    // MakePaneWindow looks the node up in this table, so the entry is made before the dock is
    // shown. Contents made without it would be the placeholder.
    m_NodeHistoryPanes[free] = node;
    dock->show();
    dock->raise();
    return dock;
}

void CCmdHandler::CloseHistoryPanes()
{
    if (!m_pPanes)
        return;
    // Each close also reaches the pane-closed handler, which erases its own entry. The clear below
    // takes what remains, so that no pointer to a node of the old system is kept.
    for (int id : m_pPanes->PaneIds())
        if (PaneTable::IsNodeHistoryPane(id))
            m_pPanes->ClosePane(id);
    m_NodeHistoryPanes.clear();
}

void CCmdHandler::GetHistoryPaneMenuItems(std::vector<MenuItem>& items) const
{
    if (!m_pPanes)
        return;
    // Sorted, so that the entries keep their places in the menu however the manager stores the
    // panes. A pane that was closed is left out, although its id is still listed.
    std::vector<int> ids = m_pPanes->PaneIds();
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        if (!PaneTable::IsNodeHistoryPane(id) || m_pPanes->IsPaneClosed(id))
            continue;
        items.emplace_back(id, m_pPanes->FindPane(id)->windowTitle().toStdString());
    }
}

CXNode* CCmdHandler::NodeOfHistoryPane(int paneId) const
{
    const auto found = m_NodeHistoryPanes.find(paneId);
    return found != m_NodeHistoryPanes.end() ? found->second : nullptr;
}

// True means that the caller has to give up what it was about to do; false means that there was
// nothing to settle or that it is settled. Without a properties view nothing can be open, and the
// answer is false.
bool CCmdHandler::ConfirmPropertiesChanges()
{
    return m_pPropertiesView != nullptr && m_pPropertiesView->ConfirmAndApplyChanges();
}

// True lets the caller go on, the opposite of ConfirmPropertiesChanges. False comes just from a
// scene table that refuses to end its edit; without a table there is nothing to end.
bool CCmdHandler::EndViewEditing(bool ask)
{
    if (m_pSceneTable != nullptr &&
        !m_pSceneTable->TriggerEndEditState(nullptr, false, ask, false, CViewManager::kAnswerStore))
        return false;
    return true;
}

void CCmdHandler::ShowGoToDialog()
{
    if (m_pGoToDialog == nullptr) {
        // Making the dialog may move the focus. It is put back at once, because the active pane
        // follows the focus and the selected node is read from that pane a few lines below.
        QWidget* hadFocus = QApplication::focusWidget();
        m_pGoToDialog = new CDlgGoto(this);
        if (hadFocus != nullptr)
            hadFocus->setFocus();
    }
    if (CXNode* node = GetActivePaneSelectedNode(); node != nullptr && node->IsLoadDevice())
        m_pGoToDialog->SetChannelAddress(node->GetAddressPath());
    m_pGoToDialog->ShowAndRaise();
}

bool CCmdHandler::GoToNode(CXNode* node)
{
    if (node == nullptr) {
        ReportAssert("CTMainFrame", __LINE__);
        return false;
    }
    // Without the scene table no view can show the node.
    if (m_pSceneTable == nullptr)
        return false;
    // The short way: a node that has a column now is selected without changing the filter of the
    // views.
    if (m_pSceneTable->SelectColumnObject(node))
        return true;
    // Not among the columns: the scene views turn to the node's first group.
    uint16_t group = 0xFFFF;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::GoToNode");
        std::vector<uint32_t> groups;
        node->GetGroups(groups);
        if (!groups.empty())
            group = static_cast<uint16_t>(groups.front());
    }
    // A node without groups keeps 0xFFFF from above. The filter is changed when the group differs
    // from the present one and the table lets its edit go: with the context on group 3 and a node
    // in group 5 the views turn to 5. If the user keeps the edit, the old group stays and the
    // steps below still run.
    if (group != BigSceneType(SceneViewFilter::GetSceneContext()).Group() && EndViewEditing(true))
        CViewManager::SetGroupToFilterBy(group, false);
    if (m_pChannelGraph != nullptr) {
        CViewManager::SetFilterNode(node);
        m_pChannelGraph->DisplayNode(node);
    }
    // The columns follow from the filter set above, so the table is rebuilt before the node is
    // looked for a second time. The answer of that search is not passed on; true says that the
    // views were turned.
    m_pSceneTable->RebuildView(true);
    m_pSceneTable->SelectColumnObject(node);
    return true;
}

// A hidden dock counts as no active pane, although its id is still remembered. Commands then have
// no target instead of working in a window the user cannot see.
QWidget* CCmdHandler::GetActivePaneWnd() const
{
    if (!m_pPanes || m_ActivePane.Id() == 0)
        return nullptr;
    QDockWidget* dock = m_pPanes->FindPane(m_ActivePane.Id());
    return dock != nullptr && !dock->isHidden() ? dock->widget() : nullptr;
}

void CCmdHandler::OnFocusChanged(QWidget* now)
{
    if (!m_pPanes || m_bClosing)
        return;
    CActivePane::Place place = CActivePane::Place::Elsewhere;
    int paneId = 0;
    // Walks from the focused widget up to the first dock or to the tab area. A focus inside the
    // device tree ends at its dock and gives Pane with id 51440. A dock counts if the manager
    // knows it under that id, so a foreign dock is Elsewhere, like a dialog or no focus at all.
    for (QWidget* widget = now; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
            if (m_pPanes->FindPane(CPaneManager::PaneIdOf(*dock)) == dock) {
                place = CActivePane::Place::Pane;
                paneId = CPaneManager::PaneIdOf(*dock);
            }
            break;
        }
        if (widget == m_pTabClient.data()) {
            place = CActivePane::Place::Document;
            break;
        }
    }
    // FocusMoved decides whether this is a change of pane that matters. The false lets a pane
    // without a selection keep the properties that are shown.
    if (m_ActivePane.FocusMoved(place, paneId))
        UpdateSelectionFromActivePane(false);
}

// Finds the object that supplies a pane's selection. The device tree, the groups list and the
// routers view sit inside a frame that is no source itself, so they are named by id; other list
// frames are opened up by their type, and what remains has to be a source itself. The properties
// view is excluded, since it would otherwise feed itself.
IPropertiesSelectionSource* CCmdHandler::SelectionSourceOfPane(int paneId, QWidget* window) const
{
    if (window == nullptr || window == m_pPropertiesView.data())
        return nullptr;
    switch (paneId) {
    case kDeviceTreePane:
        return m_pDeviceTreeFrame != nullptr ? &m_pDeviceTreeFrame->Tree() : nullptr;
    case CGroupsList::kPaneId:
        return m_pGroupsList.data();
    case CRoutersViewDockingFrame::kPaneId:
        return m_pRoutersFrame != nullptr ? m_pRoutersFrame->View() : nullptr;
    default:
        break;
    }
    if (auto* frame = dynamic_cast<CListDockingFrame*>(window))
        return &frame->List();
    return dynamic_cast<IPropertiesSelectionSource*>(window);
}

// Leads a source to the overload that fits its class, because each reads the selected node for the
// identify pane in its own way. The last branch takes the grids; if such a source is no widget the
// window is null, and the source is set but not watched.
void CCmdHandler::MakeSelectionSource(IPropertiesSelectionSource* source)
{
    if (auto* tree = dynamic_cast<CXTree*>(source))
        SetSelectionSourceWnd(tree, true);
    else if (auto* list = dynamic_cast<CXList*>(source))
        SetSelectionSourceWnd(list, true);
    else if (auto* report = dynamic_cast<CReportViewBase*>(source))
        SetSelectionSourceWnd(report, true);
    else
        SetWindowSelectionSource(dynamic_cast<QWidget*>(source), source, true);
}

// Makes the active pane the source of the properties view. With noQuestion the source is applied
// again whatever it has selected; without it, as on a change of focus, an empty or unchanged
// source causes no rebuild.
void CCmdHandler::UpdateSelectionFromActivePane(bool noQuestion)
{
    QDockWidget* dock = m_pPanes && m_ActivePane.Id() != 0 ? m_pPanes->FindPane(m_ActivePane.Id()) : nullptr;
    if (dock == nullptr) {
        DIAG_LOG(DF_UI, DL_ERROR, 0, "Pointer to pane is invalid!");
        return;
    }
    // The history, console and other panes from there to the node history
    // panes supply no selection.
    const int paneId = m_ActivePane.Id();
    if (paneId >= PaneTable::kHistoryPane && paneId <= PaneTable::kLastNodeHistoryId)
        return;
    IPropertiesSelectionSource* source = SelectionSourceOfPane(paneId, dock->widget());
    if (source == nullptr)
        return;
    if (!noQuestion) {
        // The question goes to the class where there is one that can answer it, and a whole list
        // of references is fetched just for the other sources.
        bool hasSelection = false;
        if (auto* tree = dynamic_cast<CXTree*>(source))
            hasSelection = tree->OnHasSelection();
        else if (auto* list = dynamic_cast<CXList*>(source))
            hasSelection = list->HasSelection();
        else if (auto* report = dynamic_cast<CReportViewBase*>(source))
            hasSelection = report->HasSelection();
        else
            hasSelection = !source->GetSelection().empty();
        if (!hasSelection) {
            // The grid keeps what it shows; edits made there are settled first.
            if (m_pPropertiesView != nullptr)
                m_pPropertiesView->ConfirmAndApplyChanges();
            WatchSelectionSource(dynamic_cast<QWidget*>(source), source);
            m_pSelectionSource = source;
            return;
        }
        // Turning back to the pane that feeds the view already would rebuild the grid for the same
        // selection, and the user would lose the place in it.
        if (source == m_pSelectionSource)
            return;
    }
    MakeSelectionSource(source);
}

// Used before all panes are closed: the views let go of the root while they still exist, and no
// source stays behind that names one of them.
void CCmdHandler::ForgetAllPaneWindows()
{
    SetRootInTrees(nullptr);
    m_pSelectionSource = nullptr;
    m_Services.panes->SetRootInPanes(nullptr);
}

// Gives a new system, or null for none, to each pane that exists. Panes opened later get the root
// in MakePaneWindow, so a view added there has to be added here too. A source that shows nodes of
// the old system is dropped before its view takes the new root.
void CCmdHandler::SetRootInTrees(CSysXRoot* root)
{
    // Another system (or none): the old one's subject stops showing itself.
    StopIdentify();
    // One lock for all views, so that none of them shows the new system while another still reads
    // nodes of the old one that are being freed.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::SetRootInPanes");
    if (m_pGroupsList != nullptr) {
        if (m_pSelectionSource == m_pGroupsList.data())
            m_pSelectionSource = nullptr;
        if (!m_pGroupsList->SourcePath().Empty())
            m_pGroupsList->SetSourceNode(nullptr);
        if (CXNode* groups = GroupsOf(root)) {
            m_pGroupsList->SetSourceNode(groups);
            m_pGroupsList->Populate(groups);
        }
    }
    if (m_pSchedulerView != nullptr)
        m_pSchedulerView->SetObservedNode(SchedulesOf(root));
    if (m_pRoutingView != nullptr)
        m_pRoutingView->SetObservedNode(RoutingsOf(root));
    if (m_pChannelGraph != nullptr)
        m_pChannelGraph->RefreshViewMode();
    if (m_pSceneTable != nullptr)
        m_pSceneTable->SetViewNode(root);
    m_Pickers.SetRoot(root);
    if (m_pDeviceTreeFrame != nullptr) {
        if (m_pSelectionSource == &m_pDeviceTreeFrame->Tree())
            m_pSelectionSource = nullptr;
        m_pDeviceTreeFrame->Tree().SetDeviceRoot(root);
    }
    // The view lets go of the old root's nodes; the trees' new selection follows.
    if (m_pPropertiesView != nullptr && m_pSelectionSource == nullptr)
        m_pPropertiesView->ScheduleRebuild(nullptr, true, false);
    if (m_pConditionsTree != nullptr) {
        if (m_pSelectionSource == m_pConditionsTree.data())
            m_pSelectionSource = nullptr;
        m_pConditionsTree->SetConditionsRoot(ConditionsOf(root));
        if (m_pPanes)
            m_pPanes->SetPaneTitle(kConditionsPane, m_pConditionsTree->PaneTitle().c_str());
    }
    // The main history pane shows the new system's log.
    CHistoryBaseDE* log = RootHistoryOf(root);
    if (m_pPanes)
        m_pPanes->SetRootHasHistoryLog(log != nullptr);
    // A frame that exists changes its log, even to null. If the pane is visible without a frame
    // and the new system has a log, the contents are made now; a hidden pane is left alone.
    if (m_pHistoryFrame != nullptr)
        m_pHistoryFrame->SetHistoryNode(log);
    else if (log != nullptr && m_pPanes && m_pPanes->FindPane(PaneTable::kHistoryPane) != nullptr &&
             m_pPanes->FindPane(PaneTable::kHistoryPane)->isVisible())
        m_pPanes->EnsureWindow(PaneTable::kHistoryPane);
}

// Makes a tree the source. The trees given to ForgetTreeWhenGone are watched from there, so this
// overload and the one for lists do not call WatchSelectionSource as the one for reports does.
void CCmdHandler::SetSelectionSourceWnd(CXTree* tree, bool force)
{
    m_pSelectionSource = tree;
    if (m_pPropertiesView != nullptr)
        m_pPropertiesView->ScheduleRebuild(tree, true, force);
    // The identify pane follows the selection but starts nothing: the false says so, where
    // IdentifySelectedNode passes true. With nothing selected it keeps its node.
    if (m_pIdentifyView != nullptr && tree != nullptr) {
        if (CXNode* node = tree->GetFirstSelectedNode())
            m_pIdentifyView->SetNode(node, false);
    }
}

void CCmdHandler::SetSelectionSourceWnd(CXList* list, bool force)
{
    m_pSelectionSource = list;
    if (m_pPropertiesView != nullptr)
        m_pPropertiesView->ScheduleRebuild(list, true, force);
    if (m_pIdentifyView != nullptr && list != nullptr) {
        if (CXNode* node = list->GetSelectedNode())
            m_pIdentifyView->SetNode(node, false);
    }
}

void CCmdHandler::SetWindowSelectionSource(QWidget* window, IPropertiesSelectionSource* source, bool confirm)
{
    // Watching comes before the source is stored, so that there is no moment in which
    // m_pSelectionSource names a window whose end would go unnoticed. A null window is allowed and
    // is not watched.
    WatchSelectionSource(window, source);
    m_pSelectionSource = source;
    if (m_pPropertiesView != nullptr)
        m_pPropertiesView->ScheduleRebuild(source, true, confirm);
    // The routers view's node becomes the identify subject only while
    // this computer is not itself a live router.
    if (auto* routers = dynamic_cast<CRoutersView*>(window);
        routers != nullptr && m_pIdentifyView != nullptr && !IsLocalNodeLive()) {
        if (CXNode* node = routers->GetSelectedNode())
            m_pIdentifyView->SetNode(node, false);
    } else if (window != nullptr && window == m_pSceneTable.data() && m_pIdentifyView != nullptr) {
        if (CXNode* node = m_pSceneTable->GetSelectedNode())
            m_pIdentifyView->SetNode(node, false);
    }
}

void CCmdHandler::WatchSelectionSource(QWidget* window, IPropertiesSelectionSource* source)
{
    // A closed pane's grid or report must not stay the source of the
    // properties view; each window is watched once, from its first selection on.
    if (window == nullptr || !m_GridSources.insert(window).second)
        return;
    const QObject* gone = window;
    // The handler keeps the source of the first call, so a window has to stay with one source for
    // its life. The entry is erased with the window, since a new one may get the same address and
    // has to be watched in its turn.
    m_TreeConnections.push_back(QObject::connect(window, &QObject::destroyed, this, [this, gone, source] {
        m_GridSources.erase(gone);
        if (m_pPropertiesView != nullptr)
            m_pPropertiesView->ForgetSource(source);
        if (m_pSelectionSource == source)
            m_pSelectionSource = nullptr;
    }));
}

void CCmdHandler::SetSelectionSourceWnd(CReportViewBase* view, bool force)
{
    IPropertiesSelectionSource* source = view;
    // A report view is its own window, so it is both the thing to watch and the source. The rest
    // works as for trees and lists.
    WatchSelectionSource(view, source);
    m_pSelectionSource = source;
    if (m_pPropertiesView != nullptr)
        m_pPropertiesView->ScheduleRebuild(source, true, force);
    if (m_pIdentifyView != nullptr && view != nullptr) {
        if (CXNode* node = view->GetSelectedNode())
            m_pIdentifyView->SetNode(node, false);
    }
}

void CCmdHandler::SetSelectionSourceWndIfChanged(CReportViewBase* view)
{
    // A report calls this while it is already the source too; nothing is rebuilt then, and edits
    // in the properties view stay untouched.
    if (view != nullptr && m_pSelectionSource != static_cast<IPropertiesSelectionSource*>(view))
        SetSelectionSourceWnd(view, false);
}

void CCmdHandler::TrackContextMenu(CReportViewBase* view, const std::vector<MenuItem>& items, int x, int y)
{
    if (view == nullptr)
        return;
    // The report's own commands go to the view; the menu may outlive it.
    CControlContext::Target target = CControlContext::FrameTarget(*this);
    QPointer<CReportViewBase> shown(view);
    // The view is asked first and may take the command; what it declines, or what is chosen after
    // the view has gone, goes to the registry like any menu command. The guarded pointer tells
    // whether the view still exists when the choice is made.
    target.run = [this, shown](int32_t commandId) {
        if (shown != nullptr && shown->OnReportCommand(commandId))
            return;
        Registry().Run(commandId);
    };
    // The items are copied into the shared list that the tree and list menus use as well, so they
    // hold until the next context menu is filled, whatever the caller does with its own list.
    std::vector<MenuItem>& shared = ContextMenuItems();
    shared = items;
    CControlContext::TrackContextMenu(nullptr, shared, view->viewport(), x, y, target);
}

CReportsView* CCmdHandler::ReportsView()
{
    if (m_bClosing || !ShowPane(CReportsView::kPaneId))
        return nullptr;
    return m_pReportsView.data();
}

void CCmdHandler::SetLoTSelectionSource(void* window)
{
    // The caller passes its window as a bare pointer. It is compared with the frame known to
    // m_LoTSource, so a call from an older frame, or one made when there is none, changes nothing.
    CLightOverTimeDockingFrame* frame = m_LoTSource.Frame();
    if (frame == nullptr || window != static_cast<void*>(frame))
        return;
    m_pSelectionSource = &m_LoTSource;
    if (m_pPropertiesView != nullptr)
        m_pPropertiesView->ScheduleRebuild(&m_LoTSource, true, true);
}

void CCmdHandler::StopIdentify()
{
    if (m_pIdentifyView != nullptr)
        m_pIdentifyView->StopIdentify();
}

void CCmdHandler::IdentifySelectedNode()
{
    // The active pane is read before ShowPane below, which may move the focus. The routers frame
    // and the scene table are asked for their node directly, as they know it better than the
    // general pane interface; other panes answer through that interface.
    QWidget* active = GetActivePaneWnd();
    CXNode* node = nullptr;
    if (m_pRoutersFrame != nullptr && active == m_pRoutersFrame.data())
        node = m_pRoutersFrame->GetSelectedNode();
    else if (m_pSceneTable != nullptr && active == m_pSceneTable.data())
        node = m_pSceneTable->GetSelectedNode();
    else
        node = GetActivePaneSelectedNode();
    if (node == nullptr) {
        GetUserDialogs().Ask(GetLang().GetText(990), GetLang().GetText(991), DialogIcon::Warning, DB_OK, DA_OK);
        return;
    }
    // Identifying needs a device that can be reached, so an offline node ends here. The menu
    // should not offer the command for one, hence the assertion instead of a message.
    if (!node->IsOnlineHardware()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    ShowPane(PaneTable::kIdentifyPane);
    if (m_pIdentifyView != nullptr)
        m_pIdentifyView->SetNode(node, true);
    // The pane the node came from keeps the focus.
    if (active != nullptr)
        active->setFocus();
}

void CCmdHandler::SetListPaneTitle(CXList* /*list*/, const std::string& text)
{
    if (m_pPanes)
        m_pPanes->SetPaneTitle(kGroupsPane, text.c_str());
}

void CCmdHandler::TrackContextMenu(CXList* list, int x, int y)
{
    CControlContext::TrackContextMenu(nullptr, ContextMenuItems(), list != nullptr ? list->CurrentView().viewport() : nullptr,
                                      x, y, CControlContext::FrameTarget(*this));
}

// The first letter selects where to go: R and S lead to the routing and scheduler views, C to the
// conditions tree and D to the device tree. Anything else, and an empty text, gives false before a
// pane is shown. False may also come later, with the pane already open, when the reference names
// no node.
bool CCmdHandler::GoToReference(const std::string& reference, bool clear)
{
    if (reference.empty())
        return false;
    const char kind = reference.front();
    if (kind == 'R' || kind == 'S')
        return GoToEntryReference(reference);
    if (kind != 'C' && kind != 'D')
        return false;
    ShowPane(kind == 'C' ? kConditionsPane : kDeviceTreePane);
    // The tree is looked up after ShowPane, because the pane may have been made just then.
    CXTree* tree = nullptr;
    if (kind == 'C')
        tree = m_pConditionsTree.data();
    else if (m_pDeviceTreeFrame != nullptr)
        tree = &m_pDeviceTreeFrame->Tree();
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCTMainFrame::GoToReference");
    DeviceRef ref(reference);
    CXNode* node = ref.Resolve(m_RootModel.GetAppRoot());
    if (node == nullptr || tree == nullptr || !tree->ShowNode(node, false, false))
        return false;
    QTreeWidgetItem* item = tree->FindNodeItem(node);
    if (item == nullptr)
        return false;
    // With clear the node becomes the whole selection; without it the node joins what is selected,
    // since the current item is set with Select and not with a clearing flag.
    if (clear)
        tree->clearSelection();
    tree->setCurrentItem(item, 0, QItemSelectionModel::Select);
    return true;
}

bool CCmdHandler::GoToEntryReference(const std::string& reference)
{
    // GoToReference has made sure that the text is not empty and begins with R or S, so front() is
    // defined and anything but R means the scheduler.
    const bool routing = reference.front() == 'R';
    ShowPane(routing ? CRoutingView::kPaneId : CSchedulerView::kPaneId);
    CRoutingEntryView* view = routing ? static_cast<CRoutingEntryView*>(m_pRoutingView.data())
                                      : static_cast<CRoutingEntryView*>(m_pSchedulerView.data());
    CXNode* node = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCTMainFrame::GoToReference");
        DeviceRef ref(reference);
        node = ref.Resolve(m_RootModel.GetAppRoot());
    }
    if (node == nullptr || view == nullptr)
        return false;
    // The view shows the entry's own container, its rows rebuilt first so
    // that a node just made is among them.
    CXNode* container = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCTMainFrame::GoToReference");
        container = IsNodeAlive(node) != nullptr ? node->GetParent() : nullptr;
    }
    if (container != nullptr && container != view->ObservedNode())
        view->SetObservedNode(container);
    // Runs without the global lock, which was released after each of the two short reads above.
    // Between them the node could have gone, which is why it is tested again before its parent is
    // read.
    view->RefreshRoutingEntries(false, false);
    return view->SelectNode(node);
}

void CCmdHandler::ShowHistoryOfActiveSelection()
{
    // The history pane, when it is open, follows the selection. A selection
    // opens no pane of its own (the History command does) and never takes the
    // keyboard focus from the pane where the user selects: the keys that
    // follow (Ctrl+V, F2, Delete) are meant for that pane.
    if (m_pHistoryFrame == nullptr)
        return;
    // The node is fetched without the lock and tested under it. If it is gone, keeps no history or
    // has no log yet, the pane goes on showing the previous log instead of turning empty.
    CXNode* node = GetActivePaneSelectedNode();
    CHistoryBaseDE* log = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::ShowHistoryOfActiveSelection");
        if (IsNodeAlive(node) != nullptr && node->SupportsHistory())
            log = dynamic_cast<CHistoryBaseDE*>(node->FindHistoryLog());
    }
    if (log != nullptr)
        m_pHistoryFrame->SetHistoryNode(log);
}

void CCmdHandler::StepProgress()
{
    if (m_pStatusPanes)
        m_pStatusPanes->StepProgress();
}

void CCmdHandler::RemoveProgressFromStatusBar()
{
    if (m_pStatusPanes)
        m_pStatusPanes->RemoveProgressFromStatusBar(GetProgressInfo());
}

// Switches the trees between the normal display and the comparison of the live system with a
// design. Asking for the present state ends at once, which saves the repainting of all rows.
void CCmdHandler::SetTreesWideIndent(bool wide)
{
    if (wide == CTreeDisplayState::IsWideIndent())
        return;
    CTreeDisplayState::SetWideIndent(wide);
    const int indent = wide ? CXTree::kWideIndentation : CXTree::kIndentation;
    // The conditions tree takes no part in the comparison but gets the same indentation, so the
    // three trees look alike. Panes that are closed give null and are skipped.
    for (CXTree* tree : {static_cast<CXTree*>(m_pDeviceTreeFrame ? &m_pDeviceTreeFrame->Tree() : nullptr),
                         static_cast<CXTree*>(m_pUploadTree.data()), static_cast<CXTree*>(m_pConditionsTree.data())}) {
        if (tree != nullptr) {
            tree->setIndentation(indent);
            // Their tooltips name the comparison only while it shows.
            tree->RedressShownItems();
        }
    }
    update();
}

void CCmdHandler::TrackContextMenu(CXTree* tree, int x, int y)
{
    CControlContext::TrackContextMenu(nullptr, ContextMenuItems(), tree != nullptr ? tree->viewport() : nullptr, x, y,
                                      CControlContext::FrameTarget(*this));
}

void CCmdHandler::GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag)
{
    CMenuHelper::GetNodeMenuItems(node, single, items, callerFlag);
}

bool CCmdHandler::CanExecuteFileCommand(uint32_t operation)
{
    // While a worker or a progress runs everything is refused: asked without
    // the lock, which the worker may hold for a long while.
    if (GetProgressInfo().IsBusy() || (GetApplicationState().GetOptionBits() & CUploadOperations::kOptionWorker) != 0)
        return false;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::CanExecuteFileCommand");
    return CUploadOperations::CanExecuteFileCommand(operation, MakeUploadState());
}

void CCmdHandler::PostFileOperation(uint32_t operation)
{
    // Queued even when the caller is on this thread: the caller's handler returns first, and the
    // operation may then replace the tree the call came from.
    QMetaObject::invokeMethod(this, [this, operation] { OnFileOperation(operation); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- upload pane

UploadCommandState CCmdHandler::MakeUploadState() const
{
    // Collects what the upload rules need into one value, so that CUploadOperations can decide
    // without knowing the window. The selections are node pointers, and the callers hold the
    // global lock while this runs.
    const CApplicationState& app = GetApplicationState();
    UploadCommandState state;
    state.progressBusy = GetProgressInfo().IsBusy();
    state.optionBits = app.GetOptionBits();
    state.liveApplicationMode = app.GetLiveApplicationMode();
    state.appRoot = m_RootModel.GetAppRoot();
    state.uploadRoot = m_RootModel.GetUploadRoot();
    CXTree* device = m_pDeviceTreeFrame ? &m_pDeviceTreeFrame->Tree() : nullptr;
    CXTree* upload = m_pUploadTree.data();
    state.hasDeviceTree = device != nullptr;
    state.hasUploadTree = upload != nullptr;
    state.liveSelection = device != nullptr ? device->GetSingleSelectedNode() : nullptr;
    state.designSelection = upload != nullptr ? upload->GetSingleSelectedNode() : nullptr;
    // A tree has the focus when it, or a widget inside it such as an editor, has it. With the
    // focus elsewhere state.focus keeps its initial value.
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && upload != nullptr && (focus == upload || upload->isAncestorOf(focus)))
        state.focus = UploadFocus::UploadTree;
    else if (focus != nullptr && device != nullptr && (focus == device || device->isAncestorOf(focus)))
        state.focus = UploadFocus::DeviceTree;
    return state;
}

bool CCmdHandler::GetSelectedUploadPair(CXNode*& design, CXNode*& live) const
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::GetSelectedUploadPair");
    return CUploadOperations::GetSelectedUploadPair(MakeUploadState(), design, live);
}

uint32_t CCmdHandler::CheckUpload(uint32_t id, CXNode* first, CXNode* second, std::string* message)
{
    return CUploadOperations::CheckUpload(id, first, second, message);
}

void CCmdHandler::UploadPair(CXNode* target, CXNode* source)
{
    m_UploadOperations.UploadPair(target, source, m_RootModel.GetAppRoot(), m_RootModel.GetUploadRoot());
}

void CCmdHandler::UploadOneNode(CXNode* live, CXNode* design)
{
    m_UploadOperations.UploadOneNode(live, design);
}

bool CCmdHandler::MatchParents(CXNode* a, CXNode* b)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::MatchParents");
    return CUploadOperations::MatchParents(a, b);
}

void CCmdHandler::ShowMatchedNodeInOtherTree(CXNode* node)
{
    m_UploadOperations.ShowMatchedNodeInOtherTree(node);
}

void CCmdHandler::ResetUploadState(bool ask)
{
    m_UploadOperations.ResetUploadState(ask, m_RootModel.GetAppRoot(), m_RootModel.GetUploadRoot());
}

void CCmdHandler::MatchRoots()
{
    m_UploadOperations.MatchRoots(m_RootModel.GetAppRoot(), m_RootModel.GetUploadRoot());
}

void CCmdHandler::UploadWholeDesign()
{
    m_UploadOperations.UploadWholeDesign(m_RootModel.GetAppRoot(), m_RootModel.GetUploadRoot(), IsLocalNodeLive());
}

void CCmdHandler::OnUpload(uint32_t liveRef, uint32_t designRef, Qt::KeyboardModifier modifier)
{
    // The key is read when the queued call runs, after the drop itself has ended.
    const bool held = (QGuiApplication::queryKeyboardModifiers() & modifier) != 0;
    m_UploadOperations.OnUpload(liveRef, designRef, held);
    UpdateCommandStates();
}

void CCmdHandler::PostUploadDrop(uint32_t message, uint32_t liveRef, uint32_t designRef)
{
    // The message names the key that was held: kUploadDropShift stands for Shift, any other
    // message for Ctrl. The call is queued with references instead of pointers, because a node can
    // go before it runs, and because the drop handler of the tree has to finish first.
    const Qt::KeyboardModifier modifier = message == kUploadDropShift ? Qt::ShiftModifier : Qt::ControlModifier;
    QMetaObject::invokeMethod(
        this, [this, liveRef, designRef, modifier] { OnUpload(liveRef, designRef, modifier); }, Qt::QueuedConnection);
}

// Carries out a command of the upload pane, called from ProcessCmd, through the queue or directly.
// The file commands work on the upload root here and not on the application's. The answer is 1 for
// 51701 and 0 for the other ids; it does not tell whether the work succeeded.
uint32_t CCmdHandler::OnFileOperation(uint32_t id)
{
    CSysXRoot* app = m_RootModel.GetAppRoot();
    CSysXRoot* upload = m_RootModel.GetUploadRoot();
    CXTree* deviceTree = m_pDeviceTreeFrame ? &m_pDeviceTreeFrame->Tree() : nullptr;
    CXTree* uploadTree = m_pUploadTree.data();
    uint32_t answer = 0;
    switch (id) {
    case 51700: m_FileCommands.FileNew(upload); break;
    case 51701:
        m_FileCommands.FileOpen(upload);
        answer = 1;
        break;
    case 51702: m_FileCommands.SaveDesign(upload, false); break;
    case 51703: m_FileCommands.SaveDesign(upload, true); break;
    case 51704:
    case 51800: ProcessCmd(static_cast<int32_t>(id)); break;
    case 51705: {
        // The state is copied under the lock and the work starts after its release. The operation
        // may open a box or take the lock for itself, and other threads would have to wait for the
        // user otherwise.
        UploadCommandState state;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::OnFileOperation");
            state = MakeUploadState();
        }
        m_UploadOperations.UploadSelectedPair(state);
        break;
    }
    case 51706:
    case 51707:
    case 51708:
    case 51720: break;
    case 51709:
    case 51710: {
        UploadCommandState state;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::OnFileOperation");
            state = MakeUploadState();
        }
        if (id == 51709)
            m_UploadOperations.UploadSelectedNode(state);
        else
            m_UploadOperations.UnmatchSelectedPair(state);
        break;
    }
    case 51711: {
        // The worker touches no window: it is given the selected node's reference.
        uint32_t designRef = ObjectRefs::kNone;
        // Both trees have to exist, one to name the design node and the other to show what is
        // created. Without a selected node the reference stays kNone and no worker starts.
        if (deviceTree != nullptr && uploadTree != nullptr) {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::OnFileOperation");
            designRef = ObjectRefs::RefFor(uploadTree->GetSingleSelectedNode());
        }
        if (designRef != ObjectRefs::kNone)
            m_UploadOperations.StartCreateWorker(designRef);
        break;
    }
    case 51712: m_UploadOperations.StartWholeDesignWorker(app, upload); break;
    case 51713: ResetUploadState(true); break;
    case 51714: MatchRoots(); break;
    case 51715:
    case 51716:
    case 51717:
    case 51718: {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::OnFileOperation");
        // Each tree is paired with its own root, so one command opens both the live system and the
        // design. A tree or root that is missing is skipped and the other is still expanded.
        for (auto [tree, root] : {std::pair<CXTree*, CXNode*>{deviceTree, app}, {uploadTree, upload}}) {
            if (tree == nullptr || root == nullptr)
                continue;
            if (id == 51718) {
                tree->ExpandNodeByKind(root, 3);
            } else {
                // The three ids are turned into the tree's own argument by adding a constant:
                // 51715 gives 65537, 51716 gives 65538 and 51717 gives 65539. The ids have to stay
                // consecutive. ShowNode then brings the root back into view, which the expansion
                // may have scrolled away.
                tree->ExpandNode(root, id + 13822);
                tree->ShowNode(root, false, true);
            }
        }
        break;
    }
    case 51719: m_UploadOperations.UploadRoots(app, upload); break;
    default: ReportAssert(kModule, __LINE__); break;
    }
    UpdateCommandStates();
    return answer;
}

int32_t CCmdHandler::ShowTask(const TaskDialogSpec& spec)
{
    // Nobody answers once the window has gone down.
    if (m_bShutDown)
        return spec.defaultId;
    // The dialog is made inside the callback with the owner that RunTaskDialog supplies. The spec
    // is held by reference, which is enough because the answer is returned from this call.
    return RunTaskDialog(spec, [&spec](QWidget* owner) {
        CTessaryTaskDlg dialog(spec, owner);
        return dialog.DoModal();
    });
}

void CCmdHandler::ShowNodeInTree(CXNode* node, bool deviceTree, bool select)
{
    // The upload worker may call this from its own thread, and a node can be gone before the
    // queued part runs. A reference is therefore taken now and resolved again under the lock; a
    // null then means there is nothing to show.
    const uint32_t ref = ObjectRefs::RefFor(node);
    const auto show = [this, ref, deviceTree, select] {
        CXTree* tree = deviceTree ? static_cast<CXTree*>(m_pDeviceTreeFrame ? &m_pDeviceTreeFrame->Tree() : nullptr)
                                  : static_cast<CXTree*>(m_pUploadTree.data());
        if (tree == nullptr)
            return;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::ShowNodeInTree");
        CXNode* shown = ObjectRefs::Resolve(ref);
        if (shown == nullptr || !tree->ShowNode(shown, false, true) || !select)
            return;
        // The node is first shown without selecting it. It is selected just if it is not among the
        // selected ones yet, so a selection of several rows that holds it already is not cut down
        // to this one.
        const std::vector<uint32_t> selected = tree->GetSelectedRefs();
        if (std::find(selected.begin(), selected.end(), ref) == selected.end())
            tree->ShowNode(shown, true, true);
    };
    // On the window's own thread the work is done before this returns; from another thread it is
    // queued, and the caller must not rely on the tree having changed.
    if (QThread::currentThread() == thread())
        show();
    else
        QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
}

void CCmdHandler::Repaint()
{
    // Rebuilds the visible rows of the two trees that show the comparison. It follows the same
    // rule as ShowNodeInTree: at once on the window's thread, queued from any other.
    const auto repaint = [this] {
        for (CXTree* tree : {static_cast<CXTree*>(m_pDeviceTreeFrame ? &m_pDeviceTreeFrame->Tree() : nullptr),
                             static_cast<CXTree*>(m_pUploadTree.data())}) {
            if (tree != nullptr)
                tree->RefreshVisibleItems();
        }
        update();
    };
    if (QThread::currentThread() == thread())
        repaint();
    else
        QMetaObject::invokeMethod(this, repaint, Qt::QueuedConnection);
}

void CCmdHandler::SetWaitCursor(bool on)
{
    // Cursors belong to the GUI thread, so a call from the worker is ignored. On the GUI thread
    // each true needs its false, because Qt stacks override cursors and a missing restore would
    // leave the wait cursor on.
    if (QThread::currentThread() != thread())
        return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CCmdHandler::ClearDeviceTreeSelection()
{
    if (m_pDeviceTreeFrame)
        m_pDeviceTreeFrame->Tree().clearSelection();
}

void CCmdHandler::ClearConditionsTreeSelection()
{
    if (m_pConditionsTree)
        m_pConditionsTree->clearSelection();
}

void CCmdHandler::WorkerFinished()
{
    // Called as the worker ends. The states are read from widgets, so the update is queued to the
    // window's thread.
    QMetaObject::invokeMethod(this, [this] { UpdateCommandStates(); }, Qt::QueuedConnection);
}

// Joining at once could wait for ever, since the worker's question needs this thread to answer it.
// Events are handled for up to 20 ms at a time until the worker says it is done, and the join then
// has little left to wait for.
void CCmdHandler::EndUploadWorker()
{
    // The worker may wait for a box on this thread: the events run until it ends.
    while (m_UploadOperations.IsWorkerRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_UploadOperations.JoinWorker();
}

bool CCmdHandler::OpenDevicePanel(CXNode* /*node*/)
{
    return false;
}

void CCmdHandler::ShowTreeSelectionInSceneViews()
{
    if (m_pDeviceTreeFrame == nullptr)
        return;
    // Just the reading of the selection is done under the lock. ShowNodeInSceneViews may ask the
    // user about an open edit, and no other thread should have to wait for that answer.
    CXTree& tree = m_pDeviceTreeFrame->Tree();
    CXNode* node = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::ShowTreeSelectionInSceneViews");
        node = tree.GetSingleSelectedNode();
    }
    if (node != nullptr)
        tree.ShowNodeInSceneViews(node);
}

void CCmdHandler::ShowNodeInSceneViews(CXNode* node)
{
    // The open edit is settled before the filter moves. If the user keeps editing, nothing has
    // changed yet: neither the filter, nor the pickers, nor the views.
    if (!EndViewEditing(true))
        return;
    SetPickersLoTAttachment(false, 0);
    CViewManager::SetFilterNode(node);
    // The pickers edit the node when it is a device, else nothing.
    auto* device = dynamic_cast<CDevice*>(IsNodeAlive(node));
    std::vector<uint32_t> refs;
    if (device != nullptr)
        refs.push_back(ObjectRefs::RefFor(device));
    // A node that is no device gives an empty list and colour type 0, which empties the pickers.
    // Left out, they would still edit the node shown before.
    SetPickersSelection(refs, SceneViewFilter::GetSceneContext(), device != nullptr ? device->GetColourType() : 0,
                        false);
    CViewManager::BroadcastViewChange(2, 0);
    if (m_pSceneTable != nullptr)
        m_pSceneTable->RebuildView(true);
}

void CCmdHandler::UpdateFrameTitle(bool omitFile)
{
    setWindowTitle(QString::fromStdString(m_FileCommands.FrameTitle(omitFile)));
}

namespace {
// The common part of both records: an ordinary scene of a group other than 0.
std::optional<WfmAction> ActionFor(BigSceneType scene, uint32_t fadeTime, bool routable)
{
    // A word that is no ordinary scene is a mistake of the caller and is reported. Group 0 is
    // refused without a report, as it can come from an ordinary choice in the views. Both give no
    // action, and SendToWorkgroup then sends nothing.
    if (!scene.IsOrdinaryScene()) {
        ReportAssert("CTMainFrame", __LINE__);
        return std::nullopt;
    }
    if (scene.Group() == 0)
        return std::nullopt;
    WfmAction action;
    action.SetTime(WfmAction::kNone);
    action.SetFadeTime(fadeTime);
    action.SetScene(scene.Word());
    action.SetRoutable(routable);
    return action;
}
} // namespace

std::optional<WfmAction> CCmdHandler::SceneRecallAction(uint32_t sceneWord, uint32_t fadeTime, bool routable,
                                                       bool constantLight)
{
    // The action part is chosen here, constant light or recall, before the common checks. A word
    // that is no ordinary scene is left as it is, so that ActionFor sees it unchanged and refuses
    // it.
    BigSceneType scene(sceneWord);
    if (scene.IsOrdinaryScene())
        scene.SetAction(constantLight ? BigSceneType::kConstantLight : BigSceneType::kSceneRecall);
    return ActionFor(scene, fadeTime, routable);
}

std::optional<WfmAction> CCmdHandler::DirectLevelAction(uint32_t sceneWord, uint32_t fadeTime, bool routable,
                                                       uint16_t level)
{
    // The level is added to an action that passed the checks; a refused one stays empty. The
    // action part of the word is kept as the caller gave it, unlike in a recall.
    std::optional<WfmAction> action = ActionFor(BigSceneType(sceneWord), fadeTime, routable);
    if (action)
        action->SetValue(level);
    return action;
}

// The last step of recalls and direct levels. An empty action gives false and sends nothing. True
// means that the root took the message, not that a device has answered it.
bool CCmdHandler::SendToWorkgroup(const std::optional<WfmAction>& action)
{
    if (!action)
        return false;
    CSysXRoot* root = m_RootModel.GetAppRoot();
    if (root == nullptr) {
        ReportAssert("CTMainFrame", __LINE__);
        return false;
    }
    root->SendRoutableMessage(action->Bytes(), 255, false);
    return true;
}

bool CCmdHandler::RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight)
{
    // A recall replaces what the pickers edit.
    const BigSceneType scene(sceneWord);
    // The pickers are emptied for the scenes that ActionFor will accept, by the same two tests. A
    // word that is going to be refused leaves them as they are.
    if (scene.IsOrdinaryScene() && scene.Group() != 0)
        SetPickersSelection({}, sceneWord, 0, false);
    return SendToWorkgroup(SceneRecallAction(sceneWord, fadeTime, routable, constantLight));
}

bool CCmdHandler::SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool routable, uint16_t level)
{
    return SendToWorkgroup(DirectLevelAction(sceneWord, fadeTime, routable, level));
}

void CCmdHandler::SetCurrentAccessLevel(int32_t level)
{
    // The password store's level, as the About box's level keys set it.
    CCTMainFrame::SetCurrentAccessLevel(level);
}

void CCmdHandler::ConnectToLastSystem()
{
    (void)m_Roots.ConnectToLastSystem(*m_pOnlineHost);
}

void CCmdHandler::RebuildPanesFor(const char* layoutName)
{
    // The order matters: the panes give up the root and the selection source first, then they are
    // closed, and the new arrangement is built last. Closing first would leave a source that
    // points into a deleted pane. A null name ends with no pane open.
    ForgetAllPaneWindows();
    m_pPanes->CloseAllPanes();
    if (layoutName != nullptr)
        m_pLayouts->Restore(layoutName);
}

void CCmdHandler::SetKioskMode(int mode)
{
    // The comparison makes a repeated call harmless: entering twice would save the kiosk
    // arrangement as the normal one and overwrite the remembered geometry.
    if (mode == m_KioskMode || !m_pLayouts)
        return;
    const bool entering = mode == 1;
    // The arrangement being left is saved under its own name and the other one restored, so each
    // mode keeps its panes from one switch to the next.
    m_pLayouts->Save(entering ? CPaneLayouts::kNormalLayout : CPaneLayouts::kKioskLayout);
    RebuildPanesFor(entering ? CPaneLayouts::kKioskLayout : CPaneLayouts::kNormalLayout);
    QToolBar* toolbar = m_Bars.Toolbar();
    if (entering) {
        // Read before anything is hidden. When the mode is left, a menu bar or toolbar that the
        // user had switched off before stays off.
        m_bMenuBarWasVisible = menuBar()->isVisible();
        m_bToolbarWasVisible = toolbar != nullptr && toolbar->isVisible();
        menuBar()->setVisible(false);
        if (toolbar != nullptr)
            toolbar->setVisible(false);
        m_NormalRect = geometry();
        QScreen* screen = this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
        // Qt hides a window when its flags change, so the show() at the end of both branches is
        // needed to bring it back. The geometry was remembered before, while the window still had
        // its ordinary size.
        setWindowFlag(Qt::FramelessWindowHint, true);
        if (screen != nullptr)
            setGeometry(screen->geometry());
        show();
    } else {
        menuBar()->setVisible(m_bMenuBarWasVisible);
        if (toolbar != nullptr)
            toolbar->setVisible(m_bToolbarWasVisible);
        setWindowFlag(Qt::FramelessWindowHint, false);
        if (m_NormalRect.isValid())
            setGeometry(m_NormalRect);
        show();
    }
    m_KioskMode = mode;
}

void CCmdHandler::ClearLayout()
{
    // Closes the panes and restores none. Saving the empty arrangement as the normal one makes it
    // last; without that step the old panes would come back with the next restore.
    RebuildPanesFor(nullptr);
    m_pLayouts->Save(CPaneLayouts::kNormalLayout);
}

void CCmdHandler::RestoreDefaultLayout()
{
    // Edits are settled before the question, because the restore closes the properties pane. A
    // true answer here means that the user wants to stay, so the layout is not touched.
    if (ConfirmPropertiesChanges())
        return;
    // Yes restores the built-in arrangement (text 2000 says what it does), No keeps the panes (2002).
    const CLang& lang = GetLang();
    const std::string text = lang.GetText(1995) + "\n\n" + lang.GetText(2003) + ": " + lang.GetText(2000) + "\n" +
                             lang.GetText(2001) + ": " + lang.GetText(2002);
    if (GetUserDialogs().Ask(text, lang.GetText(2003), DialogIcon::Warning, DB_YesNo, DA_No) != DA_Yes)
        return;
    RebuildPanesFor(CPaneLayouts::kDefaultLayout);
}

void CCmdHandler::SelectLanguage(int32_t commandId)
{
    CLang& lang = GetLang();
    const uint32_t id = static_cast<uint32_t>(commandId);
    if (lang.GetLanguageCode(id).empty())
        return;
    lang.SelectLanguage(id);
    // English is loaded first and the chosen language over it. The order must not be turned round,
    // or the texts found in both would end up in English. An id without a language code was
    // refused above, before anything was changed.
    lang.LoadLang("EN");
    lang.LoadLang(lang.GetLanguageCode(id));
}

void CCmdHandler::InitFileDialogFilters()
{
    // Run when the user mode changes, since the mode decides which file types the dialogs offer.
    // The settings of m_FileMngr are filled in place.
    COpenFilters::BuildOpenFilters(m_FileMngr.GetFileDialogSettings(), !GetApplicationState().IsStandAlone(),
                                   GetApplicationState().GetUserMode());
    SetCachePath();
}

void CCmdHandler::AfterFileCommand()
{
    // The application root may be a new one now.
    SetCachePath();
    UpdateFrameTitle(false);
}

void CCmdHandler::SetCachePath()
{
    // The cache folder and file are named after the system, so this runs again whenever a file
    // command may have changed the root or its name. Without a root the former names stay. A name
    // that gives no usable path component is replaced by "System".
    CSysXRoot* root = m_RootModel.GetAppRoot();
    if (root == nullptr)
        return;
    // The system's name becomes a folder and a file name: one component each.
    const std::string name = OnePathComponent(root->GetName(0), "System");
    m_CacheMngr.SetDirectory(GetUserProfile().GetRepositoryPath(name));
    m_CacheMngr.SetBaseName(name);
    m_CacheMngr.SetExtension(CFrameRoots::kDesignExtension);
    std::vector<std::string>& extensions = m_CacheMngr.GetFileDialogSettings().extensions;
    // The list lives as long as the cache manager and this method runs after each file command, so
    // the extension is looked for first. Otherwise the list would grow with every open and save.
    if (std::find(extensions.begin(), extensions.end(), CFrameRoots::kDesignExtension) == extensions.end())
        extensions.emplace_back(CFrameRoots::kDesignExtension);
}

void CCmdHandler::PrepareCacheFile()
{
    CSysXRoot* root = m_RootModel.GetAppRoot();
    if (root == nullptr) {
        ReportAssert("CTMainFrameFileSupport", __LINE__);
        return;
    }
    SetCachePath();
    const std::string name = OnePathComponent(root->GetName(0), "System");
    const std::string folder = GetUserProfile().GetRepositoryPath(name);
    // Done before new data is written: old backups are thinned out, then the present cache file is
    // moved among them, so that the next save starts a new file instead of writing over the last
    // one. With the preference off the file stays where it is.
    if ((GetSystemOptions().GetPreferences() & kCacheBackupsBit) != 0) {
        CDesignFileCommands::CleanUpCacheBackups(folder + "/Backups");
        CWin32FileMngr::MoveCurrentCDBFileToTheBackupFolder(folder, name, CFrameRoots::kDesignExtension);
    }
    // The timer runs whether or not auto-save is switched on; the condition given to SetCacheCopy
    // is asked when it fires, so the preference takes effect without a restart.
    m_Timers.Start(CFrameRoots::kAutoSaveTimer, kAutoSavePeriodMs);
    if (!CreateDirectoryPath(folder))
        ReportAssert("CTMainFrameFileSupport", __LINE__);
}

void CCmdHandler::OnTimeChange()
{
    // Makes the C library read the time zone again. It has to come before the daylight saving
    // flag, which would otherwise be worked out with the old zone. The router clock offset that
    // was pending becomes the valid one next, and the event is set last, so whoever wakes finds
    // the new values.
    tzset();
    UpdateDaylightSavingFlag();
    TimeState::RouterClockOffset.store(TimeState::PendingRouterClockOffset.load());
    GetLocalNode().MySetEvent(kTimeChangeEvent);
}

void CCmdHandler::UpdateBusyCursor()
{
    // Busy while a long operation runs, a design is read or an upload works.
    const bool busy = GetProgressInfo().IsBusy() ||
                      (GetApplicationState().GetOptionBits() & (kOptionLoadingDesign | kOptionUploadWorker)) != 0;
    // The flag remembers that this method has pushed a cursor, so Qt's stack gets one entry for a
    // busy period however often the states are updated. The cursor is chosen as the period starts,
    // busy for a progress and wait otherwise, and stays the same until the period ends.
    if (busy && !m_bBusyCursorShown) {
        QApplication::setOverrideCursor(GetProgressInfo().IsBusy() ? Qt::BusyCursor : Qt::WaitCursor);
        m_bBusyCursorShown = true;
    } else if (!busy && m_bBusyCursorShown) {
        QApplication::restoreOverrideCursor();
        m_bBusyCursorShown = false;
    }
}

void CCmdHandler::ToggleToolbar()
{
    QToolBar* toolbar = m_Bars.Toolbar();
    if (toolbar == nullptr)
        return;
    toolbar->setVisible(!toolbar->isVisible());
    // Create reads this entry at the next start. The state is taken from the toolbar after the
    // change, so the profile holds what is really shown.
    GetUserProfile().SetUInt("Toolbar Visible", toolbar->isVisible() ? 1 : 0, false);
}

// ---------------------------------------------------------------- states

CommandUpdateState CCmdHandler::MakeUpdateState() const
{
    // Takes one picture of everything the command rules look at, so that all commands of an update
    // are judged by the same state. A rule that needs a new fact gets it from here and does not
    // ask the window itself.
    const CApplicationState& app = GetApplicationState();
    CommandUpdateState state;
    state.userMode = app.GetUserMode();
    state.historyFrameExists = m_pHistoryFrame != nullptr;
    state.routersViewExists = m_pRoutersFrame != nullptr;
    state.busy = GetProgressInfo().IsBusy();
    state.applicationOptions = app.GetOptionBits();
    CSysXRoot* root = m_RootModel.GetAppRoot();
    state.online = root != nullptr && root->IsLive();
    // A stand-alone program has no emergency log to ask, so the root is not asked there. Both
    // emergency entries below then come out false.
    IRootLog* emergencyLog = root != nullptr && !app.IsStandAlone() ? root->GetEmergencyLog() : nullptr;
    state.emergencyTestLogExists = emergencyLog != nullptr;
    state.emergencyTestNewResults = emergencyLog != nullptr && emergencyLog->HasNewResults();
    state.liveApplicationMode = app.GetLiveApplicationMode();
    state.liveOperationFlag = app.GetLiveOperationFlag();
    state.runtimeOptions = GetSystemOptions().GetPreferences();
    state.hasApplicationRoot = root != nullptr;
    state.applicationRootNodeFlags = root != nullptr ? root->GetFlags() : 0;
    CSysXRoot* upload = m_RootModel.GetUploadRoot();
    state.hasUploadRoot = upload != nullptr;
    state.uploadRootNodeFlags = upload != nullptr ? upload->GetFlags() : 0;
    state.hasToolbar = m_Bars.Toolbar() != nullptr;
    state.toolbarVisible = m_Bars.Toolbar() != nullptr && m_Bars.Toolbar()->isVisible();
    state.statusBarVisible = statusBar()->isVisible();
    state.currentLanguageCommand = static_cast<int32_t>(GetLang().GetCurrentLanguageId());
    // The upper 16 bits of the context hold the group, and 0xFFFF there means that no group is
    // set. 0x00050010 gives 5 and counts as a value; 0xFFFF0010 does not.
    state.viewFilterHasValue = (SceneViewFilter::GetSceneContext() >> 16) != 0xFFFF;
    state.viewFilterBits = CViewManager::GetFilterFlags();
    state.viewFilterLocked = CViewManager::IsFilterLocked();
    return state;
}

MenuGroupState CCmdHandler::MakeMenuState() const
{
    const CApplicationState& app = GetApplicationState();
    MenuGroupState state;
    state.busy = GetProgressInfo().IsBusy();
    state.userMode = app.GetUserMode();
    state.userModeAtMenuBuild = app.GetUserMode();
    state.optionWord1 = GetSystemOptions().GetMorePreferences();
    CSysXRoot* root = m_RootModel.GetAppRoot();
    state.localNodeLive = root != nullptr && root->IsLive();
    state.liveApplicationMode = app.GetLiveApplicationMode();
    state.liveOperationFlag = app.GetLiveOperationFlag();
    state.hasRecentFileList = true;
    // With the error code a current folder that cannot be read gives an empty path instead of an
    // exception. The recent files are then named without a folder to compare them with.
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    for (const std::string& path : m_FileCommands.RecentFiles())
        state.recentFileDisplayNames.push_back(CDesignFileCommands::RecentFileDisplayName(path, here));
    const CLang& lang = GetLang();
    // Stops at the first id without a code, as LoadLanguages does, so that the entries here are
    // those that were offered a picture.
    for (int32_t id = kFirstLanguageCommand; id <= kLastLanguageCommand; ++id) {
        const std::string& code = lang.GetLanguageCode(static_cast<uint32_t>(id));
        if (code.empty())
            break;
        state.languages.emplace_back(id, lang.GetLanguageName(static_cast<uint32_t>(id)));
    }
    state.developmentMachine = GetUserProfile().GetBool("Development machine", false);
    state.brenikMachine = GetUserProfile().GetBool("Brenik machine", false);
    state.hasFrame = true;
    state.hasToolbar = m_Bars.Toolbar() != nullptr;
    state.toolbarVisible = state.hasToolbar && m_Bars.Toolbar()->isVisible();
    state.statusBarVisible = statusBar()->isVisible();
    // The active pane adds its own edit commands to the menu. Without an active pane PaneTargetOf
    // gives null, and the list stays empty.
    QWidget* active = GetActivePaneWnd();
    state.hasActivePane = active != nullptr;
    if (auto* target = PaneTargetOf(active))
        target->GetEditMenuItems(state.activePaneEditItems);
    GetHistoryPaneMenuItems(state.historyPaneItems);
    if (CXNode* node = GetActivePaneSelectedNode()) {
        state.hasSelectedNode = true;
        state.selectedFamily = static_cast<int32_t>(node->GetFamily());
        state.selectedSubFamily = static_cast<int32_t>(node->GetSubFamily());
        state.selectedLive = node->IsLive();
        state.selectedFlags = node->GetFlags();
    }
    return state;
}

InsertMenuFacts CCmdHandler::MakeInsertMenuFacts() const
{
    constexpr uint32_t kUserMode2 = 0x4000000;
    const CApplicationState& app = GetApplicationState();
    InsertMenuFacts facts;
    facts.busy = GetProgressInfo().IsBusy();
    facts.liveApplicationMode = app.GetLiveApplicationMode();
    facts.hasFrame = true;
    // On a live local node the modes below 0x4000000 are restricted: 0x2000000 is, 0x4000000 is
    // not. On an offline design no mode is.
    facts.restricted = m_RootModel.IsLocalNodeLive() && app.GetUserMode() < kUserMode2;
    facts.routingEntryInsertion =
        app.GetUserMode() >= kUserMode2 && (GetSystemOptions().GetExperimentalOptions() & 1u) != 0;
    facts.blinds = app.IsBlinds();
    facts.sunTracking = app.IsSunTracking();

    // The selection is read before the lock is taken. The list of references is fetched just when
    // no single node is selected and entries between several nodes could be inserted at all.
    CXNode* selected = GetActivePaneSelectedNode();
    std::vector<uint32_t> refs;
    if (selected == nullptr && facts.routingEntryInsertion)
        refs = GetActivePaneSelection();
    // The node's state is read once, here; the builder keeps no node pointer.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CCmdHandler::MakeInsertMenuFacts");
    CXNode* node = IsNodeAlive(selected);
    // Two or more references are needed to count as several. The first one then stands for all in
    // the questions below about kind and family.
    if (node == nullptr && refs.size() >= 2) {
        facts.multiple = true;
        node = ObjectRefs::Resolve(refs.front());
    }
    if (node == nullptr)
        return facts;
    facts.hasNode = true;
    facts.isGroup = node->IsGroup();
    facts.flags = node->GetFlags();
    facts.canAddChild = node->CanAddChild();
    facts.family = static_cast<int32_t>(node->GetFamily());
    // The node is asked about all families now, and the function below keeps its own copy of the
    // answers. The menu can use it after the lock is released and even after the node has gone.
    std::set<int32_t> accepted;
    for (int32_t family = 0; family < NF_None; ++family)
        if (node->CanAddChildType(static_cast<uint32_t>(family)))
            accepted.insert(family);
    facts.acceptsFamily = [accepted](int32_t family) { return accepted.count(family) != 0; };
    // A schedule kind of which a system holds one at most is offered while the
    // local node's scheduler has none.
    if (const auto* scheduler = dynamic_cast<const CScheduler*>(GetLocalNode().GetSchedulerContainer())) {
        facts.hasScheduler = true;
        for (uint32_t kind : {35u, 36u})
            if (scheduler->HasScheduleOfKind(kind))
                facts.scheduleKinds.insert(kind);
    }
    return facts;
}

void CCmdHandler::FillInsertMenu(QMenu& menu)
{
    // Built anew each time the menu is filled, so it follows the selection, the mode and the
    // schedules of that moment. The facts come first because the builder works from them alone and
    // never sees the node.
    const std::vector<InsertMenuEntry> entries =
        CControlInsert::Build(MakeInsertMenuFacts(), 0, CControlInsert::FromFactory(), &m_ProductCommands);
    CQtInsertMenuFiller::Fill(menu, entries);
}

void CCmdHandler::UpdateCommandStates()
{
    // Runs after commands, after notifications and on idle ticks, so it must stay quick and must
    // not start work of its own. Before Create there is no bar or pane to update, and after the
    // shutdown the roots may be gone.
    if (!m_bCreated || m_bShutDown)
        return;
    UpdateBusyCursor();
    // One state serves the registry and the pane titles below, so that a menu entry and the pane
    // it opens cannot disagree within one update.
    const CommandUpdateState state = MakeUpdateState();
    m_Registry.UpdateAll(state);
    // The routers pane's buttons follow the level and the local node's flags.
    if (m_pRoutersFrame != nullptr)
        m_pRoutersFrame->UpdateToolbarStates();
    // The upload commands may run only when the upload pane's test allows them.
    for (uint32_t id = 51700; id <= 51720; ++id)
        m_Registry.Action(static_cast<int32_t>(id))->setEnabled(CanExecuteFileCommand(id));
    // A write pass holds the view's items; its end updates the commands itself.
    if (m_pPropertiesView != nullptr && !m_pPropertiesView->Worker().IsApplying())
        m_pPropertiesView->UpdateCommands();
    // The titles are set again with each update, because their texts follow the language and the
    // state. A pane that names itself is skipped, or its own title would be overwritten at the
    // next idle tick.
    for (int pane : m_pPanes->PaneIds()) {
        // These trees name their pane themselves, after their root.
        if ((pane == kConditionsPane && m_pConditionsTree != nullptr) || (pane == kUploadPane && m_pUploadTree != nullptr))
            continue;
        const CommandUpdate update = CCommandUpdateRules::Update(pane, state);
        // A history frame titles its pane after its log or node.
        if (update.historyFrameOwnTitle)
            continue;
        std::string title;
        // A text listed for this pane wins. If there is none, the caption of the pane's View
        // command is used further down, and if that is missing as well the dock keeps its title.
        for (const auto& [id, textId] : update.paneTitles)
            if (id == pane)
                title = GetLang().GetText(static_cast<uint32_t>(textId));
        // A pane without a title text of its own is named as its View command.
        if (title.empty() && update.textId) {
            // A title bar shows no mnemonic, so the menu caption's "&" goes.
            title = WithoutMnemonic(CMenuBuilder::LanguageTitle(*update.textId));
        }
        if (!title.empty())
            m_pPanes->SetPaneTitle(pane, title.c_str());
    }
}

// ---------------------------------------------------------------- notifications

void CCmdHandler::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // The method is called in two ways. With a payload it runs on the thread that raised the codes
    // and just records them for later; without one it is the pump's run on the main thread, which
    // does the work. Widgets may be touched in the second part alone, apart from the progress
    // shown at once when the raising thread is the main thread.
    if (payload != nullptr) {
        // Any thread: only record what the main thread is to do.
        if ((low & ONT_ProgressChanged) != 0 && platform::CurrentThreadId() == GetMainThreadID()) {
            // On the main thread a long operation may keep the pump from running, so the progress
            // is shown now. The bit is taken out, or the same progress would be served again
            // later.
            ServiceProgress();
            low &= ~ONT_ProgressChanged;
        }
        // The scene has to be read from the payload while it is valid; the later run gets none. If
        // the scene is not to be followed the bit is dropped and no run is asked for because of
        // it.
        if ((low & kSceneContextChanged) != 0 && !FollowRecalledScene(payload))
            low &= ~kSceneContextChanged;
        if ((low & ONT_SystemCached) != 0) {
            // A barrier: waits for model work in progress.
            CCSLockGuard barrier(&CXNode::GetGlobalLock(), "CCmdHandler::ObserverNotify:ONT_SystemCached:ObjRefs");
            low &= ~ONT_SystemCached;
        }
        // Nothing left to record must not reach AddPendingCodes, whose (0, 0)
        // clears every code still pending: a chat line waiting for the pump, say.
        if (low != 0 || high != 0)
            AddPendingCodes(low, high);
        return;
    }
    // After the shutdown a code that is still pending finds no roots to work on. A call with a
    // payload has returned above and never reaches this test.
    if (m_bShutDown)
        return;
    // The codes of this run are cleared before their work: a code a model
    // thread raises while the work runs (a second chat line, another
    // notification) stays pending for the next run instead of being lost.
    ClearPendingCodes(low, high);
    if ((low & ONT_LanguageChanged) != 0)
        RefreshTexts();
    if ((low & ONT_ProgressChanged) != 0)
        ServiceProgress();
    // The title shows the file and the mode line the live state, and a changed node may alter
    // either of them.
    if ((low & (kModeStateChanged | ONT_UpdateNode)) != 0) {
        UpdateModeIndicators();
        UpdateFrameTitle(false);
    }
    // The filters of the file dialogs come first, then the trees, which hide or show items by
    // level. The upload tree is included although its pane may be closed; a closed one is null.
    if ((low & ONT_UserModeChanged) != 0) {
        InitFileDialogFilters();
        // The trees show or hide the items of the access level.
        if (m_pDeviceTreeFrame != nullptr)
            m_pDeviceTreeFrame->Tree().OnUserModeChanged();
        if (m_pConditionsTree != nullptr)
            m_pConditionsTree->OnUserModeChanged();
        if (m_pUploadTree != nullptr)
            m_pUploadTree->OnUserModeChanged();
    }
    if ((low & kTimeSettingsChanged) != 0)
        OnTimeChange();
    if ((low & kUserNotificationsAdded) != 0)
        PopUpNewNotifications();
    if ((low & kChatArrived) != 0)
        DeliverChatMessages();
    // Apply moves the filter of the views to the recorded scene. If it declines, the bit is
    // removed from this run, so the graph and the table below are not redrawn for a scene they do
    // not show.
    if ((low & kSceneContextChanged) != 0 && !m_SceneFollower.Apply())
        low &= ~kSceneContextChanged;
    if ((low & kSceneContextChanged) != 0 && m_pChannelGraph != nullptr)
        m_pChannelGraph->DisplayScene(SceneViewFilter::GetSceneContext(), false);
    if ((low & kSceneContextChanged) != 0 && m_pSceneTable != nullptr)
        m_pSceneTable->DisplayScene(1, false);
    // Restarting comes after the display work, since it may take long. The states of the commands
    // are updated after it, so they already show the network as it is then.
    if ((low & kNetworkSettingsChanged) != 0)
        RestartNetwork();
    UpdateCommandStates();
}

bool CCmdHandler::FollowRecalledScene(void* payload)
{
    // The payload is a list of nodes and has to hold just the root that recalled the scene. Any
    // other content is reported and not followed.
    const auto* nodes = static_cast<const std::vector<CXNode*>*>(payload);
    CXNode* node = nodes->size() == 1 ? nodes->front() : nullptr;
    auto* root = node != nullptr && node->GetFamily() == NF_Root ? dynamic_cast<CSysXRoot*>(node) : nullptr;
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t scene = root->GetLastScene();
    const bool forced = root->GetLastSceneFlag();
    // The flag marks one recall as forced. It is read first and cleared at once, so the next
    // recall is judged by its own scene and not by this mark.
    root->ClearLastSceneFlag();
    if (!m_SceneFollower.Take(scene, forced))
        return false;
    DIAG_LOG(DF_UI, DL_DETAIL, 0, "ObserverNotify SetGroupBlockSceneToFilterBy 0x%08x, pRoot: 0x%08x",
             static_cast<unsigned>(scene), static_cast<unsigned>(reinterpret_cast<uintptr_t>(root)));
    return true;
}

void CCmdHandler::RestartNetwork()
{
    // A stand-alone program watches no network: it has nothing to restart.
    if (!m_bWatchingNetwork)
        return;
    // The addresses are copied from the local node's own message before discovery restarts on
    // them. Discovery goes first, and the live root's transport follows on the same interface; a
    // design without a root needs nothing more.
    const CDiscoMsg own = ::GetLocalNode().CopyDiscoMsg();
    GetDisco().RestartOnInterface(own.GetIPv4Address(), own.GetMulticastAddress());
    if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()))
        root->RestartTransport();
}

void CCmdHandler::PopUpNewNotifications()
{
    // Every notification not announced yet, in order, from the store's read cursor.
    const std::string title = GetLang().GetText(CBrenikPopupRules::kDefaultTitleText);
    UserNotification notification;
    // Pop moves the store's cursor forward, so one run takes all that has gathered, and a
    // notification shown once is not shown again by the next run.
    while (GetUserNotifications().Pop(notification))
        GetBrenikPopupControl().SetNotification(title, notification);
}

void CCmdHandler::ServiceProgress()
{
    // ObserverNotify and the timers can call this before the status bar exists, and then there is
    // nowhere to show progress.
    if (!m_pStatusPanes)
        return;
    const Qt::KeyboardModifiers keys = QApplication::queryKeyboardModifiers();
    const bool ctrlAndShift = (keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier);
    // The status bar decides when the watchdog is needed, and the frame owns the timers. The two
    // functions start and stop timer 1003 at one second, which goes on serving the progress when
    // no code arrives. Ctrl and Shift are read as they are held now.
    m_pStatusPanes->ServiceProgressInfo(GetProgressInfo(), ctrlAndShift, GetApplicationState().GetUserMode(),
                                        CStatusBarPanes::Watchdog{[this] { m_Timers.Start(1003, 1000); },
                                                                  [this] { m_Timers.Stop(1003); }});
}

void CCmdHandler::RefreshTexts()
{
    // Reached through a language change too, which can come before Create has made the bars.
    // Create calls this itself once they exist.
    if (!m_bCreated)
        return;
    // The file name is left out of the title while the local node is live. The bars get the new
    // texts next, and the states come last because pane titles are taken from the same texts.
    UpdateFrameTitle(IsLocalNodeLive());
    m_Bars.RefreshTexts();
    UpdateCommandStates();
}

// ---------------------------------------------------------------- IUserModeFrame

bool CCmdHandler::IsLocalNodeLive()
{
    return m_RootModel.IsLocalNodeLive();
}

CChannelGraph* CCmdHandler::ChannelGraph() const
{
    return m_pChannelGraph.data();
}

void CCmdHandler::RefreshChannelGraphViewMode()
{
    if (m_pChannelGraph != nullptr)
        m_pChannelGraph->RefreshViewMode();
}

void CCmdHandler::UpdateModeIndicators()
{
    if (!m_pStatusPanes)
        return;
    // Gathers the inputs and leaves the choice of texts to StatusBarIndicators, so the rules for
    // the marks stand in one place. It has to be called after each change of mode, flag or marker
    // preference.
    StatusBarIndicators::ModeInputs inputs;
    inputs.online = IsLocalNodeLive();
    inputs.liveApplicationMode = GetApplicationState().GetLiveApplicationMode();
    inputs.liveOperationFlag = GetApplicationState().GetLiveOperationFlag();
    inputs.standAlone = GetApplicationState().IsStandAlone();
    inputs.runTimeOptionMarker = (GetSystemOptions().GetPreferences() & kRuntimeMarkerBit) != 0;
    m_pStatusPanes->UpdateModeIndicators(StatusBarIndicators::ModeIndicators(inputs));
}

void CCmdHandler::ScheduleRebuildProperties()
{
    // A null source makes the view rebuild without being led to another selection;
    // m_pSelectionSource itself is not changed.
    if (m_pPropertiesView != nullptr)
        m_pPropertiesView->ScheduleRebuild(nullptr, true, false);
}

void CCmdHandler::UpdateDevMenuVisibility()
{
    // The selection source is applied again, so that the properties view,
    // rebuilt for the new level, shows its selection.
    if (m_pSelectionSource != nullptr && m_pPropertiesView != nullptr)
        m_pPropertiesView->ScheduleRebuild(m_pSelectionSource, true, true);
    // The development pop-up depends on the user mode and on a debugger being attached, the upload
    // pop-up on its tree. Both are set here, so a change of mode or the loss of the pane needs
    // this one call.
    m_Bars.ShowMenuBarPopup(CommandBarTables::kDevPopupIndex,
                            CUserModes::IsDevMenuShown(platform::IsDebuggerAttached(),
                                                       GetApplicationState().GetUserMode()));
    m_Bars.ShowMenuBarPopup(CommandBarTables::kUploadPopupIndex, CUserModes::IsUploadMenuShown(m_pUploadTree != nullptr));
}

bool CCmdHandler::StartFrameTimer(uint32_t id, uint32_t milliseconds)
{
    // The access-level timer is not started here but by m_TimerWork, which counts in minutes. The
    // division drops the rest: 300000 ms give 5, 90000 ms give 1, and anything below 60000 gives
    // 0.
    if (id == CUserModes::kTimerAccessLevel) {
        // The timers' own handling lowers the level when the time is up: it
        // takes the time-out and the level to fall back to from here, and
        // starts the access-level and last-input timers itself.
        m_TimerWork.SetAccessLevelTimeout(milliseconds / 60000u,
                                          static_cast<uint32_t>(m_UserModes.GetFallbackLevel()));
        // Answers whether the timer is running after the call above; with a time-out that starts
        // no timer this is false. The other ids are plain timers and are started below.
        return m_Timers.IsActive(id);
    }
    return m_Timers.Start(id, milliseconds);
}

void CCmdHandler::StopFrameTimer(uint32_t id)
{
    m_Timers.Stop(id);
}

// ---------------------------------------------------------------- closing

bool CCmdHandler::CloseFrame()
{
    // A second close event, which may come while the application ends, is accepted without asking
    // again.
    if (m_bClosed)
        return true;
    // Both questions come before anything is taken down. Any answer other than 0 keeps the window
    // open, and at that point nothing has been closed, so the user can go on working with both
    // designs.
    if (m_FileCommands.AskToSaveChanges(m_RootModel.GetAppRoot()) != 0)
        return false;
    if (m_FileCommands.AskToSaveChanges(m_RootModel.GetUploadRoot()) != 0)
        return false;
    CloseTabClientDocuments();
    // From here on MakePaneWindow, ShowPane, ShowNodeHistoryPane and OnFocusChanged refuse their
    // work, so no new view of a root appears while the roots are being ended.
    m_bClosing = true;
    // They watch nodes of the roots that go next.
    m_NodeDialogs.DeleteAll();
    m_Tray.RemoveIcon();
    // The arrangement and the bars are saved while panes and toolbar still exist; after the
    // Shutdown below their state could no longer be read.
    if (m_pLayouts)
        m_pLayouts->Save(CPaneLayouts::kNormalLayout);
    m_Bars.SaveState(m_SettingsFile);
    // The roots' threads end inside Shutdown, before their nodes are freed.
    Shutdown();
    m_bClosed = true;
    return true;
}

void CCmdHandler::CloseTabClientDocuments()
{
    // Closes the documents in the tab area after the save questions, so a document is not lost
    // when the user decides to stay.
    if (m_pTabClient != nullptr)
        m_pTabClient->closeAllSubWindows();
}

void CCmdHandler::closeEvent(QCloseEvent* event)
{
    if (CloseFrame())
        event->accept();
    else
        event->ignore();
}

void CCmdHandler::changeEvent(QEvent* event)
{
    CCTMainFrame::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Remembers the state before minimising. A minimised window that is not maximised leaves the
    // flag as it was, so that the tray can bring the window back at the size it had.
    if (isMaximized())
        m_bRestoreMaximised = true;
    else if (!isMinimized())
        m_bRestoreMaximised = false;
    // Minimised with the option on: into the notification area instead of the task bar.
    if (isMinimized() && (GetSystemOptions().GetPreferences() & kMinimiseToTrayBit) != 0 && !m_Tray.IsInTray())
        QTimer::singleShot(0, this, [this] { m_Tray.MinimiseToTray(true, m_bRestoreMaximised); });
}

void CCmdHandler::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that carries no addresses is not accepted here, and Qt then shows that it cannot be
    // dropped.
    if (event->mimeData() != nullptr && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CCmdHandler::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    if (event->mimeData() != nullptr)
        DropFiles(DroppedPaths(*event->mimeData()));
}

std::vector<std::string> CCmdHandler::DroppedPaths(const QMimeData& data)
{
    std::vector<std::string> paths;
    // Addresses that are no local files, such as a link dragged from a browser, are left out. The
    // result can therefore be empty although something was dropped.
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

void CCmdHandler::DropFiles(const std::vector<std::string>& paths)
{
    // A true answer gives up the whole drop: neither the router nor the file commands get the
    // paths. This has to be settled first, because opening a dropped design replaces the nodes the
    // open edits belong to.
    if (ConfirmPropertiesChanges())
        return;
    // A file dropped while the file-transfer pane is active goes to the router under its selection.
    if (paths.size() == 1 && m_ActivePane.Id() == CFileTreeDockingFrame::kPaneId && m_pFileTreeFrame != nullptr) {
        DIAG_LOG(DF_UI, DL_INFO, 0, "dropped %s something in the file transfer view", paths.front().c_str());
        m_pFileTreeFrame->Tree().UploadDropFile(paths.front());
    }
    m_FileCommands.DropFiles(paths);
    AfterFileCommand();
}
