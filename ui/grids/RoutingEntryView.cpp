/*
 * Shows the entries of one observed container as a grid with sorting, filtering, editing,
 * dragging, templates and live updates. The container's children are collected into m_Entries, and
 * those the filter keeps go into m_Rows, which texts, painting, editing and deletion index by row.
 * Painting attaches the view to the nodes it draws, and the timer asks for data for the attached
 * nodes. Notifications that carry nodes become pending codes, while a call of ObserverNotify
 * without a payload does the work. Where several locks are held, the order is global, application
 * root, container, then the view's own.
 */
#include "ui/grids/RoutingEntryView.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

#include "comms/Disco.h"
#include "comms/Workgroup.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/ObserverNotification.h"
#include "logic/XEventBase.h"
#include "logic/Schedule.h"
#include "logic/Scheduler.h"
#include "logic/XEvent.h"
#include "logic/XEvents.h"
#include "logic/XEventsBase.h"
#include "model/ApplicationState.h"
#include "model/ClipboardFormats.h"
#include "model/RoutingEntryInsertCommands.h"
#include "model/SystemOptions.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "products/RoutingEntries.h"
#include "settings/ProgressInfo.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/grids/BitmapPainting.h"
#include "ui/grids/RoutingEntryCaption.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/RoutingEntryColours.h"
#include "ui/grids/RoutingEntryDelete.h"
#include "ui/grids/RoutingEntryMenu.h"
#include "ui/grids/RoutingEntryTimer.h"
#include "ui/grids/RoutingEntryEdits.h"
#include "ui/grids/RoutingEntryPictures.h"
#include "ui/grids/RoutingEntryTemplates.h"
#include "ui/kit/DlgFilter.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/kit/PromptInsertOptions.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/ClipboardRules.h"
#include "ui/trees/NodeCopier.h"
#include "ui/trees/PasteContext.h"

namespace {

constexpr const char* kModule = "RoutingEntryView";
constexpr DiagnosticsFeatureWord kViewFeature = DF_UI | 0x80000;
// The option bit of the application state that keeps the entries unsorted.
constexpr uint32_t kOptionNoSort = 0x100;
constexpr uint32_t kYes = 6;
// The pending code that lays the rows out again.
constexpr uint32_t kRepaintCode = 0x4;
constexpr uint32_t kYesNoWarning = 0x34;
constexpr uint32_t kWarning = 0x30;
// The header texts by column kind.
constexpr std::array<uint32_t, CRoutingEntryView::kColumnCount> kHeaderTextIds = {738, 1245, 1891, 739,
                                                                                  906, 1244, 737,  740};
constexpr uint32_t kPowerUpText = 751;
constexpr uint32_t kNotEnabledText = 1251;
// The references of a paste above which the user is asked first.
constexpr size_t kManyReferences = 10;

QColor FromRgb(uint32_t rgb)
{
    // Red sits in the highest of the three bytes: 0xFF8000 gives red 255, green 128 and blue 0.
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

bool IsSequencerEntry(const CXNode* node)
{
    // Null is accepted, so the result of IsNodeAlive can be passed in directly.
    return node != nullptr && node->GetSubFamily() == CRoutingEntryView::kColourSequencerSubFamily;
}

} // namespace

CRoutingEntryView::CRoutingEntryView(RoutingEntryViewKind kind, const char* viewName, uint16_t viewKind, int paneId,
                                     QWidget* parent)
    : CWorkshopGridView(parent), m_ViewName(viewName), m_RuleKind(kind), m_PaneId(paneId)
{
    SetViewKind(viewKind);
    m_Filter.Reset();
    // The order here fixes the indices PaintCellBitmap uses: 0 for disabled, 1 for power-up and 2
    // for not enabled.
    const uint32_t ids[] = {CRoutingEntryPictures::kDisabled, CRoutingEntryPictures::kPowerUp,
                            CRoutingEntryPictures::kNotEnabled};
    for (size_t i = 0; i < m_Bitmaps.size(); ++i) {
        m_Bitmaps[i] = std::make_unique<CBitmapPainting>();
        m_Bitmaps[i]->LoadImage(CRoutingEntryPictures::Load(ids[i]), ids[i]);
    }
    m_Metrics.fixedRows = 1;
    m_Metrics.fixedColumns = 0;
    m_Metrics.stretchLastColumn = 1;
    m_Metrics.keyboardEditing = 1;
    // Fixed columns over unbounded rows: the grid's format table is not square,
    // so it is never turned and its stored text holds no transposed sizes.
    m_Metrics.rowCountMode = 0;
    // Only the period and the handler are set here. Create starts the timer once the grid exists
    // and has its rows.
    m_Timer.setInterval(kTimerPeriodMs);
    connect(&m_Timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // From here on notifications may reach the view. The flag lets the destructor undo exactly
    // this registration.
    GetObserverNotification().Register(this);
    m_bRegistered = true;
}

CRoutingEntryView::~CRoutingEntryView()
{
    m_Timer.stop();
    // Not under a lock: unregistering waits for a notification still running elsewhere.
    if (m_bRegistered)
        GetObserverNotification().Unregister(this);
    // The container may have gone before the view, so it is looked up in the registry first. A
    // living one must let go of the view, or it would go on notifying a destroyed observer.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CRoutingEntryView::OnDestroy");
    if (CXNode* container = IsNodeAlive(m_pObservedNode))
        container->DetachObserver(this);
    DetachFromAllNodes();
}

int32_t CRoutingEntryView::Create(const QScreen* where)
{
    // On failure the timer stays off and m_bCreated is not set, and the caller gets -1.
    if (!CreateGrid(&m_Metrics, GetColumnCount(), 0, &m_ViewName, kFirstColumnMinWidth, where))
        return -1;
    // The whole header row, from column 0 on: aligned at the top, not centred.
    SetCellCentred(0, 0, false, 1);
    SetCellVAlign(0, 0, 0, 1);
    m_bCreated = true;
    // The rows are filled before the timer starts, so the first tick meets a complete view.
    RefreshRoutingEntries(false, false);
    m_Timer.start();
    ApplyLanguageTexts();
    return 0;
}

// ---- The entries --------------------------------------------------------------------------

void CRoutingEntryView::SetObservedNode(CXNode* container)
{
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CRoutingEntryView::SetObservedNode");
        // The previous container is let go of too: its changes are not this view's any more.
        CXNode* previous = IsNodeAlive(m_pObservedNode);
        // Setting the same container again neither detaches nor attaches, so the view stays
        // attached to it once.
        if (previous != nullptr && previous != container)
            previous->DetachObserver(this);
        if (container != nullptr && IsNodeAlive(container) != nullptr && previous != container)
            container->AttachObserver(this);
        m_pObservedNode = container;
    }
    UpdateTitle();
    // The entries are not read here. The rebuild is left as a pending code, and
    // RefreshRoutingEntries collects the new container's children when that code is served.
    AddPendingCodes(ONT_Rebuild, 0);
}

void CRoutingEntryView::CollectEntries()
{
    // With the container gone, or no parent node, m_Entries is left as it is.
    // RefreshRoutingEntries has already emptied it, so the view then shows no rows.
    auto* container = dynamic_cast<CXParent*>(IsNodeAlive(m_pObservedNode));
    if (container == nullptr)
        return;
    m_Entries.clear();
    container->GetChildren(m_Entries);
}

void CRoutingEntryView::RefreshRoutingEntries(bool keepEntries, bool clearSelection)
{
    // RecalcLayout takes the global lock again while this guard holds it, so the code relies on
    // the lock being re-entrant for its own thread.
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::RefreshRoutingEntries");
    CXNode* container = IsNodeAlive(m_pObservedNode);
    CCSLockGuard node(container != nullptr ? container->GetLock() : nullptr, "CRoutingEntryView::RefreshRoutingEntries");
    CCSLockGuard own(&m_csNotify, "CRoutingEntryView::RefreshRoutingEntries");
    if (!keepEntries) {
        m_Entries.clear();
        // The selected node is checked against the registry before it is used again, since the
        // refresh may be the result of its removal.
        CXNode* selected = IsNodeAlive(GetSelectedNode());
        CollectEntries();
        // With the option bit set, the entries keep the order in which GetChildren delivered them.
        if ((GetApplicationState().GetOptionBits() & kOptionNoSort) == 0)
            SortList();
        if (clearSelection) {
            ClearSelection();
            m_pSelectedNode = nullptr;
        } else if (selected != nullptr) {
            SelectNode(selected);
        }
    } else if (clearSelection) {
        ClearSelection();
        m_pSelectedNode = nullptr;
    }
    // The nodes attached so far belong to the old rows. The next paint attaches those it draws,
    // through NotifyBeginPaintGrid and BeginPaintNewRow.
    DetachFromAllNodes();
    RecalcLayout(false);
}

void CRoutingEntryView::RecalcLayout(bool scrollToEnd)
{
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::RecalcLayout");
        // The rows are rebuilt from m_Entries, not narrowed down from the previous rows. A looser
        // filter can therefore bring entries back without reading the container again.
        m_Rows.clear();
        if (m_Filter.mode == RoutingEntryFilter::kNone) {
            m_Rows.assign(m_Entries.begin(), m_Entries.end());
        } else {
            for (CXNode* entry : m_Entries) {
                if (m_Filter.KeepsNode(entry))
                    m_Rows.push_back(entry);
            }
        }
    }
    // GetRowCount answers from m_Rows, so the rows have to be complete before the base class lays
    // out the grid.
    CWorkshopGridView::RecalcLayout(scrollToEnd);
}

