/*
 * Shows the node model as a tree whose items carry object references instead of node pointers, so
 * a node that dies leaves a reference that resolves to null. Children are made when an item is
 * expanded and deleted after it is collapsed; m_Items and m_Refs have to be kept in step with the
 * items through all of this. User actions start from the selected references, resolve them under
 * the global node lock and pass dialogs, menus and status to the frame, which may be null.
 * Display, selection and drop rules come from helper classes; this code supplies their facts and
 * carries out their answers.
 */
#include "ui/trees/XTree.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <QBrush>
#include <QColor>
#include <QFont>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "foundation/TimeState.h"
#include "devices/KeyBase.h"
#include "logic/Condition.h"
#include "model/ApplicationState.h"
#include "model/ClipboardFormats.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "settings/UserNotification.h"
#include "system/SysXRoot.h"
#include "ui/trees/TreeDisplayState.h"
#include "ui/trees/XTreePaneTarget.h"
#include "ui/trees/TreeItemFacts.h"
#include "ui/trees/TreeItemLook.h"
#include "ui/trees/TreeLookContext.h"
#include "ui/trees/TreeToolTip.h"
#include "ui/trees/TreeStatusBitmaps.h"
#include "ui/trees/TreeUploadMark.h"
#include "system/XDomain.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/DragAndDropHelper.h"
#include "ui/trees/MyDropTarget.h"
#include "ui/trees/XTreeCommands.h"
#include "ui/trees/XTreeContextMenu.h"
#include "ui/trees/XTreeDelete.h"
#include "ui/trees/XTreeEditDelegate.h"
#include "ui/trees/XTreeFrame.h"
#include "ui/trees/XTreeRename.h"
#include "ui/trees/XTreeSceneViews.h"
#include "ui/trees/XTreeSelection.h"
#include "ui/trees/XTreeShowRules.h"
#include "ui/trees/XTreeTemplates.h"
#include "ui/trees/XTreeUpdates.h"
#include "ui/kit/OverrideCursor.h"

