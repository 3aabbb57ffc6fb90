/*
 * Keeps a sorted list of router nodes in step with the discovery node and draws it as a grid.
 * Changes arrive through ObserverNotify in two steps: a call with a payload notes codes and drops
 * removed nodes, and a call without one rebuilds and lays out the grid as its plan asks. Cell
 * texts and colours come from a fresh record of the row's router. Painting also decides which
 * routers are observed, as a pass detaches the old ones and attaches those whose rows it draws.
 * Several methods take the locks again while a caller holds them.
 */
#include "ui/grids/RoutersView.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "comms/Disco.h"
#include "comms/DiscoMsg.h"
#include "foundation/AppVersion.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "foundation/tables/VersionConstants.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "platform/Tick.h"
#include "system/XDomain.h"
#include "ui/grids/GridKeyRules.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/kit/GridViewState.h"
#include "ui/grids/RoutersViewColumns.h"
#include "ui/grids/RoutersViewMenu.h"
#include "ui/grids/RoutersViewRecord.h"
#include "ui/grids/RoutersViewThrottle.h"
#include "ui/kit/BrenikFrameWnd.h"
#include "ui/kit/ColourRef.h"

namespace {

constexpr const char* kModule = "RoutersView";
constexpr size_t kReservedRows = 150;
constexpr uint32_t kDotOutline = 0x646464;

// The grid's key code of a key event, with the numeric-pad digits and the
// function keys the routers view tells apart; 0 for any other key.
int RoutersKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    // Qt gives the same key value for a digit on the main row and on the numeric pad; the keypad
    // modifier tells them apart. A main-row 1 or 3 therefore falls through to the base mapping.
    if ((event.modifiers() & Qt::KeypadModifier) != 0) {
        if (key == Qt::Key_1)
            return RoutersViewMenu::kKeyNumpad1;
        if (key == Qt::Key_3)
            return RoutersViewMenu::kKeyNumpad3;
    }
    switch (key) {
    case Qt::Key_F7: return RoutersViewMenu::kKeyF7;
    case Qt::Key_F9: return RoutersViewMenu::kKeyF9;
    default: return CGridViewBase::GridKeyOf(event);
    }
}

// This program's own version in host order: a nonzero last number shows the
// firmware's build time beside its version.
uint32_t OwnVersion()
{
    return AppVersion::FromStored(kApplicationVersion).Get();
}

} // namespace

CRoutersView::CRoutersView(QWidget* parent) : CWorkshopGridView(parent), m_LastRelayout(platform::TickCount32())
{
    SetViewKind(kViewKind);
    m_Rows.reserve(kReservedRows);
    m_Metrics.fixedRows = 1;
    m_Metrics.fixedColumns = 0;
    m_Metrics.stretchLastColumn = 1;
    m_Metrics.rowCountMode = 0;
    m_Metrics.keyboardEditing = 0;
    // Registered here, while the discovery node is attached only in Create. The two flags track
    // this apart, so the destructor can undo the first for a view whose grid was never made.
    GetObserverNotification().Register(this);
    m_bRegistered = true;
}

CRoutersView::~CRoutersView()
{
    // Not under a lock: unregistering waits for a notification still running elsewhere.
    if (m_bRegistered)
        GetObserverNotification().Unregister(this);
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CRoutersView::OnDestroy");
    if (m_bCreated)
        GetDisco().DetachObserver(this);
    DetachFromAllNodes();
}

int32_t CRoutersView::Create(const QScreen* screen)
{
    if (!CreateGrid(&m_Metrics, kColumnCount, 0, &m_ViewName, kFirstColumnMinWidth, screen))
        return -1;
    SetCellCentred(0, 0, true, 1);
    SetCellVAlign(0, 0, 0, 1);
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::Create");
        GetDisco().AttachObserver(this);
    }
    m_bCreated = true;
    ApplyLanguageTexts();
    RebuildList();
    return 0;
}

// ---- The rows -----------------------------------------------------------------------------

CXDomain* CRoutersView::RouterAt(int32_t row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
        return nullptr;
    // The liveness check comes before the cast because dynamic_cast reads the object, which must
    // not happen on a destroyed node. A gone node gives null, which the cast passes through; a
    // live node that is not a CXDomain gives null as well.
    return dynamic_cast<CXDomain*>(IsNodeAlive(m_Rows[static_cast<size_t>(row)]));
}