bool CRoutingEntryView::SelectNode(CXNode* node)
{
    int row = -1;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::SelectNode");
        // The shown rows, so that a filtered view selects the node's own row.
        row = m_Rows.IndexOf(node);
    }
    // A node that the filter hides has no row. The method then returns before ClearSelection, so
    // the present selection stays.
    if (row < 0)
        return false;
    ClearSelection();
    // The hit needs display positions, which count the fixed rows and columns too: with one header
    // row, index 4 in m_Rows is display row 5. In a transposed grid the two positions change
    // places.
    const int32_t column = 1 + FixedDisplayColumns();
    const int32_t shown = row + FixedDisplayRows();
    Selection().SelectHit(HitAt(IsTransposed() ? shown : column, IsTransposed() ? column : shown, 0, 0), false,
                          true, false, 0, true);
    m_pSelectedNode = node;
    return true;
}

void CRoutingEntryView::ApplyFilterText(const std::string& text)
{
    // The text is kept so that OpenFilterDialog can offer it again. The notification has no
    // payload, so ObserverNotify lays the rows out at once instead of storing a code.
    m_LastFilterText = text;
    m_Filter.Parse(text);
    ObserverNotify(kRepaintCode, 0, nullptr);
}

void CRoutingEntryView::ShowAllEntries()
{
    // m_LastFilterText is left alone: all entries show, and the dialog still offers the last text.
    m_Filter.ShowAll();
    ObserverNotify(kRepaintCode, 0, nullptr);
}

RoutingEntrySort::State CRoutingEntryView::SortState()
{
    // The sort state lives in the grid's metrics and has no copy in the view. The header mark and
    // the double-click handler therefore read the same two values.
    const GridMetrics& metrics = OwnDimensions().GetMetrics();
    return {metrics.sortColumn, metrics.sortDirection};
}

CXNode* CRoutingEntryView::LocalContainer(bool scheduler)
{
    // Null when there is no root of the expected class or it has no local domain, so callers have
    // to test the result.
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    if (local == nullptr)
        return nullptr;
    return scheduler ? local->GetSchedulerContainer() : local->GetRoutingsContainer();
}

