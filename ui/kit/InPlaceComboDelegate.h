#pragma once
// The in-place editor of the lists and trees with a combo box per item: a
// combo box filled from the item's choices, placed by its view, whose close-up
// makes the choice the item's text (an empty choice leaves the text as it was)
// and gives the focus back to the view.
#include <QStyledItemDelegate>

#include <functional>

#include "ui/kit/ListComboBox.h"

class CInPlaceComboDelegate : public QStyledItemDelegate {
public:
    using ChoicesOf = std::function<CListComboBox*(const QModelIndex&)>;
    // (the item's label rectangle) -> the box's x and width.
    using PlaceFor = std::function<CListComboBox::Placement(const QRect&)>;

    CInPlaceComboDelegate(QObject* owner, ChoicesOf choices, PlaceFor place, const int* dropHeight);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Where the item's text is drawn, no wider than the text itself: the
    // label that a double click must hit. The option is the view's, over the
    // item's rectangle.
    QRect LabelRect(QStyleOptionViewItem option, const QModelIndex& index) const;
    // Whether the point hits the item's label when the view draws through
    // this delegate, else anywhere on the item.
    static bool HitsLabel(const QAbstractItemDelegate* delegate, const QStyleOptionViewItem& option,
                          const QModelIndex& index, const QPoint& at);

private:
    void CloseUp(QWidget* box);

    ChoicesOf m_choices;
    PlaceFor m_place;
    const int* m_dropHeight;
};
