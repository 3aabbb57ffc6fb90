/*
 * Binds a grid's selection to model nodes. SelectCell turns the selected cell into m_pSelectedNode
 * through the row, header and corner lookups, which answer null here until a derived view
 * overrides them, and then informs the shell and the other views. Menus and the help question read
 * that node later, while multi-row work collects nodes from the selection ranges instead. Commands
 * are translated by WorkshopGridRules before they run, and dragged references are first tested and
 * then applied through the same DropObjectRef hook.
 */
#include "ui/grids/WorkshopGridView.h"

#include <QApplication>
#include <QMimeData>

#include <algorithm>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/XNode.h"
#include "ui/grids/GridShellHooks.h"
#include "ui/grids/WorkshopGridRules.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/ClipboardRules.h"

namespace {

constexpr DiagnosticsFeatureWord kGridViewFeature = DF_UI | 0x80000;

} // namespace

CWorkshopGridView::CWorkshopGridView(QWidget* parent) : CGridViewBase(parent) {}

CWorkshopGridView::~CWorkshopGridView() = default;

CXNode* CWorkshopGridView::GetSelectedNode()
{
    // A borrowed pointer that a model thread can outdate; AddSelectedNodeMenuItems shows the check
    // to make, under the global lock, before using it.
    return m_pSelectedNode;
}

CXNode* CWorkshopGridView::GetPreviousSelectedNode()
{
    return m_pPreviousNode;
}

void CWorkshopGridView::OnCellSelected(int32_t, int32_t, GridCellKind, bool, bool) {}

bool CWorkshopGridView::GetEditMenuItems(std::vector<MenuItem>* items)
{
    if (items == nullptr)
        return false;
    return AddSelectedNodeMenuItems(items);
}

CXNode* CWorkshopGridView::QuerySelectedNode(bool)
{
    return GetSelectedNode();
}

int32_t CWorkshopGridView::GetSelectedNodes(std::vector<CXNode*>* nodes)
{
    // Validation is off because ValidateSelection would clear m_pSelectedNode as a side effect of
    // a mere query.
    AppendSelectedRowNodes(nodes, false);
    return 0;
}

bool CWorkshopGridView::HasSelectedRowNode()
{
    GridCellHit first;
    GridCellHit last;
    // Only the first range is examined, and of it only the topmost row. A whole column spanning
    // rows -1 to 9 gives -1 and answers false, although AppendSelectedRowNodes would collect its
    // rows from 0.
    if (!Selection().GetRangeHits(Selection().ActiveRange(), &first, &last))
        return false;
    // A header row (a whole column's first) stands for no row.
    const int32_t row = std::min(first.modelRow, last.modelRow);
    return row >= 0 && GetRowNode(0, row) != nullptr;
}

bool CWorkshopGridView::IsPropertiesSource()
{
    return false;
}

CXNode* CWorkshopGridView::GetRowNode(int32_t, int32_t)
{
    return nullptr;
}

CXNode* CWorkshopGridView::GetColumnHeaderNode(int32_t, int32_t)
{
    return nullptr;
}

CXNode* CWorkshopGridView::GetRowHeaderNode(int32_t, int32_t)
{
    return nullptr;
}

CXNode* CWorkshopGridView::GetCornerNode(int32_t, int32_t)
{
    return nullptr;
}