std::string CRoutingEntryView::FormatText(uint32_t id, const std::string& argument)
{
    std::string text = GetLang().GetText(id);
    // The argument is inserted as plain text and not used as a format, so a percent sign in a path
    // does no harm: "Use %s?" with "a%b.json" gives "Use a%b.json?". Just the first "%s" is
    // replaced, and a text without one is returned unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

// ---- Texts and pictures -------------------------------------------------------------------

int32_t CRoutingEntryView::GetColumnCount()
{
    return m_ColumnCount;
}

int32_t CRoutingEntryView::GetRowCount()
{
    return static_cast<int32_t>(m_Rows.size());
}

CXNode* CRoutingEntryView::GetRowNode(int32_t, int32_t row)
{
    // A negative row gives null. There is no upper check, so the caller must pass a row below
    // GetRowCount.
    if (row < 0)
        return nullptr;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::GetRowNode");
    return m_Rows[static_cast<size_t>(row)];
}

std::string CRoutingEntryView::CellText(int32_t column, int32_t row)
{
    std::string text;
    // For a row outside the grid GetCellTextData writes nothing, so the result is an empty string.
    GetCellTextData(&text, nullptr, column, row, 0, 0);
    return text;
}

void CRoutingEntryView::GetCellTextData(std::string* text, QColor* colour, int32_t col, int32_t row, int32_t, int32_t)
{
    if (text == nullptr || row < 0 || row >= GetRowCount())
        return;
    DerivedGetCellTextData(*text, colour, col, row);
}

void CRoutingEntryView::DerivedGetCellTextData(std::string& text, QColor* colour, int32_t column, int32_t row)
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::DerivedGetCellTextData");
    CXNode* node = m_Rows[static_cast<size_t>(row)];
    auto* entry = dynamic_cast<CXEventBase*>(node);
    // A node that is no event gets a log line, and its text and colour keep the values the caller
    // gave them.
    if (entry == nullptr) {
        DIAG_LOG(kViewFeature, DL_DETAIL, 0, "WARNING - DerivedGetCellTextData - RoutingEntry 0x%08x Does not exist!\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_Rows.at(static_cast<size_t>(row)))));
        return;
    }
    RoutingEntryRecord record;
    RoutingEntryRecord::Read(entry, record);
    // The colour is overwritten just when the rules give one; otherwise the caller's default stays
    // in force.
    if (colour != nullptr)
        if (const std::optional<uint32_t> grey = RoutingEntryColours::TextColour(record))
            *colour = FromRgb(*grey);
    const CLang& lang = GetLang();
    switch (GetColumnKind(column)) {
    case 0:
        // A reference number of 0 counts as not set, and the address takes its place. Both are
        // shown counted from 1: reference 0 with address 4 shows 5, and reference 9 shows 10.
        // Widening to 64 bits before the addition keeps 0xFFFFFFFF from wrapping to 0.
        text = std::to_string(static_cast<uint64_t>(record.refNumber != 0 ? record.refNumber : record.address) + 1);
        break;
    case 1: text = std::to_string(static_cast<uint64_t>(record.address) + 1); break;
    case 2: text = record.name; break;
    case 3:
        // The cell can hold either text, both or none. The second is appended straight to the
        // first, so any gap between them has to come from the texts themselves.
        text = record.CalledAtPowerUp() ? lang.GetText(kPowerUpText) : std::string();
        if (!record.Enabled())
            text += lang.GetText(kNotEnabledText);
        break;
    case 4: text = entry->GetSummaryText(); break;
    case 5: text = entry->GetActionDescription(); break;
    case 6:
        // The text depends on nodes other than the entry. Watching them while the cell is read
        // lets a change of the condition repaint this row.
        WatchCondition(entry);
        text = entry->GetConditionRefText();
        break;
    case 7: text = entry->GetStatusText(); break;
    default: break;
    }
}

// Attaches the view to the condition an entry refers to and to the condition's terms. An attached
// node ends up in m_AttachedNodes, and ObserverNotify answers an update of such a node with a
// repaint.
void CRoutingEntryView::WatchCondition(CXNode* entry)
{
    // The values 0xFFFFFFFF and 0xFFFFFFFE are not looked up as conditions, so such an entry adds
    // nothing to the watched nodes.
    const uint32_t reference = entry->GetConditionRef();
    if (reference == static_cast<uint32_t>(-1) || reference == static_cast<uint32_t>(-2))
        return;
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    CXParent* conditions = local != nullptr ? local->GetConditionsContainer() : nullptr;
    if (conditions == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXNode* bracket = conditions->GetChildNode(reference);
    if (bracket == nullptr)
        return;
    AttachNodeToObserver(bracket);
    // The terms are attached one by one as well, so that an update which names a single term is
    // recognised too.
    if (auto* terms = dynamic_cast<CXParent*>(bracket)) {
        std::vector<CXNode*> children;
        terms->GetChildren(children);
        for (CXNode* term : children)
            AttachNodeToObserver(term);
    }
}

void CRoutingEntryView::GetColumnHeaderText(std::string* text, int32_t col, int32_t, int32_t)
{
    if (text == nullptr)
        return;
    const int32_t kind = GetColumnKind(col);
    // A kind outside the table gives an empty header. Because one branch is a literal, the
    // expression makes a temporary string, and binding it to the const reference keeps it alive to
    // the end of the method. The column itself, not its kind, goes to HeaderText, since the sort
    // state stores columns.
    const std::string& header = kind >= 0 && kind < kColumnCount ? m_HeaderTexts[static_cast<size_t>(kind)] : "";
    *text = RoutingEntrySort::HeaderText(header, col, SortState());
}

bool CRoutingEntryView::GetCellToolTipData(std::string* text, int32_t col, int32_t row)
{
    if (text == nullptr || row < 0 || row >= GetRowCount())
        return false;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::GetCellToolTipData");
    RoutingEntryRecord record;
    // When the entry cannot be read, a null record is passed on, and the tooltip rules decide what
    // to answer for it.
    const bool exists = RoutingEntryRecord::Read(m_Rows[static_cast<size_t>(row)], record);
    return RoutingEntryColours::CellToolTip(col, exists ? &record : nullptr, *text);
}

std::optional<uint32_t> CRoutingEntryView::GetCellColour(int32_t row)
{
    if (row < 0 || row >= GetRowCount())
        return std::nullopt;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::GetCellColour");
    RoutingEntryRecord record;
    // No colour is returned for a row outside the grid or an entry that cannot be read.
    // PaintCellBackground then leaves the cell as it is.
    if (!RoutingEntryRecord::Read(m_Rows[static_cast<size_t>(row)], record))
        return std::nullopt;
    return RoutingEntryColours::RowColour(m_RuleKind, record);
}

void CRoutingEntryView::PaintCellBackground(QPainter& painter, GridCellFormat& format, const GridCellHit& hit,
                                            QRect* cell)
{
    if (hit.kind != GCK_Data)
        return;
    if (cell == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const std::optional<uint32_t> colour = GetCellColour(hit.modelRow);
    if (!colour)
        return;
    // The selection colour replaces the row's colour here, so a selected row without a colour of
    // its own has already returned above.
    const QColor fill = FromRgb(format.selected != 0 ? RoutingEntryColours::kSelectedBack : *colour);
    painter.setPen(fill);
    painter.setBrush(fill);
    // The rectangle starts one pixel left of and above the cell, so the fill also covers the line
    // on those two sides.
    painter.drawRect(QRect(QPoint(cell->left() - 1, cell->top() - 1), QPoint(cell->right(), cell->bottom())));
}

void CRoutingEntryView::PaintCellBitmap(QPainter& painter, GridCellFormat&, const GridCellHit& hit, QRect* cell)
{
    if (hit.kind != GCK_Data || cell == nullptr || GetColumnKind(hit.modelColumn) != 3)
        return;
    if (hit.modelRow >= GetRowCount()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    RoutingEntryRecord record;
    {
        // The lock is held just while the record is copied. The painting below works on that copy
        // and needs no node.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::PaintCellBitmap");
        if (!RoutingEntryRecord::Read(m_Rows[static_cast<size_t>(hit.modelRow)], record)) {
            DIAG_LOG(kViewFeature, DL_DETAIL, 0, "WARNING - PaintCellBitmap - RoutingEntry 0x%08x Does not exist!\n",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_Rows.at(static_cast<size_t>(hit.modelRow)))));
            return;
        }
    }
    for (const uint32_t mark : RoutingEntryColours::MarkTextIds(record)) {
        // Translates a mark to the picture index set up in the constructor; any mark other than
        // the first two takes the last picture.
        CBitmapPainting* bitmap = mark == RoutingEntryColours::kDisabledTextId     ? m_Bitmaps[0].get()
                                  : mark == RoutingEntryColours::kPowerUpTextId    ? m_Bitmaps[1].get()
                                                                                   : m_Bitmaps[2].get();
        // Moves the caller's rectangle along, so the marks stand side by side and whatever is
        // drawn next starts after them. With a left edge of 100 and pictures 16 wide, the first is
        // painted at 103 and the second at 122. A picture that did not load still takes up the gap
        // of 3.
        cell->setLeft(cell->left() + 3);
        if (bitmap == nullptr || !bitmap->IsLoaded())
            continue;
        // A picture larger than the space left is cut down to it, and one that is lower than the
        // cell is centred: 16 in a cell of height 20 starts 2 below the top. At zero width or
        // height nothing is painted.
        const int width = std::min(bitmap->Width(), cell->width());
        const int height = std::min(bitmap->Height(), cell->height());
        if (width > 0 && height > 0)
            bitmap->Paint(painter, cell->left(), cell->top() + (cell->height() - height) / 2, width, height);
        cell->setLeft(cell->left() + bitmap->Width());
    }
}

void CRoutingEntryView::NotifyBeginPaintGrid()
{
    // Each paint starts with an empty set of watched nodes. BeginPaintNewRow and WatchCondition
    // fill it again, so rows scrolled out of sight stop causing repaints and requests.
    DetachFromAllNodes();
}

void CRoutingEntryView::BeginPaintNewRow(int32_t absoluteRow)
{
    // The row passed in counts the fixed rows. With one header row, 0 becomes -1 and is skipped,
    // and 1 becomes the first entry.
    const int32_t row = absoluteRow - FixedDisplayRows();
    if (row < 0 || row >= GetRowCount())
        return;
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::BeginPaintNewRow");
    if (CXNode* entry = m_Rows[static_cast<size_t>(row)])
        AttachNodeToObserver(entry);
}

// ---- Sorting, editing, deleting -----------------------------------------------------------

bool CRoutingEntryView::NotifyGridDoubleClickCell(const GridCellHit& hit)
{
    if (hit.kind == GCK_Data) {
        // Cells of kind 2, the names, do not open the other pane on a double-click, though the
        // method returns the same value for them.
        if (GetColumnKind(hit.modelColumn) != 2)
            ShowLoTViewAndUpdate(GetRowNode(hit.modelColumn, hit.modelRow));
        return true;
    }
    if (hit.kind == GCK_ColumnHeader && hit.modelColumn >= 0) {
        GridMetrics& metrics = OwnDimensions().Metrics();
        const RoutingEntrySort::State next = RoutingEntrySort::NextState(SortState(), hit.modelColumn);
        // The new state is stored before the list is sorted and laid out, so the order of the rows
        // and the mark in the header agree.
        metrics.sortColumn = next.column;
        metrics.sortDirection = next.direction;
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::NotifyGridDoubleClickCell");
        CXNode* container = IsNodeAlive(m_pObservedNode);
        CCSLockGuard node(container != nullptr ? container->GetLock() : nullptr,
                          "CRoutingEntryView::NotifyGridDoubleClickCell");
        CCSLockGuard own(&m_csNotify, "CRoutingEntryView::NotifyGridDoubleClickCell");
        SortList();
        RecalcLayout(false);
    }
    return true;
}

bool CRoutingEntryView::IsCellEditable(const GridCellHit& hit)
{
    RoutingEntryRecord record;
    bool exists = false;
    if (hit.kind == GCK_Data && hit.modelRow >= 0 && hit.modelRow < GetRowCount()) {
        // The record is copied under the lock, and the rule is applied to the copy afterwards. A
        // hit outside the data rows leaves exists false.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::CanEditCell");
        exists = RoutingEntryRecord::Read(m_Rows[static_cast<size_t>(hit.modelRow)], record);
    }
    return RoutingEntryEdits::CanEditCell(GetApplicationState().GetLiveApplicationMode(), hit.kind == GCK_Data,
                                          GetColumnKind(hit.modelColumn), exists, record.address);
}

void CRoutingEntryView::SetCellText(const std::string& text, int32_t col, int32_t row, int32_t a, int32_t, int32_t)
{
    // A nonzero value marks a silent change: the name is set in the model, but the hardware is not
    // updated.
    const bool silent = a != 0;
    const int32_t kind = GetColumnKind(col);
    if (kind == 2) {
        bool changed = false;
        {
            CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::SetCellText");
            CXNode* entry = row >= 0 ? m_Rows[static_cast<size_t>(row)] : nullptr;
            if (entry == nullptr) {
                ReportAssert(kModule, __LINE__);
                return;
            }
            const std::string name = RoutingEntryEdits::NameFromEditText(text);
            // Compared before the name is set, since afterwards the two would be equal. The name
            // is written in either case, but the hardware is updated just for a real change.
            changed = entry->GetName() != name;
            entry->SetNameA(name.c_str(), true);
            if (changed && !silent)
                entry->UpdateHardware(true, true);
        }
        // A new name can change both the place of the row in the order and whether the filter
        // keeps it, so the list is built again. This comes after the lock's block, and the
        // selection is cleared with it.
        RefreshRoutingEntries(false, true);
    } else if (kind == 0) {
        // Text that gives no reference number leaves the entry unchanged.
        const std::optional<uint32_t> reference = RoutingEntryEdits::ReferenceFromEditText(text);
        if (!reference)
            return;
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::SetCellText");
        if (CXNode* entry = row >= 0 ? m_Rows[static_cast<size_t>(row)] : nullptr)
            entry->SetRefNumber(*reference, true);
    }
}

// Decides on a range of rows and deletes them itself, then returns false in every case so that the
// grid does not go on to clear cell texts. The question and the warning are shown before the locks
// are taken, so the model is not blocked while the user thinks.
bool CRoutingEntryView::ConfirmDelete(const GridCellHit& first, const GridCellHit& last, int32_t* answer)
{
    const CLang& lang = GetLang();
    const bool live = GetApplicationState().GetLiveApplicationMode() != 0;
    RoutingEntryDelete::Range range;
    range.firstRow = first.modelRow;
    range.lastRow = last.modelRow;
    range.fromHeader = first.kind != GCK_Data;
    // The caller's answer is read before the decision and written back right after it, ahead of
    // the early returns. An answer can therefore serve a whole series of ranges. Without a pointer
    // each call starts from 0.
    auto shared = static_cast<RoutingEntryDelete::Answer>(answer != nullptr ? *answer : 0);
    // The question is passed as a function, so Decide can put it to the user when its rules call
    // for it and leave it out otherwise.
    const RoutingEntryDelete::Decision decision =
        RoutingEntryDelete::Decide(GetRowCount(), live, range, shared, [&lang] {
            return GridTaskMessage(lang.GetText(RoutingEntryDelete::kTitleText), std::string(),
                                   lang.GetText(RoutingEntryDelete::kQuestionText), kYesNoWarning) ==
                   static_cast<int32_t>(kYes);
        });
    if (answer != nullptr)
        *answer = static_cast<int32_t>(shared);
    if (decision.outcome == RoutingEntryDelete::Outcome::LiveWarning) {
        GridTaskMessage(lang.GetText(RoutingEntryDelete::kTitleText), lang.GetText(RoutingEntryDelete::kLiveWarningText),
                        std::string(), kWarning);
        return false;
    }
    if (decision.outcome != RoutingEntryDelete::Outcome::Delete)
        return false;
    {
        // Four locks are taken from the outside in: global, application root, container, and the
        // view's own. Other methods that take several of them keep this order, which prevents two
        // threads from waiting for each other.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::ConfirmDelete");
        CCSLockGuard rootLock(&CXNode::GetAppRootLock(), "CRoutingEntryView::ConfirmDelete");
        CXNode* container = IsNodeAlive(m_pObservedNode);
        if (container == nullptr)
            ReportAssert(kModule, __LINE__);
        CCSLockGuard node(container != nullptr ? container->GetLock() : nullptr, "CRoutingEntryView::ConfirmDelete");
        CCSLockGuard observer(&m_csNotify, "CRoutingEntryView::ConfirmDelete");
        RoutingEntryDelete::DeleteRows(m_Rows, decision);
    }
    // m_Rows and m_Entries still hold pointers to the deleted nodes. Collecting the entries again
    // and clearing the selection removes them before the grid is used further.
    RefreshRoutingEntries(false, true);
    if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot())) {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::ConfirmDelete");
        root->NotifyChangesHaveBeenApplied(false);
    }
    // The rows went; no cell text is cleared.
    return false;
}