namespace {

constexpr const char* kModule = "XTree";
constexpr uint32_t kConditionFamily = 9;

// A cursor for the length of a scope.
// Shown: every ancestor is expanded.
bool IsShown(const QTreeWidgetItem* item)
{
    // The walk starts at the parent, so a collapsed item still counts as shown itself and a
    // top-level item is shown in any case.
    for (const QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) {
        if (!up->isExpanded())
            return false;
    }
    return true;
}

bool Contains(const QTreeWidgetItem* top, const QTreeWidgetItem* item)
{
    // Starts at the item itself, so top contains top; a null item is contained in nothing.
    for (const QTreeWidgetItem* up = item; up != nullptr; up = up->parent()) {
        if (up == top)
            return true;
    }
    return false;
}

// Nodes that differ from their partner or exist in one tree only stay
// collapsed when the comparison is opened by kind.
bool CollapsesByKind(uint32_t matchState)
{
    switch (matchState) {
    case 2:
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

} // namespace

CXTree::CXTree(QWidget* parent) : QTreeWidget(parent), m_pUpdates(std::make_unique<CXTreeUpdates>(*this))
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIndentation(CTreeDisplayState::IsWideIndent() ? kWideIndentation : kIndentation);
    // F2 goes through the rename command; a click on the current item arms the edit.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setItemDelegate(new CXTreeEditDelegate(*this));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CXTree::OnItemSelectionChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &CXTree::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CXTree::OnItemCollapsed);
    // Drags start from the view; drops are answered by the tree, not the model.
    m_pDropTarget = std::make_unique<CMyDropTarget>(*this, this);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

CXTree::~CXTree()
{
    // The items go with the widget; nobody is told of it.
    blockSignals(true);
    // With the flag down, a LabelEditClosed that comes late returns at once and does not call the
    // frame.
    m_bEditing = false;
    // No notification may reach a tree that is going.
    m_pUpdates.reset();
}

// Empties the tree completely before it looks at the new node, so a null or dead node leaves an
// empty tree without a root. Otherwise the root's item is inserted and made the only selected one.
void CXTree::SetRootNode(CXNode* node)
{
    m_RememberedRef = 0;
    {
        // Clearing the widget would otherwise report selection changes while m_Items still points
        // at deleted items.
        const QSignalBlocker blocker(this);
        clear();
    }
    m_Items.clear();
    m_Refs.Clear();
    m_RootRef = 0;
    m_pUpdates->StopWatching();
    if (node == nullptr)
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::SetRootNode");
    if (IsNodeAlive(node) == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    QTreeWidgetItem* item = InsertNodeItem(node, nullptr, kAppend);
    if (item == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Stored before setCurrentItem, whose selection signal runs the handlers of this tree at once.
    m_RootRef = GetItemRef(item);
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
}

void CXTree::SetRootNodeIfChanged(CXNode* node)
{
    // SetRootNode takes the same lock again inside this hold, so the lock has to admit its own
    // thread a second time. Holding it here keeps the root from changing between the comparison
    // and the rebuild.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::SetRootNodeIfChanged");
    const CXNode* root = ResolveRef(m_RootRef);
    // A root that has died resolves to null and never counts as unchanged, so the tree is built
    // anew even when node is null.
    if (root != nullptr && root == node)
        return;
    SetRootNode(node);
}

// Makes at most one item per node. When the node has one already, that item comes back where it
// stands, and parent and index are ignored. The caller keeps the node alive for the whole call.
QTreeWidgetItem* CXTree::InsertNodeItem(CXNode* node, QTreeWidgetItem* parent, int index)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    if (QTreeWidgetItem* existing = FindNodeItem(node))
        return existing;
    const uint32_t ref = m_Refs.RefFor(node);
    auto* item = new QTreeWidgetItem();
    item->setData(0, Qt::UserRole, QVariant::fromValue<uint32_t>(ref));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
    // With 3 children, -1 and 7 both append at 3, while 1 inserts in front of the second child.
    const int at = index < 0 || index > count ? count : index;
    if (parent != nullptr)
        parent->insertChild(at, item);
    else
        insertTopLevelItem(at, item);
    // Entered before UpdateNodeItem runs, because that has to find the item again from its node.
    m_Items[ref] = item;
    // Its changes, and those of the children it gets, reach the tree.
    m_pUpdates->Watch(node);
    // The button appears although no child item exists yet; the children are made on expansion. A
    // node with versions gets it even without the Parent flag.
    ApplyExpandButton(item, (node->HasFlag(CXNode::Parent) && ShowsExpandButton(node)) || node->HasVersions());
    UpdateNodeItem(node);
    return item;
}

// Adds one level only, in the order the show rules return. Children that already have an item are
// left in place by InsertNodeItem, so calling this twice makes no doubles.
void CXTree::InsertChildNodes(CXNode* node, QTreeWidgetItem* item)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (item == nullptr)
        item = FindNodeItem(node);
    // A node without an item in this tree has nowhere to put its children.
    if (item == nullptr)
        return;
    const COverrideCursor cursor(Qt::BusyCursor);
    const std::vector<CXNode*> children = CXTreeShowRules::ChildrenToShow(
        node, CXTreeShowRules::CurrentMode(), [this](const CXNode& child) { return IsShownInTree(child); });
    for (CXNode* child : children)
        InsertNodeItem(child, item, kAppend);
}

// Brings label, look, tooltip and expand button up to date with the node. Nodes that are null or
// have no item here are ignored, so callers need not check whether the tree shows them.
void CXTree::UpdateNodeItem(CXNode* node)
{
    if (node == nullptr)
        return;
    QTreeWidgetItem* item = FindNodeItem(node);
    if (item == nullptr)
        return;
    DressItem(*item, *node);
    if (node->HasFlag(CXNode::Parent)) {
        // Failing the show rule does not by itself take the button away: RemoveParentStatus does
        // so only if the node also has no usable child left.
        if (ShowsExpandButton(node))
            ApplyExpandButton(item, true);
        else
            RemoveParentStatus(item);
    }
}

namespace {

// For example 0x000080FF gives red 255, green 128 and blue 0; the top byte is ignored.
QColor FromColourWord(uint32_t colour)
{
    // Colour words keep red in the low byte.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

TreeLookContext CurrentLook(const IXTreeFrame* frame)
{
    // Asks for the keys held at this moment, since a redraw may come from a notification and not
    // from a key event.
    const Qt::KeyboardModifiers keys = QApplication::queryKeyboardModifiers();
    // The tooltip names the upload comparison while the trees show it.
    return TreeLookContext::Current((keys & Qt::ShiftModifier) != 0, frame != nullptr && frame->IsSpaceHeld(),
                                    CTreeDisplayState::GetBlinkPhase(), CTreeDisplayState::IsWideIndent());
}

// The node's answers with what the look takes from elsewhere in the model.
TreeItemFacts ItemFacts(const CXNode& node, const TreeLookContext& look)
{
    // The node's own answers come first, because the additions below depend on the family, the
    // child count and the root flag read here.
    TreeItemFacts facts = TreeItemFacts::FromNode(node);
    // The root's label sets its routers against those the profile remembers of its workgroup.
    if (facts.isSystemRoot)
        facts.rememberedRouterCount = static_cast<const CSysXRoot&>(node).GetWorkgroupProfileEntry();
    // A condition is evaluated only when its colour shows.
    if (facts.family == kConditionFamily && facts.childCount > 0 && CTreeItemLook::ShowsEmphasis(look))
        if (auto* condition = dynamic_cast<CCondition*>(const_cast<CXNode*>(&node)))
            facts.conditionMet = condition->IsLogicMet(MyTimeNow(false, true), 0, false) == 1;
    return facts;
}

} // namespace

void CXTree::DressItem(QTreeWidgetItem& item, const CXNode& node)
{
    // One reading of the node gives the label, the emphasis and the tooltip.
    const TreeLookContext look = CurrentLook(m_pFrame);
    const TreeItemFacts facts = ItemFacts(node, look);
    // Label and emphasis come from the same facts and look as the tooltip below, so the three
    // cannot contradict each other within one update.
    const CTreeItemLook::Dress dress = CTreeItemLook::DressItem(facts, look);
    item.setText(0, QString::fromStdString(dress.label));
    // When the result names no emphasis, the item keeps the font and colours it has.
    if (dress.emphasis) {
        QFont font = item.font(0);
        font.setBold(dress.emphasis->bold);
        item.setFont(0, font);
        item.setForeground(0, QBrush(FromColourWord(dress.emphasis->textColour)));
        item.setBackground(0, QBrush(FromColourWord(dress.emphasis->backColour)));
    }
    item.setToolTip(0, QString::fromStdString(CTreeToolTip::BuildToolTipText(facts, look)));
    // The frame is told on each dressing that asks for it, so the same node can be passed to it
    // more than once.
    if (dress.joinsBlinkingList && m_pFrame != nullptr)
        m_pFrame->AddBlinkingNode(&node);
    // Conditions stay in name order under their container.
    if (dress.sortsSiblings)
        if (QTreeWidgetItem* parent = item.parent())
            parent->sortChildren(0, Qt::AscendingOrder);
}

bool CXTree::IsShownInTree(const CXNode& node) const
{
    return CXTreeShowRules::IsShownInTree(&node);
}

bool CXTree::ShowsExpandButton(const CXNode* node) const
{
    return CXTreeShowRules::ShowsExpandButton(node, CXTreeShowRules::CurrentMode());
}

uint32_t CXTree::GetViewType() const
{
    ReportAssert(kModule, __LINE__);
    return 0;
}

QTreeWidgetItem* CXTree::FindItemOfRef(uint32_t ref) const
{
    const auto found = m_Items.find(ref);
    return found != m_Items.end() ? found->second : nullptr;
}

uint32_t CXTree::GetItemRef(const QTreeWidgetItem* item) const
{
    // 0 stands for no item here and in every place that takes a reference.
    return item != nullptr ? item->data(0, Qt::UserRole).toUInt() : 0;
}

// Takes a whole subtree out of the lookups, children first. It has to run while the items still
// exist, because the references are read from them. The root and the remembered selection are
// cleared if they lie in the subtree.
void CXTree::ForgetItemTree(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        ForgetItemTree(item->child(i));
    const uint32_t ref = GetItemRef(item);
    m_Items.erase(ref);
    m_Refs.Forget(ref);
    if (ref == m_RootRef)
        m_RootRef = 0;
    if (ref == m_RememberedRef)
        m_RememberedRef = 0;
}

void CXTree::DeleteNodeItem(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    // Worked out before anything is removed: afterwards neither the current item nor the selected
    // ones can be traced up to this item.
    bool selectionTouched = Contains(item, currentItem());
    // Stops at the first selected item found inside the subtree; one is enough to call for a new
    // look at the selection.
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it != nullptr && !selectionTouched; ++it)
        selectionTouched = Contains(item, *it);
    // Comes before the delete, which destroys the child items along with this one.
    ForgetItemTree(item);
    {
        // The selection is looked at again once the item is gone, not while
        // the view takes it out.
        const QSignalBlocker blocker(this);
        delete item;
    }
    // Queued, so it runs after the caller has finished, perhaps with many more items removed. With
    // this tree as its context, the call is dropped if the tree is destroyed first.
    if (selectionTouched)
        QMetaObject::invokeMethod(this, [this] { OnItemSelectionChanged(); }, Qt::QueuedConnection);
}

bool CXTree::RemoveItemOfRef(uint32_t ref)
{
    QTreeWidgetItem* item = FindItemOfRef(ref);
    if (item == nullptr)
        return false;
    DeleteNodeItem(item);
    // True tells that an item was there; a reference the tree does not know answers false and
    // changes nothing.
    return true;
}

void CXTree::DeleteChildItems(QTreeWidgetItem* item)
{
    if (item == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (item->childCount() == 0)
        return;
    const COverrideCursor cursor(Qt::BusyCursor);
    // Works from the last child to the first and reads the count anew each time, because every
    // deletion shortens the list.
    while (item->childCount() > 0)
        DeleteNodeItem(item->child(item->childCount() - 1));
}

void CXTree::ApplyExpandButton(QTreeWidgetItem* item, bool on)
{
    // Off does not hide the button from an item that still has children; it only stops showing one
    // for an empty item. To lose the button, the children have to go first.
    item->setChildIndicatorPolicy(on ? QTreeWidgetItem::ShowIndicator
                                     : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CXTree::SetItemHasChildren(QTreeWidgetItem* item, bool on)
{
    if (item == nullptr)
        return;
    // Already in the wanted state, so an expanded item keeps its children and no work is done.
    if (ItemHasChildren(item) == on)
        return;
    // Switching off deletes the children before the policy changes, otherwise the button would
    // stay because of them.
    if (!on)
        DeleteChildItems(item);
    ApplyExpandButton(item, on);
}

bool CXTree::ItemHasChildren(const QTreeWidgetItem* item) const
{
    // An item counts as having children as soon as it shows the button, even if no child item has
    // been made yet.
    return item != nullptr &&
           (item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || item->childCount() > 0);
}

bool CXTree::IsItemExpanded(const QTreeWidgetItem* item) const
{
    // Null, which is what a top-level item has for a parent, answers true: nothing above such an
    // item can be collapsed.
    return item == nullptr || item->isExpanded();
}

void CXTree::RemoveParentStatus(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::RemoveParentStatus");
    const CXNode* node = GetItemNode(item);
    // Acts only on a live parent node with no usable child left; in all other cases button and
    // children stay.
    if (node == nullptr || !node->HasFlag(CXNode::Parent) || node->GetUsableChildCount() != 0)
        return;
    // Collapsing queues a deletion of the children through OnItemCollapsed. SetItemHasChildren
    // deletes them right away, so the queued call later finds none and does nothing.
    if (item->isExpanded())
        item->setExpanded(false);
    SetItemHasChildren(item, false);
}

void CXTree::UpdateParentStatus(QTreeWidgetItem* item)
{
    // Held once around the whole recursion, so all levels are judged against the same state of the
    // model.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::UpdateParentStatus");
    UpdateParentStatusLocked(item);
}

// Sets the button from the node's Parent flag and goes down through expanded items only. The
// caller holds the global lock.
void CXTree::UpdateParentStatusLocked(QTreeWidgetItem* item)
{
    // Also catches a child whose item was removed after its reference was collected below.
    if (item == nullptr)
        return;
    const CXNode* node = GetItemNode(item);
    if (node == nullptr)
        return;
    SetItemHasChildren(item, node->HasFlag(CXNode::Parent));
    // A collapsed item's children are not looked at, since expanding it builds them anew.
    if (!item->isExpanded())
        return;
    // References are copied first, because the recursive calls may delete items and would upset a
    // walk by index.
    std::vector<uint32_t> children;
    for (int i = 0; i < item->childCount(); ++i)
        children.push_back(GetItemRef(item->child(i)));
    for (uint32_t ref : children)
        UpdateParentStatusLocked(FindItemOfRef(ref));
}

std::vector<uint32_t> CXTree::GetShownRefs() const
{
    std::vector<uint32_t> refs;
    // The iterator takes a non-const widget, hence the cast; the walk itself changes nothing.
    for (QTreeWidgetItemIterator it(const_cast<CXTree*>(this)); *it != nullptr; ++it) {
        if (IsShown(*it))
            refs.push_back(GetItemRef(*it));
    }
    return refs;
}

void CXTree::RefreshVisibleItems()
{
    RedressShownItems();
}

void CXTree::RedressShownItems()
{
    // A snapshot taken before any update: refreshing one item can remove others, which would break
    // a running iterator.
    const std::vector<uint32_t> refs = GetShownRefs();
    {
        // Held over the whole loop, so a node that has been resolved stays valid while its item is
        // dressed.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::RefreshVisibleItems");
        for (uint32_t ref : refs) {
            // An earlier refresh may have dropped the item with its parent's children.
            if (FindItemOfRef(ref) == nullptr)
                continue;
            CXNode* node = ResolveRef(ref);
            if (node == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            UpdateNodeItem(node);
        }
    }
    viewport()->update();
}

void CXTree::OnUserModeChanged()
{
    RefreshVisibleItems();
}

void CXTree::ExpandNode(CXNode* node, uint32_t depth)
{
    ExpandNodeTo(node, depth, false);
}

void CXTree::ExpandNodeByKind(CXNode* node, uint32_t depth)
{
    ExpandNodeTo(node, depth, true);
}

// Expands a node's item and goes down with one less each time. With depth 2 the node and its
// children open and the grandchildren are collapsed and emptied; with depth 0 the node itself is
// collapsed. Nodes without an item here are skipped.
void CXTree::ExpandNodeTo(CXNode* node, uint32_t depth, bool byKind)
{
    if (node == nullptr)
        return;
    QTreeWidgetItem* item = FindNodeItem(node);
    if (item == nullptr)
        return;
    // Only the low 16 bits count, so 0x10000 is treated like 0. By kind, the match states listed
    // in CollapsesByKind close the item at whatever depth is left.
    if ((depth & 0xFFFF) == 0 || (byKind && CollapsesByKind(node->GetMatchState()))) {
        item->setExpanded(false);
        DeleteChildItems(item);
        return;
    }
    // An item expanded already keeps its children; a collapsed one is filled.
    item->setExpanded(true);
    // A node without the Parent flag can still have its item opened, but there are no child nodes
    // to go down into.
    if (!node->HasFlag(CXNode::Parent))
        return;
    auto* parent = dynamic_cast<CXParent*>(node);
    std::vector<CXNode*> children;
    {
        // This is the node's own lock, not the global one, and it covers just the copying of the
        // child list.
        CCSLockGuard guard(node->GetLock(), "CXTree::ExpandNode");
        if (parent == nullptr || parent->GetChildList() == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        // Fills a local copy, so the recursion below does not read the node's list after the lock
        // is released.
        parent->GetShownChildren(children);
    }
    // Not under the node's lock: each child takes its own.
    for (CXNode* child : children)
        if (child != nullptr && FindNodeItem(child) != nullptr)
            ExpandNodeTo(child, depth - 1, byKind);
}

// Makes the node visible, building missing items from the top down: it climbs to the first
// ancestor that has an item, then expands level by level on the way back. With select the node is
// selected, alone if clear is set and added to the selection otherwise.
bool CXTree::ShowNode(CXNode* node, bool select, bool clear)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const auto selectItem = [this, clear](QTreeWidgetItem* item) {
        setCurrentItem(item, 0, clear ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
    };
    // An item that exists settles it; this also ends the climb through the ancestors.
    if (QTreeWidgetItem* item = FindNodeItem(node)) {
        scrollToItem(item);
        if (select)
            selectItem(item);
        return true;
    }
    CXNode* parent = node->GetParent();
    // Ancestors are shown without being selected, so just the node asked for can change the
    // selection. A node without a parent and without an item is not in this tree.
    if (parent == nullptr || !ShowNode(parent, false, false))
        return false;
    QTreeWidgetItem* parentItem = FindNodeItem(parent);
    if (parentItem == nullptr)
        return false;
    // Without the button a childless item may have nothing to expand, so it is switched on first.
    SetItemHasChildren(parentItem, true);
    // An expanded parent without the node's item does not show the node.
    if (parentItem->isExpanded())
        return false;
    // Runs OnItemExpanded before it returns, and that inserts the children, the wanted item among
    // them if the show rules let it in.
    parentItem->setExpanded(true);
    if (!parentItem->isExpanded())
        return false;
    if (!select)
        return true;
    QTreeWidgetItem* item = FindNodeItem(node);
    // The parent is open but the show rules gave the node no item; the answer is still true and
    // the selection is left as it was.
    if (item == nullptr)
        return true;
    scrollToItem(item);
    selectItem(item);
    return true;
}

std::vector<uint32_t> CXTree::GetSelectedRefs() const
{
    std::vector<uint32_t> refs;
    // The iterator walks in visible order.
    for (QTreeWidgetItemIterator it(const_cast<CXTree*>(this), QTreeWidgetItemIterator::Selected); *it != nullptr;
         ++it) {
        // Selected items under a collapsed ancestor are left out, so commands act only on what the
        // user can see selected.
        if (IsShown(*it))
            refs.push_back(GetItemRef(*it));
    }
    return refs;
}

size_t CXTree::GetSelectedCount() const
{
    return GetSelectedRefs().size();
}

std::vector<uint32_t> CXTree::GetSelectedNodes() const
{
    // Unlike GetSelectedRefs this also offers the reference remembered from the last single
    // selection, so the result need not match what is selected on screen.
    return CXTreeSelection::SelectedOrRemembered(GetSelectedRefs(), m_RememberedRef);
}

CXNode* CXTree::GetFirstSelectedNode() const
{
    const std::vector<uint32_t> refs = GetSelectedRefs();
    if (refs.empty())
        return nullptr;
    // The lock ends with this method. A caller that goes on to use the node has to hold the global
    // lock around the call and the use.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::GetFirstSelectedNode");
    return ResolveRef(refs.front());
}

std::vector<CXNode*> CXTree::GetSelection()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::GetSelection");
    std::vector<CXNode*> nodes;
    // References whose node has died are dropped, so the result can be shorter than the selection
    // and may be empty.
    for (uint32_t ref : GetSelectedNodes())
        if (CXNode* node = ResolveRef(ref))
            nodes.push_back(node);
    return nodes;
}

CXNode* CXTree::GetSingleSelectedNode() const
{
    // Two selected nodes give null, just as none does, so callers can treat null as no single
    // target.
    return GetSelectedCount() == 1 ? GetFirstSelectedNode() : nullptr;
}

bool CXTree::OnHasSelection() const
{
    const std::vector<uint32_t> refs = GetSelectedRefs();
    return !refs.empty() && refs.front() != 0;
}

IPaneCommandTarget& CXTree::PaneTarget()
{
    // Made on first use and owned by the tree; the reference stays good as long as the tree lives.
    if (!m_pPaneTarget)
        m_pPaneTarget = std::make_unique<CXTreePaneTarget>(*this);
    return *m_pPaneTarget;
}

bool CXTree::OnSelectTreeItem(CXNode* node)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnSelectTreeItem");
    // Checked under the lock before the pointer is used, since the caller may pass a node that has
    // been deleted.
    if (IsNodeAlive(node) == nullptr)
        return false;
    return ShowNode(node, true, true);
}

void CXTree::OnItemSelectionChanged()
{
    // A tree without a current item, such as an emptied one, passes no change on.
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr)
        return;
    if (CXTreeSelection::PassOn(GetItemRef(item), GetSelectedCount()))
        OnSelectionChanged();
}

// Tells the frame where the selection is now and remembers a single live node for later commands.
// The frame's selection calls are made before this method takes the global lock; the palette
// update needs the node and therefore runs under it.
void CXTree::OnSelectionChanged()
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    if (m_pFrame != nullptr) {
        m_pFrame->SetSelectionSourceWnd(this, true);
        if (selected.size() == 1)
            m_pFrame->ShowHistoryOfActiveSelection();
    }
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnSelectionChanged");
    CXNode* single = ResolveRef(CXTreeSelection::SingleRef(selected));
    // Set to 0 for no selection, several nodes or a node that has died, so a stale reference does
    // not survive the next change.
    m_RememberedRef = single != nullptr ? selected.front() : 0;
    if (single != nullptr && m_pFrame != nullptr)
        m_pFrame->UpdatePaletteForNode(single);
}

// Fills the item with current children each time it opens, whether the user or setExpanded opened
// it. ExpandNodeTo and ShowNode rely on this having run by the time setExpanded returns.
void CXTree::OnItemExpanded(QTreeWidgetItem* item)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnItemexpanding");
    CXNode* node = GetItemNode(item);
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_ExpandDepth = 0;
        return;
    }
    m_ExpandDepth = node->GetLevel();
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    // Holding Ctrl has the node cache its children before they are listed below; Shift is passed
    // on as the first argument.
    if (keys.testFlag(Qt::ControlModifier))
        node->CacheAllChildren(keys.testFlag(Qt::ShiftModifier), true);
    // Children a quick collapse left for deletion are replaced by current ones.
    DeleteChildItems(item);
    // Comes after the old items are deleted: InsertNodeItem returns an existing item as it stands,
    // so leftovers would otherwise keep their old places.
    InsertChildNodes(node, item);
}

void CXTree::OnItemCollapsed(QTreeWidgetItem* item)
{
    {
        // Held only for reading the level; the deletion further down is queued and runs outside
        // this hold.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnItemexpanding");
        const CXNode* node = GetItemNode(item);
        if (node == nullptr)
            ReportAssert(kModule, __LINE__);
        m_ExpandDepth = node != nullptr ? node->GetLevel() : 0;
    }
    // The children go once the view has finished collapsing; an item expanded
    // again meanwhile keeps its new children.
    const uint32_t ref = GetItemRef(item);
    // Carries the reference and not the item pointer, because the item may be deleted before the
    // queued call runs. A reference that is gone by then finds no item, and nothing happens.
    QMetaObject::invokeMethod(
        this,
        [this, ref] {
            QTreeWidgetItem* collapsed = FindItemOfRef(ref);
            if (collapsed != nullptr && !collapsed->isExpanded())
                DeleteChildItems(collapsed);
        },
        Qt::QueuedConnection);
}

// Runs a command without asking IsCommandEnabled, so every method called here checks its own
// conditions. Unknown commands are ignored.
void CXTree::OnTreeCommand(uint32_t command)
{
    switch (command) {
    case CXTreeCommands::kEditDelete:
        EditDelete();
        break;
    case CXTreeCommands::kEditRename:
        EditRename();
        break;
    case CXTreeCommands::kKeyboardContextMenu:
        ShowKeyboardContextMenu();
        break;
    case CXTreeCommands::kEditCopy:
        EditCopy();
        break;
    case CXTreeCommands::kEditPaste:
        EditPaste();
        break;
    case CXTreeTemplates::kSaveCommand:
        OnCreateTemplate();
        break;
    case CXTreeTemplates::kApplyCommand:
        CreateFromTemplate();
        break;
    default:
        break;
    }
}

void CXTree::OnCreateTemplate()
{
    const int kind = TemplateKind();
    if (kind == 0)
        return;
    // Collected before the dialog opens, so the template holds what was selected when the command
    // was given.
    const std::vector<uint32_t> refs = GetSelectedNodes();
    if (refs.empty() || m_pFrame == nullptr)
        return;
    const auto templateKind = kind == 1 ? CXTreeTemplates::Kind::Conditions : CXTreeTemplates::Kind::Device;
    std::string path;
    // Only 0 from the dialog goes on to save; any other answer ends the command with nothing
    // written.
    if (m_pFrame->ShowTemplateFileDialog(CXTreeTemplates::DialogSettings(templateKind, false), path) != 0)
        return;
    // The references are resolved during the save and not before the dialog, since a node may go
    // while the dialog is open.
    CXTreeTemplates::SaveTemplate(templateKind, refs, [this](uint32_t ref) { return ResolveRef(ref); }, path,
                                  kind == 1 ? "XTreeConditions" : "XTreeDevice");
}

void CXTree::CreateFromTemplate()
{
    const int kind = TemplateKind();
    if (kind == 0 || m_pFrame == nullptr)
        return;
    const auto templateKind = kind == 1 ? CXTreeTemplates::Kind::Conditions : CXTreeTemplates::Kind::Device;
    std::string path;
    // The file is chosen before the question, because the question's text names the chosen path.
    if (m_pFrame->ShowTemplateFileDialog(CXTreeTemplates::DialogSettings(templateKind, true), path) != 0)
        return;
    const std::string question = FillTextFormat(GetLang().GetText(CXTreeTemplates::kConfirmApplyTextId), path);
    if (GetUserDialogs().Ask(question, GetLang().GetText(CXTreeTemplates::kApplyTitleTextId), DialogIcon::Warning,
                             DB_YesNo, DA_No) != DA_Yes)
        return;
    const uint32_t applied = LoadTemplateFile(path);
    DIAG_LOG(DF_EVENTS, DL_WARNING, 0, "Created %u entries from template", static_cast<unsigned>(applied));
}

uint32_t CXTree::LoadTemplateFile(const std::string& /*path*/)
{
    return 0;
}

// Gathers the facts and leaves the decision to CXTreeCommands. It uses the visible selection, not
// the remembered node.
bool CXTree::IsCommandEnabled(uint32_t command) const
{
    CXTreeCommands::State state;
    state.liveApplicationMode = GetApplicationState().GetLiveApplicationMode();
    const std::vector<uint32_t> selected = GetSelectedRefs();
    state.selectedCount = selected.size();
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::IsCommandEnabled");
    for (uint32_t ref : selected) {
        const CXNode* node = ResolveRef(ref);
        // One deletable node is enough, so the search stops at the first; with ten selected and
        // the second deletable, two are looked at.
        if (node != nullptr && node->IsDeletable()) {
            state.anyDeletable = true;
            break;
        }
    }
    const CXNode* single = ResolveRef(CXTreeSelection::SingleRef(selected));
    // Anything but exactly one live node leaves this false.
    state.singleRenamable = single != nullptr && CXTreeRename::MayRename(*single);
    return CXTreeCommands::IsEnabled(command, state);
}

// Collects the deletable nodes, asks once for all of them and then deletes from the last reference
// to the first. Pending property edits are settled before anything is collected, and the command
// is dropped while they are being applied.
void CXTree::EditDelete()
{
    if (m_pFrame != nullptr && m_pFrame->ConfirmPropertiesChanges())
        return;
    const CXTreeDelete::Resolver resolve = [this](uint32_t ref) { return ResolveRef(ref); };
    const std::vector<uint32_t> refs = CXTreeDelete::Collect(GetSelectedRefs(), resolve);
    if (refs.empty())
        return;
    // Cleared before the question, so the node remembered so far is forgotten even if the user
    // answers No.
    m_RememberedRef = 0;
    // Asked while this method holds no lock, so other threads can go on using the model while the
    // dialog waits.
    if (!CXTreeDelete::Confirm())
        return;
    {
        const COverrideCursor cursor(Qt::WaitCursor);
        CXTreeDelete::Hooks hooks;
        // Goes by reference, so it does no harm if the item has already been removed by another
        // route.
        hooks.removeItem = [this](uint32_t ref) { RemoveItemOfRef(ref); };
        hooks.stepProgress = [this] {
            if (m_pFrame != nullptr)
                m_pFrame->StepProgress();
        };
        CXTreeDelete::DeleteFromLast(refs, resolve, hooks);
        if (m_pFrame != nullptr)
            m_pFrame->RemoveProgressFromStatusBar();
        // The design's derived data follow the deletions.
        if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()))
            root->NotifyChangesHaveBeenApplied(false);
    }
    // Returns the keyboard to the tree after the question has taken the focus.
    setFocus();
}

