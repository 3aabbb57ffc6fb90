/*
 * Shows the children of one node as rows, in a report or an icon view over one model and one
 * selection. Rows hold object references rather than node pointers; a reference is resolved under
 * the global node lock when its node is needed, and null means the node is gone. m_Path records
 * the nodes opened on the way down, and m_Handles maps references to row numbers, so it must
 * follow each insertion, deletion and sort. Notifications with a payload are recorded in m_Queue
 * and applied to the rows when ObserverNotify comes without one.
 */
#include "ui/trees/XList.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTreeView>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/ObserverNotification.h"
#include "model/ApplicationState.h"
#include "model/ClipboardFormats.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DragAndDropHelper.h"
#include "ui/trees/MyDropTarget.h"
#include "ui/trees/XListDelete.h"
#include "ui/trees/XListEditDelegate.h"
#include "ui/trees/XListFrame.h"
#include "ui/trees/XListModel.h"
#include "ui/kit/OverrideCursor.h"

namespace {

constexpr const char* kModule = "List";
constexpr uint32_t kGroupSubFamily = 12;
constexpr uint32_t kGroupsSubFamily = 11;
constexpr uint32_t kMissingStatus = 0x4;
constexpr int32_t kHistoryCommand = 51460;
constexpr int32_t kHistoryText = 965;
constexpr uint32_t kKeyboardMenuFlag = 0;
// The longest identifier text the frame's reference record holds.
constexpr size_t kMostReferenceLength = 49;

// The direction the comparer reads: one for the process, written right before a sort.
std::atomic<bool> g_SortDescending{false};

bool ShiftHeld()
{
    return QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// The views hand their drags and drops to the list.
template <typename View>
class ListViewOf : public View {
public:
    explicit ListViewOf(CXList& list) : View(&list), m_list(list) {}

protected:
    void startDrag(Qt::DropActions /*supportedActions*/) override { m_list.DoBeginDrag(); }
    void dragEnterEvent(QDragEnterEvent* event) override { m_list.DropTarget().DragEnter(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { m_list.DropTarget().DragMove(event); }
    void dropEvent(QDropEvent* event) override { m_list.DropTarget().Drop(event); }
    void dragLeaveEvent(QDragLeaveEvent* event) override { m_list.DropTarget().DragLeave(event); }

    // A click on the selected row starts a rename only when the view had the
    // focus already: the click that brings the focus back from another pane
    // goes on with the selection, it opens no edit box.
    void focusInEvent(QFocusEvent* event) override
    {
        // The focus is given before the press that brought it is delivered.
        m_focusByPress = event->reason() == Qt::MouseFocusReason;
        View::focusInEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The flag is handed from the focus event to the press it belongs to. Coming from another
        // pane, the first click sets m_focusByPress and then m_pressTookFocus, so edit refuses;
        // the second click finds m_focusByPress false, clears m_pressTookFocus and may open the
        // edit box.
        m_pressTookFocus = m_focusByPress;
        m_focusByPress = false;
        View::mousePressEvent(event);
    }
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) override
    {
        // Just the click trigger is refused. EditRename calls the view's edit without a trigger,
        // which Qt passes on as AllEditTriggers, so F2 still works after such a click.
        if (trigger == QAbstractItemView::SelectedClicked && m_pressTookFocus)
            return false;
        return View::edit(index, trigger, event);
    }

private:
    CXList& m_list;
    // The focus came with a mouse press that has not been handled yet.
    bool m_focusByPress = false;
    // The press being handled brought the focus into the view.
    bool m_pressTookFocus = false;
};

void SetUpView(QAbstractItemView& view, CXList& list, CXListModel& model)
{
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    // F2 and double click are left out here: F2 comes through the list's event filter to
    // EditRename, and a double click opens the node.
    view.setEditTriggers(QAbstractItemView::SelectedClicked);
    view.setItemDelegate(new CXListEditDelegate(list));
    view.setDragEnabled(true);
    view.setAcceptDrops(true);
    view.viewport()->setAcceptDrops(true);
    view.setFrameShape(QFrame::NoFrame);
    view.installEventFilter(&list);
}

} // namespace

CXList::CXList(QWidget* parent)
    : QFrame(parent), m_pModel(new CXListModel(this)), m_Queue(*this, m_csNotify)
{
    // The one-pixel border of the list.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    LoadColumnWidths();

    m_pReport = new ListViewOf<QTreeView>(*this);
    m_pReport->setRootIsDecorated(false);
    m_pReport->setItemsExpandable(false);
    m_pReport->setUniformRowHeights(true);
    m_pReport->setSortingEnabled(false);
    m_pReport->setAllColumnsShowFocus(true);
    m_pIcons = new ListViewOf<QListView>(*this);
    SetUpView(*m_pReport, *this, *m_pModel);
    SetUpView(*m_pIcons, *this, *m_pModel);
    // One selection for all views.
    QItemSelectionModel* selection = m_pReport->selectionModel();
    // Must follow SetUpView, since setModel gives a view a selection model of its own and a shared
    // one has to belong to the model in use. From here on the report view's selection model speaks
    // for both views, whichever is showing.
    m_pIcons->setSelectionModel(selection);
    m_pReport->header()->setSectionsClickable(true);
    m_pReport->header()->setStretchLastSection(false);
    connect(m_pReport->header(), &QHeaderView::sectionClicked, this, [this](int section) { SortByColumn(section); });
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_pReport), static_cast<QAbstractItemView*>(m_pIcons)})
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OnDoubleClicked(index); });

    m_pStack = new QStackedLayout(this);
    m_pStack->setContentsMargins(1, 1, 1, 1);
    m_pStack->addWidget(m_pReport);
    m_pStack->addWidget(m_pIcons);
    m_pDropTarget = std::make_unique<CMyDropTarget>(*this, this);
    SetViewMode(CXListRules::kReportView);

    // Registering comes after the model and the views exist, because a notification may arrive as
    // soon as the list is known.
    GetObserverNotification().Register(this);
    GetApplicationState().GetUserModeSubject().AttachObserver(this);
    OnLanguageChange();
}