void CWorkshopGridView::SetSelectedNode(bool multiCell, int32_t modelColumn, int32_t modelRow, GridCellKind kind,
                                        bool, bool wholeColumns)
{
    // Returns with m_pSelectedNode untouched, so the caller must have cleared it, as SelectCell
    // does; otherwise the node of the previous selection would stay.
    if (multiCell || wholeColumns)
        return;
    switch (WorkshopGridRules::SelectedNodeLookup(multiCell, kind, wholeColumns)) {
    case WorkshopGridRules::Lookup::Row:
        m_pSelectedNode = GetRowNode(modelColumn, modelRow);
        break;
    case WorkshopGridRules::Lookup::ColumnHeader:
        m_pSelectedNode = GetColumnHeaderNode(modelColumn, modelRow);
        break;
    case WorkshopGridRules::Lookup::RowHeader:
        m_pSelectedNode = GetRowHeaderNode(modelColumn, modelRow);
        break;
    case WorkshopGridRules::Lookup::Corner:
        m_pSelectedNode = GetCornerNode(modelColumn, modelRow);
        break;
    case WorkshopGridRules::Lookup::None:
        m_pSelectedNode = nullptr;
        DIAG_LOG(kGridViewFeature, DL_DETAIL, 0, "CWorkshopGridView::SetSelectedNode() m_pSelectedNode =: 0x%08x",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pSelectedNode.load())));
        break;
    }
}

bool CWorkshopGridView::DropObjectRef(uint32_t, uint32_t, bool, uint8_t, uint8_t*)
{
    // Refuses every reference, so a view that does not override this shows no drop effect.
    return false;
}

void CWorkshopGridView::NotifySelectionSource(GridCellKind, bool silent)
{
    GridSetSelectionSource(this, this, !silent);
}

void CWorkshopGridView::UpdateOtherViews(CXNode*, bool) {}

void CWorkshopGridView::NotifyCellClicked(int32_t modelColumn, int32_t modelRow)
{
    m_pSelectedNode = GetRowNode(modelColumn, modelRow);
}

void CWorkshopGridView::GetContextMenuItems(std::vector<MenuItem>& items)
{
    const bool nodeSelected = AddSelectedNodeMenuItems(&items);
    // The row lookup runs only when the selected node gave no items, which includes a node that is
    // no longer alive.
    const bool hasRowNode = !nodeSelected && HasSelectedRowNode();
    WorkshopGridRules::AppendContextMenuTail(nodeSelected, hasRowNode, GetApplicationState().GetUserMode(), items);
}

bool CWorkshopGridView::ValidateSelection()
{
    // Besides ordering the ranges this drops the selected node, so a caller that still needs the
    // node must read it beforehand.
    Selection().OrderRowSpans();
    m_pSelectedNode = nullptr;
    return true;
}

void CWorkshopGridView::SelectCell(bool hasSelection, bool multiCell, int32_t modelColumn, int32_t modelRow,
                                   GridCellKind kind, bool wholeRows, bool wholeColumns, int32_t argument)
{
    const bool silent = argument != 0;
    // Cleared first because SetSelectedNode leaves the node alone for several cells or whole
    // columns, and is not called at all without a selection.
    m_pSelectedNode = nullptr;
    if (hasSelection) {
        SetSelectedNode(multiCell, modelColumn, modelRow, kind, wholeRows, wholeColumns);
        // Runs after the node is set, so an override can already read it through GetSelectedNode.
        OnCellSelected(modelColumn, modelRow, kind, wholeRows, wholeColumns);
    }
    NotifySelectionSource(kind, silent);
    UpdateOtherViews(m_pSelectedNode, silent);
    // Must stay last: until here GetPreviousSelectedNode still names the node of the selection
    // before, and the hooks called above can compare the two.
    m_pPreviousNode = m_pSelectedNode;
}

int32_t CWorkshopGridView::OnGridCommand(int32_t command, int32_t mode)
{
    using Action = WorkshopGridRules::Action;
    const Action action = WorkshopGridRules::GridCommandAction(command);
    // Mode 1 executes; any other mode only asks whether the command is checked and changes
    // nothing. In mode 1 the result says that the command is known, not that it succeeded.
    if (mode != 1)
        return IsGridCommandChecked(command, 0);
    switch (action) {
    case Action::ToggleTranspose: ToggleTranspose(); break;
    case Action::ExportGrid: ExportGrid(); break;
    case Action::DisplayMode0:
    case Action::DisplayMode1: {
        // Not expected to reach the grid: reported, and still honoured.
        ReportAssert("WorkshopGridView", __LINE__);
        const int32_t wanted = action == Action::DisplayMode0 ? 0 : 1;
        // Asking for the mode already shown skips the new layout.
        if (m_displayMode != wanted) {
            m_displayMode = wanted;
            RecalcLayout(false);
        }
        break;
    }
    case Action::ShowLoTView: ShowLoTView(); break;
    case Action::Delete: OnDeleteCommand(); break;
    case Action::EditCurrentCell: EditCurrentCell(); break;
    case Action::Cut: OnCutCommand(); break;
    case Action::Copy: EditCopy(); break;
    case Action::PasteObjectRefs: PasteObjectRefs(); break;
    case Action::ContextMenuAtCurrentCell: ShowContextMenuAtCurrentCell(); break;
    case Action::None: return 0;
    }
    return 1;
}

