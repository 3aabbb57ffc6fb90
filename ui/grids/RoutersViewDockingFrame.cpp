/*
 * Hosts one routers view under a toolbar and divides commands between the two. Commands with a
 * toolbar row run in ExecuteCommand and the rest go to the view, which hands its router commands
 * back to the operations object through a handler set in the constructor. RoutersToolbarRules
 * decides from the user mode which buttons exist, and from the user mode and the local node's
 * router flags how they look. Create registers the frame for notifications as its last step, and
 * the destructor undoes that before anything else goes.
 */
#include "ui/grids/RoutersViewDockingFrame.h"

#include <QAction>
#include <QPixmap>
#include <QToolBar>

#include "comms/Disco.h"
#include "foundation/CSLockGuard.h"
#include "foundation/CmdLine.h"
#include "foundation/Diagnostics.h"
#include "foundation/IPv4.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "platform/ProgramFolder.h"
#include "platform/Thread.h"
#include "system/XDomain.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RouterOperations.h"
#include "ui/grids/RoutersOperationsHost.h"
#include "ui/grids/RoutersToolbarRules.h"
#include "ui/grids/RoutersView.h"
#include "ui/kit/QtPictureSource.h"

namespace {
constexpr const char* kModule = "RoutersViewDockingFrame";
constexpr const char* kToolbarName = "Routers View Toolbar";
constexpr IPv4 kAllOnes = IPv4(NetU32::FromOctets(255, 255, 255, 255));

using Rules = RoutersToolbarRules;

// The program ships without these icons: a lettered tile shows instead.
QString StandInLabel(int32_t commandId)
{
    switch (commandId) {
    case Rules::kHoldCommand: return QStringLiteral("H");
    case Rules::kRefreshCommand: return QStringLiteral("R");
    case Rules::kAnnounceCommand: return QStringLiteral("A");
    case Rules::kClearArpCacheCommand: return QStringLiteral("C");
    case Rules::kNetIfaceCommand: return QStringLiteral("N");
    case Rules::kIpConfigCommand: return QStringLiteral("I");
    case Rules::kOlderRoutersCommand: return QStringLiteral("O");
    default: return QStringLiteral("?");
    }
}

bool OnMainThread()
{
    return platform::CurrentThreadId() == GetMainThreadID();
}
} // namespace

CRoutersViewDockingFrame::CRoutersViewDockingFrame(QWidget* parent)
    : CRoutersViewDockingFrame(new CRoutersView, parent)
{
}

CRoutersViewDockingFrame::CRoutersViewDockingFrame(CRoutersView* view, QWidget* parent)
    : CBrenikFrameWnd(kDefaultBarPosition, parent), m_pView(view)
{
    // The operations keep working through the host, so the host is made first; the header declares
    // it first too, so it is destroyed after them. The callback reads m_pView when it is called,
    // not now.
    m_pOperationsHost = std::make_unique<CRoutersOperationsHost>(this, [this] { return RowsSortedBySerial(); });
    m_pOperations = std::make_unique<CRouterOperations>(*m_pOperationsHost, GetDisco());
    if (m_pView != nullptr) {
        // Parenting the view here makes Qt delete it with the frame even if Create never runs.
        m_pView->setParent(this);
        m_pView->SetCommandHandler([this](std::vector<CXNode*>& routers, int32_t command) {
            m_pOperations->OnRoutersCommand(routers, command);
        });
        m_pView->SetProgramRoutersHandler([this](CSysXRoot* root) {
            m_pOperations->ProgramRouters(root);
            return true;
        });
    }
    // The default runner, which SetProgramRunner can replace; RunScript calls it.
    m_RunProgram = [](const std::vector<std::string>& arguments, const std::string& title, bool elevated) {
        return static_cast<bool>(CCmdLine::RunProgram(arguments, title, nullptr, elevated));
    };
}

CRoutersViewDockingFrame::~CRoutersViewDockingFrame()
{
    // No notification may reach a frame that is going.
    if (m_bRegistered) {
        // The flag is set at the end of Create, so a frame whose creation failed has nothing to
        // unregister.
        GetObserverNotification().Unregister(this);
        GetApplicationState().GetUserModeSubject().DetachObserver(this);
    }
    // The view outlives the operations by a moment: it calls them no more.
    if (m_pView != nullptr) {
        // Members are destroyed before the Qt base class deletes child widgets, so the view would
        // otherwise hold handlers that capture a half-destroyed frame.
        m_pView->SetFrame(nullptr);
        m_pView->SetCommandHandler({});
        m_pView->SetProgramRoutersHandler({});
    }
}

