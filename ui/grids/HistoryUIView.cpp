/*
 * Shows one history log as a read-only grid, reading its cells from the log on demand instead of
 * keeping a copy. A log change is first recorded on the notifying thread through m_Link; a later
 * delivery without payload reaches ObserverNotify's second half, which lays the grid out again and
 * refreshes the frame's caption. The log can vanish between two calls, so each access takes the
 * global system lock and asks for the log again. A log must be set before Create, and Destroy ends
 * the notifications and the history stream.
 */
#include "ui/grids/HistoryUIView.h"

#include <QColor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStandardPaths>

#include <filesystem>

#include "devices/HistoryBaseDE.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/HistoryDockingFrame.h"
#include "ui/grids/HistoryViewRules.h"
#include "ui/kit/ColourRef.h"

namespace {
constexpr const char* kModule = "HistoryUIView";
constexpr int kFirstColumnMinWidth = 24;
// The header row's automatic rotation: vertical text in a tall, narrow cell.
constexpr int32_t kAutomaticRotation = 666;
constexpr uint32_t kNoColour = 0xFFFFFFFF;
// The development aid's data file: a message dump in the program's data folder.
constexpr const char* kDebugDumpFile = "HistoryDebug.dump";

} // namespace

CHistoryUIView::CHistoryUIView(QWidget* parent) : CWorkshopGridView(parent)
{
    SetViewKind(kHistoryViewKind);
    m_Metrics.fixedColumns = 0; // no row headers
    m_Metrics.stretchLastColumn = 1;
    m_Metrics.rowCountMode = 0;
    // The registry also brings the language changes.
    GetObserverNotification().Register(this);
    // Lets Destroy undo the registration exactly once.
    m_bRegistered = true;
}

CHistoryUIView::~CHistoryUIView()
{
    // Does nothing if the view was already destroyed explicitly, as Destroy runs its steps only
    // once.
    Destroy();
}

int32_t CHistoryUIView::Create(const QScreen* screen)
{
    // The columns and the name of the stored widths come from the log, so no grid can be made
    // without one.
    if (!HasLog()) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    LoadLogDimensions(screen, true);
    // Must be set before OnLanguageChange below, which refreshes the frame's caption only for a
    // created view.
    m_bCreated = true;
    RecalcLayout(true);
    m_Link.SendStreamRequest(HistoryViewRules::kStreamOn);
    OnLanguageChange();
    return 0;
}

void CHistoryUIView::Destroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // Comes first: it drops the removal handler under the lock, so a log that goes from here on no
    // longer calls the frame.
    m_Link.Detach();
    // Not under the lock: unregistering waits for a notification still running elsewhere.
    if (m_bRegistered) {
        GetObserverNotification().Unregister(this);
        m_bRegistered = false;
    }
    // Still reaches the node, because Detach leaves the node pointer in place.
    m_Link.SendStreamRequest(HistoryViewRules::kStreamOff);
    m_pOwnerFrame = nullptr;
}

void CHistoryUIView::SetHistoryLog(CHistoryBaseDE* log)
{
    SetViewKind(kHistoryViewKind);
    // The link comes first, since RefreshGrid reads the columns from the new log. With a null log
    // both RefreshGrid and RecalcLayout return without touching the grid.
    m_Link.SetLog(log);
    RefreshGrid();
    if (m_bCreated)
        RecalcLayout(false);
}

void CHistoryUIView::SetPaused(bool paused)
{
    {
        // The inner block ends the lock before the stream request, which takes it itself. Without
        // a log neither the pause nor the request happens.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::SetPaused");
        CHistoryBaseDE* log = LogLocked();
        if (log == nullptr)
            return;
        log->PauseView(paused);
    }
    // Sent for a pause as well as for a resume; the off value goes out in Destroy.
    m_Link.SendStreamRequest(HistoryViewRules::kStreamOn);
}

bool CHistoryUIView::IsPaused() const
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::IsPaused");
    const CHistoryBaseDE* log = LogLocked();
    // A view without a log counts as paused, the same rule as in GetCaptionSource.
    return log == nullptr || log->IsPaused();
}

void CHistoryUIView::SetObservedNode(CXNode* node)
{
    m_Link.SetObservedNode(node);
}