CXList::~CXList()
{
    // No notification may reach a list that is going.
    GetObserverNotification().Unregister(this);
    GetApplicationState().GetUserModeSubject().DetachObserver(this);
    DetachFromAllNodes();
    m_pModel->blockSignals(true);
}

// ---------------------------------------------------------------- content

void CXList::SetSourceNode(CXNode* node)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::SetSourceNode");
    // A node starts a new path with itself as the sole entry; rows are not made until Populate.
    // Null ends the path and detaches its first and last nodes, once when they are the same.
    if (node != nullptr) {
        m_Path.Clear();
        AttachNodeToObserver(node);
        m_Path.Append(ObjectRefs::RefFor(node));
    } else {
        if (m_Path.Empty())
            ReportAssert(kModule, __LINE__);
        if (CXNode* first = ObjectRefs::Resolve(m_Path.First()))
            DetachNode(first);
        if (m_Path.HasDistinctEnds())
            if (CXNode* last = ObjectRefs::Resolve(m_Path.Last()))
                DetachNode(last);
        m_Path.Clear();
    }
    m_Queue.SetShownRef(m_Path.Last());
}

bool CXList::Populate(CXNode* node)
{
    // Null changes nothing and counts as success. Back and RepopulateShown rely on this: they pass
    // on whatever Resolve returns, so a node that has gone leaves the present rows standing.
    if (node == nullptr)
        return true;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::Populate:ObjRefs 1");
        if (!AcceptsSource(IsNodeAlive(node)))
            return false;
    }
    // Must come before the sections are resized below, or widths the user has dragged would be
    // overwritten by the old m_Widths.
    CaptureColumnWidths();
    const std::vector<uint32_t> selected = GetSelectedRefs();
    // The row the user came from, taken while the rows still exist; 0 when nothing was selected.
    // If row 7 of a kGroupsSubFamily node's list is opened and its node is of kGroupSubFamily, 7
    // goes into m_RememberedRow, and coming back scrolls to row 7 again.
    const int noted = selected.empty() ? 0 : m_pModel->FindRef(selected.front());
    DeleteAllItems();

    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::Populate:ObjRefs 3");
    // The node shown so far is let go, unless it is also the first of the path, which stays
    // observed.
    if (m_Path.HasDistinctEnds())
        if (CXNode* last = ObjectRefs::Resolve(m_Path.Last()))
            DetachNode(last);
    // Looked up again because this method has let go of the lock since the first check; unless the
    // caller holds it, the node may have gone meanwhile.
    CXNode* alive = IsNodeAlive(node);
    if (alive != nullptr)
        m_Path.Append(ObjectRefs::RefFor(alive));
    m_Queue.SetShownRef(m_Path.Last());

    m_pModel->SetColumnCount(GetColumnCount());
    std::array<QString, CXListModel::kColumns> captions;
    for (int i = 0; i < GetColumnCount() && i < CXListModel::kColumns; ++i)
        captions[static_cast<size_t>(i)] = QString::fromStdString(GetColumnCaption(i));
    m_pModel->SetCaptions(captions);
    for (int i = 0; i < GetColumnCount(); ++i)
        m_pReport->header()->resizeSection(i, static_cast<int>(GetColumnWidth(i)));
    m_bColumnsBuilt = true;

    if (alive != nullptr) {
        if (alive->GetSubFamily() == kGroupSubFamily)
            m_RememberedRow = noted;
        AttachNodeToObserver(alive);
        if (m_pFrame != nullptr)
            m_pFrame->SetListPaneTitle(this, alive->GetName(0));
        else
            ReportAssert(kModule, __LINE__);
        if (alive->HasFlag(CXNode::Parent)) {
            auto* parent = dynamic_cast<CXParent*>(alive);
            // The global lock is taken first and the node's own second, as in DeleteRow; keep that
            // order wherever both are needed.
            CCSLockGuard family(alive->GetLock(), "CXList::Populate:ObjRefs 2");
            if (parent == nullptr || parent->GetChildList() == nullptr) {
                ReportAssert(kModule, __LINE__);
            } else {
                std::vector<CXNode*> children;
                parent->GetChildren(children);
                // While this is set InsertNodeItem selects nothing, so a listing of 200 children
                // makes one selection instead of 200.
                m_bPopulating = true;
                for (CXNode* child : children)
                    if (child != nullptr && AcceptsNode(child))
                        InsertNodeItem(child, -1);
                m_bPopulating = false;
                // New rows end up as the only selected row.
                if (m_pModel->rowCount() > 0) {
                    // m_bInserting mutes OnSelectionChanged, so the frame does not take this list
                    // as its selection source merely because it was filled.
                    m_bInserting = true;
                    SelectRowAlone(m_pModel->rowCount() - 1);
                    m_bInserting = false;
                }
            }
        }
        if (alive->GetSubFamily() == kGroupsSubFamily && m_RememberedRow < m_pModel->rowCount())
            CurrentView().scrollTo(m_pModel->index(m_RememberedRow, 0));
    }
    // What a list adds after the children is listed as they are: selected once, at the end.
    const int listed = m_pModel->rowCount();
    m_bPopulating = true;
    InsertAssociations();
    m_bPopulating = false;
    if (m_pModel->rowCount() > listed) {
        m_bInserting = true;
        SelectRowAlone(m_pModel->rowCount() - 1);
        m_bInserting = false;
    }
    return true;
}