void CXTree::EditRename()
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    // CanStartRename answers for the number selected as well, so front() below relies on it
    // refusing an empty selection.
    if (!CXTreeRename::CanStartRename(GetApplicationState().GetLiveApplicationMode(), selected.size()))
        return;
    if (QTreeWidgetItem* item = FindItemOfRef(selected.front()))
        editItem(item, 0);
}

void CXTree::keyPressEvent(QKeyEvent* event)
{
    // Only the bare key renames; F2 with Ctrl, Shift or Alt goes on to the widget.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        EditRename();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Decides whether an edit opens and supplies its starting text. On success the accelerators stay
// off until LabelEditClosed, so the two calls have to come in pairs.
bool CXTree::BeginLabelEdit(const QModelIndex& index, std::string& original)
{
    QTreeWidgetItem* item = itemFromIndex(index);
    // Only a single selection is renamed: with several, the edit box would
    // hold the decorated label and the node would take it as its name.
    if (item == nullptr || GetSelectedCount() != 1)
        return false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnBeginlabeledit");
        const CXNode* node = GetItemNode(item);
        if (node == nullptr || !CXTreeRename::MayRename(*node))
            return false;
        // The node's plain name and not the item's text, which can carry additions. EndLabelEdit
        // compares the typed text with this copy.
        m_OriginalLabel = node->GetName();
    }
    original = m_OriginalLabel;
    m_bEditing = true;
    // Otherwise keys typed into the edit box could trigger application commands.
    if (m_pFrame != nullptr)
        m_pFrame->SetTranslateAccelerators(false);
    return true;
}

