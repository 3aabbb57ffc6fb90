#pragma once
// The in-place editing of a node list: the list decides whether an edit
// opens and with what text, the box takes at most 63 characters, and the
// typed text goes to the node, never into the row; the row follows the node.
#include <QStyledItemDelegate>

class CXList;

class CXListEditDelegate : public QStyledItemDelegate {
public:
    explicit CXListEditDelegate(CXList& list);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    CXList& m_list;
};
