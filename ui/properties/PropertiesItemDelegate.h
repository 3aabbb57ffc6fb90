#pragma once
// The in-place editor of the properties view's value column: a line edit
// that opens only when the item allows it and hands the typed text to the
// item's edit hooks, which may rewrite or refuse it. It also answers the
// name column's tooltips: a name its column cuts shows its whole text.
#include <QStyledItemDelegate>

#include <functional>

class CXTPPropertyGridItem;

class CPropertiesItemDelegate : public QStyledItemDelegate {
public:
    // itemOf gives the grid item of a row; committed runs after an item took a text.
    CPropertiesItemDelegate(std::function<CXTPPropertyGridItem*(const QModelIndex&)> itemOf,
                            std::function<void(CXTPPropertyGridItem&, const std::string&)> commit,
                            QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    std::function<CXTPPropertyGridItem*(const QModelIndex&)> m_ItemOf;
    std::function<void(CXTPPropertyGridItem&, const std::string&)> m_Commit;
};