// ---- Clipboard and drag -------------------------------------------------------------------

std::vector<uint32_t> CRoutingEntryView::SelectedEntryRefs()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::EditCopy");
    // One entry at most is copied or dragged, the selected one, and it has to be alive. Entries at
    // address 0 or 1 give an empty list, which EditCopy and DoBeginDrag take as nothing to do.
    CXNode* node = IsNodeAlive(GetSelectedNode());
    if (node == nullptr || node->GetAddress() < 2)
        return {};
    return {ObjectRefs::RefFor(node)};
}

void CRoutingEntryView::EditCopy()
{
    const std::vector<uint32_t> refs = SelectedEntryRefs();
    if (refs.empty())
        return;
    if (CClipboardDataWrapper::Get().AttachObjectRefList(refs, CClipboardDataWrapper::SourceIdOf(this)) == nullptr)
        DIAG_LOG(0, DL_ERROR, 0, "CRoutingEntryView::EditCopy - Memory Exception. Drag aborted.");
}

void CRoutingEntryView::DoBeginDrag()
{
    const std::vector<uint32_t> refs = SelectedEntryRefs();
    if (refs.empty())
        return;
    std::unique_ptr<QMimeData> data =
        CClipboardDataWrapper::Get().AttachObjectRefList(refs, CClipboardDataWrapper::SourceIdOf(this));
    if (data == nullptr) {
        DIAG_LOG(0, DL_ERROR, 0, "CRoutingEntryView::DoBeginDrag - Memory Exception. Drag aborted.");
        return;
    }
    auto* drag = new QDrag(this);
    // setMimeData takes ownership of the data, hence the release from the unique_ptr. The drag
    // object belongs to the view as its parent.
    drag->setMimeData(data.release());
    // exec returns when the drag has ended. Copy, move and link are offered, with copy as the
    // default.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

void CRoutingEntryView::PasteText(const QMimeData*, int32_t)
{
    // Text is never pasted into routing entries.
    ReportAssert(kModule, __LINE__);
}

void CRoutingEntryView::PasteObjectRefs()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(ObjectRefsFormat)))
        return;
    std::vector<uint32_t> refs;
    if (!CClipboardDataWrapper::Get().GetObjectRefs(data, refs) || refs.empty())
        return;
    const CLang& lang = GetLang();
    // Nine references are pasted without a question and ten bring it up. Any answer but yes leaves
    // everything as it was.
    if (refs.size() >= kManyReferences &&
        GridTaskMessage(lang.GetText(888), std::string(), lang.GetText(3046), kYesNoWarning) !=
            static_cast<int32_t>(kYes))
        return;
    // Shared by all drops of this paste: DropOntoView reads it before a copy and writes it after,
    // so a confirmation given for one reference reaches the next.
    uint8_t state = 0;
    for (const uint32_t ref : refs) {
        // The first refusal ends the paste. References already dropped by then stay, as nothing
        // here takes them back.
        if (!DropObjectRef(ref, static_cast<uint32_t>(refs.size()), true, 1, &state)) {
            // The refusal names the node that was to take the references.
            NodeCopier::SetLastCopyError(0);
            std::string target;
            {
                CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::PasteObjectRefs");
                // The name is copied under the lock, and the message is shown after the lock has
                // been released.
                const CXNode* node = GetSelectedNode();
                if (node == nullptr)
                    node = ObservedNode();
                target = node != nullptr ? node->GetName(0) : std::string();
            }
            ReportIncompatibleTargetNamed(target);
            return;
        }
    }
}

