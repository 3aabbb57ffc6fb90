/*
 * Picks an editor by the dynamic type of the row's item, fills it from the item and turns what it
 * holds into an edit for whichever commit callback was given. The view drives the sequence:
 * createEditor, setEditorData, setModelData when the edit is to be taken, then destroyEditor. The
 * type tests in these methods belong together, so a new kind of editor needs a branch in creating,
 * filling and reading alike. m_pOpenEditor follows the editor from creation to destruction, and
 * the closed hook fires at the end.
 */
#include "ui/properties/PropertiesItemDelegate.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTreeView>
#include <QLineEdit>
#include <QToolTip>

#include <optional>
#include <string>
#include <utility>

#include "ui/kit/ComboBoxAutocomplete.h"
#include "ui/properties/GCColorEdit.h"
#include "ui/properties/GridPropertyOffset.h"
#include "ui/properties/GridPropertyTime.h"
#include "ui/properties/InplaceTimeEdit.h"
#include "ui/properties/XTPPropertyGridItemDate.h"
#include "ui/properties/GridPropertyIPv4.h"
#include "ui/properties/GridPropertyLatitude.h"
#include "ui/properties/GridPropertyLongitude.h"
#include "ui/properties/GridPropertyPassword.h"
#include "ui/properties/InplaceIPv4Ctrl.h"
#include "ui/properties/InplaceLatitudeCtrl.h"
#include "ui/properties/InplaceLongitudeCtrl.h"
#include "ui/properties/PropertiesGridLayout.h"
#include "ui/properties/XTPPropertyGridItem.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

namespace {
// The row a date editor edits, for its calendar.
constexpr const char* kEditedRowProperty = "editedRow";
} // namespace

CPropertiesItemDelegate::CPropertiesItemDelegate(
    std::function<CXTPPropertyGridItem*(const QModelIndex&)> itemOf,
    std::function<void(CXTPPropertyGridItem&, const Edit&)> commit, QObject* parent)
    : QStyledItemDelegate(parent), m_ItemOf(std::move(itemOf)), m_Commit(std::move(commit))
{
}

CPropertiesItemDelegate::CPropertiesItemDelegate(
    std::function<CXTPPropertyGridItem*(const QModelIndex&)> itemOf,
    std::function<void(CXTPPropertyGridItem&, const std::string&)> commitText, QObject* parent)
    : QStyledItemDelegate(parent), m_ItemOf(std::move(itemOf)), m_CommitText(std::move(commitText))
{
}

// Each constructor sets one of the two callbacks, and that decides the route. In the text form the
// edit runs first, so that GetValue already gives the item's new text; an edit that answers false
// commits nothing.
void CPropertiesItemDelegate::CommitEdit(CXTPPropertyGridItem& item, const Edit& edit) const
{
    if (m_Commit) {
        m_Commit(item, edit);
    } else if (m_CommitText && edit()) {
        m_CommitText(item, item.GetValue());
    }
}

// Typed text goes straight to the text form, while the edit form gets it wrapped in the item's own
// CommitEdit. This lambda, like the others built here, refers to locals of its caller, so m_Commit
// has to run it before returning and must not store it.
void CPropertiesItemDelegate::CommitText(CXTPPropertyGridItem& item, const std::string& text) const
{
    if (m_CommitText)
        m_CommitText(item, text);
    else if (m_Commit)
        m_Commit(item, [&] { return item.CommitEdit(text); });
}

QWidget* CPropertiesItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    // Without a hook, editing is allowed.
    if (m_MayEdit && !m_MayEdit())
        return nullptr;
    QWidget* editor = CreateEditorOf(parent, option, index);
    // Recorded only when an editor was really made, so an attempt that gives none leaves the
    // record of one still open untouched.
    if (editor != nullptr)
        m_pOpenEditor = editor;
    return editor;
}

