#include "ui/trees/XTreeDevice.h"

#include <QKeyEvent>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <optional>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/UserDialogs.h"
#include "foundation/Diagnostics.h"
#include "foundation/tables/ActionNames.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/ApplicationState.h"
#include "model/RoutingEntryInsertCommands.h"
#include "model/XNode.h"
#include "model/XParent.h"
#include "ui/trees/XTreeTemplates.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "products/RoutingEntries.h"
#include "ui/kit/PromptInsertOptions.h"
#include "ui/trees/XTreeFrame.h"

namespace {
constexpr const char* kModule = "XTreeDevice";
constexpr uint32_t kWorkgroupSubFamily = 0;
constexpr uint32_t kRootSubFamily = 1;
constexpr uint32_t kRouterSubFamily = 3;

} // namespace

CXTreeDevice::CXTreeDevice(QWidget* parent) : CXTree(parent)
{
    setObjectName(QStringLiteral("Device Tree"));
}

void CXTreeDevice::SetDeviceRoot(CXNode* root)
{
    m_Filter.Reset();
    SetRootNode(root);
}

QTreeWidgetItem* CXTreeDevice::InsertNodeItem(CXNode* node, QTreeWidgetItem* parent, int index)
{
    if (node == nullptr || m_Filter.IsFilteredOut(*node, false))
        return nullptr;
    return CXTree::InsertNodeItem(node, parent, index);
}

void CXTreeDevice::OnFilterCommand(int32_t commandId)
{
    std::optional<uint32_t> askedDepth;
    switch (m_Filter.OnFilterCommand(commandId)) {
    case CDeviceTreeFilter::Action::Refresh:
        break;
    case CDeviceTreeFilter::Action::RefreshAndSayExperimental:
    case CDeviceTreeFilter::Action::SayNotImplemented:
        GetUserDialogs().Ask("Not implemented yet!", "Experimental feature", DialogIcon::None, DB_OK, DA_OK);
        break;
    case CDeviceTreeFilter::Action::Rebuild: {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeDevice::OnFilterCommand");
        CXNode* root = ResolveRef(GetRootRef());
        // The rebuild keeps the filter; only a new root clears it.
        SetRootNode(root);
        break;
    }
    case CDeviceTreeFilter::Action::ExpandDeeper:
    case CDeviceTreeFilter::Action::ExpandShallower: {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeDevice::OnFilterCommand");
        CXNode* root = ResolveRef(GetRootRef());
        if (root == nullptr)
            break;
        const uint32_t current = GetExpandDepth();
        const uint32_t depth = commandId == 51745 ? current + 1 : (current == 0 ? 0 : current - 1);
        if (commandId == 51746)
            m_Filter.NoteShallower(static_cast<int>(current));
        ExpandNode(root, depth);
        ShowNode(root, false, true);
        askedDepth = depth;
        break;
    }
    }
    RefreshVisibleItems();
    // The expansions on the way, and those of the refresh, note their own
    // levels; the toolbar's depth is the one asked for.
    if (askedDepth)
        SetExpandDepth(*askedDepth);
}

void CXTreeDevice::RefreshVisibleItems()
{
    RefreshThroughFilter();
    CXTree::RefreshVisibleItems();
}