// Handles two kinds of drop. A router or a container makes the view show that container, while an
// entry of the view's own kind is copied into the model. With apply false nothing changes, and the
// result just says whether the drop would be taken. Other nodes give false.
bool CRoutingEntryView::DropOntoView(uint32_t objectRef, uint32_t count, bool apply, uint8_t flag, uint8_t* state,
                                     const char* hint)
{
    const bool scheduler = m_RuleKind == RoutingEntryViewKind::Scheduler;
    CXNode* container = nullptr;
    bool copied = false;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), hint);
        CXNode* node = ObjectRefs::Resolve(objectRef);
        // A dropped root is treated as its workgroup, which then goes through the same router test
        // as other nodes.
        if (auto* root = dynamic_cast<CSysXRoot*>(node))
            node = static_cast<CXNode*>(&root->GetWorkgroup());
        if (auto* router = dynamic_cast<CXDomain*>(node))
            container = scheduler ? router->GetSchedulerContainer() : router->GetRoutingsContainer();
        else if (scheduler ? dynamic_cast<CScheduler*>(node) != nullptr : dynamic_cast<CXEvents*>(node) != nullptr)
            container = node;
        if (container == nullptr) {
            const bool ownEntry =
                scheduler ? dynamic_cast<CSchedule*>(node) != nullptr : dynamic_cast<CXEvent*>(node) != nullptr;
            if (!ownEntry)
                return false;
            CXNode* observed = IsNodeAlive(m_pObservedNode);
            // The trial asks about the observed container. The real copy goes to the selected
            // entry when there is a living one, and to the container otherwise.
            if (!apply)
                return CanCopyNodeOntoNode(node, observed, 0);
            CXNode* target = IsNodeAlive(GetSelectedNode());
            if (target == nullptr)
                target = observed;
            // Starts from the caller's state and is written back after the copy, so that it can
            // span several drops. Without a state the copy starts unconfirmed.
            bool confirmed = state != nullptr && *state != 0;
            PasteContext context(confirmed);
            context.replaceExisting = true;
            // The keyboard is read at the moment of the drop, so what counts is whether Ctrl is
            // held then, not when the drag began.
            context.asNewCopy = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
            context.skipConfirmation = flag != 0;
            context.count = count;
            copied = target != nullptr && CopyNodeOntoNode(node, target, context);
            if (state != nullptr)
                *state = confirmed ? 1 : 0;
            if (copied)
                target->UpdateHardware(true, true);
            // Requested after a refused copy as well, so the rows show the model's state whatever
            // the copy did.
            AddPendingCodes(ONT_Rebuild, 0);
            return copied;
        }
    }
    // Done after the block, so the global lock taken there is released first; SetObservedNode
    // takes it for itself and then updates the title and asks for a rebuild.
    if (apply)
        SetObservedNode(container);
    return true;
}

