/*
 * Shows groups, or the members of one group, as list rows by overriding the hooks of CXList. Rows
 * and the shown node are kept as references and turned into node pointers at the point of use,
 * since a node can go away between two calls. The methods gather plain facts, mostly under the
 * global lock, and CGroupsListRules or CGroupsListColumns decides from them; whatever is not about
 * groups goes on to the base class. A selection or a click ends in ItemChanged, which sets the
 * group filter of the frame. Some work spans several calls: a new group is marked for editing
 * before its row arrives, and a renumbered group is remembered until its row is refreshed.
 */
#include "ui/trees/GroupsList.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QMouseEvent>
#include <QTreeView>

#include "devices/LumivexKey.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/ExLock.h"
#include "foundation/Lang.h"
#include "foundation/UserDialogs.h"
#include "logic/XGroup.h"
#include "logic/XGroups.h"
#include "model/ApplicationState.h"
#include "model/FeatureSwitches.h"
#include "model/BigSceneType.h"
#include "model/NodeData.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "model/records/ProductId.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "ui/kit/AppMainWindow.h"
#include "ui/kit/ContextMenuItems.h"
#include "ui/kit/DlgChangeCluster.h"
#include "ui/kit/DlgInsertNode.h"
#include "ui/kit/ObjectRefs.h"
#include "ui/trees/ClipboardDataWrapper.h"
#include "ui/trees/ClipboardRules.h"
#include "ui/trees/GroupAccelerators.h"
#include "ui/trees/GroupsListFrame.h"
#include "ui/trees/GroupsListRules.h"
#include "ui/trees/XListFrame.h"
#include "ui/trees/XListModel.h"
#include "ui/kit/OverrideCursor.h"

namespace {

constexpr const char* kModule = "GroupsList";
constexpr uint32_t kGroupFamily = 12;
constexpr uint32_t kKeyFamily = 24;
constexpr uint32_t kDmxDeviceFamily = 20;
constexpr uint32_t kDaliDeviceFamily = 21;
constexpr uint32_t kRVoxDeviceFamily = 25;
// Taken out of the view filter when Broadcast is chosen and put in when a device row of one of the
// three families above is chosen.
constexpr uint32_t kViewFilterGroupBit = 0x1;
// A lower bound, compared with >=: a user mode of this value or higher may open the panel of a
// load device.
constexpr uint32_t kLoadPanelUserMode = 0x10000000;
constexpr int32_t kFindCommand = 51841;
constexpr int32_t kFindText = 1524;
constexpr uint32_t kMemberMenuFlag = 1;
constexpr int32_t kInsertPopupCommand = 51517;
constexpr int32_t kInsertPopupText = 1257;

// Asks for the keys held at this moment. QApplication::keyboardModifiers would give the state as
// of the last event Qt handled, which can lag behind.
bool ShiftHeld()
{
    return QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// The local node of the loaded system: the application root's local domain,
// which is the process's own node while the system is live.
CXDomain* LocalDomain()
{
    // The cast gives null both for a missing root and for a root of another class, and either case
    // falls through to the process's own node. The result is therefore never null.
    auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot());
    if (root != nullptr && root->GetLocalDomain() != nullptr)
        return root->GetLocalDomain();
    return &GetLocalNode();
}

void LogMissingFrame(const char* what)
{
    DIAG_LOG(DF_UI, DL_INFO, 0, "Groups view - no list frame: %s left out", what);
}

} // namespace

CGroupsList::CGroupsList(QWidget* parent) : CXList(parent)
{
    LoadColumnWidths();
    // Qt delivers the mouse events of an item view to its viewport, so a filter on the view itself
    // would miss the clicks that eventFilter works with.
    ReportView().viewport()->installEventFilter(this);
    IconView().viewport()->installEventFilter(this);
    // The copy rules know the references this list copies and drags by its source id.
    SetGroupsListSource(CClipboardDataWrapper::SourceIdOf(this));
}

CGroupsList::~CGroupsList()
{
    // Withdraws the source id only while it is still this list's own. If another list has
    // registered since, its id stays in place.
    if (GetGroupsListSource() == CClipboardDataWrapper::SourceIdOf(this))
        SetGroupsListSource(0);
    // Has to run in this destructor: once the body is left, m_GroupWidths is gone and virtual
    // calls no longer reach the overrides of this class.
    SaveColumnWidths();
}

// The end of the source path is the node whose contents are listed. Its first entry is the one
// Refresh falls back to when this node is gone.
CXNode* CGroupsList::ShownNode() const
{
    return ObjectRefs::Resolve(SourcePath().Last());
}

// ---------------------------------------------------------------- content

