#include "ui/properties/PropertiesItemDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

#include <utility>

#include "ui/properties/PropertiesGridLayout.h"
#include "ui/properties/XTPPropertyGridItem.h"

CPropertiesItemDelegate::CPropertiesItemDelegate(
    std::function<CXTPPropertyGridItem*(const QModelIndex&)> itemOf,
    std::function<void(CXTPPropertyGridItem&, const std::string&)> commit, QObject* parent)
    : QStyledItemDelegate(parent), m_ItemOf(std::move(itemOf)), m_Commit(std::move(commit))
{
}

QWidget* CPropertiesItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                               const QModelIndex& index) const
{
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (item == nullptr || index.column() != 1 || item->GetReadOnly() || !item->OnRequestEdit())
        return nullptr;
    return new QLineEdit(parent);
}

void CPropertiesItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (edit != nullptr && item != nullptr)
        edit->setText(QString::fromStdString(item->GetValue()));
}

void CPropertiesItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                                           const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    CXTPPropertyGridItem* item = m_ItemOf(index);
    if (edit != nullptr && item != nullptr)
        m_Commit(*item, edit->text().toStdString());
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
    const std::string tip = CPropertiesGridLayout::NameTooltip(item->GetCaption(), item->GetDescription(), cut);
    if (tip.empty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), QString::fromStdString(tip), view->viewport(), option.rect);
    return true;
}