int32_t CRoutersViewDockingFrame::Create()
{
    // A missing view is reported but does not stop creation: the toolbar is still built, and the
    // methods below test m_pView before using it.
    if (m_pView == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        setCentralWidget(m_pView);
        m_pView->setProperty("childId", kViewChildId);
        m_pView->SetFrame(this);
        if (m_pView->Create(screen()) != 0)
            return -1;
    }
    // The toolbar has to exist before buttons are added to it and its signal is connected.
    if (!CreateToolbar(kToolbarName))
        return -1;
    ShowUserModeButtons();
    QObject::connect(Toolbar(), &QToolBar::actionTriggered, this, [this](QAction* action) {
        // The action's data carries the command number; an action whose data is no number, or a
        // number without a toolbar row, is ignored.
        bool ok = false;
        const int32_t id = action->data().toInt(&ok);
        if (ok && IsToolbarCommand(id))
            ExecuteCommand(id);
    });
    OnLanguageChange();
    // Registration comes last, so a notification finds the toolbar complete, and the early -1
    // returns leave nothing registered.
    GetObserverNotification().Register(this);
    GetApplicationState().GetUserModeSubject().AttachObserver(this);
    m_bRegistered = true;
    return 0;
}

// Can run repeatedly: rows the user mode hides lose their button, existing buttons are kept and
// missing ones are added. Create calls it once, and each user mode change handled on the main
// thread calls it again.
void CRoutersViewDockingFrame::ShowUserModeButtons()
{
    const uint32_t userMode = GetApplicationState().GetUserMode();
    for (const Rules::ToolbarRow& row : Rules::ToolbarRows()) {
        if (!Rules::IsShown(row, userMode)) {
            RemoveToolbarControl(row.commandId);
            continue;
        }
        if (FindToolbarControl(row.commandId) != nullptr)
            continue;
        QAction* action = AddToolbarButton({row.commandId, row.iconResourceId, 16, row.beginGroup});
        if (action == nullptr)
            continue;
        if (action->icon().isNull())
            action->setIcon(QIcon(QPixmap::fromImage(
                QtPictureSource::DrawStandIn(16, 16, row.iconResourceId, StandInLabel(row.commandId)))));
        action->setCheckable(row.commandId == Rules::kHoldCommand || row.commandId == Rules::kOlderRoutersCommand);
        // A hold button added now must match a hold already set in the view, so its check comes
        // from the view's flag.
        if (row.commandId == Rules::kHoldCommand && m_pView != nullptr)
            action->setChecked(m_pView->HoldFlag() != 0);
        SetToolbarControlText(row.commandId, row.textId);
    }
    // New buttons get their enabled state here, so this follows the loop.
    UpdateToolbarStates();
}

void CRoutersViewDockingFrame::OnLanguageChange()
{
    const uint32_t userMode = GetApplicationState().GetUserMode();
    for (const Rules::ToolbarRow& row : Rules::ToolbarRows())
        if (Rules::IsShown(row, userMode))
            SetToolbarControlText(row.commandId, row.textId);
}

bool CRoutersViewDockingFrame::IsToolbarCommand(int32_t commandId)
{
    return Rules::RowOf(commandId).has_value();
}

// Walks the command numbers from first to last inclusive and skips those without a button. A rule
// without a checked value leaves the button's check alone. setChecked does not emit the triggered
// signal, so updating a button here does not execute its command.
void CRoutersViewDockingFrame::UpdateToolbarStates()
{
    const uint32_t userMode = GetApplicationState().GetUserMode();
    const uint32_t flags = ::GetLocalNode().GetRouterFlags();
    for (int32_t id = Rules::kFirstUpdateCommand; id <= Rules::kLastUpdateCommand; ++id) {
        QAction* action = FindToolbarControl(id);
        if (action == nullptr)
            continue;
        const Rules::CommandState state = Rules::State(id, userMode, flags);
        action->setEnabled(state.enabled);
        if (state.checked.has_value())
            action->setChecked(*state.checked);
    }
}

void CRoutersViewDockingFrame::ExecuteCommand(int32_t commandId)
{
    // A command its button shows disabled does not run from a key or the
    // menu either.
    if (IsToolbarCommand(commandId) &&
        !Rules::State(commandId, GetApplicationState().GetUserMode(), ::GetLocalNode().GetRouterFlags()).enabled)
        return;
    // Toolbar commands are handled here; a number without a case goes to the view as a router
    // command.
    switch (commandId) {
    case Rules::kHoldCommand:
        ToggleHold();
        break;
    case Rules::kRefreshCommand:
        RefreshDiscovery();
        break;
    case Rules::kAnnounceCommand:
        GetDisco().SendOwnDiscoTo(kAllOnes);
        break;
    case Rules::kClearArpCacheCommand:
    case Rules::kIpConfigCommand:
        RunScript(commandId);
        break;
    case Rules::kOlderRoutersCommand:
        ToggleOlderRouters();
        break;
    case Rules::kNetIfaceCommand:
        if (!GridShowNetIfaceDialog())
            ReportAssert(kModule, __LINE__);
        break;
    default:
        if (m_pView != nullptr)
            m_pView->OnRoutersCommand(commandId);
        else
            ReportAssert(kModule, __LINE__);
        break;
    }
}

