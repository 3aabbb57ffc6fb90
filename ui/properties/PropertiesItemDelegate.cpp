#include "ui/properties/PropertiesItemDelegate.h"

#include <QLineEdit>

#include <utility>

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