void CXTree::EndLabelEdit(const QModelIndex& index, const std::string& typed)
{
    // Checked again at the end, because the mode may have changed while the edit box was open; the
    // typed text is then dropped.
    if (GetApplicationState().GetLiveApplicationMode() == 1)
        return;
    QTreeWidgetItem* item = itemFromIndex(index);
    // The item can disappear during the edit, and an unchanged name must not cause a hardware
    // update.
    if (item == nullptr || !CXTreeRename::ShouldApply(typed, m_OriginalLabel))
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnEndlabeledit");
    CXNode* node = GetItemNode(item);
    if (node == nullptr)
        return;
    // The name is set first, because the hardware update and the item's new label both follow from
    // the node.
    node->SetNameW(typed, true);
    node->UpdateHardware(true, true);
    UpdateNodeItem(node);
}

void CXTree::LabelEditClosed()
{
    // Lets the accelerators be switched back on once per edit; a second call, or one without an
    // edit, does nothing.
    if (!m_bEditing)
        return;
    m_bEditing = false;
    if (m_pFrame != nullptr)
        m_pFrame->SetTranslateAccelerators(true);
}

// ---------------------------------------------------------------- marks

uint32_t CXTree::ChooseItemMark(QTreeWidgetItem* item, MarkChooser choose, const char* lockHint, int& x, int& y,
                                int& width, int& height) const
{
    // Finds the mark for an item and its place. x, y, width and height are written only when a
    // mark is returned, so a caller must test the result before using them.
    if (item == nullptr)
        return CTreeStatusMark::kNone;
    const QRect rect = visualItemRect(item);
    // An item that is not laid out, for instance under a collapsed parent, has no valid rectangle
    // and gets no mark.
    if (!rect.isValid())
        return CTreeStatusMark::kNone;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), lockHint);
    const CXNode* node = GetItemNode(item);
    if (node == nullptr)
        return CTreeStatusMark::kNone;
    // The chooser works on a copy of the node's facts and on the row's position, so status and
    // upload marks can share everything else here.
    const CTreeStatusMark::Painting painting = choose(TreeItemFacts::FromNode(*node), CTreeDisplayState::GetBlinkPhase(),
                                                      CTreeStatusMark::TextLeft(rect.left()), rect.top());
    if (painting.bitmap == CTreeStatusMark::kNone)
        return CTreeStatusMark::kNone;
    x = painting.place.x;
    y = painting.place.y;
    width = painting.place.width;
    height = painting.place.height;
    return painting.bitmap;
}