// ---- Commands -----------------------------------------------------------------------------

void CRoutingEntryView::GetContextMenuItems(std::vector<MenuItem>& items)
{
    std::vector<MenuItem> base;
    // The base class fills its own list first. RoutingEntryMenu then builds the final menu from
    // it, knowing whether a job is in progress and whether the application is live.
    CWorkshopGridView::GetContextMenuItems(base);
    items = RoutingEntryMenu::Items(GetProgressInfo().IsBusy(), GetApplicationState().GetLiveApplicationMode() != 0,
                                    base);
}

int32_t CRoutingEntryView::OnGridCommand(int32_t command, int32_t mode)
{
    if (mode == 1) {
        // The answer for command 0 serves as the mark for "no insert command", so the comparison
        // does not depend on which value that is. Commands handled here return 1; the others, and
        // every other mode, go to the base class.
        if (InsertCommandToNodeKind(static_cast<uint32_t>(command)) != InsertCommandToNodeKind(0)) {
            InsertEntry(command);
            return 1;
        }
        switch (command) {
        case kShowInLoTViewCommand: ShowSelectedInLoTView(); return 1;
        case kCreateTemplateCommand: OnCreateTemplate(); return 1;
        case kCreateFromTemplateCommand: OnCreateFromTemplate(); return 1;
        default: break;
        }
    }
    return CWorkshopGridView::OnGridCommand(command, mode);
}

void CRoutingEntryView::OnPaneCommand(int32_t commandId)
{
    // Insert commands form a range of their own and are tested before the switch, as in
    // OnGridCommand. Here there is no mode to check.
    if (InsertCommandToNodeKind(static_cast<uint32_t>(commandId)) != InsertCommandToNodeKind(0)) {
        InsertEntry(commandId);
        return;
    }
    switch (commandId) {
    case kShowInLoTViewCommand: ShowSelectedInLoTView(); return;
    case kCreateTemplateCommand: OnCreateTemplate(); return;
    case kCreateFromTemplateCommand: OnCreateFromTemplate(); return;
    default: break;
    }
    CWorkshopGridView::OnPaneCommand(commandId);
}