bool CGroupsList::AcceptsSource(CXNode* node)
{
    return node != nullptr && CGroupsListRules::AcceptsSourceFamily(node->GetFamily());
}

bool CGroupsList::AcceptsNode(CXNode* node)
{
    if (node == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The key fields are filled in only for a node of the key family that really is a CLumivexKey.
    // For other nodes they keep their defaults, and the rule judges by family and the show-keys
    // switch.
    CGroupsListRules::MemberFacts facts;
    facts.family = node->GetFamily();
    facts.showKeys = m_bShowKeys;
    if (facts.family == kKeyFamily) {
        if (const auto* key = dynamic_cast<const CLumivexKey*>(node)) {
            facts.isLumivexKey = true;
            // A key without node data counts as having 0 in this field.
            facts.keyWord27 = key->GetNodeData() != nullptr ? key->GetNodeData()->GetFieldU32(3, 27) : 0;
            facts.keyStatusBit0 = (key->GetNodeStatus() & 0x1) != 0;
        }
    }
    // There are two kinds of refusal: one is unexpected and gets reported, the other is an
    // ordinary no and stays silent. The caller sees false for both.
    switch (CGroupsListRules::AcceptsMember(facts)) {
    case CGroupsListRules::Acceptance::Accepted:
        return true;
    case CGroupsListRules::Acceptance::RefusedAssert:
        ReportAssert(kModule, __LINE__);
        return false;
    default:
        return false;
    }
}

bool CGroupsList::Populate(CXNode* node)
{
    if (node == nullptr)
        return true;
    // The base runs before this method takes the lock. False tells the caller that the list was
    // not filled from this node, even when a device panel opened instead.
    if (!CXList::Populate(node)) {
        OpenMemberPanel(node);
        return false;
    }
    // Refresh and the show-keys command call in with this lock already held, so the lock must let
    // the same thread enter it again.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::Populate");
    // Read again after the base has done its work, so that the button and title match what the
    // source path now ends in, which may be null.
    CXNode* shown = ShownNode();
    if (m_pGroupsFrame != nullptr) {
        const uint32_t family = shown != nullptr ? shown->GetFamily() : 0;
        m_pGroupsFrame->ShowKeysButton(CGroupsListRules::ShowsKeysButton(shown != nullptr, family));
        m_pGroupsFrame->SetPaneTitleFromNode(shown);
    }
    return true;
}

void CGroupsList::OpenMemberPanel(CXNode* node)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::Populate");
    // The pointer comes from the caller and may have died before the lock was taken, so it is
    // checked before anything is read from it.
    CXNode* alive = IsNodeAlive(node);
    if (alive == nullptr)
        return;
    // A control device opens its panel in any user mode, a load device only from
    // kLoadPanelUserMode upwards. Other nodes are left without a panel.
    const bool panel = alive->IsControlDevice() ||
                       (alive->IsLoadDevice() && GetApplicationState().GetUserMode() >= kLoadPanelUserMode);
    if (!panel)
        return;
    if (m_pGroupsFrame == nullptr) {
        LogMissingFrame("the device panel");
        return;
    }
    m_pGroupsFrame->OpenDevicePanel(alive);
}

void CGroupsList::InsertAssociations()
{
    CXNode* shown = ShownNode();
    if (shown == nullptr || shown->GetFamily() != kGroupFamily)
        return;
    // A copy: inserting attaches the list to each member, which may not change the group's list.
    const std::vector<CXNode*> members = shown->GetAssociatedNodes();
    // A member may be gone by the time its turn comes. The alive test must stand first, because
    // AcceptsNode already reads the node's family.
    for (CXNode* member : members)
        if (IsNodeAlive(member) != nullptr && AcceptsNode(member))
            InsertNodeItem(member, -1);
}

void CGroupsList::InsertNodeItem(CXNode* node, int index)
{
    CXList::InsertNodeItem(node, index);
    if (!m_bEditNumberOnInsert || node == nullptr)
        return;
    // The mark serves one row only. It is cleared before the view mode is looked at, so a group
    // added in another view does not leave it waiting for some later row.
    m_bEditNumberOnInsert = false;
    if (GetViewMode() != CXListRules::kReportView)
        return;
    // The number editor opens once the insertion is done and the row is drawn.
    const uint32_t ref = ObjectRefs::RefFor(node);
    // The queued call carries the reference, not the pointer, because the node may be deleted
    // before it runs. With this list as the context object, Qt drops the call if the list is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this, ref] { EditGroupNumber(ref); }, Qt::QueuedConnection);
}