uint32_t CXTree::CustomDraw_GetBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width, int& height) const
{
    return ChooseItemMark(item, &CTreeStatusMark::Choose, "CXTree::CustomDraw_GetBitmapPainting", x, y, width, height);
}

uint32_t CXTree::CustomDraw_GetUploadBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                                    int& height) const
{
    return ChooseItemMark(item, &CTreeUploadMark::Choose, "CXTree::CustomDraw_GetUploadBitmapPainting", x, y, width,
                          height);
}

uint32_t CXTree::CustomDraw_GetComparisonOrStatusPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                                          int& height) const
{
    // Upload marks take the place of status marks while the comparison is shown; an item never
    // gets both from this method.
    if (IsShowingUploadComparison())
        return CustomDraw_GetUploadBitmapPainting(item, x, y, width, height);
    // The class name in the call picks this class's version, whatever a derived tree may have put
    // in its place.
    return CXTree::CustomDraw_GetBitmapPainting(item, x, y, width, height);
}

// Posts the operation to the frame only if exactly one node is selected and its matched node is
// alive; otherwise it returns silently.
void CXTree::PostUploadHint(uint32_t operation, const char* module)
{
    bool hint = false;
    {
        // Covers the test only and is released before the frame is called, which is why the answer
        // is carried out in a plain bool.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::PostUploadHint");
        const CXNode* single = GetSingleSelectedNode();
        hint = single != nullptr && IsNodeAlive(single->GetMatchedNode()) != nullptr;
    }
    if (!hint)
        return;
    if (GetFrame() == nullptr) {
        ReportAssert(module, __LINE__);
        return;
    }
    GetFrame()->PostFileOperation(operation);
}

