#include "ui/kit/ListCtrlEx.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kRightMargin = 3;

// The in-place editor of a row: a combo box filled from the row's choices,
// whose close-up with a choice makes that choice the row's text.
class RowComboDelegate : public QStyledItemDelegate {
public:
    explicit RowComboDelegate(CListCtrlEx* list) : QStyledItemDelegate(list), m_list(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        CListComboBox* choices = m_list->RowCombo(index.row());
        if (choices == nullptr)
            return nullptr;
        auto* box = new QComboBox(parent);
        box->setEditable(choices->IsEditable());
        if (box->isEditable()) {
            box->setCompleter(nullptr);
            box->setInsertPolicy(QComboBox::NoInsert);
            QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box,
                             [choices](const QString& text) { choices->SetTypedText(text.toStdString()); });
        }
        for (const CListComboBox::Entry& entry : choices->Entries())
            box->addItem(QString::fromStdString(entry.text));
        box->setFont(m_list->font());
        const int rowHeight = std::max(1, box->sizeHint().height());
        box->setMaxVisibleItems(std::max(1, m_list->m_dropHeight / rowHeight));
        auto* self = const_cast<RowComboDelegate*>(this);
        QObject::connect(box, &QComboBox::activated, box, [self, box](int) {
            emit self->commitData(box);
            emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
        });
        QTimer::singleShot(0, box, [box] {
            if (box->isVisible())
                box->showPopup();
        });
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        const QString text = index.data(Qt::DisplayRole).toString();
        const int entry = box->findText(text, Qt::MatchStartsWith);
        box->setCurrentIndex(entry);
        if (entry < 0 && box->isEditable())
            box->setEditText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        CListComboBox* choices = m_list->RowCombo(index.row());
        if (choices == nullptr)
            return;
        auto* box = static_cast<QComboBox*>(editor);
        int entry = box->currentIndex();
        // Text typed over the selected entry stands for itself.
        if (box->isEditable() && entry >= 0 && box->currentText() != box->itemText(entry)) {
            entry = -1;
            choices->SetTypedText(box->currentText().toStdString());
        }
        choices->SetCurSel(entry);
        const std::string chosen = choices->ChosenText();
        if (!chosen.empty())
            model->setData(index, QString::fromStdString(chosen), Qt::DisplayRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const int width = m_list->viewport()->width();
        const CListComboBox::Placement place = CListComboBox::Place(
            width, option.rect.left(), width, kRightMargin, m_list->m_minComboWidth, m_list->m_maxComboWidth);
        editor->setGeometry(place.x, option.rect.top(), place.width, editor->sizeHint().height());
    }

private:
    CListCtrlEx* m_list;
};

} // namespace

CListCtrlEx::CListCtrlEx(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new RowComboDelegate(this));
}

CListCtrlEx::~CListCtrlEx() = default;

int CListCtrlEx::InsertRow(const std::string& text, bool editable)
{
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    addItem(item);
    const int index = row(item);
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
        if (!text.empty())
            item(row)->setText(QString::fromStdString(text));
    }
    return selected;
}

void CListCtrlEx::DeleteRow(int row)
{
    m_combos.erase(row);
    delete takeItem(row);
}

void CListCtrlEx::DeleteAllRows()
{
    m_combos.clear();
    clear();
}

bool CListCtrlEx::ShowRowCombo(int row)
{
    if (viewMode() == QListView::IconMode)
        return false;
    QListWidgetItem* line = item(row);
    if (line == nullptr || RowCombo(row) == nullptr)
        return false;
    setCurrentItem(line);
    edit(indexFromItem(line));
    return true;
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QListWidgetItem* line = itemAt(event->position().toPoint());
        if (line != nullptr && ShowRowCombo(row(line))) {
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
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