void CHistoryUIView::SetOwnerFrame(CHistoryDockingFrame* frame)
{
    // A destroyed view takes no frame any more, so no new removal handler can be installed after
    // Destroy.
    m_pOwnerFrame = m_bDestroyed ? nullptr : frame;
    // The frame hears on the main thread that the log went.
    if (m_pOwnerFrame != nullptr)
        m_Link.SetRemovalHandler([frame] { frame->PostDestroy(); });
    else
        m_Link.SetRemovalHandler(nullptr);
}

CHistoryDockingFrame* CHistoryUIView::OwnerFrame() const
{
    return m_pOwnerFrame;
}

CHistoryUIView::CaptionSource CHistoryUIView::GetCaptionSource() const
{
    CaptionSource source;
    // One lock over all the reads, so that pause, node name and log texts describe the same
    // moment.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::GetCaptionSource");
    const CHistoryBaseDE* log = LogLocked();
    source.paused = log == nullptr || log->IsPaused();
    if (CXNode* node = m_Link.ObservedNodeLocked()) {
        source.hasNode = true;
        source.nodeFullName = node->GetFullName();
    }
    if (log != nullptr) {
        source.hasLog = true;
        source.recordText = log->GetRecordText();
        source.logFileText = log->GetLogFileName();
    }
    return source;
}

bool CHistoryUIView::HasLog() const
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::HasLog");
    // The answer can be outdated once the lock is released; callers that go on to use the log
    // fetch it again and test for null.
    return LogLocked() != nullptr;
}

bool CHistoryUIView::HasObservedNode() const
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::HasObservedNode");
    return m_Link.ObservedNodeLocked() != nullptr;
}

// ---- The grid's model ----------------------------------------------------------------------

void CHistoryUIView::RecalcLayout(bool /*scrollToEnd*/)
{
    // The caller's scroll wish is ignored: the log's pause alone decides. A paused log passes
    // false to the base class, so new entries do not pull the reader away from older ones.
    bool paused = false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::RecalcLayout");
        const CHistoryBaseDE* log = LogLocked();
        if (log == nullptr)
            return;
        paused = log->IsPaused();
    }
    // A live log keeps its newest entry in view.
    CWorkshopGridView::RecalcLayout(!paused);
}

int32_t CHistoryUIView::GetColumnCount()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::GetColumnCount");
    const CHistoryBaseDE* log = LogLocked();
    return log != nullptr ? log->GetColumnCount() : 0;
}

int32_t CHistoryUIView::GetRowCount()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::GetRowCount");
    const CHistoryBaseDE* log = LogLocked();
    if (log == nullptr)
        return 0;
    // The global system lock is taken first and the log's own second, as in GetCellTextData. Code
    // taking them in the opposite order could deadlock with this.
    CCSLockGuard own(log->GetLock(), "CHistoryUIView::GetRowCount");
    return static_cast<int32_t>(log->GetPausedEntryCount());
}

bool CHistoryUIView::IsCellEditable(const GridCellHit& /*hit*/)
{
    // History is a record, so no cell can be edited in place.
    return false;
}

void CHistoryUIView::DeleteSelectedObjects()
{
    // Clears the whole log, whatever is selected, and only when the answer is 6.
    const CLang& lang = GetLang();
    const int32_t answer = GridTaskMessage(lang.GetText(kClearTitleText), std::string(),
                                           lang.GetText(kClearQuestionText), kClearQuestionStyle);
    if (answer != 6)
        return;
    // Taken after the question, so other threads are not held up while the user decides. The log
    // may have gone meanwhile, hence the fresh lookup.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::DeleteSelectedObjects");
    // The grid follows when the log tells its observers.
    if (CHistoryBaseDE* log = LogLocked())
        log->ClearEntries();
}

void CHistoryUIView::RefreshGrid()
{
    if (HasLog())
        LoadLogDimensions(screen(), false);
}

void CHistoryUIView::LoadLogDimensions(const QScreen* where, bool create)
{
    int32_t columns = 0;
    std::string name;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::LoadLogDimensions");
        const CHistoryBaseDE* log = LogLocked();
        // Tested again although RefreshGrid and Create ask first, because the log can go between
        // their test and this lock.
        if (log == nullptr)
            return;
        columns = log->GetColumnCount();
        // Each kind of log keeps its own stored column widths.
        name = log->GetRecordText();
    }
    // The grid is built from the copied column count and name, with the lock already released.
    if (create)
        CreateGrid(&m_Metrics, columns, 0, &name, kFirstColumnMinWidth, where);
    else
        LoadDimensions(&m_Metrics, columns, 0, &name, kFirstColumnMinWidth, where);
    // The header row turns its texts when a header cell is tall and narrow.
    // A reload builds new cell formats, so another log's headers turn too.
    SetCellRotation(0, 0, kAutomaticRotation, 1);
}