void CXList::DeleteAllItems()
{
    {
        // Every row's node is let go at once; the nodes of the path stay observed.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnLvnDeleteitem");
        // Letting all nodes go in one call replaces a DetachNode for each row, with its search
        // through the attached nodes. The path's nodes are detached with the rest and so have to
        // be attached again.
        DetachFromAllNodes();
        for (uint32_t ref : m_Path.Refs())
            if (CXNode* node = ObjectRefs::Resolve(ref))
                AttachNodeToObserver(node);
    }
    m_Handles.clear();
    m_bInserting = true;
    m_pModel->Clear();
    m_bInserting = false;
}

void CXList::InsertNodeItem(CXNode* node, int index)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    CXListModel::Row row;
    row.ref = ObjectRefs::RefFor(node);
    m_bInserting = true;
    const int at = m_pModel->InsertRow(index, row);
    // Rows below keep their handles right.
    if (at + 1 < m_pModel->rowCount())
        for (auto& [ref, handle] : m_Handles)
            if (handle >= at)
                ++handle;
    // Stored after the shift above, which would otherwise move the new entry too. With handles 0,
    // 1 and 2, an insertion at 1 turns them into 0, 2 and 3, and the new row gets 1.
    m_Handles[row.ref] = at;
    // A whole listing selects its last row once, at its end.
    if (!m_bPopulating)
        SelectRowAlone(at);
    m_bInserting = false;
    // Attached before the texts are read, so that a change made after the reading is still heard.
    // UpdateNodeItem finds the row through m_Handles and therefore needs the entry made above.
    AttachNodeToObserver(node);
    UpdateNodeItem(node);
}

void CXList::UpdateNodeItem(CXNode* node)
{
    if (node == nullptr)
        return;
    const int at = RowOf(node);
    if (at < 0 || at >= m_pModel->rowCount())
        return;
    CXListModel::Row row;
    row.ref = m_pModel->RefAt(at);
    for (int i = 0; i < GetColumnCount() && i < CXListModel::kColumns; ++i)
        row.texts[static_cast<size_t>(i)] = QString::fromStdString(GetColumnText(i, node));
    row.image = node->GetImageIndex();
    row.missing = (node->GetNodeStatus() & kMissingStatus) != 0;
    m_pModel->SetRow(at, row);
}

int CXList::RowOf(const CXNode* node) const
{
    // Gives -1 for a node without a reference and for one without a row. The answer holds until
    // rows next move: insertions, deletions and sorting all renumber m_Handles.
    const uint32_t ref = ObjectRefs::Find(node);
    if (ref == ObjectRefs::kNone)
        return -1;
    const auto found = m_Handles.find(ref);
    return found != m_Handles.end() ? found->second : -1;
}

void CXList::ReAssignViewHandles()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::ReAssignViewHandles:ObjRefs");
    // Rebuilt from the model's order after a sort. A row whose node has gone is reported and gets
    // no handle, though the row itself stays.
    m_Handles.clear();
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        const uint32_t ref = m_pModel->RefAt(row);
        if (ObjectRefs::Resolve(ref) == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            m_Handles[ref] = row;
    }
}

uint32_t CXList::GetViewType() const
{
    ReportAssert(kModule, __LINE__);
    return 0;
}

uint32_t CXList::GetViewType(const void*& node)
{
    node = nullptr;
    return GetViewType();
}