bool CXTree::IsShowingUploadComparison()
{
    // The cheap test comes first, so the global lock is not taken while the wide indent is off.
    if (!CTreeDisplayState::IsWideIndent())
        return false;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::IsShowingUploadComparison");
    const CXNode* appRoot = IsNodeAlive(CXNode::GetAppRoot());
    // Both the application root and its matched node have to be alive; either one missing counts
    // as not matched.
    const bool matched = appRoot != nullptr && IsNodeAlive(appRoot->GetMatchedNode()) != nullptr;
    return CTreeUploadMark::IsComparing(true, matched);
}

// ---- Menus, panels, shortcuts, clipboard, drag and drop ----------------------

namespace {

constexpr uint32_t kNodeMenuFromTree = 1;
constexpr uint32_t kNodeMenuFromKeyboard = 0;
// Room around an item's icon and text, as the item view draws them.
constexpr int kLabelMargin = 6;

bool ShiftHeld()
{
    // Reads the key's state now and not at the last event Qt delivered, which matters while a drag
    // is running.
    return QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

// Describes the first selected node as plain facts and lets CXTreeContextMenu build the list from
// them. The lock is held to the end, because the callback below still uses the node pointer.
void CXTree::BuildContextMenuItems(std::vector<MenuItem>& items)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::BuildContextMenuItems");
    CXNode* node = GetFirstSelectedNode();
    CXTreeContextMenu::Facts facts;
    facts.fileTree = m_bFileTree;
    facts.userMode = GetApplicationState().GetUserMode();
    facts.hasNode = node != nullptr;
    facts.single = GetSelectedCount() == 1;
    // Without a selected node these facts keep their defaults, and hasNode tells the builder so.
    if (node != nullptr) {
        facts.liveRouterOrRoot = node->IsRouterOrRoot() && node->IsLive();
        facts.supportsHistory = node->SupportsHistory();
        const CXNode* parent = node->GetParent();
        // Something can be inserted either below the node or beside it, the latter when its parent
        // belongs to a design.
        facts.insertable = node->CanInsertChildren() || (parent != nullptr && parent->HasFlag(CXNode::Design));
    }
    CXTreeContextMenu::BuildContextMenuItems(facts, items, [&](std::vector<MenuItem>& list) {
        if (m_pFrame != nullptr)
            m_pFrame->GetNodeMenuItems(node, facts.single, list, kNodeMenuFromTree);
    });
}

void CXTree::ShowKeyboardContextMenu()
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    if (selected.empty() || m_pFrame == nullptr)
        return;
    QTreeWidgetItem* item = FindItemOfRef(selected.front());
    if (item == nullptr)
        return;
    // There is no mouse position to go by, so the menu opens at the middle of the first selected
    // row.
    const QPoint centre = visualItemRect(item).center();
    std::vector<MenuItem>& items = ContextMenuItems();
    // The list is shared by all menus, so entries of the last one have to go first.
    items.clear();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::ShowKeyboardContextMenu");
        CXNode* node = ResolveRef(selected.front());
        if (node == nullptr)
            return;
        m_pFrame->GetNodeMenuItems(node, selected.size() == 1, items, kNodeMenuFromKeyboard);
    }
    // Called after the lock is released, so an open menu does not block the model.
    m_pFrame->TrackContextMenu(this, centre.x(), centre.y());
}

bool CXTree::GetEditMenuItems(std::vector<MenuItem>& items)
{
    // Cleared before any test, so a false answer comes with an empty list.
    items.clear();
    if (m_bFileTree)
        return false;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::GetEditMenuItems");
    CXNode* node = GetFirstSelectedNode();
    if (node == nullptr)
        return false;
    if (m_pFrame != nullptr)
        m_pFrame->GetNodeMenuItems(node, GetSelectedCount() == 1, items, kNodeMenuFromTree);
    return true;
}

// True means that the double click has been used and must not go on to the widget. The caller
// holds the global lock while the node is used.
bool CXTree::OpenDevicePanel(CXNode* node)
{
    if (node == nullptr || m_pFrame == nullptr)
        return false;
    switch (CXTreeCommands::DevicePanelFor(node->GetSubFamily(), node->IsLoadDevice(), node->IsControlDevice(),
                                           GetApplicationState().GetUserMode())) {
    case CXTreeCommands::PanelAction::ReleaseKey:
        // A press of the key as its device would see it: the key's own release
        // hands it to the device's model. The double click is used either way.
        if (auto* key = dynamic_cast<CKeyBase*>(node))
            key->KeyUp(0, 0, 0);
        else
            DIAG_LOG(DF_UI, DL_WARNING, 0, "CXTree::OpenDevicePanel: node %s is no key", node->GetName(0).c_str());
        return true;
    case CXTreeCommands::PanelAction::OpenPanel:
        return m_pFrame->OpenDevicePanel(node);
    case CXTreeCommands::PanelAction::None:
        break;
    }
    return false;
}