void CRoutersView::RebuildList()
{
    // The guards are taken in the fixed order global, discovery, observer; another order could
    // deadlock against a thread that holds one and waits for the next. They stay held to the end,
    // so no other holder of the observer lock sees the list half filled.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::RebuildList");
    CDisco& disco = GetDisco();
    CCSLockGuard discoLock(disco.GetLock(), "CRoutersView::RebuildList");
    CCSLockGuard own(&m_csNotify, "CRoutersView::RebuildList");
    m_Rows.clear();
    std::vector<CXNode*> children;
    disco.GetChildren(children);
    for (CXNode* child : children) {
        auto* router = dynamic_cast<CXDomain*>(IsNodeAlive(child));
        if (router == nullptr)
            continue;
        m_Rows.push_back(router);
        // A router that sent the short record has not heard this computer's full one yet.
        const CDiscoMsg& record = router->GetDiscoMsg();
        if (record.GetPrefixWord().TestBit(CDiscoMsg::kShortFormBit))
            disco.SendOwnDiscoTo(record.GetIPv4Address());
    }
    // SortList takes the global and observer locks again while they are held here, so both have to
    // be re-entrant. The relayout code that follows leaves the layout to a later pump, which
    // serves callers such as Create that do none themselves.
    SortList();
    AddPendingCodes(RoutersViewThrottle::kRelayoutCode, 0);
}

void CRoutersView::SortList()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::SortList:ObjRefs");
    CCSLockGuard own(&m_csNotify, "CRoutersView::SortList");
    const RoutersViewSort::State state = SortState();
    // With direction 0 the rows keep discovery order, and gone routers also stay in the list, as
    // the filtering below is not reached. RouterAt answers null for them in the meantime.
    if (m_Rows.empty() || state.direction == 0)
        return;
    std::vector<RoutersViewRecord> records;
    records.reserve(m_Rows.size());
    for (CXNode* node : m_Rows) {
        if (auto* router = dynamic_cast<CXDomain*>(IsNodeAlive(node)))
            records.push_back(RoutersViewRecord::Of(*router));
    }
    // The records hold only live routers: a gone one leaves the rows here.
    RoutersViewSort::Sort(records, state, {});
    m_Rows.clear();
    for (const RoutersViewRecord& record : records)
        m_Rows.push_back(static_cast<CXNode*>(const_cast<CXDomain*>(static_cast<const CXDomain*>(record.node))));
}

void CRoutersView::RequestRebuild()
{
    AddPendingCodes(RoutersViewThrottle::kRebuildCode, 0);
}

RoutersViewSort::State CRoutersView::SortState()
{
    const GridMetrics& metrics = OwnDimensions().GetMetrics();
    return {metrics.sortColumn, metrics.sortDirection};
}

void CRoutersView::SetSortState(RoutersViewSort::State state)
{
    GridMetrics& metrics = OwnDimensions().Metrics();
    metrics.sortColumn = state.column;
    metrics.sortDirection = state.direction;
}

CXDomain* CRoutersView::GetDomain(IPv4 address)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::GetDomain");
    CCSLockGuard own(&m_csNotify, "CRoutersView::GetDomain");
    for (size_t row = 0; row < m_Rows.size(); ++row) {
        CXDomain* router = RouterAt(static_cast<int32_t>(row));
        if (router != nullptr && router->GetDiscoMsg().GetIPv4Address() == address)
            return router;
    }
    return nullptr;
}

bool CRoutersView::SelectItem(CXNode* node)
{
    ReportAssert(kModule, __LINE__);
    int32_t index = -1;
    if (node != nullptr) {
        CCSLockGuard own(&m_csNotify, "CRoutersView::SelectItem");
        const auto at = std::find(m_Rows.begin(), m_Rows.end(), node);
        if (at != m_Rows.end())
            index = static_cast<int32_t>(at - m_Rows.begin());
    }
    // Selected without the observer lock: the selection reads the row's node
    // under the global lock, which comes first.
    if (index < 0)
        return ClearSelection();
    // Grid rows count the header as row 0, so the router at index 0 is selected as grid row 1.
    return SelectCellAt(0, index + 1, false, true, false, 0, true);
}