void CXList::DeleteRow(int row)
{
    const uint32_t ref = m_pModel->RefAt(row);
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnLvnDeleteitem");
        if (CXNode* node = ObjectRefs::Resolve(ref)) {
            CCSLockGuard family(node->GetLock(), "CXList::OnLvnDeleteitem:1");
            // The path's first node is the source of the whole list and must stay observed, so a
            // row that stands for it is reported and left attached.
            if (ref == m_Path.First())
                ReportAssert(kModule, __LINE__);
            else
                DetachNode(node);
            // If the row's node is also the end of the path, that entry goes with it. The first
            // entry is not removed here.
            if (ref == m_Path.Last() && m_Path.HasDistinctEnds())
                m_Path.RemoveLast();
        }
    }
    m_Handles.erase(ref);
    for (auto& [other, handle] : m_Handles)
        if (handle > row)
            --handle;
    // The handles are already right when the model announces the removal: deleting row 2 of five
    // has turned handles 3 and 4 into 2 and 3. Unlike DeleteAllItems this does not mute
    // OnSelectionChanged, so losing a selected row is told to the frame.
    m_pModel->RemoveRowAt(row);
}

void CXList::DetachNode(CXNode* node)
{
    {
        // The two vectors run in parallel, entry i of one belonging to entry i of the other, and
        // are erased together under m_csNotify. The serial number must match as well, because a
        // new node may lie at the address of an old one.
        CCSLockGuard notify(&m_csNotify, "CXList::DetachNode");
        const uint64_t serial = node->GetSerialNumber();
        for (size_t i = 0; i < m_AttachedNodes.size(); ++i) {
            if (m_AttachedNodes[i] == node && m_AttachedSerials[i] == serial) {
                m_AttachedNodes.erase(m_AttachedNodes.begin() + static_cast<std::ptrdiff_t>(i));
                m_AttachedSerials.erase(m_AttachedSerials.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    node->DetachObserver(this);
}

CXNode* CXList::NodeOfRow(int row) const
{
    // Null when the node has gone. The callers in this class take the global lock before they ask
    // and hold it for as long as they use the pointer.
    return ObjectRefs::Resolve(m_pModel->RefAt(row));
}

// ---------------------------------------------------------------- columns

std::string CXList::GetColumnCaption(int column) const
{
    if (column < 0 || column >= GetColumnCount()) {
        ReportAssert(kModule, __LINE__);
        return std::string();
    }
    return CXListColumns::Caption(column);
}

std::string CXList::GetColumnText(int column, const CXNode* node) const
{
    return CXListColumns::Text(column, node);
}

bool CXList::SetColumnText(int column, CXNode* node, const std::string& text)
{
    if (column < 0 || column >= GetColumnCount() || node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (column != 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    node->SetNameW(text, true);
    node->UpdateHardware(true, true);
    return true;
}

bool CXList::IsColumnEditable(int column, const CXNode* /*node*/) const
{
    return column == 0;
}

void CXList::LoadColumnWidths()
{
    m_Widths = CXListColumns::LoadWidths();
}

void CXList::SaveColumnWidths() const
{
    CXListColumns::SaveWidths(m_Widths);
}

std::vector<uint32_t> CXList::GetColumnWidths() const
{
    std::vector<uint32_t> widths;
    // Empty until Populate has laid out the columns, so header sizes that nobody has set are not
    // taken for the user's.
    if (!m_bColumnsBuilt)
        return widths;
    for (int i = 0; i < GetColumnCount() && i < CXListColumns::kCount; ++i)
        widths.push_back(static_cast<uint32_t>(m_pReport->header()->sectionSize(i)));
    return widths;
}

void CXList::CaptureColumnWidths()
{
    const std::vector<uint32_t> widths = GetColumnWidths();
    // Taken over when there is a width for each of the kCount columns. An unbuilt list or one with
    // fewer columns leaves m_Widths, and what SaveColumnWidths writes, as they were.
    if (widths.size() == CXListColumns::kCount)
        std::copy(widths.begin(), widths.end(), m_Widths.begin());
}

uint32_t CXList::GetColumnWidth(int column) const
{
    if (column < 0 || column >= CXListColumns::kCount) {
        ReportAssert(kModule, __LINE__);
        return CXListColumns::kDefaultWidth;
    }
    return m_Widths[static_cast<size_t>(column)];
}

void CXList::SortByColumn(int column)
{
    // The direction turns with each click, whichever column is clicked: a click on column 0 and
    // then one on column 2 sort in opposite directions.
    m_bSortDescending = !m_bSortDescending;
    g_SortDescending.store(m_bSortDescending);
    m_pModel->Sort([this, column](const CXListModel::Row& a, const CXListModel::Row& b) {
        return Sort(a.ref, b.ref, column) < 0;
    });
    // Sorting moves rows without touching m_Handles, so the old entries would name the wrong rows.
    ReAssignViewHandles();
}

int CXList::Sort(uint32_t refA, uint32_t refB, int column) const
{
    // The lock is taken for each comparison, not for the sort as a whole, so a node can go while
    // the sort runs. A pair with a missing node is reported and counts as equal.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::Sort");
    const CXNode* a = ObjectRefs::Resolve(refA);
    const CXNode* b = ObjectRefs::Resolve(refB);
    if (a == nullptr || b == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return CXListColumns::Directed(CXListColumns::Compare(column, *a, *b), g_SortDescending.load());
}

// ---------------------------------------------------------------- selection

std::vector<uint32_t> CXList::GetSelectedRefs() const
{
    // Reads the report view's selection model, which both views share. Qt promises no order for
    // the rows, so they are sorted: rows picked as 5, 1, 3 give the references of 1, 3, 5. Callers
    // rely on the first being the topmost row.
    std::vector<uint32_t> refs;
    const QModelIndexList rows = m_pReport->selectionModel()->selectedRows(0);
    std::vector<int> order;
    order.reserve(static_cast<size_t>(rows.size()));
    for (const QModelIndex& index : rows)
        order.push_back(index.row());
    std::sort(order.begin(), order.end());
    for (int row : order)
        refs.push_back(m_pModel->RefAt(row));
    return refs;
}

CXNode* CXList::GetSelectedNode()
{
    const std::vector<uint32_t> refs = GetSelectedRefs();
    if (refs.empty())
        return nullptr;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::GetSelectedNode");
    return ObjectRefs::Resolve(refs.front());
}

CXNode* CXList::GetSingleSelectedNode() const
{
    const std::vector<uint32_t> refs = GetSelectedRefs();
    if (refs.size() != 1)
        return nullptr;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::GetSingleSelectedNode");
    return ObjectRefs::Resolve(refs.front());
}

void CXList::GetSelectedNodes(std::vector<CXNode*>& nodes)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::GetSelectedNodes");
    // Nodes are appended to what the vector already holds, and those that have gone are left out.
    // With an empty vector and three rows selected, two of them gone, one node is added and
    // m_bSeveralSelected becomes false.
    for (uint32_t ref : GetSelectedRefs())
        if (CXNode* node = ObjectRefs::Resolve(ref))
            nodes.push_back(node);
    m_bSeveralSelected = nodes.size() >= 2;
}

bool CXList::HasSelection() const
{
    return m_pReport->selectionModel()->hasSelection();
}

std::vector<CXNode*> CXList::GetSelection()
{
    std::vector<CXNode*> nodes;
    GetSelectedNodes(nodes);
    return nodes;
}

void CXList::SelectRowAlone(int row)
{
    QItemSelectionModel* selection = m_pReport->selectionModel();
    const QModelIndex index = m_pModel->index(row, 0);
    // Moves the current index along with the selection, so keyboard movement goes on from this
    // row. Callers that do not want the frame told set m_bInserting around the call.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CXList::OnSelectionChanged()
{
    if (m_bInserting || m_pFrame == nullptr)
        return;
    m_pFrame->SetSelectionSourceWnd(this, true);
}

// ---------------------------------------------------------------- navigation and commands

QAbstractItemView& CXList::CurrentView() const
{
    if (m_ViewMode == CXListRules::kReportView)
        return *m_pReport;
    return *m_pIcons;
}

void CXList::OnDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The view is done with the index before its rows go.
    const uint32_t ref = m_pModel->RefAt(index.row());
    // Queued with the reference and not the node, which may be gone by the time the call runs;
    // then nothing happens. With this as the context object Qt drops the call if the list is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, ref] {
            // Populate takes the same lock again, here and in Back, so the lock has to allow
            // nested use by one thread.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnNMDblclk");
            if (CXNode* target = ObjectRefs::Resolve(ref))
                Populate(target);
        },
        Qt::QueuedConnection);
}

void CXList::Back()
{
    if (m_Path.Empty())
        return;
    // With a path of A, B, C the list shows B again and selects the row of C, the node just left.
    // The reference is noted before RemoveLast drops it.
    const uint32_t left = m_Path.Last();
    m_Path.RemoveLast();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnCommandUI");
        Populate(ObjectRefs::Resolve(m_Path.Last()));
        if (ObjectRefs::Resolve(left) == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
    }
    const int row = m_pModel->FindRef(left);
    if (row < 0)
        return;
    m_bInserting = true;
    SelectRowAlone(row);
    m_bInserting = false;
}

void CXList::SetViewMode(uint32_t command)
{
    const int size = CXListRules::IconSizeOf(command);
    if (command == CXListRules::kReportView) {
        m_pStack->setCurrentWidget(m_pReport);
    } else {
        // The modes other than the report share this one view: kListView runs down in columns, the
        // others run across in rows, and wrapping starts the next column or row at the edge.
        m_pIcons->setViewMode(command == CXListRules::kListView ? QListView::ListMode : QListView::IconMode);
        m_pIcons->setFlow(command == CXListRules::kListView ? QListView::TopToBottom : QListView::LeftToRight);
        m_pIcons->setWrapping(true);
        m_pIcons->setResizeMode(QListView::Adjust);
        m_pStack->setCurrentWidget(m_pIcons);
    }
    m_pIcons->setIconSize(QSize(size, size));
    m_pModel->SetIconSize(size);
    m_ViewMode = command;
}

void CXList::OnCommandUI(uint32_t command)
{
    // Tested for null after the lock is released and used for nothing else; Populate below gets a
    // freshly resolved node.
    CXNode* shown = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnCommandUI");
        shown = ObjectRefs::Resolve(m_Path.Last());
    }
    if (m_Path.Empty() || shown == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (command == CXListRules::kBack) {
        Back();
    } else if (CXListRules::IsViewMode(command)) {
        SetViewMode(command);
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnCommandUI");
        Populate(ObjectRefs::Resolve(m_Path.Last()));
    }
}

CXListRules::CommandState CXList::GetCommandState(uint32_t command) const
{
    CXListRules::CommandFacts facts;
    facts.liveApplicationMode = GetApplicationState().GetLiveApplicationMode();
    facts.pathEmpty = m_Path.Empty();
    facts.pathHasDistinctEnds = m_Path.HasDistinctEnds();
    facts.viewMode = m_ViewMode;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnUpdateCommandUI");
        if (const CXNode* shown = ObjectRefs::Resolve(m_Path.Last())) {
            facts.shownAlive = true;
            facts.shownLevel = shown->GetLevel();
        }
    }
    return CXListRules::StateOf(command, facts);
}

void CXList::EditRename()
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    // selected.front() below needs at least one entry, so CanStartRename has to refuse a count of
    // 0.
    if (!CXListRules::CanStartRename(GetApplicationState().GetLiveApplicationMode(), selected.size()))
        return;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnEditRename");
        if (ObjectRefs::Resolve(selected.front()) == nullptr)
            return;
    }
    const int row = m_pModel->FindRef(selected.front());
    if (row >= 0)
        CurrentView().edit(m_pModel->index(row, 0));
}

bool CXList::BeginLabelEdit(const QModelIndex& index, std::string& original)
{
    if (!index.isValid() || GetApplicationState().GetLiveApplicationMode() == 1)
        return false;
    const std::vector<uint32_t> selected = GetSelectedRefs();
    if (selected.size() != 1)
        return false;
    if (m_pModel->RefAt(index.row()) != selected.front())
        ReportAssert(kModule, __LINE__);
    // The icon view shows a single text per row, so an edit there is an edit of column 0.
    const int column = m_ViewMode == CXListRules::kReportView ? index.column() : 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnLvnBeginlabeledit");
        const CXNode* node = NodeOfRow(index.row());
        if (node == nullptr || !CXListRules::MayEditNode(node->GetFamily(), node->GetSubFamily(), node->GetFlags()))
            return false;
        if (!IsColumnEditable(column, node))
            return false;
        m_EditOriginal = GetColumnText(column, node);
    }
    // Set after the last check, because m_EditColumn of 0 or more tells EndLabelEdit that an edit
    // was begun; -1 means none.
    m_EditColumn = column;
    original = m_EditOriginal;
    if (m_pFrame != nullptr)
        m_pFrame->SetTranslateAccelerators(false);
    // Kept until LabelEditClosed: meanwhile accelerators are off, so typed keys are not taken as
    // commands, and Escape does not go back in the path.
    m_bEditing = true;
    return true;
}

