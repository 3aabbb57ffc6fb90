#include "ui/trees/XTreeDevice.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/ExLock.h"
#include "foundation/UserDialogs.h"
#include "model/XNode.h"
#include "ui/trees/TreeItemFacts.h"
#include "ui/trees/TreeItemLook.h"
#include "ui/trees/TreeLookContext.h"
#include "ui/trees/TreeToolTip.h"

namespace {
QColor FromColourWord(uint32_t colour)
{
    // Colour words keep red in the low byte.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

TreeLookContext CurrentLook()
{
    const Qt::KeyboardModifiers keys = QApplication::queryKeyboardModifiers();
    return TreeLookContext::Current((keys & Qt::ShiftModifier) != 0, false, false, false);
}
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

std::string CXTreeDevice::GetItemLabel(const CXNode& node) const
{
    return CTreeItemLook::BuildLabel(TreeItemFacts::FromNode(node), CurrentLook());
}

void CXTreeDevice::UpdateNodeItem(CXNode* node)
{
    CXTree::UpdateNodeItem(node);
    QTreeWidgetItem* item = node != nullptr ? FindNodeItem(node) : nullptr;
    if (item == nullptr)
        return;
    const TreeItemFacts facts = TreeItemFacts::FromNode(*node);
    const TreeLookContext look = CurrentLook();
    const CTreeItemLook::Dress dress = CTreeItemLook::DressItem(facts, look);
    if (dress.emphasis) {
        QFont font = item->font(0);
        font.setBold(dress.emphasis->bold);
        item->setFont(0, font);
        item->setForeground(0, QBrush(FromColourWord(dress.emphasis->textColour)));
        item->setBackground(0, QBrush(FromColourWord(dress.emphasis->backColour)));
    }
    item->setToolTip(0, QString::fromStdString(CTreeToolTip::BuildToolTipText(facts, look)));
}

void CXTreeDevice::OnFilterCommand(int32_t commandId)
{
    switch (m_Filter.OnFilterCommand(commandId)) {
    case CDeviceTreeFilter::Action::Refresh:
        RefreshThroughFilter();
        break;
    case CDeviceTreeFilter::Action::RefreshAndSayExperimental:
        RefreshThroughFilter();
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
    case CDeviceTreeFilter::Action::ExpandShallower:
        m_FilterDepth = commandId == 51745 ? m_FilterDepth + 1 : std::max(0, m_FilterDepth - 1);
        if (QTreeWidgetItem* root = FindItemOfRef(GetRootRef()))
            ExpandToDepth(root, m_FilterDepth);
        break;
    case CDeviceTreeFilter::Action::SayNotImplemented:
        GetUserDialogs().Ask("Not implemented yet!", "Experimental feature", DialogIcon::None, DB_OK, DA_OK);
        break;
    }
}

void CXTreeDevice::RefreshThroughFilter()
{
    // Items the filter now hides go; the others are dressed again. Hidden
    // containers come back when their parent is expanded again.
    {
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "CXTreeDevice::RefreshVisibleItems");
        std::vector<QTreeWidgetItem*> hidden;
        for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
            CXNode* node = GetItemNode(*it);
            if (node != nullptr && m_Filter.IsFilteredOut(*node, (m_Filter.FilterWord() & 0x10) != 0)) {
                m_Filter.NoteHidden(node->GetFamily());
                hidden.push_back(*it);
            }
        }
        // Deepest first, so no item is deleted with its parent before its own turn.
        for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
            DeleteNodeItem(*it);
        // Expanded items get back the children the filter shows again.
        std::vector<uint32_t> expanded;
        for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
            if (IsItemExpanded(*it))
                expanded.push_back(GetItemRef(*it));
        for (uint32_t ref : expanded) {
            CXNode* node = ResolveRef(ref);
            if (node != nullptr)
                InsertChildNodes(node, FindItemOfRef(ref));
        }
        m_Filter.EndPass();
    }
    RefreshVisibleItems();
}

void CXTreeDevice::ExpandToDepth(QTreeWidgetItem* item, int depth)
{
    item->setExpanded(depth > 0);
    if (depth <= 0)
        return;
    for (int i = 0; i < item->childCount(); ++i)
        ExpandToDepth(item->child(i), depth - 1);
}