void CGroupsList::EditGroupNumber(uint32_t ref)
{
    // The row is looked up only now, since sorting or other inserts may have moved it since the
    // call was queued. A group that has left the list ends the matter here.
    const int row = Model().FindRef(ref);
    if (row < 0)
        return;
    setFocus(Qt::OtherFocusReason);
    // Column 1 is the number column; SetColumnText hands what is typed there to SetGroupNumber.
    const QModelIndex index = Model().index(row, 1);
    ReportView().setFocus(Qt::OtherFocusReason);
    ReportView().edit(index);
}

void CGroupsList::UpdateNodeItem(CXNode* node)
{
    CXList::UpdateNodeItem(node);
    if (node == nullptr || m_RenumberedRef == 0 || ObjectRefs::Find(node) != m_RenumberedRef)
        return;
    // Cleared first so that one renumbering couples the views once. If group 5 became 9 while the
    // views were filtered by 5, ItemChanged now reads 9 from the node, sees that it differs from 5
    // and moves the filter along.
    m_RenumberedRef = 0;
    ItemChanged(RowOf(node));
}

// ---------------------------------------------------------------- columns

int CGroupsList::GetColumnCount() const
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::GetColumnCount");
    // With no live shown node the count is 0, so GetColumnCaption and GetColumnWidth find every
    // column out of range and return their fallback values.
    const CXNode* shown = ShownNode();
    if (shown == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // The count depends on the shown node, the view mode and the user mode, so it can change while
    // the list stays open. Callers should ask again and not keep it.
    return CGroupsListColumns::Count(true, shown->GetSubFamily(), GetViewMode() == CXListRules::kReportView,
                                     GetApplicationState().GetUserMode());
}

std::string CGroupsList::GetColumnCaption(int column) const
{
    const int count = GetColumnCount();
    if (column < 0 || column >= count)
        return std::string();
    bool groupColumns = false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::GetColumnCaption");
        const CXNode* shown = ShownNode();
        // GetColumnCount has released the lock by now, so the node may have died in between. It
        // needs its own test here.
        if (shown == nullptr) {
            ReportAssert(kModule, __LINE__);
            return CXList::GetColumnCaption(column);
        }
        groupColumns = CGroupsListColumns::UsesGroupColumns(true, shown->GetSubFamily(),
                                                            GetViewMode() == CXListRules::kReportView);
    }
    if (!groupColumns)
        return CXList::GetColumnCaption(column);
    return GetLang().GetText(CGroupsListColumns::kCaptionIds[static_cast<size_t>(column)]);
}

std::string CGroupsList::GetColumnText(int column, const CXNode* node) const
{
    if (node == nullptr || column < 0 || column >= CGroupsListColumns::kAllCount) {
        ReportAssert(kModule, __LINE__);
        return std::string();
    }
    // Rows that are not groups use the columns of the base list, which may be fewer than the group
    // columns. An index past kCount gives empty text and does not reach the base.
    if (!CGroupsListColumns::IsGroupRow(node->GetSubFamily()) || node->GetFamily() != kGroupFamily)
        return column < CXListColumns::kCount ? CXList::GetColumnText(column, node) : std::string();
    // The facts are copied out of the node first, and the text is then made from them alone.
    return CGroupsListColumns::GroupText(column, CGroupsListColumns::FactsOf(*node));
}

bool CGroupsList::IsColumnEditable(int column, const CXNode* /*node*/) const
{
    // The answer depends on the column only. That the Ungrouped and Broadcast rows take no text is
    // enforced later, in SetColumnText.
    return column == 0 || column == 1;
}

bool CGroupsList::SetColumnText(int column, CXNode* node, const std::string& text)
{
    if (node == nullptr || column < 0 || column >= CGroupsListColumns::kAllCount) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Members and other nodes take the base's path. The column meanings below, 0 for the name and
    // 1 for the number, hold for group rows alone.
    if (node->GetFamily() != kGroupFamily)
        return CXList::SetColumnText(column, node, text);
    const uint32_t sub = node->GetSubFamily();
    if (sub == CGroupsListRules::kUngroupedSubFamily || sub == CGroupsListRules::kBroadcastSubFamily) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (column == 0)
        return SetGroupName(node, text);
    if (column == 1)
        return SetGroupNumber(node, text);
    ReportAssert(kModule, __LINE__);
    return false;
}

bool CGroupsList::SetGroupName(CXNode* group, const std::string& text)
{
    const std::string trimmed = CGroupsListRules::TrimmedName(text);
    // Names have to be unique within one container. When the parent is not a CXGroups there is
    // nothing to compare with, and the name goes straight to the base.
    if (auto* container = dynamic_cast<CXGroups*>(group->GetParent())) {
        const std::u16string wide = QString::fromStdString(trimmed).toStdU16String();
        const CXGroup* other = container->GetGroupFromDescriptionW(wide, false, false);
        // Finding the group itself is no clash, so confirming an edit without changing the name is
        // accepted.
        if (other != nullptr && other != group) {
            DIAG_LOG(DF_INFO, DL_INFO, 0, "%s", CGroupsListRules::NameInUseLine(trimmed).c_str());
            return false;
        }
    }
    return CXList::SetColumnText(0, group, text);
}

