#pragma once
// The label editing of a project tree: the edit box shows the node's name
// (not the decorated label), takes at most 63 characters, and the typed text
// goes to the node, never into the item; the label follows the node.
#include <QStyledItemDelegate>

class CXTree;

class CXTreeEditDelegate : public QStyledItemDelegate {
public:
    explicit CXTreeEditDelegate(CXTree& tree);

    // Null (no edit) when the tree refuses the edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    CXTree& m_tree;
};