void CXTreeDevice::RefreshThroughFilter()
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeDevice::RefreshVisibleItems");
    const bool noteVersions = (m_Filter.FilterWord() & CDeviceTreeFilter::kOnlyWithVersions) != 0;
    const bool levelShown = GetApplicationState().IsUserLevel3OrAbove();
    ForEachShownNode([&](QTreeWidgetItem* item, CXNode* node) {
        if (m_Filter.IsFilteredOut(*node, noteVersions)) {
            m_Filter.NoteHidden(node->GetFamily());
            DeleteNodeItem(item);
            return;
        }
        const uint32_t subFamily = node->GetSubFamily();
        if (subFamily == kWorkgroupSubFamily || subFamily == kRootSubFamily) {
            ShowLocalRouter(false);
        } else if (subFamily == kRouterSubFamily) {
            auto* router = dynamic_cast<CXDomain*>(node);
            CXNode* groups = router != nullptr ? router->GetGroupsContainer() : nullptr;
            if (groups == nullptr) {
                ReportAssert(kModule, __LINE__);
            } else if (item->isExpanded()) {
                QTreeWidgetItem* groupsItem = FindNodeItem(groups);
                if (groupsItem != nullptr && !levelShown)
                    DeleteNodeItem(groupsItem);
                else if (groupsItem == nullptr && levelShown)
                    InsertNodeItem(groups, item, kAppend);
            }
            ApplyFilterChange(item, *node);
        }
    });
    m_Filter.EndPass();
}

void CXTreeDevice::ForEachShownNode(const std::function<void(QTreeWidgetItem*, CXNode*)>& visit)
{
    for (uint32_t ref : GetShownRefs()) {
        // An item may have gone with its parent earlier in the pass.
        QTreeWidgetItem* item = FindItemOfRef(ref);
        if (item == nullptr)
            continue;
        CXNode* node = ResolveRef(ref);
        if (node == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        visit(item, node);
    }
}

void CXTreeDevice::OnUserModeChanged()
{
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeDevice::OnUserModeChanged");
        const bool levelShown = GetApplicationState().IsUserLevel3OrAbove();
        ForEachShownNode([&](QTreeWidgetItem* item, CXNode* node) {
            const uint32_t subFamily = node->GetSubFamily();
            if (subFamily == kWorkgroupSubFamily || subFamily == kRootSubFamily) {
                ShowLocalRouter(true);
                return;
            }
            if (subFamily != kRouterSubFamily)
                return;
            auto* router = dynamic_cast<CXDomain*>(node);
            if (router == nullptr) {
                ReportAssert(kModule, __LINE__);
                return;
            }
            CXParent* const containers[] = {router->GetGroupsContainer(), router->GetRoutingsContainer(),
                                            router->GetConditionsContainer(), router->GetSchedulerContainer()};
            for (CXParent* container : containers) {
                if (container == nullptr) {
                    ReportAssert(kModule, __LINE__);
                    continue;
                }
                if (!item->isExpanded())
                    continue;
                QTreeWidgetItem* containerItem = FindNodeItem(container);
                if (containerItem != nullptr && !levelShown) {
                    DeleteNodeItem(containerItem);
                } else if (containerItem == nullptr && levelShown) {
                    // The groups container shows even when empty; the others only with content.
                    if (container == containers[0] || container->GetChildCount() != 0)
                        InsertNodeItem(container, item, kAppend);
                }
            }
        });
    }
    RefreshVisibleItems();
}