void CXList::EndLabelEdit(const QModelIndex& index, const std::string& typed)
{
    if (GetApplicationState().GetLiveApplicationMode() == 1 || !index.isValid() || m_EditColumn < 0)
        return;
    if (!CXListRules::ShouldApply(typed, m_EditOriginal))
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnLvnEndlabeledit");
    // The row shows the new text once the node's update arrives.
    if (CXNode* node = NodeOfRow(index.row()))
        SetColumnText(m_EditColumn, node, typed);
}

void CXList::LabelEditClosed()
{
    if (m_pFrame != nullptr)
        m_pFrame->SetTranslateAccelerators(true);
    // Has to run after EndLabelEdit, which returns without applying anything once the column is
    // -1.
    m_EditColumn = -1;
    m_bEditing = false;
}

void CXList::EditDelete()
{
    // Lists delete in their own way; this is the fallback.
    ReportAssert(kModule, __LINE__);
    // True from ConfirmPropertiesChanges means stop, here as in Find.
    if (m_pFrame != nullptr && m_pFrame->ConfirmPropertiesChanges())
        return;
    const std::vector<uint32_t> selected = GetSelectedRefs();
    // References go in with a way to resolve them, so a node that has gone by its turn is found as
    // null.
    const CXListDelete::Resolver resolve = [](uint32_t ref) { return ObjectRefs::Resolve(ref); };
    if (CXListDelete::CountDeletable(selected, resolve) == 0)
        return;
    if (!CXListDelete::Confirm())
        return;
    {
        const COverrideCursor cursor(Qt::WaitCursor);
        CXListDelete::Hooks hooks;
        // Both views lose the row from their selection, since the selection model is shared. A
        // reference that has no row any more is skipped.
        hooks.deselect = [this](uint32_t ref) {
            const int row = m_pModel->FindRef(ref);
            if (row >= 0)
                m_pReport->selectionModel()->select(m_pModel->index(row, 0),
                                                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        };
        hooks.stepProgress = [this] {
            if (m_pFrame != nullptr)
                m_pFrame->StepProgress();
        };
        CXListDelete::DeleteInOrder(selected, resolve, hooks);
        if (m_pFrame != nullptr)
            m_pFrame->RemoveProgressFromStatusBar();
    }
    setFocus();
}

void CXList::Find()
{
    if (m_pFrame == nullptr || m_pFrame->ConfirmPropertiesChanges())
        return;
    std::string reference;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::Find");
        const std::vector<uint32_t> selected = GetSelectedRefs();
        const CXNode* node = selected.empty() ? nullptr : ObjectRefs::Resolve(selected.front());
        if (node == nullptr)
            return;
        reference = node->GetIdentifierText();
        // The reference record takes 49 characters; a longer name stays empty.
        if (reference.size() > kMostReferenceLength)
            reference.clear();
    }
    m_pFrame->GoToReference(reference, true);
}