CXNode* CRoutersView::GetObjectRefOfSelectedItem()
{
    // One row means a single range, with no next, whose two ends lie on the same row; the columns
    // are not compared, so several cells of one row still count.
    const GridSelectionRange* range = Selection().ActiveRange();
    if (range == nullptr || range->next != nullptr || range->anchor.row != range->movingEnd.row)
        return nullptr;
    const int32_t row = range->anchor.row;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::GetObjectRefOfSelectedItem");
    CCSLockGuard own(&m_csNotify, "CRoutersView::GetObjectRefOfSelectedItem");
    // The row is a grid row here, header included: 1 to the list's size is valid, and row 3 reads
    // m_Rows[2]. The header, row 0, gives null.
    if (row < 1 || static_cast<size_t>(row) > m_Rows.size())
        return nullptr;
    // A router that has gone is never handed out.
    return IsNodeAlive(m_Rows[static_cast<size_t>(row - 1)]);
}

// ---- Commands -----------------------------------------------------------------------------

void CRoutersView::OnRoutersCommand(int32_t command)
{
    std::vector<CXNode*> routers;
    AppendSelectedRowNodes(&routers, false);
    // No lock is taken for this call, and the list goes out unchecked, so the handler must cope
    // with an empty list and with routers that vanish in the meantime.
    if (m_CommandHandler)
        m_CommandHandler(routers, command);
}

bool CRoutersView::ProgramRouters(CSysXRoot* root)
{
    return m_ProgramRoutersHandler ? m_ProgramRoutersHandler(root) : false;
}

int32_t CRoutersView::OnGridCommand(int32_t command, int32_t mode)
{
    if (mode == 1 && command >= kFirstCommand && command <= kLastCommand) {
        OnRoutersCommand(command);
        return 1;
    }
    return CWorkshopGridView::OnGridCommand(command, mode);
}

void CRoutersView::OnPaneCommand(int32_t commandId)
{
    if (commandId >= kFirstCommand && commandId <= kLastCommand) {
        OnRoutersCommand(commandId);
        return;
    }
    CWorkshopGridView::OnPaneCommand(commandId);
}

void CRoutersView::GetContextMenuItems(std::vector<MenuItem>& items)
{
    bool oneRouter = false;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::GetContextMenuItems");
        std::vector<CXNode*> routers;
        AppendSelectedRowNodes(&routers, false);
        oneRouter = routers.size() == 1;
    }
    const std::vector<MenuItem> own =
        RoutersViewMenu::ContextMenuItems(GetApplicationState().GetUserMode(), oneRouter, GetGridViewState().identifyState);
    items.insert(items.end(), own.begin(), own.end());
}

bool CRoutersView::GetEditMenuItems(std::vector<MenuItem>* items)
{
    if (items == nullptr)
        return false;
    std::vector<CXNode*> routers;
    AppendSelectedRowNodes(&routers, false);
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::GetEditMenuItems");
    for (CXNode* router : routers) {
        // The first live router supplies the menu and ends the loop. The single-selection flag
        // still counts the whole selection: with three routers listed and the first gone, the
        // second supplies the items and the flag is false.
        if (IsNodeAlive(router) == nullptr)
            continue;
        GridGetNodeMenuItems(router, routers.size() == 1, *items, 0);
        RoutersViewMenu::FilterEditMenu(*items);
        return true;
    }
    return false;
}

void CRoutersView::keyPressEvent(QKeyEvent* event)
{
    const int key = RoutersKeyOf(*event);
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        if (const int32_t command = RoutersViewMenu::CtrlKeyCommand(key, GetGridViewState().identifyState))
            OnRoutersCommand(command);
    }
    if (RoutersViewMenu::PassesToGrid(key))
        CWorkshopGridView::keyPressEvent(event);
    else
        event->accept();
}

// ---- Cells --------------------------------------------------------------------------------

int32_t CRoutersView::GetColumnCount()
{
    return kColumnCount;
}

int32_t CRoutersView::GetRowCount()
{
    CCSLockGuard own(&m_csNotify, "CRoutersView::GetRowCount");
    return static_cast<int32_t>(m_Rows.size());
}

