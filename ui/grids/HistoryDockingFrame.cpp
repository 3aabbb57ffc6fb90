/*
 * Hosts a history view as the central widget of a dockable frame, with a toolbar built from the
 * HistoryFrameRules table and a caption composed from the view's state. The view has to be set
 * before Create, which also creates the view. Toolbar clicks, pane commands and forwarded commands
 * meet in ExecuteCommand; pane and forwarded ids outside the table go on to the view.
 * RefreshCaption renews the button states as well, so a change of node or pause state needs just
 * that one call.
 */
#include "ui/grids/HistoryDockingFrame.h"

#include <QAction>
#include <QPixmap>
#include <QToolBar>

#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "ui/grids/HistoryFrameRules.h"
#include "ui/grids/HistoryPaneHost.h"
#include "ui/grids/HistoryPictures.h"
#include "ui/grids/HistoryUIView.h"

namespace {
constexpr const char* kModule = "HistoryDockingFrame";
constexpr const char* kToolbarName = "History Toolbar";
} // namespace

CHistoryDockingFrame::CHistoryDockingFrame(QWidget* parent) : CBrenikFrameWnd(kDefaultBarPosition, parent) {}

CHistoryDockingFrame::~CHistoryDockingFrame()
{
    // The view's back pointer goes first, so the view cannot call into a half-destroyed frame.
    if (m_pView != nullptr)
        m_pView->SetOwnerFrame(nullptr);
    // Called directly because Qt drops a call still queued by PostDestroy once this object is
    // gone.
    OnDestroyMessage();
}

void CHistoryDockingFrame::SetHistoryView(CHistoryUIView* view)
{
    m_pView = view;
}