// The view's flag is the truth and the button follows it. A click has already flipped the
// checkable button, but a key or menu command has not, so the check is set explicitly for both.
// With the flag at 0 the first call gives 1 and a checked button, the next gives 0 again.
void CRoutersViewDockingFrame::ToggleHold()
{
    if (m_pView == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint8_t hold = m_pView->HoldFlag() != 0 ? 0 : 1;
    m_pView->SetHoldFlag(hold);
    if (QAction* action = FindToolbarControl(Rules::kHoldCommand))
        action->setChecked(hold != 0);
    else
        ReportAssert(kModule, __LINE__);
    // Releasing the hold recalculates the layout; setting it leaves the view as it stands.
    if (hold == 0)
        m_pView->RecalcLayout(false);
}

void CRoutersViewDockingFrame::RefreshDiscovery()
{
    {
        // The routers go under the global system lock, which the views take first.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersViewDockingFrame::RefreshDiscovery");
        // Clearing precedes the announcement, because the other way round it could drop routers
        // that had already answered. The inner block releases the lock before the message is sent
        // and the rebuild requested.
        GetDisco().ClearRouters();
    }
    GetDisco().SendOwnDiscoTo(kAllOnes);
    if (m_pView != nullptr)
        m_pView->RequestRebuild();
    else
        ReportAssert(kModule, __LINE__);
}

void CRoutersViewDockingFrame::RunScript(int32_t commandId)
{
    const std::vector<std::string> arguments = Rules::ScriptArguments(commandId, platform::GetProgramFolder());
    // An empty argument list means the command has no script, and calling an empty std::function
    // would throw.
    if (arguments.empty() || !m_RunProgram) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_RunProgram(arguments, Rules::ScriptName(commandId), true);
}

void CRoutersViewDockingFrame::ToggleOlderRouters()
{
    CXDomain& local = ::GetLocalNode();
    // The second argument is the bit's new value: true when the bit is clear now, false when it is
    // set. The flag changes first so that the new discovery and the button states both work from
    // the new setting.
    local.SetRouterFlags(Rules::kOlderRoutersFlag, (local.GetRouterFlags() & Rules::kOlderRoutersFlag) == 0);
    RefreshDiscovery();
    UpdateToolbarStates();
}

// The operations host calls this for its rows. It replaces the user's sort with column 3,
// direction 1, and does not restore it afterwards.
std::vector<CXNode*> CRoutersViewDockingFrame::RowsSortedBySerial()
{
    if (m_pView == nullptr)
        return {};
    m_pView->SetSortState({3, 1});
    m_pView->SortList();
    m_pView->RecalcLayout(false);
    return m_pView->Rows();
}

CXNode* CRoutersViewDockingFrame::GetViewSelectedNode()
{
    return m_pView != nullptr ? m_pView->GetSelectedNode() : nullptr;
}

void CRoutersViewDockingFrame::OnForwardCommand(int32_t wParam, int32_t lParam)
{
    // A toolbar number with a nonzero lParam is not taken as a toolbar command and goes to the
    // view.
    if (lParam == 0 && IsToolbarCommand(wParam)) {
        ExecuteCommand(wParam);
        return;
    }
    if (m_pView != nullptr)
        m_pView->OnForwardCommand(wParam, lParam);
    else
        ReportAssert(kModule, __LINE__);
}

void CRoutersViewDockingFrame::OnPaneCommand(int32_t commandId)
{
    if (IsToolbarCommand(commandId)) {
        ExecuteCommand(commandId);
        return;
    }
    if (m_pView != nullptr)
        m_pView->OnPaneCommand(commandId);
    else
        ReportAssert(kModule, __LINE__);
}

CXNode* CRoutersViewDockingFrame::GetSelectedNode()
{
    return GetViewSelectedNode();
}

std::vector<uint32_t> CRoutersViewDockingFrame::GetPaneSelection()
{
    return m_pView != nullptr ? m_pView->GetPaneSelection() : std::vector<uint32_t>{};
}

void CRoutersViewDockingFrame::GetEditMenuItems(std::vector<MenuItem>& items)
{
    if (m_pView != nullptr)
        m_pView->GetEditMenuItems(items);
}

uint32_t CRoutersViewDockingFrame::GetViewType(const void*& node)
{
    // Cleared first, so the caller gets a null node with the 0 answer when there is no created
    // view.
    node = nullptr;
    return m_pView != nullptr && m_pView->IsCreated() ? m_pView->GetViewType(node) : 0;
}

void CRoutersViewDockingFrame::ObserverNotify(uint32_t low, uint32_t /*high*/, void* payload)
{
    // Only the main thread touches the toolbar; elsewhere the codes wait for the pump.
    if (payload != nullptr || !OnMainThread()) {
        // Keeps just the two codes this frame reacts to. A notification with a payload is put off
        // in the same way, even on the main thread.
        const uint32_t kept = low & (ONT_UserModeChanged | ONT_LanguageChanged);
        if (kept != 0)
            AddPendingCodes(kept, 0);
        return;
    }
    // The codes about to be handled are taken off the pending set, so an earlier recorded copy
    // does not cause the same work again.
    ClearPendingCodes(low & (ONT_UserModeChanged | ONT_LanguageChanged), 0);
    if ((low & ONT_LanguageChanged) != 0)
        OnLanguageChange();
    if ((low & ONT_UserModeChanged) != 0)
        ShowUserModeButtons();
}
