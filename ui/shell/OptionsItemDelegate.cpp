/*
 * Edits the value column of the options grid, choosing between a drop-down list and the base
 * delegate's own editor. ChoicesOf() decides at creation; the two data methods then recognise the
 * list by the editor's type and pass anything else to the base. A chosen text goes to the item
 * through the commit callback, not through the model.
 */
#include "ui/shell/OptionsItemDelegate.h"

#include <QComboBox>
#include <QTimer>

#include <utility>

#include "ui/properties/XTPPropertyGridItemBool.h"
#include "ui/properties/XTPPropertyGridItemEnum.h"

// The base is built first and gets copies of itemOf and commit; moving them there would leave the
// members empty.
COptionsItemDelegate::COptionsItemDelegate(std::function<CXTPPropertyGridItem*(const QModelIndex&)> itemOf,
                                           std::function<void(CXTPPropertyGridItem&, const std::string&)> commit,
                                           std::function<void()> refresh, QObject* parent)
    : CPropertiesItemDelegate(itemOf, commit, parent), m_ItemOf(std::move(itemOf)), m_Commit(std::move(commit)),
      m_Refresh(std::move(refresh))
{
}

std::vector<std::string> COptionsItemDelegate::ChoicesOf(const CXTPPropertyGridItem& item)
{
    std::vector<std::string> texts;
    if (const auto* choice = dynamic_cast<const CXTPPropertyGridItemEnum*>(&item)) {
        for (const PropertyGridChoice& entry : choice->GetChoices())
            texts.push_back(entry.caption);
    } else if (const auto* flag = dynamic_cast<const CXTPPropertyGridItemBool*>(&item)) {
        // The true text comes first, so it heads the list.
        texts = {flag->GetTrueText(), flag->GetFalseText()};
    }
    return texts;
}

QWidget* COptionsItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (item != nullptr && index.column() == 1 && !item->GetReadOnly()) {
        const std::vector<std::string> choices = ChoicesOf(*item);
        if (!choices.empty()) {
            auto* box = new QComboBox(parent);
            for (const std::string& text : choices)
                box->addItem(QString::fromStdString(text));
            return box;
        }
    }
    // Free texts, read-only items and other columns get here. The timer is bound to this delegate,
    // so a refresh still pending when the delegate is destroyed is dropped.
    QWidget* editor = CPropertiesItemDelegate::createEditor(parent, option, index);
    // The item may have taken a new value instead of opening an editor; the
    // rows are shown again once the view has finished with the request.
    if (editor == nullptr && item != nullptr && m_Refresh)
        QTimer::singleShot(0, this, [this] { m_Refresh(); });
    return editor;
}

void COptionsItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (box == nullptr || item == nullptr) {
        CPropertiesItemDelegate::setEditorData(editor, index);
        return;
    }
    // A value missing from the list gives index -1, which leaves the box without a selection.
    box->setCurrentIndex(box->findText(QString::fromStdString(item->GetValue())));
}

void COptionsItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (box == nullptr || item == nullptr) {
        CPropertiesItemDelegate::setModelData(editor, model, index);
        return;
    }
    // With nothing selected there is no text to commit, so the item keeps its value.
    if (box->currentIndex() >= 0)
        m_Commit(*item, box->currentText().toStdString());
}