void CHistoryDockingFrame::SetHistoryNode(CHistoryBaseDE* log)
{
    if (m_pView == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pView->SetHistoryLog(log);
    // A null log still reaches the view, but the caption and button states are left as they were
    // here.
    if (log != nullptr)
        RefreshCaption();
}

void CHistoryDockingFrame::ShowNodeHistory(CXNode* node)
{
    if (m_pView == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pView->SetObservedNode(node);
    RefreshCaption();
}

// Returns 0 on success and -1 when the view or the toolbar cannot be created. Without a view it
// reports and still builds the toolbar, with its buttons disabled.
int32_t CHistoryDockingFrame::Create()
{
    if (m_pView != nullptr) {
        setCentralWidget(m_pView);
        // Set before the view's own Create, so the view already knows its frame while it is being
        // created.
        m_pView->SetOwnerFrame(this);
        if (m_pView->Create(screen()) != 0)
            return -1;
    } else {
        ReportAssert(kModule, __LINE__);
    }
    if (!CreateToolbar(kToolbarName))
        return -1;
    for (const HistoryFrameRules::ToolbarRow& row : HistoryFrameRules::ToolbarRows()) {
        QAction* action = AddToolbarButton({row.commandId, row.iconResourceId, 16, row.beginGroup});
        // The program ships without these icons: the stand-ins show instead.
        if (action != nullptr && action->icon().isNull())
            action->setIcon(QIcon(QPixmap::fromImage(CHistoryPictures::StandIn(row.iconResourceId))));
    }
    QObject::connect(Toolbar(), &QToolBar::actionTriggered, this, [this](QAction* action) {
        // An action whose data is not a number, or not an id of the table, is ignored.
        bool ok = false;
        const int32_t id = action->data().toInt(&ok);
        if (ok && IsToolbarCommand(id))
            ExecuteCommand(id);
    });
    // Comes last because it sets texts and enabled states on the buttons added above.
    OnLanguageChange();
    return 0;
}

void CHistoryDockingFrame::RefreshCaption()
{
    HistoryFrameRules::CaptionParts parts;
    if (m_pView == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else {
        const CHistoryUIView::CaptionSource source = m_pView->GetCaptionSource();
        parts.hasView = true;
        parts.paused = source.paused;
        parts.hasNode = source.hasNode;
        parts.nodeFullName = source.nodeFullName;
        parts.hasLog = source.hasLog;
        parts.recordText = source.recordText;
        parts.logFileText = source.logFileText;
        parts.pausedText = GetLang().GetText(HistoryFrameRules::kPausedText);
    }
    // Without a view the parts keep their defaults, and the pane still gets a title from them.
    const std::string text = HistoryFrameRules::CaptionText(parts);
    if (IHistoryPaneHost* host = GetHistoryPaneHost())
        host->SetPaneTitle(m_PaneId, text);
    else
        ReportAssert(kModule, __LINE__);
    UpdateToolbarStates();
}

void CHistoryDockingFrame::OnLanguageChange()
{
    RefreshCaption();
    for (const HistoryFrameRules::ToolbarRow& row : HistoryFrameRules::ToolbarRows())
        SetToolbarControlText(row.commandId, row.textId);
}

bool CHistoryDockingFrame::IsToolbarCommand(int32_t commandId) const
{
    for (const HistoryFrameRules::ToolbarRow& row : HistoryFrameRules::ToolbarRows())
        if (row.commandId == commandId)
            return true;
    return false;
}

void CHistoryDockingFrame::ExecuteCommand(int32_t commandId)
{
    if (m_pView == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    switch (commandId) {
    case HistoryFrameRules::kResumeCommand:
        m_pView->SetPaused(false);
        // The pause state shows in the caption and decides which buttons are enabled, so both are
        // renewed.
        RefreshCaption();
        break;
    case HistoryFrameRules::kPauseCommand:
        m_pView->SetPaused(true);
        RefreshCaption();
        break;
    case HistoryFrameRules::kClearCommand:
        m_pView->DeleteSelectedObjects();
        break;
    case HistoryFrameRules::kExportCommand:
        m_pView->ExportGrid();
        break;
    default:
        break;
    }
}

bool CHistoryDockingFrame::IsCommandEnabled(int32_t commandId)
{
    if (m_pView == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Rows are counted just for clear and export; other commands pass 0.
    const bool needsRows = commandId == HistoryFrameRules::kClearCommand || commandId == HistoryFrameRules::kExportCommand;
    return HistoryFrameRules::IsCommandEnabled(commandId, true, m_pView->IsPaused(),
                                               needsRows ? m_pView->GetRowCount() : 0);
}

void CHistoryDockingFrame::UpdateToolbarStates()
{
    for (const HistoryFrameRules::ToolbarRow& row : HistoryFrameRules::ToolbarRows())
        if (QAction* action = FindToolbarControl(row.commandId))
            action->setEnabled(m_pView != nullptr && IsCommandEnabled(row.commandId));
}

void CHistoryDockingFrame::PostDestroy()
{
    // Queued, so the host is told from the event loop after the current handler has returned.
    QMetaObject::invokeMethod(this, [this] { OnDestroyMessage(); }, Qt::QueuedConnection);
}

void CHistoryDockingFrame::OnDestroyMessage()
{
    if (m_bForgotten)
        return;
    // Set before the host is called, so a nested or later call returns at once.
    m_bForgotten = true;
    if (IHistoryPaneHost* host = GetHistoryPaneHost()) {
        host->ForgetPaneWindow(m_PaneId);
        host->UnregisterPaneWindow(this);
    }
}

void CHistoryDockingFrame::OnForwardCommand(int32_t wParam, int32_t lParam)
{
    // A toolbar id with a nonzero lParam is not run here but goes to the view.
    if (lParam == 0 && IsToolbarCommand(wParam)) {
        ExecuteCommand(wParam);
        return;
    }
    if (m_pView != nullptr)
        m_pView->OnForwardCommand(wParam, lParam);
}

void CHistoryDockingFrame::OnPaneCommand(int32_t commandId)
{
    if (IsToolbarCommand(commandId)) {
        ExecuteCommand(commandId);
        return;
    }
    if (m_pView != nullptr)
        m_pView->OnPaneCommand(commandId);
}

CXNode* CHistoryDockingFrame::GetSelectedNode()
{
    return m_pView != nullptr ? m_pView->GetSelectedNode() : nullptr;
}

void CHistoryDockingFrame::GetEditMenuItems(std::vector<MenuItem>& items)
{
    if (m_pView != nullptr)
        m_pView->GetEditMenuItems(items);
}

uint32_t CHistoryDockingFrame::GetViewType(const void*& node)
{
    // Cleared first, so the caller gets null and 0 when there is no view.
    node = nullptr;
    return m_pView != nullptr ? m_pView->GetViewType(node) : 0;
}
