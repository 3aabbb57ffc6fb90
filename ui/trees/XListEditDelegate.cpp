/*
 * Hands each stage of an in-place edit to the list: the opening asks it for permission and the
 * starting text, the commit gives it the typed text, and the closing tells it that the edit is
 * over.
 */
#include "ui/trees/XListEditDelegate.h"

#include <QLineEdit>

#include <string>

#include "ui/trees/XList.h"
#include "ui/trees/XListRules.h"

CXListEditDelegate::CXListEditDelegate(CXList& list) : QStyledItemDelegate(&list), m_list(list) {}

QWidget* CXListEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                          const QModelIndex& index) const
{
    std::string original;
    // A null editor makes Qt open no edit at all.
    if (!m_list.BeginLabelEdit(index, original))
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setMaxLength(CXListRules::kEditBoxLimit);
    editor->setText(QString::fromStdString(original));
    return editor;
}

void CXListEditDelegate::setEditorData(QWidget* /*editor*/, const QModelIndex& /*index*/) const
{
    // The edit box already holds the column's text.
}

void CXListEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        m_list.EndLabelEdit(index, line->text().toStdString());
}

void CXListEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Qt destroys the editor after a commit and after a cancel, so the list hears of both.
    m_list.LabelEditClosed();
    QStyledItemDelegate::destroyEditor(editor, index);
}
