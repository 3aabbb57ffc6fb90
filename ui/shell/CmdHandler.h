#pragma once
// The application's main window: the frame base with its command bars, status
// bar, tab client and docking panes. Every command id of a button, a menu
// entry or a key reaches OnCommand, which routes it by the routing table to a
// handler of the frame or to the active pane's window. Questions go through
// the user-dialog interface; model threads only record notification codes,
// which the frame acts on when the pump delivers them on the main thread.
#include <QMdiArea>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/WfmAction.h"
#include "ui/diagnostics/ConsoleDockingFrame.h"
#include "ui/grids/SceneTable.h"
#include "ui/grids/HistoryDockingFrame.h"
#include "ui/grids/HistoryPaneHost.h"
#include "ui/grids/IdentifyView.h"
#include "ui/grids/RoutersViewDockingFrame.h"
#include "ui/grids/RoutingView.h"
#include "ui/grids/SchedulerView.h"
#include "ui/kit/DlgGoto.h"
#include "ui/kit/PaneCommandTarget.h"
#include "ui/shell/ActivePane.h"
#include "ui/shell/CTMainFrame.h"
#include "ui/shell/CommandBars.h"
#include "ui/shell/CommandRegistry.h"
#include "ui/shell/ControlInsert.h"
#include "ui/shell/DesignFileCommands.h"
#include "ui/shell/DlgChatWindow.h"
#include "ui/shell/DlgNetIfaceEdit.h"
#include "ui/shell/FramePanes.h"
#include "ui/shell/IdleUpdateGate.h"
#include "ui/shell/KeyStateFilter.h"
#include "ui/shell/MenuGroupState.h"
#include "ui/shell/NodeDialogs.h"
#include "ui/shell/OpcFrameLink.h"
#include "ui/shell/LoTFrameLink.h"
#include "ui/shell/LoTSelectionSource.h"
#include "ui/shell/PickerFrameLink.h"
#include "ui/shell/PickerPanes.h"
#include "ui/shell/ProductCommandMap.h"
#include "ui/shell/QtFileDialog.h"
#include "ui/shell/RecalledSceneFollower.h"
#include "ui/shell/RootDesignState.h"
#include "ui/shell/RouterSimulators.h"
#include "ui/shell/SysXFileMngr.h"
#include "ui/shell/SystemTray.h"
#include "ui/shell/UploadOperations.h"
#include "ui/shell/UserModes.h"
#include "ui/kit/UserNotificationsViewDockingFrame.h"
#include "ui/properties/PropertiesView.h"
#include "ui/reports/ReportViewFrame.h"
#include "ui/reports/ReportsView.h"
#include "ui/trees/DevicePalette.h"
#include "ui/trees/DeviceTreeDockingFrame.h"
#include "ui/trees/FileTreeDockingFrame.h"
#include "ui/trees/XTreeConditions.h"
#include "ui/trees/XTreeUpload.h"
#include "ui/trees/XTreeFrame.h"
#include "ui/trees/XList.h"
#include "ui/trees/XListFrame.h"


class CChannelGraph;
class CLightOverTimeDockingFrame;
class CConfigurationWizards;
class CFrameNodeCommandHost;
class CFrameOnlineHost;
class CNodeCommands;
class CPaneLayouts;
class CPaneManager;

class CStatusBarPanes;
class CXTree;
class CXNode;
class CHistoryBaseDE;
class QDockWidget;
class QMimeData;