void CHistoryUIView::GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row,
                                     int32_t /*purpose*/, int32_t /*request*/)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::GetCellTextData");
    const CHistoryBaseDE* log = LogLocked();
    if (log == nullptr || text == nullptr)
        return;
    CCSLockGuard own(log->GetLock(), "CHistoryUIView::GetCellTextData");
    // Starts as a marker for no colour. If the log leaves it untouched, the caller's colour stays
    // as it was.
    uint32_t reference = kNoColour;
    log->GetCellTextDEData(*text, &reference, col, row);
    if (colour != nullptr && reference != kNoColour)
        *colour = FromColourRef(reference);
}

void CHistoryUIView::GetColumnHeaderText(std::string* text, int32_t col, int32_t /*row*/, int32_t /*purpose*/)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::GetColumnHeaderText");
    const CHistoryBaseDE* log = LogLocked();
    if (log != nullptr && text != nullptr)
        log->GetColumnHeader(*text, col);
}

CXNode* CHistoryUIView::GetSelectedNode()
{
    // A history row stands for a log entry, not for a node, so there is none to return.
    return nullptr;
}

int32_t CHistoryUIView::GetSelectedNodes(std::vector<CXNode*>* nodes)
{
    // The observed node is offered only while Shift is held. The return value is 0 even when a
    // node was added, so the list itself tells the result.
    if (nodes == nullptr || !(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier))
        return 0;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::GetSelectedNodes");
    if (CXNode* node = m_Link.ObservedNodeLocked())
        nodes->push_back(node);
    return 0;
}

bool CHistoryUIView::HasSelectedRowNode()
{
    return false;
}

// ---- Notifications -------------------------------------------------------------------------

void CHistoryUIView::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // The notifying thread's half records only.
    if (m_Link.Record(low, high, payload))
        return;
    // Reached when Record declines, which it does for a null payload: the delivery of the pending
    // codes. A node update recorded earlier arrives here as kHistoryChanged and leads to
    // FollowLog.
    uint32_t codes = low;
    if ((low & ONT_LanguageChanged) != 0) {
        OnLanguageChange();
        // A language change also counts as a history change, so the grid is laid out again with
        // the new texts.
        codes |= CHistoryBaseDE::kHistoryChanged;
    }
    if ((codes & CHistoryBaseDE::kHistoryChanged) != 0)
        FollowLog();
    // Clears the codes as delivered; the bit added above was not part of them.
    ClearPendingCodes(low, high);
}

void CHistoryUIView::FollowLog()
{
    // The base class is called directly in the other branch because this class's RecalcLayout
    // returns early without a log and would leave the old rows standing.
    if (HasLog())
        RecalcLayout(true);
    else
        CWorkshopGridView::RecalcLayout(false); // the grid goes empty
    if (m_bCreated)
        if (CHistoryDockingFrame* frame = OwnerFrame())
            frame->RefreshCaption();
}

void CHistoryUIView::OnLanguageChange()
{
    CHistoryDockingFrame* frame = OwnerFrame();
    if (frame == nullptr)
        return;
    // Before creation only the caption is skipped; the frame still gets its language change.
    // Create calls this method at its end, which brings the first caption.
    if (m_bCreated)
        frame->RefreshCaption();
    frame->OnLanguageChange();
}

void CHistoryUIView::keyPressEvent(QKeyEvent* event)
{
    // Needs Ctrl+D and the highest user level. The dump is loaded only when the application root
    // exists and is not live and a log is set, so recorded messages do not mix with a running
    // system's history.
    if (event->key() == Qt::Key_D && (event->modifiers() & Qt::ControlModifier) != 0 &&
        GetApplicationState().GetUserMode() >= kUserLevelHighest) {
        // A development aid: a message dump replayed into a design's history.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CHistoryUIView::OnKeyDown");
        CXNode* root = CXNode::GetAppRoot();
        ReportAssert(kModule, __LINE__);
        if (root != nullptr && !root->IsLive()) {
            if (CHistoryBaseDE* log = LogLocked()) {
                const std::filesystem::path folder =
                    QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
                log->LoadFromFile((folder / kDebugDumpFile).string(), nullptr);
            }
        }
    }
    // Every key goes on to the grid, Ctrl+D included, after the lock above is released.
    CWorkshopGridView::keyPressEvent(event);
}