CXNode* CRoutersView::GetRowNode(int32_t, int32_t row)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::GetRowNode");
    CCSLockGuard own(&m_csNotify, "CRoutersView::GetRowNode");
    return RouterAt(row);
}

bool CRoutersView::IsPropertiesSource()
{
    return true;
}

CBitmapPainting* CRoutersView::GetDataCellBitmap(int32_t, int32_t)
{
    return nullptr;
}

void CRoutersView::GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t, int32_t)
{
    if (text == nullptr)
        return;
    // The record is filled under the locks, so the text and colour can be worked out after their
    // release. For a row without a live router, both stay as the caller passed them.
    RoutersViewRecord record;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::GetCellTextData");
        CCSLockGuard own(&m_csNotify, "CRoutersView::GetCellTextData");
        CXDomain* router = RouterAt(row);
        if (router == nullptr)
            return;
        record = RoutersViewRecord::Of(*router);
    }
    *text = RoutersViewColumns::CellText(record, col, OwnVersion());
    if (colour != nullptr && RoutersViewColumns::IsRowRed(record))
        *colour = FromColourRef(RoutersViewColumns::kRed);
}

void CRoutersView::GetColumnHeaderText(std::string* text, int32_t col, int32_t, int32_t)
{
    if (text == nullptr)
        return;
    const RoutersViewSort::State state = SortState();
    *text = RoutersViewColumns::HeaderText(col, state.column, state.direction);
}

bool CRoutersView::GetCellToolTipData(std::string* text, int32_t, int32_t row)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::GetCellToolTipData");
    CCSLockGuard own(&m_csNotify, "CRoutersView::GetCellToolTipData");
    if (text != nullptr)
        if (CXDomain* router = RouterAt(row))
            *text = RoutersViewColumns::ToolTipText(RoutersViewRecord::Of(*router));
    return true;
}

bool CRoutersView::GetCellColour(int32_t column, int32_t row, uint32_t& colour)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::GetCellColour");
    CCSLockGuard own(&m_csNotify, "CRoutersView::GetCellColour");
    CXDomain* router = RouterAt(row);
    if (router == nullptr)
        return false;
    return RoutersViewColumns::CellColour(RoutersViewRecord::Of(*router), column, colour);
}

bool CRoutersView::GetCellColour(int32_t col, int32_t row, int32_t, QColor*, QColor* back, bool*)
{
    uint32_t colour = 0;
    // The background is packed as a COLORREF, red in the low byte: red 0x12, green 0x34 and blue
    // 0x56 give 0x563412. Starting from it matters when the call below answers true without
    // setting a colour, as the background then comes back unchanged.
    if (back != nullptr)
        colour = static_cast<uint32_t>(back->red()) | static_cast<uint32_t>(back->green()) << 8 |
                 static_cast<uint32_t>(back->blue()) << 16;
    if (!GetCellColour(col, row, colour))
        return false;
    if (back != nullptr)
        *back = FromColourRef(colour);
    return true;
}

// ---- Painting -----------------------------------------------------------------------------

void CRoutersView::PaintGrid(const GridRect& update, bool rebuild)
{
    // Both locks are held for the whole paint, so the rows cannot shift between one cell and the
    // next. The cell methods lock again inside it.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::PaintGrid:ObjRefs");
    CCSLockGuard own(&m_csNotify, "CRoutersView::PaintGrid");
    CWorkshopGridView::PaintGrid(update, rebuild);
}

void CRoutersView::NotifyBeginPaintGrid()
{
    // The routers painted last are the ones watched; the paint attaches them again.
    DetachFromAllNodes();
}

void CRoutersView::BeginPaintNewRow(int32_t absoluteRow)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutersView::BeginPaintNewRow:ObjRefs");
    CCSLockGuard own(&m_csNotify, "CRoutersView::BeginPaintNewRow");
    // Takes the fixed rows off to get the data row: with one header row, absolute row 1 is data
    // row 0. The header itself gives -1, which RouterAt answers with null.
    if (CXDomain* router = RouterAt(absoluteRow - FixedDisplayRows()))
        AttachNodeToObserver(router);
}