void CRoutingEntryView::InsertEntry(int32_t command)
{
    // The warning about the communication port does not stop the insertion, which goes on once the
    // message is closed.
    if (GetLocalNode().IsLive() && GetDisco().AnyClusterCommPortProblems()) {
        const CLang& lang = GetLang();
        GridTaskMessage(lang.GetText(1257), lang.GetText(2889), lang.GetText(2890), kWarning);
    }
    const int kind = InsertCommandToNodeKind(static_cast<uint32_t>(command));
    CXNode* created = nullptr;
    CXParent* container = nullptr;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::InsertEntry");
        container = dynamic_cast<CXParent*>(IsNodeAlive(m_pObservedNode));
    }
    // Asked without the lock: the model threads go on while the dialog is up.
    std::string name;
    // Without a container the user is not asked, and the count is 0. A count of 0 makes nothing.
    const uint32_t count = container != nullptr ? PromptInsertOptions(kind, container, name) : 0;
    if (count > 0) {
        // The container must also still be the observed one, so no entry is made in a container
        // the view has left while the dialog was open.
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::InsertEntry");
        // The container may have gone while the user answered.
        if (IsNodeAlive(container) == container && container == m_pObservedNode)
            created = CreateRoutingEntry(static_cast<uint32_t>(kind), container, m_InsertAddress, count, name);
    }
    if (created != nullptr) {
        // The new entry needs a row before SelectNode can find it, so the list is refreshed first.
        RefreshRoutingEntries(false, true);
        SelectNode(created);
    }
    // The insert address holds for one command. It is reset after a cancelled or failed insertion
    // too, so the next one takes the first free address unless a new one is set.
    m_InsertAddress = kFirstFreeAddress;
}

void CRoutingEntryView::ShowSelectedInLoTView()
{
    if (GetSelectedNode() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    ShowLoTViewAndUpdate(GetSelectedNode());
}

bool CRoutingEntryView::ShowLoTViewAndUpdate(CXNode* node)
{
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::ShowLoTViewAndUpdate");
        // The node must be alive and of the sequencer sub-family; for other nodes the method
        // returns false and no pane is opened.
        if (!IsSequencerEntry(IsNodeAlive(node)))
            return false;
    }
    // The pane asks about pending edits before the entry is handed on under the lock.
    if (!GridShowLoTEntry(node))
        GridShowPane(kLoTPane);
    return true;
}

void CRoutingEntryView::UpdateOtherViews(CXNode* node, bool)
{
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::UpdateOtherViews");
        auto* entry = dynamic_cast<CXEventBase*>(IsNodeAlive(node));
        // A node that has gone, or is no event, is not passed on to the other pane.
        if (entry == nullptr)
            return;
        if (GetPreviousSelectedNode() != GetSelectedNode())
            entry->IsConsistent();
    }
    // The pane's question about pending edits runs without the lock.
    GridLoTEntrySelected(node);
}

std::string CRoutingEntryView::ChooseTemplateFile(bool open)
{
    // Both template commands use one dialog: save (3071) or open (3072) a "json" file.
    const CLang& lang = GetLang();
    FileDialogSettings settings;
    settings.mode = open ? 1 : 0;
    (open ? settings.openTitle : settings.saveTitle) = lang.GetText(open ? 3072 : 3071);
    settings.extensions = {"json"};
    (open ? settings.openFilter : settings.saveFilter) = lang.GetText(3073) + " (*.json)|*.json|";
    std::string path;
    // Any result but 0 is turned into an empty path, which both template commands take as a sign
    // to stop.
    if (GridTemplateFileDialog(settings, &path) != 0)
        return {};
    return path;
}

void CRoutingEntryView::OnCreateTemplate()
{
    std::vector<CXNode*> entries;
    // Templates take the whole selection, unlike copying and dragging, which take the one selected
    // node.
    GetSelectedNodes(&entries);
    if (entries.empty())
        return;
    const std::string path = ChooseTemplateFile(false);
    if (path.empty())
        return;
    RoutingEntryTemplates::WriteTemplate(entries, path);
}

void CRoutingEntryView::OnCreateFromTemplate()
{
    const std::string path = ChooseTemplateFile(true);
    if (path.empty())
        return;
    const CLang& lang = GetLang();
    // The question shows the chosen path. Entries are made just on yes, after the file has been
    // picked.
    if (GridTaskMessage(lang.GetText(3070), std::string(), FormatText(3077, path), kYesNoWarning) !=
        static_cast<int32_t>(kYes))
        return;
    const uint32_t created = CreateFromTemplate(path);
    DIAG_LOG(DF_EVENTS, DL_WARNING, 0, "Created %u entries from template", created);
}

uint32_t CRoutingEntryView::CreateFromTemplate(const std::string& path)
{
    CXEvents* container = nullptr;
    {
        CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::CreateFromTemplate");
        // The entries go to the local router's own routing container, whichever container this
        // view is showing. The lock covers just the lookup and is released before the file is
        // read.
        container = dynamic_cast<CXEvents*>(LocalContainer(false));
    }
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const uint32_t created = RoutingEntryTemplates::CreateRoutingEntries(path, *container);
    // When nothing was made, the list and the selection stay as they are.
    if (created > 0)
        RefreshRoutingEntries(false, true);
    return created;
}

// ---- Timer, keys, notifications -----------------------------------------------------------

void CRoutingEntryView::OnTimer()
{
    CXNode* root = CXNode::GetAppRoot();
    if (root == nullptr)
        return;
    const CApplicationState& state = GetApplicationState();
    const bool live = GetLocalNode().IsLive();
    constexpr uint32_t kSimulatedOption = 0x800;
    const bool simulated = (GetSystemOptions().GetWord(1) & kSimulatedOption) != 0;
    // Data is asked for when the node is live with the operation flag at 0, or when the routers
    // are simulated and the node is not live. In both cases the view has to be visible and its
    // window not minimised, so a hidden view causes no traffic.
    const bool works = ((live && state.GetLiveOperationFlag() == 0) || (simulated && !live)) && isVisible() &&
                       !window()->isMinimized();
    if (!works) {
        // With the flag at 1 a live view sends no requests and just lays out its rows again from
        // what the model holds.
        if (live && state.GetLiveOperationFlag() == 1)
            RecalcLayout(false);
        return;
    }
    CCSLockGuard global(&CXNode::GetGlobalLock(), "CRoutingEntryView::OnTimer");
    CCSLockGuard rootLock(&CXNode::GetAppRootLock(), "CRoutingEntryView::OnTimer");
    CCSLockGuard observer(&m_csNotify, "CRoutingEntryView::OnTimer");
    // The tick walks a copy, so a change to m_AttachedNodes while it is being served cannot upset
    // the loop.
    const std::vector<CXNode*> watched = m_AttachedNodes;
    RoutingEntryTimer::Tick tick;
    tick.simulated = simulated;
    RoutingEntryTimer::ServeTick(watched, root, tick);
}