QWidget* CPropertiesItemDelegate::CreateEditorOf(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                                 const QModelIndex& index) const
{
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (item == nullptr || index.column() != 1 || item->GetReadOnly())
        return nullptr;
    // Handled ahead of OnRequestEdit, which is therefore not asked for passwords.
    if (auto* password = dynamic_cast<CGridPropertyPassword*>(item)) {
        // A password opens no editor: its level is checked and its new
        // password asked in a dialog, and only what that gives is taken.
        std::string text;
        if (password->AskNewPassword(text)) {
            CommitEdit(*item, [password, &text] {
                password->OnValueChanged(text);
                return true;
            });
        }
        return nullptr;
    }
    if (!item->OnRequestEdit())
        return nullptr;
    // A dynamic_cast also accepts derived classes, so in this chain a more derived item type has
    // to be tested before its base. Whatever matches no branch gets the plain line edit at the
    // end.
    if (auto* time = dynamic_cast<CGridPropertyTime*>(item))
        return new CInplaceTimeEdit(parent, time->GetFieldMask(), time->GetFieldRanges());
    if (dynamic_cast<CXTPPropertyGridItemDate*>(item) != nullptr) {
        auto* date = new QDateEdit(parent);
        // Has to come before calendarWidget below, which gives null while the calendar popup is
        // off.
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Opening the calendar is told to the item, which counts it as a change.
        date->setProperty(kEditedRowProperty, QVariant::fromValue(QPersistentModelIndex(index)));
        // The filter lets eventFilter see the calendar being shown. The cast is needed because
        // createEditor is const while an event filter must be a non-const object. The row is kept
        // as a persistent index, which follows its row when others are inserted or removed and
        // turns invalid when the row itself goes.
        date->calendarWidget()->installEventFilter(const_cast<CPropertiesItemDelegate*>(this));
        return date;
    }
    if (dynamic_cast<CGridPropertyIPv4*>(item) != nullptr)
        return new CInplaceIPv4Ctrl(parent);
    if (dynamic_cast<CGridPropertyLatitude*>(item) != nullptr)
        return new CInplaceLatitudeCtrl(parent);
    if (dynamic_cast<CGridPropertyLongitude*>(item) != nullptr)
        return new CInplaceLongitudeCtrl(parent);
    if (auto* choices = dynamic_cast<CXTPPropertyGridItemEnum*>(item)) {
        // An item with an edit box takes typed text, completed from its choices;
        // one without offers its choices only.
        QComboBox* combo = (item->GetFlags() & CXTPPropertyGridItem::kFlagHasEdit) != 0
                               ? new CComboBoxAutocomplete(parent)
                               : new QComboBox(parent);
        for (const PropertyGridChoice& choice : choices->GetChoices())
            combo->addItem(QString::fromStdString(choice.caption), choice.data);
        return combo;
    }
    return new QLineEdit(parent);
}

void CPropertiesItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (item == nullptr)
        return;
    auto* address = dynamic_cast<CGridPropertyIPv4*>(item);
    auto* coordinate = dynamic_cast<CGridPropertyCoordinate*>(item);
    if (auto* fields = dynamic_cast<CInplaceTimeEdit*>(editor)) {
        if (auto* time = dynamic_cast<CGridPropertyTime*>(item))
            fields->ShowValue(time->GetStoredValue());
        return;
    }
    if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
        if (auto* date = dynamic_cast<CXTPPropertyGridItemDate*>(item))
            dateEdit->setDate(QDate(date->GetDate().year, date->GetDate().month, date->GetDate().day));
        return;
    }
    // Editor and item must both fit; if either does not, the chain goes on to the next kind.
    if (auto* ipv4 = dynamic_cast<CInplaceIPv4Ctrl*>(editor); ipv4 != nullptr && address != nullptr)
        ipv4->ShowAddress(address->GetAddress());
    else if (auto* place = dynamic_cast<CInplaceCoordinateCtrl*>(editor); place != nullptr && coordinate != nullptr)
        place->ShowCoordinate(coordinate->GetCoordinate());
    else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QString value = QString::fromStdString(item->GetValue());
        // A value that is not among the choices gives -1 and so no selection. In a list without
        // edit box setModelData takes that as no edit, so opening and leaving the editor does not
        // replace the stored value with some choice.
        combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
        // Comes after the index, because selecting an entry also changes the edit text. This way a
        // value outside the choices is still shown.
        if (combo->isEditable())
            combo->setEditText(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(QString::fromStdString(item->GetValue()));
}

void CPropertiesItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                                           const QModelIndex& index) const
{
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (item == nullptr)
        return;
    auto* address = dynamic_cast<CGridPropertyIPv4*>(item);
    auto* coordinate = dynamic_cast<CGridPropertyCoordinate*>(item);
    if (auto* fields = dynamic_cast<CInplaceTimeEdit*>(editor)) {
        // Fields left as they were are no edit.
        auto* time = dynamic_cast<CGridPropertyTime*>(item);
        // TypedValue is empty when the fields were not changed, and then nothing is committed.
        // OnDeselect gets a pointer to this local, which is good only while the edit runs.
        if (const std::optional<uint32_t> typed = fields->TypedValue(); typed && time != nullptr) {
            CommitEdit(*item, [&] {
                time->OnDeselect(&*typed);
                return true;
            });
        }
        return;
    }
    if (auto* dateEdit = qobject_cast<QDateEdit*>(editor)) {
        // Passed as text whether or not the date was changed; the ninth of May 2021 becomes
        // 2021-05-09.
        CommitText(*item, dateEdit->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
        return;
    }
    if (auto* ipv4 = dynamic_cast<CInplaceIPv4Ctrl*>(editor); ipv4 != nullptr && address != nullptr) {
        // An address left as it was is no edit; a changed one also moves the
        // partner mask into the new class's default.
        if (const std::optional<IPv4> edited = ipv4->EditedAddress()) {
            CommitEdit(*item, [&] {
                address->OnDeselect(&*edited);
                return true;
            });
        }
    } else if (auto* place = dynamic_cast<CInplaceCoordinateCtrl*>(editor); place != nullptr && coordinate != nullptr) {
        // Unchanged fields commit nothing; otherwise the coordinate is read once, before the
        // commit, and the edit works on that copy.
        if (place->IsCoordinateChanged()) {
            const GeoCoordinate edited = place->ReadCoordinate();
            CommitEdit(*item, [&] {
                coordinate->OnDeselect(&edited);
                return true;
            });
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Nothing picked from a list without edit box is no edit.
        if (combo->isEditable() || combo->currentIndex() >= 0)
            CommitText(*item, combo->currentText().toStdString());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The text is handed on even when it equals the stored value; this method does not compare
        // them.
        CommitText(*item, edit->text().toStdString());
    }
}

void CPropertiesItemDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // An edit left without taking anything (after one taken these change nothing).
    CXTPPropertyGridItem* item = m_ItemOf(index);
    // The item may be null here, since its row can have gone; dynamic_cast of null gives null, so
    // neither branch runs.
    if (auto* date = dynamic_cast<CXTPPropertyGridItemDate*>(item))
        date->OnCancelEdit();
    else if (auto* offset = dynamic_cast<CGridPropertyOffset*>(item))
        offset->OnCancelEdit();
    // Compared before the pointer is cleared. An editor that is no longer the recorded one is
    // destroyed without clearing the record or firing the hook.
    const bool wasOpen = editor == m_pOpenEditor;
    if (wasOpen)
        m_pOpenEditor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
    // Called last, so that within the hook OpenEditor already answers null and a new edit may
    // begin.
    if (wasOpen && m_EditorClosed)
        m_EditorClosed();
}

bool CPropertiesItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (auto* calendar = qobject_cast<QCalendarWidget*>(object); calendar != nullptr && event->type() == QEvent::Show) {
        // The calendar is nested somewhere below its date edit, so the parents are climbed until
        // the date edit carrying the row is found. If the row has gone, its index is invalid and
        // no item is told.
        for (QWidget* up = calendar->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* dateEdit = qobject_cast<QDateEdit*>(up)) {
                const auto index = dateEdit->property(kEditedRowProperty).value<QPersistentModelIndex>();
                if (auto* date = dynamic_cast<CXTPPropertyGridItemDate*>(index.isValid() ? m_ItemOf(index) : nullptr))
                    date->OnInplaceButtonDown();
                break;
            }
        }
        // The event is only observed; false lets the calendar handle its own showing.
        return false;
    }
    auto* control = dynamic_cast<CGCColorEdit*>(object);
    auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // Enter on the numeric keypad carries KeypadModifier, so that bit is masked out before the
    // test. Ctrl+Enter or Shift+Enter does not count and goes to the base class, as do Escape and
    // the other keys.
    const bool enter = key != nullptr && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (control == nullptr || !enter)
        return QStyledItemDelegate::eventFilter(object, event);
    // The editor stands in the view's viewport.
    QWidget* viewport = control->parentWidget();
    auto* view = viewport != nullptr ? qobject_cast<QTreeView*>(viewport->parentWidget()) : nullptr;
    const QModelIndex edited = view != nullptr ? view->currentIndex() : QModelIndex();
    // The commit has to come before the close, because closing leads to destroyEditor and the
    // control's content must be read before that. NoHint keeps the view from opening another
    // editor by itself.
    emit commitData(control);
    emit closeEditor(control, QAbstractItemDelegate::NoHint);
    if (view != nullptr && edited.isValid()) {
        // indexBelow gives the next visible row, which may be a child of an expanded item. On the
        // last row it is invalid and the selection stays where it is.
        const QModelIndex below = view->indexBelow(edited.siblingAtColumn(0));
        if (below.isValid())
            view->setCurrentIndex(below);
    }
    // Consumes the key, so that the control does not act on the same Enter.
    return true;
}

bool CPropertiesItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip || item == nullptr ||
        index.column() != 0)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The cell (without its indentation) against what the whole name needs.
    const bool cut = CPropertiesGridLayout::IsCut(sizeHint(option, index).width(), option.rect.width());
    // A name needing 140 pixels in a cell of 120 is cut, so the tip starts with the caption. A
    // name that fits and has no description gives an empty tip.
    const std::string tip = CPropertiesGridLayout::NameTooltip(item->GetCaption(), item->GetDescription(), cut);
    if (tip.empty()) {
        // Takes away a tip still showing from another row; ignoring the event and returning false
        // say that nothing was shown here.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // The rectangle ties the tip to this cell: it goes away when the pointer leaves it.
    QToolTip::showText(event->globalPos(), QString::fromStdString(tip), view->viewport(), option.rect);
    return true;
}