void CXList::ShowKeyboardContextMenu()
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    if (selected.empty() || m_pFrame == nullptr)
        return;
    const int row = m_pModel->FindRef(selected.front());
    const QPoint centre = CurrentView().visualRect(m_pModel->index(row, 0)).center();
    std::vector<MenuItem>& items = ContextMenuItems();
    items.clear();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnContextMenu");
        CXNode* node = ObjectRefs::Resolve(selected.front());
        if (selected.size() == 1 && node != nullptr && node->SupportsHistory())
            items.emplace_back(kHistoryCommand, kHistoryText);
        items.push_back(MenuItem::Separator());
        if (node != nullptr)
            m_pFrame->GetNodeMenuItems(node, selected.size() == 1, items, kKeyboardMenuFlag);
    }
    // Called after this method has released the lock, so an open menu does not keep other threads
    // from the nodes.
    m_pFrame->TrackContextMenu(this, centre.x(), centre.y());
}

bool CXList::FillEditMenuItems(std::vector<MenuItem>& items)
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::GetEditMenuItems");
    CXNode* node = selected.empty() ? nullptr : ObjectRefs::Resolve(selected.front());
    if (node == nullptr)
        return false;
    if (m_pFrame != nullptr)
        m_pFrame->GetNodeMenuItems(node, selected.size() == 1, items, kKeyboardMenuFlag);
    return true;
}