void CRoutingEntryView::OpenFilterDialog()
{
    CDlgFilter dialog(this);
    dialog.SetFilter(m_LastFilterText);
    // Cancelling leaves both the filter and the remembered text as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_LastFilterText = dialog.GetFilter();
    // Parsing alone does not change the rows. keyPressEvent sends the repaint code after this
    // method returns, and that applies the new filter.
    m_Filter.Parse(m_LastFilterText);
}

void CRoutingEntryView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F && (event->modifiers() & Qt::ControlModifier) != 0)
        OpenFilterDialog();
    else if (event->key() == Qt::Key_Escape)
        m_Filter.ShowAll();
    // Sent for every key, before the base class handles it, so the base class already works with
    // the rows of the new filter.
    ObserverNotify(kRepaintCode, 0, nullptr);
    CWorkshopGridView::keyPressEvent(event);
}

uint32_t CRoutingEntryView::PendingLowCodes() const
{
    uint32_t low = 0;
    uint32_t high = 0;
    GetPendingCodes(low, high);
    return low;
}

// Works in two ways. With a payload, a list of nodes, it just records pending codes, so no list is
// rebuilt during the notification. Without one it carries out the codes it was given and then
// clears them.
void CRoutingEntryView::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    if (payload != nullptr) {
        const auto& nodes = *static_cast<const std::vector<CXNode*>*>(payload);
        if ((low & ONT_AddNode) != 0)
            AddPendingCodes(ONT_Rebuild, 0);
        if ((low & ONT_RemoveNode) != 0) {
            AddPendingCodes(ONT_Rebuild, 0);
            CXNode* selected = m_pSelectedNode;
            // The pointers are compared and not followed, since the removed node may already be
            // gone. In a list of two the second is compared with the selection, in a list of one
            // the first. Forgetting the selection here keeps later code from using a removed node.
            if ((nodes.size() == 2 && nodes[1] == selected) || (nodes.size() == 1 && nodes[0] == selected))
                m_pSelectedNode = nullptr;
        }
        if ((low & (ONT_UpdateNodeTransient | ONT_UpdateNode)) != 0 && !nodes.empty()) {
            CCSLockGuard own(&m_csNotify, "CRoutingEntryView::ObserverNotify");
            // The view's own lock guards the list of attached nodes during the search. An update
            // of a node that is not attached asks for no repaint. For an attached one the rows are
            // laid out again, but not collected or sorted anew.
            if (std::find(m_AttachedNodes.begin(), m_AttachedNodes.end(), nodes.front()) != m_AttachedNodes.end())
                AddPendingCodes(kRepaintCode, 0);
        }
        if ((low & (ONT_Rebuild | kRepaintCode)) != 0)
            AddPendingCodes(low, high);
        return;
    }
    uint32_t codes = low;
    if ((low & ONT_LanguageChanged) != 0) {
        OnLanguageChange();
        // The new texts may need other sizes, so a language change brings a layout with it. The
        // bit is added to codes, so it is also among those cleared at the end.
        codes |= kRepaintCode;
    }
    // Entries are collected again and the selection is kept where possible. The repaint code below
    // works on the entries already held and just filters and lays them out.
    if ((codes & ONT_Rebuild) != 0)
        RefreshRoutingEntries(false, false);
    if ((codes & kRepaintCode) != 0)
        RecalcLayout(false);
    ClearPendingCodes(codes, high);
}

void CRoutingEntryView::OnLanguageChange()
{
    ApplyLanguageTexts();
}

void CRoutingEntryView::ApplyLanguageTexts()
{
    const CLang& lang = GetLang();
    for (size_t kind = 0; kind < kHeaderTextIds.size(); ++kind) {
        // This one header is fetched through the multi-line call, which needs a string from the
        // caller to work with; the text is then copied into the table.
        if (kHeaderTextIds[kind] == 1245) {
            std::string text;
            m_HeaderTexts[kind] = lang.GetTextMultiline(text, 1245);
        } else {
            m_HeaderTexts[kind] = lang.GetText(kHeaderTextIds[kind]);
        }
    }
}

// ---- The pane's title, selection and drops ------------------------------------------

namespace {

// The lock hints name the view the user has in front of them.
struct ViewLockHints {
    const char* title;
    const char* selected;
    const char* drop;
};

const ViewLockHints& LockHintsOf(RoutingEntryViewKind kind)
{
    // Static storage lets the method return references, and keeps the hint texts valid for as long
    // as a lock may refer to them.
    static constexpr ViewLockHints kRouting{"CRoutingView::UpdateTitle", "CRoutingView::QuerySelectedNode",
                                            "CRoutingView::DropObjectRef"};
    static constexpr ViewLockHints kScheduler{"CSchedulerView::UpdateTitle", "CSchedulerView::QuerySelectedNode",
                                              "CSchedulerView::DropObjectRef"};
    return kind == RoutingEntryViewKind::Scheduler ? kScheduler : kRouting;
}

} // namespace

std::string CRoutingEntryView::Caption()
{
    CCSLockGuard global(&CXNode::GetGlobalLock(), LockHintsOf(m_RuleKind).title);
    // A container that has gone is passed as null, so the caption is chosen without reading a dead
    // node.
    return RoutingEntryCaption::CaptionText(m_RuleKind, IsNodeAlive(m_pObservedNode));
}

void CRoutingEntryView::UpdateTitle()
{
    // The header texts are renewed together with the title, so both come from the same language.
    // The caption is complete, and its lock released, before the pane is told.
    ApplyLanguageTexts();
    GridSetPaneTitle(m_PaneId, Caption());
}

CXNode* CRoutingEntryView::QuerySelectedNode(bool flag)
{
    if (flag) {
        // With the flag set, the answer is the local router's container of this view's kind, not
        // the observed one. If there is none, the selected node is returned as it is without the
        // flag.
        CCSLockGuard global(&CXNode::GetGlobalLock(), LockHintsOf(m_RuleKind).selected);
        if (CXNode* container = LocalContainer(m_RuleKind == RoutingEntryViewKind::Scheduler))
            return container;
    }
    return GetSelectedNode();
}

bool CRoutingEntryView::DropObjectRef(uint32_t objectRef, uint32_t count, bool apply, uint8_t flag, uint8_t* state)
{
    // The only thing added here is the lock hint, which names the routing or the scheduler view.
    return DropOntoView(objectRef, count, apply, flag, state, LockHintsOf(m_RuleKind).drop);
}