void CXTreeDevice::ShowLocalRouter(bool levelDependent)
{
    auto* root = dynamic_cast<CSysXRoot*>(ResolveRef(GetRootRef()));
    CXDomain* local = root != nullptr ? root->GetLocalDomain() : nullptr;
    QTreeWidgetItem* rootItem = FindItemOfRef(GetRootRef());
    if (local == nullptr || rootItem == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const bool levelShown = GetApplicationState().IsUserLevel3OrAbove();
    if (QTreeWidgetItem* localItem = FindNodeItem(local)) {
        if (!levelDependent)
            ApplyFilterChange(localItem, *local);
        else if (!levelShown && rootItem->isExpanded())
            DeleteNodeItem(localItem);
        return;
    }
    // Below the third level the local router stays out, whatever refreshes the tree.
    if (!levelShown)
        return;
    SetItemHasChildren(rootItem, true);
    if (rootItem->isExpanded())
        InsertNodeItem(local, rootItem, 0);
}

void CXTreeDevice::ApplyFilterChange(QTreeWidgetItem* item, CXNode& node)
{
    if (item == nullptr || !item->isExpanded())
        return;
    auto* router = dynamic_cast<CXDomain*>(&node);
    const struct {
        uint32_t bit;
        CXParent* container;
    } containers[] = {
        {CDeviceTreeFilter::kHideRoutingEntries, router != nullptr ? router->GetRoutingsContainer() : nullptr},
        {CDeviceTreeFilter::kHideSchedules, router != nullptr ? router->GetSchedulerContainer() : nullptr},
        {CDeviceTreeFilter::kHideConditions, router != nullptr ? router->GetConditionsContainer() : nullptr},
        {CDeviceTreeFilter::kHideGroups, router != nullptr ? router->GetGroupsContainer() : nullptr},
    };
    for (const auto& entry : containers)
        if (m_Filter.ShowsAgain(entry.bit))
            InsertContainerItem(item, entry.container);
    if (m_Filter.ShowsAgain(CDeviceTreeFilter::kOnlyWithVersions) && node.HasFlag(CXNode::Parent))
        InsertChildNodes(&node, item);
}

void CXTreeDevice::InsertContainerItem(QTreeWidgetItem* item, CXNode* container)
{
    if (container == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!IsShownInTree(*container))
        return;
    m_Filter.NoteInserted(container->GetFamily());
    InsertNodeItem(container, item, kAppend);
}

// ---------------------------------------------------------------- upload hint, marks, inserts

void CXTreeDevice::OnSelectionChanged()
{
    CXTree::OnSelectionChanged();
    PostUploadHint(kUploadHintOperation, kModule);
}

uint32_t CXTreeDevice::CustomDraw_GetBitmapPainting(QTreeWidgetItem* item, int& x, int& y, int& width,
                                                    int& height) const
{
    return CustomDraw_GetComparisonOrStatusPainting(item, x, y, width, height);
}

bool CXTreeDevice::IsInsertCommand(uint32_t command)
{
    return (command >= 51607 && command <= 51614) || (command >= 51617 && command <= 51619) ||
           (command >= 51623 && command <= 51630) || command == 51638 || command == 51639 || command == 51644 ||
           (command >= 51646 && command <= 51650) || command == 51653 || command == 51654 || command == 51882 ||
           command == 51883;
}

void CXTreeDevice::OnTreeCommand(uint32_t command)
{
    if (IsInsertCommand(command)) {
        OnInsertCommand(command);
        return;
    }
    CXTree::OnTreeCommand(command);
}

void CXTreeDevice::OnInsertCommand(uint32_t command)
{
    CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeDevice::OnInsertCommand");
    CXNode* node = GetSingleSelectedNode();
    if (node == nullptr)
        return;
    const uint32_t family = node->GetFamily();
    auto* container = dynamic_cast<CXParent*>(node);
    if (container == nullptr || (family != NF_RouterRoot && family != NF_SchedulerRoot))
        return;
    const int kind = InsertCommandToNodeKind(command);
    // Some ids of the insert ranges name no kind of entry.
    if (kind == kNoAction)
        return;
    // Without Shift one entry with the defaults; with Shift the dialog's count
    // and description, or none when it was cancelled.
    std::string text;
    const uint32_t count = PromptInsertOptions(kind, container, text);
    if (count == 0)
        return;
    uint32_t address = 0xFFFF; // the first free address
    // The new entries reach the tree through the container's notification.
    CreateRoutingEntry(static_cast<uint32_t>(kind), container, address, count, text);
}

void CXTreeDevice::keyPressEvent(QKeyEvent* event)
{
    const char32_t character = KeyCharacter(*event);
    if (character == 0x06 || character == U'f') {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeDevice::OnChar");
        if (CXNode* node = GetFirstSelectedNode()) {
            ShowNodeInSceneViews(node);
            event->accept();
            return;
        }
    } else if (HandleFileShortcut(character)) {
        event->accept();
        return;
    }
    CXTree::keyPressEvent(event);
}

uint32_t CXTreeDevice::LoadTemplateFile(const std::string& path)
{
    return CXTreeTemplates::LoadDeviceTemplate(path);
}