bool CGroupsList::SetGroupNumber(CXNode* group, const std::string& text)
{
    CXParent* container = group->GetParent();
    CGroupsListRules::NumberFacts facts;
    facts.hasParent = container != nullptr;
    facts.memberCount = group->GetAssociatedNodes().size();
    if (container != nullptr) {
        facts.maxChildren = container->GetMaxChildren();
        // The check asks through this callback whether a number is taken, so the rules need no
        // access to the node tree. It holds a bare pointer to the container and must not be kept
        // beyond this call.
        facts.occupied = [container](uint32_t number) { return container->GetChildNode(number) != nullptr; };
    }
    uint32_t number = 0;
    // Besides the verdict, this fills in number from the typed text; the refusal lines and the
    // swap below both use that value.
    const CGroupsListRules::NumberCheck check = CGroupsListRules::CheckNumber(text, facts, number);
    if (check == CGroupsListRules::NumberCheck::InvalidNumber) {
        // The model's own check logs why.
        ValidateGroupNumber(number);
        return false;
    }
    if (check != CGroupsListRules::NumberCheck::Accepted) {
        // An empty line means this kind of refusal is not worth a log entry; the edit is turned
        // down all the same.
        const std::string line = CGroupsListRules::RefusalLine(check, group->GetID(), text, number);
        if (!line.empty())
            DIAG_LOG(DF_INFO, DL_INFO, 0, "%s", line.c_str());
        return false;
    }
    // From here on the container is used without a null test, so CheckNumber may accept a number
    // only when hasParent is set.
    const uint32_t old = group->GetID();
    container->SendSwapNodeIDs(old, number, old, 1);
    // Remembered so that UpdateNodeItem can couple the views to the new number when the refreshed
    // row comes in. A second renumbering before that replaces the first.
    m_RenumberedRef = ObjectRefs::RefFor(group);
    return true;
}

void CGroupsList::LoadColumnWidths()
{
    m_GroupWidths = CGroupsListColumns::LoadWidths();
}

void CGroupsList::SaveColumnWidths() const
{
    // Brings in the widths now on screen before they are stored. Capturing writes to
    // m_GroupWidths, hence the cast in a const method. With nothing selected it changes nothing,
    // and the widths held so far are saved.
    const_cast<CGroupsList*>(this)->CaptureColumnWidths();
    CGroupsListColumns::SaveWidths(m_GroupWidths);
    CXList::SaveColumnWidths();
}

std::vector<uint32_t> CGroupsList::GetColumnWidths() const
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    // The first selected row decides whose widths are asked for, so an empty selection yields an
    // empty result and not a set of defaults.
    if (selected.empty())
        return {};
    bool group = false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::GetColumnWidths");
        const CXNode* first = ObjectRefs::Resolve(selected.front());
        group = first != nullptr && first->IsGroup();
    }
    if (!group)
        return CXList::GetColumnWidths();
    std::vector<uint32_t> widths;
    const int shown = std::min(Model().ColumnCount(), CGroupsListColumns::kAllCount);
    // sectionSize takes the logical column, so the widths stay in column order even if the user
    // has dragged the headers around.
    for (int i = 0; i < shown; ++i)
        widths.push_back(static_cast<uint32_t>(ReportView().header()->sectionSize(i)));
    return widths;
}

void CGroupsList::CaptureColumnWidths()
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    if (selected.empty())
        return;
    bool group = false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::CaptureColumnWidths");
        const CXNode* first = ObjectRefs::Resolve(selected.front());
        const CXNode* shown = ShownNode();
        // The header holds the group widths only while it shows the group columns.
        const bool report = GetViewMode() == CXListRules::kReportView;
        group = first != nullptr && first->IsGroup() && shown != nullptr &&
                CGroupsListColumns::UsesGroupColumns(true, shown->GetSubFamily(), report);
    }
    if (!group) {
        CXList::CaptureColumnWidths();
        return;
    }
    const std::vector<uint32_t> widths = GetColumnWidths();
    // Only the columns on screen are overwritten. If the model shows 4 columns, entries 0 to 3
    // take the new widths and the later ones keep their old values for when they appear again.
    for (size_t i = 0; i < widths.size() && i < m_GroupWidths.size(); ++i)
        m_GroupWidths[i] = widths[i];
}

