#include "ui/kit/TreeCtrlEx.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/kit/InPlaceComboDelegate.h"

namespace {
constexpr int kRightMargin = 3;
}

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Label editing never competes with the combo box.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CInPlaceComboDelegate(
        this, [this](const QModelIndex& index) { return ItemCombo(itemFromIndex(index)); },
        [this](const QRect& text) {
            return CListComboBox::PlaceInTree(text.left(), viewport()->width(), kRightMargin, m_minComboWidth,
                                              m_maxComboWidth);
        },
        &m_dropHeight));
}

CTreeCtrlEx::~CTreeCtrlEx() = default;

QTreeWidgetItem* CTreeCtrlEx::InsertItem(const std::string& text, bool editable, QTreeWidgetItem* parent,
                                         QTreeWidgetItem* after)
{
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parent != nullptr) {
        const int at = after != nullptr ? parent->indexOfChild(after) + 1 : parent->childCount();
        parent->insertChild(at > 0 ? at : parent->childCount(), item);
    } else {
        const int at = after != nullptr ? indexOfTopLevelItem(after) + 1 : topLevelItemCount();
        insertTopLevelItem(at > 0 ? at : topLevelItemCount(), item);
    }
    m_combos[item] = std::make_unique<CTreeComboBox>(text, editable);
    return item;
}

CTreeCtrlEx::CTreeComboBox* CTreeCtrlEx::ItemCombo(const QTreeWidgetItem* item)
{
    const auto found = m_combos.find(item);
    return found == m_combos.end() ? nullptr : found->second.get();
}

void CTreeCtrlEx::ForgetCombos(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        ForgetCombos(item->child(i));
    m_combos.erase(item);
}

void CTreeCtrlEx::DeleteItem(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    ForgetCombos(item);
    delete item;
}

void CTreeCtrlEx::DeleteAllItems()
{
    m_combos.clear();
    clear();
}

bool CTreeCtrlEx::ShowItemCombo(QTreeWidgetItem* item)
{
    if (item == nullptr || ItemCombo(item) == nullptr)
        return false;
    setCurrentItem(item);
    edit(indexFromItem(item));
    return true;
}

void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        if (item != nullptr && ShowItemCombo(item)) {
            event->accept();
            return;
        }
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CTreeCtrlEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 && !(event->modifiers() & Qt::AltModifier)) {
        ShowItemCombo(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