int32_t CWorkshopGridView::IsGridCommandChecked(int32_t command, int32_t)
{
    return WorkshopGridRules::IsCommandChecked(command, m_displayMode) ? 1 : 0;
}

Qt::DropAction CWorkshopGridView::DragOverObjectRefs(const QMimeData* data, const QPoint& point,
                                                     Qt::KeyboardModifiers modifiers)
{
    std::vector<uint32_t> refs;
    CClipboardDataWrapper::Get().GetObjectRefs(data, refs);
    const auto count = static_cast<uint32_t>(refs.size());
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    WorkshopGridRules::Effect effect = WorkshopGridRules::Effect::None;
    // One state byte serves all references of a pass, so DropObjectRef can carry a finding from
    // one reference to the next; every pass starts again at 0.
    uint8_t state = 0;
    for (const uint32_t ref : refs) {
        // With apply false this only asks whether the reference would be taken.
        const bool accepted = DropObjectRef(ref, count, false, 0, &state);
        // Only an accepted reference marks the hovered row.
        const bool overCell = accepted && SelectRowAtPoint(point);
        // The effect accumulates over the references. If none is accepted over a cell, or the data
        // holds none, it stays None and the drag is ignored.
        effect = WorkshopGridRules::NextDragEffect(effect, accepted, overCell, shift);
    }
    switch (effect) {
    case WorkshopGridRules::Effect::Copy: return Qt::CopyAction;
    case WorkshopGridRules::Effect::Move: return Qt::MoveAction;
    case WorkshopGridRules::Effect::None: break;
    }
    return Qt::IgnoreAction;
}

void CWorkshopGridView::DragLeaveObjectRefs()
{
    // A point left of and above the widget lies on no cell, so it stands for no hovered row.
    SelectRowAtPoint(QPoint(-1, -1));
    CGridViewBase::DragLeaveObjectRefs();
}

bool CWorkshopGridView::DropObjectRefs(const QMimeData* data, const QPoint&)
{
    std::vector<uint32_t> refs;
    CClipboardDataWrapper::Get().GetObjectRefs(data, refs);
    const auto count = static_cast<uint32_t>(refs.size());
    uint8_t state = 0;
    for (const uint32_t ref : refs) {
        // The first refusal ends the drop, and references before it stay applied. Data without any
        // reference counts as success and reports nothing.
        if (!DropObjectRef(ref, count, true, 0, &state)) {
            // The drop rules recorded why; the user hears it once.
            ReportCopyFailure(true);
            return false;
        }
    }
    return true;
}

void CWorkshopGridView::OnForwardCommand(int32_t wParam, int32_t)
{
    // A forwarded command is always executed, never just queried, and its result is dropped.
    OnGridCommand(wParam, 1);
}

void CWorkshopGridView::OnPaneCommand(int32_t commandId)
{
    using Action = WorkshopGridRules::Action;
    switch (WorkshopGridRules::PaneCommandAction(commandId)) {
    case Action::Delete: OnDeleteCommand(); break;
    case Action::EditCurrentCell: EditCurrentCell(); break;
    case Action::Cut: OnCutCommand(); break;
    case Action::Copy: EditCopy(); break;
    case Action::PasteObjectRefs: PasteObjectRefs(); break;
    case Action::ShowLoTView: ShowLoTView(); break;
    case Action::ExportGrid: ExportGrid(); break;
    default: break;
    }
}

