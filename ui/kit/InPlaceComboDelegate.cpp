#include "ui/kit/InPlaceComboDelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

CInPlaceComboDelegate::CInPlaceComboDelegate(QObject* owner, ChoicesOf choices, PlaceFor place, const int* dropHeight)
    : QStyledItemDelegate(owner), m_choices(std::move(choices)), m_place(std::move(place)), m_dropHeight(dropHeight)
{
}

QWidget* CInPlaceComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    CListComboBox* choices = m_choices(index);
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
    box->setFont(option.font);
    // The drop height is the drop-down's; Qt sizes the drop-down by entries.
    const int rowHeight = std::max(1, box->sizeHint().height());
    box->setMaxVisibleItems(std::max(1, *m_dropHeight / rowHeight));
    auto* self = const_cast<CInPlaceComboDelegate*>(this);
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

void CInPlaceComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int entry = box->findText(text, Qt::MatchStartsWith); // ignores case
    box->setCurrentIndex(entry);
    if (entry < 0 && box->isEditable())
        box->setEditText(text);
}

void CInPlaceComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    CListComboBox* choices = m_choices(index);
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

void CInPlaceComboDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const
{
    const CListComboBox::Placement place = m_place(option.rect);
    editor->setGeometry(place.x, option.rect.top(), place.width, editor->sizeHint().height());
}
