#include "ui/trees/XTreeEditDelegate.h"

#include <QLineEdit>

#include <string>

#include "ui/trees/XTree.h"
#include "ui/trees/XTreeRename.h"

CXTreeEditDelegate::CXTreeEditDelegate(CXTree& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

QWidget* CXTreeEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                          const QModelIndex& index) const
{
    std::string original;
    if (!m_tree.BeginLabelEdit(index, original))
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setMaxLength(CXTreeRename::kEditBoxLimit);
    editor->setText(QString::fromStdString(original));
    return editor;
}

void CXTreeEditDelegate::setEditorData(QWidget* /*editor*/, const QModelIndex& /*index*/) const
{
    // The edit box already holds the node's name.
}

void CXTreeEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        m_tree.EndLabelEdit(index, line->text().toStdString());
}

void CXTreeEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    m_tree.LabelEditClosed();
    QStyledItemDelegate::destroyEditor(editor, index);
}