void CRoutersView::PaintCellBackground(QPainter& painter, GridCellFormat&, const GridCellHit& hit, QRect* cell)
{
    if (hit.kind != GCK_Data)
        return;
    if (cell == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Starts as black, and an offline router's bar is painted in it, because GetCellColour then
    // answers true without writing a colour.
    uint32_t colour = 0;
    if (!GetCellColour(hit.modelColumn, hit.modelRow, colour))
        return;
    const int left = cell->left();
    const int top = cell->top();
    const int right = cell->left() + cell->width();
    const int bottom = cell->top() + cell->height();
    painter.save();
    painter.setPen(QPen(FromColourRef(kDotOutline), 1, Qt::SolidLine));
    painter.setBrush(FromColourRef(colour));
    if (hit.modelColumn == 0) {
        // Two pixels stay free above and below: a cell 20 high gets a dot of 16, centred across
        // the width. At a height of 4 or less no dot is drawn.
        const int diameter = cell->height() - 4;
        if (diameter > 0) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            const int x = left + (cell->width() - diameter) / 2;
            painter.drawEllipse(QRect(x, top + 2, diameter, bottom - 2 - (top + 2)));
        }
    } else if (hit.modelColumn == 6 && right >= left + 40) {
        // A QRect built from two points includes both, hence the -1: x runs from left + 25 to left
        // + 39, 15 pixels. The width check keeps the bar out of the next column.
        painter.drawRect(QRect(QPoint(left + 25, top + 2), QPoint(left + 40 - 1, bottom - 2 - 1)));
    }
    painter.restore();
}

void CRoutersView::OnDoubleClickCell(int32_t x, int32_t y, int32_t, int32_t, int32_t)
{
    // Sorting only: the cells are never edited in place.
    NotifyGridDoubleClickCell(HitAt(x, y, true));
}

bool CRoutersView::NotifyGridDoubleClickCell(const GridCellHit& hit)
{
    if (hit.kind != GCK_ColumnHeader || hit.modelColumn < 0)
        return false;
    // The new state has to be stored first, because SortList reads it back from the grid metrics;
    // the layout then follows the new row order.
    SetSortState(RoutersViewSort::NextState(SortState(), hit.modelColumn));
    SortList();
    RecalcLayout(false);
    return false;
}

// ---- Notifications and texts --------------------------------------------------------------

uint32_t CRoutersView::NowTick() const
{
    return platform::TickCount32();
}

void CRoutersView::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // A payload is a vector of nodes, possibly sent from another thread, so this half leaves texts
    // and layout alone. A call without one is the pump, which does the postponed work on the main
    // thread.
    if (payload != nullptr) {
        const auto& nodes = *static_cast<const std::vector<CXNode*>*>(payload);
        if (nodes.empty())
            ReportAssert(kModule, __LINE__);
        RoutersViewThrottle::Noted noted;
        {
            CCSLockGuard own(&m_csNotify, "CRoutersView::ObserverNotify:ONT_RemoveNode");
            noted = RoutersViewThrottle::OnPayload(low, nodes, &GetDisco(), m_AttachedNodes, m_Rows);
        }
        if (noted.removed != nullptr) {
            CXNode* removed = const_cast<CXNode*>(noted.removed);
            // Clears the selected node only if it is still the removed one, so a selection made
            // meanwhile survives. A failed exchange writes the current value into its first
            // argument, which is why a local copy is passed.
            m_pSelectedNode.compare_exchange_strong(removed, nullptr);
        }
        if (noted.pending != 0)
            AddPendingCodes(noted.pending, 0);
        return;
    }
    const RoutersViewThrottle::Plan plan = RoutersViewThrottle::OnPump(low, NowTick(), m_LastRelayout);
    if (plan.applyLanguage)
        ApplyLanguageTexts();
    if (plan.rebuild)
        RebuildList();
    if (plan.rebuild || plan.relayout) {
        RecalcLayout(false);
        // The tick is read again after the work, so the throttle counts from the end of the layout
        // and a slow rebuild does not use up the interval.
        m_LastRelayout = NowTick();
    }
    ClearPendingCodes(plan.handled, high);
}

void CRoutersView::ApplyLanguageTexts()
{
    const std::string caption = GetLang().GetText(kCaptionText);
    setWindowTitle(QString::fromStdString(caption));
    if (!GridSetPaneTitle(kPaneId, caption))
        ReportAssert(kModule, __LINE__);
    if (m_pFrame != nullptr)
        m_pFrame->OnLanguageChange();
}