uint32_t CGroupsList::GetColumnWidth(int column) const
{
    // This bound also guards the index into m_GroupWidths at the end of the method.
    if (column < 0 || column >= GetColumnCount())
        return CGroupsListColumns::kBeyondWidth;
    bool groupColumns = false;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::GetColumnWidth");
        const CXNode* shown = ShownNode();
        if (shown == nullptr) {
            ReportAssert(kModule, __LINE__);
            return CXList::GetColumnWidth(column);
        }
        groupColumns = CGroupsListColumns::UsesGroupColumns(true, shown->GetSubFamily(),
                                                            GetViewMode() == CXListRules::kReportView);
    }
    return groupColumns ? m_GroupWidths[static_cast<size_t>(column)] : CXList::GetColumnWidth(column);
}

int CGroupsList::Sort(uint32_t refA, uint32_t refB, int column) const
{
    // Both keys are copied out under the lock, so the comparison itself runs without it and
    // touches no node.
    CGroupsListColumns::SortKey a;
    CGroupsListColumns::SortKey b;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::Sort");
        const CXNode* nodeA = ObjectRefs::Resolve(refA);
        const CXNode* nodeB = ObjectRefs::Resolve(refB);
        // Two rows count as equal when either node is gone, since there is nothing left to
        // compare.
        if (nodeA == nullptr || nodeB == nullptr) {
            ReportAssert(kModule, __LINE__);
            return 0;
        }
        // The first node settles how both are compared, which relies on the rows of one listing
        // being of the same kind.
        if (!CGroupsListColumns::IsGroupRow(nodeA->GetSubFamily()) || nodeA->GetFamily() != kGroupFamily)
            return CXList::Sort(refA, refB, column);
        a = CGroupsListColumns::KeyOf(*nodeA);
        b = CGroupsListColumns::KeyOf(*nodeB);
    }
    // The comparison is written for ascending order; the direction the user chose is applied to
    // its result.
    return CXListColumns::Directed(CGroupsListColumns::CompareGroupRows(column, a, b), SortsDescending());
}

// ---------------------------------------------------------------- commands

CXListRules::CommandState CGroupsList::GetCommandState(uint32_t command) const
{
    if (!CGroupsListRules::IsOwnCommand(command))
        return CXList::GetCommandState(command);
    CGroupsListRules::CommandFacts facts;
    facts.liveApplicationMode = GetApplicationState().GetLiveApplicationMode();
    facts.userMode = GetApplicationState().GetUserMode();
    facts.showKeys = m_bShowKeys;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnUpdateCommandUI");
        // Reported apart from the shown node because the start of the path can still be alive when
        // its end is not.
        facts.pathFirstAlive = ObjectRefs::Resolve(SourcePath().First()) != nullptr;
        if (const CXNode* shown = ShownNode()) {
            facts.shownAlive = true;
            facts.shownFamily = shown->GetFamily();
            facts.shownSubFamily = shown->GetSubFamily();
        }
    }
    const CGroupsListRules::CommandState state = CGroupsListRules::StateOf(command, facts);
    return {state.enabled, state.checked};
}

void CGroupsList::OnCommandUI(uint32_t command)
{
    if (!CGroupsListRules::IsOwnCommand(command)) {
        CXList::OnCommandUI(command);
        return;
    }
    {
        // The lock covers just this test and is released before the command runs. NewGroup and
        // ChangeCluster may open modal dialogs, during which the lock must not be held.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnCommandUI");
        if (ShownNode() == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
    }
    switch (command) {
    case CGroupsListRules::kNewGroup:
        NewGroup();
        break;
    case CGroupsListRules::kRefresh:
        Refresh();
        break;
    case CGroupsListRules::kShowKeys: {
        m_bShowKeys = !m_bShowKeys;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnCommandUI");
        // The switch affects the rows only through AcceptsNode, so the list has to be filled again
        // for the members to be tested anew.
        Populate(ShownNode());
        break;
    }
    case CGroupsListRules::kChangeCluster:
        ChangeCluster();
        break;
    case CGroupsListRules::kWizards:
        CGroupAccelerators::RunWizardCommand(SelectedGroupNumbers());
        break;
    default:
        break;
    }
}

void CGroupsList::NewGroup()
{
    if (GetApplicationState().GetLiveApplicationMode() != 0)
        ReportAssert(kModule, __LINE__);
    // Moving the focus out of an open cell editor lets that edit finish before a new row arrives.
    if (IsEditing())
        ReportView().setFocus(Qt::OtherFocusReason);
    CXGroups* container = nullptr;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnCommandUI");
        container = dynamic_cast<CXGroups*>(ShownNode());
    }
    if (container == nullptr)
        return;
    // With Shift held, a dialog asks for count, start address and description. This path leaves
    // m_bEditNumberOnInsert alone, so no number editor opens for groups made in bulk.
    if (ShiftHeld()) {
        const CProductId product(CGroupsListRules::kGroupSubFamily, 0);
        const auto* info = dynamic_cast<const CProductInfo*>(
            GetNodeFactory().GetProductInfoBySubFamily(CGroupsListRules::kGroupSubFamily));
        CDlgInsertNode dialog(GetAppMainWindow().DialogParent(), *container, info);
        if (dialog.exec() != QDialog::Accepted)
            return;
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnCommandUI");
        // The dialog ran its own event loop without the lock, and the container may have been
        // deleted meanwhile.
        if (IsNodeAlive(container) != nullptr)
            container->InsertNodesFromList(dialog.GetInsertCount(), product, dialog.GetStartAddress(),
                                           dialog.GetDescription());
        return;
    }
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnCommandUI");
    if (CXGroup* group = container->AddNewGroup()) {
        // Set before the list is attached to the group, so that the mark is already up if
        // attaching brings the row in through InsertNodeItem.
        m_bEditNumberOnInsert = true;
        AttachNodeToObserver(group);
    }
}

