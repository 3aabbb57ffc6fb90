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
    const int siblings = parent != nullptr ? parent->childCount() : topLevelItemCount();
    const int at = after == nullptr ? siblings
                   : parent != nullptr ? parent->indexOfChild(after) + 1
                                       : indexOfTopLevelItem(after) + 1;
    // A sibling that is not one goes last.
    return InsertAt(text, editable, parent, at > 0 ? at : siblings);
}

QTreeWidgetItem* CTreeCtrlEx::InsertItem(const std::string& text, bool editable, QTreeWidgetItem* parent,
                                         Position position)
{
    const int siblings = parent != nullptr ? parent->childCount() : topLevelItemCount();
    int at = position == Position::First ? 0 : siblings;
    if (position == Position::Sorted) {
        const QString own = QString::fromStdString(text);
        for (at = 0; at < siblings; ++at) {
            const QTreeWidgetItem* sibling = parent != nullptr ? parent->child(at) : topLevelItem(at);
            if (QString::compare(sibling->text(0), own, Qt::CaseInsensitive) > 0)
                break;
        }
    }
    return InsertAt(text, editable, parent, at);
}

QTreeWidgetItem* CTreeCtrlEx::InsertAt(const std::string& text, bool editable, QTreeWidgetItem* parent, int at)
{
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parent != nullptr)
        parent->insertChild(at, item);
    else
        insertTopLevelItem(at, item);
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

bool CTreeCtrlEx::OnLabel(const QModelIndex& index, const QPoint& at) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return CInPlaceComboDelegate::HitsLabel(itemDelegate(), option, index, at);
}

void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (index.isValid() && OnLabel(index, at) && ShowItemCombo(itemFromIndex(index))) {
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