// True means that the key is consumed, not that an operation was posted: a known shortcut is
// swallowed in application mode 1, without a frame, and when the frame refuses the command.
bool CXTree::HandleFileShortcut(char32_t character)
{
    const uint32_t operation = CXTreeCommands::FileOperationFor(character);
    if (operation == 0)
        return false;
    // A live system in application mode 1 takes no file operations from the keys.
    if (GetApplicationState().GetLiveApplicationMode() == 1)
        return true;
    if (m_pFrame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return true;
    }
    if (m_pFrame->CanExecuteFileCommand(operation))
        m_pFrame->PostFileOperation(operation);
    return true;
}

bool CXTree::ShowNodeInSceneViews(CXNode* node)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::ShowNodeInSceneViews");
    if (IsNodeAlive(node) == nullptr)
        return false;
    // The facts are classified first, so a refused node does not end an edit in the views.
    const CXTreeSceneViews::Subject subject = CXTreeSceneViews::SubjectFor(CXTreeSceneViews::FactsOf(*node));
    if (subject == CXTreeSceneViews::Subject::Refused)
        return false;
    if (m_pFrame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // An edit running in the views has to end first; if it cannot, the views keep what they show.
    if (!m_pFrame->EndViewEditing(true))
        return false;
    // For some nodes the rules ask for the local node, and the views then show that instead of the
    // one selected.
    m_pFrame->ShowNodeInSceneViews(subject == CXTreeSceneViews::Subject::TheLocalNode ? &GetLocalNode() : node);
    return true;
}

// Looks for a direct child of the first selected node whose name equals the text exactly, case
// included, and answers 1 if there is one. With equal names the first in the shown order wins.
uint32_t CXTree::FindChildByName(const std::string& text)
{
    CXNode* found = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::FindChildByName");
        CXNode* node = GetFirstSelectedNode();
        if (node == nullptr || !node->HasFlag(CXNode::Parent))
            return 0;
        auto* parent = dynamic_cast<CXParent*>(node);
        std::vector<CXNode*> children;
        {
            // The node's lock is taken inside the global one; code that needs both has to keep
            // this order to avoid a deadlock.
            CCSLockGuard nodeGuard(node->GetLock(), "CXTree::FindChildByName");
            if (parent == nullptr || parent->GetChildList() == nullptr) {
                ReportAssert(kModule, __LINE__);
                return 0;
            }
            parent->GetShownChildren(children);
        }
        for (CXNode* child : children) {
            if (child != nullptr && child->GetName() == text) {
                found = child;
                break;
            }
        }
        if (found == nullptr)
            return 0;
        // Only makes the child visible; the selection is changed further down.
        ShowNode(found, false, false);
    }
    if (QTreeWidgetItem* item = FindNodeItem(found))
        setCurrentItem(item, 0, QItemSelectionModel::Select);
    return 1;
}

// Puts references on the clipboard and no copies of the nodes, so a paste works with the nodes as
// they are by then.
void CXTree::EditCopy()
{
    const std::vector<uint32_t> refs = GetSelectedNodes();
    if (refs.empty())
        return;
    CClipboardDataWrapper::Get().AttachObjectRefList(refs, CClipboardDataWrapper::SourceIdOf(this));
}

void CXTree::EditPaste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr)
        return;
    const QString refsFormat = QString::fromLatin1(ObjectRefsFormat);
    const std::vector<uint32_t> selected = GetSelectedNodes();
    // One node takes object references or, failing these, a product entry. When the data holds
    // both formats, the references win.
    if (selected.size() == 1) {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::EditPaste");
        const std::vector<uint32_t> items = GetSelectedRefs();
        // The selection above may consist of the remembered node alone; the paste needs an item
        // that is visibly selected and whose node is alive.
        if (items.empty() || ResolveRef(items.front()) == nullptr)
            return;
        if (data->hasFormat(refsFormat))
            PasteObjectRefs(data, items.front(), true);
        else if (data->hasFormat(QString::fromLatin1(ProductIdFormat)))
            CDragAndDropHelper::DropProductLineItemOntoObjectRef(data, items.front(), this, ShiftHeld());
        return;
    }
    // Two or more go on from here; an empty selection pastes nowhere.
    if (selected.size() < 2)
        return;
    std::vector<uint32_t> clipboardRefs;
    // Pasting onto several nodes takes object references only, and at least one of them.
    if (!ClipboardMatchesSelection(data, selected, clipboardRefs) || !data->hasFormat(refsFormat) ||
        clipboardRefs.empty())
        return;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::EditPaste");
        // A copied node gone meanwhile still goes to the rules, which skip it.
        const CXNode* copied = ObjectRefs::Resolve(clipboardRefs.front());
        // Only the first copied node is examined: a live one that is neither a load nor a control
        // device ends the paste before any target is touched.
        if (copied != nullptr && !copied->IsLoadDevice() && !copied->IsControlDevice())
            return;
    }
    // Each target is pasted by itself, in selection order, after the lock of the check has been
    // released.
    for (uint32_t ref : selected)
        PasteObjectRefs(data, ref, true);
}

void CXTree::DoBeginDrag(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    const std::vector<uint32_t> refs = GetSelectedNodes();
    if (refs.empty())
        return;
    std::unique_ptr<QMimeData> data =
        CClipboardDataWrapper::Get().AttachObjectRefList(refs, CClipboardDataWrapper::SourceIdOf(this));
    if (data == nullptr)
        return;
    setFocus(Qt::OtherFocusReason);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, hence release(); keeping the pointer as well would
    // delete it twice.
    drag->setMimeData(data.release());
    const QRect rect = visualItemRect(item);
    drag->setPixmap(viewport()->grab(rect));
    // Keeps the picture under the cursor where it was grabbed: with the cursor at (50, 110) and
    // the row starting at (20, 100), the hot spot is (30, 10).
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - rect.topLeft());
    // Waits until the drag has ended. Move is the default action when no key asks for another one.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
}

uint32_t CXTree::OnDragEnter(const QMimeData* /*data*/, uint32_t /*keyState*/, const QPoint& /*point*/)
{
    // Entering promises nothing; the effect is decided by OnDragOver once there is a position to
    // judge.
    return CMyDropTarget::kEffectNone;
}

// Gives the effect a drop would have at this point and marks the row under the cursor. It runs on
// every move, so it only asks the rules and changes no node.
uint32_t CXTree::OnDragOver(const QMimeData* data, uint32_t keyState, const QPoint& point)
{
    if (GetApplicationState().GetLiveApplicationMode() == 1 || data == nullptr)
        return CMyDropTarget::kEffectNone;
    QTreeWidgetItem* item = itemAt(point);
    if (item == nullptr)
        return CMyDropTarget::kEffectNone;
    const uint32_t target = GetItemRef(item);
    SetDropHighlight(target);
    {
        // Covers only the test that the target is alive; the rules are asked after it is released.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnDragOver");
        if (ResolveRef(target) == nullptr)
            return CMyDropTarget::kEffectNone;
    }
    const bool shift = (keyState & CMyDropTarget::kKeyShift) != 0;
    // The same call as in OnDrop, with false where the drop passes true, so that the preview and
    // the drop follow the same rules.
    if (data->hasFormat(QString::fromLatin1(ObjectRefsFormat)))
        return DropObjectRefs(data, target, false, shift);
    if (data->hasFormat(QString::fromLatin1(ProductIdFormat)))
        return CDragAndDropHelper::CanDropProductLineItemOntoObjectRef(data, target);
    return CMyDropTarget::kEffectNone;
}