void CGroupsList::Refresh()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnCommandUI");
    CXNode* root = CXNode::GetAppRoot();
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Comes before the refill because InsertAssociations takes a group's members from these
    // associations; the other way round the list would show the old ones.
    root->BuildGroupAssociations();
    if (CXNode* shown = ShownNode()) {
        Populate(shown);
        return;
    }
    if (SourcePath().Empty()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The shown node is gone, so the list goes back to the start of its path. If that is gone as
    // well, Populate gets null and does nothing.
    CXNode* first = ObjectRefs::Resolve(SourcePath().First());
    SetSourceNode(first);
    Populate(first);
}

void CGroupsList::ChangeCluster()
{
    CDlgChangeCluster dialog(GetAppMainWindow().DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnCommandUI");
    // Taken from the local domain and not from the shown node, so the command acts on the same
    // groups wherever the user stands in the list.
    auto* groups = dynamic_cast<CXGroups*>(LocalDomain()->GetGroupsContainer());
    if (groups == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    groups->ChangeCluster(dialog.GetFrom().Stored(), dialog.GetTo().Stored());
}

std::vector<uint32_t> CGroupsList::SelectedGroupNumbers() const
{
    std::vector<uint32_t> numbers;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::SelectedGroupNumbers");
    for (uint32_t ref : GetSelectedRefs()) {
        // Inside a group the rows are members, whose ids are no group numbers.
        const CXNode* node = ObjectRefs::Resolve(ref);
        if (node != nullptr && node->GetFamily() == kGroupFamily)
            numbers.push_back(node->GetID());
    }
    return numbers;
}

void CGroupsList::OnPaneCommand(int32_t commandId)
{
    if (CGroupsListRules::IsInsertCommand(static_cast<uint32_t>(commandId))) {
        CXDomain* local = nullptr;
        {
            CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnCommand");
            // Only the lookup is locked. SelectedGroupNumbers takes the lock for itself, and
            // Create is called with none held by this method.
            local = LocalDomain();
        }
        CGroupAccelerators::Create(local, commandId, SelectedGroupNumbers(), ShiftHeld());
        return;
    }
    CXList::OnPaneCommand(commandId);
}

void CGroupsList::EditDelete()
{
    // Comes before the selection is read. A true result ends the deletion before anything is asked
    // or changed.
    if (GetFrame() != nullptr && GetFrame()->ConfirmPropertiesChanges())
        return;
    // A copy of the references, so the loop below is not disturbed when rows vanish and the
    // selection changes as nodes are removed.
    const std::vector<uint32_t> selected = GetSelectedRefs();
    CGroupsListRules::DeleteFacts facts;
    facts.selectedCount = selected.size();
    uint32_t groupNumber = 0;
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::MyEditDelete");
        if (const CXNode* shown = ShownNode()) {
            facts.shownAlive = true;
            facts.shownSubFamily = shown->GetSubFamily();
            // The number of the group whose members are listed. The loop uses it only when members
            // are removed, not when whole groups are deleted.
            groupNumber = shown->GetID();
        }
        // Whether a node can be deleted is asked for a single selection only. With several rows
        // the loop deals with each node as it comes.
        if (selected.size() == 1) {
            const CXNode* single = ObjectRefs::Resolve(selected.front());
            facts.singleAlive = single != nullptr;
            facts.singleDeletable = single != nullptr && single->IsDeletable();
            if (single == nullptr && facts.shownSubFamily == CGroupsListRules::kGroupsSubFamily)
                ReportAssert(kModule, __LINE__);
        }
    }
    const CGroupsListRules::DeleteStep step = CGroupsListRules::PlanDelete(facts);
    switch (step) {
    case CGroupsListRules::DeleteStep::NothingShown:
        DIAG_LOG(DF_GROUPS, DL_ERROR, 0, "Don't know what to delete!");
        return;
    case CGroupsListRules::DeleteStep::FromUngrouped:
        DIAG_LOG(DF_INFO, DL_DETAIL, 0, "Cannot delete from Ungrouped!");
        return;
    case CGroupsListRules::DeleteStep::DeleteGroups:
    case CGroupsListRules::DeleteStep::RemoveMembers:
        break;
    default:
        return;
    }
    const CLang& lang = GetLang();
    // Answering anything but Yes leaves all groups and members as they are. The question is asked
    // with no lock held by this method.
    if (GetUserDialogs().Ask(lang.GetText(CGroupsListRules::QuestionContent(step)),
                             lang.GetText(CGroupsListRules::QuestionTitle(step)), DialogIcon::Warning, DB_YesNo,
                             DA_No) != DA_Yes)
        return;
    if (selected.empty()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const COverrideCursor cursor;
    // When the path starts and ends at the same node, the rows are groups to be deleted. Otherwise
    // they are members to be taken out of the shown group.
    const bool atRoot = !SourcePath().HasDistinctEnds();
    for (uint32_t ref : selected) {
        // Locked afresh for each row, so other threads get a turn during a long deletion. That is
        // also why each reference is resolved again here.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::MyEditDelete");
        CXNode* node = ObjectRefs::Resolve(ref);
        if (node == nullptr) {
            // The node has already gone, so only its leftover row needs removing.
            DeleteRowOfRef(ref);
            continue;
        }
        if (atRoot) {
            // The root lock is taken inside the global lock. Code that needs both must keep this
            // order, or two threads could block each other.
            CCSLockGuard rootGuard(&CXNode::GetAppRootLock(), "CGroupsList::MyEditDelete");
            CXNode* root = CXNode::GetAppRoot();
            if (root == nullptr) {
                ReportAssert(kModule, __LINE__);
                continue;
            }
            // Ungrouped and Broadcast are passed over even as part of a larger selection: with
            // Ungrouped, 4 and 7 selected, the loop removes only 4 and 7.
            const uint32_t sub = node->GetSubFamily();
            if (node->GetFamily() == kGroupFamily && sub != CGroupsListRules::kUngroupedSubFamily &&
                sub != CGroupsListRules::kBroadcastSubFamily) {
                root->RemoveGroup(node->GetID());
                if (IsLocalNodeLive())
                    root->UpdateHardware(true, true);
            }
        } else if (node->RemoveGroup(groupNumber)) {
            // Reached only if the node reported that it left the group. A member that did not is
            // skipped, and its hardware is not updated.
            node->RemoveFromGroup(groupNumber, node->GetID(), 1);
            if (node->IsLive())
                node->UpdateHardware(true, true);
        }
    }
    setFocus(Qt::OtherFocusReason);
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::MyEditDelete");
    // Sent once after the loop, so listeners are not told again for each row.
    if (auto* root = dynamic_cast<CSysXRoot*>(CXNode::GetAppRoot()))
        root->NotifyChangesHaveBeenApplied(false);
}

// ---------------------------------------------------------------- drag and drop

uint32_t CGroupsList::GetDragTarget(int row) const
{
    // Inside a group the row plays no part, so a drag that starts on empty space still refers to
    // the group.
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::GetDragTarget");
    const CXNode* shown = ShownNode();
    if (shown != nullptr && shown->GetFamily() == kGroupFamily)
        return SourcePath().Last();
    return CXList::GetDragTarget(row);
}

uint32_t CGroupsList::GetDropTarget(int row) const
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::GetDropTarget");
    const CXNode* shown = ShownNode();
    if (shown != nullptr && shown->GetFamily() == kGroupFamily)
        return SourcePath().Last();
    return CXList::GetDropTarget(row);
}

// ---------------------------------------------------------------- coupling

void CGroupsList::OnSelectionChanged()
{
    // Selection changes caused by rows being filled in are ignored; otherwise the scene views
    // would be filtered anew while the list is being built.
    if (IsInserting())
        return;
    const QModelIndex current = ReportView().selectionModel()->currentIndex();
    // Follows the current row, not the whole selection. Without one, -1 is passed and ItemChanged
    // returns at once.
    ItemChanged(current.isValid() ? current.row() : -1);
}

void CGroupsList::ItemChanged(int row)
{
    if (row < 0)
        return;
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::ItemChanged");
    CXNode* node = NodeOfRow(row);
    if (node == nullptr)
        return;
    const uint32_t family = node->GetFamily();
    if (m_pGroupsFrame == nullptr) {
        ReportAssert(kModule, __LINE__);
    } else if (family == kGroupFamily) {
        const uint32_t number = node->GetID();
        // Broadcast is not a group to filter by, so choosing it lifts the group filter instead of
        // setting a number.
        if (number == CGroupsListRules::kBroadcastNumber) {
            m_pGroupsFrame->ClearViewFilterFlags(kViewFilterGroupBit, false);
        } else if (number != m_pGroupsFrame->GetGroupToFilterBy() && m_pGroupsFrame->EndViewEditing(true)) {
            // Reached only when the number is new and the scene view agreed to end its editing.
            // Choosing the group already filtered by does not disturb an edit, and a refusal keeps
            // the old filter.
            m_pGroupsFrame->SetGroupToFilterBy(number, true);
        }
    } else if (family == kDmxDeviceFamily || family == kDaliDeviceFamily || family == kRVoxDeviceFamily) {
        m_pGroupsFrame->SetViewFilterFlags(kViewFilterGroupBit, false);
    }
    // Done for nodes of any family, including those that left the filter untouched above.
    if (GetFrame() != nullptr)
        GetFrame()->SetSelectionSourceWnd(this, true);
    // With several rows selected, or none, there is no single node to stand for the selection.
    if (m_pGroupsFrame != nullptr && GetSelectedRefs().size() != 1)
        m_pGroupsFrame->ShowHistoryOfActiveSelection();
}

bool CGroupsList::eventFilter(QObject* watched, QEvent* event)
{
    const bool viewport = watched == ReportView().viewport() || watched == IconView().viewport();
    if (!viewport)
        return CXList::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr)
        return CXList::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // The filter runs before the view handles the press, so this is the selection as it was
        // before the click.
        m_SelectedAtPress = GetSelectedRefs();
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        // A click on the group already selected couples the scene views again.
        const std::vector<uint32_t> now = GetSelectedRefs();
        // An unchanged selection raises no OnSelectionChanged, so the coupling is done here. With
        // group 3 selected, clicking 3 compares equal and couples again; clicking 8 compares 3
        // with 8 and is left to OnSelectionChanged.
        if (now.size() == 1 && now == m_SelectedAtPress)
            ItemChanged(Model().FindRef(now.front()));
    } else if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        if (GetViewMode() != CXListRules::kReportView || IsEditing())
            return CXList::eventFilter(watched, event);
        const QModelIndex index = ReportView().indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            QItemSelectionModel* selection = ReportView().selectionModel();
            // A right click inside a multiple selection keeps it, so the menu applies to all its
            // rows. A click on a row outside it selects that row alone.
            if (!selection->isRowSelected(index.row(), QModelIndex()))
                selection->clearSelection();
            selection->setCurrentIndex(Model().index(index.row(), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        setFocus(Qt::MouseFocusReason);
        // Swallows the press so that the view does not apply its own selection handling on top of
        // what was just set.
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
        // The menu opens on release, after the press has settled which rows it is for.
        ShowContextMenu(mouse->position().toPoint());
        return true;
    }
    return CXList::eventFilter(watched, event);
}