// ---------------------------------------------------------------- drag and drop

uint32_t CXList::GetDragTarget(int row) const
{
    // Row -1 is the empty space, which stands for the shown node. 0 for a real row means no
    // decision here: DragTargetRefAt then asks CXListRules.
    return row == -1 ? m_Path.Last() : 0;
}

uint32_t CXList::GetDropTarget(int row) const
{
    return row == -1 ? m_Path.Last() : m_pModel->RefAt(row);
}

int CXList::RowAt(const QPoint& point) const
{
    const QModelIndex index = CurrentView().indexAt(point);
    return index.isValid() ? index.row() : -1;
}

uint32_t CXList::DragTargetRefAt(const QPoint& point) const
{
    const int row = RowAt(point);
    const uint32_t target = GetDragTarget(row);
    return target != 0 ? target : CXListRules::DragTarget(m_pModel->RefAt(row), m_Path.Last());
}

uint32_t CXList::PasteTargetRef() const
{
    return CXListRules::PasteTarget(GetSelectedRefs(), m_Path.Last());
}

void CXList::EditPaste()
{
    const uint32_t target = PasteTargetRef();
    if (target == 0)
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data != nullptr && data->hasFormat(QString::fromLatin1(ObjectRefsFormat)))
        PasteObjectRefs(data, target, true);
}

std::unique_ptr<QMimeData> CXList::MakeDragData()
{
    const std::vector<uint32_t> refs = GetSelectedRefs();
    if (refs.empty())
        return nullptr;
    return CClipboardDataWrapper::Get().AttachObjectRefList(refs, CClipboardDataWrapper::SourceIdOf(this));
}

void CXList::DoBeginDrag()
{
    QAbstractItemView& view = CurrentView();
    const QModelIndex current = view.currentIndex();
    std::unique_ptr<QMimeData> data = MakeDragData();
    if (data == nullptr)
        return;
    setFocus(Qt::OtherFocusReason);
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    const QRect rect = view.visualRect(current);
    if (rect.isValid())
        drag->setPixmap(view.viewport()->grab(rect));
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
}

uint32_t CXList::OnDragEnter(const QMimeData* /*data*/, uint32_t /*keyState*/, const QPoint& /*point*/)
{
    // A drag begun in this list does not lose its contents by this: MakeDragData has collected the
    // references before exec starts.
    m_pReport->selectionModel()->clearSelection();
    return CMyDropTarget::kEffectNone;
}

uint32_t CXList::OnDragOver(const QMimeData* data, uint32_t keyState, const QPoint& point)
{
    const bool refs = data != nullptr && data->hasFormat(QString::fromLatin1(ObjectRefsFormat));
    if (!CXListRules::AcceptsDrag(GetApplicationState().GetLiveApplicationMode(), refs))
        return CMyDropTarget::kEffectNone;
    // OnDrop reads the highlighted row back as its target, so it is set on each accepted move; -1
    // over empty space stands for the shown node.
    m_pModel->SetDropHighlight(RowAt(point));
    const uint32_t target = DragTargetRefAt(point);
    // False asks for the effect without carrying it out; OnDrop passes true.
    return DropObjectRefs(data, target, false, (keyState & CMyDropTarget::kKeyShift) != 0);
}