class CCmdHandler : public CCTMainFrame, public IUserModeFrame, public IXTreeFrame, public IXListFrame,
                    public IUploadFrame, public IHistoryPaneHost, public IReportViewFrame,
                    public COpcFrameLink::IOperations {
public:
    static constexpr int32_t kFirstLanguageCommand = 51404;
    // The Tools menu's reports; the toolbar's emergency results open the emergency report too.
    static constexpr int32_t kGroupingReportCommand = 51888;
    static constexpr int32_t kDiagnosticsReportCommand = 51889;
    static constexpr int32_t kDeviceReportCommand = 51890;
    static constexpr int32_t kEmergencyReportCommand = 51893;
    static constexpr int32_t kEmergencyResultsCommand = 51524;
    static constexpr int32_t kLastLanguageCommand = 51439;
    static constexpr int kIdleUpdateMs = 250;

    // fileDialog: the open and save dialogs (Qt's when null); settingsFile:
    // the store of the pane layouts (the user's settings when empty).
    explicit CCmdHandler(const ShellServices& services, IFileDialog* fileDialog = nullptr,
                         std::string settingsFile = {});
    ~CCmdHandler() override;

    // The window's creation: status bar, command bars, tab client and panes
    // with the saved layout. False when the status bar or the bars fail.
    bool Create();
    void StartupOpen(const std::string& fileToOpen) override;
    void Shutdown() override;
    // The options dialog shows and restarts the frame's access-level time-out.
    void ShowOptionsDialog(int mode) override { OpenOptionsDialog(mode, &m_UserModes, m_SettingsFile); }

    // Any command id, by the routing table.
    void OnCommand(int32_t commandId);
    // The right click on the menu bar or the toolbar: the toolbar switch and the customisation.
    QMenu* createPopupMenu() override;
    virtual void ProcessCmd(int32_t commandId);
    // Shows the pane of a View command, creating it when needed; false for no pane.
    bool ShowPane(int32_t commandId) override;
    // Files dropped on the window: one design file opens.
    void DropFiles(const std::vector<std::string>& paths);
    static std::vector<std::string> DroppedPaths(const QMimeData& data);
    // The close handler: false when the user kept the application running.
    bool CloseFrame();

    // What the kit's panes ask of the main window.
    bool SetPaneTitle(int paneId, const std::string& text) override;
    // A history pane's frame goes: the main history pane's frame is dropped,
    // a node history pane no longer stands for its node.
    void ForgetPaneWindow(int paneId) override;
    void UnregisterPaneWindow(QWidget* window) override;
    CHistoryDockingFrame* HistoryFrame() const { return m_pHistoryFrame.data(); }
    CRoutingView* RoutingView() const { return m_pRoutingView.data(); }
    CSchedulerView* SchedulerView() const { return m_pSchedulerView.data(); }
    CRoutersViewDockingFrame* RoutersFrame() const { return m_pRoutersFrame.data(); }
    CFileTreeDockingFrame* FileTreeFrame() const { return m_pFileTreeFrame.data(); }
    CConsoleDockingFrame* ConsoleFrame() const { return m_pConsoleFrame.data(); }
    // Pane 51472's frame, null while the pane is not made.
    CLightOverTimeDockingFrame* LoTFrame() const;
    CChannelGraph* ChannelGraph() const;
    CSceneTable* GetSceneTable() const { return m_pSceneTable.data(); }
    uint32_t ShowOpenFileDialog(const std::string& title, const std::string& extension, const std::string& filter,
                                std::string& path) override;
    uint32_t ShowSaveFileDialog(const std::string& title, const std::string& extension, const std::string& filter,
                                std::string& path) override;

    // Pending property edits that are being applied: the command must stop.
    bool ConfirmPropertiesChanges();
    // What the grids ask of this frame, theirs while it lives.
    void InstallGridHooks();
    bool EndViewEditing(bool ask) override;
    // The go-to window, made on first use; a selected device's address is put in its channel box.
    void ShowGoToDialog();
    CDlgGoto* GoToDialog() const { return m_pGoToDialog.data(); }
    // The go-to window's action: the scene views show and select the node.
    bool GoToNode(CXNode* node) override;
    // The window of the active pane (the pane the focus last went into), null
    // while none is active.
    QWidget* GetActivePaneWnd() const;
    // A pane became the active one: its window becomes the properties view's
    // selection source when it has a selection that is not shown already
    // (at once with noQuestion); one without a selection only has pending
    // property edits settled.
    void UpdateSelectionFromActivePane(bool noQuestion);
    void ForgetAllPaneWindows();
    CXNode* GetActivePaneSelectedNode() const;
    // The active pane's selection as object references; none without an
    // active pane, or when the properties view is the active pane.
    std::vector<uint32_t> GetActivePaneSelection() const;
    // What a pane's window offers the frame; null for a window that offers nothing.
    static IPaneCommandTarget* PaneTargetOf(QWidget* window);
    // The active pane selects and shows the node; false when it cannot.
    bool SendToActivePane(CXNode* node) const;
    // The device tree shows and selects the node (alone with clear); false without a device tree.
    bool ShowNodeInDeviceTree(CXNode* node, bool clear);

    // The history pane of a node that keeps a history: the one that shows it
    // already, else a new one (55003 to 55499) at the bottom; null for other
    // nodes or when every id is taken.
    QDockWidget* ShowNodeHistoryPane(CXNode* node);
    void CloseHistoryPanes();
    // One entry per open node history pane, in id order, for the History menu.
    void GetHistoryPaneMenuItems(std::vector<MenuItem>& items) const;
    CXNode* NodeOfHistoryPane(int paneId) const;

    void UpdateFrameTitle(bool omitFile);
    // A scene recalled, or a level sent, from outside the model (automation,
    // the OPC server): the application root sends it to the workgroup. Only
    // ordinary scenes of a group other than 0 are sent; false when nothing was.
    bool RecallScene(uint32_t sceneWord, uint32_t fadeTime, bool routable, bool constantLight) override;
    bool SendDirectLevel(uint32_t sceneWord, uint32_t fadeTime, bool routable, uint16_t level) override;
    // The automation side's connection request: the system last connected to.
    // The automation side's access level for its connection; the same as
    // the window's own.
    void SetCurrentAccessLevel(int32_t level) override;
    void ConnectToLastSystem() override;
    static std::optional<WfmAction> SceneRecallAction(uint32_t sceneWord, uint32_t fadeTime, bool routable,
                                                      bool constantLight);
    static std::optional<WfmAction> DirectLevelAction(uint32_t sceneWord, uint32_t fadeTime, bool routable,
                                                      uint16_t level);
    void SetKioskMode(int mode);
    int KioskMode() const { return m_KioskMode; }
    void ClearLayout();
    void RestoreDefaultLayout();
    void SelectLanguage(int32_t commandId);
    void InitFileDialogFilters();
    // The clock or the time zone changed: the zone is read again, the routers'
    // pending clock offset becomes the active one, and the local node is told.
    void OnTimeChange();

    CommandUpdateState MakeUpdateState() const;
    MenuGroupState MakeMenuState() const;
    // What the Insert menus are built from: the modes and options, and the
    // active pane's selected node (with routing-entry insertion and no single
    // node, the first of two or more selected nodes).
    InsertMenuFacts MakeInsertMenuFacts() const;
    // A nested Insert popup, with its category popups, for that node.
    void FillInsertMenu(QMenu& menu);
    // The update pass over the registered commands (toolbar and keys).
    void UpdateCommandStates();

    CCommandRegistry& Registry() { return m_Registry; }
    // The products the Insert menus' product commands stand for.
    CProductCommandMap& ProductCommands() { return m_ProductCommands; }
    CNodeDialogs& NodeDialogs() { return m_NodeDialogs; }
    CCommandBars& Bars() { return m_Bars; }
    CPaneManager& Panes() { return *m_pPanes; }
    CPaneLayouts& Layouts() { return *m_pLayouts; }
    CStatusBarPanes& StatusPanes() { return *m_pStatusPanes; }
    CDesignFileCommands& FileCommands() { return m_FileCommands; }
    CSysXFileMngr& FileManager() { return m_FileMngr; }
    CSysXFileMngr& CacheFileManager() { return m_CacheMngr; }
    // Points the cache-file manager at the application root's cache copy in
    // its repository folder.
    void SetCachePath();
    // After connecting: the cache copy's folder made, old copies kept as
    // backups, the auto-save timer started.
    void PrepareCacheFile();
    CRootDesignState& DesignState() { return m_DesignState; }
    CSystemTray& Tray() { return m_Tray; }
    // What going online and offline asks of the window.
    CFrameOnlineHost& OnlineHost() { return *m_pOnlineHost; }
    // The chat window, made on first use and kept; shown by the chat command.
    CDlgChatWindow* ShowChatWindow();
    CDlgChatWindow* ChatWindow() const { return m_pChatWindow.data(); }
    // The open network-interface dialog, if any.
    CDlgNetIfaceEdit* NetIfaceDialog() const { return m_pNetIfaceDialog.data(); }
    // Asks for a folder with that prompt; empty when none was chosen.
    using FolderPicker = std::function<std::string(const std::string& prompt)>;
    void SetFolderPicker(FolderPicker picker) { m_PickFolder = std::move(picker); }

    void ObserverNotify(uint32_t low, uint32_t high, void* payload) override;

    // The device tree's pane, once it has been shown; null before.
    CDeviceTreeDockingFrame* DeviceTreeFrame() const { return m_pDeviceTreeFrame.data(); }
    CXTreeConditions* ConditionsTree() const { return m_pConditionsTree.data(); }
    CPropertiesView* PropertiesView() const { return m_pPropertiesView.data(); }
    CXTreeUpload* UploadTree() const { return m_pUploadTree.data(); }
    // Every tree shows the application root (the conditions tree its
    // conditions), or nothing; the upload tree the upload root.
    void SetRootInTrees(CSysXRoot* root);
    void SetRootInUploadTree(CSysXRoot* root);
    // While the upload pane shows, the trees indent wider and compare the
    // design with the live system; a repeat of the current setting does nothing.
    void SetTreesWideIndent(bool wide) override;

    // IXTreeFrame
    void SetSelectionSourceWnd(CXTree* tree, bool force) override;
    void ShowHistoryOfActiveSelection() override;
    void UpdatePaletteForNode(CXNode* node) override;
    uint32_t ShowTemplateFileDialog(const FileDialogSettings& settings, std::string& path) override;
    void AddBlinkingNode(const CXNode* node) override { m_TimerWork.AddBlinkingNode(node); }
    bool IsSpaceHeld() const override { return m_KeyState.IsSpaceHeld(); }
    // Invalidates the node's item in its tree (the upload tree for a node of
    // the upload root); unless forced, only for a node in a pending state.
    bool RepaintTreeItem(const CXNode* node, bool force);
    // The blink timer's repaint: each node's item and its matched node's item.
    void RepaintBlinkingItems(const std::vector<const void*>& nodes);
    DevicePalette* Palette() const { return m_pPalette.data(); }
    void StepProgress() override;
    void RemoveProgressFromStatusBar() override;
    void SetTranslateAccelerators(bool on) override
    {
        m_bTranslateAccelerators = on;
        m_KeyState.SetTranslateAccelerators(on);
    }
    void TrackContextMenu(CXTree* tree, int x, int y) override;
    void GetNodeMenuItems(CXNode* node, bool single, std::vector<MenuItem>& items, uint32_t callerFlag) override;
    bool CanExecuteFileCommand(uint32_t operation) override;
    void PostFileOperation(uint32_t operation) override;
    void ShowMenuBarPopup(int index, bool show) override { m_Bars.ShowMenuBarPopup(index, show); }
    bool OpenDevicePanel(CXNode* node) override;
    void ShowNodeInSceneViews(CXNode* node) override;
    // Command 51635: the device tree's single selected node becomes the scene views' subject.
    void ShowTreeSelectionInSceneViews();

    // ---- The colour pickers
    // The intensity pane, and the other two unless intensityOnly, edit these
    // objects (node or Light-over-Time target references) in that scene; the last pane's answer.
    int SetPickersSelection(const std::vector<uint32_t>& refs, uint32_t sceneWord, int colourType,
                            bool intensityOnly);
    void SetPickersLoTAttachment(bool sceneEditMode, int lotSource);
    CPickerView* PickerPane(int paneId) const { return m_Pickers.Pane(paneId); }
    CPickerPanes& PickerPanes() { return m_Pickers; }

    // ---- The upload pane's operations (CUploadOperations decides them)
    static constexpr uint32_t kUploadDrop = 0x437;      // Ctrl matches
    static constexpr uint32_t kUploadDropShift = 0x449; // Shift matches
    // An operation of the upload pane by its id; 1 for 51701, else 0.
    uint32_t OnFileOperation(uint32_t id);
    // What the operations read of the frame now: roots, trees, selections, focus.
    UploadCommandState MakeUploadState() const;
    bool GetSelectedUploadPair(CXNode*& design, CXNode*& live) const;
    static uint32_t CheckUpload(uint32_t id, CXNode* first, CXNode* second, std::string* message);
    void UploadPair(CXNode* target, CXNode* source);
    void UploadOneNode(CXNode* live, CXNode* design);
    static bool MatchParents(CXNode* a, CXNode* b);
    void ShowMatchedNodeInOtherTree(CXNode* node);
    void ResetUploadState(bool ask);
    void MatchRoots();
    void UploadWholeDesign();
    // A design node dropped on a live node (object references); the modifier
    // key (Qt::ControlModifier or Qt::ShiftModifier) is read now.
    void OnUpload(uint32_t liveRef, uint32_t designRef, Qt::KeyboardModifier modifier);
    // The drop messages, answered after the current one: kUploadDrop or kUploadDropShift.
    void PostUploadDrop(uint32_t message, uint32_t liveRef, uint32_t designRef);
    CUploadOperations& UploadOperations() { return m_UploadOperations; }
    // IUploadFrame
    int32_t ShowTask(const TaskDialogSpec& spec) override;
    void ShowNodeInTree(CXNode* node, bool deviceTree, bool select) override;
    void Repaint() override;
    void SetWaitCursor(bool on) override;
    void ClearDeviceTreeSelection() override;
    void* OwnerWindow() override { return this; }
    void WorkerFinished() override;
    // Lets a running worker end before the roots go.
    void EndUploadWorker();
    IPropertiesSelectionSource* SelectionSource() const { return m_pSelectionSource; }

    // IXListFrame
    void SetSelectionSourceWnd(CXList* list, bool force) override;
    void SetListPaneTitle(CXList* list, const std::string& text) override;
    void TrackContextMenu(CXList* list, int x, int y) override;
    // By the reference's kind letter: "C" the conditions tree, "D" the device
    // tree show the node it names selected (alone with clear); the routing
    // and scheduler views ("R", "S") do not exist yet: false, as for a
    // reference that names no node.
    bool GoToReference(const std::string& reference, bool clear) override;
    void ClearConditionsTreeSelection() override;
    // "R" and "S": the routing or scheduler view selects the entry's row.
    bool GoToEntryReference(const std::string& reference);
    // The groups list's pane, once it has been shown; null before.
    CXList* GroupsList() const { return m_pGroupsList.data(); }
    // The frame's switches of the user level, application mode and operation flag.
    CUserModes& UserModes() { return m_UserModes; }

    // IReportViewFrame
    void SetSelectionSourceWnd(CReportViewBase* view, bool force) override;
    void SetSelectionSourceWndIfChanged(CReportViewBase* view) override;
    void TrackContextMenu(CReportViewBase* view, const std::vector<MenuItem>& items, int x, int y) override;
    // The Reports pane, shown (made when needed); null when it cannot be.
    CReportsView* ReportsView();

    // IUserModeFrame
    bool IsLocalNodeLive() override;
    void StopIdentify() override;
    // F3: the active pane's selected node (the routers view's in its pane)
    // identifies itself when it is live hardware; without one the user is told.
    void IdentifySelectedNode();
    CIdentifyView* IdentifyView() const { return m_pIdentifyView.data(); }
    void UpdateModeIndicators() override;
    void RefreshChannelGraphViewMode() override;
    void RefreshPickers() override { m_Pickers.RefreshPickers(); }
    void ScheduleRebuildProperties() override;
    void UpdateDevMenuVisibility() override;
    bool StartFrameTimer(uint32_t id, uint32_t milliseconds) override;
    void StopFrameTimer(uint32_t id) override;

protected:
    void RefreshTexts() override;
    void AfterTimerWork() override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Something happened after which command states may have changed: the
    // idle update runs again until a tick finds nothing new.
    void NoteIdleActivity();
    void LoadLanguages();
    // The normal mode only: discovery, the adapters and the user notifications.
    void WatchNetwork();
    void CreateStatusBar();
    void CreatePanesAndLayouts();
    void RebuildPanesFor(const char* layoutName);
    void ForwardToActivePane(int32_t commandId);
    void AbortRunningProcess();
    void ToggleToolbar();
    void ServiceProgress();
    void CloseTabClientDocuments();
    void OpenRepositoryFolder();
    void RunMessageBoxTest();
    // The Tools reports: the Reports pane shown, then the report's options
    // dialog, modal; false for another command.
    bool RunReportCommand(int32_t commandId);
    // The network-interface dialog, modeless; one that is open is replaced.
    void ShowNetIfaceDialog();
    // The About box, modal.
    void ShowAboutDialog();
    // The diagnostic-package dialog, modal.
    void ShowErrorReportingDialog();
    void AfterFileCommand();
    QWidget* MakePaneWindow(int paneId);
    // A history pane's frame with its view, log and node (null: the log
    // without a node); null when its window cannot be made.
    QWidget* MakeHistoryFrame(int paneId, CHistoryBaseDE* log, CXNode* node);
    // The system's history log of a root; null without one.
    static CHistoryBaseDE* RootHistoryOf(CSysXRoot* root);
    void PopUpNewNotifications();
    // The chosen adapter changed: discovery and the root's transport start again on it.
    void RestartNetwork();
    // A root's report of a recalled scene (any thread): whether the scene views follow it.
    bool FollowRecalledScene(void* payload);
    static CXNode* ConditionsOf(CSysXRoot* root);
    static CXNode* GroupsOf(CSysXRoot* root);
    static CXNode* RoutingsOf(CSysXRoot* root);
    static CXNode* SchedulesOf(CSysXRoot* root);
    // The groups list lets go of the closing system's nodes.
    void ClearLists();
    void ForgetTreeWhenGone(CXTree& tree);
    // The keyboard focus went to the widget (null: out of the application).
    void OnFocusChanged(QWidget* now);
    // The window whose selection a pane's window supplies: the device tree,
    // groups list and routers view of their frames, else the window itself;
    // null for the properties view and for a window that supplies none.
    IPropertiesSelectionSource* SelectionSourceOfPane(int paneId, QWidget* window) const;
    // The source becomes the selection source as its own selection change
    // makes it (pending property edits offered for applying).
    void MakeSelectionSource(IPropertiesSelectionSource* source);
    // A grid's or a report's window is the source: the properties view shows
    // its selection and the identify view its node where it has one.
    void SetWindowSelectionSource(QWidget* window, IPropertiesSelectionSource* source, bool confirm);
    void UpdateBusyCursor();
    bool SendToWorkgroup(const std::optional<WfmAction>& action);

    CRootDesignState m_DesignState;
    CFramePanes m_FramePanes;
    std::map<int, CXNode*> m_NodeHistoryPanes; // pane id to the node it shows
    CQtFileDialog m_QtFileDialog;
    IFileDialog& m_OpenDialog; // the injected dialog, else Qt's
    CSysXFileMngr m_FileMngr;
    CSysXFileMngr m_CacheMngr;
    CDesignFileCommands m_FileCommands;
    CActivePane m_ActivePane;
    CUserModes m_UserModes;
    CCommandRegistry m_Registry;
    CProductCommandMap m_ProductCommands;
    CNodeDialogs m_NodeDialogs; // the open node-data and send-command windows
    CCommandBars m_Bars;
    std::unique_ptr<CStatusBarPanes> m_pStatusPanes;
    std::unique_ptr<CPaneManager> m_pPanes;
    std::unique_ptr<CPaneLayouts> m_pLayouts;
    QPointer<QMdiArea> m_pTabClient;
    CSystemTray m_Tray;
    CRouterSimulators m_Simulators;
    FolderPicker m_PickFolder;
    QTimer m_IdleTimer;
    CIdleUpdateGate m_IdleGate;
    std::string m_SettingsFile;
    bool m_bCreated = false;
    bool m_bWatchingNetwork = false; // attached to discovery and the user notifications
    bool m_bClosing = false;
    bool m_bClosed = false;
    int m_KioskMode = 0;
    QRect m_NormalRect;
    bool m_bToolbarWasVisible = true;
    bool m_bMenuBarWasVisible = true;
    bool m_bRestoreMaximised = false;
    bool m_bBusyCursorShown = false;
    bool m_bTranslateAccelerators = true;
    QPointer<CDeviceTreeDockingFrame> m_pDeviceTreeFrame;
    QPointer<CHistoryDockingFrame> m_pHistoryFrame; // the main history pane's
    QPointer<CConsoleDockingFrame> m_pConsoleFrame; // pane 51471's
    QPointer<CXTreeConditions> m_pConditionsTree;
    QPointer<CXTreeUpload> m_pUploadTree;
    QPointer<CPropertiesView> m_pPropertiesView;
    QPointer<CDlgGoto> m_pGoToDialog;
    QPointer<CUserNotificationsViewDockingFrame> m_pNotificationsFrame;
    QPointer<DevicePalette> m_pPalette;
    std::vector<QMetaObject::Connection> m_TreeConnections;
    // The grids that have been the selection source and are watched for their end.
    std::set<const QObject*> m_GridSources;
    CRecalledSceneFollower m_SceneFollower; // the scene views follow recalled scenes
    QPointer<CXList> m_pGroupsList;
    QPointer<CRoutingView> m_pRoutingView;     // pane 51444's
    QPointer<CSchedulerView> m_pSchedulerView; // pane 51443's
    QPointer<CRoutersViewDockingFrame> m_pRoutersFrame; // pane 51452's
    QPointer<CFileTreeDockingFrame> m_pFileTreeFrame;   // pane 51476's
    QPointer<CChannelGraph> m_pChannelGraph;            // pane 51441's
    QPointer<CIdentifyView> m_pIdentifyView;            // pane 51458's
    QPointer<CReportsView> m_pReportsView;              // pane 51453's
    QPointer<CSceneTable> m_pSceneTable;                // pane 51442's
    CPickerPanes m_Pickers;                             // panes 51448-51450
    CPickerFrameLink m_PickerFrame{[this](int32_t paneId, const std::string& text) { return SetPaneTitle(paneId, text); }};
    CLoTFrameLink m_LoTFrame{{[this](int32_t paneId, const std::string& text) { return SetPaneTitle(paneId, text); },
                              [this](bool sceneEditMode, int lotSource) {
                                  SetPickersLoTAttachment(sceneEditMode, lotSource);
                              },
                              [this](const std::vector<uint32_t>& refs, uint32_t word, int kind, bool intensityOnly) {
                                  return SetPickersSelection(refs, word, kind, intensityOnly);
                              },
                              [this](void* window) { SetLoTSelectionSource(window); },
                              [this] { ShowHistoryOfActiveSelection(); }}};
    QPointer<CLightOverTimeDockingFrame> m_pLoTFrame; // pane 51472's
    CLoTSelectionSource m_LoTSource;                  // its entry, for the properties view
    // The Light-over-Time pane's window became the selection source.
    void SetLoTSelectionSource(void* window);
    // Forgets the source when its window goes.
    void WatchSelectionSource(QWidget* window, IPropertiesSelectionSource* source);
    // A picker pane just shown edits what the scene views show.
    void FeedPickersFromSceneViews();
    IPropertiesSelectionSource* m_pSelectionSource = nullptr;
    // The node commands, with the frame as their host.
    friend class CFrameNodeCommandHost;
    // The configuration wizards the groups list and the drop rules start.
    std::unique_ptr<CConfigurationWizards> m_pWizards;
    std::unique_ptr<CFrameNodeCommandHost> m_pNodeCommandHost;
    std::unique_ptr<CNodeCommands> m_pNodeCommands;
    std::unique_ptr<CFrameOnlineHost> m_pOnlineHost;
    QPointer<CDlgChatWindow> m_pChatWindow;
    QPointer<CDlgNetIfaceEdit> m_pNetIfaceDialog;
    // The chat messages the application root received, into the chat window.
    void DeliverChatMessages();
    CKeyStateFilter m_KeyState;
    std::string m_PickStart; // where the folder picker starts; the home folder when empty
    CUploadOperations m_UploadOperations{*this};
};
