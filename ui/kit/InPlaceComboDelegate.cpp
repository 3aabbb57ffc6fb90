/*
 * Runs a combo box as the in-place editor of a list or tree item. createEditor fills the box from
 * the item's choices and drops it down, setEditorData selects the entry matching the item's text,
 * and closing the drop-down leads through CloseUp to setModelData, which writes the choice back.
 * The choices object outlasts the box and keeps the selection and typed text between edits.
 * Placement and the double-click test share LabelRect.
 */
#include "ui/kit/InPlaceComboDelegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Tells its owner when its drop-down closes, once Qt has taken the choice
// made in it: the close-up is queued behind the selection of the entry.
class CloseUpComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void(QWidget*)> m_closeUp;

    void hidePopup() override
    {
        // Read before the base call, which hides the view; a call on a drop-down that is already
        // closed must not report a second close-up.
        const bool wasOpen = view()->isVisible();
        QComboBox::hidePopup();
        if (wasOpen)
            QMetaObject::invokeMethod(
                this, [this] { m_closeUp(this); }, Qt::QueuedConnection);
    }
};

} // namespace

CInPlaceComboDelegate::CInPlaceComboDelegate(QObject* owner, ChoicesOf choices, PlaceFor place, const int* dropHeight)
    : QStyledItemDelegate(owner), m_choices(std::move(choices)), m_place(std::move(place)), m_dropHeight(dropHeight)
{
}

QWidget* CInPlaceComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    CListComboBox* choices = m_choices(index);
    // No editor opens for an item without choices.
    if (choices == nullptr)
        return nullptr;
    auto* box = new CloseUpComboBox(parent);
    // Qt makes createEditor const, while CloseUp emits signals and so needs a non-const delegate.
    auto* self = const_cast<CInPlaceComboDelegate*>(this);
    box->m_closeUp = [self](QWidget* closed) { self->CloseUp(closed); };
    box->setEditable(choices->IsEditable());
    if (box->isEditable()) {
        // Without a completer the typed text stays exactly as typed, and NoInsert keeps Enter from
        // adding it to the box, whose entries must stay in step with the choices.
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box,
                         [choices](const QString& text) { choices->SetTypedText(text.toStdString()); });
    }
    // Same order as in the choices, because setModelData passes the box's index straight to
    // SetCurSel.
    for (const CListComboBox::Entry& entry : choices->Entries())
        box->addItem(QString::fromStdString(entry.text));
    box->setFont(option.font);
    // The drop height is the drop-down's; Qt sizes the drop-down by entries.
    const int rowHeight = std::max(1, box->sizeHint().height());
    // The height is read through the pointer for each new editor, so a later change takes effect.
    // A height of 200 with rows of 24 shows 8 entries; at least one is shown.
    box->setMaxVisibleItems(std::max(1, *m_dropHeight / rowHeight));
    // The view places and shows the editor only after this method returns, so the drop-down waits
    // for the next turn of the event loop. With the box as context, the call lapses if the box is
    // gone by then.
    QTimer::singleShot(0, box, [box] {
        if (box->isVisible())
            box->showPopup();
    });
    return box;
}

void CInPlaceComboDelegate::CloseUp(QWidget* box)
{
    // The choice (if any) becomes the item's text; the box goes and the view
    // has the focus again, so that F4 or the arrow keys go on from there.
    emit commitData(box);
    // Must follow commitData: on this signal the view gives up the editor, and setModelData still
    // has to read it.
    emit closeEditor(box, QAbstractItemDelegate::NoHint);
    if (auto* view = qobject_cast<QWidget*>(parent()))
        view->setFocus(Qt::OtherFocusReason);
}

void CInPlaceComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int entry = box->findText(text, Qt::MatchStartsWith); // ignores case
    // With no match this is -1, which clears the selection; an editable box then shows the item's
    // own text instead.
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
        // With "Room 1" selected and changed to "Room 12", the box may still report the old index.
        // Dropping it makes ChosenText answer the typed text rather than the entry's.
        entry = -1;
        choices->SetTypedText(box->currentText().toStdString());
    }
    // This also stores the selection for the next time, even when the chosen text is empty and the
    // item keeps its own.
    choices->SetCurSel(entry);
    const std::string chosen = choices->ChosenText();
    if (!chosen.empty())
        model->setData(index, QString::fromStdString(chosen), Qt::DisplayRole);
}

bool CInPlaceComboDelegate::HitsLabel(const QAbstractItemDelegate* delegate, const QStyleOptionViewItem& option,
                                      const QModelIndex& index, const QPoint& at)
{
    // Views may have another delegate installed; the whole item rectangle counts as the label
    // then.
    const auto* combo = dynamic_cast<const CInPlaceComboDelegate*>(delegate);
    return combo != nullptr ? combo->LabelRect(option, index).contains(at) : option.rect.contains(at);
}

QRect CInPlaceComboDelegate::LabelRect(QStyleOptionViewItem option, const QModelIndex& index) const
{
    // Fills in the item's text and font, which the measurements below depend on.
    initStyleOption(&option, index);
    const QStyle* style = option.widget != nullptr ? option.widget->style() : nullptr;
    if (style == nullptr)
        return option.rect;
    QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    // The same margin on both sides of the text: a text 40 wide with a margin of 3 gives a label
    // at most 46 wide, even if the style reserves the whole row.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const int width = option.fontMetrics.horizontalAdvance(option.text) + 2 * margin;
    if (text.width() > width)
        text.setWidth(width);
    return text;
}

void CInPlaceComboDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
    const CListComboBox::Placement place = m_place(LabelRect(option, index));
    // The height comes from the box, not the row, so the editor may reach below a low row.
    editor->setGeometry(place.x, option.rect.top(), place.width, editor->sizeHint().height());
}