uint32_t CXTree::OnDrop(const QMimeData* data, uint32_t /*dropEffect*/, const QPoint& /*point*/)
{
    const COverrideCursor cursor(Qt::WaitCursor);
    if (GetApplicationState().GetLiveApplicationMode() == 1 || m_DropHighlightRef == 0)
        return 0;
    // Copied before the highlight is cleared, because that sets the member to 0. The drop goes to
    // the row last marked by OnDragOver, not to one worked out from the point.
    const uint32_t target = m_DropHighlightRef;
    SetDropHighlight(0);
    if (data == nullptr)
        return 0;
    // Held through the whole drop, so the target cannot go between this check and the change.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnDrop");
    if (ResolveRef(target) == nullptr)
        return 0;
    const bool shift = ShiftHeld();
    if (data->hasFormat(QString::fromLatin1(ObjectRefsFormat)))
        return DropObjectRefs(data, target, true, shift);
    if (data->hasFormat(QString::fromLatin1(ProductIdFormat)))
        return CDragAndDropHelper::DropProductLineItemOntoObjectRef(data, target, this, shift) ? 1 : 0;
    return 0;
}

void CXTree::OnDragLeave()
{
    SetDropHighlight(0);
}

void CXTree::SetDropHighlight(uint32_t ref)
{
    // Drag moves arrive in quick succession; the view is repainted only when the marked row
    // changes.
    if (ref == m_DropHighlightRef)
        return;
    m_DropHighlightRef = ref;
    viewport()->update();
}

// Tells a press on the icon or text from one on the empty rest of the row. A text 40 pixels wide
// without an icon gives a zone of 46; an icon of 16 widens it to 68.
bool CXTree::IsOnItemLabel(const QTreeWidgetItem* item, const QPoint& point) const
{
    if (item == nullptr)
        return false;
    const QRect cell = visualItemRect(item);
    int width = fontMetrics().horizontalAdvance(item->text(0)) + kLabelMargin;
    if (!item->icon(0).isNull()) {
        const int icon = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
        width += icon + kLabelMargin;
    }
    return QRect(cell.left(), cell.top(), width, cell.height()).contains(point);
}

// Turns a key press into the character code that shortcuts are looked up by: Ctrl+A gives 1 and
// Ctrl+S gives 19. Ctrl+M gives 13, the same as Return. Keys without text give 0.
char32_t CXTree::KeyCharacter(const QKeyEvent& event)
{
    const int key = event.key();
    if (event.modifiers().testFlag(Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<char32_t>(key - Qt::Key_A + 1);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return 0x0D;
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    // Converted as a whole, so a character made of two UTF-16 units comes out as one code.
    return static_cast<char32_t>(text.toUcs4().value(0));
}

void CXTree::focusInEvent(QFocusEvent* event)
{
    // The focus is given before the press that brought it is delivered.
    m_bFocusByPress = event->reason() == Qt::MouseFocusReason;
    QTreeWidget::focusInEvent(event);
}

bool CXTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The press that merely brought the focus to the tree must not open the edit box on an item
    // already selected; a second click does.
    if (trigger == QAbstractItemView::SelectedClicked && m_bPressTookFocus)
        return false;
    return QTreeWidget::edit(index, trigger, event);
}

void CXTree::mousePressEvent(QMouseEvent* event)
{
    // Moves the mark from the focus change to this press and clears it, so the next press in a
    // focused tree can start an edit.
    m_bPressTookFocus = m_bFocusByPress;
    m_bFocusByPress = false;
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // The right button does not reach the widget on press, so the selection is settled here,
    // before the menu is built on release.
    m_bRightButtonDown = true;
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    // An item under the point is not enough: a press to the right of its text counts as Row and
    // can be treated differently from one on the label.
    const CXTreeSelection::Hit hit = item == nullptr          ? CXTreeSelection::Hit::Nowhere
                                     : IsOnItemLabel(item, point) ? CXTreeSelection::Hit::Label
                                                                  : CXTreeSelection::Hit::Row;
    switch (CXTreeSelection::RightButtonDown(hit, item != nullptr && item->isSelected())) {
    case CXTreeSelection::RightClick::Keep:
        break;
    case CXTreeSelection::RightClick::Clear:
        clearSelection();
        break;
    case CXTreeSelection::RightClick::SelectAlone:
        setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        break;
    }
    event->accept();
}

void CXTree::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press did not start in this tree opens no menu.
    if (event->button() != Qt::RightButton || !m_bRightButtonDown) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    std::vector<MenuItem>& items = ContextMenuItems();
    items.clear();
    // Its lock ends with the call, so the menu below is shown without this method holding the
    // model.
    BuildContextMenuItems(items);
    const QPoint point = event->position().toPoint();
    if (m_pFrame != nullptr)
        m_pFrame->TrackContextMenu(this, point.x(), point.y());
    QTreeWidget::mouseReleaseEvent(event);
    m_bRightButtonDown = false;
}

void CXTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Other buttons, several selected nodes and clicks beside the label keep the widget's usual
    // answer to a double click.
    if (event->button() == Qt::LeftButton && GetSelectedCount() == 1) {
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        if (item != nullptr && IsOnItemLabel(item, event->position().toPoint())) {
            // Held over OpenDevicePanel, because the node pointer has to stay valid while the key
            // or panel is handled.
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTree::OnLButtonDblClk");
            if (CXNode* node = GetItemNode(item); node != nullptr && OpenDevicePanel(node)) {
                event->accept();
                return;
            }
        }
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CXTree::startDrag(Qt::DropActions /*supportedActions*/)
{
    // The actions Qt offers are ignored; DoBeginDrag names its own.
    DoBeginDrag(currentItem());
}

void CXTree::dragEnterEvent(QDragEnterEvent* event)
{
    // None of the four drag events is passed to QTreeWidget, so its built-in moving of items by
    // drop never runs.
    m_pDropTarget->DragEnter(event);
}

void CXTree::dragMoveEvent(QDragMoveEvent* event)
{
    m_pDropTarget->DragMove(event);
}

void CXTree::dropEvent(QDropEvent* event)
{
    m_pDropTarget->Drop(event);
}

void CXTree::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_pDropTarget->DragLeave(event);
}

void CXTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidgetItem* item = itemFromIndex(index);
    // The test against 0 is needed, because an index without an item also has the reference 0 and
    // would match when nothing is marked.
    if (m_DropHighlightRef != 0 && GetItemRef(item) == m_DropHighlightRef) {
        // The drop target is drawn as a selected item.
        QStyleOptionViewItem highlighted(option);
        // Changes a copy of the option for this one row; the real selection stays as it is.
        highlighted.state |= QStyle::State_Selected;
        QTreeWidget::drawRow(painter, highlighted, index);
    } else {
        QTreeWidget::drawRow(painter, option, index);
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Chosen and drawn after the row, so the mark lies on top of it. The four zeros are replaced
    // only when there is a mark to draw.
    const uint32_t bitmap = CustomDraw_GetBitmapPainting(item, x, y, width, height);
    if (bitmap != CTreeStatusMark::kNone)
        CTreeStatusBitmaps::DrawTransparent(*painter, bitmap, x, y, width, height);
}