void CWorkshopGridView::GetEditMenuItems(std::vector<MenuItem>& items)
{
    GetEditMenuItems(&items);
}

uint32_t CWorkshopGridView::GetViewType(const void*& node)
{
    CXNode* selected = GetSelectedNode();
    // Written even without a selection, so the caller then receives null together with the view's
    // own kind.
    node = selected;
    return WorkshopGridRules::HelpKindWord(selected != nullptr, m_viewKind);
}

bool CWorkshopGridView::CanSupplySelection() const
{
    // IsPropertiesSource is not const, hence the cast; an override should therefore leave the view
    // unchanged.
    return const_cast<CWorkshopGridView*>(this)->IsPropertiesSource();
}

std::vector<CXNode*> CWorkshopGridView::GetSelection()
{
    std::vector<CXNode*> nodes;
    GetSelectedNodes(&nodes);
    return nodes;
}

void CWorkshopGridView::AppendSelectedRowNodes(std::vector<CXNode*>* nodes, bool validate)
{
    // Nodes are added to what the vector already holds, in range order and then row order.
    // Duplicates are not filtered, so a row lying in two ranges would appear twice.
    if (nodes == nullptr)
        return;
    if (validate)
        ValidateSelection();
    for (const GridSelectionRange* range = Selection().ActiveRange(); range != nullptr; range = range->next.get()) {
        GridCellHit first;
        GridCellHit last;
        if (!Selection().GetRangeHits(range, &first, &last))
            continue;
        // The header rows of a whole-column range stand for no row.
        const int32_t top = std::max(0, std::min(first.modelRow, last.modelRow));
        const int32_t bottom = std::max(first.modelRow, last.modelRow);
        for (int32_t row = top; row <= bottom; ++row) {
            // Rows without a node are skipped, so the result can be shorter than the selection.
            if (CXNode* node = GetRowNode(0, row))
                nodes->push_back(node);
        }
    }
}

bool CWorkshopGridView::AddSelectedNodeMenuItems(std::vector<MenuItem>* items)
{
    CXNode* node = GetSelectedNode();
    // Without a list to fill, the answer still tells whether a node is selected.
    if (node == nullptr || items == nullptr)
        return node != nullptr;
    bool sequencerEntry = false;
    {
        // The node may have gone with a model thread's change since it was selected.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CWorkshopGridView::AddSelectedNodeMenuItems");
        // The check and every use of the node inside this block share one hold of the lock, so the
        // node cannot vanish between them.
        if (IsNodeAlive(node) == nullptr)
            return false;
        const GridSelectionRange* first = Selection().ActiveRange();
        // An empty selection counts as single too; only a second range makes it multiple, however
        // many rows the first one spans.
        const bool single = first == nullptr || first->next == nullptr;
        GridGetNodeMenuItems(node, single, *items, 0);
        // Kept in a flag so that UpdateOtherViews runs after the global lock is released.
        sequencerEntry = node->GetSubFamily() == WorkshopGridRules::kColourSequencerSubFamily;
    }
    if (sequencerEntry)
        UpdateOtherViews(node, false);
    return true;
}

bool CWorkshopGridView::RequireAccessLevel(int32_t level, int32_t flag, int32_t mode)
{
    const std::optional<bool> answer = GridRequireAccessLevel(level, flag, mode);
    // No answer is different from a refusal: it is reported as an assertion, and access is then
    // denied.
    if (!answer) {
        ReportAssert("WorkshopGridView", __LINE__);
        return false;
    }
    return *answer;
}

void CWorkshopGridView::OnRightButtonUp(const QPoint& point)
{
    std::vector<MenuItem>& items = ContextMenuItems();
    // The list outlives this call, so items of the previous menu must go before new ones are
    // appended.
    items.clear();
    GetContextMenuItems(items);
    // The position is passed together with the viewport, so it is expected in viewport
    // coordinates.
    GridTrackContextMenu(items, viewport(), point.x(), point.y());
}