uint32_t CXList::OnDrop(const QMimeData* data, uint32_t /*dropEffect*/, const QPoint& /*point*/)
{
    if (GetApplicationState().GetLiveApplicationMode() != 0)
        return 0;
    const int highlighted = m_pModel->DropHighlight();
    if (highlighted >= 0) {
        m_pModel->SetDropHighlight(-1);
        SelectRowAlone(highlighted);
    }
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnDrop");
    const uint32_t target = GetDropTarget(highlighted);
    if (data == nullptr)
        return 0;
    return DropObjectRefs(data, target, true, ShiftHeld());
}

void CXList::OnDragLeave()
{
    m_pModel->SetDropHighlight(-1);
}

// ---------------------------------------------------------------- the frame's questions

void CXList::OnForwardCommand(int32_t wParam, int32_t lParam)
{
    switch (static_cast<uint32_t>(wParam)) {
    case CXListRules::kEditDelete:
        EditDelete();
        break;
    case CXListRules::kEditRename:
        if (lParam == 1)
            EditRename();
        break;
    case CXListRules::kKeyboardContextMenu:
        ShowKeyboardContextMenu();
        break;
    case CXListRules::kEditPaste:
        EditPaste();
        break;
    default:
        break;
    }
}

void CXList::OnPaneCommand(int32_t commandId)
{
    const auto command = static_cast<uint32_t>(commandId);
    switch (command) {
    case CXListRules::kEditDelete:
        EditDelete();
        return;
    case CXListRules::kEditRename:
        EditRename();
        return;
    case CXListRules::kFind:
        Find();
        return;
    default:
        break;
    }
    // Other numbers in the toolbar range go to OnCommandUI, which acts on back and the view modes;
    // numbers outside it are ignored.
    if (command >= CXListRules::kFirstToolbarCommand && command <= CXListRules::kLastToolbarCommand)
        OnCommandUI(command);
}

// ---------------------------------------------------------------- observer

void CXList::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // The payload tells the two callers apart: a subject, on whatever thread, passes its node
    // vector, which is just recorded, while the pump passes null and the records are applied to
    // the rows. Nothing but recording may happen in the first case, as the views belong to the
    // main thread.
    if (payload != nullptr) {
        m_Queue.Record(low, high, static_cast<const std::vector<CXNode*>*>(payload));
        return;
    }
    m_Queue.Apply(low, high, *this);
}

void CXList::OnLanguageChange()
{
    std::array<QString, CXListModel::kColumns> captions;
    for (int i = 0; i < GetColumnCount() && i < CXListModel::kColumns; ++i)
        captions[static_cast<size_t>(i)] = QString::fromStdString(GetColumnCaption(i));
    m_pModel->SetCaptions(captions);
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::OnLanguageChange");
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        if (CXNode* node = NodeOfRow(row))
            UpdateNodeItem(node);
        else
            ReportAssert(kModule, __LINE__);
    }
    update();
}

void CXList::ShowPreviousEntry()
{
    m_Path.RemoveLast();
    if (m_Path.Empty()) {
        // Nothing is left to show: the rows of what was shown go too.
        DeleteAllItems();
        m_Queue.SetShownRef(0);
        return;
    }
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::ObserverNotify");
    CXNode* previous = ObjectRefs::Resolve(m_Path.Last());
    // One step back is tried, not more: with A, B, C in the path and B gone as well, the list
    // empties and the path is cleared, even if A still lives.
    if (previous == nullptr) {
        DeleteAllItems();
        m_Path.Clear();
        m_Queue.SetShownRef(0);
        return;
    }
    Populate(previous);
}

bool CXList::DeleteRowOfRef(uint32_t ref)
{
    const int row = m_pModel->FindRef(ref);
    if (row < 0)
        return false;
    DeleteRow(row);
    return true;
}

void CXList::RepopulateShown()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXList::ObserverNotify");
    // The lock is kept from here through Populate, so the resolved pointer holds until its
    // children have been listed.
    Populate(ObjectRefs::Resolve(m_Path.Last()));
}

bool CXList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            EditRename();
            return true;
        }
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            m_bEscapePressed = true;
    } else if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only an Escape pressed in the list itself: one that ended an edit is the edit's.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            // Press and release must pair up. The flag is cleared at each release, so holding
            // Escape goes back one step and not one per repeat; an Escape pressed in the edit box
            // leaves it false here. A path at its first node has nowhere to go back to.
            const bool pressedHere = m_bEscapePressed;
            m_bEscapePressed = false;
            if (pressedHere && !m_bEditing && m_Path.HasDistinctEnds())
                Back();
        }
    }
    return QFrame::eventFilter(watched, event);
}
