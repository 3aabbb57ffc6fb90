/*
 * Shows the rows that DevicePaletteModel builds as a tree and turns a product row into drag data.
 * A newly selected node goes to the model first and then to Refill, which drops the items and
 * makes new ones; a language change runs Refill alone. Each item carries one integer, negative for
 * a category and an entry index for a product, on which the lookups, the expansion handlers and
 * the drag all depend. That index refers to the model's current entries, so a change of the
 * entries must be followed by a refill.
 */
#include "ui/trees/DevicePalette.h"

#include <QDrag>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "foundation/Diagnostics.h"
#include "foundation/ObserverNotification.h"
#include "model/ClipboardFormats.h"
#include "model/records/ProductCategories.h"
#include "model/records/Entity.h"
#include "model/records/ProductLineItem.h"
#include "products/NodeFactory.h"
#include "ui/kit/BrenikImageList.h"
#include "ui/kit/QtPictureSource.h"
#include "ui/trees/ClipboardDataWrapper.h"

namespace {
QIcon ImageIcon(int32_t index)
{
    BrenikImageList* lists = GetBrenikImageList();
    return lists != nullptr && index >= 0 ? QtPictureSource::ToIcon(lists->m_il16, index) : QIcon();
}
} // namespace

DevicePalette::DevicePalette(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Device Palette"));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setUniformRowHeights(true);
    // The two handlers keep m_Expanded up to date; Refill reads it to reopen the categories.
    connect(this, &QTreeWidget::itemExpanded, this, &DevicePalette::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &DevicePalette::OnItemCollapsed);
    // The registry attaches it to the language table too.
    GetObserverNotification().Register(this);
}

DevicePalette::~DevicePalette()
{
    // Done while the members still exist, so that no notification arrives during their
    // destruction.
    GetObserverNotification().Unregister(this);
}

void DevicePalette::SetSelectedNode(CXNode* node)
{
    // The result can be ignored: Refill looks at the entries itself and leaves the tree empty when
    // there are none.
    m_Model.SetNode(node);
    Refill();
}

void DevicePalette::InsertRows(const std::vector<DevicePaletteModel::Row>& rows, QTreeWidgetItem* parent)
{
    const auto& entries = m_Model.GetEntries();
    for (const DevicePaletteModel::Row& row : rows) {
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, QString::fromStdString(row.text));
        if (row.IsCategory()) {
            item->setData(0, kDataRole, -row.category);
            item->setIcon(0, ImageIcon(kCategoryImage));
            // Categories are not dragged.
            item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
            InsertRows(row.children, item);
        } else {
            item->setData(0, kDataRole, row.entry);
            // The index is valid because the rows were built from these same entries; a product
            // without info keeps its text and gets no icon.
            const CEntity* info = GetNodeFactory().GetProductInfo(entries[static_cast<size_t>(row.entry)]->GetProductId());
            if (info != nullptr)
                item->setIcon(0, ImageIcon(info->GetIconIndex()));
        }
    }
}

void DevicePalette::Refill()
{
    // Makes the expansion handlers return early, so the setExpanded calls below leave m_Expanded
    // alone while the loop walks it.
    m_bFilling = true;
    setUpdatesEnabled(false);
    clear();
    if (!m_Model.GetEntries().empty()) {
        InsertRows(m_Model.BuildRows(DevicePaletteModel::IsRestrictedNow()), nullptr);
        for (int32_t category : m_Expanded) {
            // A remembered category that has no row now stays in the list and opens again once a
            // later refill brings it back.
            if (QTreeWidgetItem* item = FindCategoryItem(category))
                item->setExpanded(true);
        }
    }
    setUpdatesEnabled(true);
    m_bFilling = false;
}

QTreeWidgetItem* DevicePalette::FindCategoryItem(int32_t category) const
{
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> search = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
        // Relies on category ids above zero: category 34 is looked up as -34, which no entry index
        // can equal.
        if (item->data(0, kDataRole).toInt() == -category)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            if (QTreeWidgetItem* found = search(item->child(i)))
                return found;
        return nullptr;
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = search(topLevelItem(i)))
            return found;
    return nullptr;
}

QTreeWidgetItem* DevicePalette::FindParentCategoryItem(int32_t category) const
{
    // For a top-level category the parent is kNoCategory, which gets no row, so the result is
    // null.
    return FindCategoryItem(GetProductCategories().GetParent(category));
}

void DevicePalette::OnItemExpanded(QTreeWidgetItem* item)
{
    const int data = item != nullptr ? item->data(0, kDataRole).toInt() : 0;
    if (m_bFilling || item == nullptr || data >= 0)
        return;
    if (std::find(m_Expanded.begin(), m_Expanded.end(), -data) == m_Expanded.end())
        m_Expanded.push_back(-data);
}

void DevicePalette::OnItemCollapsed(QTreeWidgetItem* item)
{
    const int data = item != nullptr ? item->data(0, kDataRole).toInt() : 0;
    if (m_bFilling || item == nullptr || data >= 0)
        return;
    // Only this id goes; expanded categories beneath it stay listed and are still open when the
    // user expands it again.
    std::erase(m_Expanded, -data);
}

std::unique_ptr<QMimeData> DevicePalette::MakeDragData(const QTreeWidgetItem* item)
{
    if (item == nullptr)
        return nullptr;
    std::array<uint8_t, DevicePaletteModel::kElementSize> element{};
    // A category's negative number fails the model's index check, which is how categories end up
    // without drag data.
    if (!m_Model.MakeDragElement(item->data(0, kDataRole).toInt(), element))
        return nullptr;
    const uint32_t trailer[2] = {CClipboardDataWrapper::kTrailerTag, 0};
    return CClipboardDataWrapper::Get().AttachArray(ProductIdFormat, element.data(), 1,
                                                    static_cast<uint32_t>(element.size()), trailer);
}

void DevicePalette::startDrag(Qt::DropActions /*supportedActions*/)
{
    QTreeWidgetItem* item = currentItem();
    std::unique_ptr<QMimeData> data = MakeDragData(item);
    if (!data)
        return;
    setCurrentItem(item);
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    const QRect rect = visualItemRect(item);
    // An item without a visible rectangle is dragged without a picture.
    if (!rect.isEmpty())
        drag->setPixmap(viewport()->grab(rect));
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

void DevicePalette::ObserverNotify(uint32_t low, uint32_t high, void* payload)
{
    // Codes that come with a payload are just added to the pending ones; the tree is rebuilt on a
    // call without payload, which then clears its codes.
    if (payload != nullptr) {
        AddPendingCodes(low, high);
        return;
    }
    if ((low & ONT_LanguageChanged) != 0)
        OnLanguageChange();
    ClearPendingCodes(low, high);
}

void DevicePalette::OnLanguageChange()
{
    // The category names are language texts.
    Refill();
}