void CGroupsList::ShowContextMenu(const QPoint& point)
{
    const std::vector<uint32_t> selected = GetSelectedRefs();
    if (selected.empty() || GetFrame() == nullptr)
        return;
    // A shared list, not a local one: TrackContextMenu is not handed the entries, so they must be
    // in place here before it is called, and old ones must be cleared first.
    std::vector<MenuItem>& items = ContextMenuItems();
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CGroupsList::OnRButtonUp");
        CXNode* first = ObjectRefs::Resolve(selected.front());
        if (first == nullptr)
            return;
        items.clear();
        // Outside application mode 0 the node's own entries are left out, while the ones appended
        // below can still appear.
        if (GetApplicationState().GetLiveApplicationMode() == 0)
            GetFrame()->GetNodeMenuItems(first, selected.size() == 1, items, kMemberMenuFlag);
    }
    if (selected.size() == 1)
        items.emplace_back(kFindCommand, kFindText);
    // The Insert popup, while the group drop wizard is switched on.
    if (FeatureSwitches::IsGroupDropWizardEnabled())
        items.emplace_back(kInsertPopupCommand, kInsertPopupText);
    // The lock was released at the end of the block above, so it is not held by this method while
    // the menu is open.
    GetFrame()->TrackContextMenu(this, point.x(), point.y());
}

void CGroupsList::OnLanguageChange()
{
    // The pane title is held by the frame as finished text and has to be replaced, whereas the
    // group column captions are looked up again each time they are asked for.
    if (GetFrame() != nullptr)
        GetFrame()->SetListPaneTitle(this, GetLang().GetText(kPaneCaptionText));
    CXList::OnLanguageChange();
}
