/*
 * A list whose rows can each own a set of combo box choices, kept in a map by row number beside
 * the list's items. InsertRow and DeleteRow keep items and map in step, so rows should be added
 * and removed through them. A double click on a label or F4 leads to ShowRowCombo, which opens the
 * delegate's editor; the delegate finds the choices through RowCombo.
 */
#include "ui/kit/ListCtrlEx.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/kit/InPlaceComboDelegate.h"

namespace {
constexpr int kRightMargin = 3;
}

CListCtrlEx::CListCtrlEx(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view starts no editing by itself; the mouse and key handlers below decide when a box
    // opens.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CInPlaceComboDelegate(
        this, [this](const QModelIndex& index) { return RowCombo(index.row()); },
        [this](const QRect& label) {
            // The viewport leaves out the vertical scroll bar already.
            const int width = viewport()->width();
            // Column and window width are the same here, as the list has one column filling the
            // viewport.
            return CListComboBox::Place(width, label.left(), width, kRightMargin, m_minComboWidth, m_maxComboWidth);
        },
        &m_dropHeight));
}

CListCtrlEx::~CListCtrlEx() = default;

int CListCtrlEx::InsertRow(const std::string& text, bool editable)
{
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    // Without this flag the view would refuse to edit the item, and ShowRowCombo would open
    // nothing.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    addItem(item);
    const int index = row(item);
    // The row's own text becomes the first entry, so the user can choose it again.
    m_combos[index] = std::make_unique<CListComboBox>(text, editable);
    return index;
}

CListComboBox* CListCtrlEx::RowCombo(int row)
{
    const auto found = m_combos.find(row);
    return found == m_combos.end() ? nullptr : found->second.get();
}

int CListCtrlEx::AddComboString(int row, const std::string& text, intptr_t data)
{
    CListComboBox* choices = RowCombo(row);
    // -3 means a row without choices, as distinct from the -1 that InsertComboString gives for a
    // bad position.
    return choices == nullptr ? -3 : choices->AddString(text, data);
}

int CListCtrlEx::InsertComboString(int row, const std::string& text, int position)
{
    CListComboBox* choices = RowCombo(row);
    return choices == nullptr ? -3 : choices->InsertString(text, position);
}

int CListCtrlEx::GetComboCount(int row) const
{
    const auto found = m_combos.find(row);
    return found == m_combos.end() ? -1 : found->second->GetCount();
}

int CListCtrlEx::GetComboCurSel(int row) const
{
    const auto found = m_combos.find(row);
    // -1 stands both for a row without choices and for one with nothing selected.
    return found == m_combos.end() ? -1 : found->second->GetCurSel();
}

intptr_t CListCtrlEx::GetComboCurSelData(int row) const
{
    const auto found = m_combos.find(row);
    return found == m_combos.end() ? -1 : found->second->GetCurSelData();
}

int CListCtrlEx::SetComboCurSel(int row, int entry)
{
    CListComboBox* choices = RowCombo(row);
    if (choices == nullptr)
        return -3;
    const int selected = choices->SetCurSel(entry);
    if (selected >= 0 && item(row) != nullptr) {
        const std::string& text = choices->Entries()[static_cast<size_t>(selected)].text;
        // As on close-up, an empty entry can be selected but leaves the row's text alone.
        if (!text.empty())
            item(row)->setText(QString::fromStdString(text));
    }
    return selected;
}

void CListCtrlEx::DeleteRow(int row)
{
    QListWidgetItem* line = takeItem(row);
    if (line == nullptr)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete line;
    // Must come before the renumbering, where the row below takes over this key.
    m_combos.erase(row);
    // The rows below move up: each keeps its own choices, and a row inserted
    // later cannot take the key of one still there.
    std::map<int, std::unique_ptr<CListComboBox>> renumbered;
    // Deleting row 1 of rows 0 to 3 leaves key 0 as it is and turns 2 into 1 and 3 into 2.
    for (auto& [key, choices] : m_combos)
        renumbered[key > row ? key - 1 : key] = std::move(choices);
    m_combos = std::move(renumbered);
}

void CListCtrlEx::DeleteAllRows()
{
    m_combos.clear();
    clear();
}

bool CListCtrlEx::ShowRowCombo(int row)
{
    // The in-place box is not offered in icon view.
    if (viewMode() == QListView::IconMode)
        return false;
    QListWidgetItem* line = item(row);
    if (line == nullptr || RowCombo(row) == nullptr)
        return false;
    setCurrentItem(line);
    // edit() asks the delegate for the editor, whose drop-down then opens by itself.
    edit(indexFromItem(line));
    return true;
}

bool CListCtrlEx::OnLabel(const QModelIndex& index, const QPoint& at) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The label is worked out within the item's rectangle, in the same viewport coordinates as the
    // mouse position.
    option.rect = visualRect(index);
    return CInPlaceComboDelegate::HitsLabel(itemDelegate(), option, index, at);
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    // With Ctrl held, or away from a label, the double click keeps the list's usual behaviour.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (index.isValid() && OnLabel(index, at) && ShowRowCombo(index.row())) {
            event->accept();
            return;
        }
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty())
            ShowRowCombo(row(selected.first()));
        // F4 is consumed even when no row is selected or the row has no choices, so neither the
        // base class nor the parent sees it.
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
